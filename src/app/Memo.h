#pragma once
// The notes window: shows the help text, and is the small editor of the
// startup defaults.

#include <QDialog>

class QPlainTextEdit;

namespace qbx {

class TF_Memo : public QDialog {
  Q_OBJECT

 public:
  explicit TF_Memo(QWidget* parent = nullptr);

  // The one control: plain text, wrapped at the window edge, read-only
  // unless the defaults are being edited.
  QPlainTextEdit* Pad;
};

}  // namespace qbx
