#pragma once
// The grid as a screen reader reads it: a table whose cells report their
// text, whose header row is the column headers and whose fixed columns are
// each row's headers. A box cell is checkable, reports whether it is
// ticked, and is toggled through its action as a press on it toggles it.
// An editor open over a cell is a child of the table, so a reader finds it
// where the focus went.
//
// Cells are made as a reader first asks for them and live as long as the
// grid; each stands for a place (column, row), not for what is in it, so a
// sort or a new catalogue leaves them valid: they read the grid afresh every
// time. The application words cells through the grid's
// OnGetAccessibleText event; the grid itself knows only texts and boxes.

#include <QAccessibleInterface>

namespace qbx {

class TCellGrid;

// Makes the grid's interfaces known to Qt's accessibility; called by every
// grid as it is made, installs once per process.
void InstallGridAccessibility();

// The interface of a grid cell, header row included, as a reader gets it
// from the table; nullptr for a place outside the grid.
QAccessibleInterface* GridCellAccessible(const TCellGrid& grid, int col, int row);

// Tells a listening reader that the current cell moved: a selection event,
// and a focus event too while the grid holds the focus.
void AnnounceCurrentCell(const TCellGrid& grid);
// Tells a listening reader that a box cell changed its state (and so,
// perhaps, its name).
void AnnounceCellState(const TCellGrid& grid, int col, int row);

}  // namespace qbx
