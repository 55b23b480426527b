#include "grid/GridModule.h"

#include <QFont>
#include <QStringList>

#include "platform/SpreadsheetServer.h"

namespace qbx {
namespace {
int g_started = 0;
}

TGridModule::TGridModule() {
  if (g_started++ > 0) return;
  // The windows are designed in Tahoma, MS Sans Serif and Arial. Where the
  // desktop lacks them, fonts with the same metrics keep the layout.
  QFont::insertSubstitutions(QStringLiteral("Arial"), QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Tahoma"), QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  // The workbook export creates its spreadsheet server by this identifier.
  RegisterSpreadsheetServer();
}

TGridModule::~TGridModule() { --g_started; }

bool TGridModule::IsStarted() { return g_started > 0; }

QString TGridModule::ClipboardFormat() { return QStringLiteral("application/x-qbx-tcellgrid-cells"); }

}  // namespace qbx
