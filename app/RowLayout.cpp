/*
 * Turns a text and its characters' advances into rows of offsets, and converts between offsets and
 * x positions inside a row. walk steps over whole characters and serves the breaking as well as
 * both conversions. setText and setAdvances only mark the rows as out of date, so layOut has to
 * run before the rows or positions are used again; until then the rows still describe the former
 * text.
 */
#include "app/RowLayout.h"

#include <algorithm>

namespace {

bool IsLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

RowLayout::RowLayout()
{
    // Gives the empty text its one row {0, 0}, so that advanceAt can index m_rows even before the
    // first layOut.
    breakRows(0);
}

void RowLayout::setText(const QString &text)
{
    m_text = text;
    m_width = -1;
}

void RowLayout::setAdvances(CharacterAdvances advances)
{
    m_advances = std::move(advances);
    m_width = -1;
}

void RowLayout::layOut(int width)
{
    if (width == m_width)
        return;
    breakRows(width);
    m_width = width;
}

qsizetype RowLayout::rowOf(qsizetype offset) const
{
    // Finds the first row that starts after offset and steps back one. With rows starting at 0, 5
    // and 9, offset 5 finds the row at 9, index 2, and so yields row 1.
    const auto after = std::upper_bound(m_rows.begin(), m_rows.end(), offset,
                                        [](qsizetype o, const Row &row) { return o < row.start; });
    return std::max<qsizetype>(0, after - m_rows.begin() - 1);
}

qreal RowLayout::xInRow(const Row &row, qsizetype offset) const
{
    qreal x = 0;
    walk(row.start, offset, [&x](qsizetype, qsizetype, qreal charWidth) {
        x += charWidth;
        return true;
    });
    return x;
}

qsizetype RowLayout::offsetInRow(const Row &row, qreal x) const
{
    qsizetype hit = row.end();
    qreal left = 0;
    walk(row.start, row.end(), [&](qsizetype pos, qsizetype, qreal charWidth) {
        // The middle of a character decides. With advances of 10, x = 14 lies left of the second
        // character's middle at 15 and hits offset 1, while x = 16 hits offset 2.
        if (x < left + charWidth / 2) {
            hit = pos;
            return false;
        }
        left += charWidth;
        return true;
    });
    return hit;
}

qreal RowLayout::advanceAt(qsizetype offset) const
{
    // Also keeps the end of the text, where there is no character to read, away from advance.
    if (offset >= m_rows[rowOf(offset)].end())
        return 0;
    return advance(offset, characterLength(offset));
}

qsizetype RowLayout::characterLength(qsizetype pos) const
{
    // A surrogate without its partner counts as a character of length 1, so walk always moves
    // forward.
    return pos + 1 < m_text.size() && m_text[pos].isHighSurrogate() &&
                   m_text[pos + 1].isLowSurrogate()
               ? 2
               : 1;
}

qreal RowLayout::advance(qsizetype pos, qsizetype length) const
{
    const char16_t c = m_text[pos].unicode();
    if (length == 1 && c < m_advances.latin1.size())
        return m_advances.latin1[c];
    return m_advances.other(QStringView(m_text).mid(pos, length));
}

template <typename Step> void RowLayout::walk(qsizetype from, qsizetype to, Step step) const
{
    for (qsizetype pos = from; pos < to;) {
        const qsizetype length = characterLength(pos);
        if (!step(pos, length, advance(pos, length)))
            return;
        pos += length;
    }
}

void RowLayout::breakRows(int width)
{
    m_rows.clear();
    qsizetype rowStart = 0;
    qreal rowWidth = 0;
    qsizetype blankEnd = -1; // just past the row's last blank
    qreal widthToBlankEnd = 0;
    walk(0, m_text.size(), [&](qsizetype pos, qsizetype length, qreal charWidth) {
        const QChar c = m_text[pos];
        if (IsLineBreak(c)) {
            // The LF of a CR LF: its CR has ended the row already.
            if (!(c == u'\n' && pos > 0 && m_text[pos - 1] == u'\r'))
                m_rows.push_back({rowStart, pos - rowStart});
            rowStart = pos + 1;
            rowWidth = 0;
            blankEnd = -1;
            return true;
        }
        const bool blank = IsBlank(c);
        if (!blank && rowWidth + charWidth > width) {
            // Wraps after the last blank and carries the rest over. With advances of 1 and a width
            // of 4, "ab cde" overflows at d: the row "ab " is stored, and c keeps its width, 4 - 3
            // = 1, in the new row.
            if (blankEnd > rowStart) {
                m_rows.push_back({rowStart, blankEnd - rowStart});
                rowStart = blankEnd;
                rowWidth -= widthToBlankEnd;
                blankEnd = -1;
            }
            // Breaks right before the character when no blank helped. Requiring pos > rowStart
            // keeps a character wider than the row from leaving an empty row ahead of it.
            if (pos > rowStart && rowWidth + charWidth > width) {
                m_rows.push_back({rowStart, pos - rowStart});
                rowStart = pos;
                rowWidth = 0;
            }
        }
        rowWidth += charWidth;
        if (blank) {
            blankEnd = pos + length;
            widthToBlankEnd = rowWidth;
        }
        return true;
    });
    m_rows.push_back({rowStart, m_text.size() - rowStart});
}
