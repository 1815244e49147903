#pragma once

#include "runs/ThreadPriority.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One worker's part of a finished run.
struct ReportedWorker
{
    std::optional<QString> failure; // why the run failed (RunFailureText); then nothing else
    double elapsedMs = 0;
    quint32 crc = 0;
    QString verdict;   // VerdictText; empty for an unchecked result
    QString disturbed; // DisturbedWorkerText; empty for an undisturbed worker
};

// What a finished run gives to share in a forum or a chat, as plain values gathered by the window.
struct ResultReport
{
    QString title;      // the program title
    QStringList facts;  // the banner's lines, blanks around them left out
    QDateTime finished; // when the run's last worker ended
    int digitCount = 0; // n
    QString priority;   // the level the workers computed at, and why where not the chosen one
    QString kernel;     // the engine's kernel
    std::vector<ReportedWorker> workers;
    std::optional<QString> mean; // the run summary; none when every worker failed
    QStringList conditions;      // the status bar's tooltip, "Nicht vergleichbar" lines included
};

// The priority line's text: the level the workers computed at, and the chosen one where this
// user may not raise threads to it ("NORMAL (HOCH gewählt, für diesen Benutzer nicht erlaubt)").
QString PriorityReportText(ThreadPriority chosen, ThreadPriority inForce);

// The report as one plain-text block, lines ended by LF; seconds and the digit count in the run
// number format of locale.
QString ResultReportText(const ResultReport &report, const QLocale &locale = QLocale());
