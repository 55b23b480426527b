#pragma once
// The grid's drawing settings that come as objects of their own: row bands
// and the look of check boxes.

#include <QFont>
#include <QImage>
#include <QList>
#include <functional>

#include "platform/Colors.h"

namespace qbx {

enum TGridLook : std::uint8_t { glClassic = 0, glSoft, glStandard, glTMS, glXP };
enum TControlStyle : std::uint8_t { csClassic = 0, csFlat, csWinXP, csBorland, csTMS, csGlyph };

// Alternating row colours. Changes repaint the grid through Changed, but a
// colour or length change only while the bands are active.
class TBands {
 public:
  bool Active() const { return active_; }
  void SetActive(bool value) {
    active_ = value;
    Notify();
  }
  TColor PrimaryColor() const { return primaryColor_; }
  void SetPrimaryColor(TColor value) {
    primaryColor_ = value;
    if (active_) Notify();
  }
  int PrimaryLength() const { return primaryLength_; }
  void SetPrimaryLength(int value) {
    primaryLength_ = value;
    totalLength_ = primaryLength_ + secondaryLength_;
    if (active_) Notify();
  }
  TColor SecondaryColor() const { return secondaryColor_; }
  void SetSecondaryColor(TColor value) {
    secondaryColor_ = value;
    if (active_) Notify();
  }
  int SecondaryLength() const { return secondaryLength_; }
  void SetSecondaryLength(int value) {
    secondaryLength_ = value;
    totalLength_ = primaryLength_ + secondaryLength_;
    if (active_) Notify();
  }
  int TotalLength() const { return totalLength_; }
  bool Print = false;

  std::function<void()> Changed;

 private:
  void Notify() {
    if (Changed) Changed();
  }
  bool active_ = false;
  TColor primaryColor_ = clInfoBk;
  int primaryLength_ = 1;
  TColor secondaryColor_ = clWindow;
  int secondaryLength_ = 1;
  int totalLength_ = 2;
};

struct TControlLook {
  TControlStyle ControlStyle = csClassic;
  int CheckSize = 15;
  QImage CheckedGlyph;
  QImage UnCheckedGlyph;
  TColor Color = clBlack;
  int RadioSize = 10;
  bool FlatButton = false;
};

// How a grid's cells look: the drawing settings a window sets on its grid,
// kept as one value that the cell painter reads whole. TCellGrid derives
// from it, so that these are the grid's own settings under these names.
struct TCellLookSettings {
  // Both values draw the same: the grid always draws its cells itself (the
  // cell painter), and no drawing of the framework's own is left to switch
  // on. Kept only as a setting windows store and read back (false on the
  // main window).
  bool DefaultDrawing = true;
  TColor Color = clWindow;
  TColor FixedColor = clBtnFace;
  QFont FixedFont;
  TColor FontColor = clWindowText;
  TColor FixedFontColor = clWindowText;
  int GridLineWidth = 1;
  TColor GridLineColor = clSilver;
  TBands Bands;
  bool ShowSelection = true;
  TColor SelectionColor = clHighlight;
  TColor SelectionTextColor = clHighlightText;
  bool SelectionRectangle = false;
  TColor SelectionRectangleColor = clBlack;
  bool HideFocusRect = false;
  bool ActiveCellShow = false;
  TColor ActiveCellColor = RGB(128, 128, 128);
  QFont ActiveCellFont;
  TGridLook Look = glSoft;
  bool Flat = false;
  bool EnableHTML = true;
  // Only false is honoured: a text that looks like an address is drawn as
  // any other text. A link in a cell is written as markup (EnableHTML) and
  // drawn in URLColor; no window turns this on, so true draws as false.
  bool URLShow = false;
  bool WordWrap = false;
  bool Multilinecells = false;
  // Only false is honoured: a single-line text too long for its cell is cut
  // at the cell's edge without an ellipsis, whatever this says. No window
  // turns it on, and a column is made as wide as its text by a double-click
  // on its border (AutoSizeColumn), which shows the whole text.
  bool EnhTextSize = false;
  TControlLook ControlLook;
  int Zoom = 0;  // points added to every font size

  // Cell markup: the colour of links and the pictures "IDX:n" names.
  TColor URLColor = RGB(0, 0, 255);
  QList<QImage> GridImages;
};

// The main window's ticked-box picture: a red tick on a background colour
// that is drawn transparent.
QImage RedTickGlyph();

}  // namespace qbx
