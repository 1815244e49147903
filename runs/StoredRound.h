#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// One worker's result in one run of a stored round. A stored run ended without interruption, so
// a result either finished (seconds, CRC-32, verdict, share set) or failed (failure set).
struct StoredResult
{
    int run = 0;    // 1 on
    int worker = 0; // 1 on
    std::optional<double> seconds;
    std::optional<quint32> crc;
    std::optional<QString> verdict; // "correct", "unchecked", "wrong" or "disagreeing"
    std::optional<int> cpu;
    std::optional<double> cpuShare;
    std::optional<bool> disturbed;
    std::optional<QString> failure; // the reason, in words

    bool operator==(const StoredResult &) const = default;
};

// The runs of one benchmark that ended without interruption, as the results database keeps them:
// what ran where, what it came to and what it was measured under.
struct StoredRound
{
    qint64 id = 0;      // the database's, 0 before it is stored
    QString program;    // "nolvak" (the window) or "nolvak-cli"
    QDateTime finished; // UTC, whole seconds
    QString host;
    QString version; // the program's
    QString os;
    QString processor;
    QString kernelRelease; // as uname -r prints it
    QString engineKernel;
    int digits = 0;
    int workers = 0;
    QString priority; // the level in force
    bool pinned = false;
    bool failed = false; // some worker's run failed
    std::optional<double> meanSeconds;
    // JSON text, as nolvak-cli's report writes "conditions" and "not_comparable".
    QString conditions;
    QString notComparable;
    std::vector<StoredResult> results; // run by run, each in worker order

    bool operator==(const StoredRound &) const = default;
};
