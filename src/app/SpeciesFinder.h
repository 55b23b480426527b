#pragma once
// Finding a species row by part of its English or Afrikaans name or by its
// key, the way a birder types it: without minding case or accents, and with
// hyphens and blanks alike ("kwevoel" finds "Kwêvoël", "go away" finds
// "Grey Go-away-bird").

#include <QAnyStringView>
#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringView>
#include <cstdint>
#include <utility>
#include <vector>

namespace qbx {

class TCellGrid;

// The text as the finder compares it: accents dropped, case folded, every
// run of hyphens and blanks one blank, no blanks at the ends.
QString FoldForSearch(QStringView text);

class TSpeciesFinder {
 public:
  // Learns both names of every species from a grid that holds them both:
  // the catalogue's two name columns, the key in keyCol.
  void IndexCatalogue(const TCellGrid& grid, int keyCol);
  // The same learnt a species at a time, as the catalogue is read: Begin,
  // then Add for each species with its key and both names. A species
  // without a key is passed over.
  void Begin(qsizetype species);
  void Add(QStringView key, QStringView name1, QStringView name2);
  void Clear();
  bool Empty() const { return starts_.empty(); }

  // The species keys whose name holds the text, or whose key starts with it.
  QSet<QString> MatchingKeys(QStringView text) const;

  // The first species row, from `fromRow` in `step` direction (+1 or -1)
  // and wrapping round the species rows once, whose species has a name
  // that holds the text or a key that starts with it; -1 when there is
  // none. The keys of every matching species are not gathered first, so a
  // text that thousands of species hold (the first letter typed) is
  // answered at the first of them.
  int FindRow(const TCellGrid& grid, int keyCol, QStringView text, int fromRow, int step) const;

  // The first species row whose key (in keyCol) is among `keys`, scanning
  // from `fromRow` in `step` direction (+1 or -1) and wrapping round the
  // species rows once; -1 when there is none. The scan reads the grid's
  // rows as they are now, so a sort never leaves it pointing at old rows.
  static int FindRow(const TCellGrid& grid, int keyCol, const QSet<QString>& keys, int fromRow, int step);

 private:
  // Entry i: its key in the keys from keyStarts_[i], and its two folded
  // names in haystack_ from starts_[i]. The keys are copied into one text
  // rather than kept as shares of the grid's cells, which would pin every
  // row's block while the list is made; like the names, one byte a
  // character while every key is Latin-1, UTF-16 from the first that is not.
  // Entry i's key as it is kept, Latin-1 or UTF-16.
  QAnyStringView KeyView(std::size_t entry) const;
  qsizetype KeysSize() const { return wideKeys_ ? keys_.size() : narrowKeys_.size(); }
  // The folded names go in one byte a character while every one of them
  // is Latin-1, as nearly always, and in UTF-16 from the first that is
  // not: half the memory on a catalogue of a million species.
  void AppendToHaystack(QStringView name);
  qsizetype HaystackSize() const { return wide_ ? haystack_.size() : narrow_.size(); }
  // A search through the names finds up to this many (and one more) rather
  // than what its caller needs: as many are kept for the next search.
  static constexpr std::size_t kKept = 4096;
  // Up to most + 1 entries (or kKept + 1, if more) whose key starts with the folded needle or
  // whose names hold it (an entry may come twice); narrowNeedle is the
  // needle one byte a character, null when it does not fit Latin-1.
  std::vector<std::size_t> FirstMatches(QStringView needle, const QByteArray& narrowNeedle, std::size_t most) const;
  // Appends the entries whose key starts with the folded needle, up to cap + 1.
  void KeyMatches(QStringView needle, std::size_t cap, std::vector<std::size_t>& found) const;
  // Whether entry i's names hold the folded needle.
  bool NamesHold(std::size_t entry, QStringView needle, const QByteArray& narrowNeedle) const;
  // Whether entry i's key starts with the folded needle, as the key folds.
  bool KeyStartsWith(std::size_t entry, QStringView needle) const;
  bool wideKeys_ = false;
  QByteArray narrowKeys_;
  QString keys_;
  // Offsets fit 32 bits: a catalogue is at most 64 MB.
  std::vector<std::uint32_t> keyStarts_;
  std::vector<std::uint32_t> starts_;
  bool wide_ = false;
  QByteArray narrow_;
  QString haystack_;
  // The entries by the hash of their key, made at the first search after
  // the catalogue was learnt: a row's key leads to its species' names.
  mutable std::vector<std::pair<std::uint32_t, std::uint32_t>> byKey_;
  void MakeByKey() const;
  // The entries by the first character of their key as it is compared (in
  // entry order within each), made at the first search: a name typed finds
  // no key that starts with its letter without trying every key. Entries
  // firstStarts_[c] to firstStarts_[c + 1] in byFirst_ have keys starting
  // with c; 256 holds those beyond Latin-1.
  mutable std::vector<std::uint32_t> byFirst_;
  mutable std::vector<std::uint32_t> firstStarts_;
  void MakeByFirst() const;
  // The last search through the names: its needle, the entries whose names
  // held it, and where in the names it stopped (the offset and its entry).
  // A name typed on, a key at a time, is looked for among those entries and
  // from there on.
  mutable QString lastNeedle_;
  mutable std::vector<std::size_t> lastNames_;
  mutable qsizetype lastScanEnd_ = 0;
  mutable std::size_t lastScanEntry_ = 0;
  void Forget() const;
  // The folded keys of the entries whose key folds to more than a change of
  // case ("É12", "10-A"); keys are nearly always numbers, so nearly always
  // empty, and a plain key is compared as it is kept.
  QHash<std::uint32_t, QString> foldedKeys_;
};

}  // namespace qbx
