#pragma once
// The grid's drawing settings that come as objects of their own: row bands
// and the look of check boxes.

#include <QImage>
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

// The main window's ticked-box picture: a red tick on a background colour
// that is drawn transparent.
QImage RedTickGlyph();

}  // namespace qbx
