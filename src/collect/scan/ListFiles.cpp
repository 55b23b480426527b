// Finding the list files to collect: the folders walked at any depth by
// the names the disk holds (which need not be UTF-8), each file once.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>

#include "collect/Collect.h"
#include "collect/read/FileRead.h"
#include "collect/scan/ListFiles.h"
#include "platform/Errors.h"
#include "platform/Sha256.h"
#include "platform/TextFile.h"

namespace qbx::collect {
namespace {

QString NameText(const QByteArray& native) { return DecodeText(native); }

bool IsListFile(QByteArrayView name) {
  return name.size() >= 4 && qstrnicmp(name.data() + name.size() - 4, ".lst", 4) == 0;
}

// The companion a Mac writes beside each file of an archive, ._name, holds
// the file's Finder details, never a list.
bool IsMacCompanion(QByteArrayView name) { return name.startsWith("._"); }

// A list file found under a folder: its name below the folder, among the
// names of all found, or a folder that cannot be read, its name ending in
// "/".
struct TFound {
  quint32 Offset = 0;
  quint32 Size = 0;
  qint32 Problem = -1;  // into the problems
  bool Plain = false;   // an ordinary file, not a link or anything else
};

// The list files and subfolders of one folder, by the names the disk holds,
// each handed to each with whether it is a folder and whether an ordinary
// file (not a link or anything else); a Mac archive's folder of companions
// is left out, as it holds no lists. False, with errno set, when the folder
// cannot be read.
bool ReadFolder(const QByteArray& path,
                const std::function<void(const QByteArray& name, bool folder, bool plain)>& each) {
  // Closed however the reading ends, a throw from each too.
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(path.constData()), ::closedir);
  if (!dir) return false;
  while (const dirent* entry = ::readdir(dir.get())) {
    const QByteArray name(entry->d_name);
    if (name == "." || name == "..") continue;
    bool isFolder = entry->d_type == DT_DIR;
    bool plain = entry->d_type == DT_REG;
    if (entry->d_type == DT_UNKNOWN) {  // a file system that does not say
      struct stat st {};
      if (::lstat((path + '/' + name).constData(), &st) != 0) continue;
      isFolder = S_ISDIR(st.st_mode);
      plain = S_ISREG(st.st_mode);
    }
    if (isFolder ? name != "__MACOSX" : IsListFile(name) && !IsMacCompanion(name)) each(name, isFolder, plain);
  }
  return true;
}

// The .lst files under a folder, at any depth, by the names the disk holds.
void Walk(const QByteArray& folder, const QByteArray& relative, QByteArray& names, std::vector<TFound>& found,
          QStringList& problems) {
  auto add = [&](const QByteArray& name, qint32 problem, bool plain) {
    if (quint64(names.size()) + quint64(name.size()) > 0xFFFFFFFFu)
      throw EQbxError(QStringLiteral("the folders hold more list files than one run can collect"));
    found.push_back({quint32(names.size()), quint32(name.size()), problem, plain});
    names += name;
  };
  const QByteArray path = relative.isEmpty() ? folder : folder + '/' + relative;
  std::vector<QByteArray> subfolders;
  const bool read = ReadFolder(path, [&](const QByteArray& name, bool isFolder, bool plain) {
    const QByteArray child = relative.isEmpty() ? name : relative + '/' + name;
    // Links and anything else named .lst are listed, and reading tells
    // what they are; links to folders are not followed, so a link round in
    // a circle cannot trap the search.
    if (isFolder) subfolders.push_back(child);
    else add(child, -1, plain);
  });
  if (!read) {
    // Kept as an entry whose name ends in "/", sorted among the files.
    const QString why = FileErrorText(errno);
    add(relative + '/', qint32(problems.size()), false);
    problems << why;
    return;
  }
  for (const QByteArray& sub : subfolders) Walk(folder, sub, names, found, problems);
}

QByteArray RealPath(const QByteArray& native) {
  char resolved[PATH_MAX];
  return ::realpath(native.constData(), resolved) ? QByteArray(resolved) : QByteArray();
}

// The path made absolute and cleaned, byte for byte (Latin-1 carries every
// byte over), for a folder whose links cannot be resolved.
QByteArray Absolute(const QByteArray& native) {
  QByteArray path = native;
  if (!path.startsWith('/')) {
    char here[PATH_MAX];
    path = (::getcwd(here, sizeof here) ? QByteArray(here) : QByteArray("/")) + '/' + path;
  }
  return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

// A folder as every run names it, whichever way it was given: absolute,
// its links resolved.
QByteArray FolderPlace(const QByteArray& native) {
  const QByteArray real = RealPath(native);
  QByteArray place = real.isNull() ? Absolute(native) : real;
  if (!place.endsWith('/')) place += '/';
  return place;
}

// A file named on its own as every run names it: its folder's place and
// its own name, so that a link is named as itself, not as what it leads to.
QByteArray FilePlace(const QByteArray& native) {
  const QByteArray path = Absolute(native);
  const qsizetype slash = path.lastIndexOf('/');
  return FolderPlace(slash <= 0 ? QByteArray("/") : path.left(slash)) + path.mid(slash + 1);
}

}  // namespace

// The folder's list files and subfolders in the order of their paths (a
// subfolder's name sorts as if it ended in "/", since the paths of its
// files do): each run of files between two subfolders handed to take, each
// subfolder walked in turn where it falls. A folder at a time, so that
// memory holds one folder's names, never the whole tree's; and in the
// order the store numbers its files, whatever the names.
struct TFolderWalk {
  QByteArray Root;
  QString Prefix, Place;
  const std::function<void(const TListFolder&)>& Take;

  // A name in the step's block: a subfolder's ends in "/".
  struct TEntry {
    quint32 Offset, Size;
  };

  // The step folder's list files and subfolders, each name once in the
  // step's block, a subfolder's with the "/" its files' paths go on with,
  // so that the names sort as the paths do. False, with errno set, when
  // the folder cannot be read.
  static bool Read(TListFolder& step, std::vector<TEntry>& entries) {
    // Closed however the reading ends, a throw too.
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(step.folder_.constData()), ::closedir);
    if (!dir) return false;
    QByteArray& bytes = step.bytes_;
    while (const dirent* entry = ::readdir(dir.get())) {
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0))) continue;
      bool isFolder = entry->d_type == DT_DIR;
      if (entry->d_type == DT_UNKNOWN) {  // a file system that does not say
        struct stat st {};
        if (::fstatat(::dirfd(dir.get()), name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
        isFolder = S_ISDIR(st.st_mode);
      }
      const std::size_t size = std::strlen(name);
      const QByteArrayView view(name, qsizetype(size));
      // A Mac archive's folder of companions is left out, as it holds no lists.
      if (isFolder ? view == "__MACOSX" : !IsListFile(view) || IsMacCompanion(view)) continue;
      if (quint64(bytes.size()) + size + 2 > 0xFFFFFFFFu)
        throw EQbxError(QStringLiteral("the folders hold more list files than one run can collect"));
      entries.push_back({quint32(bytes.size()), quint32(size + (isFolder ? 1 : 0))});
      bytes.append(name, qsizetype(size));
      if (isFolder) bytes.append('/');
      bytes.append('\0');
    }
    return true;
  }

  void Walk(const QByteArray& relative) const {
    TListFolder step;
    step.root_ = Root;
    step.relative_ = relative;
    step.folder_ = relative.isEmpty() ? Root : Root + '/' + relative;
    step.prefix_ = Prefix;
    step.place_ = Place;
    std::vector<TEntry> entries;
    if (!Read(step, entries)) {
      const QString why = FileErrorText(errno);
      const QString below = relative.isEmpty() ? QString() : NameText(relative) + u'/';
      step.single_ =
          TInputFile{relative.isEmpty() ? Prefix.chopped(1) : Prefix + below, Place + below, step.folder_, why};
      step.folder_.clear();
      Take(step);
      return;
    }
    const QByteArray& bytes = step.bytes_;
    const QByteArrayView all(bytes);
    std::sort(entries.begin(), entries.end(), [&](const TEntry& a, const TEntry& b) {
      return all.sliced(a.Offset, a.Size) < all.sliced(b.Offset, b.Size);
    });
    auto hand = [&] {
      if (!step.names_.empty()) Take(step);
      step.names_.clear();
    };
    step.names_.reserve(entries.size());
    for (const TEntry& e : entries) {
      if (bytes[e.Offset + e.Size - 1] == '/') {
        hand();
        const QByteArray name(bytes.constData() + e.Offset, qsizetype(e.Size - 1));
        Walk(relative.isEmpty() ? name : relative + '/' + name);
        continue;
      }
      step.names_.push_back({e.Offset, e.Size});
    }
    hand();
  }
};

TInputFile TListFolder::operator[](std::size_t i) const {
  if (single_) return *single_;
  const QByteArrayView name = Name(i);
  const QByteArray child = relative_.isEmpty() ? name.toByteArray() : relative_ + '/' + name.toByteArray();
  const QString below = NameText(child);
  return {prefix_ + below, place_ + below, root_ + '/' + child, {}};
}

QByteArray TListFolder::Native(std::size_t i) const {
  if (single_) return single_->Native;
  const QByteArrayView name = Name(i);
  QByteArray native;
  native.reserve(folder_.size() + 1 + name.size());
  native += folder_;
  native += '/';
  native += name;
  return native;
}

QString TListFolder::DisplayFolder() const {
  return relative_.isEmpty() ? place_ : place_ + NameText(relative_) + u'/';
}

void WalkListFolders(const QStringList& givenInputs, const QList<QByteArray>& nativeInputs,
                     const std::function<void(const TListFolder&)>& take) {
  const bool raw = nativeInputs.size() == givenInputs.size();
  auto nativeOf = [&](qsizetype n) { return raw ? nativeInputs[n] : QFile::encodeName(givenInputs[n]); };
  // Every input is looked at before any is walked, so that a missing one
  // stops the run before anything is written.
  for (qsizetype n = 0; n < givenInputs.size(); ++n) {
    struct stat st {};
    if (::stat(nativeOf(n).constData(), &st) != 0)
      throw EQbxError(
          QStringLiteral("%1: no such file or folder").arg(raw ? NameText(nativeInputs[n]) : givenInputs[n]));
  }
  for (qsizetype n = 0; n < givenInputs.size(); ++n) {
    const QByteArray native = nativeOf(n);
    const QString input = raw ? NameText(native) : givenInputs[n];
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) continue;  // gone since it was looked at
    if (S_ISDIR(st.st_mode)) {
      const TFolderWalk walk{native, input.endsWith(u'/') ? input : input + u'/', NameText(FolderPlace(native)), take};
      walk.Walk({});
    } else {
      TListFolder one;
      one.single_ = TInputFile{input, NameText(FilePlace(native)), native, {}};
      take(one);
    }
  }
}

void ForEachListFolder(const QStringList& inputs, const QList<QByteArray>& nativeInputs,
                       const std::function<void(std::vector<TInputFile>&&)>& take) {
  WalkListFolders(inputs, nativeInputs, [&](const TListFolder& step) {
    std::vector<TInputFile> files;
    files.reserve(step.size());
    for (std::size_t i = 0; i < step.size(); ++i) files.push_back(step[i]);
    take(std::move(files));
  });
}

TInputFile TListFileNames::operator[](std::size_t i) const {
  const TEntry& e = entries_[i];
  const TInput& in = inputs_[e.Input];
  if (!in.Folder) return {in.Name, NameText(in.Place), in.Native, {}};
  const QByteArray relative = Relative(e).toByteArray();
  if (e.Problem >= 0 && relative == "/") return {in.Name, NameText(in.Place), Native(i), problems_[e.Problem]};
  const QString below = NameText(relative);
  return {in.Prefix + below, NameText(in.Place) + below, Native(i), e.Problem >= 0 ? problems_[e.Problem] : QString()};
}

QByteArray TListFileNames::Native(std::size_t i) const {
  const TEntry& e = entries_[i];
  const TInput& in = inputs_[e.Input];
  if (!in.Folder) return in.Native;
  QByteArray native;
  native.reserve(in.Native.size() + 1 + e.Size);
  native += in.Native;
  native += '/';
  native.append(Relative(e));
  return native;
}

QByteArray TListFileNames::Canonical(const TEntry& e) const {
  const TInput& in = inputs_[e.Input];
  // An ordinary file reached through real folders (links to folders are
  // not followed) is where its folder is, by its name below it.
  if (e.Plain && !in.Canonical.isEmpty()) {
    QByteArray canonical = in.Canonical;
    if (!canonical.endsWith('/')) canonical += '/';
    canonical.append(Relative(e));
    return canonical;
  }
  const QByteArray native = Native(std::size_t(&e - entries_.data()));
  const QByteArray real = RealPath(native);
  return real.isNull() ? native : real;
}

bool TListFileNames::Holds(const QByteArray& canonical) const {
  for (const TEntry& e : entries_) {
    if (e.Problem >= 0) continue;
    const TInput& in = inputs_[e.Input];
    if (e.Plain && !in.Canonical.isEmpty()) {
      // Compared in place, without a path made for each file.
      const qsizetype folder = in.Canonical.size() + (in.Canonical.endsWith('/') ? 0 : 1);
      if (canonical.size() == folder + qsizetype(e.Size) && canonical.startsWith(in.Canonical) &&
          canonical[folder - 1] == '/' && QByteArrayView(canonical).sliced(folder) == Relative(e))
        return true;
      continue;
    }
    if (RealPath(Native(std::size_t(&e - entries_.data()))) == canonical) return true;
  }
  return false;
}

// A folder's files found below it, sorted by their names, or a file as
// given. Whether one of them may be a file reached another way too: a
// link in the folder.
bool TListFileNames::AddInput(const QByteArray& native, const QString& input, bool folder) {
  const quint32 index = quint32(inputs_.size());
  if (!folder) {
    inputs_.push_back({native, input, input, {}, FilePlace(native), false});
    entries_.push_back({0, 0, index, -1, false});
    return false;
  }
  inputs_.push_back(
      {native, input, input.endsWith(u'/') ? input : input + u'/', RealPath(native), FolderPlace(native), true});
  std::vector<TFound> found;
  Walk(native, {}, names_, found, problems_);
  const QByteArrayView names(names_);
  std::sort(found.begin(), found.end(), [&](const TFound& a, const TFound& b) {
    return names.sliced(a.Offset, a.Size) < names.sliced(b.Offset, b.Size);
  });
  bool mayRepeat = false;
  for (const TFound& f : found) {
    entries_.push_back({f.Offset, f.Size, index, f.Problem, f.Plain});
    mayRepeat = mayRepeat || (f.Problem < 0 && !f.Plain);
  }
  return mayRepeat;
}

// Each file once: a file reached a second time, by another input or a
// link, is passed over.
void TListFileNames::PassOverRepeats() {
  struct TKey {
    std::array<char, 16> Digest;
    quint32 Entry;
  };
  std::vector<TKey> keys;
  for (std::size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].Problem >= 0) continue;
    const QByteArray digest = Sha256(Canonical(entries_[i])).first(16);
    TKey key{{}, quint32(i)};
    std::memcpy(key.Digest.data(), digest.constData(), key.Digest.size());
    keys.push_back(key);
  }
  std::sort(keys.begin(), keys.end(), [](const TKey& a, const TKey& b) {
    return a.Digest != b.Digest ? a.Digest < b.Digest : a.Entry < b.Entry;
  });
  std::vector<char> passedOver(entries_.size(), 0);
  for (std::size_t first = 0, k = 1; k < keys.size(); ++k) {
    if (keys[k].Digest != keys[first].Digest) {
      first = k;
      continue;
    }
    // The first found stays; the names are compared whole, not trusting
    // the digest alone.
    if (Canonical(entries_[keys[k].Entry]) == Canonical(entries_[keys[first].Entry])) passedOver[keys[k].Entry] = 1;
  }
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries_.size(); ++i)
    if (!passedOver[i]) entries_[kept++] = entries_[i];
  entries_.resize(kept);
}

TListFileNames FindListFiles(const QStringList& givenInputs, const QList<QByteArray>& nativeInputs) {
  TListFileNames out;
  bool mayRepeat = givenInputs.size() > 1;
  for (qsizetype n = 0; n < givenInputs.size(); ++n) {
    const bool raw = nativeInputs.size() == givenInputs.size();
    const QByteArray native = raw ? nativeInputs[n] : QFile::encodeName(givenInputs[n]);
    const QString input = raw ? NameText(native) : givenInputs[n];
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) {
      throw EQbxError(QStringLiteral("%1: no such file or folder").arg(input));
    }
    mayRepeat = out.AddInput(native, input, S_ISDIR(st.st_mode)) || mayRepeat;
  }
  // Within one folder without links no two names are one file, and
  // nothing is looked at.
  if (mayRepeat) out.PassOverRepeats();
  out.entries_.shrink_to_fit();
  return out;
}

}  // namespace qbx::collect
