#pragma once
// Replacing a file whole or not at all: a new version is written beside it
// under a hidden temporary name and put in its place by one rename, so the
// file is either as it was or complete, never half written. A list file holds
// a morning's records, and a full disk, a pulled plug or a crash halfway
// through a save must not cost the copy on disk. Every file the program
// writes goes through here: list files, side files, workbooks.

#include <QByteArray>
#include <QString>

#include "platform/Errors.h"

namespace qbx {

// What kind of file is being replaced.
struct TReplaceOptions {
  // The data is forced to the disk before the name points at it, and the
  // rename after it; otherwise a power cut just after the rename can leave
  // an empty file under the name.
  bool Durable = true;
  // A file at the target that is read-only is not replaced (the platform
  // refuses to write over a read-only file).
  bool RefuseReadOnly = true;
  // Failures throw EInOutError with the platform error number (see
  // InOutError): 3 when the folder is missing, 5 when access is denied, 112
  // when the disk is full. Otherwise EFCreateError "Cannot create file
  // <target>".
  bool PlatformErrors = true;
  // A new file: it never takes the place of a file that appeared under its
  // name after the name was chosen (another copy of the program saving the
  // same date and area at the same moment). Commit then throws
  // ENameTaken and writes nothing.
  bool NewFileOnly = false;

  // A copy that can be made again, such as an exported workbook: the user
  // has agreed to replace what is there, and forcing it to the disk (several
  // milliseconds per file) would be most of the export.
  static TReplaceOptions Copy() { return {false, false, false}; }
};

// A new file's name was taken while the file was being written.
class ENameTaken : public EInOutError {
 public:
  ENameTaken();
};

class TFileReplacement {
 public:
  // Creates the temporary file in the target's folder. A replaced file's
  // permissions go to the new one; a new file gets those the umask leaves.
  explicit TFileReplacement(const QString& target, TReplaceOptions options = {});
  // Removes the temporary file unless it was committed.
  ~TFileReplacement();
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  // A writer that only takes a file name writes here.
  QString TempPath() const;
  // Appends bytes to the temporary file.
  void Write(const QByteArray& bytes);
  // Puts the temporary file in the target's place.
  void Commit();

 private:
  [[noreturn]] void Fail(int errnum) const;

  QString target_;
  TReplaceOptions options_;
  QByteArray targetPath_;  // absolute, in the file system's encoding
  QByteArray folder_;
  QByteArray temp_;
  int fd_ = -1;
  unsigned mode_ = 0;  // the replaced file's permissions, kept when keepMode_
  bool keepMode_ = false;
  bool committed_ = false;
};

// Gives the file temp the name target unless something stands there already:
// false then, with error 0; false with the errno in error when the rename
// failed otherwise. Both are paths in the file system's encoding.
bool RenameNoReplace(const QByteArray& temp, const QByteArray& target, int& error);

// Writes bytes in place of path, durably, as a list file is written.
void WriteFileAtomically(const QString& path, const QByteArray& bytes);
// Writes bytes as a new file at path, durably; false, with nothing written,
// when something already stands under the name by the time the file is
// complete.
bool WriteNewFileAtomically(const QString& path, const QByteArray& bytes);

}  // namespace qbx
