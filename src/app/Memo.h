#pragma once
// The notes window: shows the help text and edits the startup defaults.

#include <QDialog>

class QPlainTextEdit;

namespace qbx {

class TF_Memo : public QDialog {
  Q_OBJECT

 public:
  explicit TF_Memo(QWidget* parent = nullptr);

  QPlainTextEdit* Memo;
};

}  // namespace qbx
