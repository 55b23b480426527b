// Lists written with an older catalogue: their keys read through the
// catalogue's changes (changes.txt beside the catalogue), so that every tick
// lands on the row of the species it now is. The file stays as it is on
// the disk until the member saves the list, which writes the new keys.
//
// A list that was only read through the changes counts as unchanged: New,
// Load and closing leave its file alone, and the same reading happens the
// next time it is opened. Opening ten years of lists to look at them must
// not rewrite them, nor ask about each; a list the member changes is saved
// as any changed list is, with its new keys.

#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QHelpEvent>
#include <QToolTip>
#include <memory>

#include "app/Main.h"
#include "model/CatalogueChanges.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"

namespace qbx {
namespace {

// The mark of a row a split's default decided: its key underlined and
// bold, its first entry cell tinted (apart from the first-record marks'
// tints, which are on the tick boxes).
constexpr std::uint8_t kMarkStyle = 1 | 4;
const TColor kMarkTint = RGB(255, 190, 170);

// The tooltip of a marked row's key.
class TSplitTips final : public QObject {
 public:
  TSplitTips(TF_Main& main, QObject* parent) : QObject(parent), main_(main) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ToolTip) return QObject::eventFilter(watched, event);
    const auto* help = static_cast<QHelpEvent*>(event);
    int col = -1, row = -1;
    if (!main_.List->MouseToCell(help->pos(), col, row) || col != TListSheet::colKey ||
        !main_.Sheet().IsSpeciesRow(row) || !main_.Sheet().Unconfirmed(row))
      return QObject::eventFilter(watched, event);
    QToolTip::showText(help->globalPos(), TF_Main::UnconfirmedSplitText(), main_.List->viewport());
    return true;
  }

 private:
  TF_Main& main_;
};

}  // namespace

QString TF_Main::UnconfirmedSplitText() {
  return tr(
      "Split species: the catalogue's default chose this row for a line of an older list. Change the row "
      "(tick, untick or type an entry) to confirm it, or tick the right species instead");
}

TCatalogueChanges TF_Main::ReadChanges() {
  std::vector<TChangesFault> faults;
  TCatalogueChanges changes;
  try {
    changes = TCatalogueChanges::Read(SideFile(kChangesFileName.toString()), &faults);
  } catch (const EQbxError& e) {
    faults.push_back({0, 0, e.Message()});
  }
  // Told once a session: every list read goes through the same file.
  if (!faults.empty() && !changesFaultsTold_) {
    changesFaultsTold_ = true;
    QStringList told;
    for (std::size_t i = 0; i < faults.size() && i < 5; ++i)
      told << (faults[i].Line > 0 ? ChangesFaultText(kChangesFileName.toString(), faults[i]) : faults[i].Message);
    ShowMessage(tr("The catalogue's changes file could not be read in full, and the lines at fault were passed "
                   "over; old lists may show some species on the wrong row or not at all:\n%1\nAsk the club's "
                   "secretary for a sound copy of %2.")
                    .arg(told.join(u'\n'), kChangesFileName.toString()));
  }
  return changes;
}

void TF_Main::ReadThroughChanges() {
  auto changes = std::make_shared<const TCatalogueChanges>(ReadChanges());
  if (changes->Empty()) return;
  sheet_->MapKey = [changes, area = Area->currentText(), date = Sight->date()](const QString& key) {
    return changes->Map(key, area, date);
  };
}

void TF_Main::KeysToWrite(TListFile& list) {
  const TCatalogueChanges changes = ReadChanges();
  if (changes.Empty()) return;
  for (TListEntry& e : list.Entries) {
    const QString key = changes.KeyToWrite(e.Key, list.Area, Sight->date());
    if (key == e.Key) continue;
    e.Key = key;
    e.Source.clear();
  }
}

void TF_Main::ReportMappedKeys() {
  const std::vector<TListSheet::TMappedLine>& mapped = sheet_->Mapped;
  if (mapped.empty()) return;
  // One line per new key and way: the keys lumped into it together.
  QStringList lines;
  std::vector<std::pair<TMappedKey, QStringList>> groups;
  for (const TListSheet::TMappedLine& m : mapped) {
    auto at = std::find_if(groups.begin(), groups.end(), [&](const auto& g) { return g.first == m.To; });
    if (at == groups.end()) groups.push_back({m.To, {m.From}});
    else if (!at->second.contains(m.From)) at->second << m.From;
  }
  for (const auto& [to, from] : groups) {
    const QString keys = from.join(QStringLiteral(", "));
    switch (to.How) {
      case TKeyChange::kcLumped: lines << tr("%1 \u2192 %2: lumped into one species").arg(keys, to.Key); break;
      case TKeyChange::kcSplitByArea:
        lines << tr("%1 \u2192 %2: split; the list's area decided").arg(keys, to.Key);
        break;
      case TKeyChange::kcSplitByDefault:
        lines << tr("%1 \u2192 %2: split; only the default decided, so the row is marked (its key underlined) "
                    "until you confirm it")
                     .arg(keys, to.Key);
        break;
      default: lines << tr("%1 \u2192 %2: renumbered or renamed").arg(keys, to.Key); break;
    }
  }
  const qsizetype shown = std::min<qsizetype>(lines.size(), 20);
  QString text = lines.first(shown).join(u'\n');
  if (lines.size() > shown) text += u'\n' + tr("and %n more", nullptr, int(lines.size() - shown));
  ShowMessage(tr("[%1] was written with an older species catalogue. Its species are shown under the keys of the "
                 "catalogue in use:\n\n%2\n\nThe file is left as it is until you save the list, which writes the new "
                 "keys.")
                  .arg(CurrentListName, text));
}

void TF_Main::ShowSplitMarks() {
  // Nearly every list has no split to confirm: the rows are not looked at
  // unless some mark is to be shown or taken away.
  if (sheet_->UnconfirmedSplits.isEmpty() && !splitMarksShown_) return;
  if (!splitTips_) {
    splitTips_ = new TSplitTips(*this, this);
    List->viewport()->installEventFilter(splitTips_);
  }
  bool changed = false;
  bool shown = false;
  for (int row = List->FixedRows(); row < List->RowCount(); ++row) {
    const bool marked = sheet_->Unconfirmed(row);
    shown = shown || marked;
    for (const int col : {int(TListSheet::colKey), int(TListSheet::colNo)}) {
      TCellProperties* props = List->GetCellProperties(col, row);
      if (!props && !marked) continue;
      if (!props) {
        List->AttachCellGraphic(col, row);
        props = List->GetCellProperties(col, row);
        if (!props) continue;
        props->Graphic.reset();
      }
      const std::uint8_t style = marked ? kMarkStyle : 0;
      const TColor tint = marked && col == TListSheet::colNo ? kMarkTint : kColorNotSet;
      if (props->FontStyle == style && props->BrushColor == tint) continue;
      props->FontStyle = style;
      props->BrushColor = tint;
      changed = true;
    }
  }
  splitMarksShown_ = shown;
  if (changed) List->viewport()->update();
}

void TF_Main::ConfirmSplit(int row) {
  if (sheet_->UnconfirmedSplits.isEmpty() || !sheet_->IsSpeciesRow(row) || !sheet_->Unconfirmed(row)) return;
  sheet_->UnconfirmedSplits.remove(FoldedKey(sheet_->Key(row)));
  ShowSplitMarks();
}

}  // namespace qbx
