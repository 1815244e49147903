/*
 * Puts each failure into German words; EngineFault leaves the switch and takes the general text at
 * the end.
 */
#include "runs/RunFailure.h"

QString RunFailureText(RunFailure failure)
{
    switch (failure) {
    case RunFailure::TooManyDigits:
        return QStringLiteral("zu viele Stellen");
    case RunFailure::OutOfMemory:
        return QStringLiteral("zu wenig Speicher");
    case RunFailure::CpuUnavailable:
        return QStringLiteral("Prozessor nicht verfügbar");
    case RunFailure::EngineFault:
        break;
    }
    return QStringLiteral("Fehler im Rechenkern");
}
