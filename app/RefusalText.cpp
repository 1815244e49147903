/*
 * Turns a refusal into a German clause without a capital or full stop, for use inside a longer
 * text. Where the document gave a detail, most often through Named, it is added to the reason.
 */
#include "app/RefusalText.h"

#include "runs/ResultCheck.h"

namespace {

// " („x“)" after a reason, where the document named something.
QString Named(const QString &detail)
{
    return detail.isEmpty() ? QString() : QStringLiteral(" („%1“)").arg(detail);
}

} // namespace

QString RefusalText(const ReadDocument &refused, std::optional<int> digits)
{
    switch (refused.refusal) {
    case DocumentRefusal::NotJson:
        return QStringLiteral("die Datei ist kein lesbares JSON");
    case DocumentRefusal::NotNolvak:
        return QStringLiteral("das Dokument stammt nicht von Nolvak") + Named(refused.detail);
    case DocumentRefusal::UnknownSchema:
        return QStringLiteral("Schema-Version %1 ist unbekannt").arg(refused.detail);
    case DocumentRefusal::Incomplete:
        return QStringLiteral("dem Dokument fehlt eine Angabe") + Named(refused.detail);
    case DocumentRefusal::Interrupted:
        return QStringLiteral("der Lauf wurde unterbrochen") + Named(refused.detail);
    case DocumentRefusal::Failed:
        return QStringLiteral("ein Prozess ist fehlgeschlagen");
    case DocumentRefusal::NotCorrect:
        return QStringLiteral("das Ergebnis ist nicht „richtig“");
    case DocumentRefusal::CrcMismatch:
        // The count must be tested before it is read. Without one the text stays general; with
        // 8192 it says either that no checksum is known for that count or that the document's does
        // not match it.
        if (!digits)
            return QStringLiteral("Prüfsumme passt nicht zur Stellenzahl");
        if (!KnownCrc32(*digits))
            return QStringLiteral("für %1 Stellen ist keine Prüfsumme bekannt").arg(*digits);
        return QStringLiteral("Prüfsumme passt nicht zu %1 Stellen").arg(*digits);
    // Leaves the switch for the text below, which also gives the function a result for a value
    // outside the listed ones.
    case DocumentRefusal::MeanMismatch:
        break;
    }
    return QStringLiteral("die Zeiten passen nicht zum Mittelwert");
}
