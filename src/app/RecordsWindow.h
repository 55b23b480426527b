#pragma once
// The Records window: the member's own records from the index of their
// lists, in five views (life list, year list, area list, a species'
// history, the lists themselves), with the filters every view shares
// (observer, dates, area, heard too). A list opens in the main window from
// a species' history and from the lists, by Enter or a double-click.

#include <QWidget>
#include <functional>
#include <memory>

#include "model/SpeciesNames.h"
#include "platform/PrintModule.h"
#include "records/SpeciesTable.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QHBoxLayout;
class QLabel;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QVBoxLayout;

namespace qbx {

namespace records {
class TSpeciesTable;
}
class TRecordsKeeper;

class TF_Records : public QWidget {
  Q_OBJECT

 public:
  enum TView : int { vwLife, vwYear, vwArea, vwHistory, vwLists, vwCharts };

  TF_Records(TRecordsKeeper& keeper, QWidget* parent = nullptr);
  ~TF_Records() override;

  // The catalogue for names and its order, and the language of the names.
  void SetCatalogue(std::shared_ptr<const TSpeciesNames> names, bool afrikaans);
  // The observer chosen when the window first opens (defaults.txt's); all
  // observers when empty.
  void SetDefaultObserver(const QString& observer) { defaultObserver_ = observer; }
  // Opens a list file in the main window.
  std::function<void(const QString& path)> OpenList;

  // Shows the window at a view.
  void ShowView(TView view);
  // Reads the view shown again.
  void Refresh();

  // The filters as chosen.
  records::TRecordFilter Filter() const;
  // The view shown, printed through the print dialog, or saved as a
  // workbook where the save dialog says (RecordsOutput.cpp).
  void PrintView();
  void SaveViewAsWorkbook();
  void PrintCharts();
  void PaintCharts(const TPrintTarget& printer, const QString& title);
  // The view's name, its choice and the filters, as the paper heads it.
  QString ViewTitle() const;

  QTabWidget* Views;
  QComboBox* ObserverChoice;
  QDateEdit* FromDate;
  QDateEdit* ToDate;
  QComboBox* AreaChoice;
  QCheckBox* HeardToo;
  QComboBox* LifeOrder;
  QComboBox* YearChoice;
  QComboBox* PatchChoice;
  QComboBox* SpeciesChoice;
  QLabel* LifeCount;
  QLabel* YearCount;
  QLabel* PatchCount;
  QLabel* HistoryCount;
  QLabel* ListsCount;
  QTreeWidget* LifeTable;
  QTreeWidget* YearTable;
  QTreeWidget* YearTotalsTable;
  QTreeWidget* PatchTable;
  QTreeWidget* HistoryTable;
  QTreeWidget* ListsTable;
  QLabel* Status;
  QProgressBar* Progress;
  // The charts' page: the charts made when it is shown (RecordsCharts.h),
  // or why there are none.
  QWidget* ChartsPage;
  QWidget* Charts = nullptr;
  QLabel* ChartsProblem;
  QPushButton* PrintButton;
  QPushButton* WorkbookButton;

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Build();
  QHBoxLayout* BuildFilters();
  void BuildViews();
  // A view's tab of a table, and its layout for what more goes below.
  QVBoxLayout* AddTablePage(QWidget* chooser, QLabel*& count, QTreeWidget*& table, const QString& name);
  void BuildChartsPage();
  QHBoxLayout* BuildFoot();
  void ConnectChoices();
  void Retranslate();
  void RetranslateFilters();
  void RetranslateViews();
  void RetranslateForReaders();
  // The observers, areas, years and species of the index in the choosers,
  // the choices kept where they still can be.
  void FillChoosers();
  void FillSpeciesTable(QTreeWidget* table, QLabel* count, const std::vector<records::TSpeciesRow>& rows);
  // The views that are no species list, from the records in memory where
  // there is a table, by the queries where there is none yet.
  void FillYearTotals(const records::TSpeciesTable& table, const records::TRecordFilter& f);
  void FillHistory(const records::TSpeciesTable& table, const records::TRecordFilter& f);
  void FillLists(const records::TSpeciesTable& table, const records::TRecordFilter& f);
  void ShowStatus();
  // A date of the index (ISO) as the window shows dates.
  static QString ShownDate(const QString& iso);
  void ShowCharts(const records::TSpeciesTable& table, const records::TRecordFilter& filter);
  records::TCatalogue Catalogue() const;

  TRecordsKeeper& keeper_;
  std::shared_ptr<const TSpeciesNames> names_;
  bool afrikaans_ = false;
  QString defaultObserver_;
  bool filled_ = false;
  bool filling_ = false;
  int progressDone_ = 0, progressTotal_ = 0;
};

}  // namespace qbx
