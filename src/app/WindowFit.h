#pragma once
// Where the main window goes on a screen: at its designed size, centred,
// where the screen's free room holds it with the frame around it; else as
// large as the room allows, from the room's top-left corner, so that the
// menu bar and every edge stay on the screen.

#include <QMargins>
#include <QRect>
#include <QSize>

namespace qbx {

struct TWindowFit {
  bool Designed = true;  // the designed size, fixed
  QSize Client;          // the window without its frame
  QRect Outer;           // the window with its frame, on the screen
};

TWindowFit FitWindow(QSize designed, QMargins frame, QRect room);

}  // namespace qbx
