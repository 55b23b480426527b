#include "grid/GridModule.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

#include "workbook/SpreadsheetServer.h"

namespace qbx {
namespace {
int g_started = 0;

// Debian ships metric-compatible Tahoma, MS Sans Serif and Symbol in a folder
// outside fontconfig's reach; a family the desktop lacks is taken from there.
void RegisterDesignFonts() {
  struct Face {
    const char* family;
    const char* file;
    bool bitmapOnly;  // drawn from fixed-size bitmaps, with no outlines to scale
  };
  static constexpr Face kFaces[] = {{"Tahoma", "tahoma.ttf", false},
                                    {"Tahoma", "tahomabd.ttf", false},
                                    {"MS Sans Serif", "ms_sans_serif.ttf", true},
                                    {"Symbol", "symbol.ttf", false}};
  // On a scaled screen a bitmap-only face is drawn at its small designed
  // size with scaled spacing, which cannot be read; Tahoma, drawn from
  // outlines with nearly the same metrics, stands in for it there.
  const QScreen* screen = QGuiApplication::primaryScreen();
  const bool scaled = screen && screen->devicePixelRatio() > 1.0;
  QStringList installed;  // families the desktop had before any was added
  for (const Face& face : kFaces) {
    const QString family = QString::fromLatin1(face.family);
    if (!installed.contains(family) && QFontDatabase::hasFamily(family)) installed << family;
  }
  for (const Face& face : kFaces) {
    const QString path = QStringLiteral("/usr/share/wine/fonts/") + QString::fromLatin1(face.file);
    if (face.bitmapOnly && scaled) continue;
    if (!installed.contains(QString::fromLatin1(face.family)) && QFile::exists(path))
      QFontDatabase::addApplicationFont(path);
  }
}

}  // namespace

TGridModule::TGridModule() {
  if (g_started++ > 0) return;
  // The windows are designed in Tahoma, MS Sans Serif and Arial. Where the
  // desktop lacks them, fonts with the same metrics keep the layout, and the
  // substitutes below are the last resort.
  RegisterDesignFonts();
  QFont::insertSubstitutions(QStringLiteral("Arial"), QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Tahoma"), QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  // The workbook export creates its spreadsheet server by this identifier.
  RegisterSpreadsheetServer();
}

TGridModule::~TGridModule() { --g_started; }

bool TGridModule::IsStarted() { return g_started > 0; }

QString TGridModule::ClipboardFormat() { return QStringLiteral("application/x-qbx-tcellgrid-cells"); }

}  // namespace qbx
