#include "platform/DesignFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace qbx {
namespace {
// Debian ships metric-compatible Tahoma, MS Sans Serif and Symbol in a folder
// outside fontconfig's reach; a family the desktop lacks is taken from there.
// Returns the families at hand afterwards (the desktop's and those added).
QStringList RegisterDesignFonts() {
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
  // The families the desktop had before any was added, looked up in one list:
  // QFontDatabase::hasFamily asks fontconfig to substitute each name first,
  // which took a fifth of the program's start.
  QStringList atHand = QFontDatabase::families();
  const QStringList desktop = atHand;
  for (const Face& face : kFaces) {
    const QString family = QString::fromLatin1(face.family);
    const QString path = QStringLiteral("/usr/share/wine/fonts/") + QString::fromLatin1(face.file);
    if (face.bitmapOnly && scaled) continue;
    if (desktop.contains(family, Qt::CaseInsensitive) || !QFile::exists(path)) continue;
    if (QFontDatabase::addApplicationFont(path) >= 0) atHand << family;
  }
  return atHand;
}

}  // namespace

void UseDesignFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList atHand = RegisterDesignFonts();
  // Substitutes are the last resort for a family neither the desktop nor
  // the folder above has. Only then: a font with substitutes has Qt ask
  // fontconfig for a whole sorted list of fallbacks each time it is first
  // drawn, a tenth of the program's start for the three families.
  auto substitute = [&atHand](const QString& family, const QStringList& substitutes) {
    if (!atHand.contains(family, Qt::CaseInsensitive)) QFont::insertSubstitutions(family, substitutes);
  };
  substitute(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  substitute(QStringLiteral("MS Sans Serif"),
             {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  // Arial: the desktop's own fonts settings already take Liberation Sans,
  // which has its metrics, where Liberation Sans is installed.
  if (!atHand.contains(QStringLiteral("Liberation Sans"), Qt::CaseInsensitive))
    substitute(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

}  // namespace qbx
