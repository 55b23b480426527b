#include <gtest/gtest.h>
#include <QApplication>

#include "platform/DesignFonts.h"
#include "platform/Dialogs.h"
#include "platform/StandardIcons.h"
#ifdef QBX_TEST_START_GRID
#include "grid/GridModule.h"
#include "workbook/SpreadsheetServer.h"
#endif

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  qbx::SetApplicationTitle(QStringLiteral("QBX birdlists"));
  qbx::UseDesignFonts();
  qbx::UseDeferredStandardIcons();
#ifdef QBX_TEST_START_GRID
  // Tests of the grid and of what is built on it start what the program
  // starts: the spreadsheet server the workbook export creates, and the
  // grid module.
  qbx::RegisterSpreadsheetServer();
  qbx::TGridModule gridModule;
#endif
  return RUN_ALL_TESTS();
}
