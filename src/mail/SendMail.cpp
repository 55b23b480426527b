#include "mail/SendMail.h"

#include <QFile>
#include <QWidget>
#include <cstring>
#include <deque>
#include <vector>

#include "mail/MapiLibrary.h"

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

  const char* address = resolved->lpszAddress && *resolved->lpszAddress ? resolved->lpszAddress
                                                                          : resolved->lpszName;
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

}  // namespace

bool IsPlainMailAddress(QStringView text) {
  const qsizetype at = text.indexOf(u'@');
  if (at < 0 || text.size() > 254) return false;
  return IsAddressPart(text.first(at), false) && IsAddressPart(text.sliced(at + 1), true);
}

TMAPIMail::TMAPIMail(QObject* owner) : QObject(owner) {}

ULONG_PTR TMAPIMail::WindowHandle() const {
  for (QObject* o = parent(); o; o = o->parent()) {
    if (auto* widget = qobject_cast<QWidget*>(o))
      // internalWinId does not create a native window just to name it.
      return static_cast<ULONG_PTR>(widget->window()->internalWinId());
  }
  return 0;
}

bool TMAPIMail::Transmit() {
  // Everything the message points to is owned here and released when
  // Transmit returns, whatever the provider answered.
  TMessageTexts texts;
  MapiMessage message;
  std::memset(&message, 0, sizeof message);

  MapiRecipDesc originator;
  std::memset(&originator, 0, sizeof originator);
  if (!SenderAddress.isEmpty()) {
    originator.ulRecipClass = MAPI_ORIG;
    originator.lpszName = texts.Text(SenderName.isEmpty() ? SenderAddress : SenderName);
    originator.lpszAddress = texts.Text(SenderAddress);
    message.lpOriginator = &originator;
  }

  message.lpszSubject = texts.Text(Subject);
  message.lpszNoteText = texts.Text(Body);

  std::vector<MapiFileDesc> files(static_cast<size_t>(Attachments.size()));
  for (size_t i = 0; i < files.size(); ++i) {
    const QString& path = Attachments[static_cast<qsizetype>(i)];
    MapiFileDesc& file = files[i];
    std::memset(&file, 0, sizeof file);
    file.nPosition = MAPI_NO_POSITION;
    file.lpszPathName = texts.Path(path);
    file.lpszFileName = texts.Path(FileNamePart(path));
  }
  message.nFileCount = static_cast<ULONG>(files.size());
  message.lpFiles = files.empty() ? nullptr : files.data();

  // One element more than needed, so that the array exists even with no
  // recipients: the provider always gets a recipient array.
  std::vector<MapiRecipDesc> recips(static_cast<size_t>(Recipients.size()) + 1);
  for (size_t i = 0; i < recips.size(); ++i) {
    std::memset(&recips[i], 0, sizeof recips[i]);
    recips[i].ulRecipClass = MAPI_TO;
  }
  for (qsizetype i = 0; i < Recipients.size(); ++i)
    ResolveRecipient(Recipients[i], recips[static_cast<size_t>(i)], texts);
  message.nRecipCount = static_cast<ULONG>(Recipients.size());
  message.lpRecips = recips.data();

  const FLAGS flags = MAPI_LOGON_UI | (EditDialog ? MAPI_DIALOG : 0u);
  lastResult_ = mapi::MAPISendMail(0, WindowHandle(), &message, flags, 0);
  return lastResult_ == SUCCESS_SUCCESS;
}

}  // namespace qbx
