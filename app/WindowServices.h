#pragma once

#include "env/AllowedCpus.h"
#include "env/SystemFacts.h"
#include "runs/ResultsDatabase.h"

#include <QString>
#include <QUrl>

#include <functional>

// What the main window asks of the desktop and the machine. Tests replace any of them.
struct WindowServices
{
    std::function<void(const QUrl &)> openUrl = OpenWithDesktop;
    std::function<SystemFacts()> readSystemFacts = [] { return ReadSystemFacts(); };
    std::function<void(const QString &caption, const QString &text)> showError = ShowErrorBox;
    // The folder the settings file is looked for in first.
    std::function<QString()> executableDirectory = ExecutableDirectory;
    // Where the kernel's sys and proc trees lie, for the run's conditions and the fast cores.
    QString machineRoot = QStringLiteral("/");
    // The logical processors the workers may be pinned to.
    std::function<std::vector<int>()> allowedCpus = [] { return AllowedCpus(); };
    // The results database the finished rounds go to.
    QString resultsFile = ResultsDatabase::userFileName();

    static void OpenWithDesktop(const QUrl &url);
    static void ShowErrorBox(const QString &caption, const QString &text);
    static QString ExecutableDirectory();
};
