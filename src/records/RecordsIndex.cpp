#include "records/RecordsIndex.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QHash>
#include <QSqlQuery>
#include <algorithm>

#include "model/ListFile.h"
#include "platform/Errors.h"
#include "platform/RegularFile.h"
#include "platform/TextFile.h"
#include "records/ListWriter.h"
#include "store/CountedKeys.h"

namespace qbx::records {
TRecordsIndex::TRecordsIndex(const QString& file) : index_(file) {
  // The index is made again from the list files whenever it is lost, so a
  // crash may cost it its last changes: its writes need not wait for the
  // disk.
  Store().Exec(QStringLiteral("PRAGMA synchronous=OFF"));
  Store().Exec(
      QStringLiteral("CREATE TABLE IF NOT EXISTS record_files (path TEXT PRIMARY KEY, size BIGINT NOT NULL, "
                     "modified BIGINT NOT NULL, fault TEXT NOT NULL)"));
}

bool TRecordsIndex::SetChanges(const QByteArray& bytes) {
  // Lines at fault are passed over here as in the window, which tells
  // the member of them.
  auto changes = std::make_shared<const TCatalogueChanges>(TCatalogueChanges::FromBytes(bytes));
  index_.SetChanges(changes);
  bool moved = false;
  Store().InTransaction([&] { moved = store::RecountStoredKeys(Store(), *changes, store::ChangesFingerprint(bytes)); });
  return moved;
}

bool TRecordsIndex::Covers(const QString& path) const {
  for (const QString& folder : folders_)
    if (path.startsWith(folder + u'/')) return true;
  return false;
}

// The files as they are now. A file reached through two folders (one
// inside the other) is one file.
QHash<QString, TRecordsIndex::TFileState> TRecordsIndex::FilesOnDisk() const {
  QHash<QString, TFileState> onDisk;
  for (const QString& folder : folders_) {
    // Any letter case of the extension: lists come from machines that
    // write it in capitals.
    QDirIterator it(folder, {QStringLiteral("*.lst")}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QFileInfo info = it.nextFileInfo();
      if (!info.isFile()) continue;
      onDisk.insert(QDir::cleanPath(info.absoluteFilePath()), {info.size(), info.lastModified().toMSecsSinceEpoch()});
    }
  }
  return onDisk;
}

TIndexUpdate TRecordsIndex::Update(const std::function<void(int, int)>& progress, const std::atomic<bool>* stop) {
  const QHash<QString, TFileState> onDisk = FilesOnDisk();
  QHash<QString, TFileState> indexed;
  {
    QSqlQuery& q = Store().Run(QStringLiteral("SELECT path, size, modified FROM record_files"));
    while (q.next()) indexed.insert(q.value(0).toString(), {q.value(1).toLongLong(), q.value(2).toLongLong()});
    q.finish();
  }
  TIndexUpdate done;
  for (auto it = indexed.cbegin(); it != indexed.cend(); ++it)
    if (!onDisk.contains(it.key())) {
      Drop(it.key());
      ++done.Forgotten;
    }
  // Lists the index holds with no row of their own here (an index whose
  // record_files table was lost) are read again below; any other is gone.
  for (const store::TIndexedList& list : index_.Lists())
    if (!onDisk.contains(list.File)) {
      index_.Forget(list.File);
      if (!indexed.contains(list.File)) ++done.Forgotten;
    }
  QStringList toRead;
  for (auto it = onDisk.cbegin(); it != onDisk.cend(); ++it) {
    const auto was = indexed.constFind(it.key());
    if (was != indexed.cend() && *was == *it) ++done.Kept;
    else toRead << it.key();
  }
  // In order, so that two updates of the same files do the same; a few
  // hundred files a transaction (TListWriter.h).
  toRead.sort();
  constexpr qsizetype kFilesPerTransaction = 250;
  for (qsizetype first = 0; first < toRead.size() && !(stop && stop->load()); first += kFilesPerTransaction) {
    Store().InTransaction([&] {
      TListWriter writer(Store(), index_.Changes());
      int read = done.Read;
      for (qsizetype i = first; i < std::min(toRead.size(), first + kFilesPerTransaction); ++i) {
        if (stop && stop->load()) break;
        const QString& path = toRead[i];
        const TFileState state = onDisk.value(path);
        const TReadFile file = ReadFile(path);
        writer.Put(path, file.List ? &*file.List : nullptr, state.Modified);
        writer.Note(path, state.Size, state.Modified, file.Fault);
        ++read;
        if (progress) progress(read, int(toRead.size()));
      }
      done.Read = read;
    });
  }
  return done;
}

bool TRecordsIndex::Refresh(const QString& given, bool written) {
  const QString path = CleanAbsolute(given);
  if (!Covers(path)) return false;
  const QFileInfo info(path);
  if (!info.isFile()) {
    Drop(path);
    return true;
  }
  const TFileState now{info.size(), info.lastModified().toMSecsSinceEpoch()};
  QSqlQuery& q = Store().Run(QStringLiteral("SELECT size, modified FROM record_files WHERE path = ?"), {path});
  const bool same = !written && q.next() && TFileState{q.value(0).toLongLong(), q.value(1).toLongLong()} == now;
  q.finish();
  if (!same) Take(path, now);
  return !same;
}

TRecordsIndex::TReadFile TRecordsIndex::ReadFile(const QString& path) {
  QString fault;
  std::optional<TListFile> list;
  try {
    const QByteArray bytes = ReadRegularFile(path, kMaxListFileBytes + 1);
    if (bytes.size() > kMaxListFileBytes) {
      fault = QStringLiteral("larger than any list");
    } else {
      QStringList lines = SplitLines(DecodeText(bytes));
      // A NUL ends the text, as when the window reads the list; the line
      // it cuts is not whole and is not read.
      const qsizetype nul = bytes.indexOf('\0');
      if (nul > 0 && bytes[nul - 1] != '\n' && bytes[nul - 1] != '\r' && lines.size() > kListHeaderLines)
        lines.removeLast();
      TListReadResult read = ReadListFile(lines, u'/');
      if (read.Error) fault = QStringLiteral("line %1: %2").arg(read.Error->Line).arg(read.Error->Message);
      // A file of another kind holds no list; a list that stops part-way
      // keeps the lines before the fault.
      if (read.List.Type == kListType) list = std::move(read.List);
    }
  } catch (const EQbxError& e) {
    fault = e.Message();
  }
  return {std::move(list), fault.isNull() ? QStringLiteral("") : fault};
}

void TRecordsIndex::Take(const QString& path, TFileState state) {
  const TReadFile file = ReadFile(path);
  const std::optional<TListFile>& list = file.List;
  const QString& fault = file.Fault;
  if (list) index_.Put(path, *list, state.Modified);
  else index_.Forget(path);
  Store().Run(QStringLiteral("INSERT INTO record_files (path, size, modified, fault) VALUES (?, ?, ?, ?) ON CONFLICT "
                             "(path) DO UPDATE SET size = excluded.size, modified = excluded.modified, fault = "
                             "excluded.fault"),
              {path, state.Size, state.Modified, fault.isNull() ? QStringLiteral("") : fault});
}

void TRecordsIndex::Drop(const QString& path) {
  index_.Forget(path);
  Store().Run(QStringLiteral("DELETE FROM record_files WHERE path = ?"), {path});
}

}  // namespace qbx::records
