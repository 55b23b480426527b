/*
 * Finds the Records charts module and loads it as a Qt plugin: the loader and the charts it yields
 * stay in function statics, so every call after a success returns the same object, while a missing
 * file or a failed load returns nullptr with problem set.
 */
#include <QCoreApplication>
#include <QFileInfo>
#include <QPluginLoader>

#include "app/RecordsCharts.h"
#include "platform/ProgramModules.h"

namespace qbx {

QString RecordsChartsPath() { return ProgramModulePath("QBX_CHARTS_MODULE", QStringLiteral("libqbxcharts.so")); }

IRecordsCharts* LoadRecordsCharts(QString& problem) {
  // Loaded once, and kept: the charts made live as long as the window.
  static QPluginLoader* loader = nullptr;
  static IRecordsCharts* charts = nullptr;
  if (charts) return charts;
  const QFileInfo file(RecordsChartsPath());
  if (!file.isFile()) {
    problem = QCoreApplication::translate("qbx::TF_Records",
                                          "the program's charts part %1 is missing; install the "
                                          "program again")
                  .arg(file.filePath());
    return nullptr;
  }
  // One loader serves every try, so a later call after a failed load asks the same loader again.
  if (!loader) loader = new QPluginLoader(file.absoluteFilePath());
  charts = qobject_cast<IRecordsCharts*>(loader->instance());
  if (!charts)
    problem = QCoreApplication::translate("qbx::TF_Records", "the program's charts part %1 could not be loaded: %2")
                  .arg(file.filePath(), loader->errorString());
  return charts;
}

}  // namespace qbx
