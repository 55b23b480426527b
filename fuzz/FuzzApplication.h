#pragma once
// The one application a fuzz target's widgets and fonts need, made on the
// first input and kept for all that follow, on the offscreen platform.

#include <QApplication>

inline void EnsureFuzzApplication() {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static QApplication* app = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  (void)app;
}
