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

void TF_Main::FindChange() { ShowFound(Finder.FindRow(*List, TListSheet::colKey, FindEdit->text(), List->FixedRows(), +1)); }

void TF_Main::FindNext(int step) {
  ShowFound(Finder.FindRow(*List, TListSheet::colKey, FindEdit->text(), List->Row() + step, step));
}

void TF_Main::ShowFound(int row) {
  // A field that finds nothing turns pink; an empty one is plain again.
  const bool missed = row < 0 && !FindEdit->text().trimmed().isEmpty();
  FindEdit->setStyleSheet(missed ? QStringLiteral("QLineEdit { background: #ffd6d6; }") : QString());
  if (row < 0) return;
  List->CloseEditor();
  List->MoveCurrentCell(TListSheet::colSeen, row);
}

}  // namespace qbx
