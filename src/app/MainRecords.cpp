// My records in the main window: the Records menu and window, the index of
// the member's lists kept up to date at start-up, Save and Load, and the
// first-record marks on the species grid.

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>

#include "app/FirstRecordMarks.h"
#include "app/Main.h"
#include "app/RecordsKeeper.h"
#include "app/RecordsWindow.h"
#include "model/CatalogueChanges.h"
#include "model/SpeciesKey.h"
#include "platform/TextFile.h"

namespace qbx {

void TF_Main::CreateRecords() {
  records_ = new TRecordsKeeper(this);
  marks_ = new TFirstRecordMarks(*this, *records_);
  // Between Send and Help, opened with Alt and its underlined letter.
  ItemRecords = new QMenu(this);
  ItemRecords->setObjectName(QStringLiteral("ItemRecords"));
  menuBar()->insertMenu(ItemHelp, ItemRecords);
  const TF_Records::TView views[] = {TF_Records::vwLife, TF_Records::vwYear, TF_Records::vwArea, TF_Records::vwHistory,
                                     TF_Records::vwLists};
  for (const TF_Records::TView view : views) {
    QAction* item = ItemRecords->addAction(QString());
    connect(item, &QAction::triggered, this, [this, view] { Guard([this, view] { F_Records()->ShowView(view); }); });
  }
}

void TF_Main::RetranslateRecords() {
  ItemRecords->setTitle(tr("&Records"));
  const QString captions[] = {tr("&Life list"), tr("&Year list"), tr("&Area list"), tr("&Species history"),
                              tr("&My lists")};
  const QList<QAction*> items = ItemRecords->actions();
  for (qsizetype i = 0; i < items.size() && i < qsizetype(std::size(captions)); ++i) items[i]->setText(captions[i]);
}

TRecordsKeeper& TF_Main::Records() const { return *records_; }
TFirstRecordMarks& TF_Main::Marks() const { return *marks_; }

TF_Records* TF_Main::F_Records() {
  if (!recordsWindow_) {
    recordsWindow_ = std::make_unique<TF_Records>(*records_, this);
    std::shared_ptr<const TSpeciesNames> names;
    try {
      names = std::make_shared<const TSpeciesNames>(TSpeciesNames::Read(SideFile(u"devurezi.txt")));
    } catch (const EQbxError&) {
      // Without the catalogue the records show by key.
    }
    recordsWindow_->SetCatalogue(names, NameLanguage == QStringLiteral("Afrikaans"));
    recordsWindow_->SetDefaultObserver(ObserverDefault);
    recordsWindow_->OpenList = [this](const QString& path) { Guard([&] { OpenList(path); }); };
  }
  return recordsWindow_.get();
}

void TF_Main::OpenList(const QString& path) {
  // As File > Load opens a chosen file: the list in the window is saved
  // first, with the questions a save asks.
  SaveBeforeLeaving();
  LoadFile(path);
  raise();
  activateWindow();
}

void TF_Main::StartRecords() {
  const QString off = ValueOfKey(*StartupSettings, records::kMarksSetting).trimmed().toLower();
  marks_->SetEnabled(!(off == u"off" || off == u"no" || off == u"false" || off == u"0"));
  records_->Start(
      Folders.User + records::kIndexFileName.toString(),
      records::IndexedFolders(ListsFolder(), Folders.User, ValueOfKey(*StartupSettings, records::kFoldersSetting)),
      SideFile(kChangesFileName));
}

void TF_Main::RecordsListChanged(const QString& path, bool written) {
  if (path.isEmpty()) {
    // A new list: every other list counts against it.
    marks_->SetOwn({});
    return;
  }
  const QString file = QDir::cleanPath(QFileInfo(path).absoluteFilePath());
  records_->FileChanged(file, written);
  const TListFile list = CurrentList();
  records::TOwnList own{file, list.Observer, list.Area, Sight->date().year(), {}};
  for (const TListEntry& e : list.Entries)
    if (e.Sighting != siNone) own.Species.insert(FoldedKey(e.Key));
  marks_->SetOwn(std::move(own));
}

void TF_Main::DescribeFirstRecords(int row, QString& description) const {
  const QString marks = TFirstRecordMarks::Explain(marks_->MarksOfRow(row));
  if (!marks.isEmpty()) description = marks;
}

}  // namespace qbx
