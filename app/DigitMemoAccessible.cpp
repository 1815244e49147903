/*
 * Presents a DigitMemo to assistive technology by answering each accessibility query straight from
 * the memo, keeping no state of its own. Qt reaches it through Factory and finds the text
 * interface through interface_cast. Offsets are indices into the memo's whole text, and the memo's
 * one selection is the only one reported or changed. Points pass between screen and viewport
 * coordinates on the way.
 */
#include "app/DigitMemoAccessible.h"

#include "app/DigitMemo.h"

DigitMemoAccessible::DigitMemoAccessible(DigitMemo *memo)
    : QAccessibleWidget(memo, QAccessible::EditableText)
{
}

QAccessibleInterface *DigitMemoAccessible::Factory(const QString &className, QObject *object)
{
    auto *memo = qobject_cast<DigitMemo *>(object);
    // Qt asks the factories for each class name from the object's own up through its base classes,
    // so the name is compared as well as the type; null leaves the object to other factories.
    if (memo && className == QLatin1String(DigitMemo::staticMetaObject.className()))
        return new DigitMemoAccessible(memo);
    return nullptr;
}

QString DigitMemoAccessible::text(QAccessible::Text t) const
{
    return t == QAccessible::Value ? memo()->toPlainText() : QAccessibleWidget::text(t);
}

QAccessible::State DigitMemoAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.readOnly = true;
    s.multiLine = true;
    s.selectableText = true;
    return s;
}

void *DigitMemoAccessible::interface_cast(QAccessible::InterfaceType t)
{
    // The base class knows nothing of the text interface; without this cast a client would see no
    // caret, selection or lines.
    if (t == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

void DigitMemoAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // Any index but 0, and an empty selection, give 0 and 0.
    if (selectionIndex == 0 && selectionCount() == 1) {
        *startOffset = int(memo()->selectionStart());
        *endOffset = int(memo()->selectionEnd());
    }
}

int DigitMemoAccessible::selectionCount() const
{
    return memo()->selectionStart() < memo()->selectionEnd() ? 1 : 0;
}

void DigitMemoAccessible::addSelection(int startOffset, int endOffset)
{
    // There is room for one selection, so adding replaces the present one.
    setSelection(0, startOffset, endOffset);
}

void DigitMemoAccessible::removeSelection(int selectionIndex)
{
    // Collapses the selection onto the cursor, so the caret keeps its offset.
    if (selectionIndex == 0)
        memo()->setSelection(memo()->cursorPosition(), memo()->cursorPosition());
}

void DigitMemoAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    // The start becomes the anchor and the end the cursor, the end that moves.
    if (selectionIndex == 0)
        memo()->setSelection(startOffset, endOffset);
}

int DigitMemoAccessible::cursorPosition() const
{
    return int(memo()->cursorPosition());
}

void DigitMemoAccessible::setCursorPosition(int position)
{
    memo()->setSelection(position, position);
    memo()->scrollToOffset(memo()->cursorPosition());
}

QString DigitMemoAccessible::text(int startOffset, int endOffset) const
{
    return memo()->toPlainText().mid(startOffset, endOffset - startOffset);
}

QString DigitMemoAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                          int *startOffset, int *endOffset) const
{
    if (boundaryType != QAccessible::LineBoundary)
        return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset, endOffset);
    // The offset just behind the last character is valid, since the caret can stand there.
    if (offset < 0 || offset > characterCount()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    const RowLayout::Row row = memo()->rowAt(offset);
    *startOffset = int(row.start);
    *endOffset = int(row.end());
    return memo()->toPlainText().mid(row.start, row.length);
}

int DigitMemoAccessible::characterCount() const
{
    return int(memo()->toPlainText().size());
}

QRect DigitMemoAccessible::characterRect(int offset) const
{
    const QRect r = memo()->characterRect(offset);
    return {memo()->viewport()->mapToGlobal(r.topLeft()), r.size()};
}

int DigitMemoAccessible::offsetAtPoint(const QPoint &point) const
{
    const QPoint local = memo()->viewport()->mapFromGlobal(point);
    // A point outside the viewport has no character in view, hence -1.
    return memo()->viewport()->rect().contains(local) ? int(memo()->offsetAt(local)) : -1;
}

void DigitMemoAccessible::scrollToSubstring(int startIndex, int)
{
    memo()->scrollToOffset(startIndex);
}

QString DigitMemoAccessible::attributes(int, int *startOffset, int *endOffset) const
{
    *startOffset = 0;
    *endOffset = characterCount();
    // The whole text is one run without attributes.
    return {};
}

DigitMemo *DigitMemoAccessible::memo() const
{
    return static_cast<DigitMemo *>(widget());
}
