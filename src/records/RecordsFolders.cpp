/*
 * Turns the Lists folder and the RecordsFolders setting into the absolute, clean folder paths the
 * index covers, the Lists folder first.
 */
#include "records/RecordsFolders.h"

#include <QDir>
#include <QFileInfo>

namespace qbx::records {

QString CleanAbsolute(const QString& path) { return QDir::cleanPath(QFileInfo(path).absoluteFilePath()); }

QStringList IndexedFolders(const QString& listsFolder, const QString& userFolder, const QString& setting) {
  QStringList folders{CleanAbsolute(listsFolder)};
  for (const QString& part : setting.split(u';', Qt::SkipEmptyParts)) {
    QString folder = part.trimmed();
    if (folder.isEmpty()) continue;
    // Only "~" alone or a "~/" prefix is taken from the home folder; any other relative entry is
    // taken from the member's folder.
    if (folder == u"~" || folder.startsWith(QStringLiteral("~/"))) folder = QDir::homePath() + folder.mid(1);
    if (QDir::isRelativePath(folder)) folder = QDir(userFolder).filePath(folder);
    folder = QDir::cleanPath(folder);
    // Duplicates are found after cleaning, with letter case counting.
    if (!folders.contains(folder)) folders << folder;
  }
  return folders;
}

}  // namespace qbx::records
