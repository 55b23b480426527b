#pragma once
// The style's own icons that widgets ask for as they are made (the menu
// bar's overflow arrow, a line edit's clear button) but draw only later, if
// ever. Done once at program start, before any window is made.

#include <QProxyStyle>

namespace qbx {

// Passes everything to the desktop's style, but hands out the icons above as
// promises, read from the style when first drawn or measured. Reading one at
// once has Qt load every image format plugin (and the JPEG library) to find
// which can read the style's PNG files, some 7 % of the program's start, for
// an arrow shown only when the window is too narrow for its menus.
class TDeferredIconStyle final : public QProxyStyle {
 public:
  using QProxyStyle::QProxyStyle;
  QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                     const QWidget* widget = nullptr) const override;
};

// Makes the application's style a TDeferredIconStyle over the desktop's.
void UseDeferredStandardIcons();

}  // namespace qbx
