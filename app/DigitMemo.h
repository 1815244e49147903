#pragma once

#include "app/CursorMotion.h"
#include "app/RowLayout.h"

#include <QAbstractScrollArea>
#include <QString>

#include <algorithm>
#include <memory>

class QMenu;

// A read-only plain-text box for result digits: up to a million characters on one line, wrapped at
// the box's width without freezing the UI.
//
// A text document would lay out the whole text as one paragraph (seconds for a million digits), so
// the memo breaks its rows itself (RowLayout) and paints only the rows in view. The rows are
// offsets into the kept text, so selecting and copying give back exactly that text.
//
// The keyboard moves a caret, shown while the memo has the focus, and Shift with a motion key
// selects; a selection made with the mouse or the keyboard becomes the primary selection.
class DigitMemo : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit DigitMemo(QWidget *parent = nullptr);

    void setPlainText(const QString &text);
    QString toPlainText() const { return m_layout.text(); }
    void clear();

    // Whether the selection is drawn only while the memo has the keyboard focus.
    void setHideSelection(bool hide);

    QString selectedText() const;
    void selectAll();
    // Offsets into the text; the cursor is the end of the selection that moves.
    void setSelection(qsizetype anchor, qsizetype cursor);
    qsizetype selectionStart() const { return std::min(m_anchor, m_cursor); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_cursor); }
    qsizetype cursorPosition() const { return m_cursor; }

    // Positions in viewport coordinates.
    RowLayout::Row rowAt(qsizetype offset) const { return m_layout.rows()[m_layout.rowOf(offset)]; }
    QRect characterRect(qsizetype offset) const;
    qsizetype offsetAt(QPoint viewportPos) const;
    void scrollToOffset(qsizetype offset);

    // "Kopieren" and "Alles markieren", then the actions added to the memo.
    std::unique_ptr<QMenu> createContextMenu();

    // Whether Ctrl+C without a selection copies something (copyWithoutSelection is heard and can
    // act), so that "Kopieren" is enabled then as well.
    void setCopiesWithoutSelection(bool copies) { m_copiesWithoutSelection = copies; }

signals:
    // Ctrl+C found nothing selected to copy.
    void copyWithoutSelection();

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void updateMetrics();
    void ensureLayout();
    void updateScrollRange();
    int visibleRows() const;
    bool selectionShown() const { return hasFocus() || !m_hideSelection; }
    void copy();
    bool moveCursorByKey(const QKeyEvent &event);
    void moveCursor(CursorPlace to, bool extendSelection);
    void offerPrimarySelection() const;
    CursorPlace cursorPlace() const { return {m_cursor, m_cursorEndsRow}; }
    // In viewport coordinates; empty while the cursor's row is out of view.
    QRect caretRect() const;

    RowLayout m_layout{};
    bool m_copiesWithoutSelection{false};
    int m_lineHeight{1};
    int m_ascent{0};
    qsizetype m_anchor{0};
    qsizetype m_cursor{0};
    bool m_cursorEndsRow{false};
    bool m_hideSelection{true};
};
