#include "app/FirstRecordMarks.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHelpEvent>
#include <QLineEdit>
#include <QToolTip>
#include <optional>

#include "app/Main.h"
#include "app/RecordsKeeper.h"

namespace qbx {
namespace {

// The tint of the row's tick boxes, for the strongest mark: light enough
// for the tick to read on it, and apart from the grid's own blues.
TColor TintOf(unsigned marks) {
  if (marks & records::fmLifer) return RGB(255, 205, 80);
  if (marks & records::fmYear) return RGB(170, 230, 150);
  if (marks & records::fmArea) return RGB(225, 200, 250);
  return kColorNotSet;
}

}  // namespace

TFirstRecordMarks::TFirstRecordMarks(TF_Main& main, TRecordsKeeper& keeper)
    : QObject(&main), main_(main), keeper_(keeper) {
  connect(main.Observer, &QLineEdit::textChanged, this, [this] { Apply(); });
  connect(main.Area, &QComboBox::currentTextChanged, this, [this] { Apply(); });
  connect(main.Sight, &QDateEdit::dateChanged, this, [this] { Apply(); });
  connect(&keeper, &TRecordsKeeper::Updated, this, [this] { Apply(); });
  main.List->viewport()->installEventFilter(this);
  // The marks are worked out as the grid draws a row, for the rows on
  // screen: a change of date or a Save costs nothing for the thousands of
  // rows out of sight, and no cell keeps settings for a mark.
  main.List->OnGetCellColor = [this](TCellGrid*, int row, int col, TGridDrawState state, TColor& brush, QFont& font) {
    // A fixed column keeps its fixed colour; the name in it still shows
    // its marks by its font.
    TColor tint = brush;
    LookOf(row, col, tint, font);
    if (!state.Fixed) brush = tint;
  };
}

void TFirstRecordMarks::SetEnabled(bool enabled) {
  enabled_ = enabled;
  Apply();
}

void TFirstRecordMarks::SetOwn(records::TOwnList own) {
  own_ = std::move(own);
  Apply();
}

const records::TFirstRecords::TListMarker* TFirstRecordMarks::Marker() {
  std::shared_ptr<const records::TFirstRecords> first = keeper_.First();
  if (!enabled_ || !first) {
    marker_.reset();
    counts_.reset();
    return nullptr;
  }
  if (stale_ || first != counts_ || !marker_) {
    counts_ = std::move(first);
    marker_ = counts_->MarkerFor(main_.Observer->text(), main_.Sight->date().year(), main_.Area->currentText(), own_);
    stale_ = false;
  }
  return &*marker_;
}

unsigned TFirstRecordMarks::MarksOfRow(int row) {
  const records::TFirstRecords::TListMarker* marker = Marker();
  if (!marker || !main_.Sheet().IsSpeciesRow(row)) return records::fmNone;
  return marker->MarksOf(main_.List->CellTextView(TListSheet::colKey, row));
}

void TFirstRecordMarks::LookOf(int row, int col, TColor& brush, QFont& font) {
  const bool name = col == TListSheet::colName;
  if (!name && col != TListSheet::colSeen && col != TListSheet::colHeard) return;
  const unsigned marks = MarksOfRow(row);
  if (marks == records::fmNone) return;
  if (name) {
    // A lifer is new for the year and the area too: bold says all of it.
    if (marks & records::fmLifer) {
      font.setBold(true);
    } else {
      if (marks & records::fmYear) font.setItalic(true);
      if (marks & records::fmArea) font.setUnderline(true);
    }
  } else {
    brush = TintOf(marks);
  }
}

void TFirstRecordMarks::Apply() {
  stale_ = true;
  main_.List->viewport()->update();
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
