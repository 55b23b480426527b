/*
 * Formats what a run writes to standard error: each problem as one line through the options' error
 * writer, and a closing summary worded differently for a run into a store and a run into a
 * workbook alone. SummaryLine adds a note in brackets only for the counts that are not zero.
 * WorkbookFailure turns a failed workbook write into the likeliest cause the user can act on.
 */
#include "collect/RunReport.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <QStringList>

#include "store/Store.h"

namespace qbx::collect {
namespace {

// "1 list", "2 lists".
QString Counted(int n, const char* one, const char* many) {
  // The choice turns on n == 1 alone, so 0 takes the plural: Counted(0, "list", "lists") gives "0
  // lists".
  return QStringLiteral("%1 %2").arg(n).arg(QString::fromLatin1(n == 1 ? one : many));
}

QString StoreSummary(const TCollectResult& result, const TCollectOptions& options) {
  // With Files 10, Unchanged 7, Collected 4 and Stored 50 this reads "3 of 10 list files new or
  // changed, 4 lists collected from them into", then the store's name and ", which holds 50
  // lists".
  QString summary = QStringLiteral("%1 of %2 new or changed, %3 collected from them into %4, which holds %5")
                        .arg(result.Files - result.Unchanged)
                        .arg(Counted(result.Files, "list file", "list files"))
                        .arg(Counted(result.Collected, "list", "lists"))
                        .arg(store::TStore::ShownName(options.Database))
                        .arg(Counted(result.Stored, "list", "lists"));
  if (!options.Output.isEmpty()) summary += QStringLiteral("; workbook %1").arg(options.Output);
  return summary;
}

}  // namespace

void TRunReport::Tell(const QString& path, int line, const QString& reason) {
  progress_.Interrupt();
  const QString where = line > 0 ? QStringLiteral("%1:%2: ").arg(path).arg(line) : path + QStringLiteral(": ");
  options_.WriteError(where + reason + u'\n');
}

void TRunReport::Unreadable(const TInputFile& folder) {
  Tell(folder.Path, 0,
       QStringLiteral("the folder cannot be read (%1); the lists in it are not collected").arg(folder.Problem));
}

void TRunReport::NotCollected(const QString& path, int line, const QString& reason) {
  Tell(path, line, reason + QStringLiteral("; the list is not collected"));
}

QString SummaryLine(const TCollectResult& result, const TCollectOptions& options) {
  // A run counts as a run into a store exactly when a database was given; that choice picks this
  // wording and the wording for duplicates below.
  const bool store = !options.Database.isEmpty();
  QString summary = store ? StoreSummary(result, options)
                          : QStringLiteral("%1 of %2 list files collected into %3")
                                .arg(result.Collected)
                                .arg(result.Files)
                                .arg(options.Output);
  QStringList notes;
  if (result.Duplicates)
    notes << (store
                  ? Counted(result.Duplicates, "copy of a list collected already", "copies of lists collected already")
                  : Counted(result.Duplicates, "duplicate counted once", "duplicates counted once"));
  if (result.Problems) notes << QStringLiteral("%1 with problems").arg(result.Problems);
  if (result.Remarks) notes << QStringLiteral("%1 collected with remarks").arg(result.Remarks);
  if (result.Folders) notes << Counted(result.Folders, "folder that cannot be read", "folders that cannot be read");
  if (result.LeftOut) notes << QStringLiteral("%1 outside the dates or area asked for").arg(result.LeftOut);
  if (result.Pruned) notes << Counted(result.Pruned, "file gone, forgotten", "files gone, forgotten");
  if (result.Moved)
    notes << Counted(result.Moved, "file moved, known by its content", "files moved, known by their content");
  // With Problems 2 and Folders 1, for example, " (2 with problems, 1 folder that cannot be read)"
  // is appended.
  if (!notes.isEmpty()) summary += QStringLiteral(" (") + notes.join(QStringLiteral(", ")) + u')';
  // Problems are told in the run that reads the file; the store keeps
  // them, and a run that read nothing new says they are still there.
  if (result.StoredProblems)
    summary += QStringLiteral("; the store holds %1 (see the Lists sheet)")
                   .arg(Counted(result.StoredProblems, "file with a problem", "files with problems"));
  return summary;
}

// Where the workbook failed, in plain words: what the secretary can do.
QString WorkbookFailure(const QString& output, const QString& message) {
  const QFileInfo target(output);
  const QString folder = QDir::toNativeSeparators(target.absolutePath());
  QString why;
  // Causes are tried from the plainest down: a folder that does not exist, then one not writable,
  // then a nearly full disk; only when none holds is the writer's own message passed on.
  if (!QFileInfo(folder).isDir()) {
    why = QStringLiteral("the folder %1 does not exist").arg(folder);
  } else if (!QFileInfo(folder).isWritable()) {
    why = QStringLiteral("you are not allowed to write in the folder %1").arg(folder);
  } else {
    const QStorageInfo disk(folder);
    // Less than 1 MiB free (1 << 20 bytes) counts as a full disk; a disk whose information is not
    // valid falls through to the message.
    if (disk.isValid() && disk.bytesAvailable() < (qint64(1) << 20)) why = QStringLiteral("the disk is full");
    else why = message;
  }
  return QStringLiteral("The workbook %1 was not written: %2. Any older workbook of that name is left as it was.")
      .arg(output, why);
}

}  // namespace qbx::collect
