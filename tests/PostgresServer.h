// A PostgreSQL server of the test program's own, for the collector's store
// tests.
#pragma once

#include <gtest/gtest.h>
#include <pwd.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>

namespace qbx::collect::test_support {

// Its data folder is made with initdb in a temporary folder and it listens
// on a Unix socket in that folder alone, never on the network. The server
// refuses to run as root; a test run as root starts it as nobody.
class TPostgres {
 public:
  // The server of this process, started on first use; nullptr, with the
  // reason in Why(), when it cannot be had.
  static TPostgres* Get() {
    static TPostgres server;
    return server.running_ ? &server : nullptr;
  }
  static QString Why() { return why_; }

  // A new empty database on the server, as --db names it.
  QString NewDatabase() {
    const QString name = QStringLiteral("club%1").arg(++databases_);
    {
      QSqlDatabase admin = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("test-admin"));
      admin.setHostName(dir_.path());
      admin.setUserName(QStringLiteral("devurezi"));
      admin.setDatabaseName(QStringLiteral("postgres"));
      if (!admin.open()) ADD_FAILURE() << admin.lastError().text().toStdString();
      QSqlQuery q(admin);
      if (!q.exec(QStringLiteral("CREATE DATABASE ") + name)) ADD_FAILURE() << q.lastError().text().toStdString();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-admin"));
    return QStringLiteral("postgresql://devurezi@/%1?host=%2").arg(name, dir_.path());
  }

  void Stop() {
    if (!running_) return;
    Run(QStringLiteral("pg_ctl"), {QStringLiteral("-D"), dir_.path() + QStringLiteral("/data"), QStringLiteral("-m"),
                                   QStringLiteral("fast"), QStringLiteral("-w"), QStringLiteral("stop")});
    running_ = false;
  }

 private:
  TPostgres() : dir_(QStringLiteral("/tmp/qbx-pg-XXXXXX")) {
    QStringList found = QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (const QString& version : found)
      if (QFileInfo::exists(QStringLiteral("/usr/lib/postgresql/%1/bin/initdb").arg(version)))
        bin_ = QStringLiteral("/usr/lib/postgresql/%1/bin/").arg(version);
    if (bin_.isEmpty()) {
      why_ = QStringLiteral("the PostgreSQL server programs are not installed (Debian package postgresql)");
      return;
    }
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL"))) {
      why_ = QStringLiteral("Qt's PostgreSQL driver is not installed (Debian package libqt6sql6-psql)");
      return;
    }
    if (::geteuid() == 0) {
      const passwd* nobody = ::getpwnam("nobody");
      if (!nobody || ::chown(QFile::encodeName(dir_.path()).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
        why_ = QStringLiteral("running as root, and the user nobody to run the server as is missing");
        return;
      }
      asNobody_ = true;
    }
    const QString data = dir_.path() + QStringLiteral("/data");
    if (!Run(QStringLiteral("initdb"),
             {QStringLiteral("-D"), data, QStringLiteral("-U"), QStringLiteral("devurezi"), QStringLiteral("-A"),
              QStringLiteral("trust"), QStringLiteral("-E"), QStringLiteral("UTF8"), QStringLiteral("--locale=C"),
              QStringLiteral("--no-sync")}))
      return;
    running_ = Run(
        QStringLiteral("pg_ctl"),
        {QStringLiteral("-D"), data, QStringLiteral("-l"), dir_.path() + QStringLiteral("/server.log"),
         QStringLiteral("-w"), QStringLiteral("-o"),
         QStringLiteral("-k %1 -h '' -c fsync=off -c max_connections=40").arg(dir_.path()), QStringLiteral("start")});
  }
  ~TPostgres() { Stop(); }

  bool Run(const QString& program, const QStringList& args) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    if (asNobody_)
      p.start(QStringLiteral("runuser"),
              QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), bin_ + program} + args);
    else p.start(bin_ + program, args);
    if (!p.waitForFinished(120000) || p.exitCode() != 0) {
      why_ = QStringLiteral("%1 failed: %2").arg(program, QString::fromLocal8Bit(p.readAll()));
      return false;
    }
    return true;
  }

  QTemporaryDir dir_;
  QString bin_;
  bool asNobody_ = false;
  bool running_ = false;
  int databases_ = 0;
  static inline QString why_;
};

// The server stops when the tests end, before the application object goes.
class TStopPostgres : public ::testing::Environment {
 public:
  void TearDown() override {
    if (TPostgres* server = TPostgres::Get()) server->Stop();
  }
};

}  // namespace qbx::collect::test_support
