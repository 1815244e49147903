#pragma once

#include "cli/WorkerResult.h"

#include <cstdint>

// Gives every finished result of a round the window's verdict: the known CRC-32 of an offered
// digit count, or else agreement among the round's finished workers.
void JudgeRound(std::int32_t digitCount, RoundResult &round);
