#pragma once
// How the grid sorts its rows: the sort column and direction that header
// clicks change, and the switches that shape the cell comparison.

#include <QImage>
#include <cstdint>

namespace qbx {

class TBaseGrid;

enum TSortDirection : std::uint8_t { sdAscending = 0, sdDescending };
enum TSortBlankPosition : std::uint8_t { blFirst = 0, blLast };

class TSortSettings {
 public:
  explicit TSortSettings(TBaseGrid* grid) : grid_(grid) {}
  // The settings belong to one grid; a copy would point at the wrong one.
  TSortSettings(const TSortSettings&) = delete;
  TSortSettings& operator=(const TSortSettings&) = delete;

  // Both values sort the same. It would split merged cells before a
  // header-click sort and merge the columns registered for it afterwards,
  // but the grid has no operation that merges cells and none that registers
  // a column, so there is never anything to split or merge. The main
  // window sets it true, as its stored settings say.
  bool AutoColumnMerge = false;
  int Column = 0;
  bool Show = false;  // header clicks sort, and the indicator shows
  // Only false is honoured: the grid sorts by one column (ties broken to
  // the right with Full); a sort over several chosen columns with their
  // index numbers in the header is not built, and true sorts and draws the
  // same as false.
  bool IndexShow = false;
  bool Full = true;           // ties are broken on the columns to the right
  bool SingleColumn = false;  // move only the sort column's cells
  bool IgnoreBlanks = false;  // empty cells go to BlankPos in either direction
  TSortBlankPosition BlankPos = blFirst;
  bool AutoFormat = true;  // compare numbers, dates and check boxes by value
  TSortDirection Direction = sdAscending;
  QImage UpGlyph;
  QImage DownGlyph;
  bool FixedCols = false;  // header clicks on fixed columns sort too
  bool NormalCellsOnly = false;

  // The header row that takes sort clicks. It must be one of the grid's
  // fixed rows: setting any other value throws ECellGridError and keeps the
  // old one.
  int Row() const { return row_; }
  void SetRow(int value);

 private:
  TBaseGrid* grid_;
  int row_ = 0;
};

}  // namespace qbx
