#!/usr/bin/env bash
# Renders the committed PNG artwork from its SVG sources (needs rsvg-convert from librsvg2-bin).
# The build uses the committed PNGs; run this only after changing an SVG.
set -euo pipefail
cd "$(dirname "$0")"
rsvg-convert -w 640 -h 60 banner.svg -o banner.png
rsvg-convert -w 32 -h 32 nolvak.svg -o nolvak-32.png
rsvg-convert -w 16 -h 16 nolvak-16.svg -o nolvak-16.png
