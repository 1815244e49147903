/*
 * Checks cursor motions on a small wrapped text, one motion per table row. LaidOut() builds the
 * layout with made-up character widths, so the rows come out the same on any machine and no font
 * is needed. moves() then applies the motion and compares the offset, the endsRow flag and the row
 * that shows the cursor. The flag matters at a wrap, where one offset is both the end of a row and
 * the start of the next.
 */
#include "app/CursorMotion.h"

#include <QtTest>

namespace {

const QString Pi = QString::fromUcs4(U"\U0001D70B"); // a surrogate pair in UTF-16

RowLayout LaidOut(const QString &text, int width)
{
    // Latin-1 characters are 1 wide and others 2, so a width of 4 holds four digits, or "a", a
    // pair and "b".
    CharacterAdvances advances;
    advances.latin1.fill(1);
    advances.other = [](QStringView) { return qreal(2); };
    RowLayout layout;
    layout.setAdvances(advances);
    layout.setText(text);
    // Comes last, as the rows depend on both the advances and the text.
    layout.layOut(width);
    return layout;
}

} // namespace

// Needed to pass the two types through the table's columns.
Q_DECLARE_METATYPE(CursorMotion)
Q_DECLARE_METATYPE(CursorPlace)

class TestCursorMotion : public QObject
{
    Q_OBJECT

private slots:
    void moves_data();
    void moves();
};

void TestCursorMotion::moves_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<CursorPlace>("from");
    QTest::addColumn<CursorMotion>("motion");
    QTest::addColumn<CursorPlace>("to");
    QTest::addColumn<qsizetype>("row"); // the row that shows the cursor afterwards

    using M = CursorMotion;
    // At width 4 the digits wrap into rows "1234" and "5678"; offset 4 ends one and starts the
    // other.
    const QString digits = QStringLiteral("12345678");
    // Without the flag, offset 4 belongs to the later row.
    QTest::newRow("step onto a wrap shows at the next row")
        << digits << CursorPlace{3} << M::NextCharacter << CursorPlace{4} << qsizetype(1);
    // The flag keeps the cursor in row 0, though its offset is also the start of row 1.
    QTest::newRow("End stays in its row")
        << digits << CursorPlace{1} << M::RowEnd << CursorPlace{4, true} << qsizetype(0);
    // The flag decides where Home leads: from {4, true} to 0, from a plain {4} nowhere.
    QTest::newRow("Home after End goes to the same row's start")
        << digits << CursorPlace{4, true} << M::RowStart << CursorPlace{0} << qsizetype(0);
    QTest::newRow("Home at a row's start")
        << digits << CursorPlace{4} << M::RowStart << CursorPlace{4} << qsizetype(1);
    QTest::newRow("down keeps the column")
        << digits << CursorPlace{1} << M::NextRow << CursorPlace{5} << qsizetype(1);
    // Column 4 of the next row is 4 + 4 = 8, again marked as a row's end.
    QTest::newRow("down from a row's end to the next row's end")
        << digits << CursorPlace{4, true} << M::NextRow << CursorPlace{8, true} << qsizetype(1);
    QTest::newRow("up from the first row stays")
        << digits << CursorPlace{2} << M::PreviousRow << CursorPlace{2} << qsizetype(0);
    QTest::newRow("step past the end stays")
        << digits << CursorPlace{8} << M::NextCharacter << CursorPlace{8} << qsizetype(1);
    QTest::newRow("step before the start stays")
        << digits << CursorPlace{0} << M::PreviousCharacter << CursorPlace{0} << qsizetype(0);
    QTest::newRow("text end") << digits << CursorPlace{2} << M::TextEnd << CursorPlace{8}
                              << qsizetype(1);
    QTest::newRow("text start") << digits << CursorPlace{7} << M::TextStart << CursorPlace{0}
                                << qsizetype(0);

    // The rows begin at the offsets 0, 4, 7, 9 and 11. Offset 3, between CR and LF, is no place
    // for the cursor.
    const QString lines = QStringLiteral("ab\r\ncd\ne\nf\ng");
    QTest::newRow("CR LF is one step forward")
        << lines << CursorPlace{2} << M::NextCharacter << CursorPlace{4} << qsizetype(1);
    QTest::newRow("CR LF is one step back")
        << lines << CursorPlace{4} << M::PreviousCharacter << CursorPlace{2} << qsizetype(0);
    // A page is two rows here: from row 1, column 1 to row 3, column 1, which is 9 + 1 = 10, the
    // end of "f".
    QTest::newRow("page down, column kept")
        << lines << CursorPlace{5} << M::NextPage << CursorPlace{10, true} << qsizetype(3);
    // Two rows up from row 1 would be row -1, so the motion stops at row 0 and keeps column 1.
    QTest::newRow("page up stops at the first row")
        << lines << CursorPlace{5} << M::PreviousPage << CursorPlace{1} << qsizetype(0);
    // Column 2 does not exist in "e", so the cursor goes to that row's end, 7 + 1 = 8.
    QTest::newRow("down into a shorter row")
        << lines << CursorPlace{6} << M::NextRow << CursorPlace{8, true} << qsizetype(2);

    // The pair takes the offsets 1 and 2, and a step must not stop at 2, inside it.
    const QString pair = QStringLiteral("a") + Pi + QStringLiteral("b");
    QTest::newRow("surrogate pair one step forward")
        << pair << CursorPlace{1} << M::NextCharacter << CursorPlace{3} << qsizetype(0);
    QTest::newRow("surrogate pair one step back")
        << pair << CursorPlace{3} << M::PreviousCharacter << CursorPlace{1} << qsizetype(0);
}

void TestCursorMotion::moves()
{
    QFETCH(QString, text);
    QFETCH(CursorPlace, from);
    QFETCH(CursorMotion, motion);
    QFETCH(CursorPlace, to);
    QFETCH(qsizetype, row);

    const RowLayout layout = LaidOut(text, 4);
    // The width of 4 and the page of 2 rows are what the offsets in the table are worked out for.
    const CursorPlace moved = MoveCursor(layout, from, motion, 2);
    QCOMPARE(moved.offset, to.offset);
    QCOMPARE(moved.endsRow, to.endsRow);
    // The row is checked on its own, because an offset at a wrap does not tell which row shows the
    // cursor.
    QCOMPARE(RowOfPlace(layout, moved), row);
}

QTEST_GUILESS_MAIN(TestCursorMotion)
#include "tst_cursormotion.moc"
