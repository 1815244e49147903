/*
 * Checks how the main window carries its settings between a settings file and its controls, and
 * what picking a selector entry then does. The tests work through a WindowFixture: a file is
 * written if the case needs one, the window is shown, controls are compared, and closing produces
 * the bytes that are compared last. Restoring sets the controls without running their change
 * handlers, so tests that need a handler go through Pick. The remaining cases start real runs to
 * see which digit count and thread priority reach the worker.
 */
#include "app/DigitMemo.h"
#include "runs/WorkerSlot.h"
#include "tests/ThreadNice.h"
#include "tests/WindowFixture.h"

#include <QtTest>

#include <QComboBox>
#include <QDir>
#include <QPushButton>
#include <QSpinBox>

#include <climits>

namespace {

// What a close writes when there was no file: the defaults, in the order in which missing keys are
// appended elsewhere.
const QByteArray FirstStartFile = "[TMainPI]\r\nFormVersion=0\r\nedit1_Value=8192\r\n"
                                  "ComboBox2_ItemIndex=1\r\nPisets_ItemIndex=0\r\n";

// What the user does: pick an entry, which runs the selector's change handler.
void Pick(QComboBox *selector, int index)
{
    selector->setCurrentIndex(index);
    // QComboBox emits activated for user interaction, not for setCurrentIndex, so it is sent by
    // hand. It goes out even when index is already current, which
    // storedDigitCountWinsOverStoredEntry relies on.
    emit selector->activated(index);
}

} // namespace

class TestWindowSettings : public QObject
{
    Q_OBJECT

private slots:
    void restoreAndSave_data();
    void restoreAndSave();
    void noFileIsCreatedBeforeClose();
    void pisetsChangeSetsDigitCount_data();
    void pisetsChangeSetsDigitCount();
    void storedDigitCountWinsOverStoredEntry();
    void workersFollowPickedPriority();
    void failingSaveShowsMessageAndStillCloses();
};

void TestWindowSettings::restoreAndSave_data()
{
    // file holds the bytes before the window is shown, saved the bytes after it closes. Keys
    // already present keep their place in saved; missing ones follow at the end of their section.
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("digits");
    QTest::addColumn<int>("priorityEntry");
    QTest::addColumn<int>("digitEntry");
    QTest::addColumn<QByteArray>("saved");

    // 3 is raised to 5, and the corrected value goes back to the file in the key's old place.
    QTest::newRow("digit count below the minimum")
        << QByteArray("[TMainPI]\r\nedit1_Value=3\r\n") << 5 << 1 << 0
        << QByteArray("[TMainPI]\r\nedit1_Value=5\r\nFormVersion=0\r\nComboBox2_ItemIndex=1\r\n"
                      "Pisets_ItemIndex=0\r\n");
    // 1234567890 still fits a 32-bit int, so this exercises the upper limit and not a failed
    // conversion.
    QTest::newRow("digit count above the maximum")
        << QByteArray("[TMainPI]\r\nFormVersion=0\r\nedit1_Value=1234567890\r\n") << 999999999 << 1
        << 0
        << QByteArray(
               "[TMainPI]\r\nFormVersion=0\r\nedit1_Value=999999999\r\nComboBox2_ItemIndex=1\r\n"
               "Pisets_ItemIndex=0\r\n");
    // Unreadable text gives the default 8192, not the minimum 5 that a conversion to 0 would be
    // clamped to.
    QTest::newRow("digit count not a number")
        << QByteArray("[TMainPI]\r\nedit1_Value=abc\r\n") << 8192 << 1 << 0
        << QByteArray("[TMainPI]\r\nedit1_Value=8192\r\nFormVersion=0\r\nComboBox2_ItemIndex=1\r\n"
                      "Pisets_ItemIndex=0\r\n");
    // The list has entries 0 to 7, so 12 selects nothing and the index becomes -1.
    QTest::newRow("entry past the list: none chosen, -1 written")
        << QByteArray("[TMainPI]\r\nPisets_ItemIndex=12\r\n") << 8192 << 1 << -1
        << QByteArray("[TMainPI]\r\nPisets_ItemIndex=-1\r\nFormVersion=0\r\nedit1_Value=8192\r\n"
                      "ComboBox2_ItemIndex=1\r\n");
    QTest::newRow("priority entry 2")
        << QByteArray("[TMainPI]\r\nComboBox2_ItemIndex=2\r\n") << 8192 << 2 << 0
        << QByteArray("[TMainPI]\r\nComboBox2_ItemIndex=2\r\nFormVersion=0\r\nedit1_Value=8192\r\n"
                      "Pisets_ItemIndex=0\r\n");
    // Section and keys match regardless of case and keep the file's spelling; the blanks around
    // the values are gone after saving.
    QTest::newRow("names in another case, blanks around values")
        << QByteArray("[tmainpi]\r\nEDIT1_VALUE=  16384 \r\npisets_itemindex=\t1\r\n") << 16384 << 1
        << 1
        << QByteArray("[tmainpi]\r\nEDIT1_VALUE=16384\r\npisets_itemindex=1\r\nFormVersion=0\r\n"
                      "ComboBox2_ItemIndex=1\r\n");
    // With version -1 both 65536 and entry 3 are ignored, then overwritten by the defaults on
    // saving.
    QTest::newRow("negative version restores nothing")
        << QByteArray("[TMainPI]\r\nFormVersion=-1\r\nedit1_Value=65536\r\nPisets_ItemIndex=3\r\n")
        << 8192 << 1 << 0
        << QByteArray("[TMainPI]\r\nFormVersion=0\r\nedit1_Value=8192\r\nPisets_ItemIndex=0\r\n"
                      "ComboBox2_ItemIndex=1\r\n");
    // The 7 under [Last] is neither read nor changed, and the missing keys are inserted before
    // that section begins.
    QTest::newRow("other sections and keys kept")
        << QByteArray("[Other]\r\nkey=1\r\n\r\n[TMainPI]\r\nForeign=x\r\nedit1_Value=131072\r\n"
                      "[Last]\r\nedit1_Value=7\r\n")
        << 131072 << 1 << 0
        << QByteArray("[Other]\r\nkey=1\r\n\r\n[TMainPI]\r\nForeign=x\r\nedit1_Value=131072\r\n"
                      "FormVersion=0\r\nComboBox2_ItemIndex=1\r\nPisets_ItemIndex=0\r\n"
                      "[Last]\r\nedit1_Value=7\r\n");
    QTest::newRow("lines ended by LF alone")
        << QByteArray("[TMainPI]\nFormVersion=0\nedit1_Value=262144\nComboBox2_ItemIndex=0\n"
                      "Pisets_ItemIndex=5\n")
        << 262144 << 0 << 5
        << QByteArray("[TMainPI]\nFormVersion=0\nedit1_Value=262144\nComboBox2_ItemIndex=0\n"
                      "Pisets_ItemIndex=5\n");
}

void TestWindowSettings::restoreAndSave()
{
    QFETCH(QByteArray, file);
    QFETCH(int, digits);
    QFETCH(int, priorityEntry);
    QFETCH(int, digitEntry);
    QFETCH(QByteArray, saved);

    WindowFixture fixture;
    fixture.writeSettings(file);
    TMainPI &window = fixture.show();
    QCOMPARE(fixture.child<QSpinBox>("edit1")->value(), digits);
    // The text is compared too, because a group separator as in 8,192 would leave value()
    // unchanged.
    QCOMPARE(fixture.child<QSpinBox>("edit1")->text(), QString::number(digits));
    QCOMPARE(fixture.child<QComboBox>("ComboBox2")->currentIndex(), priorityEntry);
    QCOMPARE(fixture.child<QComboBox>("Pisets")->currentIndex(), digitEntry);
    // Restoring runs no change handler: the slots keep the level they were built with.
    QCOMPARE(window.workerSlot(1).priority(), ThreadPriority::tpLower);

    fixture.closeAndDestroy();
    QCOMPARE(fixture.readSettings(), saved);
    QVERIFY(fixture.errors.isEmpty());
}

void TestWindowSettings::noFileIsCreatedBeforeClose()
{
    WindowFixture fixture;
    fixture.show();
    QCOMPARE(fixture.child<QSpinBox>("edit1")->value(), 8192);
    QCOMPARE(fixture.child<QComboBox>("ComboBox2")->currentIndex(), 1);
    QCOMPARE(fixture.child<QComboBox>("Pisets")->currentIndex(), 0);
    QVERIFY(!QFile::exists(fixture.settingsFile()));
    fixture.closeAndDestroy();
    QCOMPARE(fixture.readSettings(), FirstStartFile);
}

void TestWindowSettings::pisetsChangeSetsDigitCount_data()
{
    QTest::addColumn<int>("entry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("digits");
    const QStringList texts = {"     8K Stellen", "   16K Stellen", "   32K Stellen",
                               "   64K Stellen",  " 128K Stellen",  " 256K Stellen",
                               " 512K Stellen",   "    1M Stellen"};
    // The counts are powers of two: entry 0 gives 8192, entry 3 gives 65536, and entry 7, "1M",
    // gives 1048576 rather than a million.
    for (int i = 0; i < texts.size(); ++i)
        QTest::newRow(qPrintable(texts[i].trimmed())) << i << texts[i] << (8192 << i);
}

void TestWindowSettings::pisetsChangeSetsDigitCount()
{
    QFETCH(int, entry);
    QFETCH(QString, text);
    QFETCH(int, digits);
    WindowFixture fixture;
    fixture.show();
    auto *selector = fixture.child<QComboBox>("Pisets");
    QCOMPARE(selector->itemText(entry), text);
    // Moves to a neighbour first, wrapping from 7 to 0. Otherwise entry 0 would pass without any
    // handler running, since a fresh window already shows 8192.
    Pick(selector, (entry + 1) % 8);
    Pick(selector, entry);
    QCOMPARE(fixture.child<QSpinBox>("edit1")->value(), digits);
    QCOMPARE(fixture.child<QSpinBox>("edit1")->text(), QString::number(digits));
}

void TestWindowSettings::storedDigitCountWinsOverStoredEntry()
{
    WindowFixture fixture(1);
    // The two values disagree on purpose: entry 3 stands for 65536 digits, yet the run must
    // deliver 21 decimals.
    fixture.writeSettings("[TMainPI]\r\nedit1_Value=21\r\nPisets_ItemIndex=3\r\n");
    TMainPI &window = fixture.show();
    QCOMPARE(fixture.child<QComboBox>("Pisets")->currentText(), QStringLiteral("   64K Stellen"));
    window.Button3Click();
    QTRY_VERIFY(window.WorkerDone()[0]);
    QCOMPARE(fixture.child<DigitMemo>("Memo1")->toPlainText(),
             QStringLiteral("3.141592653589793238462"));

    // Entry 3 is already current, so the index doesn't change; picking it again must still replace
    // 21 by 65536.
    Pick(fixture.child<QComboBox>("Pisets"), 3);
    QCOMPARE(fixture.child<QSpinBox>("edit1")->value(), 65536);
}

void TestWindowSettings::workersFollowPickedPriority()
{
    WindowFixture fixture(1);
    TMainPI &window = fixture.show();
    // Large enough that the worker is still computing when its nice value is read.
    fixture.child<QSpinBox>("edit1")->setValue(1'000'000);
    auto runAndReadNice = [&] {
        window.Button3Click();
        const bool started =
            QTest::qWaitFor([&] { return window.workerSlot(1).workerThreadId() != 0; });
        // INT_MIN is no nice value, so a worker that never started fails the caller's comparison.
        // QVERIFY can't be used here: it returns without a value, which this lambda must supply.
        const int nice = started ? NiceOfThread(window.workerSlot(1).workerThreadId()) : INT_MIN;
        window.Button6Click();
        // The run is over before the next pick, so the new level has to arrive through the next
        // start, not through a change to a running thread.
        window.workerSlot(1).waitForEnd();
        return nice;
    };
    QCOMPARE(fixture.child<QComboBox>("ComboBox2")->currentText(),
             QStringLiteral(" Priorität NORMAL"));
    // Nothing has been picked yet, so the worker runs at the slot's initial tpLower although the
    // selector shows entry 1. Picking entry 1 below gives tpNormal.
    QCOMPARE(runAndReadNice(), GrantedNice(ThreadPriority::tpLower));
    Pick(fixture.child<QComboBox>("ComboBox2"), 2);
    QCOMPARE(runAndReadNice(), GrantedNice(ThreadPriority::tpHigher));
    Pick(fixture.child<QComboBox>("ComboBox2"), 1);
    QCOMPARE(runAndReadNice(), GrantedNice(ThreadPriority::tpNormal));
    Pick(fixture.child<QComboBox>("ComboBox2"), 0);
    QCOMPARE(runAndReadNice(), GrantedNice(ThreadPriority::tpLowest));
}

void TestWindowSettings::failingSaveShowsMessageAndStillCloses()
{
    WindowFixture fixture;
    // Opening a folder for writing fails even for root, which changed file permissions would not
    // ensure.
    QVERIFY(QDir().mkpath(fixture.settingsFile())); // a folder where the file belongs
    TMainPI &window = fixture.show();
    window.close();
    QVERIFY(!window.isVisible());
    const QString message =
        QStringLiteral("Nolvak Multicore PI Calculator v1.01\nUnable to write to %1.")
            .arg(fixture.settingsFile());
    QCOMPARE(fixture.errors, QStringList({message}));
    // No save completed, so destroying the window tries once more.
    fixture.closeAndDestroy();
    QCOMPARE(fixture.errors, QStringList({message, message}));
}

// Widgets need a QApplication, which this macro creates. The .moc include below is required
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestWindowSettings)
#include "tst_windowsettings.moc"
