/*
 * Builds benchmark program folders, each in its own temporary directory with an empty Lists
 * subfolder. Generated folders get a written catalogue, areas and defaults. Shipped folders copy
 * those three files from QBX_DATA_DIR. Sized folders mix the two and are made once for each
 * species count. Failures to open or copy a file are passed over without any report.
 */
#include "ProgramFolder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <vector>

namespace qbx::bench {
namespace {

QString NewFolder() {
  // This static list owns every directory, so a folder outlives the call that made it and is
  // removed only when the process ends.
  static std::vector<std::unique_ptr<QTemporaryDir>> folders;
  folders.push_back(std::make_unique<QTemporaryDir>());
  const QString path = folders.back()->path();
  QDir(path).mkdir(QStringLiteral("Lists"));
  return path;
}

void Write(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(bytes);
}

}  // namespace

void WriteCatalogue(const QString& path, const TCatalogue& c) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  file.write("Afrikaans,English,Code,Key,s,h,No,Count,Breeding,Notes\r\n");
  const QByteArray afrikaans = c.Accents ? QByteArray("Gewone Kw\xC3\xAAvo\xC3\xABl ") : QByteArray("Gewone Kwevoel ");
  for (int i = 0; i < c.Species; ++i) {
    // This spreads the keys out of order. With 950 species, i = 0, 1, 2, 3 gives keys 1, 338, 675,
    // 62. 337 is prime and does not divide 950, so each key from 1 to 950 appears once.
    const QByteArray key = QByteArray::number(c.Shuffled ? (i * 337) % c.Species + 1 : i + 1);
    // Codes run from 2 upwards and wrap. With Codes = 6, i = 0 gives 2, i = 4 gives 6 and i = 5
    // gives 1.
    const QByteArray code = c.Codes > 0 ? QByteArray::number((i + 1) % c.Codes + 1) : QByteArray("3");
    file.write(afrikaans + key + ",Grey Go-away-bird " + key + "," + code + "," + key + ",,,,,,\r\n");
  }
}

QString GeneratedProgramFolder(const TCatalogue& catalogue) {
  const QString folder = NewFolder();
  WriteCatalogue(folder + QStringLiteral("/devurezi.txt"), catalogue);
  Write(folder + QStringLiteral("/areas.txt"), "Rietvlei\r\n");
  Write(folder + QStringLiteral("/defaults.txt"),
        "Observer=" + QByteArray(catalogue.Observer) + "\r\nLanguage=English\r\n");
  return folder;
}

QString ShippedProgramFolder() {
  const QString folder = NewFolder();
  for (const char* name : {"devurezi.txt", "areas.txt", "defaults.txt"})
    QFile::copy(QStringLiteral(QBX_DATA_DIR "/") + QLatin1String(name), folder + u'/' + QLatin1String(name));
  return folder;
}

QString SizedProgramFolder(const TCatalogue& catalogue) {
  static std::map<int, QString> made;
  // The cache key is the species count alone. A later call with the same count but another
  // observer or other flags gets the folder made first.
  if (const auto it = made.find(catalogue.Species); it != made.end()) return it->second;
  const QString folder = NewFolder();
  const QString data = QStringLiteral(QBX_DATA_DIR);
  QFile::copy(data + QStringLiteral("/areas.txt"), folder + QStringLiteral("/areas.txt"));
  Write(folder + QStringLiteral("/defaults.txt"),
        "Observer=" + QByteArray(catalogue.Observer) + "\r\nLanguage=English\r\n");
  if (catalogue.Species == 0)
    QFile::copy(data + QStringLiteral("/devurezi.txt"), folder + QStringLiteral("/devurezi.txt"));
  else WriteCatalogue(folder + QStringLiteral("/devurezi.txt"), catalogue);
  return made[catalogue.Species] = folder;
}

void RemoveJournals(const QString& folder) {
  QDir lists(folder + QStringLiteral("/Lists"));
  // QDir::Hidden is included so that journals whose names begin with a dot are matched as well.
  for (const QString& name : lists.entryList({QStringLiteral("*.journal")}, QDir::Files | QDir::Hidden))
    lists.remove(name);
}

}  // namespace qbx::bench
