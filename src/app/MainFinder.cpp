// The species finder in the header panel, with its keys: Ctrl+F to find,
// Enter or F3 for the next match, Shift+F3 for the previous, Escape back to
// the grid with the found species' seen box current.

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

#include "app/Main.h"
#include "platform/Errors.h"

namespace qbx {
namespace {

// Escape in the find field hands the keyboard back to the grid.
class TFindEscape final : public QObject {
 public:
  TFindEscape(QLineEdit* edit, QWidget* grid) : QObject(edit), grid_(grid) { edit->installEventFilter(this); }
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::KeyPress || static_cast<QKeyEvent*>(event)->key() != Qt::Key_Escape) return false;
    grid_->setFocus(Qt::ShortcutFocusReason);
    return true;
  }

 private:
  QWidget* grid_;
};

}  // namespace

void TF_Main::CreateFinder() {
  FindEdit = new QLineEdit(Panel1);
  FindEdit->setObjectName(QStringLiteral("FindEdit"));
  FindEdit->setGeometry(560, 5, 175, 21);
  FindEdit->setClearButtonEnabled(true);
  // The texts are set by RetranslateUi.
  labels_.Find = new QLabel(Panel1);
  labels_.Find->setGeometry(530, 8, 28, 16);
  new TFindEscape(FindEdit, List);

  connect(FindEdit, &QLineEdit::textEdited, this, [this] { Guard([this] { FindChange(); }); });
  connect(FindEdit, &QLineEdit::returnPressed, this, [this] { Guard([this] { FindNext(+1); }); });

  auto* focusFind = new QAction(this);
  focusFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  connect(focusFind, &QAction::triggered, this, [this] {
    FindEdit->setFocus(Qt::ShortcutFocusReason);
    FindEdit->selectAll();
  });
  auto* next = new QAction(this);
  next->setShortcut(QKeySequence(Qt::Key_F3));
  connect(next, &QAction::triggered, this, [this] { Guard([this] { FindNext(+1); }); });
  auto* previous = new QAction(this);
  previous->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
  connect(previous, &QAction::triggered, this, [this] { Guard([this] { FindNext(-1); }); });
  addActions({focusFind, next, previous});
}

void TF_Main::FindChange() {
  LearnNames(-1);
  ShowFound(Finder.FindRow(*List, TListSheet::colKey, FindEdit->text(), List->FixedRows(), +1));
}

void TF_Main::FindNext(int step) {
  LearnNames(-1);
  ShowFound(Finder.FindRow(*List, TListSheet::colKey, FindEdit->text(), List->Row() + step, step));
}

void TF_Main::StartLearningNames(const QString& catalogue, std::optional<std::size_t> fingerprint, qsizetype species,
                                 int firstRow) {
  Finder.Begin(species);
  namesToLearn_ = std::make_unique<TNamesToLearn>();
  namesToLearn_->Fingerprint = fingerprint;
  namesToLearn_->Row = firstRow;
  try {
    namesToLearn_->Reader = std::make_unique<TDelimitedFileReader>(
        catalogue, List->FieldSeparator, List->TildeLineBreaks ? TFieldBreaks::fbTilde : TFieldBreaks::fbLineFeed);
  } catch (const std::exception&) {
    // Read a moment ago and gone now: the names in the grid are learnt
    // when the first search comes.
  }
  if (!namesTimer_) {
    namesTimer_ = new QTimer(this);
    namesTimer_->setInterval(0);
    connect(namesTimer_, &QTimer::timeout, this, [this] {
      // A slice takes under a millisecond, short enough not to hold up a
      // key typed or a click meanwhile.
      constexpr qsizetype kSlice = 5'000;
      Guard([this] { LearnNames(kSlice); });
    });
  }
  namesTimer_->start();
}

void TF_Main::LearnNames(qsizetype lines) {
  if (!namesToLearn_) return;
  TNamesToLearn& learning = *namesToLearn_;
  bool done = false;
  if (learning.Reader) {
    try {
      for (qsizetype i = 0; lines < 0 || i < lines; ++i) {
        const std::vector<QStringView>* fields = learning.Reader->Next();
        if (!fields) {
          done = true;
          break;
        }
        if (learning.Row++ < 1) continue;  // the captions
        const auto field = [&](std::size_t f) { return f < fields->size() ? (*fields)[f] : QStringView(); };
        Finder.Add(field(TListSheet::catKey), field(TListSheet::catAfrikaans), field(TListSheet::catEnglish));
      }
    } catch (const std::exception&) {
      learning.Reader.reset();
    }
  }
  if (!learning.Reader) {
    // The file could not be read again: the finder learns the names the
    // grid shows, which still finds every species by the name in view.
    Finder.Begin(List->RowCount() - List->FixedRows());
    for (int r = List->FixedRows(); r < List->RowCount(); ++r)
      Finder.Add(List->GetCellText(TListSheet::colKey, r), List->GetCellText(TListSheet::colName, r), QStringView());
    learning.Fingerprint.reset();
    done = true;
  }
  if (!done) return;
  indexedCatalogue_ = learning.Fingerprint;
  namesToLearn_.reset();
  if (namesTimer_) namesTimer_->stop();
}

void TF_Main::ShowFound(int row) {
  // A field that finds nothing turns pink; an empty one is plain again.
  const bool missed = row < 0 && !FindEdit->text().trimmed().isEmpty();
  FindEdit->setStyleSheet(missed ? QStringLiteral("QLineEdit { background: #ffd6d6; color: black; }") : QString());
  if (row < 0) return;
  List->CloseEditor();
  List->MoveCurrentCell(TListSheet::colSeen, row);
}

}  // namespace qbx
