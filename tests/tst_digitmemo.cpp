/*
 * Drives a DigitMemo as a user and assistive technology would, by keys, mouse, context menu and
 * accessibility interface, and checks text, selection, caret and scrolling. init() makes a new
 * memo before each test, and showMemo() puts it on screen, which the tests that depend on geometry
 * need before they read it. Positions come from the accessible character rectangles, so few checks
 * depend on the font. The tests of focus build a window of their own, since they need a second
 * widget to take the focus away.
 */
#include "app/DigitMemo.h"
#include "tests/MillionDigits.h"

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QtTest>

namespace {

// Returns null if the memo has no accessible interface or that one offers no text. Qt keeps the
// interface, so callers must not delete it.
QAccessibleTextInterface *TextInterface(DigitMemo &memo)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(&memo);
    return iface ? iface->textInterface() : nullptr;
}

} // namespace

class TestDigitMemo : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void millionDigitsRoundTripAndCopy();
    void rowsFillTheWidthAndKeepTheText_data();
    void rowsFillTheWidthAndKeepTheText();
    void scrollBarOnlyWhenTextIsLonger_data();
    void scrollBarOnlyWhenTextIsLonger();
    void mouseSelection();
    void keyboardMovesCaretAndLeavesEnter();
    void keyboardSelectsAndCopies();
    void focusShowsCaret();
    void contextMenu_data();
    void contextMenu();
    void selectionShownWithoutFocusOnlyWhenNotHidden_data();
    void selectionShownWithoutFocusOnlyWhenNotHidden();
    void accessibleAsReadOnlyTextBox();
    void clearEmptiesTextAndSelection();

private:
    void showMemo();

    // Replaced by init() before each test function and each row of its data, so no text or
    // selection carries over.
    std::unique_ptr<DigitMemo> m_memo{};
};

void TestDigitMemo::init()
{
    m_memo = std::make_unique<DigitMemo>();
    // The size is fixed because tests count on it: a hundred short lines must overflow the height,
    // and ten must not.
    m_memo->resize(145, 292);
}

void TestDigitMemo::showMemo()
{
    m_memo->show();
    // The viewport has its final size only once the window is shown, and rows wrap to that size.
    QVERIFY(QTest::qWaitForWindowExposed(m_memo.get()));
    QCoreApplication::processEvents();
}

void TestDigitMemo::millionDigitsRoundTripAndCopy()
{
    showMemo();
    const QString digits = MillionDigits();
    m_memo->setPlainText(digits);
    QCOMPARE(m_memo->toPlainText(), digits);
    QVERIFY(m_memo->selectedText().isEmpty());

    // Emptied first, so that text left by another copy cannot pass for this one.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(m_memo.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_memo.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(m_memo->selectedText(), digits);
    QCOMPARE(QGuiApplication::clipboard()->text(), digits);
}

void TestDigitMemo::rowsFillTheWidthAndKeepTheText_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("million digits") << MillionDigits();
    QTest::newRow("short") << QStringLiteral("3.14");
    QTest::newRow("empty") << QString();
    QTest::newRow("words") << QStringLiteral(
        "Errechnet in 1,5 sek. mit vier Kernen, das Ergebnis steht hier in langen Zeilen");
    // Covers a CR LF pair, an empty row in the middle and a break at the very end, after which an
    // empty row follows.
    QTest::newRow("line breaks") << QStringLiteral("erste\r\nzweite\n\nvierte\n");
    // The 200 nines are meant to be longer than a row, which forces a cut inside a word.
    QTest::newRow("long word after blank")
        << QStringLiteral("pi ") + QString(200, u'9') + QStringLiteral(" ende");
    // Holds one character of a single UTF-16 unit outside Latin-1 and one that takes a surrogate
    // pair.
    QTest::newRow("outside Latin-1")
        << QString::fromUtf8("Ergebnis \u03c0 = 3,14159 \U0001D70B ").repeated(20);
}

// Walks the rows as assistive technology sees them: every row fits the viewport, a wrapped row
// could not take its next character, and rows and line breaks put together give back the text.
void TestDigitMemo::rowsFillTheWidthAndKeepTheText()
{
    QFETCH(QString, text);
    showMemo();
    m_memo->setPlainText(text);
    QCoreApplication::processEvents();

    QAccessibleTextInterface *iface = TextInterface(*m_memo);
    QVERIFY(iface);
    const QFontMetricsF metrics(m_memo->font());
    const int viewportWidth = m_memo->viewport()->width();
    // The left edge of the first character in the viewport is the margin, and the same is taken
    // off on the right. This also has to work for an empty text, where offset 0 is the end.
    const int margin = m_memo->viewport()->mapFromGlobal(iface->characterRect(0).topLeft()).x();
    const qreal wrapWidth = viewportWidth - 2 * margin;

    const int lineSpacing = QFontMetrics(m_memo->font()).lineSpacing();
    // Tops are compared in global coordinates, so the view must not scroll during the walk.
    const int firstTop = iface->characterRect(0).top();

    QString rebuilt;
    int offset = 0;
    int rows = 0;
    for (;;) {
        int start = -1;
        int end = -1;
        const QString row = iface->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
        // Asking at the end of one row must give the next row from exactly there, with neither a
        // gap nor an overlap.
        QCOMPARE(start, offset);
        QCOMPARE(row, text.mid(start, end - start));
        // Rows lie evenly spaced, and those far below the visible part have rectangles too.
        QCOMPARE(iface->characterRect(start).top(), firstTop + rows * lineSpacing);
        ++rows;
        rebuilt += row;
        // Blanks at the end of a row may hang over the margin, so they are not counted in its
        // width.
        QVERIFY2(metrics.horizontalAdvance(row.trimmed()) <= wrapWidth,
                 qPrintable(QStringLiteral("row %1 too wide: %2").arg(rows).arg(row)));
        offset = end;
        // An empty text ends here after one empty row.
        if (offset == text.size())
            break;
        // The row's text leaves out its line break, so the break is added to the rebuilt text
        // here.
        if (text[offset] == u'\r' || text[offset] == u'\n') {
            // CR LF is a single break. Taken as two it would show an additional empty row.
            const int breakLength = text.mid(offset, 2) == QStringLiteral("\r\n") ? 2 : 1;
            rebuilt += text.mid(offset, breakLength);
            offset += breakLength;
            // After a break at the end of the text there is one more row, empty and one line
            // lower, which holds the caret's last position.
            if (offset == text.size()) {
                iface->textAtOffset(offset, QAccessible::LineBoundary, &start, &end);
                QCOMPARE(start, offset);
                QCOMPARE(end, offset);
                QCOMPARE(iface->characterRect(offset).top(), firstTop + rows * lineSpacing);
                break;
            }
        } else if (!row.endsWith(u' ')) {
            // Wrapped inside a word: only a word longer than the row may be cut.
            QVERIFY2(!row.contains(u' '),
                     qPrintable(QStringLiteral("row %1 cuts a word: %2").arg(rows).arg(row)));
            // Half a surrogate pair has no width of its own worth measuring, so both units are
            // taken together.
            const qsizetype next = text[offset].isHighSurrogate() ? 2 : 1;
            QVERIFY2(metrics.horizontalAdvance(row + text.mid(offset, next)) > wrapWidth,
                     qPrintable(QStringLiteral("row %1 wrapped early: %2").arg(rows).arg(row)));
        }
    }
    // Catches characters lost or doubled at a wrap, which the checks on single rows might miss.
    QCOMPARE(rebuilt, text);
    // Guards against rows that hardly wrap: a million characters must give more than 25,000 rows,
    // fewer than 40 characters in each on average.
    if (text.size() > 100'000)
        QVERIFY(rows > text.size() / 40);
}

void TestDigitMemo::scrollBarOnlyWhenTextIsLonger_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("scrollBar");
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("one row") << QStringLiteral("3.14") << false;
    // Nine breaks make ten rows, the last of them empty.
    QTest::newRow("ten rows") << QStringLiteral("1\n").repeated(9) << false;
    QTest::newRow("hundred rows") << QStringLiteral("1\n").repeated(99) << true;
    QTest::newRow("million digits") << MillionDigits() << true;
}

void TestDigitMemo::scrollBarOnlyWhenTextIsLonger()
{
    QFETCH(QString, text);
    QFETCH(bool, scrollBar);
    showMemo();
    m_memo->setPlainText(text);
    // Lets pending layout and resize events run before the scroll bars are looked at.
    QCoreApplication::processEvents();
    QCOMPARE(m_memo->verticalScrollBar()->isVisible(), scrollBar);
    QVERIFY(!m_memo->horizontalScrollBar()->isVisible());

    // Going back to a short text takes the scroll bar away again, and nothing stays below.
    m_memo->setPlainText(QStringLiteral("3.14"));
    QCoreApplication::processEvents();
    QVERIFY(!m_memo->verticalScrollBar()->isVisible());
    // A value left over from the longer text would show an empty view.
    QCOMPARE(m_memo->verticalScrollBar()->value(), 0);
}

void TestDigitMemo::mouseSelection()
{
    showMemo();
    const QString digits = MillionDigits();
    m_memo->setPlainText(digits);
    QCoreApplication::processEvents();
    QAccessibleTextInterface *iface = TextInterface(*m_memo);
    QVERIFY(iface);
    QWidget *viewport = m_memo->viewport();
    // Gives the point where a click sets the caret just before the character at offset. The
    // rectangle is in screen coordinates, while the mouse functions expect those of the viewport.
    const auto leftEdgeOf = [&](int offset) {
        const QRect r = iface->characterRect(offset);
        return viewport->mapFromGlobal(QPoint(r.left(), r.center().y()));
    };

    QTest::mousePress(viewport, Qt::LeftButton, {}, leftEdgeOf(2));
    // Built by hand to carry the left button as held down, which makes the move a drag.
    QMouseEvent move(QEvent::MouseMove, leftEdgeOf(120), viewport->mapToGlobal(leftEdgeOf(120)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, leftEdgeOf(120));
    // From offset 2 up to but not including 120, which is 118 characters.
    QCOMPARE(m_memo->selectedText(), digits.mid(2, 118));

    // A click with Shift keeps the anchor at 2 and moves only the other end, so 60 - 2 = 58
    // characters remain.
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, leftEdgeOf(60));
    QCOMPARE(m_memo->selectedText(), digits.mid(2, 58));
    QTest::mouseClick(viewport, Qt::LeftButton, {}, leftEdgeOf(30));
    QVERIFY(m_memo->selectedText().isEmpty());
}

// The caret moves with the keys and the view follows it; a page turns the view with it.
void TestDigitMemo::keyboardMovesCaretAndLeavesEnter()
{
    showMemo();
    const QString digits = MillionDigits();
    m_memo->setPlainText(digits);
    QCoreApplication::processEvents();
    QScrollBar *bar = m_memo->verticalScrollBar();
    // There must be far more rows than the pages turned below, or the end of the text would limit
    // the scrolling.
    QVERIFY(bar->maximum() > 10'000);
    const RowLayout::Row firstRow = m_memo->rowAt(0);
    QVERIFY(firstRow.length > 10);

    QTest::keyClick(m_memo.get(), Qt::Key_Right);
    QCOMPARE(m_memo->cursorPosition(), 1);
    QTest::keyClick(m_memo.get(), Qt::Key_Down);
    // Digits wrap without a break, so the second row starts at firstRow.end(), and column 1 is one
    // further.
    QCOMPARE(m_memo->cursorPosition(), firstRow.end() + 1);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(m_memo.get(), Qt::Key_PageDown);
    // View and caret both move on by a page, so the caret keeps its row on the screen.
    QCOMPARE(bar->value(), bar->pageStep());
    // The caret stood in the second row and still stands there in the view.
    for (int row = 0; row < bar->pageStep() - 2; ++row)
        QTest::keyClick(m_memo.get(), Qt::Key_Down);
    // The caret is now in the last visible row without having scrolled. With a page of 20 rows, 18
    // steps lead from row 1 to row 19.
    QCOMPARE(bar->value(), bar->pageStep());
    QTest::keyClick(m_memo.get(), Qt::Key_Down);
    // The view follows by just the one row needed to show the caret.
    QCOMPARE(bar->value(), bar->pageStep() + 1);
    // The view stands one row past a full page, so the first key leaves it at 1 and the second
    // stops at 0.
    QTest::keyClick(m_memo.get(), Qt::Key_PageUp);
    QTest::keyClick(m_memo.get(), Qt::Key_PageUp);
    QCOMPARE(bar->value(), 0);

    QTest::keyClick(m_memo.get(), Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(bar->value(), bar->maximum());
    // The caret's last place is behind the last digit, one more than that digit's offset.
    QCOMPARE(m_memo->cursorPosition(), digits.size());
    QAccessibleTextInterface *iface = TextInterface(*m_memo);
    QVERIFY(iface);
    // The scroll bar's maximum has to bring the last row fully into view, so the bottom edge of
    // its last character is tested.
    const QPoint lastChar = m_memo->viewport()->mapFromGlobal(
        iface->characterRect(iface->characterCount() - 1).bottomLeft());
    QVERIFY(m_memo->viewport()->rect().contains(lastChar));
    QTest::keyClick(m_memo.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(m_memo->cursorPosition(), 0);

    // The memo has no use for these keys and must leave them unaccepted, so that a parent widget
    // can act on them. Sending the event directly lets the test read that state.
    for (const int key : {Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, QStringLiteral("\r"));
        QApplication::sendEvent(m_memo.get(), &press);
        QVERIFY(!press.isAccepted());
    }
}

void TestDigitMemo::keyboardSelectsAndCopies()
{
    showMemo();
    const QString digits = MillionDigits();
    m_memo->setPlainText(digits);
    QCoreApplication::processEvents();
    const RowLayout::Row firstRow = m_memo->rowAt(0);

    QTest::keyClick(m_memo.get(), Qt::Key_Right);
    QTest::keyClick(m_memo.get(), Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(m_memo.get(), Qt::Key_Right, Qt::ShiftModifier);
    // The anchor is where the caret stood when Shift was first held, offset 1, and the caret is
    // now at 3.
    QCOMPARE(m_memo->selectedText(), digits.mid(1, 2));
    QTest::keyClick(m_memo.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), digits.mid(1, 2));
    // Without Shift a step drops the selection at its end.
    QTest::keyClick(m_memo.get(), Qt::Key_Left);
    // Going left leads to the selection's start at 1, not to 2, one step back from the caret.
    QCOMPARE(m_memo->cursorPosition(), 1);
    QVERIFY(m_memo->selectedText().isEmpty());

    QTest::keyClick(m_memo.get(), Qt::Key_End, Qt::ShiftModifier);
    // With rows of 20 digits this selects 19. Shift+Down goes on to the end of the second row, 39,
    // and Shift+Home back to that row's start, 19 again.
    QCOMPARE(m_memo->selectedText(), digits.mid(1, firstRow.length - 1));
    QTest::keyClick(m_memo.get(), Qt::Key_Down, Qt::ShiftModifier);
    QCOMPARE(m_memo->selectedText(), digits.mid(1, 2 * firstRow.length - 1));
    QTest::keyClick(m_memo.get(), Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(m_memo->selectedText(), digits.mid(1, firstRow.length - 1));

    QTest::keyClick(m_memo.get(), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(m_memo->selectedText(), digits);
    QTest::keyClick(m_memo.get(), Qt::Key_Right);
    // Going right from a selection leads to its end, here the end of the text.
    QCOMPARE(m_memo->cursorPosition(), digits.size());
    QVERIFY(m_memo->selectedText().isEmpty());
}

// Without a caret a keyboard user cannot tell that the memo has the focus.
void TestDigitMemo::focusShowsCaret()
{
    QWidget window;
    window.resize(400, 400);
    // The window owns both children and deletes them, so they need no smart pointer.
    auto *memo = new DigitMemo(&window);
    memo->resize(145, 292);
    auto *other = new QLineEdit(&window);
    other->move(200, 0);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The memo stays empty in this test, so pixels in the text colour can only come from the
    // caret.
    const QRgb text = memo->palette().color(QPalette::Active, QPalette::Text).rgb();
    const auto textPixels = [&] {
        const QImage image = memo->viewport()->grab().toImage();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == text ? 1 : 0;
        return count;
    };
    other->setFocus();
    // Focus may change with a delay, so this waits for it instead of checking once.
    QTRY_VERIFY(other->hasFocus());
    QCOMPARE(textPixels(), 0);
    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    // A caret one pixel wide and one line high already has this many pixels.
    QVERIFY(textPixels() >= QFontMetrics(memo->font()).lineSpacing());
}

void TestDigitMemo::contextMenu_data()
{
    QTest::addColumn<bool>("withText");
    QTest::newRow("empty") << false;
    QTest::newRow("with text") << true;
}

// "Kopieren" and "Alles markieren", then what was added to the memo; Shift+F10 opens it too.
void TestDigitMemo::contextMenu()
{
    QFETCH(bool, withText);
    showMemo();
    m_memo->setPlainText(withText ? QStringLiteral("3.1415") : QString());
    // The action lives on the stack and takes itself off the memo when it is destroyed at the end
    // of the test.
    QAction added(QStringLiteral("Ergebnis kopieren"));
    m_memo->addAction(&added);

    // The caller owns the menu, so it may be taken apart here without being shown.
    const std::unique_ptr<QMenu> menu = m_memo->createContextMenu();
    QStringList texts;
    for (const QAction *action : menu->actions())
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    QCOMPARE(texts, (QStringList{QStringLiteral("Kopieren"), QStringLiteral("Alles markieren"),
                                 QStringLiteral("-"), QStringLiteral("Ergebnis kopieren")}));
    QAction *copy = menu->actions().at(0);
    QAction *selectAll = menu->actions().at(1);
    // Nothing is selected yet, so there is nothing to copy, with or without text.
    QVERIFY(!copy->isEnabled());
    QCOMPARE(selectAll->isEnabled(), withText);
    if (withText) {
        selectAll->trigger();
        QCOMPARE(m_memo->selectedText(), QStringLiteral("3.1415"));
        // Asks a menu created after the selection was made.
        QVERIFY(m_memo->createContextMenu()->actions().at(0)->isEnabled());
        QGuiApplication::clipboard()->clear();
        m_memo->createContextMenu()->actions().at(0)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("3.1415"));
    }

    QString opened;
    // Set up before the key is sent, because an open menu can hold up the call until it is closed.
    // If no menu appears, opened stays empty and the comparison fails.
    QTimer::singleShot(0, this, [&opened] {
        if (auto *popup = qobject_cast<QMenu *>(QApplication::activePopupWidget())) {
            opened = popup->actions().at(1)->text();
            popup->close();
        }
    });
    QTest::keyClick(m_memo.get(), Qt::Key_F10, Qt::ShiftModifier);
    QCOMPARE(opened, QStringLiteral("Alles markieren"));
}

void TestDigitMemo::selectionShownWithoutFocusOnlyWhenNotHidden_data()
{
    QTest::addColumn<bool>("hideSelection");
    QTest::newRow("Memo1: keeps it") << false;
    QTest::newRow("Memo2 to Memo4: hide it") << true;
}

void TestDigitMemo::selectionShownWithoutFocusOnlyWhenNotHidden()
{
    QFETCH(bool, hideSelection);
    QWidget window;
    window.resize(400, 400);
    auto *memo = new DigitMemo(&window);
    memo->resize(145, 292);
    auto *other = new QLineEdit(&window);
    other->move(200, 0);
    memo->setHideSelection(hideSelection);
    memo->setPlainText(QStringLiteral("3.1415926535"));
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));

    // The window stays active when the focus moves to the other child, so the active colour is the
    // right one in both states.
    const QRgb highlight = memo->palette().color(QPalette::Active, QPalette::Highlight).rgb();
    // Grabs the memo as it is painted now and looks for one pixel of exactly the highlight colour.
    const auto highlighted = [&] {
        const QImage image = memo->viewport()->grab().toImage();
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixel(x, y) == highlight)
                    return true;
        return false;
    };

    memo->setFocus();
    QTRY_VERIFY(memo->hasFocus());
    memo->selectAll();
    // Shows first that the colour can be found at all. Otherwise its absence later would prove
    // nothing.
    QVERIFY(highlighted());
    other->setFocus();
    QTRY_VERIFY(!memo->hasFocus());
    QCOMPARE(highlighted(), !hideSelection);
    // Only the display depends on the setting; the selection itself survives the loss of focus.
    QCOMPARE(memo->selectedText(), QStringLiteral("3.1415926535"));
}

void TestDigitMemo::accessibleAsReadOnlyTextBox()
{
    showMemo();
    const QString digits = MillionDigits();
    m_memo->setPlainText(digits);

    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(m_memo.get());
    QVERIFY(iface);
    // An editable text with the read-only state is how a text box that can be read but not changed
    // is announced.
    QCOMPARE(iface->role(), QAccessible::EditableText);
    QVERIFY(iface->state().readOnly);
    QVERIFY(iface->state().focusable);
    QCOMPARE(iface->text(QAccessible::Value), digits);

    QAccessibleTextInterface *text = iface->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), digits.size());
    QCOMPARE(text->text(0, 10), digits.left(10));
    QCOMPARE(text->selectionCount(), 0);
    m_memo->selectAll();
    // Values that are no valid offsets, so a call that leaves them untouched is noticed.
    int start = -1;
    int end = -1;
    text->selection(0, &start, &end);
    QCOMPARE(text->selectionCount(), 1);
    QCOMPARE(start, 0);
    // The end is exclusive, one past the last selected character.
    QCOMPARE(end, digits.size());
}

void TestDigitMemo::clearEmptiesTextAndSelection()
{
    showMemo();
    m_memo->setPlainText(MillionDigits());
    m_memo->selectAll();
    // Scrolls to the bottom first, so that clear() has a view to bring back to the top.
    QTest::keyClick(m_memo.get(), Qt::Key_End, Qt::ControlModifier);
    m_memo->clear();
    QCoreApplication::processEvents();
    QVERIFY(m_memo->toPlainText().isEmpty());
    QVERIFY(m_memo->selectedText().isEmpty());
    QCOMPARE(m_memo->verticalScrollBar()->value(), 0);
    QVERIFY(!m_memo->verticalScrollBar()->isVisible());
    // The accessible value has to follow as well, or a screen reader would go on reading the old
    // digits.
    QCOMPARE(QAccessible::queryAccessibleInterface(m_memo.get())->text(QAccessible::Value),
             QString());
}

// Widgets, clipboard and focus need a full QApplication, which this macro creates.
QTEST_MAIN(TestDigitMemo)
#include "tst_digitmemo.moc"
