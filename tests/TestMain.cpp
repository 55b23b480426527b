#include <QApplication>
#include <gtest/gtest.h>

#include "grid/GridModule.h"
#include "platform/DesignFonts.h"
#include "workbook/SpreadsheetServer.h"
#include "platform/Dialogs.h"

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
  QApplication app(argc, argv);
  qbx::SetApplicationTitle(QStringLiteral("QBX birdlists"));
  qbx::UseDesignFonts();
  qbx::RegisterSpreadsheetServer();
  qbx::TGridModule gridModule;
  return RUN_ALL_TESTS();
}
