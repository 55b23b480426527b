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
#include <optional>
#include <vector>

namespace qbx::collect {

struct TCollectOptions {
  QStringList Inputs;  // folders (searched for .lst files at any depth) and files
  // The inputs as the command line gave them, byte for byte, where a name
  // is not UTF-8 and Inputs cannot hold it; empty to take Inputs.
  QList<QByteArray> NativeInputs;
  QString Output;      // the .xlsx workbook to write
  QString Catalogue;   // devurezi.txt for the species names; empty for none
  std::optional<QDate> From;  // lists dated before are left out
  std::optional<QDate> To;    // lists dated after are left out
  QString Area;        // only lists whose area holds this text, any letter case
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
  int Unchanged = 0;   // files passed over, unchanged since the last run
  int Stored = 0;      // lists the store holds after the run
  int StoredProblems = 0;  // files the store holds that are not whole lists, told or not in this run
  int Pruned = 0;      // files forgotten because they are gone (--prune)
  int Moved = 0;       // files the store knew under another path, the same bytes: moved or renamed
  QString Failure;     // set when the workbook or the store could not be written

  // 0 when every file read, 1 when some had problems or remarks or a folder
  // could not be read, 3 when the workbook could not be written.
  int ExitStatus() const;
};

// Exit status for arguments that cannot be used.
inline constexpr int kExitBadArguments = 2;

// The .lst files of the inputs (folders searched at any depth, letter case
// of the extension ignored; files named as given), each once, sorted so that
// a run gives the same workbook whatever order the disk lists them in. The
// companions that archives made on a Mac carry (a __MACOSX folder, files
// named ._*) are passed over. A folder that cannot be read is an entry of
// its own with the reason in Problem.
struct TInputFile {
  QString Path;        // to name on standard error
  // In the Lists sheet and the copy remarks: the absolute path, its
  // folder's links resolved, the same from every run whichever folder it
  // was found through (a folder that cannot be read ends in "/").
  QString Display;
  QByteArray Native;   // the name as the disk holds it, to open; names need not be UTF-8
  QString Problem;     // for a folder that cannot be read: why
};

// The files found, in their order. Each is held as the bytes of its name
// below the input it was found in, a few dozen bytes, and its three names
// are made when asked for: a run over a million files holds no three
// million strings.
class TListFileNames {
 public:
  std::size_t size() const { return entries_.size(); }
  TInputFile operator[](std::size_t i) const;
  QByteArray Native(std::size_t i) const;
  bool HasProblem(std::size_t i) const { return entries_[i].Problem >= 0; }
  // Whether one of the files is the file at the canonical path (realpath).
  bool Holds(const QByteArray& canonical) const;

 private:
  friend TListFileNames FindListFiles(const QStringList& inputs, const QList<QByteArray>& nativeInputs);
  struct TInput {
    QByteArray Native;
    QString Name;       // as given
    QString Prefix;     // the folder's name and "/", before the files' names
    QByteArray Canonical;  // of a folder, its realpath; empty when it has none
    QByteArray Place;      // a folder's, with "/" at its end, or a file's: as TInputFile::Display names it
    bool Folder = false;
  };
  struct TEntry {
    quint32 Offset = 0;  // of the name below the input, in names_
    quint32 Size = 0;
    quint32 Input = 0;
    qint32 Problem = -1;  // into problems_: a folder that cannot be read
    bool Plain = false;   // an ordinary file reached through folders alone: its realpath is
                          // its folder's and its name below it
  };
  QByteArrayView Relative(const TEntry& e) const { return QByteArrayView(names_).sliced(e.Offset, e.Size); }
  QByteArray Canonical(const TEntry& e) const;

  std::vector<TInput> inputs_;
  std::vector<TEntry> entries_;
  QByteArray names_;
  QStringList problems_;
};

// Throws EQbxError for an input that does not exist.
TListFileNames FindListFiles(const QStringList& inputs, const QList<QByteArray>& nativeInputs = {});

// The same files as FindListFiles, handed to take a folder at a time, in
// the order of their paths (a folder's files that sort after a subfolder
// come in a call of their own, after the subfolder's), so that memory
// holds one folder's names, not a million. A file named twice, or reached
// by two ways, comes twice. Throws EQbxError for an input that does not
// exist, before any file is handed over.
void ForEachListFolder(const QStringList& inputs, const QList<QByteArray>& nativeInputs,
                       const std::function<void(std::vector<TInputFile>&&)>& take);

// Runs the collection. Problems with single files are reported and passed
// over; an unreadable catalogue, a missing input or a workbook that is one
// of the inputs throws EQbxError before anything is written.
TCollectResult Collect(const TCollectOptions& options);

}  // namespace qbx::collect
