#pragma once

#include "runs/StoredRound.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What a nolvak-cli JSON document (or a window export) says of one round, once checked.
struct ResultDocument
{
    QString host;         // "" where a version-1 document names none
    QString os;           // system.os
    QString processor;    // system.processor
    QString engineKernel; // "kernel"
    int digits = 0;
    int workers = 0;
    QString priority;
    double meanSeconds = 0;    // summary.mean_seconds
    QDateTime finished;        // "timestamp" (UTC); invalid where the document has none
    QStringList notComparable; // the "not_comparable" codes; empty: comparable
    // The "worker" beside each of notComparable, in its order: a disturbed worker's number, 0
    // for the other reasons.
    QList<int> notComparableWorkers;

    bool operator==(const ResultDocument &) const = default;
};

// Why a document is refused.
enum class DocumentRefusal
{
    NotJson,
    NotNolvak,
    UnknownSchema,
    Incomplete,
    Interrupted,
    Failed,
    NotCorrect,
    CrcMismatch,
    MeanMismatch
};

struct ReadDocument
{
    std::optional<ResultDocument> document; // set when accepted
    DocumentRefusal refusal{};              // when not
    // What the refusal is about, plain, no sentence: the parser's error, the program or schema
    // version named, the key missing ("summary.mean_seconds"), the signal, the result ("run 1,
    // worker 2"), with its verdict or its CRC-32 and the expected one, the two means.
    QString detail;

    bool operator==(const ReadDocument &) const = default;
};

// A file holds one document (an object) or several (an array of objects); each is checked alone
// and gives one entry, in the file's order. A whole-file failure (not JSON, neither object nor
// array) gives one refused entry, NotJson; an element that is no object, and an array without
// any, one refused NotNolvak.
std::vector<ReadDocument> ReadResultDocuments(const QByteArray &json);

// A stored round as a document of nolvak-cli's form (schema_version 2) that ReadResultDocuments
// accepts when the round is correct; "program" names the program that stored it, and keys the
// database does not keep are null. system.os is the database's text, which names the build.
QJsonObject StoredRoundDocument(const StoredRound &round);
