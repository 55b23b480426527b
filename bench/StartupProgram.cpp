// The start-up benchmark's program child: the program's start as its own
// main does it, linked as the program is (its libraries and no others), to
// the first painted frame of the species grid. With --usable, once the frame
// is there, a tick, a header-click sort and a search (a name typed key by
// key, each key searching) are timed and written to stdout. Messages are
// answered at once and written to stderr rather than waiting for a user.
//
//   startup_program [--usable] FOLDER

#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <cstring>
#include <ctime>

#include "FirstFrame.h"
#include "app/Main.h"
#include "grid/GridModule.h"
#include "platform/DesignFonts.h"
#include "platform/Dialogs.h"
#include "platform/StandardIcons.h"
#include "workbook/SpreadsheetServer.h"

namespace {

double MsSince(const QElapsedTimer& t) { return t.nsecsElapsed() / 1e6; }

// The processor time of the process so far: on a busy machine the wall
// clock also counts the time other programs had.
double CpuMs() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// A left click as the window system delivers one, without Qt Test (which
// the program does not link).
void Click(QWidget* widget, const QPoint& at) {
  const QPointF local(at);
  const QPointF global(widget->mapToGlobal(at));
  QMouseEvent press(QEvent::MouseButtonPress, local, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, local, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(widget, &release);
}

// Each character typed as a key press and release.
void Type(QWidget* widget, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(widget, &release);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using qbx::bench::Step;
  const bool usable = argc == 3 && std::strcmp(argv[1], "--usable") == 0;
  if (argc != 2 && !usable) return 2;
  const QString folder = QFile::decodeName(argv[argc - 1]);
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Step("main");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  Step("app");
  qbx::SetApplicationTitle(QStringLiteral("QBX birdlists"));
  qbx::UseDesignFonts();
  qbx::UseDeferredStandardIcons();
  qbx::RegisterSpreadsheetServer();
  Step("fonts");
  qbx::TGridModule gridModule;
  qbx::TScriptedDialogs dialogs;
  qbx::TDialogsOverride answered(dialogs);
  auto* window = new qbx::TF_Main(folder + QLatin1Char('/'));
  Step("window");
  qbx::bench::TFirstFrame first([&] {
    if (usable) {
      qbx::TCellGrid* grid = window->List;
      QElapsedTimer t;
      t.start();
      Click(grid->viewport(), grid->CellRect(3, 1).center());
      QCoreApplication::processEvents();
      const double tick = MsSince(t);
      t.restart();
      Click(grid->viewport(), grid->CellRect(2, 0).center());
      QCoreApplication::processEvents();
      const double sort = MsSince(t);
      // The name typed as a user types it: every key searches again. Typed
      // at once, the first key also learns the names the window had not
      // learnt yet in its idle moments; typed again, the names are known.
      double search = 0, searchCpuMs = 0, again = 0, againCpuMs = 0;
      for (const bool first : {true, false}) {
        window->FindEdit->clear();
        t.restart();
        const double cpu = CpuMs();
        window->FindEdit->setFocus();
        Type(window->FindEdit, QStringLiteral("Go-away-bird 99999"));
        QCoreApplication::processEvents();
        (first ? search : again) = MsSince(t);
        (first ? searchCpuMs : againCpuMs) = CpuMs() - cpu;
        // The name is in species 99999 and 999990 to 999999, whichever way
        // the sort left the rows.
        if (!grid->GetCellText(2, grid->Row()).startsWith(QStringLiteral("99999"))) {
          std::fprintf(stderr, "the search did not find the species: %s\n",
                       qPrintable(grid->GetCellText(2, grid->Row())));
          _exit(1);
        }
      }
      std::printf("%f %f %f %f %f %f\n", tick, sort, search, searchCpuMs, again, againCpuMs);
      for (const QString& text : dialogs.Texts()) std::fprintf(stderr, "message: %s\n", qPrintable(text));
      std::fflush(stdout);
    }
    _exit(0);  // the start is measured, not the tear-down
  });
  window->List->viewport()->installEventFilter(&first);
  window->show();
  Step("show");
  return app.exec();
}
