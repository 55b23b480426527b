#pragma once
// How lists go out through the club's or the member's own mail server, as
// lines of defaults.txt:
//
//   SendBy=        desktop | smtp; empty: the desktop's mail program, and the
//                  mail server when the desktop has none to hand the list to
//   SmtpServer=    the server's name, such as mail.example.org; empty: none
//   SmtpPort=      empty: 587 with starttls, 465 with tls, 25 with none
//   SmtpSecurity=  starttls (the default) | tls (encrypted from the start) |
//                  none (only when written out)
//   SmtpUser=      the account's user name; empty: the server wants no login
//   SmtpSender=    the sender's address; empty: SmtpUser when that is one

#include <QString>
#include <QStringList>

namespace qbx {

enum TSmtpSecurity { ssStartTls, ssTls, ssNone };
enum TSendBy { sbAuto, sbDesktop, sbSmtp };

struct TSmtpSettings {
  TSendBy SendBy = sbAuto;
  QString Server;
  int Port = 0;  // 0: the usual port of the security chosen
  TSmtpSecurity Security = ssStartTls;
  QString User;
  QString Sender;
  // What is wrong with the lines, in words for the member: empty when they
  // can be used. Set by FromLines.
  QString Problem;

  static TSmtpSettings FromLines(const QStringList& lines);

  // A server is named: the settings are meant to be used.
  bool Configured() const { return !Server.isEmpty(); }
  // Inline: the mail-server module, which has none of the rest of this
  // library, uses it too.
  int EffectivePort() const {
    if (Port > 0) return Port;
    switch (Security) {
      case ssTls: return 465;
      case ssNone: return 25;
      case ssStartTls: break;
    }
    return 587;
  }
  // The sender address: SmtpSender, else SmtpUser when it is an address.
  QString SenderAddress() const;
};

}  // namespace qbx
