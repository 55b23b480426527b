// The species finder in the header panel, with its keys: Ctrl+F to find,
// Enter or F3 for the next match, Shift+F3 for the previous, Escape back to
// the grid with the found species' seen box current.

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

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
  LearnNames(true);
  ShowFound(Finder.FindRow(*List, TListSheet::colKey, FindEdit->text(), List->FixedRows(), +1));
}

void TF_Main::FindNext(int step) {
  LearnNames(true);
  ShowFound(Finder.FindRow(*List, TListSheet::colKey, FindEdit->text(), List->Row() + step, step));
}

void TF_Main::StartLearningNames(const QString& catalogue, std::optional<std::size_t> fingerprint, qsizetype species,
                                 int firstRow) {
  namesToLearn_ = std::make_unique<TNamesToLearn>();
  TNamesToLearn& learning = *namesToLearn_;
  learning.Fingerprint = fingerprint;
  const QChar separator = List->FieldSeparator;
  const TFieldBreaks breaks = List->TildeLineBreaks ? TFieldBreaks::fbTilde : TFieldBreaks::fbLineFeed;
  learning.Thread = std::thread([this, &learning, catalogue, species, firstRow, separator, breaks] {
    try {
      TDelimitedFileReader reader(catalogue, separator, breaks);
      learning.Learnt.Begin(species);
      int row = firstRow;  // the grid row the line would be read into
      while (!learning.Stop) {
        const std::vector<QStringView>* fields = reader.Next();
        if (!fields) break;
        if (row++ < 1) continue;  // the captions
        const auto field = [&](std::size_t f) { return f < fields->size() ? (*fields)[f] : QStringView(); };
        learning.Learnt.Add(field(TListSheet::catKey), field(TListSheet::catAfrikaans), field(TListSheet::catEnglish));
      }
    } catch (const std::exception&) {
      // Read a moment ago and gone now: the names in the grid are learnt
      // instead.
      learning.Failed = true;
    }
    learning.Done = true;
    if (!learning.Stop) QMetaObject::invokeMethod(this, [this] { Guard([this] { LearnNames(false); }); });
  });
}

void TF_Main::LearnNames(bool wait) {
  if (!namesToLearn_) return;
  TNamesToLearn& learning = *namesToLearn_;
  if (!wait && !learning.Done) return;
  learning.Thread.join();
  if (learning.Failed) {
    // The file could not be read again: the finder learns the names the
    // grid shows, which still finds every species by the name in view.
    Finder.Begin(List->RowCount() - List->FixedRows());
    for (int r = List->FixedRows(); r < List->RowCount(); ++r)
      Finder.Add(List->GetCellText(TListSheet::colKey, r), List->GetCellText(TListSheet::colName, r), QStringView());
    indexedCatalogue_.reset();
  } else {
    Finder = std::move(learning.Learnt);
    indexedCatalogue_ = learning.Fingerprint;
  }
  namesToLearn_.reset();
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
