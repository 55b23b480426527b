#include "mail/SmtpModule.h"

#include <curl/curl.h>

#include <QCoreApplication>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <mutex>

namespace qbx {
namespace {

// What the conversation with the server showed, kept from libcurl's trace:
// the last command (its verb only: the login's own lines are never looked
// at) and the server's last reply.
struct TTrace {
  std::string Command;
  std::string Reply;
  int ReplyCode = 0;
  bool InLogin = false;
  bool LoggedIn = false;
  // Once the program says goodbye, the server's farewell is not the answer
  // that counts.
  bool Quitting = false;
};

std::string FirstLine(const char* data, size_t size) {
  std::string line(data, size);
  line = line.substr(0, line.find_first_of("\r\n"));
  if (line.size() > 300) line.resize(300);
  // The server's words end up in a message box: nothing but printable text.
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return line;
}

int Trace(CURL*, curl_infotype type, char* data, size_t size, void* user) {
  auto& trace = *static_cast<TTrace*>(user);
  if (trace.Quitting) return 0;
  if (type == CURLINFO_HEADER_OUT) {
    // A line sent while logging in is the login's answer to a challenge,
    // not a command.
    if (trace.InLogin) return 0;
    std::string verb;
    for (size_t i = 0; i < size && std::isalpha(static_cast<unsigned char>(data[i])); ++i)
      verb += static_cast<char>(std::toupper(static_cast<unsigned char>(data[i])));
    if (verb == "QUIT") {
      trace.Quitting = true;
      return 0;
    }
    trace.Command = verb;
    trace.InLogin = verb == "AUTH";
  } else if (type == CURLINFO_HEADER_IN) {
    trace.Reply = FirstLine(data, size);
    trace.ReplyCode = 0;
    if (trace.Reply.size() >= 3 &&
        std::all_of(trace.Reply.begin(), trace.Reply.begin() + 3, [](char c) { return c >= '0' && c <= '9'; }))
      trace.ReplyCode = std::stoi(trace.Reply.substr(0, 3));
    if (trace.InLogin && trace.ReplyCode != 334) {
      trace.LoggedIn = trace.ReplyCode == 235;
      trace.InLogin = false;
    }
  }
  return 0;
}

struct TReader {
  const std::string& Text;
  size_t Done = 0;
};

size_t Read(char* buffer, size_t size, size_t count, void* user) {
  auto& reader = *static_cast<TReader*>(user);
  const size_t n = std::min(size * count, reader.Text.size() - reader.Done);
  // libcurl takes n bytes, not a C string.
  std::memcpy(buffer, reader.Text.data() + reader.Done, n);  // NOLINT(bugprone-not-null-terminated-result)
  reader.Done += n;
  return n;
}

// libcurl asks this while it waits, about once a second when nothing
// arrives: a non-zero answer ends the transfer.
int Progress(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return stop && static_cast<const std::atomic<bool>*>(stop)->load() ? 1 : 0;
}

TSmtpOutcome Outcome(CURLcode code, const TTrace& trace, bool connected) {
  switch (code) {
    case CURLE_OK: return soSent;
    case CURLE_ABORTED_BY_CALLBACK: return soStopped;
    case CURLE_LOGIN_DENIED: return soLoginRefused;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
    case CURLE_SSL_PINNEDPUBKEYNOTMATCH: return soNotTrusted;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_USE_SSL_FAILED: return soNoSecureConnection;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT: return soNotReached;
    case CURLE_OPERATION_TIMEDOUT: return connected ? soDropped : soNotReached;
    default: break;
  }
  // A refusal: the server's last reply was an error code.
  if (trace.ReplyCode >= 400) {
    if (trace.Command == "MAIL" && trace.ReplyCode == 530) return soLoginNeeded;
    // 552 is the code for a message over the server's limit, whether said at
    // MAIL (after the size was announced) or after the data.
    if (trace.ReplyCode == 552 || (trace.Command == "MAIL" && trace.ReplyCode == 452)) return soTooLarge;
    if (trace.Command == "MAIL") return soSenderRefused;
    if (trace.Command == "RCPT") return soRecipientRefused;
    return soRefused;
  }
  switch (code) {
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_SSL_SHUTDOWN_FAILED: return soDropped;
    default: return soFailed;
  }
}

// Where the server is, how securely it is spoken to, and the login.
void SetServerOptions(CURL* curl, const TSmtpSettings& settings, const std::string& url, const std::string& user,
                      const std::string& secret) {
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp,smtps");
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_USE_SSL, settings.Security == ssNone ? CURLUSESSL_NONE : CURLUSESSL_ALL);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  const QByteArray testAuthority = qgetenv("QBX_SMTP_TEST_CA_FILE");
  if (!testAuthority.isEmpty()) {
    curl_easy_setopt(curl, CURLOPT_CAINFO, testAuthority.constData());
    curl_easy_setopt(curl, CURLOPT_CAPATH, nullptr);
  }
  if (!user.empty()) {
    curl_easy_setopt(curl, CURLOPT_USERNAME, user.c_str());
    curl_easy_setopt(curl, CURLOPT_PASSWORD, secret.c_str());
  }
}

// How long to wait for the server, and the member's stop.
void SetWaitOptions(CURL* curl, const TSmtpLimits& limits, const std::atomic<bool>* stop) {
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, limits.ConnectMs);
  curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, std::max(1L, limits.ReplyMs / 1000));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, limits.TotalMs);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<std::atomic<bool>*>(stop));
}

}  // namespace

TSmtpResult SubmitWithCurl(const TSmtpSettings& settings, const QString& password, const std::string& sender,
                           const std::vector<std::string>& recipients, const std::string& message,
                           const TSmtpLimits& limits, const std::atomic<bool>* stop) {
  static std::once_flag started;
  std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  TSmtpResult result;
  result.MessageBytes = static_cast<long long>(message.size());
  CURL* curl = curl_easy_init();
  if (!curl) {
    result.Outcome = soFailed;
    result.Detail = QCoreApplication::translate("Mail", "libcurl could not start");
    return result;
  }

  const std::string url = std::string(settings.Security == ssTls ? "smtps://" : "smtp://") +
                          settings.Server.toStdString() + ":" + std::to_string(settings.EffectivePort());
  const std::string from = "<" + sender + ">";
  curl_slist* to = nullptr;
  for (const std::string& r : recipients) to = curl_slist_append(to, ("<" + r + ">").c_str());
  const std::string user = settings.User.toStdString();
  std::string secret = password.toStdString();
  TReader reader{message};
  TTrace trace;
  char error[CURL_ERROR_SIZE] = {};

  SetServerOptions(curl, settings, url, user, secret);
  curl_easy_setopt(curl, CURLOPT_MAIL_FROM, from.c_str());
  curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, to);
  curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
  curl_easy_setopt(curl, CURLOPT_READFUNCTION, Read);
  curl_easy_setopt(curl, CURLOPT_READDATA, &reader);
  curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, static_cast<curl_off_t>(message.size()));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  SetWaitOptions(curl, limits, stop);
  // The trace is how a refusal is told apart: which command the server
  // answered with which code.
  curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
  curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, Trace);
  curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &trace);

  const CURLcode code = curl_easy_perform(curl);
  curl_off_t connectTime = 0;
  curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connectTime);
  curl_easy_cleanup(curl);
  curl_slist_free_all(to);
  std::fill(secret.begin(), secret.end(), '\0');

  result.Outcome = Outcome(code, trace, connectTime > 0 || !trace.Reply.empty());
  result.LoggedIn = trace.LoggedIn;
  if (result.Outcome == soStopped) result.Detail.clear();
  else if (trace.ReplyCode >= 400) result.Detail = QString::fromUtf8(trace.Reply);
  else if (code != CURLE_OK) result.Detail = QString::fromUtf8(*error ? error : curl_easy_strerror(code));
  return result;
}

}  // namespace qbx
