// Hundreds of short four-worker runs back to back, most of them stopped at a random moment. After
// each run the window must be consistent: idle, with either the results of the run or the reset
// display of STOP, and no effect of the run arriving afterwards. The process's memory must not
// grow from run to run.

#include "app/DigitMemo.h"
#include "app/LedIndicator.h"
#include "engine/KeptText.h"
#include "engine/PiEngine.h"
#include "runs/Crc32.h"
#include "runs/ResultLabel.h"
#include "runs/RunSummary.h"
#include "runs/SanitizerBuild.h"
#include "runs/WorkerSlot.h"
#include "tests/WindowFixture.h"

#include <QtTest>

#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>

#include <unistd.h>

namespace {

constexpr int Runs = 300;
#ifdef NOLVAK_SANITIZED
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif
// The program's own default, a run of some tens of milliseconds; an instrumented engine is many
// times slower.
constexpr int Digits = Sanitized ? 2048 : 8192;
constexpr int WarmUpRuns = 30;     // thread stacks and malloc arenas settle in these
constexpr quint32 Seed = 20260115; // fixed, so that a failure repeats
// Keeping one worker's digits (16 KiB) of every finished run would add well over 1 MiB.
constexpr qint64 GrowthLimit = qint64(1) << 20;

const QString Placeholder = QStringLiteral("...\r\n..");

// Handles events until the condition holds, without QTest::qWait's 10 ms naps, so that a STOP can
// land at any moment of a run. False after a minute.
template <typename Condition> bool HandleEventsUntil(Condition condition)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(100);
    }
    return true;
}

qint64 ResidentBytes()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    return statm.readAll().split(' ').value(1).toLongLong() * sysconf(_SC_PAGESIZE);
}

// Everything a run or STOP shows, to see that nothing changes once the run is over.
struct WindowState
{
    QStringList labels;
    QStringList memos;
    QString summary;
    std::array<bool, 4> done{};
    std::array<bool, 4> ledsBlinking{};
    std::array<bool, 4> ledsOn{};
    QList<bool> enabled; // START, the digit-count and priority selectors, STOP

    friend bool operator==(const WindowState &, const WindowState &) = default;
};

} // namespace

class TestSoak : public QObject
{
    Q_OBJECT

private slots:
    void runsBackToBack();

private:
    WindowState display() const;

    std::unique_ptr<WindowFixture> m_fixture;
};

void TestSoak::runsBackToBack()
{
    m_fixture = std::make_unique<WindowFixture>(4);
    m_fixture->writeSettings("[TMainPI]\r\nedit1_Value=" + QByteArray::number(Digits) + "\r\n");
    TMainPI &window = m_fixture->show();
    auto *start = m_fixture->child<QPushButton>(QStringLiteral("Button3"));
    auto *stop = m_fixture->child<QPushButton>(QStringLiteral("Button6"));

    PiEngine engine;
    std::string reference;
    engine.ComputePi(Digits, reference);
    const QString digits = QString::fromLatin1(KeptText(reference, Digits));
    const quint32 crc = Crc32OfText(digits);

    QRandomGenerator random(Seed);
    const auto allEnded = [&window] {
        for (int k = 1; k <= 4; ++k)
            if (window.workerSlot(k).isInRunBody())
                return false;
        return true;
    };
    qint64 finishedMs = 0; // how long the finished runs kept STOP enabled, together
    int stopped = 0;
    qint64 warm = 0;
    qint64 peak = 0;
    for (int run = 0; run < Runs; ++run) {
        QTest::mouseClick(start, Qt::LeftButton);
        QVERIFY(HandleEventsUntil([&] { return stop->isEnabled() || allEnded(); }));
        QElapsedTimer running;
        running.start();
        // Two runs in three get a STOP at any moment within a run's length; one that comes too
        // late finds STOP disabled and lets the run finish.
        bool stopping = run > 0 && random.bounded(3) != 0;
        if (stopping) {
            const int meanMs = static_cast<int>(finishedMs / (run - stopped));
            const qint64 delay = random.bounded(meanMs + 1);
            HandleEventsUntil([&] { return running.elapsed() >= delay; });
            stopping = stop->isEnabled();
            if (stopping)
                QTest::mouseClick(stop, Qt::LeftButton);
        }
        QVERIFY(HandleEventsUntil(allEnded));
        if (!stopping)
            finishedMs += running.elapsed();
        m_fixture->letWorkersEnd();

        const QString at = QStringLiteral("run %1").arg(run);
        const WindowState shown = display();
        QCOMPARE(shown.enabled, QList<bool>({true, true, true, false}));
        QCOMPARE(shown.ledsBlinking, (std::array<bool, 4>{}));
        QCOMPARE(shown.ledsOn, (std::array{true, true, true, true}));
        if (stopping) {
            ++stopped;
            QVERIFY2(shown.labels == QStringList(4, Placeholder), qPrintable(at));
            QVERIFY2(shown.memos == QStringList(4, QString()), qPrintable(at));
            QVERIFY2(shown.summary == QStringLiteral(" "), qPrintable(at));
            QVERIFY2((shown.done == std::array<bool, 4>{}), qPrintable(at));
        } else {
            for (int k = 1; k <= 4; ++k) {
                QVERIFY2(shown.memos[k - 1] == digits, qPrintable(at));
                QCOMPARE(shown.labels[k - 1],
                         ResultLabelText(window.WorkerElapsedMs()[k - 1], crc));
            }
            QCOMPARE(
                shown.summary,
                SummarizeRun(4, window.WorkerDone(), {}, window.WorkerElapsedMs())->text.value());
            QVERIFY2((shown.done == std::array{true, true, true, true}), qPrintable(at));
        }
        QTest::qWait(2);
        QVERIFY2(display() == shown, qPrintable(at + QStringLiteral(": a late effect")));

        const qint64 resident = ResidentBytes();
        if (run + 1 == WarmUpRuns)
            warm = resident;
        peak = std::max(peak, resident);
    }
    const qint64 end = ResidentBytes();
    qInfo("%d runs, %d stopped, a finished run %lld ms on average; resident memory after %d runs "
          "%lld KiB, at the end %lld KiB, peak %lld KiB",
          Runs, stopped, finishedMs / (Runs - stopped), WarmUpRuns, warm >> 10, end >> 10,
          peak >> 10);
    // Both kinds of run must have been many for the soak to mean anything.
    QVERIFY(stopped > Runs / 4);
    QVERIFY(Runs - stopped > Runs / 4);
    // A sanitizer's own bookkeeping grows with the work done (AddressSanitizer's quarantine,
    // ThreadSanitizer's shadow), so growth counts in the plain build only; the AddressSanitizer
    // build has LeakSanitizer look for leaks instead.
    if constexpr (!Sanitized)
        QVERIFY2(end - warm < GrowthLimit,
                 qPrintable(QStringLiteral("grew by %1 KiB").arg((end - warm) >> 10)));
    m_fixture->closeAndDestroy();
}

WindowState TestSoak::display() const
{
    WindowState shown;
    TMainPI &window = m_fixture->window();
    for (int k = 1; k <= 4; ++k) {
        shown.labels << m_fixture->child<QLabel>(QStringLiteral("Label%1").arg(k))->text();
        shown.memos << m_fixture->child<DigitMemo>(QStringLiteral("Memo%1").arg(k))->toPlainText();
        const auto *led = m_fixture->child<LedIndicator>(QStringLiteral("JvLED%1").arg(k));
        shown.ledsBlinking[k - 1] = led->active();
        shown.ledsOn[k - 1] = led->status() && led->colorOn() == LedIndicator::Lime;
    }
    shown.summary = window.statusPanelText(2);
    shown.done = window.WorkerDone();
    for (const char *name : {"Button3", "Pisets", "ComboBox2", "Button6"})
        shown.enabled << m_fixture->child<QWidget>(QString::fromLatin1(name))->isEnabled();
    return shown;
}

QTEST_MAIN(TestSoak)
#include "tst_soak.moc"
