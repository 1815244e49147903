#include "runs/ResultCheck.h"

#include "runs/Crc32.h"
#include "runs/RunParameters.h"

#include <algorithm>
#include <array>
#include <map>

namespace {

// The CRC-32 of each offered count's kept text, in the order of OfferedDigitCounts. Each is the
// CRC-32 of pi's first n decimals behind "3.", which an independent pi confirms
// (tests/tst_resultcheck). At 262,144 the last decimal is a nine the engine still held when the
// passes ended and wrote as 9 without a later pass to carry into it; there it happens to be pi's
// own digit.
constexpr std::array<quint32, OfferedDigitCounts.size()> KnownCrcs = {
    2'940'059'114u, // 8,192
    324'888'618u,   // 16,384
    3'646'875'562u, // 32,768
    2'066'358'276u, // 65,536
    145'593'514u,   // 131,072
    1'092'013'106u, // 262,144
    2'896'586'667u, // 524,288
    1'725'989'308u, // 1,048,576
};

} // namespace

std::optional<quint32> KnownCrc32(std::int32_t digitCount)
{
    const auto offered =
        std::find(OfferedDigitCounts.begin(), OfferedDigitCounts.end(), digitCount);
    if (offered == OfferedDigitCounts.end())
        return std::nullopt;
    return KnownCrcs[static_cast<std::size_t>(offered - OfferedDigitCounts.begin())];
}

ResultVerdict CheckAgainstKnown(std::int32_t digitCount, quint32 crc)
{
    const std::optional<quint32> known = KnownCrc32(digitCount);
    if (!known)
        return {};
    if (crc == *known)
        return {ResultVerdict::Kind::Correct};
    return {ResultVerdict::Kind::Wrong, *known};
}

std::vector<ResultVerdict> CheckAgreement(std::span<const std::optional<quint32>> crcs)
{
    std::map<quint32, std::size_t> holders;
    std::size_t results = 0;
    for (const std::optional<quint32> &crc : crcs)
        if (crc) {
            ++holders[*crc];
            ++results;
        }
    // The CRC-32 with the most holders, if no other has as many.
    std::optional<quint32> leading;
    std::size_t leadingHolders = 0;
    bool tied = false;
    for (const auto &[crc, count] : holders) {
        if (count > leadingHolders) {
            leading = crc;
            leadingHolders = count;
            tied = false;
        } else if (count == leadingHolders) {
            tied = true;
        }
    }
    // Holding half of all results, the leading CRC-32 is a strict majority of the other workers of
    // every result that differs from it.
    const bool decides = leading && !tied && 2 * leadingHolders >= results;

    std::vector<ResultVerdict> verdicts(crcs.size());
    if (holders.size() < 2)
        return verdicts;
    for (std::size_t k = 0; k < crcs.size(); ++k) {
        if (!crcs[k])
            continue;
        if (!decides)
            verdicts[k] = {ResultVerdict::Kind::Disagreeing};
        else if (*crcs[k] != *leading)
            verdicts[k] = {ResultVerdict::Kind::Wrong, *leading};
    }
    return verdicts;
}

QString VerdictText(const ResultVerdict &verdict)
{
    switch (verdict.kind) {
    case ResultVerdict::Kind::Correct:
        return QStringLiteral("Ergebnis geprüft: alle Stellen richtig.");
    case ResultVerdict::Kind::Wrong:
        return QStringLiteral("Ergebnis falsch: Prüfsumme %1 erwartet. Der Prozessor hat sich "
                              "verrechnet.")
            .arg(Crc32Text(verdict.expectedCrc));
    case ResultVerdict::Kind::Disagreeing:
        return QStringLiteral(
            "Ergebnisse weichen voneinander ab: mindestens ein Prozess hat sich verrechnet.");
    case ResultVerdict::Kind::Unchecked:
        break;
    }
    return {};
}
