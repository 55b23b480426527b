#pragma once
// A new version of a file, written beside it under a temporary name and put
// in its place by one rename: the file is either as it was or complete,
// never half written. Workbooks are written this way; a writer that only
// takes a file name writes to TempPath().
//
// Unlike the list files' writer, this does not force the data to the disk
// before the rename: a workbook is a copy that can be exported again, and
// the wait (several milliseconds per file) would be most of the export.

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

namespace qbx {

class TFileReplacement {
 public:
  // Creates the temporary file in the target's folder. Throws EFCreateError
  // "Cannot create file <target>".
  explicit TFileReplacement(const QString& target);
  // Removes the temporary file unless it was committed.
  ~TFileReplacement() = default;
  TFileReplacement(const TFileReplacement&) = delete;
  TFileReplacement& operator=(const TFileReplacement&) = delete;

  QString TempPath() const { return temp_.fileName(); }
  // Writes bytes to the temporary file (after what was written before).
  void Write(const QByteArray& bytes);
  // Gives the temporary file the permissions the target has (a new file's
  // when there is none) and renames it over the target. Throws EFCreateError.
  void Commit();

 private:
  QString target_;
  QTemporaryFile temp_;
};

}  // namespace qbx
