/*
 * Turns a run's failure or a verdict's kind into fixed lower-case English words. Neither switch
 * has a default, so a compiler can warn of an enumerator without a case; the text after the switch
 * covers what is left.
 */
#include "runs/ResultWords.h"

#include "engine/PiEngine.h"

QString FailureReason(RunFailure failure)
{
    switch (failure) {
    case RunFailure::TooManyDigits:
        return QStringLiteral("too many digits, the engine computes at most %1")
            .arg(PiEngine::MaxDigits);
    case RunFailure::OutOfMemory:
        return QStringLiteral("out of memory");
    case RunFailure::CpuUnavailable:
        return QStringLiteral("its CPU is not available");
    case RunFailure::EngineFault:
        break;
    }
    return QStringLiteral("error in the engine");
}

// Only the kind decides the word; nothing else the verdict may carry shows in it.
QString VerdictName(const ResultVerdict &verdict)
{
    switch (verdict.kind) {
    case ResultVerdict::Kind::Correct:
        return QStringLiteral("correct");
    case ResultVerdict::Kind::Wrong:
        return QStringLiteral("wrong");
    case ResultVerdict::Kind::Disagreeing:
        return QStringLiteral("disagreeing");
    case ResultVerdict::Kind::Unchecked:
        break;
    }
    return QStringLiteral("unchecked");
}
