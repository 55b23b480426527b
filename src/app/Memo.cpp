#include "app/Memo.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "platform/DesignFonts.h"

namespace qbx {

TF_Memo::TF_Memo(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("F_Memo"));
  setWindowTitle(QStringLiteral("."));
  // An ordinary resizable window, not a dialog with a help button.
  setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint |
                 Qt::WindowCloseButtonHint);
  // It must never keep the program running once the main window is gone.
  setAttribute(Qt::WA_QuitOnClose, false);
  setFont(QFont(DesignFamily(u"MS Sans Serif"), 8));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Pad = new QPlainTextEdit(this);
  Pad->setObjectName(QStringLiteral("Pad"));
  Pad->setReadOnly(true);
  Pad->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  Pad->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  Pad->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  layout->addWidget(Pad);

  setGeometry(219, 107, 696, 480);
}

}  // namespace qbx
