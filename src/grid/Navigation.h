#pragma once
// Where a key, a wheel notch or a panning tick takes the current cell, worked
// out from numbers alone: the grid's counts, sizes and scroll position go in,
// the new current cell, anchor and scroll position come out. The widget only
// applies the answer, so every move can be checked without a window.

#include <QPoint>
#include <Qt>
#include <optional>
#include <span>

namespace qbx {

enum THomeEndAction : std::uint8_t { heFirstLastColumn = 0, heFirstLastRow };
enum TIntelliPan : std::uint8_t { ipVertical = 0, ipHorizontal, ipBoth, ipNone };

// One direction of the grid: the columns or the rows.
struct TNavAxis {
  int Count = 1;               // ColCount or RowCount
  int Fixed = 0;               // leading fixed columns or rows
  int Trailing = 0;            // fixed right columns or footer rows
  int First = 0;               // first scrollable index on screen
  int Extent = 0;              // pixels the viewport has in this direction
  std::span<const int> Sizes;  // widths or heights, one per index below Count

  int FirstNormal() const { return Fixed; }
  int LastNormal() const;
  int Clamp(int index) const;  // into FirstNormal .. LastNormal
};

// Scrollable indices shown in full when first is the first one on screen;
// at least 1, so a page never stands still.
int FullyVisible(const TNavAxis& axis, int first);
// The greatest first index at which the last normal index is still in full view.
int MaxFirst(const TNavAxis& axis);
// The first index after the least scroll from first that shows index in full
// (or starts with it when it is wider than the viewport).
int LeastScroll(const TNavAxis& axis, int first, int index);

enum class TNavKey { Left, Right, Up, Down, PageUp, PageDown, Home, End };

struct TNavInput {
  TNavKey Key = TNavKey::Down;
  bool Shift = false;
  bool Ctrl = false;
};

// The movement keys of the grid; nothing for any other key.
std::optional<TNavInput> NavInputFromKey(int key, Qt::KeyboardModifiers modifiers);

struct TNavPlace {
  int Col = 0;
  int Row = 0;
  int AnchorCol = 0;
  int AnchorRow = 0;
  int LeftCol = 0;  // first visible scrollable column
  int TopRow = 0;   // first visible scrollable row
  bool operator==(const TNavPlace&) const = default;
};

struct TNavSettings {
  bool RangeSelect = true;  // Shift keeps the anchor so the selection grows
  THomeEndAction HomeEndKey = heFirstLastColumn;
};

// The place a movement key leads to from `from`. The current cell stays in
// the normal cells, the view scrolls as little as shows it, and the anchor
// follows unless Shift extends the selection.
TNavPlace Navigate(const TNavPlace& from, TNavInput input, const TNavAxis& cols, const TNavAxis& rows,
                   const TNavSettings& settings);

// Where Enter takes the current cell when it advances: the next normal cell
// along the row, then the first of the next row (downFirst off), or down the
// column, then the top of the next column (downFirst on). Past the last
// normal row the walk starts again at the first one, unless addRow is set
// and no footer rows lie below: then it goes to a new row under the last one
// (the same column going down, the first normal column going across), and
// NewRow says the caller must add that row.
struct TAdvanceStep {
  int Col = 0;
  int Row = 0;
  bool NewRow = false;
  bool operator==(const TAdvanceStep&) const = default;
};
TAdvanceStep AdvanceStep(int col, int row, const TNavAxis& cols, const TNavAxis& rows, bool downFirst, bool addRow);

// The row one wheel message's own step leads to: `step` rows down the list for
// a turn towards the user, up otherwise, kept inside the normal rows.
int WheelTargetRow(int row, bool towardsUser, int step, const TNavAxis& rows);

// The zoom amount after one notch, or nothing when it would leave -10 .. 10.
std::optional<int> ZoomAfterNotch(int zoom, bool towardsUser, int step);

// The directions (-1, 0 or 1 on each axis) a panning tick moves in: towards
// the pointer when it is more than 5 pixels from the origin, and only along
// the axes the pan mode allows.
QPoint PanDirection(const QPoint& origin, const QPoint& pointer, TIntelliPan mode);

}  // namespace qbx
