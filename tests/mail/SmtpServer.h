#pragma once
// A real mail server on 127.0.0.1 for a test (smtp_server.py, on Python's
// aiosmtpd), and a secret store in memory that stands in for the desktop's.

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <map>
#include <memory>
#include <stdexcept>

#include "TestUtil.h"
#include "mail/SecretStore.h"

namespace qbx::test {

// A port on 127.0.0.1 that nothing listens on: bound and closed again.
inline int ClosedLocalPort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return ntohs(address.sin_port);
}

// A mail server that takes the connection and never says a word: a socket
// listening on 127.0.0.1 whose connections the system completes and nobody
// reads from.
class TSilentServer {
 public:
  TSilentServer() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (fd_ < 0 || bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(fd_, 8) != 0 ||
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
      throw std::runtime_error("the silent server could not listen");
    Port = ntohs(address.sin_port);
  }
  ~TSilentServer() { close(fd_); }
  TSilentServer(const TSilentServer&) = delete;
  TSilentServer& operator=(const TSilentServer&) = delete;

  int Port = 0;

 private:
  int fd_ = -1;
};

// Whether the system's Python has aiosmtpd; asked once.
inline bool HaveAiosmtpd() {
  static const bool have = [] {
    QProcess python;
    python.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral("-c"), QStringLiteral("import aiosmtpd")});
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
  }();
  return have;
}
#define QBX_SKIP_WITHOUT_AIOSMTPD()                                                                \
  do {                                                                                             \
    if (!::qbx::test::HaveAiosmtpd())                                                              \
      GTEST_SKIP() << "Python's aiosmtpd is not installed (Debian package python3-aiosmtpd): the " \
                      "tests against a real mail server are skipped";                              \
  } while (0)

// The test authority and server certificates, made by the first server and
// shared by all of this program's servers; the authority is the only one
// libcurl trusts here.
inline QString TlsFolder() {
  static QTemporaryDir dir;
  static const bool set = [] {
    qputenv("QBX_SMTP_TEST_CA_FILE", QFile::encodeName(dir.path() + QStringLiteral("/ca.pem")));
    return true;
  }();
  (void)set;
  return dir.path();
}

class TSmtpServer {
 public:
  // mode: as smtp_server.py takes it (starttls, tls, plain, untrusted, size,
  // refuse-data, drop, drop-login). The login it takes is ann / secret.
  explicit TSmtpServer(const QString& mode, int sizeLimit = 1000) {
    process_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process_.start(QStringLiteral(QBX_PYTHON3),
                   {QStringLiteral(QBX_TEST_SOURCE_DIR "/mail/smtp_server.py"), QStringLiteral("--dir"), dir_.path(),
                    QStringLiteral("--tls-dir"), TlsFolder(), QStringLiteral("--mode"), mode,
                    QStringLiteral("--size-limit"), QString::number(sizeLimit)});
    QByteArray line;
    while (!line.endsWith('\n') && process_.waitForReadyRead(30000)) line += process_.readLine();
    if (!line.startsWith("PORT "))
      throw std::runtime_error("the test mail server did not start: " + line.toStdString());
    Port = line.mid(5).trimmed().toInt();
  }
  ~TSmtpServer() {
    // It ends when its standard input closes; a server that does not is
    // ended all the same.
    process_.closeWriteChannel();
    if (!process_.waitForFinished(5000)) {
      process_.kill();
      process_.waitForFinished(5000);
    }
  }
  TSmtpServer(const TSmtpServer&) = delete;
  TSmtpServer& operator=(const TSmtpServer&) = delete;

  int Port = 0;

  int Received() const {
    return static_cast<int>(QDir(dir_.path()).entryList({QStringLiteral("message-*.eml")}).size());
  }
  // The n-th message taken (from 1), as Python's email parser reads it.
  QJsonObject Message(int n) const {
    QProcess python;
    python.start(QStringLiteral(QBX_PYTHON3),
                 {QStringLiteral(QBX_TEST_SOURCE_DIR "/mail/parse_mail.py"), Base(n) + QStringLiteral(".eml")});
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
      throw std::runtime_error("parse_mail.py failed: " + python.readAllStandardError().toStdString());
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
  }
  // Its envelope: mail_from, rcpt_tos, and login (the user that logged in).
  QJsonObject Envelope(int n) const {
    return QJsonDocument::fromJson(ReadBytes(Base(n) + QStringLiteral(".json"))).object();
  }
  // One line per login attempt: "<mechanism> ok", "<mechanism> refused" or
  // "<mechanism> dropped".
  QStringList Logins() const {
    QStringList lines = QString::fromUtf8(ReadBytes(dir_.path() + QStringLiteral("/auth.log"))).split(u'\n');
    lines.removeAll(QString());
    return lines;
  }

 private:
  QString Base(int n) const { return dir_.path() + QStringLiteral("/message-%1").arg(n); }

  QTemporaryDir dir_;
  QProcess process_;
};

// A desktop whose xdg-email finds no mail program to hand a message to: a
// stand-in first on PATH that exits with 3, as xdg-email does then. PATH is
// put back when the object goes.
class TDesktopWithoutMailProgram {
 public:
  TDesktopWithoutMailProgram() : savedPath_(qgetenv("PATH")) {
    const QString tool = bin_.path() + QStringLiteral("/xdg-email");
    WriteBytes(tool, "#!/bin/sh\nexit 3\n");
    QFile::setPermissions(tool, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("PATH", QFile::encodeName(bin_.path()) + ':' + savedPath_);
  }
  ~TDesktopWithoutMailProgram() { qputenv("PATH", savedPath_); }
  TDesktopWithoutMailProgram(const TDesktopWithoutMailProgram&) = delete;
  TDesktopWithoutMailProgram& operator=(const TDesktopWithoutMailProgram&) = delete;

 private:
  QTemporaryDir bin_;
  QByteArray savedPath_;
};

// A secret store in memory. Running false: it behaves as when no store runs
// on the desktop.
class TMemorySecretStore final : public ISecretStore {
 public:
  bool Running = true;
  std::map<QString, QString> Kept;  // by Key(account)
  int Lookups = 0;

  static QString Key(const TSmtpAccount& a) { return QStringLiteral("%1:%2:%3").arg(a.Server).arg(a.Port).arg(a.User); }

  bool Lookup(const TSmtpAccount& account, std::optional<QString>& password) override {
    ++Lookups;
    password.reset();
    if (!Running) return false;
    if (auto it = Kept.find(Key(account)); it != Kept.end()) password = it->second;
    return true;
  }
  bool Store(const TSmtpAccount& account, const QString& password) override {
    if (!Running) return false;
    Kept[Key(account)] = password;
    return true;
  }
  void Forget(const TSmtpAccount& account) override { Kept.erase(Key(account)); }
};

}  // namespace qbx::test
