// The Records window's view on paper and in a workbook: the table shown,
// under a title that says which view and which filters, printed through
// the print dialog as the field card is, or saved as an .xlsx workbook.

#include <QFileInfo>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QTabWidget>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QTreeWidget>

#include "app/Printing.h"
#include "app/RecordsWindow.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "workbook/WorkbookContent.h"

namespace qbx {
namespace {

// A table as the paper and the workbook take it: the header's texts and each top-level row's cell
// texts, in the order shown.
struct TShownTable {
  QString Title;
  QStringList Header;
  std::vector<QStringList> Rows;
};

// Copies the header and the top-level rows as text, column by column; child items are not read,
// and every row takes columnCount() cells.
TShownTable Shown(const QString& title, const QTreeWidget* table) {
  TShownTable t{title, {}, {}};
  for (int c = 0; c < table->columnCount(); ++c) t.Header << table->headerItem()->text(c);
  for (int i = 0; i < table->topLevelItemCount(); ++i) {
    QStringList row;
    for (int c = 0; c < table->columnCount(); ++c) row << table->topLevelItem(i)->text(c);
    t.Rows.push_back(row);
  }
  return t;
}

// Appends the title in bold, then a table one row taller than t.Rows for the bold header; cells
// are read with value(c), so a short row leaves its last cells empty.
void AddTable(QTextCursor& cursor, const TShownTable& t) {
  QTextCharFormat bold;
  bold.setFontWeight(QFont::Bold);
  cursor.insertBlock();
  cursor.insertText(t.Title, bold);
  QTextTableFormat format;
  format.setHeaderRowCount(1);
  format.setCellPadding(2);
  format.setCellSpacing(0);
  format.setBorder(0.5);
  format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
  QTextTable* table = cursor.insertTable(int(t.Rows.size()) + 1, int(t.Header.size()), format);
  for (int c = 0; c < t.Header.size(); ++c) table->cellAt(0, c).firstCursorPosition().insertText(t.Header[c], bold);
  for (int r = 0; r < int(t.Rows.size()); ++r)
    for (int c = 0; c < t.Header.size(); ++c)
      table->cellAt(r + 1, c).firstCursorPosition().insertText(t.Rows[std::size_t(r)].value(c));
  // Leaves the cursor after the table, so that a second AddTable puts its title below it and not
  // inside the last cell.
  cursor.movePosition(QTextCursor::End);
}

}  // namespace

// The current tab's name, then what the view is narrowed to (the year, area or species chosen for
// it), then the filters in brackets, e.g. a year tab with 2023 chosen and heard records off gives
// its name, " 2023", then " (All observers, seen only)".
QString TF_Records::ViewTitle() const {
  // The '&' marks the tab's keyboard shortcut and is not printed.
  QString title = Views->tabText(Views->currentIndex()).remove(u'&');
  switch (Views->currentIndex()) {
    case vwYear: title += QStringLiteral(" ") + YearChoice->currentText(); break;
    case vwArea: title += QStringLiteral(": ") + PatchChoice->currentText(); break;
    case vwHistory: title += QStringLiteral(": ") + SpeciesChoice->currentText(); break;
    default: break;
  }
  // The filters as chosen, so that the paper says whose records these are.
  QStringList filters{ObserverChoice->currentText()};
  // Index 0 is the all-areas entry, which narrows nothing.
  if (AreaChoice->currentIndex() > 0) filters << AreaChoice->currentText();
  // The dates count as a filter once either has been moved past its minimum.
  if (FromDate->date() > FromDate->minimumDate() || ToDate->date() > ToDate->minimumDate())
    filters << FromDate->text() + QStringLiteral(" - ") + ToDate->text();
  if (!HeardToo->isChecked()) filters << tr("seen only");
  return title + QStringLiteral(" (") + filters.join(QStringLiteral(", ")) + u')';
}

void TF_Records::PrintView() {
  if (Views->currentIndex() == vwCharts) {
    PrintCharts();
    return;
  }
  // Picked by the current tab's index; the charts tab never gets this far.
  QTreeWidget* tables[] = {LifeTable, YearTable, PatchTable, HistoryTable, ListsTable};
  QTextDocument document;
  QFont font = document.defaultFont();
  font.setPointSize(9);
  document.setDefaultFont(font);
  QTextCursor cursor(&document);
  const QString title = ViewTitle();
  AddTable(cursor, Shown(title, tables[Views->currentIndex()]));
  // The year view prints its per-year totals below the species.
  if (Views->currentIndex() == vwYear) AddTable(cursor, Shown(tr("Species of each year"), YearTotalsTable));
  PrintThroughDialog(tr("Print %1").arg(title), title, [&](const TPrintTarget& printer) {
    document.print(printer.Device);
    // The document's printing says nothing of a file it could not write.
    if (!printer.OutputFile.isEmpty() && !QFileInfo::exists(printer.OutputFile))
      throw EQbxError(tr("The view could not be printed to %1").arg(printer.OutputFile));
  });
}

// Prints nothing until the charts have been made for the view.
void TF_Records::PrintCharts() {
  if (!Charts) return;
  const QString title = ViewTitle();
  PrintThroughDialog(tr("Print %1").arg(title), title,
                     [&](const TPrintTarget& printer) { PaintCharts(printer, title); });
}

void TF_Records::PaintCharts(const TPrintTarget& printer, const QString& title) {
  QPainter painter;
  if (!painter.begin(printer.Device))
    throw EQbxError(tr("The view could not be printed to %1").arg(printer.OutputFile));
  // The charts as the window shows them, under the title, as large as the
  // page holds them.
  const QRect page = painter.viewport();
  QFont font = painter.font();
  font.setPointSize(11);
  font.setBold(true);
  painter.setFont(font);
  // Two lines of the bold title's height are kept above the charts.
  const int titleHeight = painter.fontMetrics().height() * 2;
  painter.drawText(QRect(page.left(), page.top(), page.width(), titleHeight), Qt::AlignLeft | Qt::AlignTop, title);
  const QPixmap shot = Charts->grab();
  // Scaled to fit below the title, keeping its proportions: e.g. an 800×600 grab on a page 500
  // wide with 700 free below the title becomes 500×375.
  const QSize fitted = shot.size().scaled(page.width(), page.height() - titleHeight, Qt::KeepAspectRatio);
  painter.drawPixmap(QRect(QPoint(page.left(), page.top() + titleHeight), fitted), shot);
  painter.end();
}

// The charts view has no table and saves nothing.
void TF_Records::SaveViewAsWorkbook() {
  if (Views->currentIndex() == vwCharts) return;
  QTreeWidget* tables[] = {LifeTable, YearTable, PatchTable, HistoryTable, ListsTable};
  const QString title = ViewTitle();
  TFileDialogRequest request;
  request.Save = true;
  request.Title = tr("Save as workbook");
  request.Filter = tr("Workbook") + QStringLiteral("|*.xlsx");
  request.DefaultExt = QStringLiteral("xlsx");
  QString name = Views->tabText(Views->currentIndex()).remove(u'&');
  // The suggested file name is the tab's name with every character but letters and digits made
  // '_', e.g. "Life list" gives "Life_list.xlsx".
  for (QChar& c : name)
    if (!c.isLetterOrNumber()) c = u'_';
  request.FileName = name + QStringLiteral(".xlsx");
  const QStringList chosen = Dialogs().RunFileDialog(request);
  if (chosen.isEmpty()) return;
  const QString& path = chosen.front();
  // An existing file is replaced only after a Yes.
  if (QFileInfo::exists(path) &&
      Dialogs().ShowMessage({TMsgKind::mkConfirmation, ApplicationTitle(),
                             tr("%1 already exists. Do you want to replace it?").arg(QFileInfo(path).fileName()),
                             mbYes | mbNo}) != mbYes)
    return;
  TWorkbookContent book;
  // Counts go in as numbers, so that the workbook can add them up; keys,
  // No and Count stay as they were written.
  const auto addSheet = [&](const QString& sheetName, const QString& heading, const QTreeWidget* table,
                            const QList<int>& numbers) {
    const TShownTable t = Shown(heading, table);
    TWorksheet sheet;
    // Workbook sheet names are limited to 31 characters.
    sheet.Name = sheetName.left(31);
    const auto text = [](const QString& s) { return TWorkbookCell{TWorkbookCell::wcText, 0, s}; };
    // Each sheet holds the heading row, the header row, then the table's rows.
    sheet.Rows.push_back({text(heading)});
    std::vector<TWorkbookCell> header;
    for (const QString& h : t.Header) header.push_back(text(h));
    sheet.Rows.push_back(header);
    for (const QStringList& row : t.Rows) {
      std::vector<TWorkbookCell> cells;
      for (int c = 0; c < row.size(); ++c) {
        bool number = false;
        const int n = row[c].toInt(&number);
        // A cell becomes a number only when its column is listed and its whole text reads as an
        // integer: "12" in column 5 becomes 12, while "12+" stays text.
        cells.push_back(number && numbers.contains(c) ? TWorkbookCell{TWorkbookCell::wcNumber, double(n), {}}
                                                      : text(row[c]));
      }
      sheet.Rows.push_back(cells);
    }
    book.Sheets.push_back(std::move(sheet));
  };
  const int view = Views->currentIndex();
  // The lists of a species; the species of a list.
  const QList<int> numbers = view == vwHistory ? QList<int>{} : QList<int>{5};
  addSheet(Views->tabText(view).remove(u'&'), title, tables[view], numbers);
  // Year, species and lists of the totals table are all numbers.
  if (view == vwYear) addSheet(tr("Each year"), tr("Species of each year"), YearTotalsTable, {0, 1, 2});
  WriteXlsxFile(path, book);
}

}  // namespace qbx
