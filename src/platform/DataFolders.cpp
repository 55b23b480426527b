#include "platform/DataFolders.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDir>
#include <QFileInfo>

#include "platform/FileReplacement.h"
#include "platform/RegularFile.h"

namespace qbx {
namespace {

QString WithSlash(QString folder) {
  folder = QDir::cleanPath(QDir::fromNativeSeparators(folder));
  if (!folder.endsWith(u'/')) folder += u'/';
  return folder;
}

// The variables the user's folder is found by.
struct TUserEnvironment {
  QString DataHome;  // XDG_DATA_HOME
  QString Home;      // HOME
};

// $XDG_DATA_HOME/devurezi; a relative XDG_DATA_HOME is ignored, as the base
// directory conventions ask, and ~/.local/share stands in for it.
QString UserFolder(const TUserEnvironment& env) {
  if (!env.DataHome.isEmpty() && QDir::isAbsolutePath(env.DataHome))
    return WithSlash(env.DataHome + QStringLiteral("/devurezi"));
  const QString home = env.Home.isEmpty() ? QDir::homePath() : env.Home;
  return WithSlash(home + QStringLiteral("/.local/share/devurezi"));
}

// Judged with the process's effective ids and privileges, as a write
// would be; a read-only file system counts as not writable.
bool CanWriteIn(const QString& folder) {
  return ::faccessat(AT_FDCWD, QFile::encodeName(folder).constData(), W_OK, AT_EACCESS) == 0;
}

const QString kCatalogue = QStringLiteral("devurezi.txt");
const QString kDefaults = QStringLiteral("defaults.txt");

TDataFolders FindDataFolders(const QString& programFolder, const TUserEnvironment& env) {
  const QString program = WithSlash(programFolder);
  if (QFileInfo::exists(program + kCatalogue)) {
    if (CanWriteIn(program)) return {program, program};
    return {program, UserFolder(env)};
  }
  const QString installed = WithSlash(program + QStringLiteral("../share/devurezi"));
  if (QFileInfo::exists(installed + kCatalogue)) return {installed, UserFolder(env)};
  // No catalogue anywhere: the program folder, as ever, where the missing
  // side files are reported by name.
  return {program, program};
}

}  // namespace

QString TDataFolders::SideFile(QStringView name) const {
  const QString own = User + name.toString();
  if (Separate() && QFileInfo::exists(own)) return own;
  return Shared + name.toString();
}

bool TDataFolders::Seed() const {
  if (!Separate()) return true;
  const QString folder = User.chopped(1);
  if (!QFileInfo(folder).isDir()) {
    if (!QDir().mkpath(folder)) return false;
    // Lists name places and dates of the user's outings: the user's alone.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  const QString defaults = User + kDefaults;
  // Anything in its place, even what is not a file, is the user's.
  if (QFileInfo(defaults).exists() || QFileInfo(defaults).isSymLink()) return true;
  try {
    WriteFileAtomically(defaults, ReadRegularFile(Shared + kDefaults, 1 << 20));
  } catch (const EQbxError&) {
    return false;
  }
  return true;
}

TDataFolders FindDataFolders(const QString& programFolder) {
  return FindDataFolders(programFolder,
                         TUserEnvironment{qEnvironmentVariable("XDG_DATA_HOME"), qEnvironmentVariable("HOME")});
}

TDataFolders FindDataFolders(const QString& programFolder, const QProcessEnvironment& env) {
  return FindDataFolders(
      programFolder, TUserEnvironment{env.value(QStringLiteral("XDG_DATA_HOME")), env.value(QStringLiteral("HOME"))});
}

}  // namespace qbx
