/*
 * Checks the introduction and parameter texts as paragraphs and wrapped lines, as sentences for a
 * screen reader, and as painted pixels. The text tests compare table rows with what the documents
 * functions return. The pixel tests paint through Rendered(), look for ink or colour, and use
 * BodyMetrics() to turn character and line positions into pixels, so its font must be the one the
 * painting uses. The last test builds Form1 and grabs its container, to check the layout with the
 * real widgets.
 */
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QtTest>

#include "app/form1.h"
#include "documents/documents.h"

using documents::Document;
using documents::Paragraph;

// Lets the type travel through the test table: addColumn() and QFETCH store values as metatypes.
// It has to stand at global scope, ahead of the first use.
Q_DECLARE_METATYPE(Document)
Q_DECLARE_METATYPE(Paragraph::Kind)

namespace {

// The document painted at 96 DPI from the corner of a white image of the given size.
QImage Rendered(Document document, QSize size) {
    // RGB32 has no transparency, so untouched pixels read back as exactly qRgb(255, 255, 255) and
    // ink can be found by plain comparison.
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    documents::Paint(document, painter);
    // Ends the painting before the image is handed back, so no painter is still active on it when
    // the caller reads or copies it.
    painter.end();
    return image;
}

// The bounds of every pixel that differs from the background.
QRect InkBounds(const QImage& image, QRgb background) {
    // A default QRect is empty, and uniting it with another gives that other, so the first
    // differing pixel starts the bounds. An image without ink returns an empty rectangle. The
    // comparison is exact: even the faintest smoothed edge counts as ink.
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) bounds |= QRect(x, y, 1, 1);
    return bounds;
}

QFontMetricsF BodyMetrics(const QPaintDevice& device) {
    // Family, size and hinting must match the body text as painted, or the bands and boxes
    // computed from these metrics miss the letters. The device supplies the resolution: 12 points
    // at 96 DPI are 16 pixels.
    QFont font(QStringLiteral("Liberation Mono"));
    font.setPointSizeF(12);
    font.setHintingPreference(QFont::PreferNoHinting);
    return QFontMetricsF(font, &device);
}

}  // namespace

class TestDocuments : public QObject {
    Q_OBJECT
private slots:
    void paragraphs_data();
    void paragraphs();
    void shownLines_data();
    void shownLines();
    void accessibleText_data();
    void accessibleText();
    void inkStaysInItsArea_data();
    void inkStaysInItsArea();
    void onlyTheEmphasisIsRed_data();
    void onlyTheEmphasisIsRed();
    void introClearOfAvanti();
};

void TestDocuments::paragraphs_data() {
    QTest::addColumn<Document>("document");
    QTest::addColumn<int>("index");
    QTest::addColumn<Paragraph::Kind>("kind");
    QTest::addColumn<double>("pointSize");
    // Empty for a blank line; null where the document has no more paragraphs.
    QTest::addColumn<QString>("text");

    const auto text = Paragraph::Kind::Text;
    const Document intro = Document::Intro, parameters = Document::Parameters;
    QTest::newRow("intro blank") << intro << 0 << text << 12.0 << QString("");
    QTest::newRow("intro title") << intro << 1 << text << 18.0
                                 << QString("EQ. CICLOIDE CLASSICA IN ASSONOMETRIA");
    QTest::newRow("intro blank of title height") << intro << 2 << text << 18.0 << QString("");
    QTest::newRow("intro circles")
        << intro << 3 << text << 12.0
        << QString(
               "Le due circonferenze sono perpendicolari l\u2019una all\u2019altra; le "
               "circonferenze base sono indicate in nero e sullo stesso piano.");
    QTest::newRow("intro ratio") << intro << 4 << text << 12.0
                                 << QString(
                                        "Il rapporto dei raggi \u00e8 come nelle cicloidi su "
                                        "piano:");
    QTest::newRow("intro rolling") << intro << 5 << Paragraph::Kind::RollingCondition << 12.0
                                   << QString("r \u03b21 = R \u03b2;  \u03b21 = (R / r) \u03b2");
    QTest::newRow("intro blank before system") << intro << 6 << text << 12.0 << QString("");
    // The whole system is one paragraph, with its three equations separated by line feeds, so it
    // takes up a single index.
    QTest::newRow("intro system") << intro << 7 << Paragraph::Kind::Coordinates << 12.0
                                  << QString(
                                         "OX cos \u03b51 = R cos \u03b2 + r cos \u03b21\n"
                                         "OX cos \u03b52 = R sin \u03b2 + r sin \u03b21\n"
                                         "OX cos \u03b53 = r (1 + cos \u03b21)");
    QTest::newRow("intro trailing blank") << intro << 8 << text << 12.0 << QString("");
    QTest::newRow("intro trailing blank 2") << intro << 9 << text << 12.0 << QString("");
    // One past the last index, so the document has exactly ten paragraphs, 0 to 9. QString() is
    // null while the QString("") of the blank rows is merely empty; swapping the two would turn a
    // blank line into an end of document.
    QTest::newRow("intro ends") << intro << 10 << text << 12.0 << QString();

    QTest::newRow("parameters perspective")
        << parameters << 0 << text << 12.0
        << QString(
               "I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla "
               "figura:sono fissi e normalmente non si variano. Essi sono: 45-45.");
    QTest::newRow("parameters may vary")
        << parameters << 1 << text << 12.0
        << QString("Tuttavia possono essere variati per migliorare la prospettiva.");
    // The paragraph keeps "valori delle costanti" in small letters; the capitals appear in the
    // shown lines and the spoken text.
    QTest::newRow("parameters constants")
        << parameters << 2 << text << 12.0
        << QString(
               "Provare con valori delle costanti 30-2. Il che vuol dire che il cerchio di "
               "raggio \u2013r- deve rotolare 14 (15-1) volte intorno al cerchio di raggio "
               "\u2013R-");
    QTest::newRow("parameters width and height")
        << parameters << 3 << text << 12.0
        << QString("La longitudine \u00e8 la larghezza.  La latitudine \u00e8 l\u2019 altezza ");
    QTest::newRow("parameters base circles")
        << parameters << 4 << text << 12.0
        << QString("LE CIRCONFERENZE BASE (IN NERO) SONO SOLO INDICATIVE.");
    QTest::newRow("parameters ends") << parameters << 5 << text << 12.0 << QString();
}

void TestDocuments::paragraphs() {
    QFETCH(Document, document);
    QFETCH(int, index);
    QFETCH(Paragraph::Kind, kind);
    QFETCH(double, pointSize);
    QFETCH(QString, text);

    const std::vector<Paragraph>& paragraphs = documents::Paragraphs(document);
    const auto at = static_cast<std::size_t>(index);
    // Must come before the element is touched: in the closing row of the introduction, index 10 of
    // ten paragraphs does not exist. Kind and size are not compared in such a row.
    if (text.isNull()) {
        QCOMPARE(paragraphs.size(), at);
        return;
    }
    QVERIFY(at < paragraphs.size());
    const Paragraph& p = paragraphs[at];
    QCOMPARE(p.kind, kind);
    QCOMPARE(p.pointSize, pointSize);
    // A blank paragraph is judged by IsBlank() and not by its text, so these rows do not fix what
    // characters it holds. isEmpty() is also true for null, but null rows have returned by now.
    if (text.isEmpty())
        QVERIFY2(p.IsBlank(), qPrintable(p.text));
    else
        QCOMPARE(p.text, text);
}

void TestDocuments::shownLines_data() {
    QTest::addColumn<Document>("document");
    QTest::addColumn<int>("index");
    QTest::addColumn<QStringList>("lines");

    // The break falls after a space, which stays at the end of the upper line, so joining the two
    // lines gives back the paragraph unchanged.
    QTest::newRow("intro circles")
        << Document::Intro << 3
        << QStringList{"Le due circonferenze sono perpendicolari l\u2019una all\u2019altra; le ",
                       "circonferenze base sono indicate in nero e sullo stesso piano."};
    QTest::newRow("intro title") << Document::Intro << 1
                                 << QStringList{"EQ. CICLOIDE CLASSICA IN ASSONOMETRIA"};
    QTest::newRow("parameters perspective")
        << Document::Parameters << 0
        << QStringList{"I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla ",
                       "figura:sono fissi e normalmente non si variano. Essi sono: 45-45."};
    // The capitals change letters but not the length, so positions counted in characters are the
    // same in the paragraph and in its lines.
    QTest::newRow("parameters constants in capitals")
        << Document::Parameters << 2
        << QStringList{
               "Provare con VALORI DELLE COSTANTI 30-2. Il che vuol dire che il cerchio di ",
               "raggio \u2013r- deve rotolare 14 (15-1) volte intorno al cerchio di raggio "
               "\u2013R-"};
}

void TestDocuments::shownLines() {
    QFETCH(Document, document);
    QFETCH(int, index);
    QFETCH(QStringList, lines);
    QCOMPARE(documents::ShownLines(documents::Paragraphs(document).at(index)), lines);
}

void TestDocuments::accessibleText_data() {
    QTest::addColumn<Document>("document");
    QTest::addColumn<QString>("line");

    // The abbreviation written out, the radii told apart, the parentheses said where they group.
    QTest::newRow("intro title") << Document::Intro
                                 << QString("Equazioni. CICLOIDE CLASSICA IN ASSONOMETRIA.");
    // R and r sound the same when read aloud, hence "erre grande" and "erre piccola". The
    // semicolon between the two equations becomes a full stop, and the second starts with a
    // capital.
    QTest::newRow("intro rolling condition")
        << Document::Intro
        << QString(
               "erre piccola per beta uno uguale erre grande per beta. Beta uno uguale aperta "
               "parentesi erre grande fratto erre piccola chiusa parentesi per beta.");
    QTest::newRow("intro second equation")
        << Document::Intro
        << QString(
               "Segmento O X per coseno di epsilon due uguale erre grande per seno di beta "
               "pi\u00f9 erre piccola per seno di beta uno.");
    // Subscripts are spelled out, as in "epsilon tre" and "beta uno", while the number 1 stays a
    // digit.
    QTest::newRow("intro last equation")
        << Document::Intro
        << QString(
               "Segmento O X per coseno di epsilon tre uguale erre piccola per aperta parentesi "
               "1 pi\u00f9 coseno di beta uno chiusa parentesi.");
    // The same sign is read by its sense: 30-2 names two values and becomes "30 e 2", 15-1 is a
    // subtraction and becomes "15 meno 1", and the dashes around r and R are dropped.
    QTest::newRow("parameters dashes and parentheses as words")
        << Document::Parameters
        << QString(
               "Provare con VALORI DELLE COSTANTI 30 e 2. Il che vuol dire che il cerchio di "
               "raggio erre piccola deve rotolare 14 volte, cio\u00e8 15 meno 1, intorno al "
               "cerchio di raggio erre grande.");
}

void TestDocuments::accessibleText() {
    QFETCH(Document, document);
    QFETCH(QString, line);
    const QStringList lines = documents::AccessibleText(document).split(QLatin1Char('\n'));
    // The expected sentence must equal a whole line, not just occur in one; on failure the message
    // lists the lines found.
    QVERIFY2(lines.contains(line), qPrintable(lines.join(" | ")));
    // Goes over the complete text and not just the expected line, so a sign left in some other
    // sentence fails the row too.
    for (const QString& l : lines) {
        QVERIFY2(!l.trimmed().isEmpty(), "a blank line is read out");
        // A screen reader reads these signs aloud by their names.
        for (const QChar sign : QStringLiteral(";:/()-\u2013=+"))
            QVERIFY2(!l.contains(sign), qPrintable(l));
    }
}

void TestDocuments::inkStaysInItsArea_data() {
    QTest::addColumn<Document>("document");
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("lines");

    // Form1's container is 689 pixels wide and its content must end above AVANTI, which covers
    // it from (6240 - 570) / 15 = 378 pixels down; Form3's container is 721 × 145 pixels and
    // shows the seven lines of its five paragraphs.
    QTest::newRow("intro") << Document::Intro << QSize(689, 378) << 0;
    // The paragraphs take 2 + 1 + 2 + 1 + 1 = 7 lines, the first and third being wrapped.
    QTest::newRow("parameters") << Document::Parameters << QSize(721, 145) << 7;
}

void TestDocuments::inkStaysInItsArea() {
    QFETCH(Document, document);
    QFETCH(QSize, area);
    QFETCH(int, lines);

    // Painted on twice the width and height, so text running past the right or lower edge leaves
    // ink outside the area instead of being cut off unseen.
    const QImage image = Rendered(document, area * 2);
    const QRect ink = InkBounds(image, qRgb(255, 255, 255));
    QVERIFY(!ink.isEmpty());
    QVERIFY2(QRect(QPoint(0, 0), area).contains(ink), qPrintable(QString("ink %1,%2 to %3,%4")
                                                                     .arg(ink.left())
                                                                     .arg(ink.top())
                                                                     .arg(ink.right())
                                                                     .arg(ink.bottom())));

    // Every single-spaced line holds some ink.
    const double pitch = BodyMetrics(image).lineSpacing();
    for (int line = 0; line < lines; ++line) {
        // Each top is rounded from the unrounded pitch, so errors do not add up from line to line.
        // The band is one row short of the pitch to keep the next line's ink out of it.
        const QRect band(0, qRound(line * pitch), area.width(), qRound(pitch) - 1);
        QVERIFY2(!InkBounds(image.copy(band), qRgb(255, 255, 255)).isEmpty(),
                 qPrintable(QString("line %1 is empty").arg(line + 1)));
    }
}

void TestDocuments::onlyTheEmphasisIsRed_data() {
    QTest::addColumn<Document>("document");
    QTest::addColumn<QSize>("size");
    // The emphasised words in characters and lines of the body font; empty for none.
    QTest::addColumn<QRect>("words");

    QTest::newRow("intro has no colour") << Document::Intro << QSize(689, 417) << QRect();
    // "Provare con " is 12 characters, "VALORI DELLE COSTANTI" 21, on the fourth line.
    QTest::newRow("parameters") << Document::Parameters << QSize(721, 145) << QRect(12, 3, 21, 1);
}

void TestDocuments::onlyTheEmphasisIsRed() {
    QFETCH(Document, document);
    QFETCH(QSize, size);
    QFETCH(QRect, words);

    const QImage image = Rendered(document, size);
    const QFontMetricsF body = BodyMetrics(image);
    const double advance = body.horizontalAdvance(QLatin1Char('M'));
    const double pitch = body.lineSpacing();
    // Two wrapped lines and one single line come first, which puts the emphasis on line index 3.
    // With an advance of 9.6 pixels, say, the box starts at 12 × 9.6 - 1 = 114.2 and is 21 × 9.6 +
    // 2 = 203.6 wide; the extra pixel on either side allows for smoothed edges.
    const QRectF box(words.left() * advance - 1, words.top() * pitch, words.width() * advance + 2,
                     words.height() * pitch);

    QRect red;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int spread =
                std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()});
            if (spread <= 32) continue;  // black, grey or white
            const QString where = QString("(%1, %2) is %3").arg(x).arg(y).arg(c.name());
            // Red fading into white keeps green and blue together: (255, 128, 128) passes. A tint
            // such as (255, 200, 120) has red well ahead too, but its green and blue are 80 apart,
            // so it fails.
            QVERIFY2(c.red() - std::max(c.green(), c.blue()) > 32 &&
                         std::abs(c.green() - c.blue()) <= 32,
                     qPrintable(where));
            // With no emphasised words, the first coloured pixel fails the row. Pixels are tested
            // at their centres, since the box has fractional edges.
            QVERIFY2(!words.isEmpty() && box.contains(QPointF(x + 0.5, y + 0.5)),
                     qPrintable(where));
            red |= QRect(x, y, 1, 1);
        }
    }
    if (!words.isEmpty()) {
        // All three words are red, not just some of them.
        QVERIFY(!red.isEmpty());
        // Two characters of slack cover the blank margins inside the outer letters. At 9.6 pixels
        // a character the red must be wider than 184.4, while "VALORI DELLE" alone would span
        // about 115.
        QVERIFY2(red.width() > box.width() - 2 * advance, qPrintable(QString::number(red.width())));
    }
}

void TestDocuments::introClearOfAvanti() {
    forms::Runtime runtime;
    Form1 form1{runtime, forms::ScreenHandle()};
    QCOMPARE(form1.OLE1->Text(), documents::AccessibleText(Document::Intro));

    // grab() renders the widget into a pixmap, so the form need not be shown first.
    const QImage shown = form1.OLE1->grab().toImage();
    // The background is sampled from the lower right corner rather than taken as white; this needs
    // that corner to be free of text.
    const QRgb background = shown.pixel(shown.width() - 1, shown.height() - 1);
    const QRect ink = InkBounds(shown, background);
    // Needed for the last check to mean something: an empty rectangle has its bottom at -1, which
    // would count as clear of the button.
    QVERIFY(!ink.isEmpty());
    // geometry() is relative to the parent, so for widgets with the same parent the difference is
    // the button's top in the container's own coordinates. QRect::bottom() is the last row with
    // ink, so that row must lie strictly above the button's first.
    const int avantiTop = form1.Command1->geometry().top() - form1.OLE1->geometry().top();
    QVERIFY2(
        ink.bottom() < avantiTop,
        qPrintable(QString("ink down to %1, AVANTI from %2").arg(ink.bottom()).arg(avantiTop)));
}

// Supplies the QApplication, which the fonts and Form1's widgets need to exist beforehand.
QTEST_MAIN(TestDocuments)
#include "tst_documents.moc"
