#pragma once
// TMAPIMail hands one message, with recipients and file attachments, to the
// desktop's mail provider through Simple MAPI (see MapiLibrary.h for how the
// provider is found), or to a mail server over SMTP when the settings in Smtp
// say so (SmtpSettings.h): always with SendBy=smtp, and by default when the
// desktop has no mail program to hand the message to.
//
// Use: fill the fields, then call Transmit.
//
//   TMAPIMail mail(mainWindow);                  // owned like any QObject
//   mail.Recipients = QStringList{"lists@club.example"};
//   mail.Subject = "Bird list";
//   mail.Body = "...";
//   mail.Attachments = QStringList{"/home/ann/devurezi/Lists/12122026 Rietvlei.lst"};
//   mail.Transmit();                             // opens the compose window
//
// It is a QObject, so an owner may name its instance (setObjectName("MAPI"))
// and tests find it with findChild<TMAPIMail*>.
//
// Transmit runs on the user-interface thread and returns when the provider
// does: the shipped provider returns once the desktop's composer is open
// (after a few seconds at most), or once sendmail has taken the message.
// Through a mail server it returns when the server has answered, which may
// take long: meanwhile the window goes on drawing itself, a box modal to
// it says that the list is on its way and lets the member stop the send
// (SendProgress.h), and events are handled as in any event loop.
// Tests choose a recording provider with QBX_MAPI_LIBRARY before the first
// Transmit of the process (tests/mail/Recorder.h).
//
// Transmit neither changes nor clears the fields, so one component can send
// many messages; set Attachments anew for each. It never shows a message box
// or throws for a mail failure: the outcome is its result and LastResult(),
// and for the mail server also LastSmtp() and SmtpReport(). The one question
// it may ask is the mail server's password, through the program's dialogs
// (Dialogs.h), when neither this session nor the secret store has it.
//
// The password of the mail server's account is looked for in this session's
// memory, then in the secret store (SecretStore.h), then asked for. Only a
// password the server has accepted is kept: in the secret store, or, where
// no store answers, in memory until the component is destroyed. One typed
// for a send that ended before the server answered the login is forgotten,
// and one the server refused is dropped from both; either way the next
// Transmit asks again. Nothing of it is written to a file.

#include <QObject>
#include <QString>
#include <QStringList>
#include <string>
#include <utility>
#include <vector>

#include "mail/SecretStore.h"
#include "mail/SimpleMapi.h"
#include "mail/SmtpSettings.h"
#include "mail/SmtpSubmit.h"

namespace qbx {

class TMAPIMail : public QObject {
  Q_OBJECT

 public:
  // owner: the component's owner. When it is a widget, its top-level
  // window is the window the provider's dialogs belong to.
  explicit TMAPIMail(QObject* owner = nullptr);

  // Properties, in their stored order. Assigning a list copies its lines.
  QString Subject;
  QString Body;             // the message text
  QStringList Recipients;   // one name or address per line
  QStringList Attachments;  // one full file path per line
  bool EditDialog = true;   // show the provider's compose window
  QString SenderName;       // display name of the sender
  QString SenderAddress;    // empty: the message names no sender
                            // (through a mail server: the settings' sender)

  // Sending through a mail server; no server named: the desktop only.
  TSmtpSettings Smtp;
  // Where the server's password is kept; none: the desktop's secret store.
  ISecretStore* Secrets = nullptr;
  TSmtpLimits SmtpLimits;

  // Builds the message and hands it to the provider. Each recipient line is
  // resolved first (asking the provider's dialog when it is unknown or
  // ambiguous); one that stays unresolved goes as an empty "to" entry.
  // Returns true when the provider reported success; the provider's code
  // (0 success, 1 no provider or cancelled, others SimpleMapi.h) is kept in
  // LastResult. Through a mail server the recipient lines are taken as
  // addresses as they are, and LastResult is 0 when the server took the
  // message, 1 when the password was not given or the member stopped the
  // send, 3 for a refused login, 23
  // when the server was not reached or the connection broke, 11 for a file
  // that is not there, and 2 for anything else.
  bool Transmit();

  ULONG LastResult() const { return lastResult_; }
  // How the last Transmit went through the mail server; soNone when it did
  // not use one.
  const TSmtpResult& LastSmtp() const { return lastSmtp_; }
  // The last Transmit's outcome through the mail server in words for the
  // member, saying what to do: empty when it used none or the member
  // cancelled the password question.
  QString SmtpReport() const;

  // Whether a provider's result means the desktop has no mail program to
  // hand a message to: no provider, none behind it, or one that failed.
  static bool NoMailProgram(ULONG result);

 private:
  // The top-level window of the owner; none when it is no widget.
  QWidget* OwnerWindow() const;
  ULONG_PTR WindowHandle() const;
  bool TransmitBySmtp();
  // The message as it goes to the server, and its envelope's recipients;
  // false, with the outcome set, when a file cannot be read or no
  // recipient is left.
  bool BuildSmtpMessage(const QString& sender, std::string& text, std::vector<std::string>& recipients);
  // After a send with a login: a refused password is forgotten, an
  // accepted one that was typed is kept.
  void KeepPassword(const TSmtpAccount& account, const QString& password, bool fromStore);
  // The account's password: from this session, the store, or the member;
  // false when the member cancelled. fromStore: the secret store had it.
  bool Password(const TSmtpAccount& account, QString& password, bool& fromStore);
  ISecretStore& Store() const { return Secrets ? *Secrets : DesktopSecretStore(); }

  ULONG lastResult_ = SUCCESS_SUCCESS;
  TSmtpResult lastSmtp_;
  // Passwords kept for this session only, where no secret store took them.
  std::vector<std::pair<TSmtpAccount, QString>> sessionPasswords_;
  // Accounts whose password the server refused in this session.
  std::vector<TSmtpAccount> refused_;
  // False once the secret store has not answered: it is not asked again in
  // this session, which would only keep the member waiting.
  bool storeAnswers_ = true;
};

// True for a plain mail address, local@domain, and nothing more. The desktop's
// composer receives an address as part of a mailto: link, where "?", "&",
// "%" or a second address would add recipients, copies or attachments of
// their own; so the local part holds only letters, digits and . _ + -, and
// the domain only letters, digits and - in labels parted by dots. No blank,
// comma, angle bracket, quote or "mailto:" passes.
bool IsPlainMailAddress(QStringView text);

}  // namespace qbx
