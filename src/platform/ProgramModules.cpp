/*
 * Finds a program module by trying four places in order: the file an environment variable names,
 * the program folder, the installed lib folder and, in some builds, the build's module folder.
 * OpenProgramModule then opens the found file with the dynamic loader and looks up one entry
 * symbol. A missing file and a loader failure are reported apart.
 */
#include "platform/ProgramModules.h"

#include <dlfcn.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace qbx {
namespace {

QString ProgramFolder() {
  // Without an application object, the kernel's link to the running executable gives the folder.
  if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
}

}  // namespace

QString ProgramModulePath(const char* environmentVariable, const QString& fileName) {
  const QString named = qEnvironmentVariable(environmentVariable);
  if (!named.isEmpty()) return named;
  const QString beside = ProgramFolder() + QLatin1Char('/') + fileName;
  if (QFileInfo::exists(beside)) return beside;
  const QString installed = QDir::cleanPath(ProgramFolder() + QStringLiteral("/../lib/devurezi/") + fileName);
  if (QFileInfo::exists(installed)) return installed;
#ifdef QBX_BUILD_MODULES
  const QString built = QStringLiteral(QBX_BUILD_MODULES "/") + fileName;
  if (QFileInfo::exists(built)) return built;
#endif
  // With nothing found, the path beside the program is returned, so opening it reports that path
  // as missing.
  return beside;
}

TOpenedModule OpenProgramModule(const QString& path, const char* entryName) {
  TOpenedModule opened;
  const QFileInfo file(path);
  if (!file.isFile()) {
    opened.Fault = TOpenedModule::mfMissing;
    return opened;
  }
  void* handle = dlopen(QFile::encodeName(file.absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!handle) {
    opened.Fault = TOpenedModule::mfNotLoaded;
    opened.LoaderError = QString::fromLocal8Bit(dlerror());
    return opened;
  }
  // An absent symbol leaves Entry null but Fault at mfNone.
  opened.Entry = dlsym(handle, entryName);
  return opened;
}

}  // namespace qbx
