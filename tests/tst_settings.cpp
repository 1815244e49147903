/*
 * Runs FormStorage through whole restore-and-save cycles on real files in temporary folders, then
 * compares the bytes, modes, owners and inodes that result. A storage has to restore before a save
 * writes anything, so the tests call RestoreSettings first and hand SaveSettings the values the
 * window would hold on closing. Helpers at the top build file contents, imitate the window's
 * lists, and set up the conditions for the permission and FIFO cases. Some tests change state that
 * outlives a function, such as a resource limit or a folder's mode; they put it back before
 * checking the outcome, because a failed check returns at once.
 */
#include "env/FormStorage.h"
#include "tests/TestFiles.h"

#include <QtTest>

#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <optional>
#include <sys/fsuid.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// The values are texts rather than numbers, so that rows can hold what is no integer. The keys
// stand in the order a save gives them in a new file, so the result also serves as expected
// output.
QByteArray SettingsFile(const QByteArray &version, const QByteArray &edit1,
                        const QByteArray &comboBox2, const QByteArray &pisets)
{
    return "[TMainPI]\r\nFormVersion=" + version + "\r\nedit1_Value=" + edit1 +
           "\r\nComboBox2_ItemIndex=" + comboBox2 + "\r\nPisets_ItemIndex=" + pisets + "\r\n";
}

// Here the first argument is the edit1 value, not the version: SettingsFile("5", "1", "0") gives
// FormVersion=0, edit1_Value=5, ComboBox2_ItemIndex=1 and Pisets_ItemIndex=0.
QByteArray SettingsFile(const QByteArray &edit1, const QByteArray &comboBox2,
                        const QByteArray &pisets)
{
    return SettingsFile("0", edit1, comboBox2, pisets);
}

// A drop-down list given an index outside its entries shows no entry, so the window saves -1.
StoredControls AsWindowShows(StoredControls values)
{
    // With 8 entries, index 7 stays 7, while 12 and -1 both give -1.
    const auto shown = [](int index, int count) {
        return index >= 0 && index < count ? index : -1;
    };
    values.comboBox2ItemIndex = shown(values.comboBox2ItemIndex, 3);
    values.pisetsItemIndex = shown(values.pisetsItemIndex, 8);
    return values;
}

// Follows symbolic links, as stat does. A failure only logs a warning and returns zeros, because
// the check macros return without a value and so cannot be used in here.
struct stat StatusOf(const QString &path)
{
    // The word struct is required, since the function stat hides the type of the same name.
    struct stat status = {};
    if (stat(QFile::encodeName(path).constData(), &status) != 0)
        qWarning("cannot stat %s", qPrintable(path));
    return status;
}

// Serves as group id too, which is why one comparison below casts it to gid_t.
constexpr uid_t Nobody = 65534;

// Makes this thread check file access as nobody while it lives, as an ordinary user would meet
// it: the superuser passes every permission check, nobody passes only those its bits grant.
class FileAccessAsNobody
{
public:
    FileAccessAsNobody()
    {
        setfsgid(Nobody);
        // On Linux, moving the file-system user id from 0 to another value also takes the
        // file-related capabilities out of the thread's effective set, and moving it back to 0
        // returns them. The effective user id stays 0, so geteuid() still reports the superuser
        // meanwhile.
        setfsuid(Nobody);
    }
    ~FileAccessAsNobody()
    {
        // Goes back to 0 rather than to remembered ids, so an object may be made only where
        // geteuid() is 0. The calls return the previous id and report no failure.
        setfsuid(0);
        setfsgid(0);
    }
    // A copy would switch back to root when it ended, while the first object still lived.
    FileAccessAsNobody(const FileAccessAsNobody &) = delete;
    FileAccessAsNobody &operator=(const FileAccessAsNobody &) = delete;
};

// Frees a caller blocked in opening a FIFO for reading, so that such a fault fails the test
// instead of hanging it: once a grace period has passed, it opens the FIFO's writing end over and
// over, which succeeds only while a reader has it open.
class FifoRescuer
{
public:
    // The thread gets its own encoded copy of the name and shares only the two atomic flags with
    // the caller.
    explicit FifoRescuer(const QString &fifo)
        : m_thread([this, name = QFile::encodeName(fifo)] {
              QDeadlineTimer grace(2000);
              // Looks at m_done every 10 ms, so stop() need not wait out the 2 seconds. If it is
              // set by then, the second loop is skipped as well and the FIFO is never touched.
              while (!m_done && !grace.hasExpired())
                  QThread::msleep(10);
              while (!m_done) {
                  // With O_NONBLOCK, opening a FIFO for writing fails at once when nobody reads,
                  // instead of blocking this thread too. Success therefore proves that a reader is
                  // there, and closing the descriptor afterwards gives that reader end of file.
                  // The loop goes on because a later call may block as well.
                  const int fd = open(name.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                  if (fd >= 0) {
                      m_rescued = true;
                      close(fd);
                  }
                  QThread::msleep(10);
              }
          })
    {
    }
    // A check that fails before stop() leaves the test early; destroying a thread that is still
    // joinable would end the whole process.
    ~FifoRescuer() { stop(); }
    FifoRescuer(const FifoRescuer &) = delete;
    FifoRescuer &operator=(const FifoRescuer &) = delete;

    // Whether someone was found blocked.
    bool stop()
    {
        m_done = true;
        // Makes a second call harmless: noRegularFile() calls stop() itself and the destructor
        // calls it again. After the join, m_rescued can no longer change.
        if (m_thread.joinable())
            m_thread.join();
        return m_rescued;
    }

private:
    std::atomic<bool> m_done{false};
    std::atomic<bool> m_rescued{false};
    // Declared last, because members are initialised in this order and the thread reads both flags
    // as soon as it starts.
    std::thread m_thread;
};

} // namespace

// QtTest calls initTestCase() first and the other slots in the order declared. A slot whose name
// ends in _data is no test: it fills the table for the slot it is named after, which then runs
// once per row and fetches the columns by name.
class TestSettings : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void restoreAndSave_data();
    void restoreAndSave();
    void flagsAndSaveBeforeRestore();
    void unwritablePlaceReportsFailure_data();
    void unwritablePlaceReportsFailure();
    void writeFailingMidwayKeepsOldFile();
    void saveKeepsMode_data();
    void saveKeepsMode();
    void saveAsRootKeepsOtherOwner();
    void folderWithoutWriteAccess_data();
    void folderWithoutWriteAccess();
    void noRegularFile_data();
    void noRegularFile();
    void symbolicLinkToFile();
};

void TestSettings::initTestCase()
{
    // When initTestCase() fails, QtTest skips the remaining tests, so unreadable data shows up as
    // this one message.
    QVERIFY2(!ReadTestData(QStringLiteral("settings/foreign.cfg")).isEmpty(),
             "tests/data must be readable");
}

void TestSettings::restoreAndSave_data()
{
    QTest::addColumn<QByteArray>("content"); // empty: no file
    // The three numbers are what RestoreSettings returns, before AsWindowShows() adjusts them; the
    // saved column is the file after that adjustment.
    QTest::addColumn<int>("edit1");
    QTest::addColumn<int>("comboBox2");
    QTest::addColumn<int>("pisets");
    QTest::addColumn<QByteArray>("saved");

    const QByteArray firstStart = "[TMainPI]\r\nFormVersion=0\r\nedit1_Value=8192\r\n"
                                  "ComboBox2_ItemIndex=1\r\nPisets_ItemIndex=0\r\n";
    QTest::newRow("first start, no file") << QByteArray() << 8192 << 1 << 0 << firstStart;
    // Too small a number is raised to the minimum of 5, not replaced by the default 8192, and the
    // save writes the raised value.
    QTest::newRow("digit count below minimum")
        << SettingsFile("3", "1", "0") << 5 << 1 << 0 << SettingsFile("5", "1", "0");
    // A number too large for an int still counts as a number: it ends at the upper bound
    // 999999999, and its negative counterpart below at 5.
    QTest::newRow("digit count beyond 32 bits")
        << SettingsFile("99999999999", "1", "0") << 999999999 << 1 << 0
        << SettingsFile("999999999", "1", "0");
    QTest::newRow("negative digit count beyond 32 bits")
        << SettingsFile("-99999999999", "1", "0") << 5 << 1 << 0 << SettingsFile("5", "1", "0");
    // An unreadable text gives 8192 for edit1 but 0 for both lists. For ComboBox2 that differs
    // from a missing key, which leaves the caller's 1 in place.
    QTest::newRow("texts that are no integers")
        << SettingsFile("abc", "high", "") << 8192 << 0 << 0 << SettingsFile("8192", "0", "0");
    // Reading does not stop at the first odd character: "2.0" gives 0, not 2, and "1e1" gives
    // neither 1 nor 10.
    QTest::newRow("fractions and exponents") << SettingsFile("16384.0", "2.0", "1e1") << 8192 << 0
                                             << 0 << SettingsFile("8192", "0", "0");
    // 0x8000 is 32768. The save writes plain decimal, so the sign, the prefix and the leading zero
    // disappear from the file.
    QTest::newRow("sign, hexadecimal, leading zero")
        << SettingsFile("0x8000", "+2", "07") << 32768 << 2 << 7 << SettingsFile("32768", "2", "7");
    QTest::newRow("priority entry 2")
        << SettingsFile("16384", "2", "1") << 16384 << 2 << 1 << SettingsFile("16384", "2", "1");
    // Restoring does not check an index against the list, so 12 comes back as 12. Only the window,
    // with its 8 entries, turns it into the -1 that is saved.
    QTest::newRow("no entry, entry beyond the list")
        << SettingsFile("8192", "-1", "12") << 8192 << -1 << 12 << SettingsFile("8192", "-1", "-1");
    // Names match without regard to case, and lines already present keep their spelling. Only
    // Pisets_ItemIndex is missing here, so it alone is added, in the usual spelling.
    QTest::newRow("names in another case")
        << QByteArray("[tmainpi]\r\nformversion=0\r\nEDIT1_VALUE=65536\r\n"
                      "ComboBox2_itemindex=0\r\n")
        << 65536 << 0 << 0
        << QByteArray("[tmainpi]\r\nformversion=0\r\nEDIT1_VALUE=65536\r\n"
                      "ComboBox2_itemindex=0\r\nPisets_ItemIndex=0\r\n");
    // Only the text after the equals sign is replaced, so the indentation and the blank before the
    // sign survive. In the second value, the blank after \x01 also ends the escape, which would
    // otherwise take in the digit 2.
    QTest::newRow("blanks and control characters around values")
        << QByteArray("[TMainPI]\r\n  edit1_Value = \t32768 \r\nComboBox2_ItemIndex=\x01 2\x1f\r\n")
        << 32768 << 2 << 0
        << QByteArray("[TMainPI]\r\n  edit1_Value =32768\r\nComboBox2_ItemIndex=2\r\n"
                      "FormVersion=0\r\nPisets_ItemIndex=0\r\n");
    // The stored 3, 2 and 5 are ignored and the caller's values come back. The save then sets
    // FormVersion to 0, so the next start restores again.
    QTest::newRow("FormVersion -1 restores nothing")
        << SettingsFile("-1", "3", "2", "5") << 8192 << 1 << 0 << firstStart;
    // The version is read as a number too: 0x0 counts as 0 and is written back as 0.
    QTest::newRow("FormVersion 0x0") << SettingsFile("0x0", "16384", "0", "1") << 16384 << 0 << 1
                                     << SettingsFile("16384", "0", "1");

    // Only the missing key is added, after the section's last key line; foreign bytes survive.
    const QByteArray foreign = ReadTestData(QStringLiteral("settings/foreign.cfg"));
    QTest::newRow("other sections and keys kept in order")
        << foreign << 131072 << 0 << 0
        << QByteArray(foreign).replace("ComboBox2_ItemIndex=0\r\n",
                                       "ComboBox2_ItemIndex=0\r\nPisets_ItemIndex=0\r\n");
    // Every line keeps its own end; a new line ends with CR LF, as does a last line it follows.
    const QByteArray lfOnly = ReadTestData(QStringLiteral("settings/lf-only.cfg"));
    // The values are in range and already in plain decimal, so saving them must reproduce the file
    // byte for byte.
    QTest::newRow("LF-only line ends, no final line end") << lfOnly << 262144 << 2 << 5 << lfOnly;
    // The value 3 is raised to 5 on its own line, which keeps its LF, while the three added lines
    // end with CR LF.
    QTest::newRow("LF-only line ends, keys added")
        << QByteArray("[TMainPI]\nedit1_Value=3\n") << 5 << 1 << 0
        << QByteArray("[TMainPI]\nedit1_Value=5\nFormVersion=0\r\nComboBox2_ItemIndex=1\r\n"
                      "Pisets_ItemIndex=0\r\n");
    // The empty line between the keys does not end the section. Pisets_ItemIndex is its last key
    // line and has no line end, so it gets CR LF before FormVersion follows.
    QTest::newRow("lines ended by CR alone, key added after the last line")
        << QByteArray("[TMainPI]\redit1_Value=65536\rComboBox2_ItemIndex=0\r\rPisets_ItemIndex=3")
        << 65536 << 0 << 3
        << QByteArray("[TMainPI]\redit1_Value=65536\rComboBox2_ItemIndex=0\r\r"
                      "Pisets_ItemIndex=3\r\nFormVersion=0\r\n");
    // Here \n ends the ComboBox2 line and the \r\n after it is an empty line of its own. Only
    // 0x4000 changes, to 16384.
    QTest::newRow("mixed line ends")
        << QByteArray("[TMainPI]\r\nFormVersion=0\nedit1_Value=0x4000\rComboBox2_ItemIndex=2\n\r\n"
                      "Pisets_ItemIndex=1")
        << 16384 << 2 << 1
        << QByteArray("[TMainPI]\r\nFormVersion=0\nedit1_Value=16384\rComboBox2_ItemIndex=2\n\r\n"
                      "Pisets_ItemIndex=1");
    // Editors on other systems begin UTF-8 files with a byte order mark; it stays.
    const QByteArray bom = ReadTestData(QStringLiteral("settings/bom.cfg"));
    QTest::newRow("byte order mark") << bom << 65536 << 2 << 3 << bom;
    // The mark stands directly before the bracket. If it were taken as part of the line, the
    // section would not be found and a second one would be appended.
    QTest::newRow("byte order mark, key missing")
        << QByteArray("\xef\xbb\xbf[tmainpi]\r\nedit1_Value=16384\r\n") << 16384 << 1 << 0
        << QByteArray("\xef\xbb\xbf[tmainpi]\r\nedit1_Value=16384\r\nFormVersion=0\r\n"
                      "ComboBox2_ItemIndex=1\r\nPisets_ItemIndex=0\r\n");

    // The first line of a key and the first section of a name count; later ones are kept as is.
    QTest::newRow("duplicate keys and sections")
        << QByteArray("[TMainPI]\r\nedit1_Value=16384\r\nedit1_Value=32768\r\n\r\n"
                      "[TMainPI]\r\nPisets_ItemIndex=3\r\n")
        << 16384 << 1 << 0
        << QByteArray("[TMainPI]\r\nedit1_Value=16384\r\nedit1_Value=32768\r\nFormVersion=0\r\n"
                      "ComboBox2_ItemIndex=1\r\nPisets_ItemIndex=0\r\n\r\n"
                      "[TMainPI]\r\nPisets_ItemIndex=3\r\n");
    // QByteArrayLiteral keeps the length of the literal; a QByteArray made from a plain char
    // pointer would end at the leading zero byte. The last line has no end, so CR LF is put in
    // before the new section.
    QTest::newRow("binary garbage, section appended")
        << QByteArrayLiteral("\0\xff\xfe[\x01=\x02\x80\r\n\x1b]\xff") << 8192 << 1 << 0
        << QByteArrayLiteral("\0\xff\xfe[\x01=\x02\x80\r\n\x1b]\xff\r\n") + firstStart;
}

void TestSettings::restoreAndSave()
{
    QFETCH(QByteArray, content);
    QFETCH(int, edit1);
    QFETCH(int, comboBox2);
    QFETCH(int, pisets);
    QFETCH(QByteArray, saved);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Nolvak.cfg"));
    if (!content.isEmpty())
        QVERIFY(WriteFile(path, content));

    FormStorage storage(path);
    // StoredControls{} supplies the values for keys the file lacks; by the first-start row these
    // are 8192, 1 and 0.
    const StoredControls restored = storage.RestoreSettings(StoredControls{});
    QCOMPARE(restored.edit1Value, edit1);
    QCOMPARE(restored.comboBox2ItemIndex, comboBox2);
    QCOMPARE(restored.pisetsItemIndex, pisets);
    QCOMPARE(QFile::exists(path), !content.isEmpty()); // reading never creates the file

    const StoredControls onClose = AsWindowShows(restored);
    QVERIFY(storage.SaveSettings(onClose));
    QCOMPARE(ReadFile(path), saved);

    // What was written reads back as what was saved, and saving it again changes no byte.
    FormStorage nextStart(path);
    // Compared with onClose rather than restored, because the two differ where an index lay
    // outside its list.
    QVERIFY(nextStart.RestoreSettings(StoredControls{}) == onClose);
    QVERIFY(nextStart.SaveSettings(onClose));
    QCOMPARE(ReadFile(path), saved);
}

// The order of calls decides what a save does: it writes only after a restore, and restored() and
// saved() tell how far the storage has come.
void TestSettings::flagsAndSaveBeforeRestore()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    FormStorage storage(dir.filePath(QStringLiteral("Nolvak.cfg")));

    // Counts as success although nothing is written, so a true result alone does not mean that a
    // file exists; saved() tells the two apart.
    QVERIFY(storage.SaveSettings(StoredControls{}));
    QVERIFY(!QFile::exists(storage.iniFileName()));
    QVERIFY(!storage.restored());
    QVERIFY(!storage.saved());

    storage.RestoreSettings(StoredControls{});
    QVERIFY(storage.restored());
    QVERIFY(!storage.saved());
    QVERIFY(storage.SaveSettings(StoredControls{}));
    QVERIFY(storage.saved());

    // A new restore starts a new cycle and clears saved(), although the file from the earlier save
    // is still there.
    storage.RestoreSettings(StoredControls{});
    QVERIFY(storage.restored());
    QVERIFY(!storage.saved());
}

void TestSettings::unwritablePlaceReportsFailure_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("directoryInPlace");
    QTest::newRow("directory where the file belongs") << "Nolvak.cfg" << true;
    QTest::newRow("missing directory") << "missing/Nolvak.cfg" << false;
}

void TestSettings::unwritablePlaceReportsFailure()
{
    QFETCH(QString, name);
    QFETCH(bool, directoryInPlace);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(name);
    if (directoryInPlace)
        QVERIFY(QDir(dir.path()).mkdir(name));

    FormStorage storage(path);
    // Differs from the defaults in every field, so the next check shows that the caller's own
    // values come back when there is nothing to read.
    const StoredControls current{16384, 2, 3};
    QVERIFY(storage.RestoreSettings(current) == current);
    QVERIFY(storage.restored());
    QVERIFY(!storage.SaveSettings(current));
    QVERIFY(!storage.saved());
    QCOMPARE(QFileInfo(path).isDir(), directoryInPlace);
    // Counts everything in the folder: the directory made above or nothing at all. This also shows
    // that the save neither creates the missing parent folder nor leaves a temporary file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(),
             directoryInPlace ? 1 : 0);
}

// A full disk or a crash during the write must leave the previous file whole. A file-size limit
// makes the write fail part way, as a full disk would, even for root.
void TestSettings::writeFailingMidwayKeepsOldFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Nolvak.cfg"));
    const QByteArray old = ReadTestData(QStringLiteral("settings/foreign.cfg"));
    QVERIFY(WriteFile(path, old));
    FormStorage storage(path);
    storage.RestoreSettings(StoredControls{});

    rlimit limit{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &limit), 0);
    // Only the soft limit drops to 16 bytes. The hard limit stays, because a process without
    // privileges could not raise it again afterwards.
    const rlimit small{16, limit.rlim_max};
    // By default SIGXFSZ ends the process when a write passes the limit. While it is ignored, the
    // write fails with an error instead, which the save can report.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    // The result is kept and checked only after the limit and the handler are back. A check
    // failing in between would return and leave the limit on for the tests that follow.
    const bool savedUnderLimit = storage.SaveSettings(StoredControls{});
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &limit), 0);
    std::signal(SIGXFSZ, oldHandler);

    QVERIFY(!savedUnderLimit);
    QVERIFY(!storage.saved());
    QCOMPARE(ReadFile(path), old);
    // QDir::Hidden brings in names that begin with a dot, so a leftover temporary file of that
    // kind would show as well.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Nolvak.cfg")});

    // The failed save does not use up the restore: the same storage can try again and succeeds
    // once there is room.
    QVERIFY(storage.SaveSettings(StoredControls{}));
    QVERIFY(storage.saved());
    QVERIFY(ReadFile(path) != old);
}

void TestSettings::saveKeepsMode_data()
{
    QTest::addColumn<uint>("mode");
    QTest::newRow("0640") << 0640u;
    QTest::newRow("0664") << 0664u;
    QTest::newRow("0600") << 0600u;
    QTest::newRow("0444, written only by the superuser") << 0444u;
}

void TestSettings::saveKeepsMode()
{
    QFETCH(uint, mode);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Nolvak.cfg"));
    const QByteArray old = SettingsFile("262144", "2", "5");
    QVERIFY(WriteFile(path, old));
    // Set after writing, since a file created under the umask might not get these bits, and 0444
    // would stop an ordinary user from writing the old content.
    QCOMPARE(chmod(QFile::encodeName(path).constData(), mode), 0);

    FormStorage storage(path);
    storage.RestoreSettings(StoredControls{});
    // The superuser may write despite 0444; for others the owner's write bit decides. The folder
    // itself stays writable, so the refusal has to follow from the file's own mode, not from
    // failing to create something beside it.
    const bool writable = geteuid() == 0 || (mode & S_IWUSR) != 0;
    QCOMPARE(storage.SaveSettings(StoredControls{}), writable);
    QCOMPARE(ReadFile(path), writable ? SettingsFile("8192", "1", "0") : old);
    // The mask 07777 removes the file type, which st_mode also holds, and leaves the permission,
    // set-id and sticky bits.
    QCOMPARE(StatusOf(path).st_mode & 07777, mode);
}

// Root saving a file that belongs to someone else must leave it theirs, or their own saves
// fail from then on.
void TestSettings::saveAsRootKeepsOtherOwner()
{
    if (geteuid() != 0)
        QSKIP("only the superuser can give a file to another user; the suite run as root checks "
              "this");
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Nolvak.cfg"));
    QVERIFY(WriteFile(path, ReadTestData(QStringLiteral("settings/foreign.cfg"))));
    const QByteArray name = QFile::encodeName(path);
    QCOMPARE(chown(name.constData(), Nobody, Nobody), 0);
    QCOMPARE(chmod(name.constData(), 0640), 0);

    FormStorage storage(path);
    storage.RestoreSettings(StoredControls{});
    QVERIFY(storage.SaveSettings(StoredControls{16384, 2, 1}));
    QVERIFY(ReadFile(path).contains("edit1_Value=16384\r\n"));
    const struct stat status = StatusOf(path);
    // A file that root creates anew normally belongs to root, so a save that puts a new file in
    // place has to hand it to the old owner and group.
    QCOMPARE(status.st_uid, Nobody);
    QCOMPARE(status.st_gid, gid_t(Nobody));
    QCOMPARE(status.st_mode & 07777, 0640u);
}

void TestSettings::folderWithoutWriteAccess_data()
{
    QTest::addColumn<uint>("fileMode");
    QTest::addColumn<bool>("saved");
    QTest::newRow("writable file is written in place") << 0644u << true;
    QTest::newRow("read-only file stays as it was") << 0444u << false;
}

// No temporary file can be created beside the file. For the superuser, nobody's access checks
// stand in for an ordinary user's.
void TestSettings::folderWithoutWriteAccess()
{
    QFETCH(uint, fileMode);
    QFETCH(bool, saved);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Nolvak.cfg"));
    // Longer than what is saved, so that a write in place must also cut the file short.
    const QByteArray old = ReadTestData(QStringLiteral("settings/foreign.cfg"));
    QVERIFY(WriteFile(path, old));
    const QByteArray folderName = QFile::encodeName(dir.path());
    const QByteArray name = QFile::encodeName(path);
    // With nobody as owner, the owner bits of the folder and the file decide what the thread may
    // do later, as they do for an ordinary user with files of his own.
    if (geteuid() == 0) {
        QCOMPARE(chown(folderName.constData(), Nobody, Nobody), 0);
        QCOMPARE(chown(name.constData(), Nobody, Nobody), 0);
    }
    QCOMPARE(chmod(name.constData(), fileMode), 0);
    // Remembered to show below that the same file was written, not a new one put under its name.
    const ino_t inode = StatusOf(path).st_ino;
    QCOMPARE(chmod(folderName.constData(), 0555), 0);

    FormStorage storage(path);
    storage.RestoreSettings(StoredControls{});
    bool result = false;
    {
        // Stays empty for an ordinary user, whose own rights already apply. The block ends the
        // object's life right after the save, so the rest runs with the superuser's rights again.
        std::optional<FileAccessAsNobody> asNobody;
        if (geteuid() == 0)
            asNobody.emplace();
        result = storage.SaveSettings(StoredControls{16384, 2, 1});
    }
    // Done before any result is checked, so that the temporary folder can be emptied even when a
    // check fails.
    QCOMPARE(chmod(folderName.constData(), 0755), 0);

    QCOMPARE(result, saved);
    QCOMPARE(storage.saved(), saved);
    const QByteArray expected = QByteArray(old)
                                    .replace("edit1_Value=131072", "edit1_Value=16384")
                                    .replace("ComboBox2_ItemIndex=0\r\n",
                                             "ComboBox2_ItemIndex=2\r\nPisets_ItemIndex=1\r\n");
    QCOMPARE(ReadFile(path), saved ? expected : old);
    QCOMPARE(StatusOf(path).st_ino, inode);
    QCOMPARE(StatusOf(path).st_mode & 07777, fileMode);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Nolvak.cfg")});
}

void TestSettings::noRegularFile_data()
{
    QTest::addColumn<bool>("throughLink");
    QTest::newRow("FIFO") << false;
    QTest::newRow("symbolic link to a FIFO") << true;
}

// A FIFO reads as no file, without blocking, and is not written: the save fails and it stays.
void TestSettings::noRegularFile()
{
    QFETCH(bool, throughLink);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Nolvak.cfg"));
    // The link holds the relative name "pipe", which is resolved from the folder the link is in.
    const QString fifo = throughLink ? dir.filePath(QStringLiteral("pipe")) : path;
    QCOMPARE(mkfifo(QFile::encodeName(fifo).constData(), 0644), 0);
    if (throughLink)
        QVERIFY(QFile::link(QStringLiteral("pipe"), path));

    FormStorage storage(path);
    const StoredControls current{16384, 2, 3};
    // Has to run before the first call that could block; started later, it could not free that
    // call.
    FifoRescuer rescuer(fifo);
    QVERIFY(storage.RestoreSettings(current) == current);
    QVERIFY(storage.restored());
    QVERIFY(!storage.SaveSettings(current));
    // Stopping joins the thread, so the answer covers both the restore and the save above.
    QVERIFY2(!rescuer.stop(), "blocked in opening the FIFO");
    QVERIFY(!storage.saved());
    struct stat status = {};
    // lstat() does not follow links, so this looks at the entry itself and would notice a regular
    // file or a link put in the FIFO's place.
    QCOMPARE(lstat(QFile::encodeName(fifo).constData(), &status), 0);
    QVERIFY(S_ISFIFO(status.st_mode));
    QCOMPARE(QFileInfo(path).isSymLink(), throughLink);
}

// A link to a regular file is read and written through; the link stays a link.
void TestSettings::symbolicLinkToFile()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath(QStringLiteral("kept.cfg"));
    const QString path = dir.filePath(QStringLiteral("Nolvak.cfg"));
    QVERIFY(WriteFile(target, SettingsFile("32768", "0", "2")));
    QVERIFY(QFile::link(QStringLiteral("kept.cfg"), path));

    FormStorage storage(path);
    const StoredControls restored = storage.RestoreSettings(StoredControls{});
    // The extra parentheses keep the commas within the braces from splitting the macro's argument.
    QVERIFY(restored == (StoredControls{32768, 0, 2}));
    QVERIFY(storage.SaveSettings(StoredControls{65536, 1, 3}));
    QVERIFY(QFileInfo(path).isSymLink());
    // The new content has to arrive in the target. Renaming a new file over the link's name would
    // leave kept.cfg with its old values.
    QCOMPARE(ReadFile(target), SettingsFile("65536", "1", "3"));
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
