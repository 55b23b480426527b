#include "platform/ProgramModules.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace qbx {
namespace {

QString ProgramFolder() {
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
  return beside;
}

}  // namespace qbx
