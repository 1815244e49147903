/*
 * Pins down how a text is broken into rows of a given width, and how offsets and x positions map
 * to each other within a row. Made-up character widths replace a font, so the expected rows can be
 * counted by hand. LaidOut sets widths and text and then breaks the rows; a later change of text
 * or width takes effect through another layOut.
 */
#include "app/RowLayout.h"

#include <QtTest>

namespace {

const QString Pi = QString::fromUcs4(U"\U0001D70B"); // a surrogate pair in UTF-16

// Every Latin-1 character one unit wide but "W", three; anything else two.
CharacterAdvances UnitAdvances()
{
    CharacterAdvances advances;
    advances.latin1.fill(1);
    advances.latin1[u'W'] = 3;
    // Stands for characters outside Latin-1. A surrogate pair is measured as one character: 2
    // units together, not 2 for each half.
    advances.other = [](QStringView) { return qreal(2); };
    return advances;
}

RowLayout LaidOut(const QString &text, int width)
{
    RowLayout layout;
    layout.setAdvances(UnitAdvances());
    layout.setText(text);
    layout.layOut(width);
    return layout;
}

} // namespace

class TestRowLayout : public QObject
{
    Q_OBJECT

private slots:
    void rows_data();
    void rows();
    void positionsInRows_data();
    void positionsInRows();
    void newTextOrWidthBreaksAgain();
};

void TestRowLayout::rows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("rows");

    // Even an empty text has one row, of length 0.
    QTest::newRow("empty") << QString() << 5 << QStringList{QString()};
    QTest::newRow("fits") << QStringLiteral("3.14") << 5 << QStringList{QStringLiteral("3.14")};
    // The limit is inclusive: five units fit into a width of five.
    QTest::newRow("exactly the width")
        << QStringLiteral("12345") << 5 << QStringList{QStringLiteral("12345")};
    QTest::newRow("digits cut at the width")
        << QStringLiteral("123456789012") << 5
        << QStringList{QStringLiteral("12345"), QStringLiteral("67890"), QStringLiteral("12")};
    QTest::newRow("break after the last blank")
        << QStringLiteral("ab cd efgh") << 6
        << QStringList{QStringLiteral("ab cd "), QStringLiteral("efgh")};
    // The word alone fills the 5 units. The three blanks still belong to its row, so the next one
    // starts with a letter.
    QTest::newRow("blanks hang past the edge")
        << QStringLiteral("abcde   fg") << 5
        << QStringList{QStringLiteral("abcde   "), QStringLiteral("fg")};
    QTest::newRow("tab is a blank") << QStringLiteral("ab\tcd") << 3
                                    << QStringList{QStringLiteral("ab\t"), QStringLiteral("cd")};
    QTest::newRow("word longer than a row")
        << QStringLiteral("ab cdefghij") << 5
        << QStringList{QStringLiteral("ab "), QStringLiteral("cdefg"), QStringLiteral("hij")};
    // W needs 3 units where there are 2, but gets a row of its own: without at least one character
    // per row, breaking would make no progress.
    QTest::newRow("character wider than a row")
        << QStringLiteral("aWa") << 2
        << QStringList{QStringLiteral("a"), QStringLiteral("W"), QStringLiteral("a")};
    // The break characters belong to no row, and CR LF counts as one break.
    QTest::newRow("CR LF, LF and CR end rows")
        << QStringLiteral("a\r\nb\nc\rd") << 5
        << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                       QStringLiteral("d")};
    QTest::newRow("LF CR are two breaks")
        << QStringLiteral("\n\r") << 5 << QStringList{QString(), QString(), QString()};
    QTest::newRow("empty line and final break")
        << QStringLiteral("a\n\nb\n") << 5
        << QStringList{QStringLiteral("a"), QString(), QStringLiteral("b"), QString()};
    QTest::newRow("surrogate pair wrapped whole")
        << QStringLiteral("ab") + Pi << 3 << QStringList{QStringLiteral("ab"), Pi};
    QTest::newRow("surrogate pair wider than a row") << Pi + Pi << 1 << QStringList{Pi, Pi};
}

void TestRowLayout::rows()
{
    QFETCH(QString, text);
    QFETCH(int, width);
    QFETCH(QStringList, rows);

    const RowLayout layout = LaidOut(text, width);
    QStringList texts;
    for (const RowLayout::Row &row : layout.rows())
        texts << text.mid(row.start, row.length);
    QCOMPARE(texts, rows);
}

void TestRowLayout::positionsInRows_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qsizetype>("offset");
    // "ab", the pair (two units from 2 to 4), "cd"; a hit goes to the nearer boundary.
    QTest::newRow("left of the row") << qreal(-5) << qsizetype(0);
    QTest::newRow("left half of a") << qreal(0.4) << qsizetype(0);
    QTest::newRow("right half of a") << qreal(0.6) << qsizetype(1);
    QTest::newRow("left half of the pair") << qreal(2.9) << qsizetype(2);
    // Offset 3 lies inside the pair and is no boundary: left of x = 3 the hit goes to 2, right of
    // it to 4.
    QTest::newRow("right half of the pair") << qreal(3.1) << qsizetype(4);
    QTest::newRow("right of the row") << qreal(100) << qsizetype(6);
}

void TestRowLayout::positionsInRows()
{
    QFETCH(qreal, x);
    QFETCH(qsizetype, offset);

    const RowLayout layout = LaidOut(QStringLiteral("ab") + Pi + QStringLiteral("cd"), 100);
    QCOMPARE(layout.rows().size(), std::size_t(1));
    const RowLayout::Row row = layout.rows().front();
    QCOMPARE(layout.offsetInRow(row, x), offset);
    QCOMPARE(layout.xInRow(row, 4), qreal(4));
    // The pair at 2 is measured whole. At 6, the end of the text, there is no character left,
    // hence 0.
    QCOMPARE(layout.advanceAt(2), qreal(2));
    QCOMPARE(layout.advanceAt(6), qreal(0));
}

// Where a wrapped row ends, the offset belongs to the next row; a new text or width breaks anew.
void TestRowLayout::newTextOrWidthBreaksAgain()
{
    RowLayout layout = LaidOut(QStringLiteral("12345678"), 4);
    QCOMPARE(layout.rows().size(), std::size_t(2));
    QCOMPARE(layout.rowOf(3), qsizetype(0));
    QCOMPARE(layout.rowOf(4), qsizetype(1));
    // 8 is the end of the text, behind the last character, and still belongs to the last row.
    QCOMPARE(layout.rowOf(8), qsizetype(1));
    QCOMPARE(layout.advanceAt(4), qreal(1));

    layout.layOut(2);
    QCOMPARE(layout.rows().size(), std::size_t(4));
    layout.setText(QStringLiteral("12"));
    // The width is the same as before, so the new text alone has to cause the new breaking.
    layout.layOut(2);
    QCOMPARE(layout.rows(), (std::vector<RowLayout::Row>{{0, 2}}));
}

QTEST_GUILESS_MAIN(TestRowLayout)
#include "tst_rowlayout.moc"
