#pragma once
// The tallies a run changes: what each list adds to or takes from a
// species' tally of a day, found by numbered species and days, and a list's
// records packed on the reader thread for an SQLite store.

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
#include <vector>

#include "collect/prepare/SpeciesSummary.h"
#include "model/ListFile.h"
#include "model/SpeciesKey.h"

namespace qbx::collect {

// What a list adds to a species' tally of a day.
struct TDelta {
  QString Key;  // as written, for a species new to the store
  qint64 Lists = 0, Counted = 0, Total = 0;
  std::array<qint64, 5> Breeding{};
  int Stamp = 0;  // the last list that added to it, to count a list once
  bool IsZero() const {
    return Lists == 0 && Counted == 0 && Total == 0 &&
           std::all_of(Breeding.begin(), Breeding.end(), [](qint64 b) { return b == 0; });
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
    const auto found = numbers_.constFind(QByteArray::fromRawData(species.data(), species.size()));
    if (found != numbers_.constEnd()) return *found;
    const auto n = std::uint32_t(texts_.size());
    texts_.push_back(species.toByteArray());
    numbers_.insert(texts_.back(), n);
    return n;
  }
  const QByteArray& TextLocked(std::uint32_t number) const { return texts_[number]; }

 private:
  std::mutex mutex_;
  QHash<QByteArray, std::uint32_t> numbers_;
  std::vector<QByteArray> texts_;
};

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
  // numbered so. written gives the key as written, asked for only when the
  // tally is new.
  template <class Written>
  void Add(std::uint32_t species, Written written, qint64 whole, int breeding, int sign) {
    TDelta& d = map_[quint64(species) << 32 | day_];
    if (d.Key.isEmpty()) d.Key = Interned(written());
    if (d.Stamp != stamp_) {
      d.Stamp = stamp_;
      d.Lists += sign;
    }
    if (whole >= 0) {
      d.Counted += sign;
      d.Total += sign * whole;
    }
    if (breeding >= 1 && breeding <= 5) d.Breeding[std::size_t(breeding - 1)] += sign;
  }
  std::uint32_t Species(QByteArrayView species) { return species_.Of(species); }
  void clear() { map_.clear(); }
  qsizetype size() const { return map_.size(); }

  // A tally's row: the species (in capitals) and the day, as the store
  // holds them, and what changes in it.
  struct TRow {
    QByteArray Species;
    QByteArray Day;
    const TDelta* Delta;
  };
  // The changes that change something, in the order of their rows (by
  // species, then day), so that two collectors changing the same tallies
  // take their rows in the same order.
  std::vector<TRow> Ordered() {
    // The species and the days are ranked by their texts once, and the
    // rows sorted by the two ranks: a first collection has some 200,000.
    std::vector<std::pair<quint64, quint64>> keyed;  // ranks, then the map's key
    keyed.reserve(std::size_t(map_.size()));
    std::vector<std::uint32_t> dayRank(dayTexts_.size());
    {
      std::vector<std::uint32_t> days(dayTexts_.size());
      for (std::uint32_t d = 0; d < days.size(); ++d) days[d] = d;
      std::sort(days.begin(), days.end(),
                [&](std::uint32_t a, std::uint32_t b) { return dayTexts_[a] < dayTexts_[b]; });
      for (std::uint32_t r = 0; r < days.size(); ++r) dayRank[days[r]] = r;
    }
    std::vector<TRow> out;
    species_.Locked([&] {
      std::vector<std::uint32_t> used;
      QHash<std::uint32_t, std::uint32_t> rank;
      for (auto it = map_.cbegin(); it != map_.cend(); ++it) {
        const auto species = std::uint32_t(it.key() >> 32);
        if (!rank.contains(species)) {
          rank.insert(species, 0);
          used.push_back(species);
        }
      }
      std::sort(used.begin(), used.end(),
                [&](std::uint32_t a, std::uint32_t b) { return species_.TextLocked(a) < species_.TextLocked(b); });
      for (std::uint32_t r = 0; r < used.size(); ++r) rank[used[r]] = r;
      for (auto it = map_.cbegin(); it != map_.cend(); ++it)
        if (!it->IsZero())
          keyed.emplace_back(
              quint64(rank.value(std::uint32_t(it.key() >> 32))) << 32 | dayRank[std::size_t(it.key() & 0xffffffffu)],
              it.key());
    });
    std::sort(keyed.begin(), keyed.end());
    out.reserve(keyed.size());
    species_.Locked([&] {
      for (const auto& [ranks, key] : keyed)
        out.push_back({species_.TextLocked(std::uint32_t(key >> 32)), dayTexts_[std::size_t(key & 0xffffffffu)],
                       &*map_.constFind(key)});
    });
    return out;
  }

 private:
  // One copy of each key as written, which the tallies share: a first
  // collection holds some 200,000 of them.
  QString Interned(const QString& key) {
    const auto found = keys_.constFind(key);
    if (found != keys_.constEnd()) return *found;
    keys_.insert(key);
    return key;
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
  QHash<quint64, TDelta> map_;
  QSet<QString> keys_;
  QHash<QByteArray, std::uint32_t> days_;
  std::vector<QByteArray> dayTexts_;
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
        deltas.Species(FoldedKey(r.Key).toUtf8()), [&] { return r.Key; }, WholeCount(r.No), r.BreedingIndex, sign);
}

// counted: the key each entry counts under (collect/prepare/Prepare.h).
inline void Tally(TDeltas& deltas, const QString& day, const std::vector<TListEntry>& entries,
                  const std::vector<QString>& counted, int sign) {
  deltas.NextList(day);
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const TListEntry& e = entries[i];
    const QString& key = counted[i];
    deltas.Add(
        deltas.Species(FoldedKey(key).toUtf8()), [&] { return key; }, WholeCount(e.No), e.BreedingIndex, sign);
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

  // counted: the key each entry counts under (collect/prepare/Prepare.h).
  static std::shared_ptr<const TPackedList> Of(const TListFile& list, const std::vector<QString>& counted,
                                               TSpeciesNumbers& numbers) {
    auto packed = std::make_shared<TPackedList>();
    packed->Records.reserve(list.Entries.size());
    auto put = [&](QStringView text) {
      // Most fields are ASCII, copied as they are.
      const char16_t* p = QStringView(text).utf16();
      const qsizetype n = text.size();
      qsizetype ascii = 0;
      while (ascii < n && p[ascii] < 0x80) ++ascii;
      if (ascii == n) {
        for (qsizetype i = 0; i < n; ++i) packed->Text += char(p[i]);
      } else {
        const QByteArray bytes = text.toUtf8();
        packed->Text.append(bytes.constData(), std::size_t(bytes.size()));
      }
    };
    for (std::size_t i = 0; i < list.Entries.size(); ++i) {
      const TListEntry& e = list.Entries[i];
      TRecord r;
      r.Line = e.Line;
      r.BreedingIndex = e.BreedingIndex;
      r.Notes = e.Notes.has_value();
      r.Whole = WholeCount(e.No);
      auto mark = [&](TField f) { r.At[f] = std::uint32_t(packed->Text.size()); };
      mark(pfSpecies);
      put(FoldedKey(counted[i]));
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
  for (const TPackedList::TRecord& r : list.Records)
    deltas.Add(
        r.Species,
        [&] {
          const std::string_view key = list.Field(r, TPackedList::pfCounted);
          return QString::fromUtf8(key.data(), qsizetype(key.size()));
        },
        r.Whole, r.BreedingIndex, sign);
}

}  // namespace qbx::collect
