#pragma once
// The rows of the collector's workbook, cell by cell, and the texts that
// explain a list that is collected with a remark or passed over. The run
// over the files and the run over the store both write them, so a list
// shows the same in either workbook.

#include <QByteArray>
#include <QString>
#include <optional>
#include <string_view>
#include <vector>

#include "collect/prepare/SpeciesSummary.h"
#include "model/ListFile.h"
#include "model/SpeciesNames.h"
#include "workbook/XlsxStream.h"

namespace qbx::collect {

using TRow = std::vector<TWorkbookCell>;

// A text that does not fit a workbook cell is cut, and the cut shows.
bool TooLong(const QString& text);
QString Fit(const QString& text);
TWorkbookCell FitText(const QString& text);
TWorkbookCell FitCell(const QString& text);
TWorkbookCell TimeOrText(const QString& text);
// The breeding code as the Records sheet shows it.
QString BreedingText(const TListEntry& entry);
// "Line 9: " for a fault at a line; nothing for a fault of the whole file.
QString Where(int line);

// The Records sheet's last column: the key a record counts under, which
// the catalogue's changes give its key as written.
inline constexpr QStringView kCountedAsTitle = u"Counted as";

const QStringList& ListsTitles();
const QStringList& SpeciesTitles();
const QStringList& RecordsTitles();
std::vector<TCellFormat> ListsFormats();
std::vector<TCellFormat> SpeciesFormats();

// A row of the Lists sheet. number: the list's number, 0 for none; count:
// the records of the list, none when it was not read whole.
void ListRowCells(TRow& row, int number, const QString& display, const TListFile& header, std::optional<int> count,
                  const QString& problem);
// A row of the Lists sheet for a folder that could not be read: display
// names it, problem says why.
void FolderRowCells(TRow& row, const QString& display, const QString& problem);
// counted: the key the record counts under, shown beside its key as
// written; names: the catalogue's entry of it.
void RecordRowCells(TRow& row, int number, const TListEntry& entry, const QString& counted, const TSpeciesName* names);
void SpeciesRowCells(TRow& row, const TSpeciesTally& tally, const TSpeciesNames& names, int collected);

// What the secretary should know about a list that is collected: keys the
// catalogue lacks (of those the records count under, counted), whose
// records carry no names, and texts too long for a cell, which are cut.
// found, when given, gets the catalogue's entry of each record.
QString ListRemarks(const TListFile& list, const std::vector<QString>& counted, const TSpeciesNames& names,
                    std::vector<const TSpeciesName*>* found = nullptr);

}  // namespace qbx::collect
