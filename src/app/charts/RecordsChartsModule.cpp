// libqbxcharts.so: the Records window's charts with Qt Charts. The life
// list growing over the years and the lists of each month as lines, the
// species of each year as bars.

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QLineSeries>
#include <QObject>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWidget>
#include <algorithm>

#include "app/RecordsCharts.h"

namespace qbx {
namespace {

QChartView* View(QChart* chart, const QString& title, QWidget* parent) {
  chart->setTitle(title);
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  auto* view = new QChartView(chart, parent);
  view->setRenderHint(QPainter::Antialiasing);
  view->setMinimumHeight(150);
  view->setAccessibleName(title);
  return view;
}

QValueAxis* CountAxis(int most) {
  auto* axis = new QValueAxis;
  // Whole numbers at round steps: counts have no fractions. Small counts
  // go in four equal whole steps, which a short chart has room to label.
  if (most > 20) {
    axis->setRange(0, most);
    axis->applyNiceNumbers();
  } else {
    axis->setRange(0, std::max(4, (most + 3) / 4 * 4));
    axis->setTickCount(5);
  }
  axis->setLabelFormat(QStringLiteral("%d"));
  return axis;
}

}  // namespace

class TRecordsChartsModule final : public QObject, public IRecordsCharts {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QBX_RECORDS_CHARTS_IID)
  Q_INTERFACES(qbx::IRecordsCharts)

 public:
  QWidget* MakeCharts(const TRecordsChartData& data, QWidget* parent) override {
    auto* charts = new QWidget(parent);
    auto* layout = new QVBoxLayout(charts);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(View(LifeChart(data), data.LifeTitle, charts));
    layout->addWidget(View(YearChart(data), data.YearTitle, charts));
    layout->addWidget(View(MonthChart(data), data.MonthTitle, charts));
    return charts;
  }

 private:
  // The life list by the end of each year, as a line.
  static QChart* LifeChart(const TRecordsChartData& data) {
    auto* life = new QChart;
    auto* growth = new QLineSeries;
    int most = 0;
    for (const auto& [year, species] : data.LifeByYear) {
      growth->append(year, species);
      most = std::max(most, species);
    }
    life->addSeries(growth);
    auto* years = new QValueAxis;
    if (!data.LifeByYear.empty())
      years->setRange(data.LifeByYear.front().first,
                      std::max(data.LifeByYear.back().first, data.LifeByYear.front().first + 1));
    years->setLabelFormat(QStringLiteral("%d"));
    years->setTickCount(std::clamp(int(data.LifeByYear.size()), 2, 11));
    life->addAxis(years, Qt::AlignBottom);
    life->addAxis(CountAxis(most), Qt::AlignLeft);
    growth->attachAxis(years);
    growth->attachAxis(life->axes(Qt::Vertical).front());
    return life;
  }

  // The species of each year, as bars.
  static QChart* YearChart(const TRecordsChartData& data) {
    auto* perYear = new QChart;
    auto* set = new QBarSet(data.YearTitle);
    QStringList categories;
    int most = 0;
    for (const auto& [year, species] : data.SpeciesPerYear) {
      *set << species;
      categories << QString::number(year);
      most = std::max(most, species);
    }
    auto* bars = new QBarSeries;
    bars->append(set);
    perYear->addSeries(bars);
    auto* yearAxis = new QBarCategoryAxis;
    yearAxis->append(categories);
    perYear->addAxis(yearAxis, Qt::AlignBottom);
    perYear->addAxis(CountAxis(most), Qt::AlignLeft);
    bars->attachAxis(yearAxis);
    bars->attachAxis(perYear->axes(Qt::Vertical).front());
    return perYear;
  }

  // The lists of each month, as a line.
  static QChart* MonthChart(const TRecordsChartData& data) {
    auto* months = new QChart;
    auto* lists = new QLineSeries;
    int most = 0;
    for (const auto& [month, count] : data.ListsPerMonth) {
      lists->append(double(QDateTime(QDate::fromString(month, Qt::ISODate), QTime(0, 0)).toMSecsSinceEpoch()), count);
      most = std::max(most, count);
    }
    months->addSeries(lists);
    auto* time = new QDateTimeAxis;
    time->setFormat(QStringLiteral("MM/yyyy"));
    time->setTickCount(7);
    months->addAxis(time, Qt::AlignBottom);
    months->addAxis(CountAxis(most), Qt::AlignLeft);
    lists->attachAxis(time);
    lists->attachAxis(months->axes(Qt::Vertical).front());
    return months;
  }
};

}  // namespace qbx

#include "RecordsChartsModule.moc"
