#include "platform/AtomicFile.h"

#include <fcntl.h>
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

[[noreturn]] void Fail(int errnum, const QByteArray& folder) {
  throw InOutError(PlatformErrorFromErrno(errnum, errnum == ENOENT && !FolderExists(folder)));
}

// Closes and removes the new file unless the rename took it over.
class TTempFile {
 public:
  TTempFile(int fd, QByteArray path) : fd_(fd), path_(std::move(path)) {}
  ~TTempFile() {
    if (fd_ >= 0) ::close(fd_);
    if (!path_.isEmpty()) ::unlink(path_.constData());
  }
  TTempFile(const TTempFile&) = delete;
  TTempFile& operator=(const TTempFile&) = delete;

  int Fd() const { return fd_; }
  const QByteArray& Path() const { return path_; }
  // close() can report a write that failed late (network file systems do).
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }
  void Release() { path_.clear(); }

 private:
  int fd_;
  QByteArray path_;
};

// A name in the target's folder that nothing else uses. It starts with a dot
// and does not end in the target's extension, so a leftover from a crash is
// hidden and never offered as a list.
TTempFile CreateBeside(const QByteArray& folder, const QByteArray& name, mode_t mode) {
  // Short enough that the temporary name is valid wherever the target is.
  const QByteArray stem = name.left(200);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const QByteArray suffix = QByteArray::number(QRandomGenerator::global()->generate() % 0xFFFFFF, 16);
    const QByteArray temp = folder + "/." + stem + ".new-" + suffix;
    const int fd = ::open(temp.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (fd >= 0) return TTempFile(fd, temp);
    if (errno != EEXIST) Fail(errno, folder);
  }
  Fail(EEXIST, folder);
}

}  // namespace

void WriteFileAtomically(const QString& path, const QByteArray& bytes) {
  const QFileInfo info(path);
  const QByteArray target = QFile::encodeName(info.absoluteFilePath());
  const QByteArray folder = QFile::encodeName(info.absolutePath());
  const QByteArray name = QFile::encodeName(info.fileName());

  // What is there now decides whether it may be replaced and what
  // permissions the new file gets.
  mode_t mode = 0666;  // narrowed by the umask
  bool keepMode = false;
  struct stat st {};
  if (::stat(target.constData(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) Fail(EISDIR, folder);
    // Read-only by its permission bits (which the superuser would otherwise
    // ignore) or by the system's say.
    if ((st.st_mode & 0222) == 0) Fail(EACCES, folder);
    if (::access(target.constData(), W_OK) != 0) Fail(errno, folder);
    mode = st.st_mode & 07777;
    keepMode = true;
  } else if (errno != ENOENT) {
    Fail(errno, folder);
  }

  TTempFile temp = CreateBeside(folder, name, mode);
  if (keepMode && ::fchmod(temp.Fd(), mode) != 0) Fail(errno, folder);

  const char* data = bytes.constData();
  qsizetype left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(temp.Fd(), data, static_cast<size_t>(left));
    if (n < 0) {
      if (errno == EINTR) continue;
      Fail(errno, folder);
    }
    data += n;
    left -= n;
  }
  // The data must be on the disk before the name points at it; otherwise a
  // power cut just after the rename can leave an empty file under the name.
  if (::fsync(temp.Fd()) != 0) Fail(errno, folder);
  if (temp.Close() != 0) Fail(errno, folder);
  if (::rename(temp.Path().constData(), target.constData()) != 0) Fail(errno, folder);
  temp.Release();

  // The rename itself is made durable by syncing the folder. A folder that
  // cannot be opened or synced leaves the new file in place all the same.
  const int dirFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd >= 0) {
    ::fsync(dirFd);
    ::close(dirFd);
  }
}

}  // namespace qbx
