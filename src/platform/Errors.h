#pragma once
// The failures underneath a command. They end the command; the central
// handler shows the message and the program goes on.

#include <QString>
#include <exception>
#include <functional>
#include <string>

namespace qbx {

class EQbxError : public std::exception {
 public:
  explicit EQbxError(QString message) : message_(std::move(message)), utf8_(message_.toStdString()) {}
  const char* what() const noexcept override { return utf8_.c_str(); }
  const QString& Message() const noexcept { return message_; }

 private:
  QString message_;
  std::string utf8_;
};

// A file that cannot be opened for reading.
class EFOpenError : public EQbxError {
  using EQbxError::EQbxError;
};
// A file that cannot be created or written.
class EFCreateError : public EQbxError {
  using EQbxError::EQbxError;
};
// A failed file operation. ErrorCode is the platform's error number, as
// Windows numbers it (the lists travel between both kinds of machine), or 0.
class EInOutError : public EQbxError {
 public:
  explicit EInOutError(QString message, int errorCode = 0) : EQbxError(std::move(message)), ErrorCode(errorCode) {}
  int ErrorCode;
};
// A text that is not a number, a date or a time.
class EConvertError : public EQbxError {
  using EQbxError::EQbxError;
};
// An index outside a list.
class EListError : public EQbxError {
  using EQbxError::EQbxError;
};
// The user chose to go back: the command ends where it is, and there is
// nothing to tell, since the user asked for it.
class EAbort : public EQbxError {
 public:
  EAbort() : EQbxError(QString()) {}
};

// "Cannot open file <path>", the message every reader of a side file gives.
EFOpenError CannotOpenFile(const QString& path);

// The input/output error of a platform error number: "File not found" (2),
// "Invalid filename" (3, a missing folder), "File access denied" (5), and
// "I/O error <n>" for any other; a few numbers whose cause a user can mend
// (a full disk, a name too long) say so after the number.
EInOutError InOutError(int errorCode);

// The platform error number that stands for an errno value. ENOENT is
// "file not found" unless the folder itself is missing, which the caller
// knows and says with folderMissing.
int PlatformErrorFromErrno(int errnum, bool folderMissing = false);

// The message as the handler shows it: a "." is added when the last character
// sorts after "." (so "...file x.txt" gains one, "Done." and "(ok)" do not).
QString DisplayMessage(const QString& message);

// The two below show a message box: they are defined in the part of platform
// that has the dialogs (qbx::platform), not in the Qt Core-only part.

// Shows the exception's message with the error icon and the application title.
void HandleException(std::exception_ptr error);

// Runs one command or event handler; whatever it throws goes to the handler.
// Returns false when the action threw.
bool Guard(const std::function<void()>& action);

}  // namespace qbx
