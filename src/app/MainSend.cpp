// Send: list files handed to the desktop's mail program, addressed to the
// club's list-collection mailbox.

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>

#include "app/Main.h"
#include "model/ListFile.h"
#include "platform/Dialogs.h"
#include "platform/FormatSettings.h"

namespace qbx {
namespace {

// The date the picker holds before start-up sets it: a list still showing it
// was never given its own date.
const QDate kUnsetDate(2001, 12, 31);

// The program ships a stand-in address in a domain reserved for examples,
// where no mail arrives: an address there is one the club has not set yet.
bool IsStandInMailbox(const QString& mailbox, const QString& standIn) {
  const auto domain = [](const QString& address) { return address.mid(address.lastIndexOf(u'@') + 1); };
  return mailbox.trimmed().isEmpty() || domain(mailbox).compare(domain(standIn), Qt::CaseInsensitive) == 0;
}

}  // namespace

void TF_Main::Send(QObject* Sender) {
  if (!ClubMailboxUsable()) return;
  MAPI->Attachments.clear();
  // The subject and text are for the club's list collectors, who get lists
  // from every member: they stay in English whatever the window speaks.
  MAPI->Subject = QStringLiteral("QBX list from ") + Observer->text();

  if (Sender == ItemSendFiles) {
    LoadDlg.Save = false;
    LoadDlg.MultiSelect = true;
    LoadDlg.FileName.clear();
    const QStringList chosen = Dialogs().RunFileDialog(LoadDlg);
    if (chosen.isEmpty()) return;
    MAPI->Body = QStringLiteral("QBX lists from ") + Observer->text();
    MAPI->Attachments = chosen;
    TransmitOrExplain();
    return;
  }

  if (!ActiveListSendable()) return;

  // A failed save ends the command here, with its own message.
  Save();
  MAPI->Attachments = QStringList{ListsFolder() + u'/' + CurrentListName};
  MAPI->Body = QStringLiteral("Area: ") + Area->currentText() + u'\n' + QStringLiteral("Recorded date: ") +
               ListDateText(Sight->date(), FormatSettings().DateSeparator);
  TransmitOrExplain();
}

bool TF_Main::ClubMailboxUsable() {
  // Until the club's address is set, a list would go to an address where
  // nobody reads it, with no word of it ever getting back to the member.
  if (IsStandInMailbox(ClubMailbox, kDefaultClubMailbox)) {
    ShowMessage(
        tr("Nothing was sent: the club's mail address is not set yet. Ask your club secretary for the "
           "address your club collects lists at, then choose File > Startup settings and set the line "
           "ClubMailbox= to it, such as ClubMailbox=lists@birdclub.example. Restart the program, then "
           "send again."));
    return false;
  }
  // The address comes from defaults.txt, which anyone may edit; the mail
  // program would take anything more than an address (a "?bcc=" or
  // "&attach=") as part of the message, so nothing goes until it is one.
  if (!IsPlainMailAddress(ClubMailbox)) {
    ShowMessage(tr("Nothing was sent: the ClubMailbox setting in defaults.txt is not a mail address. "
                   "It holds \"%1\"; it must be the club's address alone, such as "
                   "lists@birdclub.example. Correct it with File > Startup settings and restart the "
                   "program, then send again.")
                    .arg(ClubMailbox));
    return false;
  }
  return true;
}

bool TF_Main::ActiveListSendable() {
  if (Selected->text().toInt() == 0) {
    ShowMessage(tr("No records in active file"));
    return false;
  }
  if (Area->currentText().isEmpty()) Area->setEditText(tr("New list"));
  if (Observer->text().isEmpty()) {
    ShowMessage(tr("No observer name exist"));
    return false;
  }
  // Compared as a date, not as text, so the check holds whatever date
  // separator the machine uses.
  if (Sight->date() == kUnsetDate) {
    ShowMessage(tr("No date set"));
    return false;
  }
  if (StartH->text() == u"00" && StartM->text() == u"00") {
    ShowMessage(tr("No start time set"));
    return false;
  }
  if (StopH->text() == u"00" && StopM->text() == u"00") {
    ShowMessage(tr("No stop time set"));
    return false;
  }
  return true;
}

void TF_Main::TransmitOrExplain() {
  // The mail server settings come from defaults.txt, read at start-up.
  MAPI->Smtp = TSmtpSettings::FromLines(StartupSettings ? *StartupSettings : QStringList());
  const bool sent = MAPI->Transmit();
  // Through a mail server nobody else tells the user how it went: neither
  // when it was sent nor what stopped it.
  if (MAPI->LastSmtp().Outcome != soNone) {
    const QString report = MAPI->SmtpReport();
    if (!report.isEmpty()) ShowMessage(report);
    return;
  }
  if (sent) return;
  // The user closing the composer is their own choice and needs no word.
  // When no mail program could be reached at all, the user is told where the
  // saved files are and where to send them, so the list still gets there.
  if (!TMAPIMail::NoMailProgram(MAPI->LastResult())) return;
  QStringList files;
  for (const QString& path : MAPI->Attachments) files << QDir::toNativeSeparators(path);
  ShowMessage(tr("No mail program was found to send the list.\n\n"
                 "Please mail the file yourself to %1:\n%2\n\n"
                 "To have the program send lists through your mail server instead, add its "
                 "SmtpServer, SmtpUser and SmtpSender lines with File > Startup settings (Help "
                 "tells how).")
                  .arg(ClubMailbox, files.join(u'\n')));
}

}  // namespace qbx
