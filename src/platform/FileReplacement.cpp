#include "platform/FileReplacement.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <cerrno>

#include "platform/Errors.h"

namespace qbx {
namespace {

bool FolderExists(const QByteArray& folder) {
  struct stat st {};
  return ::stat(folder.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

// Gives temp the name target unless target exists: false then. Where the
// file system knows no such rename, a hard link does the same (it fails on
// an existing name); where it knows neither, a look before the rename leaves
// only a very small window.
bool RenameNoReplace(const QByteArray& temp, const QByteArray& target, int& error) {
#ifdef RENAME_NOREPLACE
  if (::renameat2(AT_FDCWD, temp.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  if (errno != EINVAL && errno != ENOSYS) {
    error = errno;
    return false;
  }
#endif
  if (::link(temp.constData(), target.constData()) == 0) {
    ::unlink(temp.constData());
    return true;
  }
  if (errno == EEXIST) return false;
  struct stat st {};
  if (::lstat(target.constData(), &st) == 0) return false;
  if (::rename(temp.constData(), target.constData()) != 0) {
    error = errno;
    return false;
  }
  return true;
}

ENameTaken::ENameTaken() : EInOutError(InOutError(80).Message(), 80) {}

void TFileReplacement::Fail(int errnum) const {
  if (!options_.PlatformErrors)
    throw EFCreateError(QCoreApplication::translate("platform", "Cannot create file %1").arg(target_));
  throw InOutError(PlatformErrorFromErrno(errnum, errnum == ENOENT && !FolderExists(folder_)));
}

TFileReplacement::TFileReplacement(const QString& target, TReplaceOptions options)
    : target_(target), options_(options) {
  const QFileInfo info(target);
  targetPath_ = QFile::encodeName(info.absoluteFilePath());
  folder_ = QFile::encodeName(info.absolutePath());
  const QByteArray name = QFile::encodeName(info.fileName());
  if (name.isEmpty()) Fail(EISDIR);

  // What is there now decides whether it may be replaced and what
  // permissions the new file gets.
  struct stat st {};
  if (::stat(targetPath_.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) Fail(EISDIR);
    if (options_.RefuseReadOnly) {
      // Read-only by its permission bits (which the superuser would
      // otherwise ignore) or by the system's say.
      if ((st.st_mode & 0222) == 0) Fail(EACCES);
      if (::access(targetPath_.constData(), W_OK) != 0) Fail(errno);
    }
    mode_ = st.st_mode & 07777;
    keepMode_ = true;
  } else if (errno != ENOENT) {
    Fail(errno);
  }

  // A name in the target's folder that nothing else uses. It starts with a
  // dot and does not end in the target's extension, so a leftover from a
  // crash is hidden and never offered as a list. The stem is short enough
  // that the name is valid wherever the target is. The file stays writable
  // by its owner until it is committed: a writer that only takes a name
  // opens it again.
  const QByteArray stem = name.left(200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray suffix = QByteArray::number(QRandomGenerator::global()->generate() % 0xFFFFFF, 16);
    const QByteArray temp = folder_ + "/." + stem + ".new-" + suffix;
    fd_ = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, keepMode_ ? 0600 : 0666);
    if (fd_ >= 0) {
      temp_ = temp;
      return;
    }
    if (errno != EEXIST) Fail(errno);
  }
  Fail(EEXIST);
}

TFileReplacement::~TFileReplacement() {
  if (fd_ >= 0) ::close(fd_);
  if (!committed_ && !temp_.isEmpty()) ::unlink(temp_.constData());
}

QString TFileReplacement::TempPath() const { return QFile::decodeName(temp_); }

void TFileReplacement::Write(const QByteArray& bytes) {
  if (fd_ < 0) Fail(EBADF);
  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd_, data, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno);
    }
    data += n;
    left -= n;
  }
}

void TFileReplacement::Commit() {
  if (fd_ < 0) Fail(EBADF);
  if (keepMode_ && ::fchmod(fd_, mode_) != 0) Fail(errno);
  if (options_.Durable && ::fsync(fd_) != 0) Fail(errno);
  // close() can report a write that failed late (network file systems do).
  const int closed = ::close(fd_);
  fd_ = -1;
  if (closed != 0) Fail(errno);
  if (options_.NewFileOnly) {
    int error = 0;
    if (!RenameNoReplace(temp_, targetPath_, error)) {
      if (error != 0) Fail(error);
      throw ENameTaken();
    }
  } else if (::rename(temp_.constData(), targetPath_.constData()) != 0) {
    Fail(errno);
  }
  committed_ = true;

  // The rename itself is made durable by syncing the folder. A folder that
  // cannot be opened or synced leaves the new file in place all the same.
  if (!options_.Durable) return;
  const int dirFd = ::open(folder_.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  TFileReplacement file(path);
  file.Write(bytes);
  file.Commit();
}

bool WriteNewFileAtomically(const QString& path, const QByteArray& bytes) {
  TReplaceOptions options;
  options.NewFileOnly = true;
  TFileReplacement file(path, options);
  file.Write(bytes);
  try {
    file.Commit();
  } catch (const ENameTaken&) {
    return false;
  }
  return true;
}

}  // namespace qbx
