#pragma once
// The Records window's charts, drawn by Qt Charts in a module of their own
// (libqbxcharts.so) that the window loads when its Charts view is first
// shown: Qt Charts and what it maps would otherwise weigh on every start
// of the program, for a view most starts never open.

#include <QString>
#include <QtPlugin>
#include <utility>
#include <vector>

class QWidget;

namespace qbx {

// What the charts show, worked out by the window; the texts in the
// language in force.
struct TRecordsChartData {
  QString LifeTitle, YearTitle, MonthTitle;
  // Each year and the species recorded by its end.
  std::vector<std::pair<int, int>> LifeByYear;
  // Each year and its species.
  std::vector<std::pair<int, int>> SpeciesPerYear;
  // Each month (its first day, as yyyy-MM-dd) and its lists.
  std::vector<std::pair<QString, int>> ListsPerMonth;
};

class IRecordsCharts {
 public:
  virtual ~IRecordsCharts() = default;
  // A widget with the three charts, made anew for the data.
  virtual QWidget* MakeCharts(const TRecordsChartData& data, QWidget* parent) = 0;
};

// The module's charts; nullptr when it cannot be loaded, and problem then
// says why.
IRecordsCharts* LoadRecordsCharts(QString& problem);
// The module's file: QBX_CHARTS_MODULE, else libqbxcharts.so beside the
// program or in ../lib/devurezi.
QString RecordsChartsPath();

}  // namespace qbx

#define QBX_RECORDS_CHARTS_IID "org.qbx.devurezi.RecordsCharts/1"
Q_DECLARE_INTERFACE(qbx::IRecordsCharts, QBX_RECORDS_CHARTS_IID)
