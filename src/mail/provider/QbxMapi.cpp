// The mail provider the program ships: Simple MAPI's entry points over the
// desktop's own mail tools. With the compose window wanted, the message goes
// to the user's mail client through xdg-email, where the user checks and
// sends it; without, it goes straight to the local sendmail.

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <new>
#include <string>
#include <vector>

#include "Launch.h"
#include "MimeMessage.h"
#include "mail/SimpleMapi.h"

#define QBX_MAPI_EXPORT extern "C" __attribute__((visibility("default")))

namespace qbx::provider {
namespace {

// How long the program waits for xdg-email. Its own failures (a missing
// file, no mail client) come at once; when it is still running after this
// the composer is open, and the user goes on there.
constexpr int kComposerWaitMs = 5000;
// sendmail only queues the message; a longer wait means it is stuck.
constexpr int kSendmailWaitMs = 60000;

ULONG ComposerResult(const TRunOutcome& outcome) {
  switch (outcome.Kind) {
    case TRunOutcome::rkTimedOut: return SUCCESS_SUCCESS;
    case TRunOutcome::rkNotStarted: return MAPI_E_FAILURE;
    case TRunOutcome::rkExited: break;
  }
  switch (outcome.ExitCode) {
    case 0: return SUCCESS_SUCCESS;
    case 2: return MAPI_E_ATTACHMENT_NOT_FOUND;
    case 5: return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    case 3: return MAPI_E_NOT_SUPPORTED;  // no mail client on this desktop
    default: return MAPI_E_FAILURE;
  }
}

// Hands the message to the desktop's composer. --utf8 comes first: without
// it xdg-email cuts non-ASCII text short without a word. Empty fields are
// left out, as xdg-email refuses an empty subject and an address without "@".
ULONG Compose(const MapiMessage& message) {
  std::vector<std::string> args{"--utf8"};
  if (message.lpszSubject && *message.lpszSubject) args.insert(args.end(), {"--subject", message.lpszSubject});
  if (message.lpszNoteText && *message.lpszNoteText) args.insert(args.end(), {"--body", message.lpszNoteText});
  for (ULONG i = 0; message.lpFiles && i < message.nFileCount; ++i) {
    const char* path = message.lpFiles[i].lpszPathName;
    struct stat st;
    if (!path || !*path || stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return MAPI_E_ATTACHMENT_NOT_FOUND;
    if (access(path, R_OK) != 0) return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    args.insert(args.end(), {"--attach", path});
  }
  std::vector<std::string> to;
  for (ULONG i = 0; message.lpRecips && i < message.nRecipCount; ++i) {
    const MapiRecipDesc& r = message.lpRecips[i];
    std::string address = UsableAddress(r.lpszAddress);
    if (address.empty()) address = UsableAddress(r.lpszName);
    if (address.empty()) continue;
    if (r.ulRecipClass == MAPI_CC) {
      args.insert(args.end(), {"--cc", address});
    } else if (r.ulRecipClass == MAPI_BCC) {
      args.insert(args.end(), {"--bcc", address});
    } else {
      to.push_back(address);
    }
  }
  args.insert(args.end(), to.begin(), to.end());

  const std::string program = FindProgram("xdg-email");
  if (program.empty()) return MAPI_E_NOT_SUPPORTED;
  return ComposerResult(RunDetached(program, args, -1, WaitLimit(kComposerWaitMs)));
}

ULONG SendDirect(const MapiMessage& message) {
  const std::string program = FindProgram("sendmail", {"/usr/sbin", "/usr/lib"});
  if (program.empty()) return MAPI_E_NOT_SUPPORTED;
  std::string text;
  if (const ULONG r = BuildMimeMessage(message, static_cast<long long>(std::time(nullptr)), text); r != SUCCESS_SUCCESS)
    return r;
  // The message waits in an anonymous file rather than a pipe: sendmail
  // reads it at its own pace, and this process never blocks on a full pipe
  // or dies of a broken one.
  const int fd = memfd_create("qbx-mail", MFD_CLOEXEC);
  if (fd < 0) return MAPI_E_FAILURE;
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) {
      close(fd);
      return MAPI_E_DISK_FULL;
    }
    done += static_cast<size_t>(n);
  }
  const TRunOutcome outcome = RunDetached(program, {"-t"}, fd, WaitLimit(kSendmailWaitMs));
  close(fd);
  return outcome.Kind == TRunOutcome::rkExited && outcome.ExitCode == 0 ? SUCCESS_SUCCESS : MAPI_E_FAILURE;
}

}  // namespace
}  // namespace qbx::provider

QBX_MAPI_EXPORT ULONG MAPISendMail(LHANDLE, ULONG_PTR, lpMapiMessage lpMessage, FLAGS flFlags, ULONG) {
  if (!lpMessage) return MAPI_E_INVALID_MESSAGE;
  try {
    return (flFlags & MAPI_DIALOG) ? qbx::provider::Compose(*lpMessage) : qbx::provider::SendDirect(*lpMessage);
  } catch (const std::bad_alloc&) {
    return MAPI_E_INSUFFICIENT_MEMORY;
  } catch (...) {
    // No exception may cross the C boundary into the program.
    return MAPI_E_FAILURE;
  }
}

// Any text with "@" is taken as an address; there is no address book to
// look a name up in, so a name without one stays unknown, with or without
// the dialog flag.
QBX_MAPI_EXPORT ULONG MAPIResolveName(LHANDLE, ULONG_PTR, LPSTR lpszName, FLAGS, ULONG, lpMapiRecipDesc* lppRecip) {
  if (!lppRecip) return MAPI_E_FAILURE;
  *lppRecip = nullptr;
  if (!lpszName || !std::strchr(lpszName, '@')) return MAPI_E_UNKNOWN_RECIPIENT;
  // One block for the record and its two texts, so one MAPIFreeBuffer
  // releases all of it.
  const size_t length = std::strlen(lpszName) + 1;
  char* block = static_cast<char*>(std::calloc(1, sizeof(MapiRecipDesc) + 2 * length));
  if (!block) return MAPI_E_INSUFFICIENT_MEMORY;
  auto* recip = reinterpret_cast<MapiRecipDesc*>(block);
  char* name = block + sizeof(MapiRecipDesc);
  char* address = name + length;
  std::memcpy(name, lpszName, length);
  std::memcpy(address, lpszName, length);
  recip->ulRecipClass = MAPI_TO;
  recip->lpszName = name;
  recip->lpszAddress = address;
  *lppRecip = recip;
  return SUCCESS_SUCCESS;
}

QBX_MAPI_EXPORT ULONG MAPIFreeBuffer(LPVOID pv) {
  std::free(pv);
  return SUCCESS_SUCCESS;
}
