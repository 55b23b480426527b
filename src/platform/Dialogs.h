#pragma once
// Every message box and file dialog of the program goes through this one
// interface, so that tests can answer them and read what was shown.

#include <QLocale>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <deque>
#include <optional>
#include <vector>

class QPrinter;

namespace qbx {

enum class TMsgKind { mkPlain, mkInformation, mkWarning, mkError, mkConfirmation };

// Buttons as a set of flags; the answer is one of them.
enum TMsgButton : unsigned {
  mbOK = 1u << 0,
  mbCancel = 1u << 1,
  mbYes = 1u << 2,
  mbNo = 1u << 3,
};

struct TMessage {
  TMsgKind Kind = TMsgKind::mkPlain;
  QString Caption;
  QString Text;
  unsigned Buttons = mbOK;
  // The button Return presses; none set: the first of OK, Yes, No, Cancel
  // offered. A question whose Yes would lose records sets No here.
  unsigned Default = 0;
};

// A question for a password: the text says what it is for and where it is
// kept. What is typed is never shown.
struct TPasswordRequest {
  QString Caption;
  QString Text;
};

struct TFileDialogRequest {
  bool Save = false;         // save dialog rather than open dialog
  bool MultiSelect = false;  // open dialog: several files may be chosen
  QString Title;
  QString InitialDir;
  QString FileName;    // proposed name
  QString Filter;      // "Bird lists|*.lst" style: pairs of caption and pattern
  QString DefaultExt;  // added when the chosen name has no extension
};

class IDialogs {
 public:
  virtual ~IDialogs() = default;
  // Shows the message modally and returns the button that closed it.
  virtual TMsgButton ShowMessage(const TMessage& msg) = 0;
  // Returns the chosen files; empty when the user cancelled.
  virtual QStringList RunFileDialog(const TFileDialogRequest& req) = 0;
  // Returns the password typed; none when the user cancelled. Dialogs that
  // have no way to ask answer as cancelled.
  virtual std::optional<QString> AskPassword(const TPasswordRequest& req) {
    (void)req;
    return std::nullopt;
  }
  // The print dialog: the user picks a printer, or a PDF file, and the paper.
  // The printer comes back set up as chosen; false when the user cancelled.
  // Dialogs that know nothing of printing cancel.
  virtual bool RunPrintDialog(QPrinter& printer, const QString& title);
};

// The dialogs in force. The program starts with the Qt implementation; tests
// put a TScriptedDialogs in place with TDialogsOverride.
IDialogs& Dialogs();
void SetDialogs(IDialogs* dialogs);  // nullptr restores the Qt implementation

// The language the program's own dialogs write sizes and dates in: the
// window's language, which may differ from the system's. The file dialog
// lists each file's size and date in it.
QLocale DialogLocale();
void SetDialogLocale(const QLocale& locale);

// The application title, used as the caption of every message box.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// A plain message box with one OK button and the application title.
void ShowMessage(const QString& text);

class TQtDialogs final : public IDialogs {
 public:
  TMsgButton ShowMessage(const TMessage& msg) override;
  QStringList RunFileDialog(const TFileDialogRequest& req) override;
  std::optional<QString> AskPassword(const TPasswordRequest& req) override;
  bool RunPrintDialog(QPrinter& printer, const QString& title) override;
};

// A print dialog's answer in a test: print to this PDF file on this paper.
struct TPrintAnswer {
  QString PdfFile;
  QPageSize::PageSizeId Paper = QPageSize::A4;
};

// For tests: records every message and answers from queues. A message with
// no queued answer is answered as Return would answer it: with its default
// button, or else the first button it offers (OK, Yes...);
// a file dialog, a print dialog or a password question with no queued answer is
// cancelled.
class TScriptedDialogs final : public IDialogs {
 public:
  TMsgButton ShowMessage(const TMessage& msg) override;
  QStringList RunFileDialog(const TFileDialogRequest& req) override;
  std::optional<QString> AskPassword(const TPasswordRequest& req) override;
  // Answers from PrintAnswers; with none queued, the user cancels.
  bool RunPrintDialog(QPrinter& printer, const QString& title) override;

  std::vector<TMessage> Messages;
  std::vector<TFileDialogRequest> FileRequests;
  std::vector<TPasswordRequest> PasswordRequests;
  std::deque<TMsgButton> Answers;
  std::deque<QStringList> FileAnswers;
  std::deque<std::optional<QString>> PasswordAnswers;
  QStringList PrintRequests;  // the print dialogs' titles
  std::deque<TPrintAnswer> PrintAnswers;

  QStringList Texts() const;
  void Clear();
};

// Installs a dialogs implementation for the lifetime of the object.
class TDialogsOverride {
 public:
  explicit TDialogsOverride(IDialogs& dialogs);
  ~TDialogsOverride();
  TDialogsOverride(const TDialogsOverride&) = delete;
  TDialogsOverride& operator=(const TDialogsOverride&) = delete;

 private:
  IDialogs* previous_;
};

}  // namespace qbx
