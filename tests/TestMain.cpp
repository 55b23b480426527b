#include <QApplication>
#include <gtest/gtest.h>

#include "platform/Dialogs.h"
#ifdef QBX_TEST_START_GRID
#include "grid/GridModule.h"
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  qbx::SetApplicationTitle(QStringLiteral("QBX birdlists"));
#ifdef QBX_TEST_START_GRID
  // Tests of the grid and of what is built on it run as the program does,
  // with the grid module started.
  qbx::TGridModule gridModule;
#endif
  return RUN_ALL_TESTS();
}
