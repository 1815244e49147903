#pragma once

#include "app/RowLayout.h"

// Where the text cursor of a memo stands. Where a wrapped row ends, its offset is also where the
// next row starts; endsRow tells that the cursor shows at the end of the first rather than at the
// start of the second, as after End.
struct CursorPlace
{
    qsizetype offset{0};
    bool endsRow{false};

    bool operator==(const CursorPlace &) const = default;
};

// The keyboard's ways of moving the cursor. Up and down keep the cursor's distance from the left.
enum class CursorMotion
{
    NextCharacter,
    PreviousCharacter,
    NextRow,
    PreviousRow,
    NextPage,
    PreviousPage,
    RowStart,
    RowEnd,
    TextStart,
    TextEnd
};

// The row that shows the cursor.
qsizetype RowOfPlace(const RowLayout &layout, CursorPlace place);

// Where motion takes the cursor from `from`. A character step passes a surrogate pair and a CR LF
// as one; a page is pageRows rows. The cursor stops at the text's ends.
CursorPlace MoveCursor(const RowLayout &layout, CursorPlace from, CursorMotion motion,
                       int pageRows);
