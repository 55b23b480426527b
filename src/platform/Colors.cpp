/*
 * Converts stored colour values to QColor, taking system colours from the palette, and converts
 * drawn colours back to plain stored values.
 */
#include "platform/Colors.h"

namespace qbx {

QColor ToQColor(TColor color, const QPalette& palette) {
  if (color & kSystemColor) {
    // The low byte picks the palette role; any unknown index gives the window colour.
    switch (color & 0xFF) {
      case 5: return palette.color(QPalette::Base);
      case 8: return palette.color(QPalette::Text);
      case 13: return palette.color(QPalette::Highlight);
      case 14: return palette.color(QPalette::HighlightedText);
      case 15: return palette.color(QPalette::Button);
      case 16: return palette.color(QPalette::Dark);
      case 18: return palette.color(QPalette::ButtonText);
      case 24: return palette.color(QPalette::ToolTipBase);
      default: return palette.color(QPalette::Window);
    }
  }
  // Red is the low byte: RGB(255, 0, 0) is 0x0000FF.
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

TColor FromQColor(const QColor& color) { return RGB(color.red(), color.green(), color.blue()); }

}  // namespace qbx
