#include "mail/SendMail.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QWidget>
#include <algorithm>
#include <cstring>
#include <ctime>
#include <deque>
#include <vector>

#include "mail/MapiLibrary.h"
#include "mail/SendProgress.h"
#include "mail/provider/MimeMessage.h"
#include "platform/Dialogs.h"

namespace qbx {
namespace {

// The texts one message points into. Every text is copied whole (a path cut
// short would attach another file or none), and a deque never moves what it
// holds, so the pointers handed out stay valid until the message is gone.
class TMessageTexts {
 public:
  LPSTR Keep(QByteArray bytes) {
    texts_.push_back(std::move(bytes));
    return texts_.back().data();
  }
  LPSTR Text(const QString& text) { return Keep(text.toUtf8()); }
  LPSTR Path(const QString& path) { return Keep(QFile::encodeName(path)); }
  LPVOID Bytes(const void* data, ULONG size) {
    return Keep(QByteArray(static_cast<const char*>(data), static_cast<qsizetype>(size)));
  }

 private:
  std::deque<QByteArray> texts_;
};

// The name a recipient sees for an attached file: the text after the last
// path separator. A colon is an ordinary character in file names here, so it
// does not end a folder part.
QString FileNamePart(const QString& path) { return path.mid(path.lastIndexOf(u'/') + 1); }

// Resolves one recipient line into its record. The resolved record belongs
// to the provider and is released at once, so what the message needs from it
// (the entry identifier too) is copied first.
void ResolveRecipient(const QString& line, MapiRecipDesc& recip, TMessageTexts& texts) {
  QByteArray name = line.toUtf8();
  lpMapiRecipDesc resolved = nullptr;
  ULONG result = mapi::MAPIResolveName(0, 0, name.data(), 0, 0, &resolved);
  if (result == MAPI_E_UNKNOWN_RECIPIENT || result == MAPI_E_AMBIGUOUS_RECIPIENT) {
    // Let the user pick or correct the recipient in the provider's dialog.
    resolved = nullptr;
    result = mapi::MAPIResolveName(0, 0, name.data(), MAPI_DIALOG, 0, &resolved);
  }
  if (result != SUCCESS_SUCCESS || !resolved) return;

  const char* address = resolved->lpszAddress && *resolved->lpszAddress ? resolved->lpszAddress : resolved->lpszName;
  if (resolved->lpszName) recip.lpszName = texts.Keep(QByteArray(resolved->lpszName));
  if (address) recip.lpszAddress = texts.Keep(QByteArray(address));
  if (resolved->ulEIDSize > 0 && resolved->lpEntryID) {
    recip.ulEIDSize = resolved->ulEIDSize;
    recip.lpEntryID = texts.Bytes(resolved->lpEntryID, resolved->ulEIDSize);
  }
  mapi::MAPIFreeBuffer(resolved);
}

bool IsAddressPart(QStringView part, bool domain) {
  if (part.isEmpty()) return false;
  for (QStringView piece : part.split(u'.')) {
    // Neither part begins or ends with a dot or holds two together; a
    // domain label does not begin or end with a hyphen, and a local part
    // does not begin with one (it would be taken for an option).
    if (piece.isEmpty() || piece.front() == u'-' || (domain && piece.back() == u'-')) return false;
    for (QChar c : piece) {
      if (c.isLetterOrNumber() || c == u'-') continue;
      if (!domain && (c == u'_' || c == u'+')) continue;
      return false;
    }
  }
  return true;
}

// One message and everything it points to. It is filled in place and never
// moved, so the pointers into it stay valid while it is sent.
struct TOutgoing {
  TMessageTexts texts;
  MapiMessage message;
  MapiRecipDesc originator;
  std::vector<MapiFileDesc> files;
  std::vector<MapiRecipDesc> recips;
  TOutgoing() {
    std::memset(&message, 0, sizeof message);
    std::memset(&originator, 0, sizeof originator);
  }
  TOutgoing(const TOutgoing&) = delete;
  TOutgoing& operator=(const TOutgoing&) = delete;
};

// resolve: each recipient line goes through the provider's MAPIResolveName;
// otherwise it is taken as the address it is.
void Fill(TOutgoing& out, const TMAPIMail& mail, bool resolve) {
  TMessageTexts& texts = out.texts;
  MapiMessage& message = out.message;
  if (!mail.SenderAddress.isEmpty()) {
    out.originator.ulRecipClass = MAPI_ORIG;
    out.originator.lpszName = texts.Text(mail.SenderName.isEmpty() ? mail.SenderAddress : mail.SenderName);
    out.originator.lpszAddress = texts.Text(mail.SenderAddress);
    message.lpOriginator = &out.originator;
  }

  message.lpszSubject = texts.Text(mail.Subject);
  message.lpszNoteText = texts.Text(mail.Body);

  out.files.resize(static_cast<size_t>(mail.Attachments.size()));
  for (size_t i = 0; i < out.files.size(); ++i) {
    const QString& path = mail.Attachments[static_cast<qsizetype>(i)];
    MapiFileDesc& file = out.files[i];
    std::memset(&file, 0, sizeof file);
    file.nPosition = MAPI_NO_POSITION;
    file.lpszPathName = texts.Path(path);
    file.lpszFileName = texts.Path(FileNamePart(path));
  }
  message.nFileCount = static_cast<ULONG>(out.files.size());
  message.lpFiles = out.files.empty() ? nullptr : out.files.data();

  // One element more than needed, so that the array exists even with no
  // recipients: the provider always gets a recipient array.
  out.recips.resize(static_cast<size_t>(mail.Recipients.size()) + 1);
  for (MapiRecipDesc& r : out.recips) {
    std::memset(&r, 0, sizeof r);
    r.ulRecipClass = MAPI_TO;
  }
  for (qsizetype i = 0; i < mail.Recipients.size(); ++i) {
    MapiRecipDesc& r = out.recips[static_cast<size_t>(i)];
    if (resolve) {
      ResolveRecipient(mail.Recipients[i], r, texts);
    } else {
      r.lpszName = texts.Text(mail.Recipients[i]);
      r.lpszAddress = texts.Text(mail.Recipients[i]);
    }
  }
  message.nRecipCount = static_cast<ULONG>(mail.Recipients.size());
  message.lpRecips = out.recips.data();
}

}  // namespace

bool IsPlainMailAddress(QStringView text) {
  const qsizetype at = text.indexOf(u'@');
  if (at < 0 || text.size() > 254) return false;
  return IsAddressPart(text.first(at), false) && IsAddressPart(text.sliced(at + 1), true);
}

TMAPIMail::TMAPIMail(QObject* owner) : QObject(owner) {}

QWidget* TMAPIMail::OwnerWindow() const {
  for (QObject* o = parent(); o; o = o->parent())
    if (auto* widget = qobject_cast<QWidget*>(o)) return widget->window();
  return nullptr;
}

ULONG_PTR TMAPIMail::WindowHandle() const {
  // internalWinId does not create a native window just to name it.
  QWidget* window = OwnerWindow();
  return window ? static_cast<ULONG_PTR>(window->internalWinId()) : 0;
}

bool TMAPIMail::NoMailProgram(ULONG result) {
  return !mapi::ProviderAvailable() || result == MAPI_E_NOT_SUPPORTED || result == MAPI_E_FAILURE;
}

bool TMAPIMail::Transmit() {
  lastSmtp_ = TSmtpResult();
  if (Smtp.SendBy == sbSmtp) return TransmitBySmtp();

  TOutgoing out;
  Fill(out, *this, true);
  const FLAGS flags = MAPI_LOGON_UI | (EditDialog ? MAPI_DIALOG : 0u);
  lastResult_ = mapi::MAPISendMail(0, WindowHandle(), &out.message, flags, 0);
  if (lastResult_ == SUCCESS_SUCCESS) return true;
  // No mail program took the message: the mail server does, when there is
  // one and the member has not asked for the desktop's program only.
  if (Smtp.SendBy == sbAuto && Smtp.Configured() && NoMailProgram(lastResult_)) return TransmitBySmtp();
  return false;
}

bool TMAPIMail::Password(const TSmtpAccount& account, QString& password, bool& fromStore) {
  fromStore = false;
  for (const auto& [kept, text] : sessionPasswords_)
    if (kept == account) {
      password = text;
      return true;
    }
  std::optional<QString> stored;
  if (storeAnswers_ && !Store().Lookup(account, stored)) storeAnswers_ = false;
  if (stored) {
    password = *stored;
    fromStore = true;
    return true;
  }
  const bool refusedBefore = std::find(refused_.begin(), refused_.end(), account) != refused_.end();
  QString text;
  if (refusedBefore)
    text +=
        QCoreApplication::translate("Mail", "The mail server refused the password last time.") + QStringLiteral("\n\n");
  text += QCoreApplication::translate("Mail", "Password of %1 on the mail server %2, to send lists:")
              .arg(account.User, account.Server);
  text += QStringLiteral("\n\n") +
          (storeAnswers_ ? QCoreApplication::translate(
                               "Mail", "It is kept in your desktop's keyring, so you are asked only once.")
                         : QCoreApplication::translate("Mail",
                                                       "No keyring is running on this desktop, so the password is "
                                                       "kept only until the program closes."));
  const std::optional<QString> typed = Dialogs().AskPassword({ApplicationTitle(), text});
  if (!typed) return false;
  password = *typed;
  return true;
}

bool TMAPIMail::TransmitBySmtp() {
  lastSmtp_ = TSmtpResult();
  lastResult_ = MAPI_E_FAILURE;
  if (!Smtp.Problem.isEmpty() || !Smtp.Configured()) {
    lastSmtp_.Outcome = soSettings;
    return false;
  }
  const QString sender = SenderAddress.isEmpty() ? Smtp.SenderAddress() : SenderAddress;
  std::string text;
  std::vector<std::string> recipients;
  if (!BuildSmtpMessage(sender, text, recipients)) return false;

  const TSmtpAccount account{Smtp.Server, Smtp.EffectivePort(), Smtp.User};
  QString password;
  bool fromStore = false;
  if (!Smtp.User.isEmpty() && !Password(account, password, fromStore)) {
    lastResult_ = MAPI_USER_ABORT;
    lastSmtp_.Outcome = soCancelled;
    return false;
  }

  const QString waiting = Attachments.size() > 1
                              ? QCoreApplication::translate("Mail", "Sending the lists to the mail server %1...")
                              : QCoreApplication::translate("Mail", "Sending the list to the mail server %1...");
  lastSmtp_ = SubmitShowingProgress(OwnerWindow(), waiting.arg(Smtp.Server), [&](const std::atomic<bool>* stop) {
    return SubmitBySmtp(Smtp, password, sender.toStdString(), recipients, text, SmtpLimits, stop);
  });
  if (!Smtp.User.isEmpty()) KeepPassword(account, password, fromStore);

  switch (lastSmtp_.Outcome) {
    case soSent: lastResult_ = SUCCESS_SUCCESS; break;
    case soLoginRefused: lastResult_ = MAPI_E_LOGIN_FAILURE; break;
    case soNotReached:
    case soDropped: lastResult_ = MAPI_E_NETWORK_FAILURE; break;
    case soStopped: lastResult_ = MAPI_USER_ABORT; break;
    default: lastResult_ = MAPI_E_FAILURE; break;
  }
  return lastResult_ == SUCCESS_SUCCESS;
}

bool TMAPIMail::BuildSmtpMessage(const QString& sender, std::string& text, std::vector<std::string>& recipients) {
  // The recipient lines are addresses already; there is no address book to
  // look them up in.
  TOutgoing out;
  Fill(out, *this, false);
  if (SenderAddress.isEmpty()) {
    std::memset(&out.originator, 0, sizeof out.originator);
    out.originator.ulRecipClass = MAPI_ORIG;
    out.originator.lpszName = out.texts.Text(SenderName.isEmpty() ? sender : SenderName);
    out.originator.lpszAddress = out.texts.Text(sender);
    out.message.lpOriginator = &out.originator;
  }
  const ULONG built = provider::BuildMimeMessage(out.message, static_cast<long long>(std::time(nullptr)), text,
                                                 /*bccHeader=*/false);
  if (built == MAPI_E_ATTACHMENT_NOT_FOUND || built == MAPI_E_ATTACHMENT_OPEN_FAILURE) {
    lastResult_ = built;
    lastSmtp_.Outcome = soAttachment;
    return false;
  }
  // A message handed to a server directly names itself: not every server
  // adds the identifier that mail programs and spam filters look for.
  const QString domain = sender.mid(sender.lastIndexOf(u'@') + 1);
  text = QStringLiteral("Message-ID: <%1.%2@%3>\r\n")
             .arg(std::time(nullptr))
             .arg(QRandomGenerator::system()->generate64(), 0, 36)
             .arg(domain)
             .toStdString() +
         text;
  recipients = provider::EnvelopeRecipients(out.message);
  if (built != SUCCESS_SUCCESS || recipients.empty()) {
    lastResult_ = MAPI_E_INVALID_RECIPS;
    lastSmtp_.Outcome = soRecipientRefused;
    lastSmtp_.Detail = QCoreApplication::translate("Mail", "no recipient address");
    return false;
  }
  return true;
}

void TMAPIMail::KeepPassword(const TSmtpAccount& account, const QString& password, bool fromStore) {
  const auto inSession = std::find_if(sessionPasswords_.begin(), sessionPasswords_.end(),
                                      [&](const auto& kept) { return kept.first == account; });
  if (lastSmtp_.Outcome == soLoginRefused) {
    // A refused password is dropped wherever it was kept: the next send asks.
    if (inSession != sessionPasswords_.end()) sessionPasswords_.erase(inSession);
    if (storeAnswers_) Store().Forget(account);
    if (std::find(refused_.begin(), refused_.end(), account) == refused_.end()) refused_.push_back(account);
  } else if (!fromStore) {
    std::erase(refused_, account);
    // Only a password the server has accepted is kept: once it has, it goes
    // to the keyring, or, where no keyring takes it, stays for this session.
    // One typed just now that the server never answered (it was not
    // reached, the connection broke off, the member stopped the send) may
    // be mistyped: it is forgotten, and the next send asks again.
    if (lastSmtp_.LoggedIn && storeAnswers_ && Store().Store(account, password)) {
      if (inSession != sessionPasswords_.end()) sessionPasswords_.erase(inSession);
    } else if (lastSmtp_.LoggedIn) {
      storeAnswers_ = false;
      if (inSession == sessionPasswords_.end()) sessionPasswords_.emplace_back(account, password);
    }
  }
}

}  // namespace qbx
