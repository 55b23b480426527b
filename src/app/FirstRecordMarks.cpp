#include "app/FirstRecordMarks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>

#include "app/Main.h"
#include "app/RecordsKeeper.h"

namespace qbx {
namespace {

// The font styles of the cell settings: bold, italic, underlined.
constexpr std::uint8_t kBold = 1, kItalic = 2, kUnderline = 4;

std::uint8_t StyleOf(unsigned marks) {
  // A lifer is new for the year and the area too: bold says all of it.
  if (marks & records::fmLifer) return kBold;
  return std::uint8_t(((marks & records::fmYear) ? kItalic : 0) | ((marks & records::fmArea) ? kUnderline : 0));
}

// The tint of the row's tick boxes, for the strongest mark: light enough
// for the tick to read on it, and apart from the grid's own blues.
TColor TintOf(unsigned marks) {
  if (marks & records::fmLifer) return RGB(255, 205, 80);
  if (marks & records::fmYear) return RGB(170, 230, 150);
  if (marks & records::fmArea) return RGB(225, 200, 250);
  return kColorNotSet;
}

// The cell's own settings, made when it has none; nullptr when it needs none.
TCellProperties* SettingsOf(TCellGrid& grid, int col, int row, bool make) {
  if (TCellProperties* props = grid.GetCellProperties(col, row)) return props;
  if (!make) return nullptr;
  if (grid.GetCellType(col, row) == ctCheckBox) {
    // A box kept compactly becomes one with settings of its own.
    grid.GetCellGraphic(col, row);
  } else {
    grid.AttachCellGraphic(col, row);
    if (TCellProperties* props = grid.GetCellProperties(col, row)) props->Graphic.reset();
  }
  return grid.GetCellProperties(col, row);
}

}  // namespace

TFirstRecordMarks::TFirstRecordMarks(TF_Main& main, TRecordsKeeper& keeper)
    : QObject(&main), main_(main), keeper_(keeper) {
  connect(main.Observer, &QLineEdit::textChanged, this, [this] { Apply(); });
  connect(main.Area, &QComboBox::currentTextChanged, this, [this] { Apply(); });
  connect(main.Sight, &QDateEdit::dateChanged, this, [this] { Apply(); });
  connect(&keeper, &TRecordsKeeper::Updated, this, [this] { Apply(); });
  main.List->viewport()->installEventFilter(this);
}

void TFirstRecordMarks::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void TFirstRecordMarks::SetOwn(records::TOwnList own) {
  own_ = std::move(own);
  Apply();
}

unsigned TFirstRecordMarks::MarksOfRow(int row) const {
  const std::shared_ptr<const records::TFirstRecords> first = keeper_.First();
  if (!enabled_ || !first || !main_.Sheet().IsSpeciesRow(row)) return records::fmNone;
  return first->MarksOf(main_.Sheet().Key(row), main_.Observer->text(), main_.Sight->date().year(),
                        main_.Area->currentText(), own_);
}

void TFirstRecordMarks::Apply() {
  TCellGrid& grid = *main_.List;
  const std::shared_ptr<const records::TFirstRecords> first = keeper_.First();
  const bool any = enabled_ && first && first->HasOtherLists(main_.Observer->text(), own_);
  bool changed = false;
  for (int row = grid.FixedRows(); row < grid.RowCount(); ++row) {
    const unsigned marks = any ? MarksOfRow(row) : records::fmNone;
    const std::uint8_t style = StyleOf(marks);
    if (TCellProperties* props = SettingsOf(grid, TListSheet::colName, row, style != 0);
        props && props->FontStyle != style) {
      props->FontStyle = style;
      changed = true;
    }
    const TColor tint = TintOf(marks);
    for (const int col : {int(TListSheet::colSeen), int(TListSheet::colHeard)})
      if (TCellProperties* props = SettingsOf(grid, col, row, tint != kColorNotSet);
          props && props->BrushColor != tint) {
        props->BrushColor = tint;
        changed = true;
      }
  }
  if (changed) grid.viewport()->update();
}

QString TFirstRecordMarks::Explain(unsigned marks) {
  if (marks & records::fmLifer) return tr("Lifer: you have never recorded this species (yellow boxes)");
  QStringList parts;
  if (marks & records::fmYear) parts << tr("Year tick: not yet recorded this year (green boxes)");
  if (marks & records::fmArea) parts << tr("Area tick: not yet recorded in this area (name underlined; lilac boxes)");
  return parts.join(u'\n');
}

bool TFirstRecordMarks::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    const auto* help = static_cast<QHelpEvent*>(event);
    int col = -1, row = -1;
    if (main_.List->MouseToCell(help->pos(), col, row) && col == TListSheet::colName) {
      const QString text = Explain(MarksOfRow(row));
      if (!text.isEmpty()) {
        QToolTip::showText(help->globalPos(), text, main_.List->viewport());
        return true;
      }
    }
  }
  return QObject::eventFilter(watched, event);
}

}  // namespace qbx
