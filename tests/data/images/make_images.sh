#!/bin/sh
# Regenerates the picture fixtures of the imaging tests from two pictures of known pixels.
# Run from this folder with GraphicsMagick's gm on the path.
set -e
# 3 by 2: red, green, blue over yellow, cyan, dark blue-grey.
printf 'P6\n3 2\n255\n\377\0\0\0\377\0\0\0\377\377\377\0\0\377\377\12\24\36' > rgb3x2.ppm
# 5 by 3: pixel (x, y) = (50x + 5, 80y + 7, 30(x + y) + 11).
{
  printf 'P6\n5 3\n255\n'
  for y in 0 1 2; do
    for x in 0 1 2 3 4; do
      printf "\\$(printf %03o $((50 * x + 5)))\\$(printf %03o $((80 * y + 7)))\\$(printf %03o $((30 * (x + y) + 11)))"
    done
  done
} > rgb5x3.ppm
for n in rgb3x2 rgb5x3; do
  gm convert $n.ppm -depth 8 $n.bmp
  gm convert $n.ppm -depth 8 $n.pcx
  gm convert $n.ppm -depth 8 -compress None $n.tif
  gm convert $n.ppm -depth 8 $n.tga
  gm convert $n.ppm -quality 100 -sampling-factor 1x1 $n.jpg
done
gm convert rgb3x2.ppm -type Palette pal3x2.bmp
gm convert rgb5x3.ppm -type Palette pal5x3.pcx
gm convert rgb3x2.ppm -depth 16 -compress None deep3x2.tif
# CMYK: colours with a full channel or black, which go to CMYK and back unchanged:
# red, orange, blue over white, spring green, black.
printf 'P6\n3 2\n255\n\377\0\0\377\200\0\0\0\377\377\377\377\0\377\200\0\0\0' > cmyk3x2.ppm
gm convert cmyk3x2.ppm -colorspace CMYK -compress None cmyk3x2.tif
gm convert cmyk3x2.ppm -colorspace CMYK -quality 100 -sampling-factor 1x1 cmyk3x2.jpg
gm convert rgb5x3.ppm -type Grayscale -depth 8 -compress None grey5x3.tif
gm convert rgb5x3.ppm -type Grayscale -quality 100 grey5x3.jpg
gm convert rgb3x2.ppm -matte -operator Opacity Assign 50% alpha3x2.tga
gm convert rgb3x2.ppm rgb5x3.ppm -adjoin -compress None pages.tif
rm -f rgb3x2.ppm rgb5x3.ppm cmyk3x2.ppm
