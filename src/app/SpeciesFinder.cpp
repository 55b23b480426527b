#include "app/SpeciesFinder.h"

#include <QByteArrayMatcher>
#include <QStringMatcher>
#include <algorithm>
#include <array>
#include <type_traits>

#include "app/ListSheet.h"
#include "grid/CellGrid.h"

namespace qbx {
namespace {

bool IsSeparator(QChar c) {
  const char16_t u = c.unicode();
  // Latin-1 answered here: asking for the character's category was most
  // of folding a whole catalogue.
  if (u < 0x100) return u == u' ' || u == u'-' || (u >= 0x09 && u <= 0x0D) || u == 0x85 || u == 0xA0;
  return c.isSpace() || u == 0x2010 || u == 0x2011 || u == 0x2013;
}

// Latin-1 letters from U+00C0 to U+00FF as they fold: the letter without
// its accent, in lower case. U+00DF folds to two letters and is not here.
constexpr char16_t kLatin1Folded[64] = {
    u'a', u'a', u'a', u'a',      u'a',      u'a', u'\u00e6', u'c', u'e', u'e',      u'e',      u'e',      u'i',
    u'i', u'i', u'i', u'\u00f0', u'n',      u'o', u'o',      u'o', u'o', u'o',      u'\u00d7', u'\u00f8', u'u',
    u'u', u'u', u'u', u'y',      u'\u00fe', 0,    u'a',      u'a', u'a', u'a',      u'a',      u'a',      u'\u00e6',
    u'c', u'e', u'e', u'e',      u'e',      u'i', u'i',      u'i', u'i', u'\u00f0', u'n',      u'o',      u'o',
    u'o', u'o', u'o', u'\u00f7', u'\u00f8', u'u', u'u',      u'u', u'u', u'y',      u'\u00fe', u'y'};

// What each character below U+0100 becomes in one lookup: its folded form,
// kSeparator, or kDecompose for those the table cannot fold.
constexpr char16_t kSeparator = 0xFFFF;
constexpr char16_t kDecompose = 0xFFFE;
constexpr std::array<char16_t, 256> kFoldTable = [] {
  std::array<char16_t, 256> table{};
  for (int u = 0; u < 256; ++u) {
    char16_t f = kDecompose;
    if (u < 0x80) f = u >= u'A' && u <= u'Z' ? char16_t(u + 32) : char16_t(u);
    else if (u >= 0xC0 && u != 0xDF) f = kLatin1Folded[u - 0xC0];
    if (u == u' ' || u == u'-' || (u >= 0x09 && u <= 0x0D)) f = kSeparator;
    table[std::size_t(u)] = f;
  }
  return table;
}();

// Appends the folded text. Names are nearly always ASCII or Latin-1 and fold
// by table; a whole catalogue is folded at every new list, so that case is
// one pass without temporary strings. Anything else goes through Unicode
// decomposition. Into a QByteArray the text goes one byte a character;
// false, and the array as it was, when a folded character is beyond
// Latin-1.
template <class Out>
bool AppendFolded(Out& out, QStringView text) {
  using Unit = std::conditional_t<std::is_same_v<Out, QByteArray>, char, char16_t>;
  // Folding never lengthens the text (a run of separators becomes one
  // blank), so it is written straight into room made for all of it.
  const qsizetype begin = out.size();
  out.resize(begin + text.size());
  Unit* const first = reinterpret_cast<Unit*>(out.data()) + begin;
  Unit* at = first;
  bool pendingBlank = false;
  const char16_t* p = text.utf16();
  const char16_t* const end = p + text.size();
  for (; p < end; ++p) {
    const char16_t f = *p < 0x100 ? kFoldTable[*p] : kDecompose;
    if (f == kDecompose) break;
    if (f == kSeparator) {
      pendingBlank = at != first;
      continue;
    }
    if (pendingBlank) *at++ = Unit(u' ');
    pendingBlank = false;
    *at++ = Unit(f);
  }
  if (p == end) {
    out.truncate(begin + (at - first));
    return true;
  }

  const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD).toCaseFolded();
  out.resize(begin + decomposed.size());
  at = reinterpret_cast<Unit*>(out.data()) + begin;
  Unit* const restart = at;
  pendingBlank = false;
  for (QChar c : decomposed) {
    if (c.category() == QChar::Mark_NonSpacing) continue;
    if (IsSeparator(c)) {
      pendingBlank = at != restart;
      continue;
    }
    if constexpr (std::is_same_v<Unit, char>) {
      if (c.unicode() >= 0x100) {
        out.truncate(begin);
        return false;
      }
    }
    if (pendingBlank) *at++ = Unit(u' ');
    pendingBlank = false;
    *at++ = Unit(c.unicode());
  }
  out.truncate(begin + (at - restart));
  return true;
}

}  // namespace

QString FoldForSearch(QStringView text) {
  QString out;
  out.reserve(text.size());
  (void)AppendFolded(out, text);
  return out;
}

void TSpeciesFinder::Clear() {
  keys_.clear();
  narrowKeys_.clear();
  wideKeys_ = false;
  keyStarts_.clear();
  starts_.clear();
  byKey_.clear();
  foldedKeys_.clear();
  Forget();
  wide_ = false;
  narrow_.clear();
  haystack_.clear();
}

QAnyStringView TSpeciesFinder::KeyView(std::size_t entry) const {
  const qsizetype start = keyStarts_[entry];
  const qsizetype end = entry + 1 < keyStarts_.size() ? keyStarts_[entry + 1] : KeysSize();
  if (wideKeys_) return QStringView(keys_).sliced(start, end - start);
  return QLatin1StringView(narrowKeys_.constData() + start, end - start);
}

void TSpeciesFinder::AppendToHaystack(QStringView name) {
  if (!wide_) {
    if (AppendFolded(narrow_, name)) return;
    // The first character beyond Latin-1: everything goes wide from here.
    haystack_ = QString::fromLatin1(narrow_);
    narrow_ = QByteArray();
    wide_ = true;
  }
  (void)AppendFolded(haystack_, name);
}

void TSpeciesFinder::IndexCatalogue(const TCellGrid& grid, int keyCol) {
  Begin(grid.RowCount() - grid.FixedRows());
  for (int r = grid.FixedRows(); r < grid.RowCount(); ++r)
    Add(grid.GetCellText(keyCol, r), grid.GetCellText(TListSheet::catAfrikaans, r),
        grid.GetCellText(TListSheet::catEnglish, r));
}

void TSpeciesFinder::Begin(qsizetype species) {
  Clear();
  species = std::max<qsizetype>(0, species);
  keyStarts_.reserve(std::size_t(species));
  starts_.reserve(std::size_t(species));
  narrowKeys_.reserve(species * 6);
  narrow_.reserve(species * 48);
}

void TSpeciesFinder::Forget() const {
  byKey_.clear();
  byFirst_.clear();
  firstStarts_.clear();
  lastNeedle_.clear();
  lastNames_.clear();
}

void TSpeciesFinder::Add(QStringView key, QStringView name1, QStringView name2) {
  if (key.isEmpty()) return;
  if (!lastNeedle_.isEmpty() || !firstStarts_.empty()) Forget();
  // A key is typed as a name is, without minding accents or hyphens.
  const bool folds = std::any_of(key.begin(), key.end(),
                                 [](QChar c) { return c.unicode() >= 0x80 || kFoldTable[c.unicode()] == kSeparator; });
  if (folds) foldedKeys_.insert(std::uint32_t(keyStarts_.size()), FoldForSearch(key));
  keyStarts_.push_back(std::uint32_t(KeysSize()));
  if (!wideKeys_ && !QtPrivate::isLatin1(key)) {
    // The first key beyond Latin-1: every key goes wide from here.
    keys_ = QString::fromLatin1(narrowKeys_);
    narrowKeys_ = QByteArray();
    wideKeys_ = true;
  }
  if (wideKeys_) {
    keys_ += key;
  } else {
    const qsizetype at = narrowKeys_.size();
    narrowKeys_.resize(at + key.size());
    char* to = narrowKeys_.data() + at;
    for (const QChar c : key) *to++ = char(c.unicode());
  }
  starts_.push_back(std::uint32_t(HaystackSize()));
  // Both names of an entry, a tab between them and a line feed after:
  // folded text holds neither, so no match runs from one into the next.
  const auto mark = [this](char c) {
    if (wide_) haystack_ += QLatin1Char(c);
    else narrow_ += c;
  };
  AppendToHaystack(name1);
  mark('\t');
  AppendToHaystack(name2);
  mark('\n');
}

namespace {
// The folded needle one byte a character, or a null array when it holds a
// character beyond Latin-1, which a Latin-1 haystack cannot hold.
QByteArray NarrowNeedle(const QString& needle) {
  const bool latin1 = std::all_of(needle.begin(), needle.end(), [](QChar c) { return c.unicode() < 0x100; });
  return latin1 ? needle.toLatin1() : QByteArray();
}
}  // namespace

QSet<QString> TSpeciesFinder::MatchingKeys(QStringView text) const {
  QSet<QString> found;
  const QString needle = FoldForSearch(text);
  if (needle.isEmpty()) return found;
  for (const std::size_t entry : FirstMatches(needle, NarrowNeedle(needle), std::size_t(-1) - 1))
    found.insert(KeyView(entry).toString());
  return found;
}

namespace {
// A hash of the characters, the same for a key in either width.
template <class Unit>
std::uint32_t UnitsHash(const Unit* units, qsizetype size) {
  std::uint32_t h = 2166136261u;
  for (qsizetype i = 0; i < size; ++i) h = (h ^ std::uint32_t(std::make_unsigned_t<Unit>(units[i]))) * 16777619u;
  return h;
}
std::uint32_t KeyHash(QAnyStringView key) {
  return key.visit([](auto v) {
    using V = decltype(v);
    if constexpr (std::is_same_v<V, QStringView>) return UnitsHash(v.utf16(), v.size());
    else if constexpr (std::is_same_v<V, QLatin1StringView>) return UnitsHash(v.data(), v.size());
    else {
      const QString text = v.toString();
      return UnitsHash(text.utf16(), text.size());
    }
  });
}

bool ViewStartsWith(QAnyStringView key, QStringView text) {
  return key.visit([text](auto v) {
    using V = decltype(v);
    if constexpr (std::is_same_v<V, QStringView> || std::is_same_v<V, QLatin1StringView>)
      return v.startsWith(text, Qt::CaseInsensitive);
    else return v.toString().startsWith(text, Qt::CaseInsensitive);
  });
}

// A row just past either end of the species rows is the one at the other.
int WrapRow(const TCellGrid& grid, int row) {
  if (row >= grid.RowCount()) return grid.FixedRows();
  if (row < grid.FixedRows()) return grid.RowCount() - 1;
  return row;
}
}  // namespace

bool TSpeciesFinder::KeyStartsWith(std::size_t entry, QStringView needle) const {
  if (!foldedKeys_.isEmpty())
    if (const auto folded = foldedKeys_.constFind(std::uint32_t(entry)); folded != foldedKeys_.cend())
      return folded->startsWith(needle);
  return ViewStartsWith(KeyView(entry), needle);
}

bool TSpeciesFinder::NamesHold(std::size_t entry, QStringView needle, const QByteArray& narrowNeedle) const {
  const qsizetype begin = starts_[entry];
  const qsizetype end = entry + 1 < starts_.size() ? starts_[entry + 1] : HaystackSize();
  if (wide_) return QStringView(haystack_).sliced(begin, end - begin).contains(needle);
  // A needle beyond Latin-1 cannot be in a Latin-1 haystack.
  return !narrowNeedle.isNull() && QByteArrayView(narrow_).sliced(begin, end - begin).contains(narrowNeedle);
}

namespace {
// The first character of a key as a search compares it: folded, or a plain
// key's in lower case; 256 for one beyond Latin-1, -1 for none.
int FirstOfKey(QAnyStringView key) {
  if (key.isEmpty()) return -1;
  const char32_t c = key.visit([](auto v) -> char32_t {
    if constexpr (std::is_same_v<decltype(v), QUtf8StringView>) return v.toString().front().unicode();
    else return v.front().unicode();
  });
  if (c >= 0x100) return 256;
  return c >= u'A' && c <= u'Z' ? int(c + 32) : int(c);
}
}  // namespace

void TSpeciesFinder::MakeByFirst() const {
  // A counting sort: entries keep their order within each character.
  std::vector<int> first(keyStarts_.size());
  firstStarts_.assign(258, 0);
  for (std::size_t i = 0; i < keyStarts_.size(); ++i) {
    const auto folded = foldedKeys_.isEmpty() ? foldedKeys_.cend() : foldedKeys_.constFind(std::uint32_t(i));
    first[i] = folded != foldedKeys_.cend() ? FirstOfKey(*folded) : FirstOfKey(KeyView(i));
    if (first[i] >= 0) ++firstStarts_[std::size_t(first[i]) + 1];
  }
  for (std::size_t c = 1; c < firstStarts_.size(); ++c) firstStarts_[c] += firstStarts_[c - 1];
  byFirst_.resize(firstStarts_.back());
  std::vector<std::uint32_t> next(firstStarts_.begin(), firstStarts_.end() - 1);
  for (std::size_t i = 0; i < first.size(); ++i)
    if (first[i] >= 0) byFirst_[next[std::size_t(first[i])]++] = std::uint32_t(i);
}

void TSpeciesFinder::KeyMatches(QStringView needle, std::size_t cap, std::vector<std::size_t>& found) const {
  if (firstStarts_.empty()) MakeByFirst();
  // Only the keys that start with the needle's first character are tried,
  // by one test chosen once: most catalogues have no key that folds.
  const auto byKeys = [&](auto keyStartsWith) {
    const int c = FirstOfKey(needle);
    if (c < 0) return;
    for (std::uint32_t at = firstStarts_[std::size_t(c)]; at < firstStarts_[std::size_t(c) + 1] && found.size() <= cap;
         ++at)
      if (keyStartsWith(byFirst_[at])) found.push_back(byFirst_[at]);
  };
  if (foldedKeys_.isEmpty()) byKeys([&](std::size_t i) { return ViewStartsWith(KeyView(i), needle); });
  else byKeys([&](std::size_t i) { return KeyStartsWith(i, needle); });
}

std::vector<std::size_t> TSpeciesFinder::FirstMatches(QStringView needle, const QByteArray& narrowNeedle,
                                                      std::size_t most) const {
  // Found up to a few thousand rather than `most`, so that a name typed on
  // is looked for among them (and on from where this search stopped), not
  // in the whole catalogue again.
  const std::size_t cap = std::max(most, kKept);
  std::vector<std::size_t> found;
  KeyMatches(needle, cap, found);

  // Names: an entry whose names hold this needle held the last one too, if
  // this one goes on from it.
  std::vector<std::size_t> names;
  qsizetype from = 0;
  std::size_t entry = 0;
  if (!lastNeedle_.isEmpty() && needle.startsWith(lastNeedle_)) {
    for (const std::size_t i : lastNames_)
      if (NamesHold(i, needle, narrowNeedle)) names.push_back(i);
    from = lastScanEnd_;
    entry = lastScanEntry_;
  }
  // The matches come in the order of the text, so the entry they fall in
  // is found by walking forward; the search goes on from the next entry.
  const auto scan = [&](const auto& matcher, const auto& text) {
    while (found.size() + names.size() <= cap && from < HaystackSize()) {
      const qsizetype pos = matcher.indexIn(text, from);
      if (pos < 0) {
        from = HaystackSize();
        break;
      }
      while (entry + 1 < starts_.size() && starts_[entry + 1] <= pos) ++entry;
      names.push_back(entry);
      from = entry + 1 < starts_.size() ? qsizetype(starts_[entry + 1]) : HaystackSize();
    }
  };
  if (wide_) scan(QStringMatcher(needle), haystack_);
  else if (!narrowNeedle.isNull()) scan(QByteArrayMatcher(narrowNeedle), narrow_);
  else from = HaystackSize();  // a needle beyond Latin-1 is in no Latin-1 haystack

  found.insert(found.end(), names.begin(), names.end());
  if (names.size() <= 2 * kKept) {
    lastNeedle_ = needle.toString();
    lastNames_ = std::move(names);
    lastScanEnd_ = from;
    lastScanEntry_ = entry;
  } else {
    lastNeedle_.clear();
    lastNames_.clear();
  }
  return found;
}

void TSpeciesFinder::MakeByKey() const {
  // Sorted by hash with two passes of a radix sort, which keeps the entries
  // of one hash in their order: a comparison sort of a million entries was
  // most of the first search's time.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> pairs;
  pairs.reserve(keyStarts_.size());
  for (std::size_t i = 0; i < keyStarts_.size(); ++i) pairs.emplace_back(KeyHash(KeyView(i)), std::uint32_t(i));
  byKey_.resize(pairs.size());
  for (const int shift : {0, 16}) {
    std::vector<std::uint32_t> count(65537, 0);
    for (const auto& p : pairs) ++count[((p.first >> shift) & 0xFFFF) + 1];
    for (std::size_t d = 1; d < count.size(); ++d) count[d] += count[d - 1];
    for (const auto& p : pairs) byKey_[count[(p.first >> shift) & 0xFFFF]++] = p;
    if (shift == 0) pairs.swap(byKey_);
  }
}

int TSpeciesFinder::FindRow(const TCellGrid& grid, int keyCol, QStringView text, int fromRow, int step) const {
  const int first = grid.FixedRows();
  const int count = grid.RowCount() - first;
  const QString needle = FoldForSearch(text);
  if (needle.isEmpty() || count <= 0) return -1;
  const QByteArray narrowNeedle = NarrowNeedle(needle);
  // A text few species hold (a name typed out) is found by comparing each
  // row's key with theirs; one that many hold (the first letters) by
  // trying rows, which soon meets one of them.
  constexpr std::size_t kFew = 16;
  const std::vector<std::size_t> found = FirstMatches(needle, narrowNeedle, kFew);
  if (found.size() <= kFew) {
    QSet<QString> keys;
    for (const std::size_t entry : found) keys.insert(KeyView(entry).toString());
    if (keys.size() <= 1) return FindRow(grid, keyCol, keys, fromRow, step);
  }
  // The entries found, by the hash of their key: a row of one of them holds
  // the text. When they are all there are, no other row does; else a row's
  // key leads to its species' names through every entry's hash, made at the
  // first such search.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> foundByKey;
  foundByKey.reserve(found.size());
  for (const std::size_t entry : found) foundByKey.emplace_back(KeyHash(KeyView(entry)), std::uint32_t(entry));
  std::sort(foundByKey.begin(), foundByKey.end());
  const bool all = found.size() <= kKept;
  const auto ofHash = [](const auto& byHash, std::uint32_t hash) {
    return std::equal_range(byHash.begin(), byHash.end(), std::pair<std::uint32_t, std::uint32_t>(hash, 0),
                            [](const auto& a, const auto& b) { return a.first < b.first; });
  };
  int r = WrapRow(grid, fromRow);
  for (int i = 0; i < count; ++i) {
    // Read without a copy: a copy of each row's key was most of the time
    // a search through a million rows took.
    const QAnyStringView key = grid.CellTextView(keyCol, r);
    if (!key.isEmpty()) {
      if (ViewStartsWith(key, needle)) return r;
      const std::uint32_t hash = KeyHash(key);
      const auto [from, to] = ofHash(foundByKey, hash);
      for (auto at = from; at != to; ++at)
        if (QAnyStringView::equal(KeyView(at->second), key)) return r;
      if (!all) {
        // Every entry of this key (a catalogue may repeat one), by its
        // names or by its key as it folds.
        if (byKey_.size() != keyStarts_.size()) MakeByKey();
        const auto [begin, end] = ofHash(byKey_, hash);
        for (auto at = begin; at != end; ++at)
          if (QAnyStringView::equal(KeyView(at->second), key) &&
              (NamesHold(at->second, needle, narrowNeedle) || KeyStartsWith(at->second, needle)))
            return r;
      }
    }
    r = WrapRow(grid, r + step);
  }
  return -1;
}

int TSpeciesFinder::FindRow(const TCellGrid& grid, int keyCol, const QSet<QString>& keys, int fromRow, int step) {
  const int first = grid.FixedRows();
  const int count = grid.RowCount() - first;
  if (keys.isEmpty() || count <= 0) return -1;
  int r = WrapRow(grid, fromRow);
  // One key is the usual case once a name is typed out; comparing is then
  // cheaper than hashing every row's key.
  const QString only = keys.size() == 1 ? *keys.begin() : QString();
  for (int i = 0; i < count; ++i) {
    const QAnyStringView key = grid.CellTextView(keyCol, r);
    if (only.isEmpty() ? keys.contains(key.toString()) : key == only) return r;
    r = WrapRow(grid, r + step);
  }
  return -1;
}

}  // namespace qbx
