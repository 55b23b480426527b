// The benchmarks' entry point: widgets need an application object, and the
// grid module must be started before any grid is made.

#include <benchmark/benchmark.h>

#include <QApplication>

#include "grid/GridModule.h"
#include "platform/DesignFonts.h"
#include "platform/StandardIcons.h"
#include "workbook/SpreadsheetServer.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  qbx::UseDesignFonts();
  qbx::UseDeferredStandardIcons();
  qbx::RegisterSpreadsheetServer();
  qbx::TGridModule gridModule;
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
