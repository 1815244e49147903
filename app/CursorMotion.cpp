/*
 * Works out where a key takes the memo's cursor, reading a RowLayout and changing nothing.
 * MoveCursor first finds the row that shows the cursor, then steps through the text by character
 * or carries the cursor's x over into another row. The layout must have at least one row, since
 * rows are indexed without a check.
 */
#include "app/CursorMotion.h"

#include <algorithm>

namespace {

qsizetype NextCharacter(const QString &text, qsizetype offset)
{
    if (offset >= text.size())
        return text.size();
    // With CR LF at offsets 1 and 2, a step from 1 goes to 3.
    const bool pair = offset + 1 < text.size() &&
                      ((text[offset] == u'\r' && text[offset + 1] == u'\n') ||
                       (text[offset].isHighSurrogate() && text[offset + 1].isLowSurrogate()));
    return offset + (pair ? 2 : 1);
}

qsizetype PreviousCharacter(const QString &text, qsizetype offset)
{
    if (offset <= 0)
        return 0;
    const bool pair =
        offset >= 2 && ((text[offset - 2] == u'\r' && text[offset - 1] == u'\n') ||
                        (text[offset - 2].isHighSurrogate() && text[offset - 1].isLowSurrogate()));
    return offset - (pair ? 2 : 1);
}

// The place in row `to` straight above or below from, in row `row`.
CursorPlace InRow(const RowLayout &layout, CursorPlace from, qsizetype row, qsizetype to)
{
    const std::vector<RowLayout::Row> &rows = layout.rows();
    // A move beyond the first or last row ends in that row, at the same x.
    const qsizetype target = std::clamp<qsizetype>(to, 0, qsizetype(rows.size()) - 1);
    const qreal x = layout.xInRow(rows[row], from.offset);
    const qsizetype offset = layout.offsetInRow(rows[target], x);
    // A cursor that lands at the end of a wrapped row must show there and not one row further
    // down.
    return {offset, offset == rows[target].end()};
}

} // namespace

qsizetype RowOfPlace(const RowLayout &layout, CursorPlace place)
{
    const qsizetype row = layout.rowOf(place.offset);
    const std::vector<RowLayout::Row> &rows = layout.rows();
    // Where rows 0 to 10 and 10 to 20 share offset 10, endsRow picks the first. If the row above
    // ends before the offset, the flag has no effect.
    if (place.endsRow && row > 0 && rows[row].start == place.offset &&
        rows[row - 1].end() == place.offset)
        return row - 1;
    return row;
}

CursorPlace MoveCursor(const RowLayout &layout, CursorPlace from, CursorMotion motion, int pageRows)
{
    const QString &text = layout.text();
    const qsizetype row = RowOfPlace(layout, from);
    const RowLayout::Row &current = layout.rows()[row];
    switch (motion) {
    case CursorMotion::NextCharacter:
        return {NextCharacter(text, from.offset)};
    case CursorMotion::PreviousCharacter:
        return {PreviousCharacter(text, from.offset)};
    case CursorMotion::NextRow:
        return InRow(layout, from, row, row + 1);
    case CursorMotion::PreviousRow:
        return InRow(layout, from, row, row - 1);
    case CursorMotion::NextPage:
        return InRow(layout, from, row, row + pageRows);
    case CursorMotion::PreviousPage:
        return InRow(layout, from, row, row - pageRows);
    case CursorMotion::RowStart:
        return {current.start};
    case CursorMotion::RowEnd:
        return {current.end(), true};
    case CursorMotion::TextStart:
        return {0};
    case CursorMotion::TextEnd:
        return {text.size()};
    }
    return from;
}
