#include "platform/DesignFonts.h"

#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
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

// A design family the desktop lacks, and the family that stands in for it.
QHash<QString, QString>& StandIns() {
  static QHash<QString, QString> standIns;
  return standIns;
}

}  // namespace

void UseDesignFonts() {
  static bool done = false;
  if (done) return;
  done = true;
  const QStringList atHand = RegisterDesignFonts();
  // A family neither the desktop nor the folder above has gets substitutes,
  // for text that names it (a list's notes, the help), and a stand-in that
  // the program's own fonts ask for in its place (DesignFamily): a family Qt
  // does not know has it ask fontconfig for a sorted list of every face on
  // the desktop the first time it is drawn, even with substitutes.
  auto substitute = [&atHand](const QString& family, const QStringList& substitutes) {
    if (atHand.contains(family, Qt::CaseInsensitive)) return;
    QFont::insertSubstitutions(family, substitutes);
    for (const QString& standIn : substitutes)
      if (atHand.contains(standIn, Qt::CaseInsensitive)) {
        StandIns().insert(family.toLower(), standIn);
        break;
      }
  };
  substitute(QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans"), QStringLiteral("Liberation Sans")});
  substitute(QStringLiteral("MS Sans Serif"),
             {QStringLiteral("Tahoma"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  // Liberation Sans has Arial's metrics; where it is missing too, the
  // desktop's own choice for Arial is as good as any.
  substitute(QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
}

QString DesignFamily(QStringView family) {
  const QString name = family.toString();
  return StandIns().value(name.toLower(), name);
}

}  // namespace qbx
