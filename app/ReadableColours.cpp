/*
 * Judges colours by their contrast ratio and shifts a poorly readable one towards white or black,
 * keeping as much of it as the target allows.
 */
#include "app/ReadableColours.h"

#include <cmath>

namespace {

double RelativeLuminance(const QColor &colour)
{
    // Undoes the sRGB curve, because luminance adds up only over linear channels.
    const auto linear = [](double channel) {
        return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) +
           0.0722 * linear(rgb.blueF());
}

QColor Mix(const QColor &from, const QColor &to, double share)
{
    const auto channel = [share](int a, int b) { return int(std::lround(a + (b - a) * share)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

double ContrastRatio(const QColor &a, const QColor &b)
{
    const double la = RelativeLuminance(a);
    const double lb = RelativeLuminance(b);
    // Taking the larger luminance first makes the order of arguments irrelevant; 0.05 keeps black
    // from dividing by zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor ReadableOn(const QColor &wanted, const QColor &background)
{
    if (ContrastRatio(wanted, background) >= ReadableContrast)
        return wanted;
    // Black and white are at least 4.58:1 from every background; where neither reaches
    // MendedContrast, the farther of them is the best there is.
    const bool darkBackground =
        ContrastRatio(Qt::white, background) >= ContrastRatio(Qt::black, background);
    const QColor towards = darkBackground ? QColor(Qt::white) : QColor(Qt::black);
    constexpr int Steps = 256;
    // Tries shares from 1/256 upwards, so the first hit is the least change. A share of 1 would be
    // pure white or black, which the return after the loop covers.
    for (int step = 1; step < Steps; ++step) {
        const QColor mixed = Mix(wanted.toRgb(), towards, double(step) / Steps);
        if (ContrastRatio(mixed, background) >= MendedContrast)
            return mixed;
    }
    return towards;
}
