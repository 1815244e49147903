/*
 * Shows read-only text in rows, with a selection, a caret, copying and notices to accessibility
 * tools. The font feeds updateMetrics, whose advances and line height ensureLayout needs to break
 * the text into rows and set the scroll range. The scroll bar's value is the first visible row,
 * and painting, hit tests and the caret convert between rows and pixels with it, Margin and
 * m_lineHeight. Mouse and keyboard both end in setSelection, which keeps m_anchor and m_cursor
 * within the text.
 */
#include "app/DigitMemo.h"

#include "app/DigitMemoAccessible.h"
#include "app/ReadableColours.h"

#include <QAccessible>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <array>
#include <cmath>

namespace {

// Room between the frame and the text, on every side.
constexpr int Margin = 2;

} // namespace

DigitMemo::DigitMemo(QWidget *parent) : QAbstractScrollArea(parent)
{
    // A static initialiser runs once, so the factory is installed a single time however many memos
    // are made.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&DigitMemoAccessible::Factory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);

    QFont memoFont(QStringLiteral("Arial"));
    memoFont.setPixelSize(9);
    // Row breaks and hit tests add up single-character advances; kerning would shift the painted
    // glyphs away from them.
    memoFont.setKerning(false);
    setFont(memoFont);

    // Blue digits on the theme's base colour; a lighter blue only where a dark theme's base would
    // swallow the blue. The disabled group keeps the style's grey text.
    QPalette memoPalette = palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        memoPalette.setColor(
            group, QPalette::Text,
            ReadableOn(QColor(0x00, 0x00, 0xFF), memoPalette.color(group, QPalette::Base)));
    setPalette(memoPalette);

    setFocusPolicy(Qt::StrongFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    verticalScrollBar()->setSingleStep(1);
    viewport()->setCursor(Qt::ArrowCursor);

    // Metrics come first: the layout needs the advances, and the scroll range divides by
    // m_lineHeight.
    updateMetrics();
    ensureLayout();
}

void DigitMemo::setPlainText(const QString &text)
{
    // Has to be fetched before setText replaces it, and is needed just for the accessibility event
    // below.
    const QString oldText = QAccessible::isActive() ? m_layout.text() : QString();
    m_layout.setText(text);
    // The old offsets could lie beyond the end of the new text.
    m_anchor = 0;
    m_cursor = 0;
    ensureLayout();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        // Reported as one replacement of the whole text, starting at position 0.
        QAccessibleTextUpdateEvent textUpdate(this, 0, oldText, m_layout.text());
        QAccessible::updateAccessibility(&textUpdate);
    }
}

void DigitMemo::clear()
{
    setPlainText(QString());
}

// Changes no offsets, so a hidden selection can still be copied.
void DigitMemo::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    viewport()->update();
}

QString DigitMemo::selectedText() const
{
    return m_layout.text().mid(selectionStart(), selectionEnd() - selectionStart());
}

// Leaves the cursor at the end of the text but does not scroll there, and leaves offering the
// primary selection to the caller.
void DigitMemo::selectAll()
{
    setSelection(0, m_layout.text().size());
}

bool DigitMemo::event(QEvent *event)
{
    // Copy and select-all belong to the memo even where the window has the same shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            // Once accepted, the key arrives as an ordinary key press and keyPressEvent handles
            // it, instead of the window's shortcut firing.
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void DigitMemo::changeEvent(QEvent *event)
{
    // A new font changes both the advances and the line height, so the rows have to be measured
    // and broken again before the repaint.
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        ensureLayout();
        viewport()->update();
    }
    QAbstractScrollArea::changeEvent(event);
}

void DigitMemo::showEvent(QShowEvent *event)
{
    ensureLayout();
    QAbstractScrollArea::showEvent(event);
}

// Also runs when the vertical scroll bar appears or goes, because that changes the viewport's
// width. A range set by updateScrollRange can therefore lead back here, and the rows are broken
// anew for the width that is left.
void DigitMemo::resizeEvent(QResizeEvent *event)
{
    ensureLayout();
    QAbstractScrollArea::resizeEvent(event);
}

void DigitMemo::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const QColor textColor = palette().color(group, QPalette::Text);
    const QColor highlight = palette().color(group, QPalette::Highlight);
    const QColor highlightedText = palette().color(group, QPalette::HighlightedText);
    const bool showSelection = selectionShown();

    // Limits the work to the rows that the exposed area touches. With a line height of 10, first
    // at 5 and an area from y 25 to 44, the loop runs from row 5 + 23 / 10 = 7 to row 5 + 42 / 10
    // = 9.
    const int first = verticalScrollBar()->value();
    const int last = first + (event->rect().bottom() - Margin) / m_lineHeight;
    const std::vector<RowLayout::Row> &rows = m_layout.rows();
    const int lastRow = std::min(last, int(rows.size()) - 1);
    for (int r = first + std::max(0, (event->rect().top() - Margin) / m_lineHeight); r <= lastRow;
         ++r) {
        const RowLayout::Row &row = rows[r];
        const int top = Margin + (r - first) * m_lineHeight;
        const qsizetype end = row.end();
        // Cuts the row into the parts before, in and after the selection. For a row from 10 to 20
        // and a selection from 5 to 14, the clamped ends are 10 and 14: nothing before, 10 to 14
        // highlighted, 14 to 20 plain. With no selection shown both ends are the row's end, and
        // the first part draws the whole row.
        const qsizetype selStart =
            showSelection ? std::clamp(selectionStart(), row.start, end) : end;
        const qsizetype selEnd = showSelection ? std::clamp(selectionEnd(), row.start, end) : end;
        const auto drawPart = [&](qsizetype from, qsizetype to, const QColor &color) {
            if (from == to)
                return;
            QString part = m_layout.text().mid(from, to - from);
            // One space for one tab keeps the offsets, and updateMetrics gives a tab the width of
            // a space, so the painted text agrees with the layout.
            part.replace(u'\t', u' ');
            painter.setPen(color);
            painter.drawText(QPointF(Margin + m_layout.xInRow(row, from), top + m_ascent), part);
        };
        drawPart(row.start, selStart, textColor);
        if (selStart < selEnd) {
            const qreal left = Margin + m_layout.xInRow(row, selStart);
            painter.fillRect(
                QRectF(left, top, Margin + m_layout.xInRow(row, selEnd) - left, m_lineHeight),
                highlight);
            drawPart(selStart, selEnd, highlightedText);
        }
        drawPart(selEnd, end, textColor);
    }
    // Painted last, so that the caret lies on top of text and highlight.
    if (hasFocus())
        painter.fillRect(caretRect(), textColor);
}

// The distances come in scroll bar units, which are rows here and not pixels, so the viewport is
// repainted rather than shifted.
void DigitMemo::scrollContentsBy(int, int)
{
    viewport()->update();
}

void DigitMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        offerPrimarySelection();
    } else if (event->matches(QKeySequence::Copy)) {
        copy();
    } else if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        const QPoint caret = caretRect().bottomLeft();
        QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, caret,
                                    viewport()->mapToGlobal(caret));
        contextMenuEvent(&menuEvent);
    } else if (!moveCursorByKey(*event)) {
        // Enter and every other key go on to the window.
        QAbstractScrollArea::keyPressEvent(event);
    }
}

// Returns whether the key was a cursor key. Each table entry pairs the plain key with the one that
// extends the selection; the first entry that matches either decides.
bool DigitMemo::moveCursorByKey(const QKeyEvent &event)
{
    struct Key
    {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
        CursorMotion motion;
        QAbstractSlider::SliderAction scroll; // a page turns the view along with the cursor
    };
    using M = CursorMotion;
    using K = QKeySequence;
    constexpr auto none = QAbstractSlider::SliderNoAction;
    static const std::array keys = {
        Key{K::MoveToNextChar, K::SelectNextChar, M::NextCharacter, none},
        Key{K::MoveToPreviousChar, K::SelectPreviousChar, M::PreviousCharacter, none},
        Key{K::MoveToNextLine, K::SelectNextLine, M::NextRow, none},
        Key{K::MoveToPreviousLine, K::SelectPreviousLine, M::PreviousRow, none},
        Key{K::MoveToNextPage, K::SelectNextPage, M::NextPage, QAbstractSlider::SliderPageStepAdd},
        Key{K::MoveToPreviousPage, K::SelectPreviousPage, M::PreviousPage,
            QAbstractSlider::SliderPageStepSub},
        Key{K::MoveToStartOfLine, K::SelectStartOfLine, M::RowStart, none},
        Key{K::MoveToEndOfLine, K::SelectEndOfLine, M::RowEnd, none},
        Key{K::MoveToStartOfDocument, K::SelectStartOfDocument, M::TextStart, none},
        Key{K::MoveToEndOfDocument, K::SelectEndOfDocument, M::TextEnd, none},
    };
    for (const Key &key : keys) {
        const bool extend = event.matches(key.select);
        if (!extend && !event.matches(key.move))
            continue;
        // Without Shift, a step left or right first drops the selection at its own end.
        const bool collapse = !extend && selectionStart() < selectionEnd();
        // With 3 to 8 selected, left goes to 3 and right to 8, whichever end the cursor is at.
        // Other motions start from the cursor itself.
        if (collapse && key.motion == M::PreviousCharacter)
            moveCursor({selectionStart()}, false);
        else if (collapse && key.motion == M::NextCharacter)
            moveCursor({selectionEnd()}, false);
        else {
            // Does nothing for SliderNoAction. A page scrolls the view before the cursor moves:
            // with 10 visible rows out of 40, the view at row 0 and the cursor in row 3, page down
            // gives view row 10 and cursor row 13, so the cursor keeps its height in the box.
            verticalScrollBar()->triggerAction(key.scroll);
            moveCursor(MoveCursor(m_layout, cursorPlace(), key.motion, visibleRows()), extend);
        }
        return true;
    }
    return false;
}

void DigitMemo::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qsizetype offset = offsetAt(event->position().toPoint());
    // With Shift the anchor stays and the selection grows or shrinks to the click; without it both
    // ends meet at the click, which drops the selection.
    setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : offset, offset);
}

void DigitMemo::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    // Each move event above or below the box scrolls one row. This comes before the hit test,
    // because offsetAt counts from the first visible row.
    if (pos.y() < 0)
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    else if (pos.y() >= viewport()->height())
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    setSelection(m_anchor, offsetAt(pos));
}

void DigitMemo::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    // Offered once at the end of the drag rather than at every mouse move.
    offerPrimarySelection();
}

// The caret is painted only while the memo has the focus, so gaining or losing it needs a repaint.
void DigitMemo::focusInEvent(QFocusEvent *event)
{
    viewport()->update();
    QAbstractScrollArea::focusInEvent(event);
}

void DigitMemo::focusOutEvent(QFocusEvent *event)
{
    viewport()->update();
    QAbstractScrollArea::focusOutEvent(event);
}

void DigitMemo::contextMenuEvent(QContextMenuEvent *event)
{
    // From the keyboard the menu opens at the caret, where the user looks.
    const QPoint at = event->reason() == QContextMenuEvent::Keyboard
                          ? viewport()->mapToGlobal(caretRect().bottomLeft())
                          : event->globalPos();
    // The temporary unique_ptr lives to the end of the statement, so the menu exists for as long
    // as exec runs and is deleted right after.
    createContextMenu()->exec(at);
}

std::unique_ptr<QMenu> DigitMemo::createContextMenu()
{
    auto menu = std::make_unique<QMenu>(this);
    QAction *copyAction = menu->addAction(QStringLiteral("Kopieren"), this, &DigitMemo::copy);
    copyAction->setShortcut(QKeySequence::Copy);
    // Without a selection, copy() emits copyWithoutSelection instead of filling the clipboard; the
    // entry is then enabled only if m_copiesWithoutSelection is set.
    copyAction->setEnabled(selectionStart() < selectionEnd() || m_copiesWithoutSelection);
    QAction *selectAllAction = menu->addAction(QStringLiteral("Alles markieren"), this, [this] {
        selectAll();
        offerPrimarySelection();
    });
    selectAllAction->setShortcut(QKeySequence::SelectAll);
    selectAllAction->setEnabled(!m_layout.text().isEmpty());
    if (!actions().isEmpty()) {
        menu->addSeparator();
        // The menu does not take ownership of the memo's own actions, so they outlast it.
        menu->addActions(actions());
    }
    return menu;
}

// Measures the font for the layout: a table for the Latin-1 characters, a function for the others.
// Advances are fractional, so that rounding does not add up along a row. Must be followed by
// ensureLayout, since rows broken with the old advances no longer fit.
void DigitMemo::updateMetrics()
{
    const QFontMetricsF metrics(font());
    CharacterAdvances advances;
    for (std::size_t c = 0; c < advances.latin1.size(); ++c)
        advances.latin1[c] = metrics.horizontalAdvance(QChar(char16_t(c)));
    advances.latin1[u'\t'] = advances.latin1[u' '];
    // Captures the metrics by value, because the layout keeps the function after this method
    // returns. A surrogate pair is measured as a string, as one QChar holds just half of it.
    advances.other = [metrics](QStringView character) {
        return character.size() == 1 ? metrics.horizontalAdvance(character.front())
                                     : metrics.horizontalAdvance(character.toString());
    };
    m_layout.setAdvances(std::move(advances));
    const QFontMetrics lineMetrics(font());
    // At least 1, because several methods divide by it.
    m_lineHeight = std::max(1, lineMetrics.lineSpacing());
    m_ascent = lineMetrics.ascent();
}

// The scroll range is set last, as it depends on the number of rows the layout has made.
void DigitMemo::ensureLayout()
{
    m_layout.layOut(viewport()->width() - 2 * Margin);
    updateScrollRange();
}

// The scroll bar counts rows; it shows only while some row lies outside the box.
void DigitMemo::updateScrollRange()
{
    const int page = visibleRows();
    verticalScrollBar()->setPageStep(page);
    // With 30 rows and 10 visible, the range is 0 to 20; at 20 the last row stands at the bottom.
    verticalScrollBar()->setRange(0, std::max(0, int(m_layout.rows().size()) - page));
}

// Counts whole rows: a height of 64 and a line height of 10 give 60 / 10 = 6. The minimum of 1
// lets a page key move even in a box lower than one row.
int DigitMemo::visibleRows() const
{
    return std::max(1, (viewport()->height() - 2 * Margin) / m_lineHeight);
}

qsizetype DigitMemo::offsetAt(QPoint viewportPos) const
{
    const std::vector<RowLayout::Row> &rows = m_layout.rows();
    // Rounds down rather than towards zero: at y -5 with a line height of 10, -0.7 becomes -1, the
    // row above the first visible one, where integer division would give 0. The clamp below turns
    // positions outside the text into its first or last row.
    const int r = verticalScrollBar()->value() +
                  int(std::floor(double(viewportPos.y() - Margin) / m_lineHeight));
    return m_layout.offsetInRow(rows[std::clamp(r, 0, int(rows.size()) - 1)],
                                viewportPos.x() - Margin);
}

QRect DigitMemo::characterRect(qsizetype offset) const
{
    const qsizetype r = m_layout.rowOf(offset);
    const RowLayout::Row &row = m_layout.rows()[r];
    // An offset within a line break can lie beyond the row's end; it is then placed at that end.
    const qreal left = Margin + m_layout.xInRow(row, std::min(offset, row.end()));
    const int top = Margin + int(r - verticalScrollBar()->value()) * m_lineHeight;
    // Rounded outwards to whole pixels, so that the rectangle covers the whole character. For a
    // row scrolled out of view it lies outside the viewport.
    return QRectF(left, top, m_layout.advanceAt(offset), m_lineHeight).toAlignedRect();
}

// Scrolls no further than needed, and not at all if the row is visible. With 10 visible rows from
// row 5, row 20 sets the bar to 20 - 10 + 1 = 11, which puts it at the bottom.
void DigitMemo::scrollToOffset(qsizetype offset)
{
    const int r = int(m_layout.rowOf(offset));
    QScrollBar *bar = verticalScrollBar();
    if (r < bar->value())
        bar->setValue(r);
    else if (r >= bar->value() + visibleRows())
        bar->setValue(r - visibleRows() + 1);
}

void DigitMemo::setSelection(qsizetype anchor, qsizetype cursor)
{
    anchor = std::clamp<qsizetype>(anchor, 0, m_layout.text().size());
    cursor = std::clamp<qsizetype>(cursor, 0, m_layout.text().size());
    // m_cursorEndsRow counts as a change too: with the same offsets, the caret still has to go
    // from the end of a wrapped row to the start of the next.
    if (anchor == m_anchor && cursor == m_cursor && !m_cursorEndsRow)
        return;
    m_anchor = anchor;
    m_cursor = cursor;
    m_cursorEndsRow = false;
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent selectionChange(this, int(selectionStart()),
                                                      int(selectionEnd()));
        QAccessible::updateAccessibility(&selectionChange);
    }
}

void DigitMemo::copy()
{
    if (selectionStart() < selectionEnd())
        QGuiApplication::clipboard()->setText(selectedText());
    else
        emit copyWithoutSelection();
}

void DigitMemo::moveCursor(CursorPlace to, bool extendSelection)
{
    setSelection(extendSelection ? m_anchor : to.offset, to.offset);
    // Set after setSelection, which clears it.
    m_cursorEndsRow = to.endsRow;
    const qsizetype row = RowOfPlace(m_layout, to);
    QScrollBar *bar = verticalScrollBar();
    if (row < bar->value())
        bar->setValue(int(row));
    else if (row >= bar->value() + visibleRows())
        bar->setValue(int(row) - visibleRows() + 1);
    // Needed although setSelection repaints: it may have returned early, or run before
    // m_cursorEndsRow was set.
    viewport()->update();
    if (extendSelection)
        offerPrimarySelection();
}

void DigitMemo::offerPrimarySelection() const
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    // With nothing selected, the earlier primary selection stays as it is. Platforms without one
    // are left out by supportsSelection.
    if (clipboard->supportsSelection() && selectionStart() < selectionEnd())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

// Uses RowOfPlace rather than rowOf, so that after End in a wrapped row the caret stands at the
// end of that row.
QRect DigitMemo::caretRect() const
{
    const qsizetype r = RowOfPlace(m_layout, cursorPlace());
    const RowLayout::Row &row = m_layout.rows()[r];
    const int top = Margin + int(r - verticalScrollBar()->value()) * m_lineHeight;
    const qreal x = Margin + m_layout.xInRow(row, std::min(m_cursor, row.end()));
    return QRect(int(x), top, 1, m_lineHeight);
}
