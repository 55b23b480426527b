/*
 * Reads a file's bytes with POSIX calls, refuses folders, pipes and devices, and turns errno into
 * words for the user. With prefixOnly it reads at most limit bytes; otherwise a file over limit is
 * refused, with its bytes cleared.
 */
#include "collect/read/FileRead.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qbx::collect {

QString FileErrorText(int err) {
  switch (err) {
    case ENOENT: return QStringLiteral("the file is no longer there");
    case EACCES:
    case EPERM: return QStringLiteral("you are not allowed to read it");
    case ELOOP: return QStringLiteral("it is a link that leads round in a circle");
    case EIO: return QStringLiteral("the disk could not read it");
    case ENOMEM: return QStringLiteral("there was not enough memory to read it");
    default: return QString::fromLocal8Bit(std::strerror(err));
  }
}

TFileBytes ReadOrdinaryFile(const QByteArray& nativePath, qint64 limit, bool prefixOnly) {
  TFileBytes out;
  // Without O_NONBLOCK, opening a pipe waits for a writer that never comes.
  const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    out.Error = FileErrorText(errno);
    return out;
  }
  struct Closer {
    int fd;
    ~Closer() { ::close(fd); }
  } closer{fd};
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    out.Error = FileErrorText(errno);
    return out;
  }
  if (S_ISDIR(st.st_mode)) {
    out.Error = QStringLiteral("it is a folder, not a file");
    return out;
  }
  if (!S_ISREG(st.st_mode)) {
    out.Error = QStringLiteral("it is not an ordinary file (a pipe or a device), so it is not read");
    return out;
  }
  // The modification time in nanoseconds since 1970: 1 s and 5 ns give 1000000005.
  out.Modified = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  auto tooBig = [&] {
    out.Bytes.clear();
    out.Error =
        QStringLiteral("it is larger than %1 MB, far more than a list can be, so it is not read").arg(limit >> 20);
  };
  if (!prefixOnly && st.st_size > limit) {
    tooBig();
    return out;
  }
  // The size may change while the file is read (a file still being copied
  // in); read until the end, but never past the bound.
  const qint64 want = prefixOnly ? limit : limit + 1;
  // The buffer starts at the reported size plus one, capped at want, so an unchanged file fills
  // size bytes and the next read returns 0. A whole-file read asks at most limit + 1 bytes, and
  // that one byte more shows the file grew past limit.
  out.Bytes.resize(qsizetype(std::min<qint64>(want, std::max<qint64>(st.st_size, 0) + 1)));
  qint64 got = 0;
  for (;;) {
    if (got == out.Bytes.size()) {
      if (got >= want) break;
      // Full but short of want: grow to twice the bytes read plus 4096, never past want.
      out.Bytes.resize(qsizetype(std::min<qint64>(want, got * 2 + 4096)));
    }
    const ssize_t n = ::read(fd, out.Bytes.data() + got, std::size_t(out.Bytes.size() - got));
    if (n < 0) {
      if (errno == EINTR) continue;
      out.Error = FileErrorText(errno);
      out.Bytes.clear();
      return out;
    }
    if (n == 0) break;
    got += n;
  }
  out.Bytes.truncate(qsizetype(got));
  // Only a whole-file read that reached limit + 1 bytes gets here: the file grew while it was
  // read.
  if (!prefixOnly && got > limit) tooBig();
  return out;
}

}  // namespace qbx::collect
