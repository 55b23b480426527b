#include "platform/FileReplacement.h"

#include <sys/stat.h>

#include <QFile>
#include <QFileInfo>
#include <cstdio>

#include "platform/Errors.h"

namespace qbx {

namespace {

EFCreateError CannotCreate(const QString& path) { return EFCreateError(QStringLiteral("Cannot create file %1").arg(path)); }

QFileDevice::Permissions NewFilePermissions() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = 0666 & ~mask;
  QFileDevice::Permissions p;
  if (mode & S_IRUSR) p |= QFileDevice::ReadOwner | QFileDevice::ReadUser;
  if (mode & S_IWUSR) p |= QFileDevice::WriteOwner | QFileDevice::WriteUser;
  if (mode & S_IRGRP) p |= QFileDevice::ReadGroup;
  if (mode & S_IWGRP) p |= QFileDevice::WriteGroup;
  if (mode & S_IROTH) p |= QFileDevice::ReadOther;
  if (mode & S_IWOTH) p |= QFileDevice::WriteOther;
  return p;
}

}  // namespace

TFileReplacement::TFileReplacement(const QString& target) : target_(target) {
  const QFileInfo info(target);
  if (info.fileName().isEmpty() || info.isDir()) throw CannotCreate(target);
  // Hidden, so that a folder listing does not show it while it is written.
  temp_.setFileTemplate(info.absolutePath() + QStringLiteral("/.") + info.fileName() + QStringLiteral(".XXXXXX"));
  if (!temp_.open()) throw CannotCreate(target);
}

void TFileReplacement::Write(const QByteArray& bytes) {
  if (!temp_.isOpen() && !temp_.open()) throw CannotCreate(target_);
  if (temp_.write(bytes) != bytes.size()) throw CannotCreate(target_);
}

void TFileReplacement::Commit() {
  const bool flushed = !temp_.isOpen() || temp_.flush();
  temp_.close();
  const QFileInfo existing(target_);
  const QFileDevice::Permissions permissions = existing.exists() ? existing.permissions() : NewFilePermissions();
  if (!flushed || !QFile::setPermissions(temp_.fileName(), permissions) ||
      std::rename(QFile::encodeName(temp_.fileName()).constData(), QFile::encodeName(target_).constData()) != 0)
    throw CannotCreate(target_);
  temp_.setAutoRemove(false);
}

}  // namespace qbx
