// The last send through a mail server in words for the member: what went
// wrong and what to do about it. One list or several are whole sentences
// of their own, so that a translation can say each its own way.

#include <QCoreApplication>
#include <QDir>

#include "mail/SendMail.h"

namespace qbx {
namespace {

// What the sentences name.
struct TReportFacts {
  QString Server;
  // SmtpUser. When it is empty, LoginReason asks for a user name instead of pointing at the port
  // and security.
  QString User;
  QString Sender;
  // Every recipient joined with ", ". It is named in the success sentence and in the too-large and
  // recipient-refused sentences.
  QString Mailbox;
  QString Said;  // the server's own words, or libcurl's
  // The size of the whole message as it was handed to the submission; shown in kB.
  qint64 MessageBytes = 0;
  // More than one attachment. It picks the plural form of each sentence that mentions the lists.
  bool Several = false;
};

// The connection did not get as far as the server's answer; empty for any
// other outcome.
QString ConnectionReason(TSmtpOutcome outcome, const TReportFacts& f) {
  // Outcomes not listed give an empty string, which SmtpReport takes as the sign to ask
  // RefusalReason instead.
  switch (outcome) {
    case soNotReached:
      return QCoreApplication::translate("Mail",
                                         "the mail server %1 could not be reached. Check that this computer is "
                                         "connected to the internet and that SmtpServer and SmtpPort in "
                                         "defaults.txt are right, then send again.")
          .arg(f.Server);
    case soNoSecureConnection:
      return QCoreApplication::translate("Mail",
                                         "no secure connection could be made with the mail server %1. Check "
                                         "SmtpPort and SmtpSecurity in defaults.txt: port 587 goes with starttls, "
                                         "port 465 with tls. Your mail provider's help pages say which to use.")
          .arg(f.Server);
    // Only this connection sentence names the lists, so only it has a plural form.
    case soNotTrusted:
      return (f.Several ? QCoreApplication::translate("Mail",
                                                      "the mail server %1 could not prove that it is that server "
                                                      "(its certificate is not trusted), so neither your password "
                                                      "nor the lists went to it. Check the SmtpServer name in "
                                                      "defaults.txt; if it is right, tell whoever runs the server.")
                        : QCoreApplication::translate("Mail",
                                                      "the mail server %1 could not prove that it is that server "
                                                      "(its certificate is not trusted), so neither your password "
                                                      "nor the list went to it. Check the SmtpServer name in "
                                                      "defaults.txt; if it is right, tell whoever runs the server."))
          .arg(f.Server);
    case soDropped:
      return QCoreApplication::translate("Mail",
                                         "the connection to the mail server %1 broke off before the server "
                                         "confirmed the message. Send again in a while; if it happens every "
                                         "time, check SmtpPort and SmtpSecurity in defaults.txt.")
          .arg(f.Server);
    case soStopped:
      return QCoreApplication::translate("Mail",
                                         "you stopped the sending before the mail server %1 had confirmed it. "
                                         "Send again when you are ready.")
          .arg(f.Server);
    default: return {};
  }
}

// The login the server refused or asked for.
QString LoginReason(TSmtpOutcome outcome, const TReportFacts& f) {
  // A refused login names the user. For soLoginNeeded the sentence depends on whether a user is
  // set at all.
  if (outcome == soLoginRefused)
    return QCoreApplication::translate("Mail",
                                       "the mail server %1 refused the login of %2: the password is wrong or "
                                       "has changed. Send again and type the right password when asked.")
        .arg(f.Server, f.User);
  // With no SmtpUser the member must add one. With one set, the server offering no login points to
  // a connection without encryption, hence the advice about security and port.
  return f.User.isEmpty()
             ? QCoreApplication::translate("Mail",
                                           "the mail server %1 wants a login before it takes mail. Add a line "
                                           "SmtpUser= with your account's user name to defaults.txt with "
                                           "File > Startup settings, restart the program and send again.")
                   .arg(f.Server)
             : QCoreApplication::translate("Mail",
                                           "the mail server %1 did not offer a login on this connection. Check "
                                           "SmtpSecurity and SmtpPort in defaults.txt (most servers let you "
                                           "log in only with starttls or tls), then send again.")
                   .arg(f.Server);
}

// The server answered and would not take the message.
QString RefusalReason(TSmtpOutcome outcome, const TReportFacts& f) {
  // Both login outcomes go to LoginReason so that it can choose by whether a user is set.
  switch (outcome) {
    case soLoginRefused:
    case soLoginNeeded: return LoginReason(outcome, f);
    // Chained arg calls fill %1 with the server, %2 with the kB and %3 with the mailbox.
    // (MessageBytes + 1023) / 1024 rounds up: 1024 bytes gives 1 kB, 1025 gives 2 kB, 0 gives 0.
    case soTooLarge:
      return QCoreApplication::translate("Mail",
                                         "the mail server %1 refused the message as too large (%2 kB). Send "
                                         "fewer lists at a time, or mail the file yourself to %3.")
          .arg(f.Server)
          .arg((f.MessageBytes + 1023) / 1024)
          .arg(f.Mailbox);
    case soSenderRefused:
      // A multi-argument arg replaces all placeholders in one pass, so a "%1" inside the server's
      // words in Said is not replaced again.
      return QCoreApplication::translate("Mail",
                                         "the mail server %1 would not send mail from %2 (it said: %3). Set "
                                         "SmtpSender in defaults.txt to the address of the account you log in "
                                         "with, restart the program and send again.")
          .arg(f.Server, f.Sender, f.Said);
    case soRecipientRefused:
      return QCoreApplication::translate("Mail",
                                         "the mail server %1 would not take mail for %2 (it said: %3). Check the "
                                         "ClubMailbox setting in defaults.txt, or send again later.")
          .arg(f.Server, f.Mailbox, f.Said);
    case soRefused:
      return QCoreApplication::translate("Mail",
                                         "the mail server %1 refused it (it said: %2). Send again later; if it "
                                         "goes on, show this message to whoever runs the server.")
          .arg(f.Server, f.Said);
    // Said here is libcurl's error text, or, when the mail-server module did not load, the
    // loader's Problem, which SubmitBySmtp puts into Detail with soFailed.
    case soFailed:
      return QCoreApplication::translate("Mail",
                                         "sending through the mail server %1 failed (%2). Send again; if it goes "
                                         "on, show this message to whoever looks after your computer.")
          .arg(f.Server, f.Said);
    default: return {};
  }
}

}  // namespace

// Gathers the facts from the settings and from lastSmtp_ and gives an empty string when there is
// nothing to tell (soNone, soCancelled). Success, settings and unreadable-file outcomes get
// sentences of their own. Every other outcome gets a connection or refusal reason set inside a
// sentence that says where the lists are kept.
QString TMAPIMail::SmtpReport() const {
  TReportFacts facts;
  facts.Server = Smtp.Server;
  facts.User = Smtp.User;
  // The message's own sender comes first, then SmtpSender, then SmtpUser when it is an address.
  facts.Sender = SenderAddress.isEmpty() ? Smtp.SenderAddress() : SenderAddress;
  facts.Mailbox = Recipients.join(QStringLiteral(", "));
  facts.Said = lastSmtp_.Detail;
  facts.MessageBytes = lastSmtp_.MessageBytes;
  facts.Several = Attachments.size() > 1;
  QStringList files;
  // Paths are shown with the platform's separators and later joined one per line.
  for (const QString& path : Attachments) files << QDir::toNativeSeparators(path);

  // These outcomes are whole sentences, not reasons to be set into "was not sent: %1", so they
  // return here.
  switch (lastSmtp_.Outcome) {
    case soNone:
    case soCancelled: return {};
    case soSent:
      return facts.Several ? QCoreApplication::translate("Mail", "The lists were sent to %1.").arg(facts.Mailbox)
                           : QCoreApplication::translate("Mail", "The list was sent to %1.").arg(facts.Mailbox);
    // Smtp.Problem holds the first problem FromLines found. When it is empty, the outcome means
    // that no server was named.
    case soSettings:
      return Smtp.Problem.isEmpty()
                 ? QCoreApplication::translate("Mail",
                                               "Nothing was sent: no mail server is set. Add a line SmtpServer= "
                                               "with your mail server's name with File > Startup settings and "
                                               "restart the program, then send again.")
                 : Smtp.Problem;
    // No "nothing is lost" here: a file that could not be read cannot be promised as kept.
    case soAttachment:
      return (facts.Several ? QCoreApplication::translate("Mail",
                                                          "The lists were not sent: a list file could not be read. "
                                                          "Check that it is still there and that you may read it, "
                                                          "then send again:\n%1")
                            : QCoreApplication::translate("Mail",
                                                          "The list was not sent: a list file could not be read. "
                                                          "Check that it is still there and that you may read it, "
                                                          "then send again:\n%1"))
          .arg(files.join(u'\n'));
    default: break;
  }
  // Connection failures are tried first; an empty reason means the server answered and refused, or
  // the send failed.
  QString reason = ConnectionReason(lastSmtp_.Outcome, facts);
  if (reason.isEmpty()) reason = RefusalReason(lastSmtp_.Outcome, facts);
  // Reason and files are filled in one pass, so a "%2" in the server's words inside reason is not
  // replaced by the file list.
  return (facts.Several ? QCoreApplication::translate("Mail",
                                                      "The lists were not sent: %1\n\nNothing is lost; the lists "
                                                      "are kept in:\n%2")
                        : QCoreApplication::translate("Mail",
                                                      "The list was not sent: %1\n\nNothing is lost; the list is "
                                                      "kept in:\n%2"))
      .arg(reason, files.join(u'\n'));
}

}  // namespace qbx
