#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// One worker's part of a finished run.
struct ReportedWorker
{
    std::optional<QString> failure; // what the column tells of a failed run; then nothing else
    double elapsedMs = 0;
    quint32 crc = 0;
    QString verdict; // VerdictText; empty for an unchecked result
};

// What a finished run gives to share in a forum or a chat, as plain values gathered by the window.
struct ResultReport
{
    QString title;      // the program title
    QStringList facts;  // the banner's lines, blanks around them left out
    int digitCount = 0; // n
    QString kernel;     // the engine's kernel
    std::vector<ReportedWorker> workers;
    std::optional<QString> mean; // the run summary; none when every worker failed
};

// The report as one plain-text block, lines ended by LF; seconds and the digit count in the run
// number format of locale.
QString ResultReportText(const ResultReport &report, const QLocale &locale = QLocale());
