#include <QApplication>
#include <QDir>

#include "app/Main.h"
#include "grid/GridModule.h"
#include "platform/DesignFonts.h"
#include "platform/Dialogs.h"
#include "platform/Errors.h"
#include "platform/StandardIcons.h"
#include "workbook/SpreadsheetServer.h"

namespace {

// Nothing may leave an event handler as an exception: the handlers guard
// themselves, and this catches whatever slips past them.
class TApplication final : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      qbx::HandleException(std::current_exception());
      return false;
    }
  }
};

}  // namespace

int main(int argc, char* argv[]) {
  TApplication app(argc, argv);
  qbx::SetApplicationTitle(QStringLiteral("QBX birdlists"));
  QApplication::setApplicationName(QStringLiteral("QBX birdlists"));
  // Lets the desktop match the window to its entry and icon.
  QGuiApplication::setDesktopFileName(QStringLiteral("org.qbx.Devurezi"));
  qbx::UseDesignFonts();
  qbx::UseDeferredStandardIcons();
  qbx::RegisterSpreadsheetServer();
  qbx::TGridModule gridModule;

  qbx::TF_Main mainWindow(QCoreApplication::applicationDirPath());
  mainWindow.Arguments = QCoreApplication::arguments().mid(1);

  mainWindow.show();
  return app.exec();
}
