#pragma once

#include "runs/StoredRound.h"

#include <QString>
#include <QVariantList>

#include <optional>
#include <vector>

// Which stored rounds to read; an empty field takes any.
struct RoundFilter
{
    std::optional<int> digits;
    std::optional<int> workers;
};

// The user's finished benchmarks, kept in one SQLite file that nolvak-cli adds to and the window
// reads back. Several programs may write it at once: each waits up to 10 s for another's write,
// and a round goes in whole or not at all. Nothing here throws; every failure comes back as one
// English sentence in the form of nolvak-cli's error lines, lower case without a full stop.
class ResultsDatabase
{
public:
    // The version of the tables below, kept in the file. A file of a later version is left
    // untouched.
    static constexpr int SchemaVersion = 2;

    // $XDG_DATA_HOME/nolvak/results.sqlite, else ~/.local/share/nolvak/results.sqlite.
    static QString userFileName();

    enum class Access
    {
        ReadWrite,
        ReadOnly // changes nothing on disk: a missing or damaged file is a problem
    };

    // Opens fileName. To write, it and its folder are created where missing, and a damaged file
    // is moved aside, never deleted, and a new database started in its place.
    explicit ResultsDatabase(QString fileName = userFileName(), Access access = Access::ReadWrite);
    ~ResultsDatabase();
    ResultsDatabase(const ResultsDatabase &) = delete;
    ResultsDatabase &operator=(const ResultsDatabase &) = delete;

    bool isOpen() const { return m_problem.isEmpty(); }
    // Why it is not open; empty when it is.
    const QString &problem() const { return m_problem; }
    // What the user must know although it opened: where a damaged file went; empty otherwise.
    const QString &notice() const { return m_notice; }

    enum class Content
    {
        Whole,
        WithoutResults // the rounds alone, for lists of many
    };

    // Adds round and its results in one transaction; returns why it could not, empty when stored.
    QString store(const StoredRound &round);
    // Deletes the rounds of these ids and their results, all or none; returns why it could not.
    QString remove(const std::vector<qint64> &ids);
    // The latest count rounds that filter lets through, newest first; problem gets why they
    // could not be read.
    std::vector<StoredRound> newestRounds(int count, QString &problem,
                                          const RoundFilter &filter = {},
                                          Content content = Content::Whole) const;
    // The latest count rounds that did not fail and listed nothing as not comparable, of the same
    // host, digit count, worker count, engine kernel and priority as round; newest first.
    std::vector<StoredRound> comparableRoundsLike(const StoredRound &round, int count,
                                                  QString &problem) const;

private:
    QString open();
    QString moveDamagedFileAside();
    QString withFullDisk(const QString &reason) const;
    // The rounds that condition (SQL after WHERE, with a ? for each of values) selects.
    std::vector<StoredRound> readRounds(const QString &condition, const QVariantList &values,
                                        int count, Content content, QString &problem) const;

    QString m_fileName;
    Access m_access;
    QString m_connection;
    QString m_problem;
    QString m_notice;
    int m_version = 0; // the file's schema version once open
};
