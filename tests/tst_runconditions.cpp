/*
 * Tests what is recorded about the machine during a run and how it is put into lines of text.
 * Fixture trees with sys and proc files stand in for real machines: a tree is copied, changed
 * before and in the middle of a recording, and the finished conditions are compared line by line.
 * Further tests cover workers that ended before any sample, the decision whether a frequency
 * policy saves power, and the wording of conditions built by hand. The lines are German whatever
 * the locale, which affects the number format.
 */
#include "env/CpuFreqPolicy.h"
#include "env/RunConditionsRecorder.h"
#include "runs/RunConditionsText.h"
#include "tests/TestFiles.h"

#include <QtTest>

#include <vector>

using FileChanges = QMap<QString, QByteArray>; // path in the tree → new content

namespace {

// A writable copy of a fixture tree, so that a test can change the machine during a run.
bool CopyTree(const QString &from, const QString &to)
{
    // Lists files alone, so an empty directory of the fixture is not copied; the others come into
    // being through mkpath below.
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        const QString target = QDir(to).filePath(QDir(from).relativeFilePath(source));
        // QFile::copy does not create directories and does not overwrite, so the path has to exist
        // first and the target must be new.
        if (!QDir().mkpath(QFileInfo(target).path()) || !QFile::copy(source, target))
            return false;
    }
    return true;
}

// Replaces the content of each named file and ends it with a line break, which the expected byte
// count includes. A missing file is created, a missing directory is an error. Each QFile is closed
// at the end of its loop pass, so the new content is on disk before the next sample reads it.
bool Apply(const QString &root, const FileChanges &changes)
{
    for (auto change = changes.begin(); change != changes.end(); ++change) {
        QFile file(QDir(root).filePath(change.key()));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(change.value() + '\n') != change.value().size() + 1)
            return false;
    }
    return true;
}

// Relative, like all keys of FileChanges: QDir::filePath returns an absolute path unchanged, so a
// leading slash would lead out of the copied tree to the real machine.
const QString Cpu = QStringLiteral("sys/devices/system/cpu/");

} // namespace

class TestRunConditions : public QObject
{
    Q_OBJECT

private slots:
    void fixtureRuns_data();
    void fixtureRuns();
    void shortRunNamesWhereItsWorkersEnded();
    void savesPower_data();
    void savesPower();
    void conditionTexts_data();
    void conditionTexts();
};

// The expected lines show how two samples combine. The clock range spans both: 1.30 GHz from the
// first and 2.10 GHz from the second give 1,30–2,10. Throttling counts the increase during the
// run, so counters ending at 14 and 41 still mean 3 events. "keine" means counters that did not
// move, "unbekannt" that there are none. For the worker that moved, the new stat line has 5 in
// field 39, the processor last run on.
void TestRunConditions::fixtureRuns_data()
{
    QTest::addColumn<QString>("tree");
    QTest::addColumn<FileChanges>("beforeStart");
    // Thread ids by worker: the first entry is "Prozess 1". An id of 0 means that the worker's
    // thread was not seen, and such a worker adds neither a processor nor a clock.
    QTest::addColumn<std::vector<pid_t>>("workers");
    QTest::addColumn<FileChanges>("duringRun");
    QTest::addColumn<QStringList>("expected");

    // Workers on cpu0 and cpu2, the first thread of each performance core; the idle processors'
    // 0.4 GHz must not count. Heat from coretemp and x86_pkg_temp, not the warmer ACPI zone.
    QTest::newRow("Intel laptop on battery")
        << "conditions-intel-laptop" << FileChanges{} << std::vector<pid_t>{4101, 4102}
        << FileChanges{}
        << QStringList{"Taktregler: powersave",
                       "Taktbereich: 1,30–1,70 GHz",
                       "Höchste Temperatur: 96 °C",
                       "Drosselung: keine",
                       "Stromversorgung: Akku",
                       "Last vor dem Start: 0,3",
                       "Logische CPUs: Prozess 1 auf CPU 0; Prozess 2 auf CPU 2",
                       "Nicht vergleichbar: der Taktregler spart Strom.",
                       "Nicht vergleichbar: Betrieb mit Akku."};
    // Two core events on cpu0's core (its sibling cpu1 still shows the old count) and one package
    // event seen on cpu0 only so far; cpu2 clocks up meanwhile.
    QTest::newRow("Intel laptop throttled during the run")
        << "conditions-intel-laptop" << FileChanges{} << std::vector<pid_t>{4101, 4102}
        << FileChanges{{Cpu + "cpu0/thermal_throttle/core_throttle_count", "14"},
                       {Cpu + "cpu0/thermal_throttle/package_throttle_count", "41"},
                       {Cpu + "cpu2/cpufreq/scaling_cur_freq", "2100000"}}
        << QStringList{"Taktregler: powersave",
                       "Taktbereich: 1,30–2,10 GHz",
                       "Höchste Temperatur: 96 °C",
                       "Drosselung: 3 Ereignisse",
                       "Stromversorgung: Akku",
                       "Last vor dem Start: 0,3",
                       "Logische CPUs: Prozess 1 auf CPU 0; Prozess 2 auf CPU 2",
                       "Nicht vergleichbar: der Taktregler spart Strom.",
                       "Nicht vergleichbar: Betrieb mit Akku.",
                       "Nicht vergleichbar: der Prozessor wurde gedrosselt."};
    // Plugged in, and the workers' processors prefer speed: the efficiency cores' power-saving
    // preference does not concern the run.
    QTest::newRow("Intel laptop on mains")
        << "conditions-intel-laptop"
        << FileChanges{{"sys/class/power_supply/AC/online", "1"},
                       {"sys/class/power_supply/BAT0/status", "Charging"},
                       {Cpu + "cpu0/cpufreq/energy_performance_preference", "balance_performance"},
                       {Cpu + "cpu2/cpufreq/energy_performance_preference", "balance_performance"}}
        << std::vector<pid_t>{4101, 4102} << FileChanges{}
        << QStringList{"Taktregler: powersave",
                       "Taktbereich: 1,30–1,70 GHz",
                       "Höchste Temperatur: 96 °C",
                       "Drosselung: keine",
                       "Stromversorgung: Netz",
                       "Last vor dem Start: 0,3",
                       "Logische CPUs: Prozess 1 auf CPU 0; Prozess 2 auf CPU 2"};
    // The laptop pulled from the socket in the middle of the run counts as on battery.
    QTest::newRow("Intel laptop unplugged during the run")
        << "conditions-intel-laptop"
        << FileChanges{{"sys/class/power_supply/AC/online", "1"},
                       {"sys/class/power_supply/BAT0/status", "Full"}}
        << std::vector<pid_t>{4101, 4102}
        << FileChanges{{"sys/class/power_supply/AC/online", "0"},
                       {"sys/class/power_supply/BAT0/status", "Discharging"}}
        << QStringList{"Taktregler: powersave",
                       "Taktbereich: 1,30–1,70 GHz",
                       "Höchste Temperatur: 96 °C",
                       "Drosselung: keine",
                       "Stromversorgung: Akku",
                       "Last vor dem Start: 0,3",
                       "Logische CPUs: Prozess 1 auf CPU 0; Prozess 2 auf CPU 2",
                       "Nicht vergleichbar: der Taktregler spart Strom.",
                       "Nicht vergleichbar: Betrieb mit Akku."};
    // A run over before the first sample: no worker was seen, so no clock either.
    QTest::newRow("Intel laptop, no worker seen")
        << "conditions-intel-laptop" << FileChanges{} << std::vector<pid_t>{0, 0} << FileChanges{}
        << QStringList{"Taktregler: powersave",
                       "Taktbereich: unbekannt",
                       "Höchste Temperatur: 96 °C",
                       "Drosselung: keine",
                       "Stromversorgung: Akku",
                       "Last vor dem Start: 0,3",
                       "Logische CPUs: unbekannt",
                       "Nicht vergleichbar: der Taktregler spart Strom.",
                       "Nicht vergleichbar: Betrieb mit Akku."};
    // k10temp's Tctl beside the warmer graphics card and disk; a mouse's battery is no power
    // supply of the machine; AMD processors have no throttle counters.
    QTest::newRow("AMD desktop") << "conditions-amd-desktop" << FileChanges{}
                                 << std::vector<pid_t>{4101, 4102} << FileChanges{}
                                 << QStringList{
                                        "Taktregler: performance",
                                        "Taktbereich: 4,55–4,60 GHz",
                                        "Höchste Temperatur: 71 °C",
                                        "Drosselung: unbekannt",
                                        "Stromversorgung: unbekannt",
                                        "Last vor dem Start: 0,08",
                                        "Logische CPUs: Prozess 1 auf CPU 0; Prozess 2 auf CPU 1"};
    // A worker that moved between processors, seen on both.
    QTest::newRow("AMD desktop, worker moved")
        << "conditions-amd-desktop" << FileChanges{} << std::vector<pid_t>{4101, 0}
        << FileChanges{{"proc/self/task/4101/stat",
                        "4101 (nolvak) R 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 "
                        "0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 5 0 0"}}
        << QStringList{"Taktregler: performance",
                       "Taktbereich: 2,20–4,55 GHz",
                       "Höchste Temperatur: 71 °C",
                       "Drosselung: unbekannt",
                       "Stromversorgung: unbekannt",
                       "Last vor dem Start: 0,08",
                       "Logische CPUs: Prozess 1 auf CPU 0, 5"};
    // An unknown power source or missing throttle counters are no reason against comparing, so no
    // such line follows. A load of zero is printed without decimals.
    QTest::newRow("ARM board") << "conditions-arm-board" << FileChanges{}
                               << std::vector<pid_t>{4101, 4102} << FileChanges{}
                               << QStringList{
                                      "Taktregler: schedutil",
                                      "Taktbereich: 1,61–1,80 GHz",
                                      "Höchste Temperatur: 58 °C",
                                      "Drosselung: unbekannt",
                                      "Stromversorgung: unbekannt",
                                      "Last vor dem Start: 0",
                                      "Logische CPUs: Prozess 1 auf CPU 4; Prozess 2 auf CPU 5"};
    // Without frequency, temperature and power data the lines stay, as "unbekannt", and none of
    // them makes the run incomparable. Load and processor are still known, and the load of 1.5 is
    // over half of the logical processors, which is the single reason here.
    QTest::newRow("virtual machine")
        << "conditions-vm" << FileChanges{} << std::vector<pid_t>{4101} << FileChanges{}
        << QStringList{
               "Taktregler: unbekannt",
               "Taktbereich: unbekannt",
               "Höchste Temperatur: unbekannt",
               "Drosselung: unbekannt",
               "Stromversorgung: unbekannt",
               "Last vor dem Start: 1,5",
               "Logische CPUs: Prozess 1 auf CPU 1",
               "Nicht vergleichbar: Last vor dem Start über der Hälfte der logischen CPUs."};
}

void TestRunConditions::fixtureRuns()
{
    QFETCH(QString, tree);
    // The alias matters here: the comma in QMap<QString, QByteArray> would split the macro's
    // arguments.
    QFETCH(FileChanges, beforeStart);
    QFETCH(std::vector<pid_t>, workers);
    QFETCH(FileChanges, duringRun);
    QFETCH(QStringList, expected);

    // The copy is deleted when the test function ends, also when a QVERIFY returns early, and the
    // fixture itself stays untouched for the next row.
    const QTemporaryDir root;
    QVERIFY(root.isValid());
    QVERIFY(CopyTree(TestDataPath(tree), root.path()));
    QVERIFY(Apply(root.path(), beforeStart));

    RunConditionsRecorder recorder(root.path());
    // Values from before the run, such as the load, belong to begin, so it comes ahead of the
    // samples. The change lies between two samples: the first sees the old state, the second the
    // new one, and finish has to merge both.
    recorder.begin();
    recorder.sample(workers);
    QVERIFY(Apply(root.path(), duringRun));
    recorder.sample(workers);
    const RunConditions conditions = recorder.finish();
    // The empty list holds the workers' CPU shares, so no line about disturbed workers can appear.
    // The locale is fixed because the decimal comma depends on it.
    QCOMPARE(RunConditionLines(conditions, {}, QLocale(QLocale::German)), expected);
}

// Both workers ended before the first sample saw them in their run body: the processors they
// ended on still name them, and the clock is read from those processors.
void TestRunConditions::shortRunNamesWhereItsWorkersEnded()
{
    // Reads the fixture in place, since this test changes no file.
    RunConditionsRecorder recorder(TestDataPath(QStringLiteral("conditions-intel-laptop")));
    recorder.begin();
    recorder.sample({0, 0});
    // Workers count from 0 here and from 1 in the text: (1, 2) becomes "Prozess 2 auf CPU 2". Both
    // calls come before finish, which still has to read the clocks of these processors.
    recorder.workerRanOn(0, 0);
    recorder.workerRanOn(1, 2);
    const QStringList lines = RunConditionLines(recorder.finish(), {}, QLocale(QLocale::German));
    QVERIFY2(lines.contains("Logische CPUs: Prozess 1 auf CPU 0; Prozess 2 auf CPU 2"),
             qPrintable(lines.join(u'\n')));
    // The same range as in the sampled run on this tree. Without the two calls it would be
    // "unbekannt", as in the row where no worker was seen.
    QVERIFY2(lines.contains("Taktbereich: 1,30–1,70 GHz"), qPrintable(lines.join(u'\n')));
}

void TestRunConditions::savesPower_data()
{
    QTest::addColumn<QString>("governor");
    QTest::addColumn<QString>("driver");
    QTest::addColumn<QString>("preference");
    QTest::addColumn<bool>("savesPower");
    // With this driver powersave alone decides; there is no preference to soften it.
    QTest::newRow("classic powersave") << "powersave"
                                       << "acpi-cpufreq"
                                       << "" << true;
    QTest::newRow("classic schedutil") << "schedutil"
                                       << "acpi-cpufreq"
                                       << "" << false;
    // With intel_pstate the same governor name is not enough: the preference decides, so
    // balance_performance passes here and power in the next row does not.
    QTest::newRow("intel_pstate's dynamic powersave") << "powersave"
                                                      << "intel_pstate"
                                                      << "balance_performance" << false;
    QTest::newRow("intel_pstate power preference") << "powersave"
                                                   << "intel_pstate"
                                                   << "power" << true;
    QTest::newRow("amd-pstate-epp performance") << "performance"
                                                << "amd-pstate-epp"
                                                << "performance" << false;
    // The driver name tells the modes apart: under intel_cpufreq powersave has its classic meaning
    // again and counts as saving power.
    QTest::newRow("intel_pstate passive powersave") << "powersave"
                                                    << "intel_cpufreq"
                                                    << "" << true;
    // Nothing known about the policy is not taken as saving power.
    QTest::newRow("no cpufreq") << ""
                                << ""
                                << "" << false;
}

void TestRunConditions::savesPower()
{
    QFETCH(QString, governor);
    QFETCH(QString, driver);
    QFETCH(QString, preference);
    QFETCH(bool, savesPower);
    // The outer parentheses keep the commas in the braces from splitting the macro's arguments.
    QCOMPARE((CpuFreqPolicy{governor, driver, preference, std::nullopt}.SavesPower()), savesPower);
}

void TestRunConditions::conditionTexts_data()
{
    QTest::addColumn<RunConditions>("conditions");
    QTest::addColumn<std::vector<CpuShare>>("workers");
    QTest::addColumn<QLocale>("locale");
    QTest::addColumn<QStringList>("expected");

    RunConditions steady;
    steady.Governors = QStringList{"ondemand", "performance"};
    // Equal limits are printed as one number instead of a range: 3200000 kHz is 3,20 GHz.
    steady.LowestClockKhz = steady.HighestClockKhz = 3200000;
    // Half a degree rounds up, to 71.
    steady.HighestTemperature = 70.5;
    // One event takes the singular and is already enough to make the run incomparable.
    steady.ThrottleEvents = 1;
    steady.Power = PowerSource::Mains;
    // Exactly half of the 4 logical processors, which is still allowed: the German row expects no
    // line about the load.
    steady.LoadBeforeStart = 2.0;
    steady.LogicalProcessors = 4;
    // The second worker has no known processor and is left out of the line, while the first keeps
    // its number.
    steady.WorkerProcessors = {{3}, {}};
    const CpuShare undisturbed{1000, 999, 0};
    // A share's place in the vector gives the worker number, so in the first row the complaint
    // names "Prozess 2".
    const CpuShare disturbed{1000, 620, 41};
    QTest::newRow("German") << steady << std::vector{undisturbed, disturbed}
                            << QLocale(QLocale::German)
                            << QStringList{
                                   "Taktregler: ondemand, performance",
                                   "Taktbereich: 3,20 GHz",
                                   "Höchste Temperatur: 71 °C",
                                   "Drosselung: 1 Ereignis",
                                   "Stromversorgung: Netz",
                                   "Last vor dem Start: 2",
                                   "Logische CPUs: Prozess 1 auf CPU 3",
                                   "Nicht vergleichbar: der Prozessor wurde gedrosselt.",
                                   "Nicht vergleichbar: die Messung von Prozess 2 wurde gestört."};
    RunConditions busy = steady;
    // Rounded to two decimals this is 3.20 again, but it now differs from the upper limit, so a
    // range is printed. 12345678 kHz becomes 12.35.
    busy.LowestClockKhz = 3199999;
    busy.HighestClockKhz = 12345678;
    // Just above half of 4, so this load adds a reason, listed after those about the workers.
    busy.LoadBeforeStart = 2.01;
    // Known to be zero: the text says "keine" and the reason about throttling disappears.
    busy.ThrottleEvents = 0;
    // The English locale changes the decimal separator and nothing else. Both workers are
    // disturbed, and each gets a line of its own.
    QTest::newRow("English, long clock, load above half")
        << busy << std::vector{disturbed, disturbed} << QLocale(QLocale::English)
        << QStringList{
               "Taktregler: ondemand, performance",
               "Taktbereich: 3.20–12.35 GHz",
               "Höchste Temperatur: 71 °C",
               "Drosselung: keine",
               "Stromversorgung: Netz",
               "Last vor dem Start: 2.01",
               "Logische CPUs: Prozess 1 auf CPU 3",
               "Nicht vergleichbar: die Messung von Prozess 1 wurde gestört.",
               "Nicht vergleichbar: die Messung von Prozess 2 wurde gestört.",
               "Nicht vergleichbar: Last vor dem Start über der Hälfte der logischen CPUs."};
}

void TestRunConditions::conditionTexts()
{
    QFETCH(RunConditions, conditions);
    QFETCH(std::vector<CpuShare>, workers);
    QFETCH(QLocale, locale);
    QFETCH(QStringList, expected);
    QCOMPARE(RunConditionLines(conditions, workers, locale), expected);
}

QTEST_GUILESS_MAIN(TestRunConditions)
#include "tst_runconditions.moc"
