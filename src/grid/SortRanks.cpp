#include "grid/Sorting.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "grid/CellCompare.h"
#include "grid/CellGrid.h"
#include "grid/CellStore.h"

// Ranks for the header-click sort: one number per row that compares as the
// rows' keys do, and the order those ranks give when they leave no ties.

namespace qbx {
namespace {

// Ranks of rows first..last from their slots, 0..slotCount - 1, one slot per
// value in value order: counted per slot instead of sorted, for values that
// span few more slots than there are rows.
template <class Slot>
void CountedRanks(std::size_t slotCount, int first, int last, Slot slot, std::vector<int>& ranks) {
  std::vector<int> rankOf(slotCount, 0);
  for (int r = first; r <= last; ++r) rankOf[slot(r)] = 1;
  int rank = 0;
  for (int& x : rankOf) {
    const int present = x;
    x = rank;
    rank += present;
  }
  for (int r = first; r <= last; ++r) ranks[r] = rankOf[slot(r)];
}

// Ranks for number keys that are all whole numbers spanning at most four
// times as many values as there are rows: counted per value instead of
// sorted. False, and ranks unchanged, for any other keys.
bool WholeNumberRanks(const std::vector<TCellKey>& keys, int first, int last, std::vector<int>& ranks) {
  const int n = last - first + 1;
  double low = keys[first].NumberValue;
  double high = low;
  for (int r = first; r <= last; ++r) {
    const double v = keys[r].NumberValue;
    if (!(v == std::floor(v))) return false;  // NaN, infinities and fractions too
    low = std::min(low, v);
    high = std::max(high, v);
  }
  if (high - low > 4.0 * n) return false;
  const auto slot = [&](int r) { return static_cast<std::size_t>(keys[r].NumberValue - low); };
  CountedRanks(static_cast<std::size_t>(high - low) + 1, first, last, slot, ranks);
  return true;
}

// Ranks of number or date keys by their values. Keys, counts and codes are
// whole numbers not far apart: counted.
void ValueRanks(const std::vector<TCellKey>& keys, int first, int last, bool number, std::vector<int>& ranks) {
  if (number && WholeNumberRanks(keys, first, last, ranks)) return;
  const int n = last - first + 1;
  std::vector<std::pair<double, int>> values(n);
  for (int r = first; r <= last; ++r) values[r - first] = {number ? keys[r].NumberValue : keys[r].DateTime, r};
  std::sort(values.begin(), values.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int rank = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && values[i - 1].first < values[i].first) ++rank;
    ranks[values[i].second] = rank;
  }
}

// Ranks of text keys in byte order.
void TextRanks(const std::vector<TCellKey>& keys, int first, int last, std::vector<int>& ranks) {
  const int n = last - first + 1;
  // Texts in byte order: the first twelve units, mapped so that they
  // compare as CompareTextBytes compares them, settle most pairs. Equal
  // beginnings of texts no longer than that are settled by the lengths
  // (the shorter is a beginning of the longer), and only longer texts are
  // read again whole: a column of names repeats many of them, and the
  // sort compares equal ones often.
  struct TText {
    std::uint64_t Head[3];
    int Row;
    std::uint32_t Size;
  };
  std::vector<TText> texts(n);
  // A Latin-1 text's bytes are its characters' codes, below the range
  // that needs mapping.
  const auto head = [](auto unitAt, qsizetype size, std::uint64_t* out) {
    for (int h = 0; h < 3; ++h) {
      std::uint64_t v = 0;
      for (int i = 0; i < 4; ++i) {
        const qsizetype at = h * 4 + i;
        std::uint32_t u = at < size ? unitAt(at) : 0;
        if (u >= 0xD800) u = u >= 0xE000 ? u - 0x800 : u + 0x2000;
        v = (v << 16) | u;
      }
      out[h] = v;
    }
  };
  for (int r = first; r <= last; ++r) {
    const QAnyStringView t = keys[r].Text();
    TText& x = texts[r - first];
    x.Row = r;
    x.Size = std::uint32_t(t.size());
    if (keys[r].Narrow()) {
      const auto* bytes = static_cast<const unsigned char*>(t.data());
      head([bytes](qsizetype at) { return std::uint32_t(bytes[at]); }, t.size(), x.Head);
    } else {
      const auto* units = static_cast<const char16_t*>(t.data());
      head([units](qsizetype at) { return std::uint32_t(units[at]); }, t.size(), x.Head);
    }
  }
  auto order = [&](const TText& a, const TText& b) {
    if (a.Head[0] != b.Head[0]) return a.Head[0] < b.Head[0] ? -1 : 1;
    if (a.Head[1] != b.Head[1]) return a.Head[1] < b.Head[1] ? -1 : 1;
    if (a.Head[2] != b.Head[2]) return a.Head[2] < b.Head[2] ? -1 : 1;
    if (a.Size <= 12 && b.Size <= 12) return CompareValues(a.Size, b.Size);
    return CompareTextBytes(keys[a.Row].Text(), keys[b.Row].Text());
  };
  std::sort(texts.begin(), texts.end(), [&](const TText& a, const TText& b) { return order(a, b) < 0; });
  int rank = 0;
  for (int i = 0; i < n; ++i) {
    if (i > 0 && order(texts[i - 1], texts[i]) != 0) ++rank;
    ranks[texts[i].Row] = rank;
  }
}

// Rows first..last in the order of their ranks. Ranks lie in -n - 1 ..
// 2n + 1, so they are sorted by counting.
std::vector<int> CountedOrder(const std::vector<int>& ranks, int first, int last) {
  std::vector<int> order(last - first + 1);
  const int low = *std::min_element(ranks.begin() + first, ranks.begin() + last + 1);
  const int high = *std::max_element(ranks.begin() + first, ranks.begin() + last + 1);
  std::vector<int> starts(std::size_t(high - low) + 2, 0);
  for (int r = first; r <= last; ++r) ++starts[ranks[r] - low + 1];
  for (std::size_t i = 1; i < starts.size(); ++i) starts[i] += starts[i - 1];
  for (int r = first; r <= last; ++r) order[starts[ranks[r] - low]++] = r;
  return order;
}

// The runs of rows of equal rank in order[begin, end), sorted by rank, as
// [begin, end) ranges of more than one row.
void AppendTiedRuns(const std::vector<int>& order, int begin, int end, const std::vector<int>& ranks,
                    std::vector<std::pair<int, int>>& runs) {
  for (int i = begin; i < end;) {
    int j = i + 1;
    while (j < end && ranks[order[j]] == ranks[order[i]]) ++j;
    if (j - i > 1) runs.emplace_back(i, j);
    i = j;
  }
}

}  // namespace

// The keys read for one group of tied rows after another, kept between
// groups so that their room is made once.
struct TGridSorting::TTieScratch {
  std::vector<TCellKey> Keys;
  std::vector<int> ByKey;
  std::vector<int> Rows;
};

// Orders rows first..last by the ranks of column col and, for rows of equal
// rank, by the columns to the right in turn, as far as CompareRows goes.
// That succeeds only when each group of tied rows is of one consistent kind
// in the next column and no two rows end equal: then the sorted order is the
// only one, the one any correct sort, the quick sort too, gives. The columns
// to the right are read only for the tied rows. False, and at unchanged,
// otherwise.
bool TGridSorting::OrderWithoutTies(int col, int first, int last, std::vector<int>& at, const std::vector<int>& ranks,
                                    const std::function<const std::vector<int>&(int)>& columnRanks) {
  const int colCount = std::max(grid_.ColCount(), col + 1);
  const int sign = SortSign();
  const int n = last - first + 1;
  std::vector<int> order = CountedOrder(ranks, first, last);
  // Rows still tied lie together in order: [begin, end) ranges.
  std::vector<std::pair<int, int>> tied;
  AppendTiedRuns(order, 0, n, ranks, tied);
  TTieScratch scratch;
  for (int c = col + 1; !tied.empty(); ++c) {
    if (!grid_.SortSettings.Full || c > colCount - 1) return false;
    std::vector<std::pair<int, int>> stillTied;
    // Where many rows are tied, the column is read whole, in row order,
    // which is quicker than reading the tied rows in sort order; and its
    // ranks serve, when it has them.
    std::size_t tiedRows = 0;
    for (const auto& [begin, end] : tied) tiedRows += end - begin;
    const std::vector<int>* whole = tiedRows >= std::size_t(n) / 8 ? &columnRanks(c) : nullptr;
    if (whole && whole->empty()) whole = nullptr;
    for (const auto& [begin, end] : tied) {
      if (whole) {
        const std::vector<int>& rk = *whole;
        std::sort(order.begin() + begin, order.begin() + end, [&](int a, int b) { return rk[a] < rk[b]; });
        AppendTiedRuns(order, begin, end, rk, stillTied);
      } else if (!OrderTiedByKeys(c, begin, end, sign, order, stillTied, scratch)) {
        return false;
      }
    }
    tied = std::move(stillTied);
  }
  // Ascending puts the lower ranks first; descending the higher.
  for (int i = 0; i < n; ++i) at[first + i] = sign == 1 ? order[i] : order[n - 1 - i];
  return true;
}

// Orders the tied rows order[begin, end) by their cells in column c, and
// adds the runs of them that are still tied to stillTied. False when the
// cells are not of one consistent kind.
bool TGridSorting::OrderTiedByKeys(int c, int begin, int end, int sign, std::vector<int>& order,
                                   std::vector<std::pair<int, int>>& stillTied, TTieScratch& scratch) const {
  const TFormatSettings& fs = FormatSettings();
  const int n = int(order.size());
  const int size = end - begin;
  std::vector<TCellKey>& keys = scratch.Keys;
  keys.resize(size);
  for (int i = 0; i < size; ++i) {
    const int r = order[begin + i];
    if (begin + i + 24 < n) rows_.Store.PrefetchText(c, order[begin + i + 24], 2);
    if (begin + i + 12 < n) rows_.Store.PrefetchText(c, order[begin + i + 12], 1);
    if (begin + i + 4 < n) rows_.Store.PrefetchText(c, order[begin + i + 4], 0);
    keys[i] = MakeTextKey(rows_.Store.TextView(c, r), fs);
    keys[i].CheckBox = grid_.GetCheckState(c, r, keys[i].Checked);
  }
  if (!OneConsistentKind(keys)) return false;
  auto compare = [&](int a, int b) { return CompareKeyedCells(grid_.SortSettings, sign, keys[a], keys[b]); };
  // Ascending on the keys; the direction is applied to the whole order at the end.
  std::vector<int>& byKey = scratch.ByKey;
  byKey.resize(size);
  for (int i = 0; i < size; ++i) byKey[i] = i;
  std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return compare(a, b) < 0; });
  scratch.Rows.assign(order.begin() + begin, order.begin() + end);
  for (int i = 0; i < size; ++i) order[begin + i] = scratch.Rows[byKey[i]];
  for (int i = 0; i < size;) {
    int j = i + 1;
    while (j < size && compare(byKey[i], byKey[j]) == 0) ++j;
    if (j - i > 1) stillTied.emplace_back(begin + i, begin + j);
    i = j;
  }
  return true;
}

bool TGridSorting::WholeNumberColumnRanks(int col, int first, int last, std::vector<int>& ranks) const {
  if (!grid_.SortSettings.AutoFormat || first > last) return false;
  // The values go into the ranks first, then become their ranks.
  std::vector<int> values(last + 1);
  const auto read = [](auto text, int& value) {
    const qsizetype size = text.size();
    qsizetype i = size > 0 && text[0] == '-' ? 1 : 0;
    if (size - i < 1 || size - i > 9) return false;
    int v = 0;
    for (; i < size; ++i) {
      const unsigned d = unsigned(text[i]) - unsigned('0');
      if (d > 9) return false;
      v = v * 10 + int(d);
    }
    value = text[0] == '-' ? -v : v;
    return true;
  };
  for (int r = first; r <= last; ++r) {
    rows_.Store.PrefetchText(col, r + 24, 2);
    rows_.Store.PrefetchText(col, r + 12, 1);
    rows_.Store.PrefetchText(col, r + 4, 0);
    const bool ok = rows_.Store.TextView(col, r).visit([&](auto v) {
      if constexpr (std::is_same_v<decltype(v), QStringView>) {
        return read(std::u16string_view(v.utf16(), std::size_t(v.size())), values[r]);
      } else {
        return read(std::string_view(reinterpret_cast<const char*>(v.data()), std::size_t(v.size())), values[r]);
      }
    });
    bool checked = false;
    if (!ok || grid_.GetCheckState(col, r, checked)) return false;
  }
  const int n = last - first + 1;
  const auto [lowAt, highAt] = std::minmax_element(values.begin() + first, values.begin() + last + 1);
  const std::int64_t low = *lowAt;
  const std::int64_t high = *highAt;
  if (high - low <= 4 * std::int64_t(n)) {
    // Each value's rank goes where the value was.
    const auto slot = [&](int r) { return std::size_t(values[r] - low); };
    CountedRanks(std::size_t(high - low) + 1, first, last, slot, values);
  } else {
    std::vector<std::pair<int, int>> sorted(n);
    for (int r = first; r <= last; ++r) sorted[r - first] = {values[r], r};
    std::sort(sorted.begin(), sorted.end());
    int rank = 0;
    for (int i = 0; i < n; ++i) {
      if (i > 0 && sorted[i - 1].first < sorted[i].first) ++rank;
      values[sorted[i].second] = rank;
    }
  }
  ranks = std::move(values);
  return true;
}

// Ranks of rows first..last (indexed by row) that compare as
// CompareKeyedCells compares their keys, for keys of one consistent kind:
// equal keys get equal ranks, and with IgnoreBlanks the empty cells are
// ranked beyond every other cell on the side they go to.
std::vector<int> TGridSorting::KeyRanks(const std::vector<TCellKey>& keys, int first, int last, int sign) const {
  const TSortSettings& settings = grid_.SortSettings;
  const int n = last - first + 1;
  std::vector<int> ranks(last + 1);
  const TCellKey& head = keys[first];
  if (settings.AutoFormat && head.CheckBox) {
    for (int r = first; r <= last; ++r) ranks[r] = keys[r].Checked ? 1 : 0;
  } else if (settings.AutoFormat && head.Kind != TTextKind::tkText) {
    ValueRanks(keys, first, last, head.Kind == TTextKind::tkNumber, ranks);
  } else {
    TextRanks(keys, first, last, ranks);
  }
  if (settings.IgnoreBlanks) {
    // Where an empty first cell goes in this direction, as CompareKeyedCells puts it.
    const int blankFirst = (settings.BlankPos == blLast ? 1 : -1) * sign;
    for (int r = first; r <= last; ++r)
      if (keys[r].Text().isEmpty()) ranks[r] += blankFirst * (n + 1);
  }
  return ranks;
}

}  // namespace qbx
