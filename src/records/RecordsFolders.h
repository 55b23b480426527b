#pragma once
// Where the member's records index is and what it covers, as the main
// window needs to know it before the index is opened.

#include <QString>
#include <QStringList>
#include <QStringView>

namespace qbx::records {

// The index's file in the member's folder.
inline constexpr QStringView kIndexFileName = u"records.sqlite";
// The defaults.txt settings: further folders of lists, separated by ";"
// (a relative one is taken from the member's folder), and "RecordMarks=Off"
// to turn the marks in the main window off.
inline constexpr QStringView kFoldersSetting = u"RecordsFolders";
inline constexpr QStringView kMarksSetting = u"RecordMarks";

// A path made absolute and clean, as the index names files and folders.
QString CleanAbsolute(const QString& path);

// The folders the index covers: the Lists folder, then each folder of the
// setting's value, made absolute and clean, none twice.
QStringList IndexedFolders(const QString& listsFolder, const QString& userFolder, const QString& setting);

// What an update did.
struct TIndexUpdate {
  int Read = 0;       // files read: new or changed
  int Forgotten = 0;  // files gone, or in no folder covered any more
  int Kept = 0;       // files unchanged since they were read
  bool operator==(const TIndexUpdate&) const = default;
};

}  // namespace qbx::records
