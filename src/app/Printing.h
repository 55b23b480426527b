#pragma once
// Paper for the field and for the record: the field card (the catalogue as a
// checklist with boxes for seen and heard) and the list on screen. Both are
// painted on any paged device, a real printer or a PDF file; the window
// chooses the printer through the print dialog (PrintModule.h). The card's layout is worked out
// apart from the painting so that its pages can be counted and checked.

#include <QRectF>
#include <QString>
#include <vector>

#include "platform/PrintModule.h"

class QPagedPaintDevice;

namespace qbx {

// One species on the card, as the list's grid shows it.
struct TCardSpecies {
  QString Name;
  QString Code;
  QString Key;
};

// Where the card's parts go on every page, in points (1/72 inch) from the
// top left corner of the paper. Every page has the same header, columns and
// foot.
struct TCardLayout {
  QRectF Header;                // title and the blanks to fill in
  std::vector<QRectF> Columns;  // the species columns, left to right
  QRectF Foot;                  // "Page 1 of 3"
  int RowsPerColumn = 0;
  int Pages = 0;
  double RowHeight = 0;  // points
  double NameWidth = 0;  // points; longer names are cut short with "…"

  int PerPage() const { return RowsPerColumn * int(Columns.size()); }
  // Where species i (from 0) goes.
  int PageOf(int i) const { return PerPage() > 0 ? i / PerPage() : 0; }
  int ColumnOf(int i) const { return PerPage() > 0 ? (i % PerPage()) / RowsPerColumn : 0; }
  int RowOf(int i) const { return PerPage() > 0 ? (i % PerPage()) % RowsPerColumn : 0; }
};

// The card's layout on the printer's paper and margins.
TCardLayout LayOutFieldCard(QPagedPaintDevice& printer, const std::vector<TCardSpecies>& species);
// Paints the card on the printer. Throws EQbxError when the printer cannot
// be painted on (a PDF file that cannot be written, a printer gone).
void PrintFieldCard(const TPrintTarget& printer, const std::vector<TCardSpecies>& species);

// One ticked species of the list and what the observer entered for it.
struct TPrintedEntry {
  QString Name;
  QString Code;
  QString Key;
  bool Seen = false;
  bool Heard = false;
  QString No;
  QString Count;
  QString Breeding;  // the breeding item's text, "2 = Possibly"
  QString Notes;
};

struct TPrintedList {
  QString Title;  // the list's name
  QString Observer;
  QString Area;
  QString Date;
  QString Start;
  QString Stop;
  std::vector<TPrintedEntry> Entries;
};

// Paints the list: the header, then the species with their entries, on as
// many pages as they need. Throws EQbxError as PrintFieldCard does.
void PrintList(const TPrintTarget& printer, const TPrintedList& list);

}  // namespace qbx
