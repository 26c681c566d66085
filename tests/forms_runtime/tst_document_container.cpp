// A document container shows the picture of its document as the container is when it paints:
// the picture rendered ahead, on a thread of its own, only while it still fits the container's
// size, zoom and document.
#include <QApplication>
#include <QPainter>
#include <QTest>
#include <functional>

#include "forms_runtime/controls.h"

namespace {

// A document of text and a filled shape, in the colour given, from the page's top-left corner.
forms::DocumentContainer::Painter testDocument(const QColor& colour) {
    return [colour](QPainter& p) {
        QFont font(QStringLiteral("Liberation Serif"));
        font.setPointSizeF(12);
        p.setFont(font);
        p.setPen(colour);
        p.drawText(QPointF(20, 40), QStringLiteral("OX cos ε1 = R cos β + r cos β1"));
        p.fillRect(QRectF(20, 60, 120, 30), colour);
    };
}

// The document as the container must show it: a white page of its size with the document at the
// zoom.
QImage expected(const forms::DocumentContainer::Painter& document, QSize size, double zoom) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.scale(zoom, zoom);
    document(p);
    p.end();
    return image;
}

QImage shown(forms::DocumentContainer& container) {
    return container.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

}  // namespace

class DocumentContainerTest : public QObject {
    Q_OBJECT
private slots:
    void showsThePictureThatFits_data();
    void showsThePictureThatFits();
};

using Change = std::function<void(forms::DocumentContainer&)>;
Q_DECLARE_METATYPE(Change)

void DocumentContainerTest::showsThePictureThatFits_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<QColor>("colour");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<double>("zoom");

    const QSize designed(400, 150);
    QTest::newRow("as set") << Change([](forms::DocumentContainer&) {}) << QColor(Qt::black)
                            << designed << 1.0;
    QTest::newRow("zoomed once set") << Change([](forms::DocumentContainer& c) { c.SetZoom(0.5); })
                                     << QColor(Qt::black) << designed << 0.5;
    QTest::newRow("grown once set")
        << Change([](forms::DocumentContainer& c) { c.resize(500, 200); }) << QColor(Qt::black)
        << QSize(500, 200) << 1.0;
    QTest::newRow("another document set") << Change([](forms::DocumentContainer& c) {
        c.SetDocument(testDocument(Qt::red), QStringLiteral("in rosso"));
    }) << QColor(Qt::red) << designed << 1.0;
}

void DocumentContainerTest::showsThePictureThatFits() {
    QFETCH(Change, change);
    QFETCH(QColor, colour);
    QFETCH(QSize, size);
    QFETCH(double, zoom);
    forms::DocumentContainer container;
    container.resize(400, 150);
    container.SetDocument(testDocument(Qt::black), QStringLiteral("in nero"));
    // The rendering of the document as first set may be running, over or not yet started.
    change(container);
    QCOMPARE(shown(container), expected(testDocument(colour), size, zoom));
    // Painted again, the same picture.
    QCOMPARE(shown(container), expected(testDocument(colour), size, zoom));
}

QTEST_MAIN(DocumentContainerTest)
#include "tst_document_container.moc"
