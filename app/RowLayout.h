#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <vector>

// How far each character of a text reaches across. Latin-1 characters come from a table, so that
// a million digits cost one lookup each; any other character, and a surrogate pair, asks other.
struct CharacterAdvances
{
    std::array<qreal, 256> latin1{};
    std::function<qreal(QStringView character)> other = [](QStringView) { return qreal(0); };
};

// A text broken into rows that fit a width, in one linear pass over its characters' advances, with
// the positions a box that paints only the rows in view needs. It knows no font and no widget.
//
// A row ends at a line break (CR LF, LF or CR, which belongs to no row), or where the next
// character would cross the width: after the row's last blank (space or tab) if it has one, else
// right there. Blanks may hang past the edge, as in any word wrap; a character wider than the row
// gets a row of its own. A surrogate pair is one character: measured, wrapped and hit as a whole.
// There is always at least one row, and a text that ends in a line break ends in an empty row.
class RowLayout
{
public:
    // A stretch of the text, without the line break that may end it.
    struct Row
    {
        qsizetype start{0};
        qsizetype length{0};

        qsizetype end() const { return start + length; }
        bool operator==(const Row &) const = default;
    };

    RowLayout();

    const QString &text() const { return m_text; }
    void setText(const QString &text);
    void setAdvances(CharacterAdvances advances);

    // Breaks the rows for width, unless they are broken for it already.
    void layOut(int width);
    const std::vector<Row> &rows() const { return m_rows; }

    // The row that holds offset; an offset where a wrapped row ends belongs to the next row.
    qsizetype rowOf(qsizetype offset) const;
    // From the start of row to offset, which lies within it.
    qreal xInRow(const Row &row, qsizetype offset) const;
    // The character boundary in row nearest to x, measured from the row's start.
    qsizetype offsetInRow(const Row &row, qreal x) const;
    // The advance of the character at offset; 0 at the end of a row.
    qreal advanceAt(qsizetype offset) const;

private:
    qsizetype characterLength(qsizetype pos) const;
    qreal advance(qsizetype pos, qsizetype length) const;
    // Calls step(pos, length, advance) for each character from `from` on until `to` or until step
    // returns false.
    template <typename Step> void walk(qsizetype from, qsizetype to, Step step) const;
    void breakRows(int width);

    QString m_text{};
    CharacterAdvances m_advances{};
    std::vector<Row> m_rows{};
    int m_width{-1}; // the width m_rows were broken for; -1 while they are out of date
};
