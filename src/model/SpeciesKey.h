#pragma once
// Species keys: when a key in a list names a species of the catalogue.
//
// A key names the species whose key is the very same text; when none has
// it, the first whose key is the same letter case aside. A catalogue may
// hold keys that differ only in letter case (10a and 10A), and a list names
// the one it names, not the first of them.
//
// Letter case is folded by Unicode's own upper-casing, the same on every
// machine, never by the machine's language: a Turkish machine upper-cases
// "i" to a dotted capital I, and the window, the collector and its store
// must take a list's key for the same species wherever they run.

#include <QHash>
#include <QString>
#include <QStringView>
#include <string>
#include <string_view>
#include <unordered_map>

namespace qbx {

// The key as it is compared without regard to letter case.
inline QString FoldedKey(const QString& key) { return key.toUpper(); }
inline QString FoldedKey(QStringView key) { return key.toString().toUpper(); }

// Values (a row, a species) by species key, found as above. Of keys given
// twice the first counts, and of keys that fold the same the first counts
// for the folded look-up. A list's keys are nearly always written as the
// catalogue writes them: those are found without a folded copy of the key.
template <typename T>
class TKeyLookup {
 public:
  void Reserve(std::size_t n) {
    exact_.reserve(n);
    folded_.reserve(qsizetype(n));
  }
  void Add(QStringView key, const T& value) {
    exact_.try_emplace(std::u16string(View(key)), value);
    const QString folded = FoldedKey(key);
    if (!folded_.contains(folded)) folded_.insert(folded, value);
  }
  // nullptr when no key given matches.
  const T* Find(QStringView key) const {
    if (const auto it = exact_.find(View(key)); it != exact_.end()) return &it->second;
    if (const auto it = folded_.constFind(FoldedKey(key)); it != folded_.cend()) return &*it;
    return nullptr;
  }

 private:
  static std::u16string_view View(QStringView key) { return {key.utf16(), std::size_t(key.size())}; }
  struct THash {
    using is_transparent = void;
    std::size_t operator()(std::u16string_view s) const { return std::hash<std::u16string_view>{}(s); }
  };
  std::unordered_map<std::u16string, T, THash, std::equal_to<>> exact_;
  QHash<QString, T> folded_;
};

}  // namespace qbx
