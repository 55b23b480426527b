#include "MimeMessage.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <strings.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace qbx::provider {
namespace {

const char kBase64[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

std::string Base64(const std::string& bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const unsigned v = (static_cast<unsigned char>(bytes[i]) << 16) | (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                       static_cast<unsigned char>(bytes[i + 2]);
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += kBase64[(v >> 6) & 63];
    out += kBase64[v & 63];
  }
  if (i < bytes.size()) {
    unsigned v = static_cast<unsigned char>(bytes[i]) << 16;
    if (i + 1 < bytes.size()) v |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kBase64[v >> 18];
    out += kBase64[(v >> 12) & 63];
    out += i + 1 < bytes.size() ? kBase64[(v >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

// Base64 body lines of 76 characters, as MIME asks.
std::string Base64Lines(const std::string& bytes) {
  const std::string encoded = Base64(bytes);
  std::string out;
  for (size_t i = 0; i < encoded.size(); i += 76) out += encoded.substr(i, 76) + "\r\n";
  return out;
}

std::string Text(const char* text) { return text ? std::string(text) : std::string(); }

// Line breaks and other control characters in a header text become spaces:
// a header is one line, and a break inside one would start a header of the
// sender's choosing.
std::string OneLine(std::string text) {
  for (char& c : text)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
  return text;
}

bool IsPlainAscii(const std::string& text, const char* specials) {
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u < 0x20 || u > 0x7E || std::strchr(specials, c)) return false;
  }
  return true;
}

// A header text as encoded words where it needs them. Words are cut between
// whole UTF-8 characters and kept under the 75-character limit.
std::string EncodedWords(const std::string& text) {
  std::string out;
  size_t i = 0;
  while (i < text.size()) {
    size_t end = i;
    while (end < text.size()) {
      size_t next = end + 1;
      while (next < text.size() && (static_cast<unsigned char>(text[next]) & 0xC0) == 0x80) ++next;
      if (next - i > 45 && end > i) break;
      end = next;
    }
    if (!out.empty()) out += "\r\n ";
    out += "=?UTF-8?B?" + Base64(text.substr(i, end - i)) + "?=";
    i = end;
  }
  return out;
}

std::string HeaderText(const std::string& raw) {
  const std::string text = OneLine(raw);
  if (IsPlainAscii(text, "") && text.find("=?") == std::string::npos && text.size() <= 900) return text;
  return EncodedWords(text);
}

std::string DisplayName(const std::string& raw) {
  const std::string name = OneLine(raw);
  if (IsPlainAscii(name, "\"\\") && name.find("=?") == std::string::npos && name.size() <= 900)
    return "\"" + name + "\"";
  return EncodedWords(name);
}

// A file name as a parameter of a header field: quoted when it is short
// plain ASCII, otherwise percent-encoded UTF-8 in numbered pieces, so neither
// a long name nor an accented one makes an over-long or ambiguous line.
std::string FileNameParameter(const std::string& key, const std::string& name) {
  if (IsPlainAscii(name, "\"\\") && name.size() <= 60) return key + "=\"" + name + "\"";
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  std::string piece = "UTF-8''";
  int index = 0;
  auto flush = [&] {
    out += ";\r\n " + key + "*" + std::to_string(index++) + "*=" + piece;
    piece.clear();
  };
  for (char c : name) {
    const auto u = static_cast<unsigned char>(c);
    // Plain ASCII tests, not isalnum: the program has set the user's locale,
    // and in an 8-bit one accented bytes would count as letters.
    const bool plain = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z');
    if (plain || std::strchr("!#$&+-.^_`|~", c)) {
      piece += c;
    } else {
      piece += '%';
      piece += hex[u >> 4];
      piece += hex[u & 15];
    }
    if (piece.size() >= 60) flush();
  }
  if (!piece.empty() || index == 0) flush();
  return out.substr(3);  // the caller writes the first separator
}

std::string RfcDate(long long now) {
  // Names spelt out here: the library runs inside a program that has set
  // the user's locale, and strftime would write them in that language.
  static const char* days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static const char* months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const time_t t = static_cast<time_t>(now);
  struct tm local;
  localtime_r(&t, &local);
  const long offset = local.tm_gmtoff / 60;
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%s, %02d %s %04d %02d:%02d:%02d %c%02ld%02ld", days[local.tm_wday],
                local.tm_mday, months[local.tm_mon], local.tm_year + 1900, local.tm_hour, local.tm_min, local.tm_sec,
                offset < 0 ? '-' : '+', std::labs(offset) / 60, std::labs(offset) % 60);
  return buffer;
}

// Text in its canonical form for mail: every line break CR LF.
std::string CrLf(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') {
      out += "\r\n";
      if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    } else if (text[i] == '\n') {
      out += "\r\n";
    } else {
      out += text[i];
    }
  }
  return out;
}

ULONG ReadFile(const char* path, std::string& bytes) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? MAPI_E_ATTACHMENT_NOT_FOUND : MAPI_E_ATTACHMENT_OPEN_FAILURE;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return MAPI_E_ATTACHMENT_OPEN_FAILURE;
  }
  bytes.clear();
  char buffer[65536];
  for (;;) {
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      close(fd);
      return MAPI_E_ATTACHMENT_OPEN_FAILURE;
    }
    if (n == 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
  }
  close(fd);
  return SUCCESS_SUCCESS;
}

std::string AttachedName(const MapiFileDesc& file) {
  if (file.lpszFileName && *file.lpszFileName) return file.lpszFileName;
  const std::string path = Text(file.lpszPathName);
  return path.substr(path.rfind('/') + 1);
}

}  // namespace

std::string UsableAddress(const char* text) {
  if (!text) return {};
  std::string address(text);
  if (address.size() > 5 && strncasecmp(address.c_str(), "SMTP:", 5) == 0) address.erase(0, 5);
  if (address.find('@') == std::string::npos || address[0] == '-') return {};
  for (char c : address) {
    const auto u = static_cast<unsigned char>(c);
    // The composer gets an address inside a mailto: link, where these would
    // start a query ("?bcc=...&attach=..."), an escape or a fragment, or
    // make the address a link of its own ("mailto:").
    if (u <= 0x20 || u == 0x7F || std::strchr("<>,;\"()[]\\?&%#:'", c)) return {};
  }
  return address;
}

std::vector<std::string> EnvelopeRecipients(const MapiMessage& message) {
  std::vector<std::string> addresses;
  for (ULONG i = 0; message.lpRecips && i < message.nRecipCount; ++i) {
    const MapiRecipDesc& r = message.lpRecips[i];
    std::string address = UsableAddress(r.lpszAddress);
    if (address.empty()) address = UsableAddress(r.lpszName);
    if (!address.empty()) addresses.push_back(address);
  }
  return addresses;
}

namespace {

// The files to attach, read whole; the provider's code for the first that
// cannot be read.
ULONG ReadAttachments(const MapiMessage& message, std::vector<std::pair<std::string, std::string>>& files) {
  for (ULONG i = 0; message.lpFiles && i < message.nFileCount; ++i) {
    const MapiFileDesc& f = message.lpFiles[i];
    if (!f.lpszPathName || !*f.lpszPathName) return MAPI_E_ATTACHMENT_NOT_FOUND;
    std::string bytes;
    if (const ULONG r = ReadFile(f.lpszPathName, bytes); r != SUCCESS_SUCCESS) return r;
    files.emplace_back(AttachedName(f), std::move(bytes));
  }
  return SUCCESS_SUCCESS;
}

void AppendAttachment(std::string& out, const std::string& boundary, const std::string& name,
                      const std::string& bytes) {
  out += "--" + boundary + "\r\n";
  out += "Content-Type: application/octet-stream\r\n";
  out += "Content-Disposition: attachment; " + FileNameParameter("filename", name) + "\r\n";
  out += "Content-Transfer-Encoding: base64\r\n\r\n";
  out += Base64Lines(bytes);
}

}  // namespace

ULONG BuildMimeMessage(const MapiMessage& message, long long now, std::string& out, bool bccHeader) {
  std::string to, cc, bcc;
  for (ULONG i = 0; message.lpRecips && i < message.nRecipCount; ++i) {
    const MapiRecipDesc& r = message.lpRecips[i];
    std::string address = UsableAddress(r.lpszAddress);
    if (address.empty()) address = UsableAddress(r.lpszName);
    if (address.empty()) continue;
    std::string& field = r.ulRecipClass == MAPI_CC ? cc : r.ulRecipClass == MAPI_BCC ? bcc : to;
    if (!field.empty()) field += ",\r\n ";
    field += address;
  }
  if (to.empty() && cc.empty() && bcc.empty()) return MAPI_E_INVALID_RECIPS;

  std::vector<std::pair<std::string, std::string>> files;  // name, bytes
  if (const ULONG r = ReadAttachments(message, files); r != SUCCESS_SUCCESS) return r;

  out.clear();
  if (message.lpOriginator) {
    const std::string address = UsableAddress(message.lpOriginator->lpszAddress);
    const std::string name = Text(message.lpOriginator->lpszName);
    if (!address.empty())
      out += "From: " + (name.empty() || name == address ? address : DisplayName(name) + " <" + address + ">") + "\r\n";
  }
  if (!to.empty()) out += "To: " + to + "\r\n";
  if (!cc.empty()) out += "Cc: " + cc + "\r\n";
  // sendmail -t takes the blind copies from this field and removes it.
  if (!bcc.empty() && bccHeader) out += "Bcc: " + bcc + "\r\n";
  out += "Subject: " + HeaderText(Text(message.lpszSubject)) + "\r\n";
  out += "Date: " + RfcDate(now) + "\r\n";
  out += "MIME-Version: 1.0\r\n";

  const std::string textPart =
      "Content-Type: text/plain; charset=UTF-8\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\n" +
      Base64Lines(CrLf(Text(message.lpszNoteText)));
  if (files.empty()) {
    out += textPart;
    return SUCCESS_SUCCESS;
  }
  // "_" never occurs in base64, and every part is base64, so the boundary
  // cannot turn up inside a part.
  const std::string boundary = "=_qbx_" + std::to_string(now) + "_" + std::to_string(getpid());
  out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
  out += "This is a message in MIME format.\r\n";
  out += "--" + boundary + "\r\n" + textPart;
  for (const auto& [name, bytes] : files) AppendAttachment(out, boundary, name, bytes);
  out += "--" + boundary + "--\r\n";
  return SUCCESS_SUCCESS;
}

}  // namespace qbx::provider
