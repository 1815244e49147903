// Feeds any bytes to the reader of nolvak-cli's JSON documents, as nolvak-cli --compare reads a
// file. Whatever the file holds, nothing may crash or hang, and:
// - every file gives at least one entry;
// - an accepted document has a digit count with a known CRC-32, workers, an engine kernel, a
//   positive finite mean time and a worker beside each not-comparable reason;
// - the JSON written back from what Qt parsed reads the same (where the file has no NUL byte);
// - each document reads the same alone as among others.

#include "runs/ResultCheck.h"
#include "runs/ResultDocument.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

void Require(bool holds, const char *what)
{
    if (holds)
        return;
    std::fprintf(stderr, "fuzz_resultdocument: %s\n", what);
    std::abort();
}

void CheckAccepted(const ResultDocument &document)
{
    Require(document.digits > 0 && KnownCrc32(document.digits).has_value(),
            "accepted a digit count without a known CRC-32");
    Require(document.workers > 0, "accepted a document without workers");
    Require(!document.engineKernel.isEmpty(), "accepted a document without an engine kernel");
    Require(std::isfinite(document.meanSeconds) && document.meanSeconds > 0,
            "accepted a mean time that is not a positive number");
    Require(document.notComparable.size() == document.notComparableWorkers.size(),
            "not-comparable reasons and their workers differ in number");
    Require(!document.finished.isValid() || document.finished.timeSpec() == Qt::UTC,
            "a finishing time not in UTC");
}

QByteArray Json(const QJsonObject &document)
{
    return QJsonDocument(document).toJson(QJsonDocument::Compact);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::vector<ReadDocument> read = ReadResultDocuments(input);
    Require(!read.empty(), "a file gave no entry");
    for (const ReadDocument &entry : read)
        if (entry.document)
            CheckAccepted(*entry.document);

    // Qt 6.8 takes raw NUL bytes into a key, against JSON's grammar, and then finds that key
    // otherwise than the same key read back from its escaped form: a fault of Qt's, not the
    // reader's.
    const QJsonDocument parsed = QJsonDocument::fromJson(input);
    if (parsed.isNull() || input.contains('\0'))
        return 0;
    Require(ReadResultDocuments(parsed.toJson()) == read, "the JSON written back reads otherwise");
    if (parsed.isObject()) {
        const QJsonObject document = parsed.object();
        const std::vector<ReadDocument> twice =
            ReadResultDocuments(QJsonDocument(QJsonArray{document, document}).toJson());
        Require(twice.size() == 2 && twice[0] == read[0] && twice[1] == read[0],
                "a document reads otherwise among others");
        return 0;
    }
    const QJsonArray documents = parsed.array();
    for (qsizetype i = 0; i < documents.size(); ++i)
        if (documents[i].isObject())
            Require(ReadResultDocuments(Json(documents[i].toObject())) ==
                        std::vector<ReadDocument>{read[static_cast<std::size_t>(i)]},
                    "a document reads otherwise alone");
    return 0;
}
