#include "DigitMemo.h"

#include "ReadableColours.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace {

// Room between the frame and the text, on every side.
constexpr int Margin = 2;

// A surrogate pair is one character: it is measured, wrapped and selected as a whole.
qsizetype charLength(QStringView text, qsizetype pos)
{
    return pos + 1 < text.size() && text[pos].isHighSurrogate() && text[pos + 1].isLowSurrogate()
               ? 2
               : 1;
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r';
}

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

} // namespace

// What a read-only text box shows assistive technology: its whole text as the value, and the text
// interface with the memo's own rows as lines.
class DigitMemo::Accessible : public QAccessibleWidget, public QAccessibleTextInterface
{
public:
    explicit Accessible(DigitMemo *memo) : QAccessibleWidget(memo, QAccessible::EditableText) {}

    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Value ? memo()->m_text : QAccessibleWidget::text(t);
    }

    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.multiLine = true;
        s.selectableText = true;
        return s;
    }

    void *interface_cast(QAccessible::InterfaceType t) override
    {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface *>(this);
        return QAccessibleWidget::interface_cast(t);
    }

    void selection(int selectionIndex, int *startOffset, int *endOffset) const override
    {
        *startOffset = *endOffset = 0;
        if (selectionIndex == 0 && selectionCount() == 1) {
            *startOffset = int(memo()->selectionStart());
            *endOffset = int(memo()->selectionEnd());
        }
    }

    int selectionCount() const override
    {
        return memo()->selectionStart() < memo()->selectionEnd() ? 1 : 0;
    }

    void addSelection(int startOffset, int endOffset) override
    {
        setSelection(0, startOffset, endOffset);
    }

    void removeSelection(int selectionIndex) override
    {
        if (selectionIndex == 0)
            memo()->setSelection(memo()->m_cursor, memo()->m_cursor);
    }

    void setSelection(int selectionIndex, int startOffset, int endOffset) override
    {
        if (selectionIndex == 0)
            memo()->setSelection(startOffset, endOffset);
    }

    int cursorPosition() const override { return int(memo()->m_cursor); }

    void setCursorPosition(int position) override
    {
        memo()->setSelection(position, position);
        memo()->scrollToOffset(memo()->m_cursor);
    }

    QString text(int startOffset, int endOffset) const override
    {
        return memo()->m_text.mid(startOffset, endOffset - startOffset);
    }

    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType, int *startOffset,
                         int *endOffset) const override
    {
        if (boundaryType != QAccessible::LineBoundary)
            return QAccessibleTextInterface::textAtOffset(offset, boundaryType, startOffset,
                                                          endOffset);
        if (offset < 0 || offset > characterCount()) {
            *startOffset = *endOffset = -1;
            return {};
        }
        const Row &row = memo()->m_rows[memo()->rowOf(offset)];
        *startOffset = int(row.start);
        *endOffset = int(row.start + row.length);
        return memo()->m_text.mid(row.start, row.length);
    }

    int characterCount() const override { return int(memo()->m_text.size()); }

    QRect characterRect(int offset) const override
    {
        const QRect r = memo()->characterRect(offset);
        return {memo()->viewport()->mapToGlobal(r.topLeft()), r.size()};
    }

    int offsetAtPoint(const QPoint &point) const override
    {
        const QPoint local = memo()->viewport()->mapFromGlobal(point);
        return memo()->viewport()->rect().contains(local) ? int(memo()->offsetAt(local)) : -1;
    }

    void scrollToSubstring(int startIndex, int) override { memo()->scrollToOffset(startIndex); }

    QString attributes(int, int *startOffset, int *endOffset) const override
    {
        *startOffset = 0;
        *endOffset = characterCount();
        return {};
    }

private:
    DigitMemo *memo() const { return static_cast<DigitMemo *>(widget()); }
};

DigitMemo::DigitMemo(QWidget *parent) : QAbstractScrollArea(parent)
{
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(&DigitMemo::accessibleFactory);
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

    updateMetrics();
    ensureLayout();
}

void DigitMemo::setPlainText(const QString &text)
{
    const QString oldText = QAccessible::isActive() ? m_text : QString();
    m_text = text;
    m_anchor = 0;
    m_cursor = 0;
    m_wrapWidth = -1;
    ensureLayout();
    verticalScrollBar()->setValue(0);
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextUpdateEvent textUpdate(this, 0, oldText, m_text);
        QAccessible::updateAccessibility(&textUpdate);
    }
}

void DigitMemo::clear()
{
    setPlainText(QString());
}

void DigitMemo::setHideSelection(bool hide)
{
    m_hideSelection = hide;
    viewport()->update();
}

QString DigitMemo::selectedText() const
{
    return m_text.mid(selectionStart(), selectionEnd() - selectionStart());
}

void DigitMemo::selectAll()
{
    setSelection(0, m_text.size());
}

bool DigitMemo::event(QEvent *event)
{
    // Copy and select-all belong to the memo even where the window has the same shortcuts.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

void DigitMemo::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        m_wrapWidth = -1;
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

    const int first = verticalScrollBar()->value();
    const int last = first + (event->rect().bottom() - Margin) / m_lineHeight;
    const int lastRow = std::min(last, int(m_rows.size()) - 1);
    for (int r = first + std::max(0, (event->rect().top() - Margin) / m_lineHeight); r <= lastRow;
         ++r) {
        const Row &row = m_rows[r];
        const int top = Margin + (r - first) * m_lineHeight;
        const qsizetype end = row.start + row.length;
        const qsizetype selStart =
            showSelection ? std::clamp(selectionStart(), row.start, end) : end;
        const qsizetype selEnd = showSelection ? std::clamp(selectionEnd(), row.start, end) : end;
        const auto drawPart = [&](qsizetype from, qsizetype to, const QColor &color) {
            if (from == to)
                return;
            QString part = m_text.mid(from, to - from);
            part.replace(u'\t', u' ');
            painter.setPen(color);
            painter.drawText(QPointF(xInRow(row, from), top + m_ascent), part);
        };
        drawPart(row.start, selStart, textColor);
        if (selStart < selEnd) {
            const qreal left = xInRow(row, selStart);
            painter.fillRect(QRectF(left, top, xInRow(row, selEnd) - left, m_lineHeight),
                             highlight);
            drawPart(selStart, selEnd, highlightedText);
        }
        drawPart(selEnd, end, textColor);
    }
}

void DigitMemo::scrollContentsBy(int, int)
{
    viewport()->update();
}

void DigitMemo::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll))
        selectAll();
    else if (event->matches(QKeySequence::Copy))
        copy();
    else if (event->matches(QKeySequence::MoveToStartOfDocument))
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMinimum);
    else if (event->matches(QKeySequence::MoveToEndOfDocument))
        verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
    else // scrolls on arrows and pages; leaves every other key, Enter too, to the window
        QAbstractScrollArea::keyPressEvent(event);
}

void DigitMemo::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const qsizetype offset = offsetAt(event->position().toPoint());
    setSelection(event->modifiers() & Qt::ShiftModifier ? m_anchor : offset, offset);
}

void DigitMemo::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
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
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (clipboard->supportsSelection() && selectionStart() < selectionEnd())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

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

QAccessibleInterface *DigitMemo::accessibleFactory(const QString &className, QObject *object)
{
    auto *memo = qobject_cast<DigitMemo *>(object);
    if (memo && className == QLatin1String(staticMetaObject.className()))
        return new Accessible(memo);
    return nullptr;
}

void DigitMemo::updateMetrics()
{
    const QFontMetricsF metrics(font());
    for (std::size_t c = 0; c < m_latin1Advances.size(); ++c)
        m_latin1Advances[c] = metrics.horizontalAdvance(QChar(char16_t(c)));
    m_latin1Advances[u'\t'] = m_latin1Advances[u' '];
    const QFontMetrics lineMetrics(font());
    m_lineHeight = std::max(1, lineMetrics.lineSpacing());
    m_ascent = lineMetrics.ascent();
}

qreal DigitMemo::advance(const QFontMetricsF &metrics, qsizetype pos, qsizetype length) const
{
    const QChar c = m_text[pos];
    if (length == 2)
        return metrics.horizontalAdvance(QStringView(m_text).mid(pos, 2).toString());
    return c.unicode() < m_latin1Advances.size() ? m_latin1Advances[c.unicode()]
                                                 : metrics.horizontalAdvance(c);
}

// One pass over the text. A row ends at a line break, or where the next character would cross the
// width: after the row's last blank if it has one, else right there. Blanks may hang past the
// edge, as in any word wrap.
void DigitMemo::breakRows(int width)
{
    const QFontMetricsF metrics(font());
    const QStringView text(m_text);
    const qsizetype size = text.size();
    m_rows.clear();
    qsizetype rowStart = 0;
    qreal rowWidth = 0;
    qsizetype blankEnd = -1; // just past the row's last blank
    qreal widthToBlankEnd = 0;
    for (qsizetype i = 0; i < size;) {
        const QChar c = text[i];
        if (isLineBreak(c)) {
            m_rows.push_back({rowStart, i - rowStart});
            i += c == u'\r' && i + 1 < size && text[i + 1] == u'\n' ? 2 : 1;
            rowStart = i;
            rowWidth = 0;
            blankEnd = -1;
            continue;
        }
        const qsizetype length = charLength(text, i);
        const qreal charWidth = advance(metrics, i, length);
        const bool blank = isBlank(c);
        if (!blank && rowWidth + charWidth > width) {
            if (blankEnd > rowStart) {
                m_rows.push_back({rowStart, blankEnd - rowStart});
                rowStart = blankEnd;
                rowWidth -= widthToBlankEnd;
                blankEnd = -1;
            }
            if (i > rowStart && rowWidth + charWidth > width) {
                m_rows.push_back({rowStart, i - rowStart});
                rowStart = i;
                rowWidth = 0;
            }
        }
        rowWidth += charWidth;
        if (blank) {
            blankEnd = i + length;
            widthToBlankEnd = rowWidth;
        }
        i += length;
    }
    m_rows.push_back({rowStart, size - rowStart});
}

void DigitMemo::ensureLayout()
{
    const int width = viewport()->width() - 2 * Margin;
    if (width != m_wrapWidth) {
        breakRows(width);
        m_wrapWidth = width;
    }
    updateScrollRange();
}

// The scroll bar counts rows; it shows only while some row lies outside the box.
void DigitMemo::updateScrollRange()
{
    const int page = visibleRows();
    verticalScrollBar()->setPageStep(page);
    verticalScrollBar()->setRange(0, std::max(0, int(m_rows.size()) - page));
}

int DigitMemo::visibleRows() const
{
    return std::max(1, (viewport()->height() - 2 * Margin) / m_lineHeight);
}

qsizetype DigitMemo::rowOf(qsizetype offset) const
{
    const auto after = std::upper_bound(m_rows.begin(), m_rows.end(), offset,
                                        [](qsizetype o, const Row &row) { return o < row.start; });
    return std::max<qsizetype>(0, after - m_rows.begin() - 1);
}

qreal DigitMemo::xInRow(const Row &row, qsizetype offset) const
{
    const QFontMetricsF metrics(font());
    qreal x = Margin;
    for (qsizetype i = row.start; i < offset;) {
        const qsizetype length = charLength(m_text, i);
        x += advance(metrics, i, length);
        i += length;
    }
    return x;
}

qsizetype DigitMemo::offsetAt(QPoint viewportPos) const
{
    const int r = verticalScrollBar()->value() +
                  int(std::floor(double(viewportPos.y() - Margin) / m_lineHeight));
    const Row &row = m_rows[std::clamp(r, 0, int(m_rows.size()) - 1)];
    const QFontMetricsF metrics(font());
    const qsizetype end = row.start + row.length;
    qreal x = Margin;
    for (qsizetype i = row.start; i < end;) {
        const qsizetype length = charLength(m_text, i);
        const qreal charWidth = advance(metrics, i, length);
        if (viewportPos.x() < x + charWidth / 2)
            return i;
        x += charWidth;
        i += length;
    }
    return end;
}

QRect DigitMemo::characterRect(qsizetype offset) const
{
    const qsizetype r = rowOf(offset);
    const Row &row = m_rows[r];
    const qsizetype end = row.start + row.length;
    const qreal left = xInRow(row, std::min(offset, end));
    const qreal width =
        offset < end ? advance(QFontMetricsF(font()), offset, charLength(m_text, offset)) : 0;
    const int top = Margin + int(r - verticalScrollBar()->value()) * m_lineHeight;
    return QRectF(left, top, width, m_lineHeight).toAlignedRect();
}

void DigitMemo::scrollToOffset(qsizetype offset)
{
    const int r = int(rowOf(offset));
    QScrollBar *bar = verticalScrollBar();
    if (r < bar->value())
        bar->setValue(r);
    else if (r >= bar->value() + visibleRows())
        bar->setValue(r - visibleRows() + 1);
}

void DigitMemo::setSelection(qsizetype anchor, qsizetype cursor)
{
    anchor = std::clamp<qsizetype>(anchor, 0, m_text.size());
    cursor = std::clamp<qsizetype>(cursor, 0, m_text.size());
    if (anchor == m_anchor && cursor == m_cursor)
        return;
    m_anchor = anchor;
    m_cursor = cursor;
    viewport()->update();
    if (QAccessible::isActive()) {
        QAccessibleTextSelectionEvent selectionChange(this, int(selectionStart()),
                                                      int(selectionEnd()));
        QAccessible::updateAccessibility(&selectionChange);
    }
}

void DigitMemo::copy() const
{
    if (selectionStart() < selectionEnd())
        QGuiApplication::clipboard()->setText(selectedText());
}
