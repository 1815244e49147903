/*
 * Produces pi as decimal text from MPFR's constant, and a variant one unit lower in the last
 * place.
 */
#include "tests/PiReference.h"

#include <mpfr.h>

#include <cmath>

std::string PiTruncated(int n)
{
    // 64 guard bits keep the rounding toward zero from touching the last kept digit.
    const auto bits = static_cast<mpfr_prec_t>(std::ceil(n * 3.3219280948873623) + 64);
    mpfr_t pi;
    mpfr_init2(pi, bits);
    mpfr_const_pi(pi, MPFR_RNDZ);
    mpfr_exp_t exponent = 0;
    char *digits = mpfr_get_str(nullptr, &exponent, 10, static_cast<size_t>(n) + 1, pi, MPFR_RNDZ);
    // MPFR returns the digits without a point: for n = 4 they are 31415, so skipping the first
    // gives 3.1415.
    std::string text = std::string("3.") + (digits + 1);
    mpfr_free_str(digits);
    mpfr_clear(pi);
    mpfr_free_cache();
    return text;
}

std::string OneUnitBelow(std::string digits)
{
    // Borrows leftwards like subtraction by hand: 3.1400 becomes 3.1399.
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        if (*it == '.')
            continue;
        if (*it != '0') {
            --*it;
            break;
        }
        *it = '9';
    }
    return digits;
}
