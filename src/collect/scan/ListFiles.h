#pragma once
// Scanning the inputs for the list files to collect.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace qbx::collect {

// The .lst files of the inputs (folders searched at any depth, letter case
// of the extension ignored; files named as given), each once, sorted so that
// a run gives the same workbook whatever order the disk lists them in. The
// companions that archives made on a Mac carry (a __MACOSX folder, files
// named ._*) are passed over. A folder that cannot be read is an entry of
// its own with the reason in Problem.
struct TInputFile {
  QString Path;  // to name on standard error
  // In the Lists sheet and the copy remarks: the absolute path, its
  // folder's links resolved, the same from every run whichever folder it
  // was found through (a folder that cannot be read ends in "/").
  QString Display;
  QByteArray Native;  // the name as the disk holds it, to open; names need not be UTF-8
  QString Problem;    // for a folder that cannot be read: why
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
    QString Name;          // as given
    QString Prefix;        // the folder's name and "/", before the files' names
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
  // The steps of FindListFiles: an input's files added, and the files
  // reached a second time taken out.
  bool AddInput(const QByteArray& native, const QString& input, bool folder);
  void PassOverRepeats();

  std::vector<TInput> inputs_;
  std::vector<TEntry> entries_;
  QByteArray names_;
  QStringList problems_;
};

// Throws EQbxError for an input that does not exist.
TListFileNames FindListFiles(const QStringList& inputs, const QList<QByteArray>& nativeInputs = {});

// One step of the walk below: the list files of one folder (or a run of
// them between two subfolders), a file named on its own, or a folder that
// cannot be read. A folder's names are held in one block of bytes, each
// ended by a NUL so that it can be handed to the system as it is; the three
// names of a file (TInputFile) are made only when asked for, so that a run
// that finds a folder's files unchanged makes none.
class TListFolder {
 public:
  std::size_t size() const { return single_ ? 1 : names_.size(); }
  TInputFile operator[](std::size_t i) const;
  QByteArray Native(std::size_t i) const;
  bool HasProblem(std::size_t i) const { return single_ && !single_->Problem.isEmpty() && i == 0; }
  // For a step of a folder's files: the folder as the disk holds it (its
  // files' paths are it, "/" and their names), and a file's name in it,
  // NUL-ended. Empty for a file named on its own or a folder that cannot
  // be read.
  const QByteArray& Folder() const { return folder_; }
  QByteArrayView Name(std::size_t i) const {
    return single_ ? QByteArrayView() : QByteArrayView(bytes_).sliced(names_[i].Offset, names_[i].Size);
  }
  const char* CName(std::size_t i) const { return bytes_.constData() + names_[i].Offset; }
  // The name in the Lists sheet of the step's folder: a file's is it and
  // the file's name, where the folder's path is UTF-8 (Display(i) does
  // not differ then).
  QString DisplayFolder() const;

 private:
  friend struct TFolderWalk;
  friend void WalkListFolders(const QStringList&, const QList<QByteArray>&,
                              const std::function<void(const TListFolder&)>&);
  struct TName {
    quint32 Offset = 0;
    quint32 Size = 0;
  };
  QByteArray root_;      // the input as the disk holds it
  QByteArray relative_;  // the folder below it, empty for the input itself
  QByteArray folder_;    // root_, or root_ "/" relative_
  QString prefix_;       // the input as given, ending in "/"
  QString place_;        // the input's place (TInputFile::Display), ending in "/"
  QByteArray bytes_;     // the names, each NUL-ended
  std::vector<TName> names_;
  std::optional<TInputFile> single_;  // a file on its own, or a folder that cannot be read
};

// The same files as FindListFiles, handed to take a folder at a time, in
// the order of their paths (a folder's files that sort after a subfolder
// come in a call of their own, after the subfolder's), so that memory
// holds one folder's names, not a million. A file named twice, or reached
// by two ways, comes twice. Throws EQbxError for an input that does not
// exist, before any file is handed over.
void WalkListFolders(const QStringList& inputs, const QList<QByteArray>& nativeInputs,
                     const std::function<void(const TListFolder&)>& take);
// The same, each step's files made whole.
void ForEachListFolder(const QStringList& inputs, const QList<QByteArray>& nativeInputs,
                       const std::function<void(std::vector<TInputFile>&&)>& take);

}  // namespace qbx::collect
