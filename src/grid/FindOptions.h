#pragma once
// The options of a cell search: a 16-bit set whose bit values are stored and
// passed around as plain numbers, so a caller may write either
// FindCellFirst(key, 322) or the options by name.

#include <cstdint>

namespace qbx {

enum class TFindOption : std::uint16_t {
  MatchCase = 1,     // compare letters as they are, not upper-cased
  WholeCell = 2,     // the cell text must equal the search text
  PatternMatch = 4,  // the search text is a wildcard pattern
  RowMajor = 8,      // scan across a row, then the next row
  AtStart = 16,      // the search text must begin the cell text
  CurrentRowOnly = 32,
  CurrentColumnOnly = 64,
  IncludeFixed = 128,    // fixed rows and columns are searched too
  GoToFound = 256,       // the hit becomes the current cell
  IgnoreMarkup = 512,    // tags are taken out of the cell text first
  Backward = 1024,       // scan from the end towards the start
  IncludeHidden = 2048,  // no column is ever hidden, so it changes nothing
};

class TFindOptions {
 public:
  constexpr TFindOptions() = default;
  // Implicit on purpose: a numeric option value is a valid option set.
  constexpr TFindOptions(std::uint16_t value) : value_(value) {}
  constexpr TFindOptions(TFindOption option) : value_(static_cast<std::uint16_t>(option)) {}

  constexpr std::uint16_t Value() const { return value_; }
  constexpr bool Contains(TFindOption option) const { return (value_ & static_cast<std::uint16_t>(option)) != 0; }

  constexpr bool operator==(const TFindOptions&) const = default;

 private:
  std::uint16_t value_ = 0;
};

constexpr TFindOptions operator|(TFindOptions a, TFindOptions b) {
  return TFindOptions(static_cast<std::uint16_t>(a.Value() | b.Value()));
}
constexpr TFindOptions operator|(TFindOption a, TFindOption b) { return TFindOptions(a) | TFindOptions(b); }

}  // namespace qbx
