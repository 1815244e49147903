#pragma once

#include <cstdint>

// The digit-count holder of the window: the counts it takes (a stored count is clamped to them)
// and the count it is built with, which is also the first entry of the digit-count selector.
inline constexpr std::int32_t MinimumDigitCount = 5;
inline constexpr std::int32_t MaximumDigitCount = 999'999'999;
inline constexpr std::int32_t DefaultDigitCount = 8192;
