/*
 * Keeps finished rounds and their per-worker results in an SQLite file, through one named Qt
 * connection per object. The constructor runs open(), which checks the file, moves a damaged one
 * aside, upgrades older tables and returns the failure kept in m_problem; store(), remove() and
 * the reads hand that text on when the database is not open. Writes run between Begin() and
 * Finish(), so that a round is stored or deleted whole or not at all. newestRounds() and
 * comparableRoundsLike() build a condition with its values and leave the reading to readRounds().
 * Failures travel as plain texts, an empty one meaning success.
 */
#include "runs/ResultsDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QStorageInfo>
#include <QStringList>
#include <QVariant>

#include <atomic>
#include <filesystem>
#include <iterator>
#include <system_error>

namespace {

const QString Driver = QStringLiteral("QSQLITE");
// Serves both SQLite's wait and the message in Reason(), where 10000 / 1000 gives "more than 10
// s".
constexpr int BusyTimeoutMs = 10'000;

// SQLite's result codes; Qt reports the extended ones, whose low byte is the primary code.
constexpr int SqliteBusy = 5;
constexpr int SqliteLocked = 6;
constexpr int SqliteCorrupt = 11;
constexpr int SqliteNotADatabase = 26;

// Each statement alone, as QSqlQuery runs one at a time. Schema[v] takes a file of version v to
// version v + 1; a new file goes through them all.
const std::vector<const char *> Schema[] = {
    {
        R"(CREATE TABLE rounds (
            id INTEGER PRIMARY KEY,
            finished TEXT NOT NULL,
            host TEXT NOT NULL,
            version TEXT NOT NULL,
            os TEXT NOT NULL,
            processor TEXT NOT NULL,
            kernel_release TEXT NOT NULL,
            engine_kernel TEXT NOT NULL,
            digits INTEGER NOT NULL,
            workers INTEGER NOT NULL,
            priority TEXT NOT NULL,
            pinned INTEGER NOT NULL,
            failed INTEGER NOT NULL,
            mean_seconds REAL,
            conditions TEXT NOT NULL,
            not_comparable TEXT NOT NULL))",
        R"(CREATE TABLE results (
            round_id INTEGER NOT NULL REFERENCES rounds(id) ON DELETE CASCADE,
            run INTEGER NOT NULL,
            worker INTEGER NOT NULL,
            seconds REAL,
            crc32 INTEGER,
            verdict TEXT,
            cpu INTEGER,
            cpu_share REAL,
            disturbed INTEGER,
            failure TEXT,
            PRIMARY KEY (round_id, run, worker)))",
        // The history compares rounds of one digit count and worker count, newest first.
        "CREATE INDEX rounds_by_count ON rounds (digits, workers, finished)",
        "CREATE INDEX rounds_by_finished ON rounds (finished)",
    },
    // The window stores its rounds too; before, only nolvak-cli did.
    {"ALTER TABLE rounds ADD COLUMN program TEXT NOT NULL DEFAULT 'nolvak-cli'"},
};
// Two steps lead from version 0 to version 2, so a step added to Schema needs SchemaVersion raised
// with it, or the build stops here.
static_assert(std::size(Schema) == ResultsDatabase::SchemaVersion);

// An extended code such as 517, a form of busy, is 2 * 256 + 5, and its low byte gives 5,
// SqliteBusy. A native code that is empty or no number becomes 0, which matches none of the
// constants.
int PrimaryCode(const QSqlError &error)
{
    return error.nativeErrorCode().toInt() & 0xff;
}

// Of the error codes just these two count as damage, which lets open() move the file aside; a file
// that is merely locked may be intact and must stay.
bool IsDamage(const QSqlError &error)
{
    const int code = PrimaryCode(error);
    return code == SqliteCorrupt || code == SqliteNotADatabase;
}

// SQLite's own words ("database or disk is full"), already in lower case.
QString Reason(const QSqlError &error)
{
    // Where the database gives no text of its own, the driver's text stands in.
    QString reason = error.databaseText().isEmpty() ? error.driverText() : error.databaseText();
    const int code = PrimaryCode(error);
    if (code == SqliteBusy || code == SqliteLocked)
        reason += QStringLiteral(" (another program held it for more than %1 s)")
                      .arg(BusyTimeoutMs / 1000);
    return reason;
}

// The C library's "Permission denied" as "permission denied".
QString LowerFirst(QString text)
{
    // A capital not followed by a small letter stays, so "I/O error" keeps its I; a text shorter
    // than two characters is left alone too.
    if (text.size() > 1 && text[0].isUpper() && text[1].isLower())
        text[0] = text[0].toLower();
    return text;
}

// An invalid QVariant is bound as NULL, so a missing number stays apart from a measured 0.
template <typename T> QVariant ValueOrNull(const std::optional<T> &value)
{
    return value ? QVariant::fromValue(*value) : QVariant();
}

// The NULL test comes first because value<T>() would turn NULL into a default such as 0 or an
// empty text.
template <typename T> std::optional<T> Optional(const QVariant &value)
{
    if (value.isNull())
        return std::nullopt;
    return value.value<T>();
}

// Qt binds a null QString as SQL's NULL; a text the round lacks is an empty one.
QVariant SqlText(const QString &text)
{
    return text.isNull() ? QVariant(QStringLiteral("")) : QVariant(text);
}

// UTC in whole seconds and one fixed form, so that ORDER BY finished, which compares texts, sorts
// by time. An invalid time gives an empty text, which is read back as an invalid time.
QString IsoUtc(const QDateTime &time)
{
    return time.toUTC().toString(Qt::ISODate);
}

// Opens the file and checks it, reading only: a later version's file stays as it is. damage
// tells a damaged file apart from other failures.
QString OpenIntact(QSqlDatabase &database, bool &damage)
{
    damage = false;
    if (!database.open()) {
        damage = IsDamage(database.lastError());
        return Reason(database.lastError());
    }
    // Opening can succeed even on a file that is no database, since SQLite reads the content only
    // when a statement needs it; the check here finds that out. The timeout is set first, so that
    // the check waits for another program's lock.
    QSqlQuery query(database);
    if (!query.exec(QStringLiteral("PRAGMA busy_timeout = %1").arg(BusyTimeoutMs)) ||
        !query.exec(QStringLiteral("PRAGMA quick_check")) || !query.next()) {
        damage = IsDamage(query.lastError());
        return Reason(query.lastError());
    }
    // An intact file gives the single row "ok"; otherwise the rows name problems, and the first
    // one serves as the message.
    if (query.value(0).toString() != QLatin1String("ok")) {
        damage = true;
        return query.value(0).toString();
    }
    return {};
}

// Returns -1 for a failed read, because 0 is a real version, that of a file SQLite has just
// created.
int UserVersion(QSqlQuery &query)
{
    if (!query.exec(QStringLiteral("PRAGMA user_version")) || !query.next())
        return -1;
    return query.value(0).toInt();
}

// BEGIN IMMEDIATE takes the write lock at once, so that the busy timeout covers the wait for it;
// a deferred transaction that has read first cannot wait for a writer and fails at once.
bool Begin(QSqlQuery &query)
{
    return query.exec(QStringLiteral("BEGIN IMMEDIATE"));
}

// Commits the transaction when nothing failed in it, else rolls it back; returns the failure, or
// why the commit failed.
QString Finish(QSqlQuery &query, QString failure)
{
    if (failure.isEmpty() && query.exec(QStringLiteral("COMMIT")))
        return {};
    // A failed COMMIT can leave the transaction open, so it goes on to ROLLBACK as well. Its error
    // is read before that, as ROLLBACK replaces the query's last error; callers pass their own
    // failure in as text for the same reason.
    if (failure.isEmpty())
        failure = Reason(query.lastError());
    query.exec(QStringLiteral("ROLLBACK"));
    return failure;
}

// Brings the file to this version, reading its version again inside the transaction: another
// program may have done so since the caller looked.
QString Upgrade(QSqlQuery &query)
{
    if (!Begin(query))
        return Reason(query.lastError());
    const int version = UserVersion(query);
    if (version < 0)
        return Finish(query, Reason(query.lastError()));
    // From version 0 both steps run, from version 1 only Schema[1], which adds the program column,
    // and at version 2 the loop does nothing.
    for (int step = version; step < ResultsDatabase::SchemaVersion; ++step)
        for (const char *statement : Schema[step])
            if (!query.exec(QString::fromLatin1(statement)))
                return Finish(query, Reason(query.lastError()));
    // The number is written in the same transaction as the tables, so that a rollback brings back
    // the old tables together with the old number.
    if (!query.exec(QStringLiteral("PRAGMA user_version = %1").arg(ResultsDatabase::SchemaVersion)))
        return Finish(query, Reason(query.lastError()));
    return Finish(query, {});
}

} // namespace

// Only names the path; the folder is created in open(), and not for read-only access.
QString ResultsDatabase::userFileName()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/nolvak/results.sqlite");
}

ResultsDatabase::ResultsDatabase(QString fileName, Access access)
    : m_fileName(std::move(fileName)), m_access(access)
{
    // Qt's connection names hold for the whole process, and adding a name again replaces the
    // earlier connection. The counter gives each object its own name, and being atomic it does so
    // across threads too.
    static std::atomic<int> instances{0};
    m_connection = QStringLiteral("nolvak-results-%1").arg(instances++);
    m_problem = open();
}

// Where open() returned before adding the connection, there is nothing to undo. The false keeps
// database() from trying to open a connection again that is closed. Its handle is a temporary,
// gone before removeDatabase(), which needs that no handle is still in use.
ResultsDatabase::~ResultsDatabase()
{
    if (!QSqlDatabase::contains(m_connection))
        return;
    QSqlDatabase::database(m_connection, false).close();
    QSqlDatabase::removeDatabase(m_connection);
}

// The order matters: driver, folder and permissions are checked before the connection is added,
// damage before the version, and the version before the journal mode and the tables are touched.
// Read-only access skips the steps that create, move or upgrade a file. A return after
// addDatabase() leaves the connection registered, for the destructor to remove.
QString ResultsDatabase::open()
{
    if (!QSqlDatabase::isDriverAvailable(Driver))
        return QStringLiteral("the SQLite driver of Qt is not installed (Debian package "
                              "libqt6sql6-sqlite)");
    const bool readOnly = m_access == Access::ReadOnly;
    if (readOnly && !QFileInfo::exists(m_fileName))
        return QStringLiteral("%1 does not exist").arg(m_fileName);
    const QString folder = QFileInfo(m_fileName).absolutePath();
    std::error_code error;
    // A folder that exists already is no error. With read-only access nothing is created and error
    // stays clear, so the test below passes.
    if (!readOnly)
        std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error)
        return QStringLiteral("cannot create the folder %1: %2")
            .arg(folder, LowerFirst(QString::fromLocal8Bit(error.message())));
    // SQLite writes its journal beside the file; its own message for either would only say
    // "unable to open database file".
    if (!readOnly && !QFileInfo(folder).isWritable())
        return QStringLiteral("cannot write in the folder %1").arg(folder);
    // A missing file is fine here: the folder is writable, and SQLite creates the file when it
    // opens it.
    if (const QFileInfo file(m_fileName); !readOnly && file.exists() && !file.isWritable())
        return QStringLiteral("cannot write %1").arg(m_fileName);

    QSqlDatabase database = QSqlDatabase::addDatabase(Driver, m_connection);
    database.setDatabaseName(m_fileName);
    if (readOnly)
        database.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    bool damage = false;
    QString failure = OpenIntact(database, damage);
    // With read-only access a damaged file stays in its place, and its failure is returned below.
    if (damage && !readOnly) {
        // Moved while still open: closing a write-ahead database removes its journal by name,
        // which is then no longer there.
        const QString moveFailure = moveDamagedFileAside();
        database.close();
        if (!moveFailure.isEmpty())
            return moveFailure;
        // The old name is free now, so this creates an empty file. It has version 0, and the
        // upgrade below gives it all its tables.
        failure = OpenIntact(database, damage);
    }
    if (!failure.isEmpty())
        return QStringLiteral("cannot open %1: %2").arg(m_fileName, withFullDisk(failure));

    QSqlQuery query(database);
    const int version = UserVersion(query);
    if (version < 0)
        return QStringLiteral("cannot read %1: %2").arg(m_fileName, Reason(query.lastError()));
    // Tested before the journal mode is set, since changing that would already write to the file.
    if (version > SchemaVersion)
        return QStringLiteral("%1 is of a newer version of Nolvak (schema %2, this one knows up to "
                              "%3) and is left as it is")
            .arg(m_fileName)
            .arg(version)
            .arg(SchemaVersion);
    // Kept for readRounds(), which must know whether a file opened to read only has the program
    // column.
    m_version = version;
    if (readOnly)
        return {};
    // Write-ahead: readers never wait for a writer.
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) ||
        !query.exec(QStringLiteral("PRAGMA foreign_keys = ON")))
        return QStringLiteral("cannot open %1: %2")
            .arg(m_fileName, withFullDisk(Reason(query.lastError())));
    // foreign_keys has no effect inside a transaction, so it has to be set before Upgrade() begins
    // one.
    if (version < SchemaVersion)
        if (const QString upgradeFailure = Upgrade(query); !upgradeFailure.isEmpty())
            return QStringLiteral("cannot bring the tables in %1 up to date: %2")
                .arg(m_fileName, withFullDisk(upgradeFailure));
    m_version = SchemaVersion;
    return {};
}

// SQLite says "database or disk is full" only where a write found no room; where creating its
// journal did, it only says "disk I/O error".
QString ResultsDatabase::withFullDisk(const QString &reason) const
{
    constexpr qint64 room = 64 * 1024; // less than the journal's first pages take
    const QStorageInfo disk(QFileInfo(m_fileName).absolutePath());
    // With 65535 bytes left the disk counts as full, with 65536 it does not. A reason that already
    // says "full" is not told twice, and a disk that Qt knows nothing about adds nothing.
    if (reason.contains(QLatin1String("full")) || !disk.isValid() || disk.bytesAvailable() >= room)
        return reason;
    return reason + QStringLiteral(" (the disk is full)");
}

// Gives the file and its journals one new base name, so that SQLite finds the journals beside the
// file they belong to, and frees the old name for a new file.
QString ResultsDatabase::moveDamagedFileAside()
{
    const QString moved =
        m_fileName + QStringLiteral(".corrupt-") +
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
    QFile file(m_fileName);
    // rename() does not overwrite, so a second damaged file moved within the same second fails
    // here and the earlier one is kept.
    if (!file.rename(moved))
        return QStringLiteral("%1 is damaged and cannot be moved aside: %2")
            .arg(m_fileName, LowerFirst(file.errorString()));
    // The write-ahead journal and its index hold part of the file's content.
    for (const QString &suffix : {QStringLiteral("-wal"), QStringLiteral("-shm")})
        if (QFile::exists(m_fileName + suffix))
            QFile::rename(m_fileName + suffix, moved + suffix);
    // The empty return value means success to open(), so only this notice tells that the earlier
    // rounds are now in another file.
    m_notice =
        QStringLiteral("the results database %1 was damaged; it is now %2, and a new one was "
                       "started")
            .arg(m_fileName, moved);
    return {};
}

// Writes the round's row and then one row per result in a single transaction; a statement that
// fails undoes those before it.
QString ResultsDatabase::store(const StoredRound &round)
{
    if (!isOpen())
        return m_problem;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    const auto failed = [this](const QString &reason) {
        return QStringLiteral("cannot write %1: %2").arg(m_fileName, withFullDisk(reason));
    };
    if (!Begin(query))
        return failed(Reason(query.lastError()));
    query.prepare(QStringLiteral(
        "INSERT INTO rounds (finished, host, version, os, processor, kernel_release, "
        "engine_kernel, digits, workers, priority, pinned, failed, mean_seconds, conditions, "
        "not_comparable, program) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // The values are bound by position, so their order must follow the column list above, 16
    // values for 16 columns. A new column needs its place in both, and in the SELECT of
    // readRounds().
    for (const QVariant &value :
         {SqlText(IsoUtc(round.finished)), SqlText(round.host), SqlText(round.version),
          SqlText(round.os), SqlText(round.processor), SqlText(round.kernelRelease),
          SqlText(round.engineKernel), QVariant(round.digits), QVariant(round.workers),
          SqlText(round.priority), QVariant(round.pinned), QVariant(round.failed),
          ValueOrNull(round.meanSeconds), SqlText(round.conditions), SqlText(round.notComparable),
          SqlText(round.program)})
        query.addBindValue(value);
    if (!query.exec())
        return failed(Finish(query, Reason(query.lastError())));
    // Read before the query is prepared anew, as that ends the insert this id belongs to.
    const QVariant roundId = query.lastInsertId();
    query.prepare(QStringLiteral(
        "INSERT INTO results (round_id, run, worker, seconds, crc32, verdict, cpu, cpu_share, "
        "disturbed, failure) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    // exec() starts the positions over, so the statement prepared once takes ten new values for
    // each result. A round without results stores just its own row.
    for (const StoredResult &result : round.results) {
        // A qint64 holds each quint32 without a sign change, up to 4294967295, and readRounds()
        // casts it back to the same number.
        const std::optional<qint64> crc =
            result.crc ? std::optional<qint64>(*result.crc) : std::nullopt;
        for (const QVariant &value :
             {roundId, QVariant(result.run), QVariant(result.worker), ValueOrNull(result.seconds),
              ValueOrNull(crc), ValueOrNull(result.verdict), ValueOrNull(result.cpu),
              ValueOrNull(result.cpuShare), ValueOrNull(result.disturbed),
              ValueOrNull(result.failure)})
            query.addBindValue(value);
        if (!query.exec())
            return failed(Finish(query, Reason(query.lastError())));
    }
    // Nothing is stored until COMMIT succeeds, so its failure is the failure of the whole call.
    if (const QString failure = Finish(query, {}); !failure.isEmpty())
        return failed(failure);
    return {};
}

// Deletes the rounds in one transaction, all or none. An id that no round has deletes nothing and
// is no error, and an empty list succeeds without a change.
QString ResultsDatabase::remove(const std::vector<qint64> &ids)
{
    if (!isOpen())
        return m_problem;
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    const auto failed = [this](const QString &reason) {
        return QStringLiteral("cannot delete from %1: %2").arg(m_fileName, reason);
    };
    if (!Begin(query))
        return failed(Reason(query.lastError()));
    // The results go first, so that no result row is left pointing to a missing round, whether or
    // not the cascade is in force.
    for (const QString &statement : {QStringLiteral("DELETE FROM results WHERE round_id = ?"),
                                     QStringLiteral("DELETE FROM rounds WHERE id = ?")}) {
        // Prepared once per table, then run for each id.
        query.prepare(statement);
        for (const qint64 id : ids) {
            query.addBindValue(id);
            if (!query.exec())
                return failed(Finish(query, Reason(query.lastError())));
        }
    }
    if (const QString failure = Finish(query, {}); !failure.isEmpty())
        return failed(failure);
    return {};
}

std::vector<StoredRound> ResultsDatabase::newestRounds(int count, QString &problem,
                                                       const RoundFilter &filter,
                                                       Content content) const
{
    // The leading "1" is always true and keeps the WHERE clause valid without a filter. With both
    // filters set the text is "1 AND digits = ? AND workers = ?", and values holds the digits
    // before the workers, in the order of the question marks.
    QStringList conditions{QStringLiteral("1")};
    QVariantList values;
    if (filter.digits) {
        conditions << QStringLiteral("digits = ?");
        values << *filter.digits;
    }
    if (filter.workers) {
        conditions << QStringLiteral("workers = ?");
        values << *filter.workers;
    }
    return readRounds(conditions.join(QStringLiteral(" AND ")), values, count, content, problem);
}

// Finds rounds of the same host, counts, engine kernel and priority that neither failed nor carry
// a reason against comparing. not_comparable is compared as text, so only the exact empty array
// "[]" passes. The round itself is not left out: once stored, it is found too if it meets the
// condition.
std::vector<StoredRound> ResultsDatabase::comparableRoundsLike(const StoredRound &round, int count,
                                                               QString &problem) const
{
    return readRounds(
        QStringLiteral("host = ? AND digits = ? AND workers = ? AND engine_kernel = ? "
                       "AND priority = ? AND failed = 0 AND not_comparable = '[]'"),
        {SqlText(round.host), round.digits, round.workers, SqlText(round.engineKernel),
         SqlText(round.priority)},
        count, Content::Whole, problem);
}

// Reads in two passes, first the rounds, then the results of each. condition becomes part of the
// statement as it stands, so it must be fixed SQL with a question mark for each entry of values.
// On failure problem is set and no rounds are returned; it is cleared at the start, so an empty
// list with an empty problem means that nothing matched.
std::vector<StoredRound> ResultsDatabase::readRounds(const QString &condition,
                                                     const QVariantList &values, int count,
                                                     Content content, QString &problem) const
{
    problem.clear();
    if (!isOpen()) {
        problem = m_problem;
        return {};
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    const auto failed = [&] {
        problem = QStringLiteral("cannot read %1: %2").arg(m_fileName, Reason(query.lastError()));
        return std::vector<StoredRound>();
    };
    // A file opened to read only may predate the program column: all its rounds were nolvak-cli's.
    const QString program =
        m_version >= 2 ? QStringLiteral("program") : QStringLiteral("'nolvak-cli'");
    // Rounds that ended in the same second are told apart by their id, the later stored first. The
    // two-argument arg() fills both places in one pass, so a percent sign in condition would not
    // be taken for a place.
    query.prepare(QStringLiteral("SELECT id, finished, host, version, os, processor, "
                                 "kernel_release, engine_kernel, digits, "
                                 "workers, priority, pinned, failed, mean_seconds, conditions, "
                                 "not_comparable, %1 FROM rounds "
                                 "WHERE %2 ORDER BY finished DESC, id DESC LIMIT ?")
                      .arg(program, condition));
    for (const QVariant &value : values)
        query.addBindValue(value);
    // LIMIT has the last question mark, so count is bound after the condition's values. SQLite
    // takes a negative count as no limit.
    query.addBindValue(count);
    if (!query.exec())
        return failed();
    // The rounds are gathered completely before the query is used again for their results, as
    // preparing it anew ends this reading.
    std::vector<StoredRound> rounds;
    while (query.next()) {
        StoredRound round;
        round.id = query.value(0).toLongLong();
        round.finished = QDateTime::fromString(query.value(1).toString(), Qt::ISODate);
        round.host = query.value(2).toString();
        round.version = query.value(3).toString();
        round.os = query.value(4).toString();
        round.processor = query.value(5).toString();
        round.kernelRelease = query.value(6).toString();
        round.engineKernel = query.value(7).toString();
        round.digits = query.value(8).toInt();
        round.workers = query.value(9).toInt();
        round.priority = query.value(10).toString();
        round.pinned = query.value(11).toBool();
        round.failed = query.value(12).toBool();
        round.meanSeconds = Optional<double>(query.value(13));
        round.conditions = query.value(14).toString();
        round.notComparable = query.value(15).toString();
        round.program = query.value(16).toString();
        rounds.push_back(std::move(round));
    }
    // Spares one query per round where only the rounds' own columns are wanted; results then stays
    // empty.
    if (content == Content::WithoutResults)
        return rounds;
    query.prepare(QStringLiteral(
        "SELECT run, worker, seconds, crc32, verdict, cpu, cpu_share, disturbed, failure FROM "
        "results WHERE round_id = ? ORDER BY run, worker"));
    for (StoredRound &round : rounds) {
        query.addBindValue(round.id);
        // A failure here gives up the rounds already read too, so that none is returned without
        // its results.
        if (!query.exec())
            return failed();
        while (query.next()) {
            StoredResult result;
            result.run = query.value(0).toInt();
            result.worker = query.value(1).toInt();
            // Columns that may be NULL go through Optional(), so a run without a time stays
            // without one instead of showing 0 seconds.
            result.seconds = Optional<double>(query.value(2));
            if (const auto crc = Optional<qint64>(query.value(3)))
                result.crc = static_cast<quint32>(*crc);
            result.verdict = Optional<QString>(query.value(4));
            result.cpu = Optional<int>(query.value(5));
            result.cpuShare = Optional<double>(query.value(6));
            result.disturbed = Optional<bool>(query.value(7));
            result.failure = Optional<QString>(query.value(8));
            round.results.push_back(std::move(result));
        }
    }
    return rounds;
}
