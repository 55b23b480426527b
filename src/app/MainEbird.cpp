// File > Save for eBird: the current list as an eBird record file, so that a
// member can hand the same outing to eBird without typing it in again.

#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QLineEdit>

#include "app/Main.h"
#include "model/EbirdRecord.h"
#include "model/SpeciesNames.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/FileReplacement.h"

namespace qbx {

void TF_Main::SaveForEbird() {
  List->CloseEditor();
  const TListFile list = CurrentList();
  if (list.Entries.empty()) {
    ShowMessage(tr("No records in active file"));
    return;
  }

  // eBird wants the English names, which the grid shows only when that is
  // the startup language; the catalogue has them either way. A key the
  // catalogue no longer holds keeps the name the grid shows.
  const TSpeciesNames names = TSpeciesNames::Read(SideFile(u"devurezi.txt"));
  const QHash<QString, QString> shown = sheet_->NamesByKey();
  auto englishName = [&](const QString& key) {
    const TSpeciesName* s = names.Find(key);
    return s && !s->English.isEmpty() ? s->English : shown.value(key);
  };
  const TEbirdSettings settings = TEbirdSettings::FromLines(StartupSettings ? *StartupSettings : QStringList());
  const QByteArray bytes = EbirdRecordBytes(EbirdRecordRows(list, Sight->date(), englishName, settings));

  EbirdDlg.Save = true;
  EbirdDlg.MultiSelect = false;
  EbirdDlg.DefaultExt = QStringLiteral("csv");
  EbirdDlg.InitialDir = ListsFolder();
  const QString listName = ListFileName(Sight->date(), Area->currentText());
  EbirdDlg.FileName = ProposedFileName(listName, QStringLiteral(".csv"));
  const QStringList chosen = Dialogs().RunFileDialog(EbirdDlg);
  if (chosen.isEmpty() || !MayReplace(chosen.front())) return;
  WriteFileAtomically(chosen.front(), bytes);
  ShowMessage(tr("List saved for eBird as [%1]").arg(QFileInfo(chosen.front()).fileName()));
}

}  // namespace qbx
