#include "collect/prepare/OutingCopies.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <cstring>
#include <system_error>
#include <thread>

#include "collect/prepare/ListChecks.h"
#include "collect/read/ReadAhead.h"
#include "collect/sheets/Rows.h"

namespace qbx::collect {
namespace {

// The path's bytes, absolute and cleaned as a store keys its files: the
// copies of an outing in different folders given are ordered by them, as
// the store orders its copies, not by the order the folders were given in.
QByteArray PathBytes(const QByteArray& native) {
  const QByteArray path = native.startsWith('/') ? native : QFile::encodeName(QDir::currentPath()) + '/' + native;
  return QDir::cleanPath(QString::fromLatin1(path)).toLatin1();
}

}  // namespace

TOutingCopies::TOutingCopies(const TListFileNames& files) : files_(files) {
  // Opening every file costs more waiting than work: two threads, each
  // every other file, keep both cores busy. Each file's outing is 16
  // bytes, kept in one array.
  std::vector<std::array<char, 16>> outings(files_.size());
  std::vector<char> has(files_.size(), 0);
  auto read = [&](std::size_t from) {
    for (std::size_t i = from; i < files_.size(); i += 2) {
      if (files_.HasProblem(i)) continue;
      const std::optional<QByteArray> outing = OutingOfFile(files_.Native(i));
      if (!outing || outing->size() != qsizetype(outings[i].size())) continue;
      std::memcpy(outings[i].data(), outing->constData(), outings[i].size());
      has[i] = 1;
    }
  };
  try {
    std::thread other(read, 1);
    read(0);
    other.join();
  } catch (const std::system_error&) {  // no thread to be had: one after the other
    read(0);
    read(1);
  }
  // The files by outing, and in the order given within one outing: each
  // run of two or more is a group of copies.
  std::vector<std::uint32_t> order;
  for (std::size_t i = 0; i < files_.size(); ++i)
    if (has[i]) order.push_back(std::uint32_t(i));
  std::stable_sort(order.begin(), order.end(),
                   [&](std::uint32_t a, std::uint32_t b) { return outings[a] < outings[b]; });
  for (std::size_t from = 0; from < order.size();) {
    std::size_t to = from + 1;
    while (to < order.size() && outings[order[to]] == outings[order[from]]) ++to;
    if (to - from > 1) {
      groups_.emplace_back();
      for (std::size_t k = from; k < to; ++k) {
        groups_.back().Files.push_back(order[k]);
        groupOf_.insert(order[k], groups_.size() - 1);
      }
    }
    from = to;
  }
}

TOutingCopies::TCopies& TOutingCopies::Decide(std::size_t group) {
  TCopies& g = groups_[group];
  if (g.Decided) return g;
  g.Decided = true;
  std::vector<std::pair<QByteArray, std::size_t>> byPath;
  for (std::size_t f : g.Files) byPath.emplace_back(PathBytes(files_.Native(f)), f);
  std::stable_sort(byPath.begin(), byPath.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t k = 0; k < byPath.size(); ++k) g.Files[k] = byPath[k].second;
  for (std::size_t f : g.Files) {
    const TReadFile r = ReadOneListFile(files_.Native(f));
    g.Copies.push_back({files_[f].Display, r.IoError.isEmpty() && !r.Read.Error, int(r.Read.List.Entries.size()),
                        r.Modified, ContentDigest(r.Read.List), FaultOf(r)});
  }
  if (const std::optional<std::size_t> kept = KeptCopy(g.Copies)) g.Kept = g.Files[*kept];
  return g;
}

std::optional<std::size_t> TOutingCopies::Kept(std::size_t file) {
  const auto group = groupOf_.constFind(file);
  if (group == groupOf_.constEnd()) return file;
  return Decide(*group).Kept;
}

QString TOutingCopies::PassedOver(std::size_t file) {
  const TCopies& g = Decide(groupOf_.value(file));
  const auto at = [&](std::size_t f) {
    return g.Copies[std::size_t(std::find(g.Files.begin(), g.Files.end(), f) - g.Files.begin())];
  };
  return PassedOverText(at(*g.Kept), at(file));
}

}  // namespace qbx::collect
