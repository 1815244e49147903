#pragma once

#include <QString>

#include <cstdint>

// How far a slot's run has come, as its column's tooltip tells it: "37 %", and once the estimate
// is steady "37 % – noch etwa 4 min 10 s". fraction is the share of passes done (0 to 1),
// elapsedMs the time since the run began. Passes all cost the same, so the time left is the
// elapsed time scaled by the share still to do.
QString ProgressText(double fraction, std::int64_t elapsedMs);
