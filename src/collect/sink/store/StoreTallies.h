#pragma once
// The tallies a run changes: what each list adds to or takes from a
// species' tally of a day, found by numbered species and days, and a list's
// records packed on the reader thread for an SQLite store.

#include <QAnyStringView>
#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QSet>
#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "collect/prepare/SpeciesSummary.h"
#include "model/ListFile.h"
#include "model/SpeciesKey.h"

namespace qbx::collect {

// What the lists add to a species' tally of a day. The counts of one
// set of changes fit 32 bits (TDeltas::Full says when they might not); the
// sum of the counts is a whole count's sum.
struct TDelta {
  std::uint32_t Key = 0;  // the key as written, by its number in TDeltas
  int Stamp = 0;          // the last list that added to it, to count a list once
  qint32 Lists = 0, Counted = 0;
  std::array<qint32, 5> Breeding{};
  qint64 Total = 0;
  bool IsZero() const {
    return Lists == 0 && Counted == 0 && Total == 0 &&
           std::all_of(Breeding.begin(), Breeding.end(), [](qint32 b) { return b == 0; });
  }
};
// The species keys in capitals (UTF-8, as the store holds them) by a
// number of their own. The reader thread numbers the species of the lists
// it packs, and this thread those of the lists it reads again, so a tally
// is found by two numbers rather than by its texts.
class TSpeciesNumbers {
 public:
  std::uint32_t Of(QByteArrayView species) {
    std::lock_guard lock(mutex_);
    return OfLocked(species);
  }
  // For many at once, under one lock.
  template <class Work>
  void Locked(Work work) {
    std::lock_guard lock(mutex_);
    work();
  }
  std::uint32_t OfLocked(QByteArrayView species) {
    const std::string_view text(species.data(), std::size_t(species.size()));
    const auto found = numbers_.find(text);
    if (found != numbers_.end()) return found->second;
    const auto n = std::uint32_t(texts_.size());
    texts_.push_back(species.toByteArray());
    // The bytes of a QByteArray stay where they are when the vector moves it.
    numbers_.emplace(std::string_view(texts_.back().constData(), std::size_t(texts_.back().size())), n);
    return n;
  }
  const QByteArray& TextLocked(std::uint32_t number) const { return texts_[number]; }
  std::size_t SizeLocked() const { return texts_.size(); }

 private:
  // A species key is a few bytes, looked up once for every record: a
  // plain byte hash costs a fraction of Qt's seeded one here.
  struct TBytesHash {
    std::size_t operator()(std::string_view text) const noexcept {
      std::uint64_t h = 14695981039346656037ull;
      for (const char c : text) h = (h ^ std::uint8_t(c)) * 1099511628211ull;
      return std::size_t(h ^ (h >> 32));
    }
  };
  std::mutex mutex_;
  std::unordered_map<std::string_view, std::uint32_t, TBytesHash> numbers_;  // into texts_
  std::vector<QByteArray> texts_;
};

// What a set of lists adds to or takes from the tallies, by species and
// day. A first collection holds some hundreds of thousands of them: each is
// a small fixed record in one array, found through an open table of their
// places, so that a record costs one probe and the whole set a few dozen
// bytes a tally.
class TDeltas {
 public:
  explicit TDeltas(TSpeciesNumbers& species) : species_(species) {}

  // Before each list's records, with the list's day (YYYY-MM-DD): a list
  // counts once in a tally, however many of its lines name the species.
  void NextList(const QString& day) {
    ++stamp_;
    day_ = DayOf(day.toUtf8());
  }
  // Adds (sign 1) or takes away (sign -1) one record of the species
  // numbered so. written gives the key as written (anything a
  // QAnyStringView takes), asked for only when the tally is new.
  template <class Written>
  void Add(std::uint32_t species, Written written, qint64 whole, int breeding, int sign) {
    bool fresh = false;
    TDelta& d = Cell(quint64(species) << 32 | day_, fresh);
    if (fresh) d.Key = KeyNumber(species, written());
    if (d.Stamp != stamp_) {
      d.Stamp = stamp_;
      d.Lists += sign;
    }
    if (whole >= 0) {
      d.Counted += sign;
      d.Total += sign * whole;
    }
    if (breeding >= 1 && breeding <= 5) d.Breeding[std::size_t(breeding - 1)] += sign;
    ++records_;
  }
  std::uint32_t Species(QByteArrayView species) { return species_.Of(species); }
  // Asks the processor to fetch what Add will read for the species on the
  // list's day: the place in the open table, then (Fetch) the tally it
  // points to. A list's tallies lie anywhere in memory; asked for all at
  // once, they come in together rather than one after another.
  void PrefetchPlace(std::uint32_t species) const {
    if (slots_.empty()) return;
    __builtin_prefetch(&slots_[Spread(quint64(species) << 32 | day_) & (slots_.size() - 1)]);
  }
  void FetchTally(std::uint32_t species) const {
    if (slots_.empty()) return;
    const std::uint32_t slot = slots_[Spread(quint64(species) << 32 | day_) & (slots_.size() - 1)];
    if (slot == 0) return;
    __builtin_prefetch(&keys_[slot - 1]);
    __builtin_prefetch(&cells_[slot - 1]);
  }
  void clear() {
    cells_.clear();
    keys_.clear();
    std::fill(slots_.begin(), slots_.end(), 0u);
    records_ = 0;
  }
  qsizetype size() const { return qsizetype(cells_.size()); }
  // Whether so many records went in that a count could outgrow 32 bits.
  bool Full() const { return records_ >= (qint64(1) << 30); }

  // A tally's row: the species (in capitals) and the day, as the store
  // holds them, the key as written, and what changes in it. The texts are
  // the set's own, good until it changes.
  struct TRow {
    const QByteArray* Species;
    const QByteArray* Day;
    const QString* Key;
    const TDelta* Delta;
  };
  // The changes that change something, in the order of their rows (by
  // species, then day), so that two collectors changing the same tallies
  // take their rows in the same order: each by its place, for Row.
  std::vector<std::uint32_t> Ordered() {
    // The species and the days are ranked by their texts once, and the
    // places sorted by the two ranks.
    std::vector<std::uint32_t> dayRank(dayTexts_.size());
    {
      std::vector<std::uint32_t> days(dayTexts_.size());
      for (std::uint32_t d = 0; d < days.size(); ++d) days[d] = d;
      std::sort(days.begin(), days.end(),
                [&](std::uint32_t a, std::uint32_t b) { return dayTexts_[a] < dayTexts_[b]; });
      for (std::uint32_t r = 0; r < days.size(); ++r) dayRank[days[r]] = r;
    }
    // The texts of the species used, copied (they are shared, not made)
    // while the reader thread may number more.
    std::vector<std::uint32_t> used;
    species_.Locked([&] {
      speciesTexts_.assign(species_.SizeLocked(), QByteArray());
      for (const quint64 key : keys_) {
        const auto species = std::uint32_t(key >> 32);
        if (speciesTexts_[species].isNull()) {
          speciesTexts_[species] = species_.TextLocked(species);
          if (speciesTexts_[species].isNull()) speciesTexts_[species] = QByteArray("");
          used.push_back(species);
        }
      }
    });
    std::sort(used.begin(), used.end(),
              [&](std::uint32_t a, std::uint32_t b) { return speciesTexts_[a] < speciesTexts_[b]; });
    std::vector<std::uint32_t> speciesRank(speciesTexts_.size());
    for (std::uint32_t r = 0; r < used.size(); ++r) speciesRank[used[r]] = r;
    std::vector<std::uint32_t> out;
    out.reserve(cells_.size());
    for (std::uint32_t i = 0; i < cells_.size(); ++i)
      if (!cells_[i].IsZero()) out.push_back(i);
    // Sorted by day and then, keeping that order, by species: two passes
    // that count the places of each rank, each rank's places in turn. No two
    // places share both ranks.
    std::vector<std::uint32_t> sorted(out.size());
    const auto byRank = [&](std::size_t ranks, auto rankOf) {
      std::vector<std::uint32_t> at(ranks + 1, 0);
      for (const std::uint32_t i : out) ++at[rankOf(i) + 1];
      for (std::size_t r = 1; r <= ranks; ++r) at[r] += at[r - 1];
      for (const std::uint32_t i : out) sorted[at[rankOf(i)]++] = i;
      out.swap(sorted);
    };
    byRank(dayRank.size(), [&](std::uint32_t i) { return dayRank[std::size_t(keys_[i] & 0xffffffffu)]; });
    byRank(used.size(), [&](std::uint32_t i) { return speciesRank[std::size_t(keys_[i] >> 32)]; });
    return out;
  }
  // The row of the place Ordered gave, until the set changes.
  TRow Row(std::uint32_t i) const {
    return {&speciesTexts_[std::size_t(keys_[i] >> 32)], &dayTexts_[std::size_t(keys_[i] & 0xffffffffu)],
            &keyTexts_[cells_[i].Key], &cells_[i]};
  }
  // Asks the processor to fetch the place's row, soon to be read.
  void Prefetch(std::uint32_t i) const {
    __builtin_prefetch(&cells_[i]);
    __builtin_prefetch(&keys_[i]);
  }
  // The key as written of the place's row, as UTF-8: made once for each key.
  const QByteArray& KeyUtf8(std::uint32_t i) const { return keyUtf8_[cells_[i].Key]; }

 private:
  // The tally of the key, made when there is none (fresh).
  TDelta& Cell(quint64 key, bool& fresh) {
    if ((cells_.size() + 1) * 2 > slots_.size()) Grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = Spread(key) & mask;; at = (at + 1) & mask) {
      const std::uint32_t slot = slots_[at];
      if (slot == 0) {
        slots_[at] = std::uint32_t(cells_.size() + 1);
        keys_.push_back(key);
        cells_.emplace_back();
        fresh = true;
        return cells_.back();
      }
      if (keys_[slot - 1] == key) return cells_[slot - 1];
    }
  }
  static std::size_t Spread(quint64 key) {
    key ^= key >> 29;
    key *= 0xbf58476d1ce4e5b9ull;
    key ^= key >> 32;
    return std::size_t(key);
  }
  void Grow() {
    slots_.assign(std::max<std::size_t>(1024, slots_.size() * 2), 0u);
    const std::size_t mask = slots_.size() - 1;
    for (std::uint32_t i = 0; i < keys_.size(); ++i) {
      std::size_t at = Spread(keys_[i]) & mask;
      while (slots_[at] != 0) at = (at + 1) & mask;
      slots_[at] = i + 1;
    }
  }

  // One copy of each key as written, which the tallies share by number;
  // the last one of each species is tried first.
  std::uint32_t KeyNumber(std::uint32_t species, QAnyStringView written) {
    if (species < lastKey_.size() && lastKey_[species] != 0 &&
        QAnyStringView::equal(keyTexts_[lastKey_[species] - 1], written))
      return lastKey_[species] - 1;
    const QString text = written.toString();
    auto found = keyNumbers_.constFind(text);
    if (found == keyNumbers_.constEnd()) {
      found = keyNumbers_.insert(text, std::uint32_t(keyTexts_.size()));
      keyTexts_.push_back(text);
      keyUtf8_.push_back(text.toUtf8());
    }
    if (species >= lastKey_.size()) lastKey_.resize(std::size_t(species) + 1, 0);
    lastKey_[species] = *found + 1;
    return *found;
  }

  std::uint32_t DayOf(const QByteArray& text) {
    auto found = days_.constFind(text);
    if (found == days_.constEnd()) {
      found = days_.insert(text, std::uint32_t(dayTexts_.size()));
      dayTexts_.push_back(text);
    }
    return *found;
  }

  TSpeciesNumbers& species_;
  std::vector<TDelta> cells_;
  std::vector<quint64> keys_;         // each cell's species and day numbers
  std::vector<std::uint32_t> slots_;  // a cell's place plus one; 0 for none
  qint64 records_ = 0;
  QHash<QString, std::uint32_t> keyNumbers_;
  std::vector<QString> keyTexts_;
  std::vector<QByteArray> keyUtf8_;     // keyTexts_ as UTF-8
  std::vector<std::uint32_t> lastKey_;  // by species: its last key's number plus one
  QHash<QByteArray, std::uint32_t> days_;
  std::vector<QByteArray> dayTexts_;
  std::vector<QByteArray> speciesTexts_;  // by species number, for the rows Ordered gives
  std::uint32_t day_ = 0;
  int stamp_ = 0;
};

// One record as the tallies weigh it.
struct TTallied {
  QString Key;  // the key it counts under
  QString No;
  int BreedingIndex = 0;
};

inline void Tally(TDeltas& deltas, const QString& day, const std::vector<TTallied>& records, int sign) {
  deltas.NextList(day);
  for (const TTallied& r : records)
    deltas.Add(
        deltas.Species(FoldedKey(r.Key).toUtf8()), [&] { return QAnyStringView(r.Key); }, WholeCount(r.No),
        r.BreedingIndex, sign);
}

// counted: the key each entry counts under (collect/prepare/Prepare.h).
inline void Tally(TDeltas& deltas, const QString& day, const std::vector<TListEntry>& entries,
                  const std::vector<QString>& counted, int sign) {
  deltas.NextList(day);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TListEntry& e = entries[i];
    const QString& key = counted[i];
    deltas.Add(
        deltas.Species(FoldedKey(key).toUtf8()), [&] { return QAnyStringView(key); }, WholeCount(e.No), e.BreedingIndex,
        sign);
  }
}

// A list's records as an SQLite store writes them, made on the reader
// thread: the UTF-8 of every field one after another, and what the tallies
// weigh. A batch of lists held so is a fraction of the lists themselves, so
// a transaction can take many more of them.
struct TPackedList {
  // pfSpecies: the counted key folded; pfCounted: the key it counts under.
  enum TField { pfSpecies, pfKey, pfSeen, pfNo, pfCount, pfBreeding, pfNotes, pfCounted, pfEnd };
  struct TRecord {
    qint64 Line = 0;
    std::uint32_t Species = 0;  // its number in the run's TSpeciesNumbers
    int BreedingIndex = 0;
    bool Notes = false;  // the line has notes (else they are NULL)
    qint64 Whole = -1;   // No as a whole number; -1 when it is none
    std::array<std::uint32_t, pfEnd + 1> At{};
  };
  std::string Text;
  std::vector<TRecord> Records;

  std::string_view Field(const TRecord& r, TField f) const {
    return std::string_view(Text).substr(r.At[f], r.At[f + 1] - r.At[f]);
  }

  // A field as UTF-8: most are ASCII, copied as they are.
  static void Append(std::string& out, QStringView text) {
    const char16_t* p = text.utf16();
    const qsizetype n = text.size();
    if (std::any_of(p, p + n, [](char16_t c) { return c >= 0x80; })) {
      const QByteArray bytes = text.toUtf8();
      out.append(bytes.constData(), std::size_t(bytes.size()));
      return;
    }
    const std::size_t at = out.size();
    out.resize(at + std::size_t(n));
    for (qsizetype i = 0; i < n; ++i) out[at + std::size_t(i)] = char(p[i]);
  }
  // The counted key folded (FoldedKey): an ASCII key in capitals as it is
  // copied, with no folded copy made; any other through FoldedKey.
  static void AppendFolded(std::string& out, const QString& key) {
    const char16_t* p = QStringView(key).utf16();
    const qsizetype n = key.size();
    if (std::any_of(p, p + n, [](char16_t c) { return c >= 0x80; })) {
      Append(out, FoldedKey(key));
      return;
    }
    const std::size_t at = out.size();
    out.resize(at + std::size_t(n));
    for (qsizetype i = 0; i < n; ++i)
      out[at + std::size_t(i)] = char(p[i] >= u'a' && p[i] <= u'z' ? p[i] - (u'a' - u'A') : p[i]);
  }

  // counted: the key each entry counts under (collect/prepare/Prepare.h).
  static std::shared_ptr<const TPackedList> Of(const TListFile& list, const std::vector<QString>& counted,
                                               TSpeciesNumbers& numbers) {
    auto packed = std::make_shared<TPackedList>();
    packed->Records.reserve(list.Entries.size());
    packed->Text.reserve(list.Entries.size() * 24);
    auto put = [&](QStringView text) { Append(packed->Text, text); };
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
      const TListEntry& e = list.Entries[i];
      TRecord r;
      r.Line = e.Line;
      r.BreedingIndex = e.BreedingIndex;
      r.Notes = e.Notes.has_value();
      r.Whole = WholeCount(e.No);
      auto mark = [&](TField f) { r.At[f] = std::uint32_t(packed->Text.size()); };
      mark(pfSpecies);
      AppendFolded(packed->Text, counted[i]);
      mark(pfKey);
      put(e.Key);
      mark(pfSeen);
      put(SightingLetter(e.Sighting));
      mark(pfNo);
      put(e.No);
      mark(pfCount);
      put(e.Count);
      mark(pfBreeding);
      put(e.Breeding);
      mark(pfNotes);
      if (e.Notes) put(*e.Notes);
      mark(pfCounted);
      put(counted[i]);
      mark(pfEnd);
      packed->Records.push_back(r);
    }
    numbers.Locked([&] {
      for (TRecord& r : packed->Records) {
        const std::string_view species = packed->Field(r, pfSpecies);
        r.Species = numbers.OfLocked(QByteArrayView(species.data(), qsizetype(species.size())));
      }
    });
    return packed;
  }
};

inline void Tally(TDeltas& deltas, const QString& day, const TPackedList& list, int sign) {
  deltas.NextList(day);
  for (const TPackedList::TRecord& r : list.Records) deltas.PrefetchPlace(r.Species);
  for (const TPackedList::TRecord& r : list.Records) deltas.FetchTally(r.Species);
  for (const TPackedList::TRecord& r : list.Records)
    deltas.Add(
        r.Species,
        [&] {
          const std::string_view key = list.Field(r, TPackedList::pfCounted);
          return QAnyStringView(QUtf8StringView(key.data(), qsizetype(key.size())));
        },
        r.Whole, r.BreedingIndex, sign);
}

}  // namespace qbx::collect
