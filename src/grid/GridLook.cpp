/*
 * Builds the 16-by-16 tick picture from a map of characters, one character per pixel.
 */
#include "grid/GridLook.h"

namespace qbx {

QImage RedTickGlyph() {
  static const char* const kRows[16] = {"................", ".............RRK", "...........GRK..", "..........GRK...",
                                        ".........RRK....", "........RRK.....", ".......RRRK.....", "GRK....RRK......",
                                        ".GRRK.RRRK......", "..RRRRRRK.......", "...RRRRRK.......", "....RRRK........",
                                        "....RRRK........", ".....RK.........", "................", "................"};
  QImage image(16, 16, QImage::Format_RGB32);
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 16; ++x) {
      // Every character other than 'R', 'G' and 'K' takes the background colour (128, 0, 128), '.'
      // included.
      QRgb color = qRgb(128, 0, 128);
      switch (kRows[y][x]) {
        case 'R': color = qRgb(255, 0, 0); break;
        case 'G': color = qRgb(127, 127, 127); break;
        case 'K': color = qRgb(0, 0, 0); break;
        default: break;
      }
      // The image is RGB32 with no alpha channel, so every pixel is opaque here.
      image.setPixel(x, y, color);
    }
  }
  return image;
}

}  // namespace qbx
