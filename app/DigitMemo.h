#pragma once

#include <QAbstractScrollArea>
#include <QString>

#include <algorithm>
#include <array>
#include <vector>

class QAccessibleInterface;
class QFontMetricsF;

// A read-only plain-text box for result digits: up to a million characters on one line, wrapped at
// the box's width without freezing the UI.
//
// A text document would lay out the whole text as one paragraph (seconds for a million digits), so
// the memo breaks its rows itself in one linear pass over per-character advances and paints only
// the rows in view. The rows are offsets into the kept text, so selecting and copying give back
// exactly that text.
class DigitMemo : public QAbstractScrollArea
{
    Q_OBJECT

public:
    explicit DigitMemo(QWidget *parent = nullptr);

    void setPlainText(const QString &text);
    QString toPlainText() const { return m_text; }
    void clear();

    // Whether the selection is drawn only while the memo has the keyboard focus.
    void setHideSelection(bool hide);

    QString selectedText() const;
    void selectAll();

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

private:
    class Accessible;

    // One painted row: a stretch of the text, without the line break that may end it.
    struct Row
    {
        qsizetype start{0};
        qsizetype length{0};
    };

    static QAccessibleInterface *accessibleFactory(const QString &className, QObject *object);

    void updateMetrics();
    qreal advance(const QFontMetricsF &metrics, qsizetype pos, qsizetype length) const;
    void breakRows(int width);
    void ensureLayout();
    void updateScrollRange();
    int visibleRows() const;

    qsizetype rowOf(qsizetype offset) const;
    qreal xInRow(const Row &row, qsizetype offset) const;
    qsizetype offsetAt(QPoint viewportPos) const;
    QRect characterRect(qsizetype offset) const;
    void scrollToOffset(qsizetype offset);

    void setSelection(qsizetype anchor, qsizetype cursor);
    qsizetype selectionStart() const { return std::min(m_anchor, m_cursor); }
    qsizetype selectionEnd() const { return std::max(m_anchor, m_cursor); }
    bool selectionShown() const { return hasFocus() || !m_hideSelection; }
    void copy() const;

    QString m_text{};
    std::vector<Row> m_rows{};
    int m_wrapWidth{-1}; // the width m_rows were broken for; -1 while they are out of date
    std::array<qreal, 256> m_latin1Advances{};
    int m_lineHeight{1};
    int m_ascent{0};
    qsizetype m_anchor{0};
    qsizetype m_cursor{0};
    bool m_hideSelection{true};
};
