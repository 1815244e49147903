#include "app/DigitMemo.h"
#include "app/LedIndicator.h"
#include "engine/SpigotKernels.h"
#include "env/AllowedCpus.h"
#include "runs/Crc32.h"
#include "runs/ResultCheck.h"
#include "runs/ResultReport.h"
#include "runs/ResultsDatabase.h"
#include "runs/RunNumberFormat.h"
#include "runs/ThreadPriority.h"
#include "runs/WorkerSlot.h"
#include "tests/WindowFixture.h"

#include <QtTest>

#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>
#include <QToolTip>

#include <sched.h>

#include <atomic>
#include <new>
#include <semaphore>
#include <stdexcept>

namespace {

const QString Placeholder = QStringLiteral("...\r\n..");
constexpr int LongRun = 1'000'000; // far longer than any test waits
// How long a test waits for the window: generous, as an emulated processor runs the whole test.
constexpr int RunWaitMs = 120'000;

bool AnyInRunBody(TMainPI &window)
{
    for (int k = 1; k <= 4; ++k)
        if (window.workerSlot(k).isInRunBody())
            return true;
    return false;
}

// The window as STOP leaves it, whatever the cancelled workers still had to say.
void VerifyResetIdle(WindowFixture &fixture, int workers)
{
    TMainPI &window = fixture.window();
    for (int k = 1; k <= 4; ++k) {
        QCOMPARE(fixture.child<QLabel>(QStringLiteral("Label%1").arg(k))->text(), Placeholder);
        QCOMPARE(fixture.child<DigitMemo>(QStringLiteral("Memo%1").arg(k))->toPlainText(),
                 QString());
        QVERIFY(!window.WorkerDone()[k - 1]);
        auto *led = fixture.child<LedIndicator>(QStringLiteral("JvLED%1").arg(k));
        QCOMPARE(led->colorOn(), k <= workers ? LedIndicator::Lime : QColor(0x808080));
    }
    QCOMPARE(window.statusPanelText(2), QStringLiteral(" "));
    for (const char *name : {"Button3", "Pisets", "ComboBox2"})
        QVERIFY2(fixture.child<QWidget>(QString::fromLatin1(name))->isEnabled(), name);
    QVERIFY(!fixture.isRunning());
}

// The four controls of a column whose tooltips, and accessible descriptions, tell of its run.
QList<QWidget *> ColumnControls(const WindowFixture &fixture, int slot)
{
    return {fixture.child<QWidget>(QStringLiteral("JvLED%1").arg(slot)),
            fixture.child<QWidget>(QStringLiteral("Label%1").arg(slot + 4)),
            fixture.child<QWidget>(QStringLiteral("Memo%1").arg(slot)),
            fixture.child<QWidget>(QStringLiteral("Label%1").arg(slot))};
}

// The LED's description starts with its status.
QString Described(QWidget *control, const QString &text)
{
    auto *led = qobject_cast<LedIndicator *>(control);
    if (!led)
        return text;
    const QString status = led->status() ? QStringLiteral("an") : QStringLiteral("aus");
    return text.isEmpty() ? status : status + QStringLiteral(", ") + text;
}

// The held computations sleep inside the timed span, so the columns may add that their worker was
// disturbed; that line is left out here.
QString WithoutDisturbance(QString tip)
{
    static const QRegularExpression disturbance(QStringLiteral("(, |\n)?Messung gestört: [^\n]*"));
    return tip.remove(disturbance);
}

void VerifyColumnTells(const WindowFixture &fixture, int slot, const QString &text)
{
    for (QWidget *control : ColumnControls(fixture, slot)) {
        QCOMPARE(WithoutDisturbance(control->toolTip()), text);
        QCOMPARE(WithoutDisturbance(control->accessibleDescription()), Described(control, text));
    }
}

// A processor that miscalculates: the engine's result with one decimal changed.
void ComputeOneDigitWrong(PiEngine &engine, std::int32_t n, std::string &digits)
{
    engine.ComputePi(n, digits);
    char &decimal = digits[static_cast<std::size_t>(n) / 2 + 2];
    decimal = decimal == '0' ? '1' : '0';
}

// A computation that goes on until STOP, whatever count the run was given.
void ComputeUntilStopped(PiEngine &engine, std::int32_t, std::string &digits)
{
    engine.ComputePi(LongRun, digits);
}

// Every LED lit steadily in its on-colour, as after a reset.
void VerifyLedsSteadyOn(const WindowFixture &fixture)
{
    for (int k = 1; k <= 4; ++k) {
        auto *led = fixture.child<LedIndicator>(QStringLiteral("JvLED%1").arg(k));
        QVERIFY2(!led->active() && led->status(), qPrintable(led->objectName()));
        QCOMPARE(led->currentColor(), led->colorOn());
    }
}

// Holds each computation of a slot until the test lets one through; STOP ends the wait. A
// computation let through takes at least holdMs, so that its clock shows a time of its own. Declare
// it before the window, so that it outlives the workers that wait on it.
class Gate
{
public:
    WorkerSlot::Compute compute(int holdMs)
    {
        return [this, holdMs](PiEngine &engine, std::int32_t n, std::string &digits) {
            while (!m_open.try_acquire_for(std::chrono::milliseconds(1)))
                if (engine.StopFlag)
                    return;
            QThread::msleep(static_cast<unsigned long>(holdMs));
            engine.ComputePi(n, digits);
        };
    }
    void letOneThrough() { m_open.release(); }

private:
    std::counting_semaphore<> m_open{0};
};

} // namespace

class TestRunsWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }

    void windowRunsUntilLastStartedWorkerIsDone_data();
    void windowRunsUntilLastStartedWorkerIsDone();
    void summaryOfTwoWorkersAcrossRuns();
    void failedRunShowsItsReason_data();
    void failedRunShowsItsReason();
    void resetTakesBackRedLed_data();
    void resetTakesBackRedLed();
    void cancelledRunStoresNothing_data();
    void cancelledRunStoresNothing();
    void stopDuringRunLeavesResetIdleWindow_data();
    void stopDuringRunLeavesResetIdleWindow();
    void stopAfterTwoOfFourCompleted();
    void copyResultGathersTheRun();
    void returnPressesStartAndStop_data();
    void returnPressesStartAndStop();
    void stopBeforeQueuedResultsArriveDropsThem();
    void startAfterStopComputesNormally();
    void startWaitsForCancelledWorkerBeforeResetting();
    void quickStartStopCyclesEndConsistent();
    void closeDuringRunEndsWorkers();
    void closeWhileStartWaitsStartsNothing();
    void columnTellsProgressWhileRunning();
    void openToolTipFollowsTheRun();
    void offeredCountResultIsChecked_data();
    void offeredCountResultIsChecked();
    void otherCountsCheckedByAgreement_data();
    void otherCountsCheckedByAgreement();
    void runLeavesItsConditionsInTooltips();
    void runIsKeptAndCompared();
    void unusableHistoryToldOnce();
    void workersRunOnFastCores_data();
    void workersRunOnFastCores();
};

void TestRunsWindow::windowRunsUntilLastStartedWorkerIsDone_data()
{
    QTest::addColumn<int>("cores");
    QTest::newRow("one worker") << 1;
    QTest::newRow("two workers") << 2;
    QTest::newRow("four workers") << 4;
}

// The workers finish one by one in slot order; each completion rewrites the mean over the slots
// that have finished, with their number while others still compute, and only the last returns the
// window to idle.
void TestRunsWindow::windowRunsUntilLastStartedWorkerIsDone()
{
    QFETCH(int, cores);
    WindowFixture fixture(static_cast<quint8>(cores));
    TMainPI &window = fixture.show();
    std::array<Gate, 4> gates;
    for (int k = 0; k < cores; ++k)
        window.workerSlot(k + 1).setCompute(gates[k].compute(10 * (k + 1)));
    fixture.child<QSpinBox>("edit1")->setValue(30);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);
    const QString label = cores == 1 ? QStringLiteral("Gewichteter Wert: ")
                                     : QStringLiteral("Gewichteter Mittelwert: ");
    for (int k = 0; k < cores; ++k) {
        gates[k].letOneThrough();
        QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[k], RunWaitMs);
        const std::array<double, 4> elapsedMs = window.WorkerElapsedMs();
        QVERIFY(elapsedMs[k] >= 10 * (k + 1));
        double sum = 0;
        for (int j = 0; j < cores; ++j) {
            QCOMPARE(window.WorkerDone()[j], j <= k);
            if (j > k)
                QCOMPARE(elapsedMs[j], 0.0);
            sum += elapsedMs[j];
        }
        const QString finished =
            k + 1 < cores ? QStringLiteral(" (%1 von %2 fertig)").arg(k + 1).arg(cores) : QString();
        QCOMPARE(window.statusPanelText(2), label + FormatRunNumber(sum / ((k + 1) * 1000)) +
                                                QStringLiteral(" sek.") + finished);
        QCOMPARE(fixture.isRunning(), k + 1 < cores);
    }
}

void TestRunsWindow::summaryOfTwoWorkersAcrossRuns()
{
    WindowFixture fixture(2);
    TMainPI &window = fixture.show();
    std::array<Gate, 2> gates;
    window.workerSlot(1).setCompute(gates[0].compute(40));
    window.workerSlot(2).setCompute(gates[1].compute(20));
    fixture.child<QSpinBox>("edit1")->setValue(30);
    window.Button3Click();
    gates[0].letOneThrough();
    gates[1].letOneThrough();
    QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[1] && !fixture.isRunning(), RunWaitMs);
    const double firstMs = window.WorkerElapsedMs()[0];

    // The next run: slot 2 finishes first; slot 1's column still shows its previous time, which
    // the mean leaves out until slot 1 has finished again.
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);
    gates[1].letOneThrough();
    QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[1], RunWaitMs);
    QCOMPARE(window.WorkerElapsedMs()[0], firstMs);
    QCOMPARE(window.statusPanelText(2), QStringLiteral("Gewichteter Mittelwert: ") +
                                            FormatRunNumber(window.WorkerElapsedMs()[1] / 1000) +
                                            QStringLiteral(" sek. (1 von 2 fertig)"));
    const auto mean = [&] {
        return QStringLiteral("Gewichteter Mittelwert: ") +
               FormatRunNumber((window.WorkerElapsedMs()[0] + window.WorkerElapsedMs()[1]) / 2000) +
               QStringLiteral(" sek.");
    };
    QVERIFY(fixture.isRunning());
    gates[0].letOneThrough();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.isRunning(), RunWaitMs);
    QCOMPARE(window.statusPanelText(2), mean());
}

void TestRunsWindow::failedRunShowsItsReason_data()
{
    using Failure = std::function<void()>;
    QTest::addColumn<Failure>("failure");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<bool>("bothFail");
    QTest::newRow("count beyond the engine's")
        << Failure([] { throw std::out_of_range("count"); }) << "zu viele Stellen" << false;
    QTest::newRow("memory runs out")
        << Failure([] { throw std::bad_alloc(); }) << "zu wenig Speicher" << false;
    QTest::newRow("anything else")
        << Failure([] { throw std::runtime_error("kernel"); }) << "Fehler im Rechenkern" << false;
    QTest::newRow("both fail: no mean")
        << Failure([] { throw std::bad_alloc(); }) << "zu wenig Speicher" << true;
}

void TestRunsWindow::failedRunShowsItsReason()
{
    QFETCH(std::function<void()>, failure);
    QFETCH(QString, reason);
    QFETCH(bool, bothFail);
    WindowFixture fixture(2);
    TMainPI &window = fixture.show();
    fixture.child<QSpinBox>("edit1")->setValue(30);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[1] && !fixture.isRunning(), RunWaitMs);
    const double earlierMs = window.WorkerElapsedMs()[0];
    // Long enough before failing that a time stored for the failure would show.
    const auto failing = [failure](PiEngine &, std::int32_t, std::string &) {
        QThread::msleep(30);
        failure();
    };
    window.workerSlot(1).setCompute(failing);
    if (bothFail)
        window.workerSlot(2).setCompute(failing);
    window.Button3Click();
    QTRY_COMPARE_WITH_TIMEOUT(window.WorkerDone(), (std::array{true, true, false, false}),
                              RunWaitMs);

    const QString failed = QStringLiteral("Fehler:\r\n") + reason;
    for (int k = 1; k <= 2; ++k) {
        const bool fails = k == 1 || bothFail;
        const QString label = fixture.child<QLabel>(QStringLiteral("Label%1").arg(k))->text();
        QVERIFY2(fails ? label == failed : label.startsWith(QStringLiteral("Errechnet in ")),
                 qPrintable(label));
        QCOMPARE(fixture.child<DigitMemo>(QStringLiteral("Memo%1").arg(k))->toPlainText().isEmpty(),
                 fails);
        auto *led = fixture.child<LedIndicator>(QStringLiteral("JvLED%1").arg(k));
        QVERIFY(!led->active());
        QCOMPARE(led->status(), !fails);
        QCOMPARE(led->currentColor(), fails ? QColor(0xFF0000) : LedIndicator::Lime);
    }
    // A failed run keeps the slot's previous time, and the mean leaves the slot out.
    QCOMPARE(window.WorkerElapsedMs()[0], earlierMs);
    if (bothFail)
        QCOMPARE(window.statusPanelText(2), QStringLiteral(" "));
    else
        QCOMPARE(window.statusPanelText(2),
                 QStringLiteral("Gewichteter Mittelwert: ") +
                     FormatRunNumber(window.WorkerElapsedMs()[1] / 1000) + QStringLiteral(" sek."));
    QVERIFY(!fixture.isRunning());
    QVERIFY(fixture.child<QPushButton>("Button3")->isEnabled());
}

void TestRunsWindow::resetTakesBackRedLed_data()
{
    using Compute = WorkerSlot::Compute;
    QTest::addColumn<Compute>("compute"); // slot 1's, at 8192 decimals
    QTest::addColumn<bool>("byStop");     // else by the next START's reset
    const Compute failing = [](PiEngine &, std::int32_t, std::string &) { throw std::bad_alloc(); };
    QTest::newRow("failed run, STOP") << failing << true;
    QTest::newRow("failed run, next START") << failing << false;
    QTest::newRow("wrong result, STOP") << Compute(ComputeOneDigitWrong) << true;
    QTest::newRow("wrong result, next START") << Compute(ComputeOneDigitWrong) << false;
}

void TestRunsWindow::resetTakesBackRedLed()
{
    QFETCH(WorkerSlot::Compute, compute);
    QFETCH(bool, byStop);
    WindowFixture fixture(2);
    TMainPI &window = fixture.show();
    window.workerSlot(1).setCompute(compute);
    // STOP needs a run still under way; START needs the run over.
    if (byStop)
        window.workerSlot(2).setCompute(ComputeUntilStopped);
    fixture.child<QSpinBox>("edit1")->setValue(8192);
    window.Button3Click();
    auto *led = fixture.child<LedIndicator>("JvLED1");
    QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[0], RunWaitMs);
    QCOMPARE(led->currentColor(), QColor(0xFF0000));

    if (byStop) {
        window.Button6Click();
        VerifyLedsSteadyOn(fixture);
        fixture.letWorkersEnd();
        VerifyResetIdle(fixture, 2);
        VerifyLedsSteadyOn(fixture);
        return;
    }
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.isRunning(), RunWaitMs);
    window.workerSlot(1).setCompute(ComputeUntilStopped);
    window.Button3Click();
    // START's resets are done and no worker's first step has been applied yet.
    VerifyLedsSteadyOn(fixture);
    window.Button6Click();
    fixture.letWorkersEnd();
}

void TestRunsWindow::cancelledRunStoresNothing_data()
{
    QTest::addColumn<bool>("fails");
    QTest::newRow("completes after STOP") << false;
    QTest::newRow("fails after STOP") << true;
}

void TestRunsWindow::cancelledRunStoresNothing()
{
    QFETCH(bool, fails);
    WindowFixture fixture(1);
    TMainPI &window = fixture.show();
    fixture.child<QSpinBox>("edit1")->setValue(30);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[0], RunWaitMs);
    const double finishedMs = window.WorkerElapsedMs()[0];

    // The next run is held past STOP for a time that its clock cannot miss, then ends.
    std::binary_semaphore letGo{0};
    std::atomic<bool> held{false};
    window.workerSlot(1).setCompute([&](PiEngine &engine, std::int32_t n, std::string &out) {
        held = true;
        letGo.acquire();
        QThread::msleep(50);
        if (fails)
            throw std::bad_alloc();
        engine.ComputePi(n, out);
    });
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning() && held, RunWaitMs);
    window.Button6Click();
    letGo.release();
    fixture.letWorkersEnd();
    VerifyResetIdle(fixture, 1);
    VerifyLedsSteadyOn(fixture);
    QCOMPARE(window.WorkerElapsedMs()[0], finishedMs);
}

void TestRunsWindow::stopDuringRunLeavesResetIdleWindow_data()
{
    QTest::addColumn<int>("cores");
    QTest::newRow("one worker") << 1;
    QTest::newRow("two workers") << 2;
    QTest::newRow("four workers") << 4;
}

void TestRunsWindow::stopDuringRunLeavesResetIdleWindow()
{
    QFETCH(int, cores);
    WindowFixture fixture(static_cast<quint8>(cores));
    TMainPI &window = fixture.show();
    fixture.child<QSpinBox>("edit1")->setValue(LongRun);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);

    QTest::mouseClick(fixture.child<QPushButton>("Button6"), Qt::LeftButton);
    VerifyResetIdle(fixture, cores);
    fixture.letWorkersEnd();
    VerifyResetIdle(fixture, cores);
    for (int k = 1; k <= cores; ++k) {
        auto *led = fixture.child<LedIndicator>(QStringLiteral("JvLED%1").arg(k));
        QVERIFY(led->status() && !led->active());
        QVERIFY(window.WorkerElapsedMs()[k - 1] >= 0);
    }
}

void TestRunsWindow::stopAfterTwoOfFourCompleted()
{
    WindowFixture fixture(4);
    TMainPI &window = fixture.show();
    auto *digits = fixture.child<QSpinBox>("edit1");
    digits->setValue(30);
    window.Button1Click();
    window.Button2Click();
    QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[0] && window.WorkerDone()[1], RunWaitMs);
    digits->setValue(LongRun);
    window.Button4Click();
    window.Button5Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);

    window.Button6Click();
    fixture.letWorkersEnd();
    VerifyResetIdle(fixture, 4);
}

// "Ergebnis kopieren" in the memos' and the result labels' menus, and Ctrl+C in a memo with
// nothing selected, copy the finished run; there is nothing to copy before or after. The memo's
// "Kopieren" is enabled exactly when its Ctrl+C copies something.
void TestRunsWindow::copyResultGathersTheRun()
{
    WindowFixture fixture(2);
    TMainPI &window = fixture.show();
    auto *memo = fixture.child<DigitMemo>("Memo2");
    const auto copyOffered = [memo] {
        return memo->createContextMenu()->actions().front()->isEnabled();
    };
    auto *label = fixture.child<QLabel>("Label1");
    QCOMPARE(label->contextMenuPolicy(), Qt::ActionsContextMenu);
    // "Ergebnis kopieren", then "Verlauf…", after the memo's own entries and a separator.
    QCOMPARE(label->actions().size(), 2);
    QAction *copyResult = label->actions().front();
    QCOMPARE(copyResult->text(), QStringLiteral("Ergebnis kopieren"));
    QCOMPARE(memo->createContextMenu()->actions().mid(3), label->actions());
    QVERIFY(!copyResult->isEnabled());
    QVERIFY(!copyOffered());

    // Worker 2 loses the processor for most of its timed span, so that its measurement counts as
    // disturbed: asleep longer than it computed, on an emulated processor too.
    const auto computeThenSleep = [](PiEngine &engine, std::int32_t n, std::string &out) {
        QElapsedTimer computing;
        computing.start();
        engine.ComputePi(n, out);
        QThread::msleep(static_cast<unsigned long>(60 + 2 * computing.elapsed()));
    };
    window.workerSlot(1).setCompute(
        [](PiEngine &, std::int32_t, std::string &) { throw std::bad_alloc(); });
    window.workerSlot(2).setCompute(computeThenSleep);
    const QDateTime started = QDateTime::currentDateTime().addSecs(-1);
    window.Button3Click();
    QTRY_COMPARE_WITH_TIMEOUT(window.WorkerDone(), (std::array{true, true, false, false}),
                              RunWaitMs);
    const QDateTime ended = QDateTime::currentDateTime().addSecs(1);
    QVERIFY(copyResult->isEnabled());
    QVERIFY(copyOffered());

    QGuiApplication::clipboard()->clear();
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    const QStringList copied = QGuiApplication::clipboard()->text().split(u'\n');
    const auto lineStarting = [&copied](const QString &start) {
        const QStringList lines = copied.filter(QRegularExpression(u'^' + start));
        return lines.size() == 1 ? lines.front() : QString();
    };
    const QString format = QStringLiteral("dd.MM.yyyy HH:mm:ss t");
    const QString finishedLine = lineStarting(QStringLiteral("Gemessen: "));
    QVERIFY2(finishedLine.startsWith(QStringLiteral("Gemessen: ")), qPrintable(finishedLine));
    const QDateTime finished = QDateTime::fromString(finishedLine.mid(10), format);
    QVERIFY2(finished >= started && finished <= ended, qPrintable(finishedLine));
    // Whatever the status bar's tooltip tells of the run goes along, the reasons why its times
    // are not comparable included.
    const QStringList conditions = fixture.child<QLabel>("StatusPanel2")->toolTip().split(u'\n');
    QVERIFY(conditions.contains(
        QStringLiteral("Nicht vergleichbar: die Messung von Prozess 2 wurde gestört.")));
    const QString disturbed = lineStarting(QStringLiteral("Messung gestört: Prozess 2 bekam nur "));
    QVERIFY(!disturbed.isEmpty());
    const ResultReport expected{
        window.programTitle(),
        fixture.child<QLabel>("Label10")->text().split(QStringLiteral("\r\n")),
        finished,
        8192,
        QStringLiteral("UNTER NORMAL"), // the slots' level until the user picks one
        QString::fromLatin1(SpigotKernels::Name(SpigotKernels::Best())),
        {{QStringLiteral("zu wenig Speicher"), 0, 0, QString(), QString()},
         {std::nullopt, window.WorkerElapsedMs()[1], 2940059114u,
          VerdictText({ResultVerdict::Kind::Correct}), disturbed}},
        window.statusPanelText(2),
        conditions};
    QCOMPARE(QGuiApplication::clipboard()->text(), ResultReportText(expected));

    // A failed run has no timed span: an earlier run's disturbance is not charged to it.
    window.workerSlot(2).setCompute(
        [](PiEngine &, std::int32_t, std::string &) { throw std::bad_alloc(); });
    window.workerSlot(1).setCompute(
        [](PiEngine &engine, std::int32_t n, std::string &out) { engine.ComputePi(n, out); });
    window.Button3Click();
    QTRY_COMPARE_WITH_TIMEOUT(window.WorkerDone(), (std::array{true, true, false, false}),
                              RunWaitMs);
    QVERIFY(!fixture.child<QLabel>("StatusPanel2")
                 ->toolTip()
                 .contains(QStringLiteral("Prozess 2 wurde gestört")));

    window.ComboBox1Change();
    QVERIFY(!copyResult->isEnabled());
    QVERIFY(!copyOffered());
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QVERIFY(QGuiApplication::clipboard()->text().isEmpty());
}

void TestRunsWindow::returnPressesStartAndStop_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::newRow("Return") << int(Qt::Key_Return) << Qt::KeyboardModifiers();
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter)
                                  << Qt::KeyboardModifiers(Qt::KeypadModifier);
}

void TestRunsWindow::returnPressesStartAndStop()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    WindowFixture fixture(2);
    TMainPI &window = fixture.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    fixture.child<QSpinBox>("edit1")->setValue(LongRun);
    auto *start = fixture.child<QPushButton>("Button3");
    auto *stop = fixture.child<QPushButton>("Button6");
    start->setFocus();

    // The focus follows the button that takes Return: STOP while the run lasts, then START.
    QTest::keyClick(start, Qt::Key(key), modifiers);
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);
    QVERIFY(stop->hasFocus());
    QTest::keyClick(stop, Qt::Key(key), modifiers | Qt::ControlModifier);
    QTest::qWait(300);
    QVERIFY2(fixture.isRunning(), "Ctrl+Return pressed the button");
    QTest::keyClick(stop, Qt::Key(key), modifiers);
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.isRunning(), RunWaitMs);
    QVERIFY(start->hasFocus());
    fixture.letWorkersEnd();
    VerifyResetIdle(fixture, 2);

    // A run that ends by itself gives the focus back as well.
    fixture.child<QSpinBox>("edit1")->setValue(100);
    QTest::keyClick(start, Qt::Key(key), modifiers);
    QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[1] && !fixture.isRunning(), RunWaitMs);
    QVERIFY(start->hasFocus());
}

void TestRunsWindow::stopBeforeQueuedResultsArriveDropsThem()
{
    WindowFixture fixture(2);
    TMainPI &window = fixture.show();
    fixture.child<QSpinBox>("edit1")->setValue(500);
    window.Button3Click();
    // Without handling events: both workers finish and their effects wait in the queue.
    while (AnyInRunBody(window))
        QThread::msleep(1);
    window.Button6Click();
    fixture.letWorkersEnd();
    VerifyResetIdle(fixture, 2);
    for (int k = 1; k <= 2; ++k)
        QVERIFY(fixture.child<LedIndicator>(QStringLiteral("JvLED%1").arg(k))->status());
}

void TestRunsWindow::startAfterStopComputesNormally()
{
    WindowFixture fixture(2);
    TMainPI &window = fixture.show();
    auto *digits = fixture.child<QSpinBox>("edit1");
    digits->setValue(LongRun);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);
    window.Button6Click();

    // START right away: it waits for the cancelled workers, which stop within one pass.
    digits->setValue(21);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[0] && window.WorkerDone()[1], RunWaitMs);
    for (int k = 1; k <= 2; ++k)
        QCOMPARE(fixture.child<DigitMemo>(QStringLiteral("Memo%1").arg(k))->toPlainText(),
                 QStringLiteral("3.141592653589793238462"));
    QVERIFY(!fixture.isRunning());
}

void TestRunsWindow::startWaitsForCancelledWorkerBeforeResetting()
{
    WindowFixture fixture(4);
    TMainPI &window = fixture.show();
    auto *digits = fixture.child<QSpinBox>("edit1");
    // Slot 2's first computation is held until the test lets it go; later ones compute.
    std::binary_semaphore letGo{0};
    std::atomic<bool> held{false};
    window.workerSlot(2).setCompute([&](PiEngine &engine, std::int32_t n, std::string &out) {
        if (!held.exchange(true))
            return letGo.acquire();
        engine.ComputePi(n, out);
    });
    digits->setValue(LongRun);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning() && held, RunWaitMs);
    window.Button6Click();
    for (int k : {1, 3, 4})
        window.workerSlot(k).waitForEnd();
    QVERIFY(window.workerSlot(2).isInRunBody());

    // START must wait for slot 2's cancelled worker before its first reset, which clears this
    // marker. Should it reset first and start slot 1, slot 2's worker is let go only once slot 1
    // has finished, so that a later reset of the same START would wipe that result.
    auto *memo1 = fixture.child<DigitMemo>("Memo1");
    memo1->setPlainText(QStringLiteral("not reset yet"));
    QTimer letGoTimer;
    connect(&letGoTimer, &QTimer::timeout, [&] {
        if (!memo1->toPlainText().isEmpty() || window.WorkerDone()[0]) {
            letGo.release();
            letGoTimer.stop();
        }
    });
    letGoTimer.start(0);
    digits->setValue(21);
    window.Button3Click();
    QTRY_COMPARE_WITH_TIMEOUT(window.WorkerDone(), (std::array{true, true, true, true}), RunWaitMs);
    QVERIFY(!fixture.isRunning());
    for (int k = 1; k <= 4; ++k) {
        QCOMPARE(fixture.child<DigitMemo>(QStringLiteral("Memo%1").arg(k))->toPlainText(),
                 QStringLiteral("3.141592653589793238462"));
        QVERIFY(fixture.child<QLabel>(QStringLiteral("Label%1").arg(k))
                    ->text()
                    .startsWith(QStringLiteral("Errechnet in ")));
    }
}

void TestRunsWindow::quickStartStopCyclesEndConsistent()
{
    WindowFixture fixture(4);
    TMainPI &window = fixture.show();
    auto *digits = fixture.child<QSpinBox>("edit1");
    QRandomGenerator random(20261215);
    for (int cycle = 0; cycle < 40; ++cycle) {
        digits->setValue(random.bounded(5, 4000));
        window.Button3Click();
        QTest::qWait(random.bounded(0, 15));
        if (fixture.isRunning())
            window.Button6Click();
    }
    fixture.letWorkersEnd();
    QVERIFY(!fixture.isRunning());
    QVERIFY(fixture.child<QPushButton>("Button3")->isEnabled());
    for (int k = 1; k <= 4; ++k) {
        const QString label = fixture.child<QLabel>(QStringLiteral("Label%1").arg(k))->text();
        QVERIFY2(label == Placeholder || label.startsWith(QStringLiteral("Errechnet in ")),
                 qPrintable(label));
        QVERIFY(!fixture.child<LedIndicator>(QStringLiteral("JvLED%1").arg(k))->active());
    }
}

void TestRunsWindow::closeDuringRunEndsWorkers()
{
    WindowFixture fixture(4);
    TMainPI &window = fixture.show();
    fixture.child<QSpinBox>("edit1")->setValue(LongRun);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);
    fixture.closeAndDestroy();
    // Destroying the window waited for its workers: nothing is left to report into it.
    QCoreApplication::processEvents();
    QVERIFY(fixture.errors.isEmpty());
}

// A close request handled while START waits for a cancelled worker (the window manager's, or a
// termination signal's) ends the runs for good: START must not start a worker afterwards, which
// would outlive the window and end the program with an abort.
void TestRunsWindow::closeWhileStartWaitsStartsNothing()
{
    WindowFixture fixture(1);
    TMainPI &window = fixture.show();
    // The first computation ignores STOP until it is let go; later ones compute.
    std::binary_semaphore letGo{0};
    std::atomic<int> computations{0};
    window.workerSlot(1).setCompute([&](PiEngine &engine, std::int32_t n, std::string &out) {
        if (computations++ == 0)
            return letGo.acquire();
        engine.ComputePi(n, out);
    });
    fixture.child<QSpinBox>("edit1")->setValue(LongRun);
    window.Button3Click();
    QTRY_COMPARE_WITH_TIMEOUT(computations.load(), 1, RunWaitMs);
    window.Button6Click();
    QVERIFY(window.workerSlot(1).isInRunBody());

    QTimer::singleShot(0, &window, [&] {
        letGo.release();
        window.close();
    });
    window.Button3Click();
    QVERIFY(!window.isVisible());
    QVERIFY(!window.workerSlot(1).isInRunBody());
    QCOMPARE(computations.load(), 1);
}

void TestRunsWindow::columnTellsProgressWhileRunning()
{
    WindowFixture fixture(2);
    TMainPI &window = fixture.show();
    fixture.child<QSpinBox>("edit1")->setValue(100'000);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);
    // Percent only at first, then with the time left; the same on every control of both columns.
    const QRegularExpression progress(QStringLiteral("^(\\d+) %( – noch etwa .+)?$"));
    auto *led = fixture.child<LedIndicator>("JvLED1");
    QTRY_VERIFY_WITH_TIMEOUT(progress.match(led->toolTip()).captured(1).toInt() > 0, 60000);
    for (int k = 1; k <= 2; ++k)
        for (QWidget *control : ColumnControls(fixture, k)) {
            QVERIFY2(progress.match(control->toolTip()).hasMatch(), qPrintable(control->toolTip()));
            QCOMPARE(control->accessibleDescription(), Described(control, control->toolTip()));
        }
    // The labels, memos and status bar say what they said before.
    QCOMPARE(fixture.child<QLabel>("Label1")->text(), QStringLiteral("...rechne..."));
    QCOMPARE(fixture.child<DigitMemo>("Memo1")->toPlainText(), QString());
    QCOMPARE(window.statusPanelText(2), QStringLiteral(" "));

    window.Button6Click();
    fixture.letWorkersEnd();
    for (int k = 1; k <= 2; ++k)
        VerifyColumnTells(fixture, k, QString());
}

// A tooltip open while the run progresses shows the progress of now, and closes when STOP takes
// the tooltip away.
void TestRunsWindow::openToolTipFollowsTheRun()
{
    WindowFixture fixture(1);
    TMainPI &window = fixture.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *label = fixture.child<QLabel>("Label1");
    fixture.child<QSpinBox>("edit1")->setValue(100'000);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(!label->toolTip().isEmpty(), 60000);
    QTest::mouseMove(label);
    QTRY_VERIFY(label->underMouse());
    QToolTip::showText(label->mapToGlobal(QPoint(2, 2)), label->toolTip(), label);
    QVERIFY(QToolTip::isVisible());
    const QString opened = QToolTip::text();

    QTRY_VERIFY_WITH_TIMEOUT(label->toolTip() != opened, 60000);
    QVERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), label->toolTip());
    window.Button6Click();
    QTRY_VERIFY(!QToolTip::isVisible());
}

void TestRunsWindow::offeredCountResultIsChecked_data()
{
    QTest::addColumn<bool>("miscalculates");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("right") << false << "Ergebnis geprüft: alle Stellen richtig.";
    QTest::newRow("one decimal wrong")
        << true
        << "Ergebnis falsch: Prüfsumme 2940059114 erwartet. Der Prozessor hat sich verrechnet.";
}

void TestRunsWindow::offeredCountResultIsChecked()
{
    QFETCH(bool, miscalculates);
    QFETCH(QString, verdict);
    WindowFixture fixture(1);
    TMainPI &window = fixture.show();
    if (miscalculates)
        window.workerSlot(1).setCompute(ComputeOneDigitWrong);
    fixture.child<QSpinBox>("edit1")->setValue(8192);
    window.Button3Click();
    // 8192 decimals take seconds under a sanitizer.
    QTRY_VERIFY_WITH_TIMEOUT(window.WorkerDone()[0], RunWaitMs);
    VerifyColumnTells(fixture, 1, verdict);
    auto *led = fixture.child<LedIndicator>("JvLED1");
    QVERIFY(!led->active());
    QCOMPARE(led->currentColor(), miscalculates ? QColor(0xFF0000) : LedIndicator::Lime);
    // The result itself shows as it always does, wrong or not.
    const QString digits = fixture.child<DigitMemo>("Memo1")->toPlainText();
    QCOMPARE(digits.size(), 8194);
    QVERIFY(fixture.child<QLabel>("Label1")->text().endsWith(QStringLiteral("\r\nCrc32 : ") +
                                                             QString::number(Crc32OfText(digits))));
    QVERIFY(window.statusPanelText(2).startsWith(QStringLiteral("Gewichteter Wert: ")));

    // The next START takes the verdict back with the result.
    window.workerSlot(1).setCompute(
        [](PiEngine &engine, std::int32_t n, std::string &out) { engine.ComputePi(n, out); });
    fixture.child<QSpinBox>("edit1")->setValue(LongRun);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(led->toolTip().endsWith(QStringLiteral(" %")), RunWaitMs);
    window.Button6Click();
    fixture.letWorkersEnd();
    VerifyColumnTells(fixture, 1, QString());
    QVERIFY(led->status());
}

void TestRunsWindow::otherCountsCheckedByAgreement_data()
{
    QTest::addColumn<int>("cores");
    QTest::addColumn<QList<int>>("miscalculating"); // slots that all miscalculate alike
    QTest::addColumn<QString>("verdicts"); // per slot: '.' nothing told, 'w' wrong, '?' disagreeing
    QTest::newRow("all four agree") << 4 << QList<int>{} << "....";
    QTest::newRow("slot 3 miscalculates") << 4 << QList<int>{3} << "..w.";
    QTest::newRow("two workers differ") << 2 << QList<int>{2} << "??";
    QTest::newRow("four split two and two") << 4 << QList<int>{2, 3} << "????";
}

void TestRunsWindow::otherCountsCheckedByAgreement()
{
    QFETCH(int, cores);
    QFETCH(QList<int>, miscalculating);
    QFETCH(QString, verdicts);
    WindowFixture fixture(static_cast<quint8>(cores));
    TMainPI &window = fixture.show();
    for (int slot : miscalculating)
        window.workerSlot(slot).setCompute(ComputeOneDigitWrong);
    fixture.child<QSpinBox>("edit1")->setValue(1000);
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.isRunning() && window.WorkerDone()[cores - 1], RunWaitMs);
    const QString right = fixture.child<DigitMemo>("Memo1")->toPlainText();
    for (int k = 1; k <= cores; ++k) {
        auto *led = fixture.child<LedIndicator>(QStringLiteral("JvLED%1").arg(k));
        switch (verdicts[k - 1].unicode()) {
        case u'w':
            VerifyColumnTells(fixture, k,
                              QStringLiteral("Ergebnis falsch: Prüfsumme %1 erwartet. Der "
                                             "Prozessor hat sich verrechnet.")
                                  .arg(Crc32OfText(right)));
            QCOMPARE(led->currentColor(), QColor(0xFF0000));
            break;
        case u'?':
            VerifyColumnTells(fixture, k,
                              QStringLiteral("Ergebnisse weichen voneinander ab: mindestens ein "
                                             "Prozess hat sich verrechnet."));
            QCOMPARE(led->currentColor(), QColor(0xFF0000));
            break;
        default:
            // Agreement proves no digit right, so it claims nothing.
            VerifyColumnTells(fixture, k, QString());
            QCOMPARE(led->currentColor(), LedIndicator::Lime);
        }
    }
}

void TestRunsWindow::runLeavesItsConditionsInTooltips()
{
    // The held worker sleeps inside its timed span, so it gets far less than its share. The gate
    // outlives the window, whose last run still waits on it when the test ends.
    Gate gate;
    WindowFixture fixture(1);
    TMainPI &window = fixture.show();
    window.workerSlot(1).setCompute(gate.compute(200));
    fixture.child<QSpinBox>("edit1")->setValue(30);
    const auto *panel = fixture.child<QLabel>(QStringLiteral("StatusPanel2"));
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(fixture.isRunning(), RunWaitMs);
    QCOMPARE(panel->toolTip(), QString());
    gate.letOneThrough();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.isRunning(), RunWaitMs);
    // The comparison with the history comes last, from the results database's thread.
    QTRY_VERIFY_WITH_TIMEOUT(panel->toolTip().count(u'\n') == 9, RunWaitMs);

    QStringList lines = panel->toolTip().split(u'\n');
    // The fixture tree knows none of the real worker threads; the processor the worker ended on
    // still names it.
    const QString processors = lines.takeAt(6);
    QVERIFY2(QRegularExpression(QStringLiteral("^Logische CPUs: Prozess 1 auf CPU \\d+$"))
                 .match(processors)
                 .hasMatch(),
             qPrintable(processors));
    QCOMPARE(lines,
             (QStringList{
                 "Taktregler: unbekannt", "Taktbereich: unbekannt", "Höchste Temperatur: unbekannt",
                 "Drosselung: unbekannt", "Stromversorgung: unbekannt", "Last vor dem Start: 1,5",
                 "Nicht vergleichbar: die Messung von Prozess 1 wurde gestört.",
                 "Nicht vergleichbar: Last vor dem Start über der Hälfte der logischen CPUs.",
                 "Vergleich: nicht vergleichbar: die Messung von Prozess 1 wurde gestört; Last vor "
                 "dem Start über der Hälfte der logischen CPUs"}));
    const QString columnTip = fixture.child<QLabel>(QStringLiteral("Label1"))->toolTip();
    QVERIFY2(columnTip.contains(QStringLiteral("Messung gestört: Prozess 1 bekam nur ")),
             qPrintable(columnTip));

    // The next START takes back what the last run told.
    window.Button3Click();
    QCOMPARE(panel->toolTip(), QString());
    QVERIFY(!fixture.child<QLabel>(QStringLiteral("Label1"))->toolTip().contains(u'%'));
}

// A finished run goes to the results database, measured against the earlier ones alike: three
// stored runs of a slow machine, which a real run beats unless something disturbed it.
void TestRunsWindow::runIsKeptAndCompared()
{
    WindowFixture fixture(1, QStringLiteral("conditions-amd-desktop"));
    TMainPI &window = fixture.show();
    StoredRound earlier;
    earlier.program = QStringLiteral("nolvak-cli");
    earlier.host = QSysInfo::machineHostName();
    earlier.engineKernel = QString::fromLatin1(SpigotKernels::Name(SpigotKernels::Best()));
    earlier.digits = 1000;
    earlier.workers = 1;
    earlier.priority = PriorityStoredName(PriorityInForce(window.workerSlot(1).priority()));
    earlier.meanSeconds = 1000;
    earlier.notComparable = QStringLiteral("[]");
    earlier.results = {{1, 1, 1000.0, 0u, QStringLiteral("unchecked"), 0, 1.0, false, {}}};
    {
        ResultsDatabase database(fixture.resultsFile());
        for (int k = 0; k < 3; ++k) {
            earlier.finished = QDateTime::currentDateTimeUtc().addDays(k - 3);
            QCOMPARE(database.store(earlier), QString());
        }
    }
    fixture.child<QSpinBox>("edit1")->setValue(1000);
    const auto *panel = fixture.child<QLabel>(QStringLiteral("StatusPanel2"));
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.isRunning(), RunWaitMs);
    const auto comparisonShown = [panel] {
        return panel->toolTip().contains(QStringLiteral("\nVergleich: "));
    };
    QTRY_VERIFY_WITH_TIMEOUT(comparisonShown(), RunWaitMs);

    const QStringList lines = panel->toolTip().split(u'\n');
    const QRegularExpression faster(
        QStringLiteral(
            "^Vergleich: [0-9,]+ % schneller als der Median der letzten 3 vergleichbaren Läufe "
            "\\(%1 sek\\.\\)$")
            .arg(QRegularExpression::escape(FormatShortRunNumber(1000))));
    const bool disturbed = lines.contains(
        QStringLiteral("Nicht vergleichbar: die Messung von Prozess 1 wurde gestört."));
    QVERIFY2(disturbed
                 ? lines.last() == QStringLiteral("Vergleich: nicht vergleichbar: die Messung von "
                                                  "Prozess 1 wurde gestört")
                 : faster.match(lines.last()).hasMatch(),
             qPrintable(lines.join(u'|')));
    window.findChild<QLabel *>(QStringLiteral("Label1"))->actions().front()->trigger();
    QVERIFY(QGuiApplication::clipboard()->text().contains(lines.last()));

    QString problem;
    const std::vector<StoredRound> rounds =
        ResultsDatabase(fixture.resultsFile()).newestRounds(10, problem);
    QCOMPARE(problem, QString());
    QCOMPARE(rounds.size(), std::size_t(4));
    const StoredRound &kept = rounds.front();
    QCOMPARE(kept.program, QStringLiteral("nolvak"));
    QCOMPARE(kept.processor, QStringLiteral("Test CPU"));
    QCOMPARE(kept.digits, 1000);
    QCOMPARE(kept.workers, 1);
    QCOMPARE(kept.priority, earlier.priority);
    QVERIFY(!kept.failed);
    QCOMPARE(kept.results.size(), std::size_t(1));
    QCOMPARE(kept.results[0].seconds, kept.meanSeconds);
    QCOMPARE(kept.results[0].seconds.value_or(0), window.WorkerElapsedMs()[0] / 1000);
    QCOMPARE(kept.results[0].disturbed, disturbed);
    QVERIFY(fixture.errors.isEmpty());
}

// A results database that cannot be opened costs no run: each says so in its tooltip, and the
// user is told once in a box.
void TestRunsWindow::unusableHistoryToldOnce()
{
    WindowFixture fixture(1);
    TMainPI &window = fixture.show();
    QVERIFY(QDir().mkpath(fixture.resultsFile())); // a folder where the file should be
    fixture.child<QSpinBox>("edit1")->setValue(30);
    const auto *panel = fixture.child<QLabel>(QStringLiteral("StatusPanel2"));
    const QString notRecorded = QStringLiteral("Nicht im Verlauf gespeichert: ");
    for (int run = 1; run <= 2; ++run) {
        window.Button3Click();
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.isRunning(), RunWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(panel->toolTip().contains(notRecorded), RunWaitMs);
        QVERIFY(window.statusPanelText(2).startsWith(QStringLiteral("Gewichteter Wert: ")));
        QVERIFY(window.WorkerDone()[0]);
    }
    QCOMPARE(fixture.errors.size(), 1);
    QVERIFY2(fixture.errors[0].contains(notRecorded + QStringLiteral("cannot open ")) &&
                 fixture.errors[0].contains(fixture.resultsFile()),
             qPrintable(fixture.errors[0]));
}

void TestRunsWindow::workersRunOnFastCores_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<std::vector<int>>("allowed");   // empty: every processor of the tree
    QTest::addColumn<std::vector<int>>("fastCores"); // empty: the scheduler places the worker
    QTest::newRow("hybrid Intel") << "conditions-intel-laptop" << std::vector<int>{}
                                  << std::vector{0};
    // The process limited to the efficiency cores: pinning it to a performance core would fail.
    QTest::newRow("hybrid Intel, allowed the efficiency cores only")
        << "conditions-intel-laptop" << std::vector{4, 5, 6, 7, 8, 9, 10, 11} << std::vector<int>{};
    QTest::newRow("uniform virtual machine")
        << "conditions-vm" << std::vector<int>{} << std::vector<int>{};
}

void TestRunsWindow::workersRunOnFastCores()
{
    QFETCH(QString, tree);
    QFETCH(std::vector<int>, allowed);
    QFETCH(std::vector<int>, fastCores);
    Gate gate;
    WindowFixture fixture(1, tree);
    fixture.allowedCpus = allowed;
    TMainPI &window = fixture.show();
    window.workerSlot(1).setCompute(gate.compute(0));
    window.Button3Click();
    QTRY_VERIFY_WITH_TIMEOUT(window.workerSlot(1).workerThreadId() != 0, RunWaitMs);
    // The worker pins itself just after its thread id is published.
    QTRY_COMPARE_WITH_TIMEOUT(AllowedCpus(window.workerSlot(1).workerThreadId()),
                              fastCores.empty() ? AllowedCpus(0) : fastCores, RunWaitMs);
    gate.letOneThrough();
    QTRY_VERIFY_WITH_TIMEOUT(!fixture.isRunning(), RunWaitMs);
}

QTEST_MAIN(TestRunsWindow)
#include "tst_runswindow.moc"
