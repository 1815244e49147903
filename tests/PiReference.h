#pragma once

#include <string>

// Pi cut after n decimals ("3." and n digits), computed independently of our engine with MPFR.
std::string PiTruncated(int n);

// The same text read as one whole number, minus one unit in the last place.
std::string OneUnitBelow(std::string digits);
