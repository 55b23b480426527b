// My records in the real window: the first-record marks on the tick sheet
// as the date, area and observer change and after a tick and a save, and
// the Records window driven by keys and the mouse, in English and in
// Afrikaans, opening lists through the main window's Load path.

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>

#include "MainWindowTest.h"
#include "RecordsFixture.h"
#include "app/FirstRecordMarks.h"
#include "app/RecordsKeeper.h"
#include "app/RecordsWindow.h"
#include "grid/CellTypes.h"

using namespace qbx;
using namespace qbx::records;
using namespace qbx::test;

namespace {

class RecordsWindowTest : public TMainWindowTest {
 protected:
  void SetUp() override { Lay(QByteArray("Language=English\r\n")); }
  void Lay(const QByteArray& language) {
    LayOut(kRecordsCatalogue, "Rietvlei\r\nMarievale\r\n",
           "Observer=Ann\r\n" + language + "RecordsFolders=Archive\r\n");
    fixture = std::make_unique<TRecordsFixture>(dir.Path());
  }
  TF_Main& StartAndIndex() {
    Start();
    w().Records().WaitIdle();
    return w();
  }
  unsigned MarksOf(const char* key) { return w().Marks().MarksOfRow(RowOf(QString::fromLatin1(key))); }
  // What the grid draws of a species' marks: its name's font style (bold
  // 1, italic 2, underlined 4) and its boxes' background, the band's colour
  // when there is no mark.
  std::uint8_t StyleOf(const char* key) {
    const QFont font = CellFont(*w().List, TListSheet::colName, RowOf(QString::fromLatin1(key)));
    return std::uint8_t((font.bold() ? 1 : 0) | (font.italic() ? 2 : 0) | (font.underline() ? 4 : 0));
  }
  TColor TintOf(const char* key) {
    const int row = RowOf(QString::fromLatin1(key));
    const QColor drawn = w().List->CellBackgroundColor(TListSheet::colSeen, row);
    const QColor band = w().List->CellBackgroundColor(TListSheet::colNotes, row);
    return drawn == band ? kColorNotSet : RGB(drawn.red(), drawn.green(), drawn.blue());
  }
  void Type(QWidget* field, const QString& text) {
    field->setFocus();
    QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(field, text);
  }
  TF_Records& OpenRecords(char letter) {
    // Alt+R opens the Records menu; the item's letter picks the view.
    w().activateWindow();
    QTest::keyClick(&w(), Qt::Key_R, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w().ItemRecords->isVisible(); }));
    QTest::keyClick(w().ItemRecords, letter);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w().F_Records()->isVisible(); }));
    return *w().F_Records();
  }
  QStringList Texts(QTreeWidget* table, int col) {
    QStringList texts;
    for (int i = 0; i < table->topLevelItemCount(); ++i) texts << table->topLevelItem(i)->text(col);
    return texts;
  }

  std::unique_ptr<TRecordsFixture> fixture;
};

TEST_F(RecordsWindowTest, MarksFollowTheAreaDateAndObserverAndStayAfterATick) {
  StartAndIndex();
  // A new list of Ann's, today: she has no list this year nor in the area
  // "New list", so only the species she never recorded is marked.
  EXPECT_EQ(MarksOf("30"), unsigned(fmLifer));
  EXPECT_EQ(MarksOf("1"), unsigned(fmNone));
  EXPECT_EQ(StyleOf("30"), 1);  // bold
  EXPECT_NE(TintOf("30"), kColorNotSet);
  EXPECT_EQ(TintOf("1"), kColorNotSet);

  Type(w().Area->lineEdit(), QStringLiteral("Marievale"));
  EXPECT_EQ(MarksOf("1"), unsigned(fmArea));
  EXPECT_EQ(StyleOf("1"), 4);  // underlined
  EXPECT_EQ(MarksOf("10"), unsigned(fmNone));

  // The year back to 2025 with the Down key on the year.
  w().Sight->setFocus();
  w().Sight->setSelectedSection(QDateTimeEdit::YearSection);
  QTest::keyClick(w().Sight, Qt::Key_Down);
  ASSERT_EQ(w().Sight->date().year(), 2025);
  EXPECT_EQ(MarksOf("1"), unsigned(fmYear | fmArea));
  EXPECT_EQ(MarksOf("2"), unsigned(fmYear));
  EXPECT_EQ(MarksOf("20"), unsigned(fmNone));
  const TColor yearTint = TintOf("2");
  EXPECT_NE(yearTint, kColorNotSet);

  // A tick leaves the marks as they were.
  Click(TListSheet::colSeen, RowOf(QStringLiteral("2")));
  ASSERT_TRUE(Ticked(TListSheet::colSeen, RowOf(QStringLiteral("2"))));
  EXPECT_EQ(MarksOf("2"), unsigned(fmYear));
  EXPECT_EQ(TintOf("2"), yearTint);
  // The screen reader hears the mark with the box.
  QString name, description;
  w().List->GetAccessibleText(TListSheet::colSeen, RowOf(QStringLiteral("2")), name, description);
  EXPECT_TRUE(description.startsWith(QStringLiteral("Year tick"))) << description.toStdString();

  // Bob's only list is of 2025 in Rietvlei: no area ticks in Marievale.
  Type(w().Observer, QStringLiteral("Bob"));
  EXPECT_EQ(MarksOf("1"), unsigned(fmNone));
  EXPECT_EQ(MarksOf("10"), unsigned(fmLifer | fmYear));
  // Someone with no lists sees none at all.
  Type(w().Observer, QStringLiteral("Carol"));
  for (const char* key : {"1", "2", "10", "20", "30"}) {
    EXPECT_EQ(MarksOf(key), unsigned(fmNone)) << key;
    EXPECT_EQ(StyleOf(key), 0) << key;
    EXPECT_EQ(TintOf(key), kColorNotSet) << key;
  }
}

TEST_F(RecordsWindowTest, ASavedListIsIndexedAndCountsForTheNextListButNotForItself) {
  StartAndIndex();
  SetAreaAndTimes(QStringLiteral("Marievale"));
  Click(TListSheet::colSeen, RowOf(QStringLiteral("30")));
  w().Save(w().ItemSave);
  w().Records().WaitIdle();
  // Still a lifer (and new in the area) on its own list, which is now in
  // the index.
  EXPECT_EQ(MarksOf("30"), unsigned(fmLifer | fmArea));
  TF_Records& records = OpenRecords('m');
  EXPECT_TRUE(Texts(records.ListsTable, 6).contains(QStringLiteral("12122026 Marievale.lst")));
  records.close();
  // On the next list it is no longer new.
  w().New();
  EXPECT_EQ(MarksOf("30"), unsigned(fmNone));
}

// The index is the program's own, made from the lists: one that is no
// database (cut short, written over) is made again, not reported.
TEST_F(RecordsWindowTest, AnIndexThatIsNoDatabaseIsMadeAgain) {
  dir.File(QStringLiteral("records.sqlite"), QByteArray(5000, 'x'));
  StartAndIndex();
  EXPECT_TRUE(w().Records().Fault().isEmpty()) << w().Records().Fault().toStdString();
  EXPECT_EQ(MarksOf("30"), unsigned(fmLifer));
}

TEST_F(RecordsWindowTest, TheMarksCanBeTurnedOff) {
  LayOut(kRecordsCatalogue, "Rietvlei\r\n", "Observer=Ann\r\nRecordMarks=Off\r\n");
  StartAndIndex();
  EXPECT_EQ(MarksOf("30"), unsigned(fmNone));
  EXPECT_EQ(TintOf("30"), kColorNotSet);
}

TEST_F(RecordsWindowTest, TheRecordsWindowByKeysAndMouse) {
  StartAndIndex();
  TF_Records& records = OpenRecords('l');
  // Ann's, as defaults.txt names her: the archive counts too.
  EXPECT_EQ(records.ObserverChoice->currentText(), QStringLiteral("Ann"));
  EXPECT_EQ(records.LifeCount->text(), QStringLiteral("Species: 5"));
  // The bar that shows a reading of the lists under way is there only then.
  EXPECT_FALSE(records.Progress->isVisible());
  emit w().Records().Progress(3, 10);
  EXPECT_TRUE(records.Progress->isVisible());
  EXPECT_EQ(records.Progress->value(), 3);
  EXPECT_EQ(records.Progress->maximum(), 10);
  EXPECT_EQ(records.Status->text(), QStringLiteral("Reading your lists: 3 of 10"));
  emit w().Records().Updated();
  EXPECT_FALSE(records.Progress->isVisible());
  EXPECT_EQ(Texts(records.LifeTable, 1), (QStringList{"20", "ZZ9", "1", "10", "2"}));
  // Catalogue order, chosen with the keys.
  records.LifeOrder->setFocus();
  QTest::keyClick(records.LifeOrder, Qt::Key_Down);
  EXPECT_EQ(Texts(records.LifeTable, 1), (QStringList{"1", "2", "10", "20", "ZZ9"}));
  // Seen only: the grebe of Marievale was heard; the one seen later is on
  // the list of 7 July.
  QTest::mouseClick(records.HeardToo, Qt::LeftButton, Qt::NoModifier, QPoint(6, records.HeardToo->height() / 2));
  ASSERT_FALSE(records.HeardToo->isChecked());
  EXPECT_EQ(records.LifeTable->topLevelItem(1)->text(2), QStringLiteral("07/07/2024"));
  QTest::mouseClick(records.HeardToo, Qt::LeftButton, Qt::NoModifier, QPoint(6, records.HeardToo->height() / 2));

  // The year list of 2024, with each year's total.
  records.Views->setFocus();
  QTest::keyClick(records.Views, Qt::Key_Tab, Qt::ControlModifier);
  ASSERT_EQ(records.Views->currentIndex(), TF_Records::vwYear);
  records.YearChoice->setCurrentIndex(records.YearChoice->findText(QStringLiteral("2024")));
  EXPECT_EQ(records.YearCount->text(), QStringLiteral("Species: 3"));
  EXPECT_EQ(Texts(records.YearTotalsTable, 1), (QStringList{"2", "3", "1"}));

  // A species' history, the species typed; Enter on a list opens it, and
  // the main window's questions about the list it holds still come first.
  records.Views->setCurrentIndex(TF_Records::vwHistory);
  Type(records.SpeciesChoice->lineEdit(), QStringLiteral("Hadeda Ibis (10)"));
  // The completer's list of matches takes the Enter, as it holds the keys
  // while it is open.
  QWidget* matches = QApplication::activePopupWidget();
  QTest::keyClick(matches ? matches : records.SpeciesChoice->lineEdit(), Qt::Key_Return);
  ASSERT_EQ(QApplication::activePopupWidget(), nullptr);
  ASSERT_EQ(records.SpeciesChoice->currentData().toString(), QStringLiteral("10"));
  EXPECT_EQ(Texts(records.HistoryTable, 3), (QStringList{"heard", "seen"}));
  w().List->SetCellText(TListSheet::colCount, RowOf(QStringLiteral("1")), QStringLiteral("4"));
  dialogs.Answers.push_back(mbCancel);
  records.HistoryTable->setFocus();
  records.HistoryTable->setCurrentItem(records.HistoryTable->topLevelItem(1));
  QTest::keyClick(records.HistoryTable, Qt::Key_Return);
  ASSERT_EQ(dialogs.Messages.size(), 1u);
  EXPECT_TRUE(dialogs.Messages[0].Text.startsWith(QStringLiteral("Entries were typed")))
      << dialogs.Messages[0].Text.toStdString();
  EXPECT_EQ(w().CurrentListName, QStringLiteral("New list"));
  dialogs.Answers.push_back(mbNo);
  QTest::keyClick(records.HistoryTable, Qt::Key_Return);
  EXPECT_EQ(w().CurrentListName, QStringLiteral("15062024 Marievale.lst"));

  // My lists: a double-click opens a list.
  records.Views->setCurrentIndex(TF_Records::vwLists);
  EXPECT_EQ(records.ListsCount->text(), QStringLiteral("Lists: 5"));
  QTreeWidgetItem* archived = records.ListsTable->topLevelItem(0);
  ASSERT_EQ(archived->text(6), QStringLiteral("20112023 Rietvlei.lst"));
  w().Records().WaitIdle();
  // The rows are laid out when the table is next painted.
  records.ListsTable->doItemsLayout();
  const QPoint at = records.ListsTable->visualItemRect(archived).center();
  // A double-click as the mouse gives it: a click, then the second press.
  QTest::mouseClick(records.ListsTable->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  QTest::mouseDClick(records.ListsTable->viewport(), Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(w().CurrentListName, QStringLiteral("20112023 Rietvlei.lst"));
  // Every part is named for a screen reader.
  for (QWidget* part : records.findChildren<QWidget*>())
    if (qobject_cast<QComboBox*>(part) || qobject_cast<QTreeWidget*>(part) || qobject_cast<QDateEdit*>(part) ||
        qobject_cast<QCheckBox*>(part))
      EXPECT_FALSE(part->accessibleName().isEmpty()) << part->objectName().toStdString();
}

// The year view on paper (a PDF read back as a reader of the paper reads
// it) and in a workbook read back with openpyxl: the title says the view
// and whose records, the species and each year's totals are there.
TEST_F(RecordsWindowTest, AViewPrintsAndSavesAsAWorkbook) {
  StartAndIndex();
  TF_Records& records = OpenRecords('y');
  records.YearChoice->setCurrentIndex(records.YearChoice->findText(QStringLiteral("2024")));
  const QString pdf = dir.Path() + QStringLiteral("year.pdf");
  dialogs.PrintAnswers.push_back({pdf});
  QTest::mouseClick(records.PrintButton, Qt::LeftButton);
  ASSERT_TRUE(QFileInfo::exists(pdf)) << dialogs.Texts().join(u'|').toStdString();
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  const QString paper = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(paper.contains(QStringLiteral("Year list 2024 (Ann)"))) << paper.toStdString();
  EXPECT_TRUE(paper.contains(QStringLiteral("Great Crested Grebe"))) << paper.toStdString();
  EXPECT_TRUE(paper.contains(QStringLiteral("Species of each year"))) << paper.toStdString();

  const QString book = dir.Path() + QStringLiteral("year.xlsx");
  dialogs.FileAnswers.push_back({book});
  QTest::mouseClick(records.WorkbookButton, Qt::LeftButton);
  QProcess reader;
  reader.start(QStringLiteral(QBX_PYTHON3), {QStringLiteral(QBX_WORKBOOK_READER), QStringLiteral("cells"), book});
  ASSERT_TRUE(reader.waitForFinished(120000));
  ASSERT_EQ(reader.exitCode(), 0) << reader.readAllStandardError().toStdString();
  const QJsonArray sheets = QJsonDocument::fromJson(reader.readAllStandardOutput()).object().value(u"sheets").toArray();
  ASSERT_EQ(sheets.size(), 2);
  const QJsonArray rows = sheets[0].toObject().value(u"rows").toArray();
  ASSERT_EQ(rows.size(), 5);  // the title, the captions and three species
  EXPECT_EQ(rows[0].toArray()[0].toString(), QStringLiteral("Year list 2024 (Ann)"));
  EXPECT_EQ(rows[2].toArray()[1].toString(), QStringLiteral("1"));     // a key stays a text
  EXPECT_EQ(rows[3].toArray()[5].toDouble(), 2.0);                     // the ibis's lists, a number
  EXPECT_EQ(sheets[1].toObject().value(u"rows").toArray().size(), 5);  // 2023, 2024 and 2025
}

// Whether a library whose file name holds the text is mapped into the
// process.
bool Mapped(const char* library) {
  QFile maps(QStringLiteral("/proc/self/maps"));
  return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

// The charts come from a module loaded when they are first shown: the
// program starts, and shows every other view, without Qt Charts.
TEST_F(RecordsWindowTest, TheChartsAreLoadedWhenFirstShown) {
  qputenv("QBX_CHARTS_MODULE", QBX_CHARTS_MODULE_PATH);
  StartAndIndex();
  TF_Records& records = OpenRecords('l');
  for (int view = TF_Records::vwLife; view < TF_Records::vwCharts; ++view) records.Views->setCurrentIndex(view);
  ASSERT_FALSE(Mapped("libQt6Charts")) << "Qt Charts was loaded before the charts were shown";
  // A click on the tab shows the charts.
  QTabBar* tabs = records.Views->tabBar();
  QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier, tabs->tabRect(TF_Records::vwCharts).center());
  ASSERT_EQ(records.Views->currentIndex(), TF_Records::vwCharts);
  EXPECT_TRUE(Mapped("libQt6Charts"));
  ASSERT_NE(records.Charts, nullptr) << records.ChartsProblem->text().toStdString();
  QStringList shown;
  for (QWidget* part : records.Charts->findChildren<QWidget*>())
    if (!part->accessibleName().isEmpty()) shown << part->accessibleName();
  EXPECT_EQ(shown, (QStringList{"Life list over the years", "Species per year", "Lists per month"}));
  // A filter changed makes them anew.
  QWidget* before = records.Charts;
  records.HeardToo->click();
  EXPECT_NE(records.Charts, before);
  // They print as they are drawn, under their title; a workbook holds
  // tables only.
  EXPECT_FALSE(records.WorkbookButton->isEnabled());
  const QString pdf = dir.Path() + QStringLiteral("charts.pdf");
  dialogs.PrintAnswers.push_back({pdf});
  QTest::mouseClick(records.PrintButton, Qt::LeftButton);
  QProcess text;
  text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(60000));
  EXPECT_TRUE(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("Charts (Ann, seen only)")));
}

TEST_F(RecordsWindowTest, InAfrikaans) {
  Lay(QByteArray("Language=Afrikaans\r\n"));
  StartAndIndex();
  TF_Records& records = OpenRecords('l');
  EXPECT_EQ(records.windowTitle(), QStringLiteral("My rekords"));
  EXPECT_EQ(records.LifeCount->text(), QStringLiteral("Spesies: 5"));
  // The names in the language of the window.
  EXPECT_EQ(records.LifeTable->topLevelItem(0)->text(0), QStringLiteral("Huismossie"));
  QStringList english;
  for (QLabel* label : records.findChildren<QLabel*>())
    for (const char* word : {"Observer", "Species", "Order", "Year", "date"})
      if (label->text().contains(QString::fromLatin1(word))) english << label->text();
  for (int i = 0; i < records.Views->count(); ++i)
    if (records.Views->tabText(i).contains(QStringLiteral("list"))) english << records.Views->tabText(i);
  for (QTreeWidget* table : records.findChildren<QTreeWidget*>())
    for (int c = 0; c < table->columnCount(); ++c)
      for (const char* word : {"Species", "First", "Last", "Lists", "Date", "Observer"})
        if (table->headerItem()->text(c).contains(QString::fromLatin1(word))) english << table->headerItem()->text(c);
  EXPECT_TRUE(english.isEmpty()) << english.join(QStringLiteral(", ")).toStdString();
  EXPECT_TRUE(TFirstRecordMarks::Explain(fmLifer).startsWith(QStringLiteral("Nuut")))
      << TFirstRecordMarks::Explain(fmLifer).toStdString();
}

}  // namespace
