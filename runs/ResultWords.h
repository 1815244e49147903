#pragma once

#include "runs/ResultCheck.h"
#include "runs/RunFailure.h"

#include <QString>

// A result's outcome in the English words that nolvak-cli reports and the results database keeps.

// Why a run failed, in words.
QString FailureReason(RunFailure failure);
// The verdict's word: correct, wrong, disagreeing, unchecked.
QString VerdictName(const ResultVerdict &verdict);
