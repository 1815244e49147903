#pragma once

#include <QColor>

// The contrast rule for texts (WCAG 2.x): a text reads where its contrast ratio against what is
// behind it is at least this.
inline constexpr double ReadableContrast = 4.5;
// What a mended colour aims at: the antialiased edges of small glyphs never reach the full colour,
// so their cores must stand further off for the text to read at ReadableContrast.
inline constexpr double MendedContrast = 7.0;

// The contrast ratio of two colours, from 1 (the same luminance) to 21 (black on white).
double ContrastRatio(const QColor &a, const QColor &b);

// `wanted` itself wherever it reads on `background`; else the least mix of it with white (on a dark
// background) or black (on a light one) that reaches MendedContrast, so that a fixed text colour
// keeps its hue under a theme that it was not chosen for.
QColor ReadableOn(const QColor &wanted, const QColor &background);
