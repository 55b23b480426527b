#pragma once
// The index of a member's own lists: store::TListIndex in an SQLite file in
// the member's folder, kept up to date with the list files. The files stay
// the truth: the index may be deleted at any time, and the next update
// reads every list again.
//
// It covers the Lists folder and the folders a RecordsFolders= line of
// defaults.txt names (an archive of older lists, say), with their
// subfolders. Each file's size and last change are kept beside its list in
// a table of this index's own (record_files), so that an update reads only
// the files that are new or changed, and forgets those that are gone.
//
// A list that cannot be read whole is indexed with what could be read (the
// lines before the fault); a file that is no list at all is remembered, so
// that it is not read again until it changes, and holds no list.
//
// Each record counts under its key read through the catalogue's changes
// (store/CountedKeys.h), so that the life, year and area lists and the
// first-record marks count one bird once whatever key its lists wrote. A
// new changes file (a new catalogue package) counts every record again.
//
// Not thread-safe: the window keeps it on a thread of its own, where the
// store's connection was made.

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <optional>

#include "records/RecordsFolders.h"
#include "store/ListIndex.h"

namespace qbx::records {

class TRecordsIndex {
 public:
  // Opens the index at file, making it when there is none. Throws EQbxError
  // as store::TStore does.
  explicit TRecordsIndex(const QString& file);

  void SetFolders(const QStringList& folders) { folders_ = folders; }
  // The catalogue's changes file's bytes (none: no file): the records are
  // counted through them, the index's records counted again when they are
  // not the changes it was counted by. Whether any record's count moved.
  bool SetChanges(const QByteArray& bytes);
  const QStringList& Folders() const { return folders_; }

  // Brings the index up to date with the folders. progress (when given) is
  // told of each file read, with the number to read; stop (when given)
  // ends the update between two files, the files read so far kept.
  TIndexUpdate Update(const std::function<void(int done, int total)>& progress = {},
                      const std::atomic<bool>* stop = nullptr);
  // Brings one file up to date, as a Save or Load leaves it: read when new
  // or changed, forgotten when gone. Whether the index changed: false for a
  // file unchanged since it was read, and for a file in no folder the index
  // covers, which is left out.
  // written: the program has just written the file, which is then read
  // whatever its size and time say (a save within the file system's clock
  // tick may leave both as they were).
  bool Refresh(const QString& path, bool written = false);

  store::TListIndex& Index() { return index_; }
  store::TStore& Store() { return index_.Store(); }

 private:
  struct TFileState {
    qint64 Size = -1;
    qint64 Modified = 0;
    bool operator==(const TFileState&) const = default;
  };
  bool Covers(const QString& path) const;
  QHash<QString, TFileState> FilesOnDisk() const;
  // A file read as a list: the list as far as it could be read (none for a
  // file of another kind), and why it could not be read whole.
  struct TReadFile {
    std::optional<TListFile> List;
    QString Fault;
  };
  static TReadFile ReadFile(const QString& path);
  void Take(const QString& path, TFileState state);
  void Drop(const QString& path);

  store::TListIndex index_;
  QStringList folders_;
};

}  // namespace qbx::records
