// The fixed texts of the two explanatory documents.

#include <initializer_list>

#include "documents.h"

namespace documents {

namespace {

// A text paragraph given line by line, each line as the picture shows it.
Paragraph Lines(std::initializer_list<QString> lines, double pointSize = 12) {
    // The lines are joined with no separator, so a space between words must be part of the
    // literals; the breaks survive only as offsets in lineStarts. "ab", "cd", "e" become "abcde"
    // with starts 2 and 4.
    Paragraph p;
    p.pointSize = pointSize;
    for (const QString& line : lines) {
        // The first line's start, 0, is implied and not stored. The test is on the text so far, so
        // an empty first line would leave no trace.
        if (!p.text.isEmpty()) p.lineStarts.push_back(p.text.size());
        p.text += line;
    }
    return p;
}

// One space rather than an empty string: the paragraph has a character of the given size, and
// ShownLines gives one line holding that space.
Paragraph Blank(double pointSize = 12) { return Lines({QStringLiteral(" ")}, pointSize); }

// Sets no lineStarts, so ShownLines returns the linear text as a single entry, with any newlines
// still inside it. The point size stays at the default of Paragraph.
Paragraph Formulas(Paragraph::Kind kind, const QString& linearText) {
    Paragraph p;
    p.kind = kind;
    p.text = linearText;
    return p;
}

// The paragraph as a screen reader is to read it.
Paragraph Spoken(Paragraph p, const QString& spoken) {
    // Only the spoken field changes; text and the offsets into it stay valid, so this can wrap
    // Emphasised or Lines in either order.
    p.spoken = spoken;
    return p;
}

Paragraph Emphasised(Paragraph p, const QString& words) {
    // The search is case-sensitive, finds the first occurrence only and runs over the joined text,
    // so a match may cross a line break. In "Provare con valori delle costanti" the words are
    // found at 12 with length 21. Words that are not found leave the paragraph unchanged.
    const qsizetype at = p.text.indexOf(words);
    if (at >= 0) p.emphasis.push_back({at, words.size()});
    return p;
}

// The shown text and its spoken form are separate literals with nothing to keep them in step: a
// change of wording has to be made in both.
std::vector<Paragraph> IntroParagraphs() {
    return {
        Blank(),
        Spoken(Lines({QStringLiteral("EQ. CICLOIDE CLASSICA IN ASSONOMETRIA")}, 18),
               QStringLiteral("Equazioni. CICLOIDE CLASSICA IN ASSONOMETRIA.")),
        Blank(18),
        Spoken(
            Lines(
                {QStringLiteral("Le due circonferenze sono perpendicolari l’una all’altra; le "),
                 QStringLiteral("circonferenze base sono indicate in nero e sullo stesso piano.")}),
            QStringLiteral("Le due circonferenze sono perpendicolari l’una all’altra, le "
                           "circonferenze base sono indicate in nero e sullo stesso piano.")),
        Spoken(Lines({QStringLiteral("Il rapporto dei raggi è come nelle cicloidi su piano:")}),
               QStringLiteral("Il rapporto dei raggi è come nelle cicloidi su piano.")),
        Spoken(Formulas(Paragraph::Kind::RollingCondition,
                        QStringLiteral("r β1 = R β;  β1 = (R / r) β")),
               QStringLiteral("erre piccola per beta uno uguale erre grande per beta. "
                              "Beta uno uguale aperta parentesi erre grande fratto erre piccola "
                              "chiusa parentesi per beta.")),
        Blank(),
        Spoken(
            Formulas(Paragraph::Kind::Coordinates, QStringLiteral("OX cos ε1 = R cos β + r cos β1\n"
                                                                  "OX cos ε2 = R sin β + r sin β1\n"
                                                                  "OX cos ε3 = r (1 + cos β1)")),
            QStringLiteral("Segmento O X per coseno di epsilon uno uguale erre grande per "
                           "coseno di beta più erre piccola per coseno di beta uno.\n"
                           "Segmento O X per coseno di epsilon due uguale erre grande per "
                           "seno di beta più erre piccola per seno di beta uno.\n"
                           "Segmento O X per coseno di epsilon tre uguale erre piccola per "
                           "aperta parentesi 1 più coseno di beta uno chiusa parentesi.")),
        Blank(),
        Blank(),
    };
}

// The emphasised words are lower case in the shown literal, because ShownLines raises them, but
// already upper case in the spoken one, which is not derived from it.
std::vector<Paragraph> ParametersParagraphs() {
    return {
        Spoken(
            Lines({QStringLiteral(
                       "I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento alla "),
                   QStringLiteral(
                       "figura:sono fissi e normalmente non si variano. Essi sono: 45-45.")}),
            QStringLiteral("I valori PROSPETTICI ASSONOMETRICI sono quelli che danno movimento "
                           "alla figura, sono fissi e normalmente non si variano. Essi sono 45 e "
                           "45.")),
        Lines({QStringLiteral("Tuttavia possono essere variati per migliorare la prospettiva.")}),
        Spoken(Emphasised(Lines({QStringLiteral("Provare con valori delle costanti 30-2. Il che "
                                                "vuol dire che il cerchio di "),
                                 QStringLiteral("raggio –r- deve rotolare 14 (15-1) volte "
                                                "intorno al cerchio di raggio –R-")}),
                          QStringLiteral("valori delle costanti")),
               QStringLiteral("Provare con VALORI DELLE COSTANTI 30 e 2. Il che vuol dire che il "
                              "cerchio di raggio erre piccola deve rotolare 14 volte, cioè 15 "
                              "meno 1, intorno al cerchio di raggio erre grande.")),
        Spoken(
            Lines({QStringLiteral("La longitudine è la larghezza.  La latitudine è l’ altezza ")}),
            QStringLiteral("La longitudine è la larghezza. La latitudine è l’altezza.")),
        Spoken(Lines({QStringLiteral("LE CIRCONFERENZE BASE (IN NERO) SONO SOLO INDICATIVE.")}),
               QStringLiteral("LE CIRCONFERENZE BASE, IN NERO, SONO SOLO INDICATIVE.")),
    };
}

}  // namespace

// Both lists are built on the first call, whichever document is asked for, and last until the
// program ends, so callers may keep the reference. Any value other than Intro gets the parameters
// text.
const std::vector<Paragraph>& Paragraphs(Document document) {
    static const std::vector<Paragraph> intro = IntroParagraphs();
    static const std::vector<Paragraph> parameters = ParametersParagraphs();
    return document == Document::Intro ? intro : parameters;
}

// The divisor is a double, which keeps the fraction: 30.05 points, where integer division would
// give 30.
double LeftIndentPoints(Document document) {
    // 601 twips, 20 twips a point.
    return document == Document::Intro ? 601 / 20.0 : 0.0;
}

// Emphasis is applied to the joined text before it is cut, so a stretch that crosses a line break
// is raised on both lines. This relies on upper case having the same length as the original: a
// letter such as "ß", which becomes "SS", would shift every later offset.
QStringList ShownLines(const Paragraph& paragraph) {
    // Works on a copy, so the paragraph keeps its original case.
    QString shown = paragraph.text;
    for (const Emphasis& e : paragraph.emphasis)
        shown.replace(e.start, e.length, shown.mid(e.start, e.length).toUpper());
    QStringList lines;
    qsizetype from = 0;
    // The starts must be ascending, as Lines stores them. For "abcde" with starts 2 and 4 the loop
    // gives "ab" and "cd".
    for (qsizetype start : paragraph.lineStarts) {
        lines << shown.mid(from, start - from);
        from = start;
    }
    // The rest after the last start, "e" in that example. It is added unconditionally, so a
    // paragraph without starts comes out as one line.
    lines << shown.mid(from);
    return lines;
}

}  // namespace documents
