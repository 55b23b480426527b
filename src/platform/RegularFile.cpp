#include "platform/RegularFile.h"

#include <QCoreApplication>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <utility>

namespace qbx {
namespace {

QString KindOf(mode_t mode) {
  const auto T = [](const char* text) { return QCoreApplication::translate("platform", text); };
  if (S_ISDIR(mode)) return T(QT_TRANSLATE_NOOP("platform", "a folder"));
  if (S_ISFIFO(mode)) return T(QT_TRANSLATE_NOOP("platform", "a named pipe"));
  if (S_ISCHR(mode) || S_ISBLK(mode)) return T(QT_TRANSLATE_NOOP("platform", "a device"));
  if (S_ISSOCK(mode)) return T(QT_TRANSLATE_NOOP("platform", "a socket"));
  if (S_ISLNK(mode)) return T(QT_TRANSLATE_NOOP("platform", "a symbolic link"));
  return T(QT_TRANSLATE_NOOP("platform", "something other than a file"));
}

// What is there, in words: "it is a folder" or, for a link followed to
// something that is not a file, "it is a link to /dev/zero, a device".
ENotRegularFile NotRegular(const QString& path, mode_t mode, bool followed) {
  QString what = QCoreApplication::translate("platform", "it is %1, not a file").arg(KindOf(mode));
  if (S_ISLNK(mode)) {
    what = QCoreApplication::translate("platform", "it is a symbolic link, and links are not followed here");
  } else if (followed) {
    const QFileInfo info(path);
    if (info.isSymLink())
      what = QCoreApplication::translate("platform", "it is a link to %1, which is %2, not a file")
                 .arg(info.symLinkTarget(), KindOf(mode));
  }
  return ENotRegularFile(QCoreApplication::translate(
                             "platform", "Cannot open file %1: %2. Put the file itself in its place, then try again")
                             .arg(path, what));
}

class TDescriptor {
 public:
  explicit TDescriptor(int fd) : fd_(fd) {}
  ~TDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return fd_; }
  int Release() { return std::exchange(fd_, -1); }

 private:
  int fd_;
};

}  // namespace

int OpenRegularFile(const QString& path, TLinks links, bool readWrite) {
  const QByteArray name = QFile::encodeName(path);
  const bool follow = links == TLinks::Follow;
  // Looked at before it is opened: opening a device can do something by
  // itself (a terminal, a tape), and a pipe is better not touched at all.
  struct stat st {};
  if ((follow ? ::stat(name.constData(), &st) : ::lstat(name.constData(), &st)) != 0) throw CannotOpenFile(path);
  if (!S_ISREG(st.st_mode)) throw NotRegular(path, st.st_mode, follow);

  // Something else may take the name between the look and the open: opened
  // without blocking, so that a pipe put there cannot hold the program, and
  // looked at again through the descriptor.
  int flags = (readWrite ? O_RDWR | O_APPEND : O_RDONLY) | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
  if (!follow) flags |= O_NOFOLLOW;
  TDescriptor fd(::open(name.constData(), flags));
  if (fd.Get() < 0) {
    if (errno == ELOOP && !follow) throw NotRegular(path, S_IFLNK, false);
    throw CannotOpenFile(path);
  }
  if (::fstat(fd.Get(), &st) != 0) throw CannotOpenFile(path);
  if (!S_ISREG(st.st_mode)) throw NotRegular(path, st.st_mode, follow);
  // An ordinary file's reads never wait anyway; the flag goes so that the
  // descriptor behaves as any other.
  const int status = ::fcntl(fd.Get(), F_GETFL);
  if (status >= 0) ::fcntl(fd.Get(), F_SETFL, status & ~O_NONBLOCK);
  return fd.Release();
}

void OpenRegularFile(QFile& file, const QString& path) {
  TDescriptor fd(OpenRegularFile(path));
  if (!file.open(fd.Get(), QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) throw CannotOpenFile(path);
  fd.Release();
}

QByteArray ReadFromStart(int fd, qint64 maxBytes, const QString& path) {
  QByteArray bytes;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && st.st_size > 0)
    bytes.reserve(qsizetype(maxBytes < 0 ? st.st_size : std::min<qint64>(st.st_size, maxBytes)));
  char buffer[65536];
  for (off_t offset = 0; maxBytes < 0 || offset < maxBytes;) {
    const qint64 want = maxBytes < 0 ? qint64(sizeof buffer) : std::min<qint64>(sizeof buffer, maxBytes - offset);
    const ssize_t n = ::pread(fd, buffer, size_t(want), offset);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw EInOutError(QCoreApplication::translate("platform", "Cannot read file %1").arg(path));
    if (n == 0) break;
    bytes.append(buffer, n);
    offset += n;
  }
  return bytes;
}

QByteArray ReadRegularFile(const QString& path, qint64 maxBytes) {
  const TDescriptor fd(OpenRegularFile(path));
  return ReadFromStart(fd.Get(), maxBytes, path);
}

}  // namespace qbx
