/*
 * Checks which settings file SettingsLocation::Find picks for a given program folder, and that
 * FormStorage creates the user's folder at the first save, not while reading. init() and cleanup()
 * run around each table row and give it a fresh temporary root. The environment variables that
 * lead to the user's folder point below that root, so the real configuration stays untouched.
 */
#include "env/FormStorage.h"
#include "env/SettingsLocation.h"

#include <QtTest>

#include <memory>

class TestSettingsLocation : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void choosesFolder_data();
    void choosesFolder();
    void userFolderMadeAtFirstSave_data();
    void userFolderMadeAtFirstSave();

private:
    // Usable only between init() and cleanup(), as m_root is empty outside them.
    QString path(const QString &name) const { return m_root->filePath(name); }

    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_home;
    QByteArray m_configHome;
};

void TestSettingsLocation::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_home = qgetenv("HOME");
    // A variable that is not set gives a null array, which cleanup() tells apart from one set to
    // an empty text.
    m_configHome = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(path(QStringLiteral("config"))));
}

void TestSettingsLocation::cleanup()
{
    qputenv("HOME", m_home);
    if (m_configHome.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", m_configHome);
    // A read-only executable folder must be writable again for the temporary folder to go.
    QFile::setPermissions(path(QStringLiteral("bin")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_root.reset();
}

void TestSettingsLocation::choosesFolder_data()
{
    QTest::addColumn<bool>("folderExists");
    QTest::addColumn<bool>("fileBeside");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<bool>("inUserFolder");
    // The rows give the order of choice: a file already beside the program wins even in a
    // read-only folder, then a writable folder, then the user's folder.
    QTest::newRow("file beside a read-only folder") << true << true << true << false;
    QTest::newRow("writable folder without the file") << true << false << false << false;
    QTest::newRow("read-only folder without the file") << true << false << true << true;
    QTest::newRow("folder that does not exist") << false << false << false << true;
}

void TestSettingsLocation::choosesFolder()
{
    QFETCH(bool, folderExists);
    QFETCH(bool, fileBeside);
    QFETCH(bool, readOnly);
    QFETCH(bool, inUserFolder);

    const QString bin = path(QStringLiteral("bin"));
    const QString beside = bin + QStringLiteral("/Nolvak.cfg");
    if (folderExists)
        QVERIFY(QDir().mkdir(bin));
    // The file has to be made before the folder loses its write permission. Opening it for writing
    // is enough to create it, empty.
    if (fileBeside) {
        QFile file(beside);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (readOnly) {
        QVERIFY(QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner));
        // For the superuser the folder still counts as writable, which would change the expected
        // choice. With a file beside the program the choice does not depend on that, so that row
        // runs anyway.
        if (QFileInfo(bin).isWritable() && !fileBeside)
            QSKIP("the superuser writes into read-only folders");
    }

    const SettingsLocation location = SettingsLocation::Find(bin);
    QCOMPARE(location.fileName,
             inUserFolder ? path(QStringLiteral("config/nolvak/Nolvak.cfg")) : beside);
    // Set only for the user's folder, which may not exist yet.
    QCOMPARE(location.createFolder, inUserFolder);
}

void TestSettingsLocation::userFolderMadeAtFirstSave_data()
{
    QTest::addColumn<bool>("configHomeSet");
    QTest::addColumn<QString>("expected"); // below the temporary root
    QTest::newRow("XDG_CONFIG_HOME") << true << "config/nolvak/Nolvak.cfg";
    QTest::newRow("home folder") << false << "home/.config/nolvak/Nolvak.cfg";
}

void TestSettingsLocation::userFolderMadeAtFirstSave()
{
    QFETCH(bool, configHomeSet);
    QFETCH(QString, expected);
    // Without XDG_CONFIG_HOME the choice falls back to .config in the home folder, so HOME is
    // moved below the temporary root too.
    if (!configHomeSet) {
        qunsetenv("XDG_CONFIG_HOME");
        qputenv("HOME", QFile::encodeName(path(QStringLiteral("home"))));
    }

    // Nothing creates "missing", so the program folder is ruled out and the user's folder is
    // chosen.
    const SettingsLocation location = SettingsLocation::Find(path(QStringLiteral("missing")));
    QCOMPARE(location.fileName, path(expected));
    FormStorage storage;
    storage.setLocation(location);
    const StoredControls current{16384, 2, 3};
    QVERIFY(storage.RestoreSettings(current) == current);
    QVERIFY(!QFileInfo::exists(QFileInfo(location.fileName).absolutePath())); // reading makes none

    // No level of the path exists yet, so the save has to create them all: home, .config and
    // nolvak in the second row.
    QVERIFY(storage.SaveSettings(current));
    QFile file(location.fileName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[TMainPI]\r\nFormVersion=0\r\nedit1_Value=16384\r\n"
                                        "ComboBox2_ItemIndex=2\r\nPisets_ItemIndex=3\r\n"));
}

QTEST_GUILESS_MAIN(TestSettingsLocation)
#include "tst_settingslocation.moc"
