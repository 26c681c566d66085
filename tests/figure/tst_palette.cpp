/*
 * Checks the sixteen colours of forms::PaletteColour one by one, and that an index outside 0 to 15
 * wraps round, in both directions, instead of failing.
 */
#include <QColor>
#include <QTest>

#include "figure/palette.h"

class PaletteTest : public QObject {
    Q_OBJECT
private slots:
    void colours_data();
    void colours();
};

void PaletteTest::colours_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QColor>("colour");
    const QColor table[16] = {{0, 0, 0},     {0, 0, 170},    {0, 170, 0},    {0, 170, 170},
                              {170, 0, 0},   {170, 0, 170},  {170, 85, 0},   {170, 170, 170},
                              {85, 85, 85},  {85, 85, 255},  {85, 255, 85},  {85, 255, 255},
                              {255, 85, 85}, {255, 85, 255}, {255, 255, 85}, {255, 255, 255}};
    for (int i = 0; i < 16; ++i) QTest::addRow("%d", i) << i << table[i];
    // Outside the palette the index folds back into it.
    QTest::newRow("16") << 16 << table[0];
    QTest::newRow("17") << 17 << table[1];
    // Wrapping goes by the floor, not by C++'s %, where -1 % 16 is -1: -1 gives entry 15, and
    // 32767 = 2047 x 16 + 15 gives entry 15 too.
    QTest::newRow("-1") << -1 << table[15];
    QTest::newRow("32767") << 32767 << table[15];
    QTest::newRow("-32768") << -32768 << table[0];
}

void PaletteTest::colours() {
    QFETCH(int, index);
    QFETCH(QColor, colour);
    QCOMPARE(forms::PaletteColour(index), colour);
}

QTEST_APPLESS_MAIN(PaletteTest)
#include "tst_palette.moc"
