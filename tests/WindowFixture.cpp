/*
 * Sets up a main window whose services are replaced by the fixture's own data: URLs and errors are
 * recorded in lists, and settings and results live in the fixture's directory. Tests show the
 * window, wait for its workers and read or write its files through the same paths. The service
 * lambdas capture the fixture, so the window is closed and destroyed before the fixture's members
 * go.
 */
#include "tests/WindowFixture.h"

#include "runs/WorkerSlot.h"
#include "tests/TestFiles.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

WindowFixture::WindowFixture(quint8 physicalCores, const QString &machineTree)
{
    facts.ProductName = QStringLiteral("Test OS");
    facts.Name = QStringLiteral("Test CPU");
    facts.PhysicalCore = physicalCores;
    WindowServices services;
    services.openUrl = [this](const QUrl &url) { openedUrls << url; };
    // Read at each call, so a test can change facts, and allowedCpus likewise, after construction.
    services.readSystemFacts = [this] { return facts; };
    services.showError = [this](const QString &caption, const QString &text) {
        errors << caption + QLatin1Char('\n') + text;
    };
    services.executableDirectory = [this] { return m_settingsDir.path(); };
    // An absolute machineTree such as "/" passes through unchanged, because QDir::filePath returns
    // absolute paths as they are.
    services.machineRoot = TestDataPath(machineTree);
    services.allowedCpus = [this] { return allowedCpus; };
    services.resultsFile = resultsFile();
    m_window = std::make_unique<TMainPI>(services);
}

TMainPI &WindowFixture::show()
{
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("window not exposed");
    return *m_window;
}

WindowFixture::~WindowFixture()
{
    closeAndDestroy();
}

void WindowFixture::closeAndDestroy()
{
    // A test may already have closed the window itself; the destructor's call then does nothing.
    if (!m_window)
        return;
    m_window->close();
    m_window.reset();
}

bool WindowFixture::isRunning() const
{
    return child<QPushButton>(QStringLiteral("Button6"))->isEnabled();
}

void WindowFixture::letWorkersEnd()
{
    for (int k = 1; k <= 4; ++k)
        m_window->workerSlot(k).waitForEnd();
    // Delivers events still queued once the last worker has ended.
    QCoreApplication::processEvents();
}

QString WindowFixture::resultsFile() const
{
    return QDir(m_settingsDir.path()).filePath(QStringLiteral("results.sqlite"));
}

QString WindowFixture::settingsFile() const
{
    return QDir(m_settingsDir.path()).filePath(QStringLiteral("Nolvak.cfg"));
}

bool WindowFixture::writeSettings(const QByteArray &content) const
{
    return WriteFile(settingsFile(), content);
}

QByteArray WindowFixture::readSettings() const
{
    return ReadFile(settingsFile());
}
