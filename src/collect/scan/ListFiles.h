#pragma once
// Scanning the inputs for the list files to collect.

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <functional>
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

// The same files as FindListFiles, handed to take a folder at a time, in
// the order of their paths (a folder's files that sort after a subfolder
// come in a call of their own, after the subfolder's), so that memory
// holds one folder's names, not a million. A file named twice, or reached
// by two ways, comes twice. Throws EQbxError for an input that does not
// exist, before any file is handed over.
void ForEachListFolder(const QStringList& inputs, const QList<QByteArray>& nativeInputs,
                       const std::function<void(std::vector<TInputFile>&&)>& take);

}  // namespace qbx::collect
