#include "WindowFixture.h"

#include <QDir>
#include <QFile>
#include <QTest>

WindowFixture::WindowFixture(quint8 physicalCores)
{
    facts.ProductName = QStringLiteral("Test OS");
    facts.Name = QStringLiteral("Test CPU");
    facts.PhysicalCore = physicalCores;
    WindowServices services;
    services.openUrl = [this](const QUrl &url) { openedUrls << url; };
    services.readSystemFacts = [this] { return facts; };
    services.showError = [this](const QString &caption, const QString &text) {
        errors << caption + QLatin1Char('\n') + text;
    };
    services.executableDirectory = [this] { return m_settingsDir.path(); };
    m_window = std::make_unique<TMainPI>(services);
}

TMainPI &WindowFixture::show()
{
    m_window->show();
    if (!QTest::qWaitForWindowExposed(m_window.get()))
        qWarning("window not exposed");
    return *m_window;
}

void WindowFixture::closeAndDestroy()
{
    m_window->close();
    m_window.reset();
}

QString WindowFixture::settingsFile() const
{
    return QDir(m_settingsDir.path()).filePath(QStringLiteral("Nolvak.cfg"));
}

void WindowFixture::writeSettings(const QByteArray &content) const
{
    QFile file(settingsFile());
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
}

QByteArray WindowFixture::readSettings() const
{
    QFile file(settingsFile());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}
