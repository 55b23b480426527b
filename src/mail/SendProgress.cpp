#include "mail/SendProgress.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEventLoop>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

#include "platform/Dialogs.h"

namespace qbx {

TSmtpResult SubmitShowingProgress(QWidget* window, const QString& text,
                                  const std::function<TSmtpResult(const std::atomic<bool>* stop)>& submit,
                                  int showAfterMs) {
  std::atomic<bool> stop{false};
  TSmtpResult result;
  QEventLoop loop;

  QDialog box(window);
  box.setObjectName(QStringLiteral("SendProgress"));
  box.setWindowTitle(ApplicationTitle());
  // While the list is on its way the window is drawn and answers, but takes
  // no command: a Save, a New or a close halfway through a send would change
  // what is being sent.
  box.setWindowModality(window ? Qt::WindowModal : Qt::ApplicationModal);
  auto* layout = new QVBoxLayout(&box);
  auto* label = new QLabel(text, &box);
  label->setWordWrap(true);
  layout->addWidget(label);
  auto* bar = new QProgressBar(&box);
  bar->setRange(0, 0);  // no measure of how far: it moves while it waits
  bar->setTextVisible(false);
  layout->addWidget(bar);
  auto* button = new QPushButton(QCoreApplication::translate("Mail", "Stop sending"), &box);
  button->setObjectName(QStringLiteral("StopSending"));
  button->setAutoDefault(false);
  layout->addWidget(button, 0, Qt::AlignRight);
  const auto askToStop = [&] {
    stop = true;
    button->setEnabled(false);
    label->setText(QCoreApplication::translate("Mail", "Stopping..."));
  };
  QObject::connect(button, &QPushButton::clicked, &box, askToStop);
  // Escape or the window's close button stop it too; the box stays until the
  // thread has ended.
  QObject::connect(&box, &QDialog::rejected, &box, [&] {
    askToStop();
    box.show();
  });

  // A quick answer, as from a server nearby, shows no box at all.
  QTimer show;
  show.setSingleShot(true);
  QObject::connect(&show, &QTimer::timeout, &box, [&] { box.show(); });
  show.start(showAfterMs);

  std::thread worker([&] {
    result = submit(&stop);
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
  return result;
}

}  // namespace qbx
