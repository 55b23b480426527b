// Finding the list files to collect: the folders walked at any depth by
// the names the disk holds (which need not be UTF-8), each file once.

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <functional>

#include "Collector.h"
#include "FileRead.h"
#include "platform/Errors.h"
#include "platform/TextFile.h"

namespace qbx::collect {
namespace {

QString NameText(const QByteArray& native) { return DecodeText(native); }

bool IsListFile(const QByteArray& name) {
  return name.size() >= 4 && qstrnicmp(name.constData() + name.size() - 4, ".lst", 4) == 0;
}

// The companion a Mac writes beside each file of an archive, ._name, holds
// the file's Finder details, never a list.
bool IsMacCompanion(const QByteArray& name) { return name.startsWith("._"); }

// The .lst files under a folder, at any depth, by the names the disk holds.
void Walk(const QByteArray& folder, const QByteArray& relative, std::vector<std::pair<QByteArray, QString>>& found) {
  const QByteArray path = relative.isEmpty() ? folder : folder + '/' + relative;
  DIR* dir = ::opendir(path.constData());
  if (!dir) {
    // Kept as an entry whose name ends in "/", sorted among the files.
    found.emplace_back(relative + '/', FileErrorText(errno));
    return;
  }
  std::vector<QByteArray> subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    const QByteArray child = relative.isEmpty() ? name : relative + '/' + name;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {  // a file system that does not say
      struct stat st {};
      if (::lstat((folder + '/' + child).constData(), &st) != 0) continue;
      isFolder = S_ISDIR(st.st_mode);
    }
    if (isFolder) {
      // A Mac archive's folder of companions holds no lists.
      if (name != "__MACOSX") subfolders.push_back(child);
    } else if (IsListFile(name) && !IsMacCompanion(name)) {
      // Links and anything else named .lst are listed, and reading tells
      // what they are; links to folders are not followed, so a link round
      // in a circle cannot trap the search.
      found.emplace_back(child, QString());
    }
  }
  ::closedir(dir);
  for (const QByteArray& sub : subfolders) Walk(folder, sub, found);
}

// The folder's list files, sorted by name, handed to take, then its
// subfolders in turn: a folder at a time, so that memory holds one
// folder's names, never the whole tree's.
void WalkFolders(const QByteArray& root, const QByteArray& relative, const QString& prefix,
                 const std::function<void(std::vector<TInputFile>&&)>& take) {
  const QByteArray path = relative.isEmpty() ? root : root + '/' + relative;
  DIR* dir = ::opendir(path.constData());
  if (!dir) {
    const QString display = relative.isEmpty() ? prefix.chopped(1) : NameText(relative) + u'/';
    std::vector<TInputFile> problem;
    problem.push_back({prefix + (relative.isEmpty() ? QString() : display), display, path, FileErrorText(errno)});
    take(std::move(problem));
    return;
  }
  std::vector<QByteArray> names, subfolders;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    const QByteArray child = relative.isEmpty() ? name : relative + '/' + name;
    bool isFolder = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN) {
      struct stat st {};
      if (::lstat((root + '/' + child).constData(), &st) != 0) continue;
      isFolder = S_ISDIR(st.st_mode);
    }
    if (isFolder) {
      if (name != "__MACOSX") subfolders.push_back(child);
    } else if (IsListFile(name) && !IsMacCompanion(name)) {
      names.push_back(child);
    }
  }
  ::closedir(dir);
  std::sort(names.begin(), names.end());
  std::sort(subfolders.begin(), subfolders.end());
  std::vector<TInputFile> files;
  files.reserve(names.size());
  for (const QByteArray& child : names) {
    const QString display = NameText(child);
    files.push_back({prefix + display, display, root + '/' + child, {}});
  }
  names = {};
  if (!files.empty()) take(std::move(files));
  for (const QByteArray& sub : subfolders) WalkFolders(root, sub, prefix, take);
}

}  // namespace

void ForEachListFolder(const QStringList& givenInputs, const QList<QByteArray>& nativeInputs,
                       const std::function<void(std::vector<TInputFile>&&)>& take) {
  const bool raw = nativeInputs.size() == givenInputs.size();
  auto nativeOf = [&](qsizetype n) { return raw ? nativeInputs[n] : QFile::encodeName(givenInputs[n]); };
  // Every input is looked at before any is walked, so that a missing one
  // stops the run before anything is written.
  for (qsizetype n = 0; n < givenInputs.size(); ++n) {
    struct stat st {};
    if (::stat(nativeOf(n).constData(), &st) != 0)
      throw EQbxError(QStringLiteral("%1: no such file or folder").arg(raw ? NameText(nativeInputs[n]) : givenInputs[n]));
  }
  for (qsizetype n = 0; n < givenInputs.size(); ++n) {
    const QByteArray native = nativeOf(n);
    const QString input = raw ? NameText(native) : givenInputs[n];
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) continue;  // gone since it was looked at
    if (S_ISDIR(st.st_mode)) {
      WalkFolders(native, {}, input.endsWith(u'/') ? input : input + u'/', take);
    } else {
      std::vector<TInputFile> one;
      one.push_back({input, input, native, {}});
      take(std::move(one));
    }
  }
}

std::vector<TInputFile> FindListFiles(const QStringList& givenInputs, const QList<QByteArray>& nativeInputs) {
  std::vector<TInputFile> files;
  QSet<QByteArray> known;
  auto add = [&](const QByteArray& native, const QString& path, const QString& display) {
    char resolved[PATH_MAX];
    const QByteArray canonical = ::realpath(native.constData(), resolved) ? QByteArray(resolved) : native;
    if (known.contains(canonical)) return;
    known.insert(canonical);
    files.push_back({path, display, native, {}});
  };
  for (qsizetype n = 0; n < givenInputs.size(); ++n) {
    const bool raw = nativeInputs.size() == givenInputs.size();
    const QByteArray native = raw ? nativeInputs[n] : QFile::encodeName(givenInputs[n]);
    const QString input = raw ? NameText(native) : givenInputs[n];
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
      throw EQbxError(QStringLiteral("%1: no such file or folder").arg(input));
    }
    if (S_ISDIR(st.st_mode)) {
      std::vector<std::pair<QByteArray, QString>> found;
      Walk(native, {}, found);
      std::sort(found.begin(), found.end());
      const QString prefix = input.endsWith(u'/') ? input : input + u'/';
      for (const auto& [relative, problem] : found) {
        const QString display = relative == "/" ? input : NameText(relative);
        if (!problem.isEmpty()) {
          files.push_back({prefix + display, display, native + '/' + relative, problem});
          continue;
        }
        add(native + '/' + relative, prefix + display, display);
      }
    } else {
      add(native, input, input);
    }
  }
  return files;
}

}  // namespace qbx::collect
