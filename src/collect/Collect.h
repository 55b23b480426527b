#pragma once
// The club's collector: every list file members mailed in, read into one
// workbook with a sheet of the lists, a sheet of every record and a sheet
// of what each species came to.
//
// It reads one file at a time and writes each list's rows as soon as the
// list is read, so memory holds the per-species summary, the names of the
// files to read and, while the files are looked over before the run, one
// small digest per list for the duplicate check, never the lists themselves.

#include <QByteArray>
#include <QByteArrayView>
#include <QDate>
#include <QString>
#include <QStringList>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "collect/scan/ListFiles.h"
#include "model/CatalogueChanges.h"

namespace qbx::collect {

struct TCollectOptions {
  QStringList Inputs;  // folders (searched for .lst files at any depth) and files
  // The inputs as the command line gave them, byte for byte, where a name
  // is not UTF-8 and Inputs cannot hold it; empty to take Inputs.
  QList<QByteArray> NativeInputs;
  QString Output;     // the .xlsx workbook to write
  QString Catalogue;  // devurezi.txt for the species names; empty for none
  // The catalogue's changes (changes.txt beside Catalogue), which Collect
  // reads with the catalogue: every record counts under the key they give
  // it for its list's area and date, in the Species sheet, the Records
  // sheet's "Counted as" column and the store (store/CountedKeys.h).
  std::shared_ptr<const TCatalogueChanges> Changes;
  QString ChangesFingerprint;  // of the file's bytes; empty for none
  std::optional<QDate> From;   // lists dated before are left out
  std::optional<QDate> To;     // lists dated after are left out
  QString Area;                // only lists whose area holds this text, any letter case
  // The store the lists are collected into (an SQLite file or a
  // postgresql:// name); empty to read every file afresh into the workbook
  // alone. With a store, only files new or changed since the last run are
  // read, and the workbook is written from the store; Output may then be
  // empty, to bring the store up to date without a workbook.
  QString Database;
  bool Prune = false;  // with a store: forget the lists whose files are gone
  // With a store: the Records sheet's rows, its title row and a closing line
  // included; the rest of the records are in the store alone.
  int RecordsLimit = 1048576;
  bool Quiet = false;  // no progress line and no closing summary
  // A progress line appears once the run has taken this long.
  std::chrono::milliseconds ProgressAfter{1000};
  // Where standard error goes; tests capture it.
  std::function<void(const QString&)> WriteError;
  std::function<std::chrono::steady_clock::time_point()> Now = [] { return std::chrono::steady_clock::now(); };
};

// The changes the options count by; none when they name none.
inline const TCatalogueChanges& ChangesOf(const TCollectOptions& options) {
  static const TCatalogueChanges none;
  return options.Changes ? *options.Changes : none;
}

struct TCollectResult {
  int Files = 0;       // list files found
  int Collected = 0;   // lists whose records are in the workbook
  int Problems = 0;    // files that could not be read, are not lists, or stop part-way
  int Duplicates = 0;  // copies of a list collected from another file
  int LeftOut = 0;     // lists outside the dates or the area asked for
  int Remarks = 0;     // lists collected with a remark: species keys not in
                       // the catalogue, or a text cut to fit a cell
  int Folders = 0;     // folders that could not be read
  // With a store:
  int Unchanged = 0;       // files passed over, unchanged since the last run
  int Stored = 0;          // lists the store holds after the run
  int StoredProblems = 0;  // files the store holds that are not whole lists, told or not in this run
  int Pruned = 0;          // files forgotten because they are gone (--prune)
  int Moved = 0;           // files the store knew under another path, the same bytes: moved or renamed
  QString Failure;         // set when the workbook or the store could not be written

  // 0 when every file read, 1 when some had problems or remarks or a folder
  // could not be read, 3 when the workbook could not be written.
  int ExitStatus() const;
};

// Exit status for arguments that cannot be used.
inline constexpr int kExitBadArguments = 2;

// Runs the collection. Problems with single files are reported and passed
// over; an unreadable catalogue, a missing input or a workbook that is one
// of the inputs throws EQbxError before anything is written.
TCollectResult Collect(const TCollectOptions& options);

}  // namespace qbx::collect
