/*
 * Reads the mail-server lines of defaults.txt into a TSmtpSettings and checks each value, keeping
 * in Problem one sentence that tells the member what to mend. FromLines takes each key through
 * ValueOfKey, trims it, and hands it to a small reader that sets a field or adds a problem. Only
 * when every value passes does it look for a setting that is missing. SenderAddress then picks the
 * sender from SmtpSender or an address-shaped SmtpUser.
 */
#include "mail/SmtpSettings.h"

#include <QCoreApplication>

#include "mail/SendMail.h"
#include "platform/TextFile.h"

namespace qbx {
namespace {

// A host name (letters, digits and hyphens in labels parted by dots), an
// IPv4 address, or an IPv6 address in brackets. Nothing else reaches the
// address libcurl is given: a "/", "@" or "?" would change what it connects
// to or how.
bool IsServerName(const QString& name) {
  // 253 characters is the longest host name allowed. In the bracketed form, a size under 4 rejects
  // "[]", "[:]" and the like, while "[::1]" passes.
  if (name.isEmpty() || name.size() > 253) return false;
  if (name.startsWith(u'[')) {
    if (!name.endsWith(u']') || name.size() < 4) return false;
    // Only the characters are checked here, not the IPv6 form as a whole: hex digits, colons and
    // dots, so "[fe80::1]" passes.
    for (QChar c : QStringView(name).sliced(1, name.size() - 2))
      if (!(c.isDigit() || c == u':' || c == u'.' || (c.toLower() >= u'a' && c.toLower() <= u'f'))) return false;
    return true;
  }
  // Splitting on '.' gives an empty label for a leading, trailing or doubled dot, so
  // "example.org.", "mail..example.org" and "-mail.org" all fail.
  for (QStringView label : QStringView(name).split(u'.')) {
    if (label.isEmpty() || label.size() > 63 || label.front() == u'-' || label.back() == u'-') return false;
    // The toLower range keeps letters outside a to z out: "é" lowercases to itself, which lies
    // above 'z', so "mé.org" fails.
    for (QChar c : label)
      if (!(c.isDigit() || (c.toLower() >= u'a' && c.toLower() <= u'z') || c == u'-')) return false;
  }
  return true;
}

// The value is quoted as read and trimmed, so the member sees exactly what the file holds.
QString Wrong(const QString& key, const QString& value, const QString& rule) {
  return QCoreApplication::translate("Mail",
                                     "Nothing was sent: the %1 setting in defaults.txt holds \"%2\"; %3 "
                                     "Correct it with File > Startup settings and restart the program, then send "
                                     "again.")
      .arg(key, value, rule);
}

void ReadSendBy(const QString& sendBy, TSmtpSettings& s, QStringList& problems) {
  // The comparison ignores case, so "SMTP" counts. An empty value or a wrong one leaves SendBy at
  // sbAuto.
  if (sendBy.compare(QStringLiteral("smtp"), Qt::CaseInsensitive) == 0) {
    s.SendBy = sbSmtp;
  } else if (sendBy.compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0) {
    s.SendBy = sbDesktop;
  } else if (!sendBy.isEmpty()) {
    problems << Wrong(QStringLiteral("SendBy"), sendBy,
                      QCoreApplication::translate("Mail", "it must be desktop or smtp."));
  }
}

void ReadSecurity(const QString& security, TSmtpSettings& s, QStringList& problems) {
  // An empty value means starttls. An unknown value adds a problem and leaves Security at its
  // default, ssStartTls.
  if (security.isEmpty() || security.compare(QStringLiteral("starttls"), Qt::CaseInsensitive) == 0) {
    s.Security = ssStartTls;
  } else if (security.compare(QStringLiteral("tls"), Qt::CaseInsensitive) == 0) {
    s.Security = ssTls;
  } else if (security.compare(QStringLiteral("none"), Qt::CaseInsensitive) == 0) {
    s.Security = ssNone;
  } else {
    problems << Wrong(QStringLiteral("SmtpSecurity"), security,
                      QCoreApplication::translate("Mail", "it must be starttls, tls or none."));
  }
}

void ReadPort(const QString& port, TSmtpSettings& s, QStringList& problems) {
  // An empty value leaves Port at 0, so EffectivePort chooses 587, 465 or 25 by the security
  // setting.
  if (port.isEmpty()) return;
  bool ok = false;
  const int number = port.toInt(&ok);
  // toInt fails on "587x" and " 587 ". The range test refuses "0" and "65536", so only 1 to 65535
  // is kept.
  if (ok && number > 0 && number < 65536) s.Port = number;
  else
    problems << Wrong(QStringLiteral("SmtpPort"), port,
                      QCoreApplication::translate("Mail", "it must be a port number such as 587."));
}

// A setting the others need that is not there; empty when none is missing.
QString MissingSetting(const TSmtpSettings& s) {
  // The checks run in this order: with SendBy=smtp and no server nothing can be sent, so that is
  // reported before the sender.
  if (s.SendBy == sbSmtp && s.Server.isEmpty())
    return QCoreApplication::translate("Mail",
                                       "Nothing was sent: SendBy=smtp in defaults.txt asks for sending "
                                       "through a mail server, but no SmtpServer is set. Add a line "
                                       "SmtpServer= with your mail server's name with File > Startup "
                                       "settings and restart the program, then send again.");
  // A server is named, but there is neither an SmtpSender nor an SmtpUser shaped like an address.
  if (s.Configured() && s.SenderAddress().isEmpty())
    return QCoreApplication::translate("Mail",
                                       "Nothing was sent: the mail server needs a sender address. Add a "
                                       "line SmtpSender= with your mail address, such as ann@example.org, "
                                       "with File > Startup settings and restart the program, then send "
                                       "again.");
  return {};
}

}  // namespace

TSmtpSettings TSmtpSettings::FromLines(const QStringList& lines) {
  TSmtpSettings s;
  auto value = [&](QStringView key) { return ValueOfKey(lines, key).trimmed(); };
  QStringList problems;

  ReadSendBy(value(u"SendBy"), s, problems);
  s.Server = value(u"SmtpServer");
  // The server is stored even when it is refused; the non-empty Problem is what marks the settings
  // as unusable.
  if (!s.Server.isEmpty() && !IsServerName(s.Server))
    problems << Wrong(
        QStringLiteral("SmtpServer"), s.Server,
        QCoreApplication::translate("Mail", "it must be the mail server's name alone, such as mail.example.org."));
  ReadSecurity(value(u"SmtpSecurity"), s, problems);
  ReadPort(value(u"SmtpPort"), s, problems);
  s.User = value(u"SmtpUser");
  s.Sender = value(u"SmtpSender");
  if (!s.Sender.isEmpty() && !IsPlainMailAddress(s.Sender))
    problems << Wrong(
        QStringLiteral("SmtpSender"), s.Sender,
        QCoreApplication::translate("Mail", "it must be your mail address alone, such as ann@example.org."));

  // A missing setting is looked for only when every value is well formed. A mistyped SmtpSender is
  // then reported as wrong, not as "needs a sender address".
  if (problems.isEmpty()) {
    const QString missing = MissingSetting(s);
    if (!missing.isEmpty()) problems << missing;
  }
  // One thing at a time: the first problem is the one to mend first.
  s.Problem = problems.isEmpty() ? QString() : problems.front();
  return s;
}

QString TSmtpSettings::SenderAddress() const {
  if (!Sender.isEmpty()) return Sender;
  return IsPlainMailAddress(User) ? User : QString();
}

}  // namespace qbx
