#pragma once
// TMAPIMail hands one message, with recipients and file attachments, to the
// desktop's mail provider through Simple MAPI (see MapiLibrary.h for how the
// provider is found).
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
// Tests choose a recording provider with QBX_MAPI_LIBRARY before the first
// Transmit of the process (tests/mail/Recorder.h).
//
// Transmit neither changes nor clears the fields, so one component can send
// many messages; set Attachments anew for each. It never shows a message box
// or throws for a mail failure: the outcome is its result and LastResult().

#include <QObject>
#include <QString>
#include <QStringList>

#include "mail/SimpleMapi.h"

namespace qbx {

class TMAPIMail : public QObject {
  Q_OBJECT

 public:
  // owner: the component's owner. When it is a widget, its top-level
  // window is the window the provider's dialogs belong to.
  explicit TMAPIMail(QObject* owner = nullptr);

  // Properties, in their stored order. Assigning a list copies its lines.
  QString Subject;
  QString Body;                // the message text
  QStringList Recipients;      // one name or address per line
  QStringList Attachments;     // one full file path per line
  bool EditDialog = true;      // show the provider's compose window
  QString SenderName;          // display name of the sender
  QString SenderAddress;       // empty: the message names no sender

  // Builds the message and hands it to the provider. Each recipient line is
  // resolved first (asking the provider's dialog when it is unknown or
  // ambiguous); one that stays unresolved goes as an empty "to" entry.
  // Returns true when the provider reported success; the provider's code
  // (0 success, 1 no provider or cancelled, others SimpleMapi.h) is kept in
  // LastResult.
  bool Transmit();

  ULONG LastResult() const { return lastResult_; }

 private:
  ULONG_PTR WindowHandle() const;

  ULONG lastResult_ = SUCCESS_SUCCESS;
};

// True for a plain mail address, local@domain, and nothing more. The desktop's
// composer receives an address as part of a mailto: link, where "?", "&",
// "%" or a second address would add recipients, copies or attachments of
// their own; so the local part holds only letters, digits and . _ + -, and
// the domain only letters, digits and - in labels parted by dots. No blank,
// comma, angle bracket, quote or "mailto:" passes.
bool IsPlainMailAddress(QStringView text);

}  // namespace qbx
