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

void UseDesignFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterDesignFonts();
  // The substitutes below are the last resort where neither the desktop nor
  // the folder above has a face.
  QFont::insertSubstitutions(QStringLiteral("Arial"), QStringList{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  QFont::insertSubstitutions(QStringLiteral("Tahoma"), QStringList{QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  QFont::insertSubstitutions(QStringLiteral("MS Sans Serif"), QStringList{QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

}  // namespace qbx
