#pragma once

#include "app/TMainPI.h"

#include <QTemporaryDir>
#include <QUrl>

#include <memory>

// A main window on the offscreen platform with the machine replaced: given facts, a settings
// folder of its own, the kernel's files of a fixture tree under tests/data (a virtual machine's
// unless a test names another), and an opener and error box that only record what they were given.
class WindowFixture
{
public:
    explicit WindowFixture(quint8 physicalCores = 2,
                           const QString &machineTree = QStringLiteral("conditions-vm"));

    TMainPI &window() { return *m_window; }
    // Builds the window (creation steps) and shows it (restore and show steps).
    TMainPI &show();
    // Closes the window and destroys it, as the program's end does; the destructor does it too.
    void closeAndDestroy();
    ~WindowFixture();

    // Whether the window is in its running state: STOP is enabled.
    bool isRunning() const;
    // Handles events until every slot's worker has ended and its queued effects are applied.
    void letWorkersEnd();

    QString settingsFile() const;
    QString resultsFile() const; // the window's results database
    bool writeSettings(const QByteArray &content) const;
    QByteArray readSettings() const;

    template <typename Widget> Widget *child(const QString &name) const
    {
        return m_window->findChild<Widget *>(name);
    }

    QList<QUrl> openedUrls;
    QStringList errors; // caption, a line break, text
    SystemFacts facts;
    // The processors the window may pin workers to; empty: every one of the tree.
    std::vector<int> allowedCpus;

private:
    QTemporaryDir m_settingsDir;
    std::unique_ptr<TMainPI> m_window;
};
