#include "platform/Errors.h"

#include <QCoreApplication>

#include <cerrno>

namespace qbx {

EFOpenError CannotOpenFile(const QString& path) {
  return EFOpenError(QCoreApplication::translate("platform", "Cannot open file %1").arg(path));
}

EInOutError InOutError(int errorCode) {
  switch (errorCode) {
    case 2: return EInOutError(QCoreApplication::translate("platform", "File not found"), errorCode);
    case 3: return EInOutError(QCoreApplication::translate("platform", "Invalid filename"), errorCode);
    case 5: return EInOutError(QCoreApplication::translate("platform", "File access denied"), errorCode);
    // The number alone does not tell a user that the disk needs room.
    case 112: return EInOutError(QCoreApplication::translate("platform", "I/O error 112: the disk is full"), errorCode);
    case 223:
      return EInOutError(
          QCoreApplication::translate("platform", "I/O error 223: the file would be larger than this system allows"),
          errorCode);
    case 206:
      return EInOutError(
          QCoreApplication::translate("platform", "I/O error 206: the file name is too long. Choose a shorter name"),
          errorCode);
    default: return EInOutError(QCoreApplication::translate("platform", "I/O error %1").arg(errorCode), errorCode);
  }
}

int PlatformErrorFromErrno(int errnum, bool folderMissing) {
  switch (errnum) {
    case ENOENT: return folderMissing ? 3 : 2;
    case ENOTDIR: return 3;
    // A file that is read-only, locked or in the way as a folder: the
    // platform says "access denied" for each.
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR:
    case EBUSY:
    case ETXTBSY: return 5;
    case EMFILE:
    case ENFILE: return 4;
    case ENOMEM: return 8;
    case EXDEV: return 17;
    case EEXIST: return 80;
    case ENOSPC:
    case EDQUOT: return 112;  // disk full
    case EINVAL:
    case EILSEQ: return 123;  // a name the file system does not take
    case ENAMETOOLONG: return 206;
    case EFBIG: return 223;   // file too large
    case ELOOP: return 1921;  // the name's links cannot be followed
    default: return 1117;     // a device error
  }
}

QString DisplayMessage(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

}  // namespace qbx
