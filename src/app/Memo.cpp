#include "app/Memo.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace qbx {

TF_Memo::TF_Memo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Memo"));
  // The program ends with its main window; an open notes window must not
  // keep it running.
  setAttribute(Qt::WA_QuitOnClose, false);
  auto* layout = new QVBoxLayout(this);
  Memo = new QPlainTextEdit(this);
  Memo->setReadOnly(true);
  layout->addWidget(Memo);
  resize(560, 420);
}

}  // namespace qbx
