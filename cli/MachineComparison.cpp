/*
 * Sorts each document into refused, set apart or ranked, then orders the ranked ones and compares
 * each with the fastest of its group.
 */
#include "cli/MachineComparison.h"

#include <algorithm>
#include <tuple>

MachineComparison CompareMachines(const std::vector<DocumentFile> &files)
{
    MachineComparison comparison;
    for (const DocumentFile &file : files) {
        if (!file.unreadable.isEmpty()) {
            // An unreadable file counts as one refusal, without a DocumentRefusal.
            comparison.refused.push_back({{file.name}, std::nullopt, file.unreadable});
            continue;
        }
        const int inFile = static_cast<int>(file.documents.size());
        for (int i = 0; i < inFile; ++i) {
            const ReadDocument &read = file.documents[std::size_t(i)];
            const DocumentSource source{file.name, i + 1, inFile};
            if (!read.document)
                comparison.refused.push_back({source, read.refusal, read.detail});
            else if (!read.document->notComparable.isEmpty())
                comparison.notComparable.push_back({source, *read.document});
            else
                comparison.ranked.push_back({source, *read.document});
        }
    }
    std::vector<RankedDocument> &ranked = comparison.ranked;
    // Sorting by digits and workers first puts each group in one stretch, which the loop below
    // relies on.
    std::stable_sort(ranked.begin(), ranked.end(),
                     [](const RankedDocument &a, const RankedDocument &b) {
                         const ResultDocument &x = a.document;
                         const ResultDocument &y = b.document;
                         return std::tie(x.digits, x.workers, x.meanSeconds) <
                                std::tie(y.digits, y.workers, y.meanSeconds);
                     });
    double fastest = 0; // of the group
    for (std::size_t i = 0; i < ranked.size(); ++i) {
        const ResultDocument &document = ranked[i].document;
        // Testing i first keeps ranked[i - 1] in range. The first of a group keeps its default
        // rank 1 and 0 percent.
        if (i == 0 || ranked[i - 1].document.digits != document.digits ||
            ranked[i - 1].document.workers != document.workers) {
            fastest = document.meanSeconds;
            continue;
        }
        // Equal times still get successive ranks.
        ranked[i].rank = ranked[i - 1].rank + 1;
        // Against a fastest of 10 s, 12.5 s is 25 percent slower.
        ranked[i].percentSlower = (document.meanSeconds / fastest - 1) * 100;
    }
    return comparison;
}
