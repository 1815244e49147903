#!/usr/bin/env bash
# Renders the committed PNG artwork from its SVG sources (needs rsvg-convert from librsvg2-bin).
# The build uses the committed PNGs, so that building needs no SVG renderer and every build
# installs the same pixels; run this only after changing an SVG.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 640 -h 60 banner.svg -o banner.png
# The same banner for screens at twice the density, so that it stays sharp under its text.
rsvg-convert -w 1280 -h 120 banner.svg -o banner@2x.png
rsvg-convert -w 16 -h 16 nolvak-16.svg -o nolvak-16.png
for size in 32 48 64 128 256; do
  rsvg-convert -w "$size" -h "$size" nolvak.svg -o "nolvak-$size.png"
done
