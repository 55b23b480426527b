#pragma once
// Colour values as settings store them: 32 bits with red in the low byte.
// Values with the top bit set name a colour of the desktop scheme and follow
// it; clNone means "no colour set".

#include <QColor>
#include <QPalette>
#include <cstdint>

namespace qbx {

using TColor = std::uint32_t;

constexpr TColor RGB(int r, int g, int b) {
  return TColor(r & 0xFF) | (TColor(g & 0xFF) << 8) | (TColor(b & 0xFF) << 16);
}

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clBlack = RGB(0, 0, 0);
constexpr TColor clWhite = RGB(255, 255, 255);
constexpr TColor clRed = RGB(255, 0, 0);
constexpr TColor clGray = RGB(128, 128, 128);
constexpr TColor clSilver = RGB(192, 192, 192);

constexpr TColor kSystemColor = 0x80000000;
constexpr TColor clWindow = kSystemColor | 5;
constexpr TColor clWindowText = kSystemColor | 8;
constexpr TColor clHighlight = kSystemColor | 13;
constexpr TColor clHighlightText = kSystemColor | 14;
constexpr TColor clBtnFace = kSystemColor | 15;
constexpr TColor clBtnShadow = kSystemColor | 16;
constexpr TColor clBtnText = kSystemColor | 18;
constexpr TColor clInfoBk = kSystemColor | 24;

// The colour to draw with; system colours come from the palette.
QColor ToQColor(TColor color, const QPalette& palette);
// The stored value of a drawn colour (always a plain colour).
TColor FromQColor(const QColor& color);

}  // namespace qbx
