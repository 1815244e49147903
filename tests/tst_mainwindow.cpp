/*
 * Drives the calculator's main window through WindowFixture and checks what a user meets: the
 * place, state and text of the controls, the worker columns that go with a core count, and the
 * results of short runs. Controls are found by object name, so renaming one in the window breaks
 * the tests that look it up. Each test builds its own fixture, whose argument is the number of
 * physical cores the window is told. A run ends later than the call that starts it, so tests wait
 * for WorkerDone before they read results.
 */
#include "app/DigitMemo.h"
#include "app/LedIndicator.h"
#include "runs/WorkerSlot.h"
#include "tests/WindowFixture.h"

#include <QtTest>

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>

namespace {

// What a result label shows while its column has no result; the line break is CR LF and is
// compared as such.
const QString Placeholder = QStringLiteral("...\r\n..");
// The LED colour of a column that is not in use.
const QColor Grey(0x80, 0x80, 0x80);

// Tries one widget type after the other, as qobject_cast gives null for a wrong one. A type not
// listed, such as QStatusBar, yields an empty string, which is what its row expects.
QString TextOf(QWidget *widget)
{
    if (auto *label = qobject_cast<QLabel *>(widget))
        return label->text();
    if (auto *button = qobject_cast<QPushButton *>(widget))
        return button->text();
    if (auto *combo = qobject_cast<QComboBox *>(widget))
        return combo->currentText();
    // text() and not value(), so that a prefix, a suffix or digit grouping would show up in the
    // comparison.
    if (auto *spin = qobject_cast<QSpinBox *>(widget))
        return spin->text();
    if (auto *memo = qobject_cast<DigitMemo *>(widget))
        return memo->toPlainText();
    return QString();
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void controls_data();
    void controls();
    void windowFrameAndStatusBar();
    void resetDisplayAfterRunKeepsLeds();
    void setRunningIsIdempotent();
    void bannerDoubleClickOpensMakersPage();
    void controlsExposeTheirTextToAccessibility();
    void workerCountFollowsPhysicalCores_data();
    void workerCountFollowsPhysicalCores();
    void startWithoutWorkerCountStartsNothing();
    void startFillsExactlyTheColumnsInUse_data();
    void startFillsExactlyTheColumnsInUse();
};

void TestMainWindow::controls_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QRect>("geometry"); // an empty size: the control sizes itself to its text
    QTest::addColumn<bool>("visible");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QString>("text");

    // The name is both the row's tag and the object name that controls() looks up. newRow copies
    // it, so the temporary names built in the loop below may be passed.
    auto row = [](const char *name, const char *kind, QRect geometry, bool visible, bool enabled,
                  const QString &text) {
        QTest::newRow(name) << kind << geometry << visible << enabled << text;
    };
    row("Image1", "QLabel", {0, 0, 617, 60}, true, true, "");
    row("Label10", "ShadowLabel", {5, 7, 0, 0}, true, true,
        " Test OS, Build 0, SP(0)\r\n Test CPU\r\n Tatsächlicher Takt 0 MHz, 2 Physikalische "
        "Kerne");
    row("debug", "QLabel", {536, 16, 30, 13}, false, false, "debug");
    row("Bevel1", "BevelLine", {0, 60, 617, 2}, true, true, "");
    row("Bevel2", "BevelLine", {0, 62, 617, 38}, true, true, "");
    row("Button3", "QPushButton", {7, 69, 148, 23}, true, true, "START!");
    row("Button6", "QPushButton", {158, 69, 147, 23}, true, false, "STOP!");
    // Pisets and edit1 lie over each other and only Pisets is visible. Their start values agree:
    // 8K is 8192.
    row("Pisets", "QComboBox", {311, 70, 100, 21}, true, true, "     8K Stellen");
    row("edit1", "QSpinBox", {312, 68, 97, 21}, false, true, "8192");
    row("ComboBox2", "QComboBox", {414, 70, 124, 21}, true, true, " Priorität NORMAL");
    row("ComboBox1", "QComboBox", {541, 70, 68, 21}, true, false, "2 KERNE");
    row("Button1", "QPushButton", {688, 72, 75, 25}, false, false, "threat1");
    row("Button2", "QPushButton", {688, 104, 75, 25}, false, false, "threat2");
    row("Button4", "QPushButton", {768, 72, 75, 25}, false, false, "threat3");
    row("Button5", "QPushButton", {768, 104, 75, 25}, false, false, "threat4");
    for (int k = 0; k < 4; ++k) {
        // Columns repeat every 152 pixels: Memo1 starts at 8, Memo4 at 8 + 456 = 464 and ends at
        // 609, inside the window's 617.
        const int left = 152 * k;
        // The fixture reports two cores unless told otherwise, so columns 1 and 2 are in use. The
        // LEDs stay enabled in all four columns and show the difference by colour alone.
        const bool used = k < 2;
        const QByteArray slot = QByteArray::number(k + 1);
        row("JvLED" + slot, "LedIndicator", {6 + left, 102, 17, 17}, true, true, "");
        // Each column has two labels: the captions are Label5 to Label8, the results Label1 to
        // Label4.
        row("Label" + QByteArray::number(k + 5), "QLabel", {24 + left, 103, 107, 13}, true, used,
            "Ergebniss (Prozess " + slot + "):");
        row("Memo" + slot, "DigitMemo", {8 + left, 120, 145, 292}, true, used, "");
        row("Label" + slot, "QLabel", {8 + left, 414, 0, 0}, true, used, Placeholder);
    }
    // 447 + 19 = 466, the height of the window.
    row("StatusBar1", "QStatusBar", {0, 447, 617, 19}, true, true, "");
}

void TestMainWindow::controls()
{
    QFETCH(QString, kind);
    QFETCH(QRect, geometry);
    QFETCH(bool, visible);
    QFETCH(bool, enabled);
    QFETCH(QString, text);

    WindowFixture fixture;
    TMainPI &window = fixture.show();
    auto *control = fixture.child<QWidget>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    // pos() is relative to the parent, so the table's coordinates hold only for direct children of
    // the window.
    QCOMPARE(control->parentWidget(), &window);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), kind);
    QCOMPARE(control->pos(), geometry.topLeft());
    if (!geometry.isEmpty())
        QCOMPARE(control->size(), geometry.size());
    // isVisible() is true only once the window itself is shown, hence the call to show() above.
    QCOMPARE(control->isVisible(), visible);
    QCOMPARE(control->isEnabled(), enabled);
    QCOMPARE(TextOf(control), text);
    // Hidden controls cannot take keyboard focus.
    if (!visible)
        QVERIFY(!control->isVisible() || control->focusPolicy() == Qt::NoFocus);
}

void TestMainWindow::windowFrameAndStatusBar()
{
    WindowFixture fixture;
    TMainPI &window = fixture.show();
    QCOMPARE(window.objectName(), QStringLiteral("MainPI"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Nolvak Multicore PI Calculator "));
    QCOMPARE(window.programTitle(), QStringLiteral("Nolvak Multicore PI Calculator v1.01"));
    QCOMPARE(window.size(), QSize(617, 466));
    // Equal limits mean that the user cannot resize the window, which the fixed coordinates in
    // controls_data depend on.
    QCOMPARE(window.minimumSize(), window.maximumSize());
    QVERIFY(!(window.windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(window.windowFlags() & Qt::WindowMinimizeButtonHint);
    // pixelSize() gives -1 for a font set in points, so this also checks that the size is given in
    // pixels, like the layout.
    QCOMPARE(window.font().pixelSize(), 11);

    QCOMPARE(window.statusPanelText(0), QStringLiteral("v1.01"));
    QVERIFY(!window.statusPanelText(1).isEmpty());
    // A single space, not an empty string, is the panel's state without a result.
    QCOMPARE(window.statusPanelText(2), QStringLiteral(" "));
    // Panels 3 and 4 lie beyond the window's right edge.
    for (const char *name : {"StatusPanel3", "StatusPanel4"}) {
        // Mapped to the window, because the panel's own pos() would be relative to its parent.
        auto *panel = fixture.child<QLabel>(QString::fromLatin1(name));
        QVERIFY(panel->mapTo(&window, QPoint(0, 0)).x() >= window.width());
    }
}

void TestMainWindow::resetDisplayAfterRunKeepsLeds()
{
    // One core gives one worker, so WorkerDone()[0] alone tells that the run has ended.
    WindowFixture fixture(1);
    TMainPI &window = fixture.show();
    // edit1 sets the number of decimals although it is hidden; a small number keeps the run short.
    fixture.child<QSpinBox>("edit1")->setValue(30);
    window.Button3Click();
    QTRY_VERIFY(window.WorkerDone()[0]);
    // Read before the reset, so that the last check can tell a kept time from a cleared one.
    const double finishedMs = window.WorkerElapsedMs()[0];
    auto *led = fixture.child<LedIndicator>("JvLED1");
    // The same LED state is checked again after ResetDisplay, which must leave it as the run left
    // it.
    QVERIFY(led->status() && !led->active());
    QVERIFY(fixture.child<DigitMemo>("Memo1")->toPlainText().startsWith("3.14159"));

    window.ResetDisplay();
    QCOMPARE(fixture.child<DigitMemo>("Memo1")->toPlainText(), QString());
    QCOMPARE(fixture.child<QLabel>("Label1")->text(), Placeholder);
    QCOMPARE(window.statusPanelText(2), QStringLiteral(" "));
    // The reset clears the done flag along with the texts, so a later wait on WorkerDone cannot be
    // met by the old run.
    QVERIFY(!window.WorkerDone()[0]);
    QVERIFY(led->status() && !led->active());
    QCOMPARE(led->colorOn(), LedIndicator::Lime);
    // With one worker the second column is not in use, and the reset must not light it.
    QCOMPARE(fixture.child<LedIndicator>("JvLED2")->colorOn(), Grey);
    // The slot's time outlasts the reset.
    QCOMPARE(window.WorkerElapsedMs()[0], finishedMs);
}

void TestMainWindow::setRunningIsIdempotent()
{
    WindowFixture fixture;
    TMainPI &window = fixture.show();
    // The lists of states compared below follow this order.
    const QStringList controls = {"Button3", "Pisets", "ComboBox2", "Button6", "ComboBox1"};
    auto states = [&] {
        QList<bool> enabled;
        for (const QString &name : controls)
            enabled << fixture.child<QWidget>(name)->isEnabled();
        return enabled;
    };
    window.SetRunning(true);
    const QList<bool> running = states();
    // During a run only Button6, the STOP button, can be used.
    QCOMPARE(running, QList<bool>({false, false, false, true, false}));
    for (int i = 0; i < 3; ++i)
        window.SetRunning(true);
    QCOMPARE(states(), running);
    // One false undoes four calls with true, so SetRunning sets a state and does not count.
    // ComboBox1 stays disabled either way.
    window.SetRunning(false);
    QCOMPARE(states(), QList<bool>({true, true, true, false, false}));
}

void TestMainWindow::bannerDoubleClickOpensMakersPage()
{
    WindowFixture fixture;
    fixture.show();
    for (const char *name : {"Image1", "Label10"}) {
        auto *target = fixture.child<QWidget>(QString::fromLatin1(name));
        QCOMPARE(target->cursor().shape(), Qt::PointingHandCursor);
        QTest::mouseClick(target, Qt::LeftButton);
        // A single click must open nothing. The expected count is 0 for Image1 and 1 for Label10,
        // as Image1's double click has by then added its page.
        QCOMPARE(fixture.openedUrls.size(), 0 + (QByteArray(name) == "Label10"));
        QTest::mouseDClick(target, Qt::LeftButton);
    }
    // Exactly two entries: each double click opens the page once, though it is made up of several
    // mouse events.
    QCOMPARE(fixture.openedUrls, QList<QUrl>({QUrl(QStringLiteral(NOLVAK_MAKER_URL)),
                                              QUrl(QStringLiteral(NOLVAK_MAKER_URL))}));
}

void TestMainWindow::controlsExposeTheirTextToAccessibility()
{
    WindowFixture fixture(1);
    TMainPI &window = fixture.show();
    fixture.child<QSpinBox>("edit1")->setValue(30);
    // The run is needed because Label1 and StatusPanel2 carry their result texts only afterwards.
    window.Button3Click();
    QTRY_VERIFY(window.WorkerDone()[0]);

    // A combo box exposes its text as the value, a button as the name, so the name stands in when
    // the value is empty. A control without an accessible interface gives an empty string, which
    // fails the checks below.
    auto accessibleText = [&](const char *name) {
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(
            fixture.child<QWidget>(QString::fromLatin1(name)));
        if (!node)
            return QString();
        const QString value = node->text(QAccessible::Value);
        return value.isEmpty() ? node->text(QAccessible::Name) : value;
    };
    QCOMPARE(accessibleText("Button3"), QStringLiteral("START!"));
    QCOMPARE(accessibleText("Button6"), QStringLiteral("STOP!"));
    QCOMPARE(accessibleText("Pisets"), QStringLiteral("     8K Stellen"));
    QCOMPARE(accessibleText("ComboBox1"), QStringLiteral("1 KERN"));
    QCOMPARE(accessibleText("Label5"), QStringLiteral("Ergebniss (Prozess 1):"));
    QVERIFY(accessibleText("Label10").contains(QStringLiteral("Test CPU")));
    QVERIFY(accessibleText("Label1").startsWith(QStringLiteral("Errechnet in ")));
    QVERIFY(accessibleText("StatusPanel2").startsWith(QStringLiteral("Gewichteter Wert: ")));

    QAccessibleInterface *memo =
        QAccessible::queryAccessibleInterface(fixture.child<QWidget>("Memo1"));
    // The null check comes first, so a missing interface fails the test and does not crash it.
    QVERIFY(memo && memo->state().readOnly);
    QCOMPARE(memo->text(QAccessible::Value), fixture.child<DigitMemo>("Memo1")->toPlainText());
}

// The entry is the index in ComboBox1, where 0, 1 and 2 stand for 1, 2 and 4 workers. A count in
// between takes the lower step, so 3 cores give 2 columns and 6 give 4; 0 cores still give one
// column.
void TestMainWindow::workerCountFollowsPhysicalCores_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<int>("entry");
    QTest::addColumn<int>("columns");
    QTest::newRow("0 cores: not readable") << 0 << 0 << 1;
    QTest::newRow("1 core") << 1 << 0 << 1;
    QTest::newRow("2 cores") << 2 << 1 << 2;
    QTest::newRow("3 cores") << 3 << 1 << 2;
    QTest::newRow("4 cores") << 4 << 2 << 4;
    QTest::newRow("6 cores") << 6 << 2 << 4;
    QTest::newRow("8 cores") << 8 << 2 << 4;
    QTest::newRow("16 cores") << 16 << 2 << 4;
    // The largest count that fits the quint8 the fixture takes.
    QTest::newRow("255 cores") << 255 << 2 << 4;
}

void TestMainWindow::workerCountFollowsPhysicalCores()
{
    QFETCH(int, cores);
    QFETCH(int, entry);
    QFETCH(int, columns);
    WindowFixture fixture(static_cast<quint8>(cores));
    fixture.show();
    auto *selector = fixture.child<QComboBox>("ComboBox1");
    QCOMPARE(selector->currentIndex(), entry);
    // The choice follows from the cores and is not the user's to change.
    QVERIFY(!selector->isEnabled());
    for (int k = 1; k <= 4; ++k) {
        // For 3 cores, columns is 2: Label2, Memo2 and Label6 must be enabled, Label3, Memo3 and
        // Label7 not.
        const bool used = k <= columns;
        for (const QString &name :
             {QStringLiteral("Label%1").arg(k), QStringLiteral("Memo%1").arg(k),
              QStringLiteral("Label%1").arg(k + 4)})
            QVERIFY2(fixture.child<QWidget>(name)->isEnabled() == used, qPrintable(name));
        QCOMPARE(fixture.child<LedIndicator>(QStringLiteral("JvLED%1").arg(k))->colorOn(),
                 used ? LedIndicator::Lime : Grey);
    }
}

void TestMainWindow::startWithoutWorkerCountStartsNothing()
{
    WindowFixture fixture(2);
    TMainPI &window = fixture.show();
    // Index -1 leaves the combo box without a selection, so there is no worker count to read.
    fixture.child<QComboBox>("ComboBox1")->setCurrentIndex(-1);
    window.ComboBox1Change();
    window.Button3Click();
    // Gives a worker started by mistake time to show itself before the checks.
    QTest::qWait(50);
    QVERIFY(fixture.child<QPushButton>("Button3")->isEnabled());
    QVERIFY(!fixture.child<QPushButton>("Button6")->isEnabled());
    QCOMPARE(fixture.child<QLabel>("Label1")->text(), Placeholder);
    // Worker slots are numbered from 1 like the controls, while WorkerDone() is indexed from 0.
    for (int k = 1; k <= 4; ++k)
        QVERIFY(!window.workerSlot(k).isInRunBody());
}

void TestMainWindow::startFillsExactlyTheColumnsInUse_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<int>("workers");
    QTest::newRow("1 KERN") << 1 << 1;
    QTest::newRow("2 KERNE") << 2 << 2;
    QTest::newRow("3 cores: 2 KERNE") << 3 << 2;
    QTest::newRow("4 KERNE") << 4 << 4;
    QTest::newRow("6 cores: 4 KERNE") << 6 << 4;
    QTest::newRow("8 cores: 4 KERNE") << 8 << 4;
}

void TestMainWindow::startFillsExactlyTheColumnsInUse()
{
    QFETCH(int, cores);
    QFETCH(int, workers);
    WindowFixture fixture(static_cast<quint8>(cores));
    TMainPI &window = fixture.show();
    fixture.child<QSpinBox>("edit1")->setValue(50);
    // Clicks the button itself and does not call Button3Click, so the link from the click to the
    // handler is tested too.
    QTest::mouseClick(fixture.child<QPushButton>("Button3"), Qt::LeftButton);
    // Both halves are needed: isRunning() alone could be false before the run has begun, and the
    // last worker's flag alone says nothing about the others.
    QTRY_VERIFY(window.WorkerDone()[workers - 1] && !fixture.isRunning());
    QVERIFY(fixture.child<QPushButton>("Button3")->isEnabled());

    // 50 decimals, matching the value set in edit1.
    const QString pi50 = QStringLiteral("3.14159265358979323846264338327950288419716939937510");
    for (int k = 1; k <= 4; ++k) {
        const bool used = k <= workers;
        const QString digits =
            fixture.child<DigitMemo>(QStringLiteral("Memo%1").arg(k))->toPlainText();
        const QString label = fixture.child<QLabel>(QStringLiteral("Label%1").arg(k))->text();
        // A column in use holds the full result, not a share of it; the others must stay empty.
        QCOMPARE(digits, used ? pi50 : QString());
        QCOMPARE(window.WorkerDone()[k - 1], used);
        if (used) {
            QVERIFY(label.startsWith(QStringLiteral("Errechnet in ")));
            // The checksum can be compared literally because each column in use holds the same 50
            // decimals. The time before it varies, so only the text around it is checked.
            QVERIFY(label.endsWith(QStringLiteral(" sek.\r\nCrc32 : 3997017377")));
        } else {
            QCOMPARE(label, Placeholder);
        }
    }
    // A single worker leaves nothing to average, so the panel speaks of a value; from two workers
    // on it speaks of a mean.
    QVERIFY(window.statusPanelText(2).startsWith(workers == 1
                                                     ? QStringLiteral("Gewichteter Wert: ")
                                                     : QStringLiteral("Gewichteter Mittelwert: ")));
    QVERIFY(!fixture.child<QPushButton>("Button6")->isEnabled());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
