// The window with settings files at and beyond the edges: digit counts the engine can barely or no
// longer compute, settings files that are no settings files, and a settings folder that is gone
// when the window closes. None of them may crash the program or take the machine's memory.

#include "app/DigitMemo.h"
#include "app/LedIndicator.h"
#include "engine/PiEngine.h"
#include "runs/SanitizerBuild.h"
#include "runs/WorkerSlot.h"
#include "tests/WindowFixture.h"

#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSpinBox>

namespace {

const QString Placeholder = QStringLiteral("...\r\n..");
const QByteArray FirstStartSection = "[TMainPI]\r\nFormVersion=0\r\nedit1_Value=8192\r\n"
                                     "ComboBox2_ItemIndex=1\r\nPisets_ItemIndex=0\r\n";

// Four workers at the largest count the engine computes hold 4 × 512 MiB of remainder arrays and
// digit buffers. Anything far beyond that means a count slipped through unchecked.
constexpr qint64 MemoryLimit = qint64(3) << 30;

// The kernel's record of the process's peak resident memory; writing 5 to clear_refs resets it.
void ResetPeakMemory()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (!clear.open(QIODevice::WriteOnly) || clear.write("5") != 1)
        qWarning("cannot reset the peak resident memory");
}

qint64 StatusBytes(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').front().toLongLong() * 1024;
    return -1;
}

// Lines of random bytes that hold no line end and no section header.
QByteArray GarbageLines(qsizetype size)
{
    QRandomGenerator random(20260115);
    QByteArray content;
    content.reserve(size + 256);
    while (content.size() < size) {
        const int length = random.bounded(200);
        for (int i = 0; i < length; ++i) {
            char c = static_cast<char>(random.bounded(256));
            if (c == '\n' || c == '\r' || c == '[')
                c = '=';
            content += c;
        }
        content += "\r\n";
    }
    return content;
}

} // namespace

class TestBadInput : public QObject
{
    Q_OBJECT

private slots:
    void extremeDigitCounts_data();
    void extremeDigitCounts();
    void unusualSettingsFiles_data();
    void unusualSettingsFiles();
    void settingsFolderGoneAtClose();
};

void TestBadInput::extremeDigitCounts_data()
{
    QTest::addColumn<int>("digits");
    QTest::addColumn<bool>("close"); // instead of STOP, for a count that runs

    QTest::newRow("largest count the engine computes, stopped")
        << int(PiEngine::MaxDigits) << false;
    QTest::newRow("largest count the engine computes, closed") << int(PiEngine::MaxDigits) << true;
    QTest::newRow("one beyond") << int(PiEngine::MaxDigits + 1) << false;
    QTest::newRow("largest count the holder takes") << 999'999'999 << false;
}

void TestBadInput::extremeDigitCounts()
{
    QFETCH(int, digits);
    QFETCH(bool, close);
    const bool runnable = digits <= PiEngine::MaxDigits;
#ifdef NOLVAK_THREAD_SANITIZER
    // ThreadSanitizer shadows every byte the workers write four times over: 10 GiB here.
    if (runnable)
        QSKIP("too large for ThreadSanitizer's shadow memory");
#endif
    WindowFixture fixture(4);
    fixture.writeSettings("[TMainPI]\r\nedit1_Value=" + QByteArray::number(digits) + "\r\n");
    TMainPI &window = fixture.show();
    QCOMPARE(fixture.child<QSpinBox>(QStringLiteral("edit1"))->value(), digits);
    auto *start = fixture.child<QPushButton>(QStringLiteral("Button3"));
    auto *stop = fixture.child<QPushButton>(QStringLiteral("Button6"));

    const qint64 before = StatusBytes("VmRSS:");
    ResetPeakMemory();
    QTest::mouseClick(start, Qt::LeftButton);
    if (runnable) {
        // Such a run would take days; it is ended as soon as it has begun.
        QVERIFY(QTest::qWaitFor([&] { return stop->isEnabled(); }, 60000));
        if (close) {
            fixture.closeAndDestroy();
        } else {
            QTest::mouseClick(stop, Qt::LeftButton);
            fixture.letWorkersEnd();
        }
    } else {
        QVERIFY(QTest::qWaitFor(
            [&] {
                return window.WorkerDone() == std::array{true, true, true, true};
            },
            60000));
        fixture.letWorkersEnd();
    }
    const qint64 growth = StatusBytes("VmHWM:") - before;
    qInfo("peak resident memory grew by %lld MiB", growth >> 20);
    QVERIFY2(growth < MemoryLimit, qPrintable(QStringLiteral("%1 MiB").arg(growth >> 20)));
    if (close)
        return;

    // Stopped: the reset idle window. Failed: every column says why, its LED steadily red; every
    // worker counts as done, the window is idle again and there is no mean to show.
    for (int k = 1; k <= 4; ++k) {
        const QString label = fixture.child<QLabel>(QStringLiteral("Label%1").arg(k))->text();
        QCOMPARE(label, runnable ? Placeholder : QStringLiteral("Fehler:\r\nzu viele Stellen"));
        QVERIFY(fixture.child<DigitMemo>(QStringLiteral("Memo%1").arg(k))->toPlainText().isEmpty());
        QCOMPARE(window.WorkerDone()[k - 1], !runnable);
        auto *led = fixture.child<LedIndicator>(QStringLiteral("JvLED%1").arg(k));
        QVERIFY(!led->active());
        QCOMPARE(led->status(), runnable);
    }
    QCOMPARE(window.statusPanelText(2), QStringLiteral(" "));
    QCOMPARE(fixture.child<QSpinBox>(QStringLiteral("edit1"))->value(), digits);
    QVERIFY(start->isEnabled());
    QVERIFY(!stop->isEnabled());
}

void TestBadInput::unusualSettingsFiles_data()
{
    QTest::addColumn<QByteArray>("content"); // empty for the folder
    QTest::addColumn<bool>("folder");
    QTest::addColumn<QByteArray>("savedBefore"); // what the save keeps ahead of the section

    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        if (const char c = static_cast<char>(i * 37); c != '\n' && c != '\r')
            binary += c;
    const QByteArray garbage = GarbageLines(10 << 20);

    QTest::newRow("a folder named like the file") << QByteArray() << true << QByteArray();
    QTest::newRow("empty") << QByteArray() << false << QByteArray();
    QTest::newRow("binary without a line end") << binary << false << binary + "\r\n";
    QTest::newRow("10 MB of garbage lines") << garbage << false << garbage;
}

void TestBadInput::unusualSettingsFiles()
{
    QFETCH(QByteArray, content);
    QFETCH(bool, folder);
    QFETCH(QByteArray, savedBefore);
    WindowFixture fixture(4);
    if (folder)
        QVERIFY(QDir().mkdir(fixture.settingsFile()));
    else
        fixture.writeSettings(content);
    fixture.show();

    // Nothing in it reads as a setting: every control keeps its value from the window's definition.
    QCOMPARE(fixture.child<QSpinBox>(QStringLiteral("edit1"))->value(), 8192);
    QCOMPARE(fixture.child<QComboBox>(QStringLiteral("ComboBox2"))->currentIndex(), 1);
    QCOMPARE(fixture.child<QComboBox>(QStringLiteral("Pisets"))->currentIndex(), 0);

    fixture.closeAndDestroy();
    if (folder) {
        // The save at close and the one at destruction both fail, and both say so.
        QCOMPARE(fixture.errors.size(), 2);
        QVERIFY(QFileInfo(fixture.settingsFile()).isDir());
        return;
    }
    QCOMPARE(fixture.errors, QStringList());
    const QByteArray saved = fixture.readSettings();
    QCOMPARE(saved.size(), savedBefore.size() + FirstStartSection.size());
    QVERIFY(saved.startsWith(savedBefore));
    QVERIFY(saved.endsWith(FirstStartSection));
}

void TestBadInput::settingsFolderGoneAtClose()
{
    WindowFixture fixture(4);
    fixture.writeSettings("[TMainPI]\r\nedit1_Value=16384\r\n");
    fixture.show();
    const QString folder = QFileInfo(fixture.settingsFile()).absolutePath();
    QVERIFY(QDir(folder).removeRecursively());

    fixture.closeAndDestroy();
    const QString error =
        QStringLiteral("Nolvak Multicore PI Calculator v1.01\nUnable to write to %1.")
            .arg(QDir::toNativeSeparators(fixture.settingsFile()));
    QCOMPARE(fixture.errors, QStringList({error, error}));
    QVERIFY(!QFileInfo::exists(folder));
}

QTEST_MAIN(TestBadInput)
#include "tst_badinput.moc"
