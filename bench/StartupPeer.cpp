// The start-up benchmark's peer, a program of its own: a plain Qt table
// window over the catalogue, every line split at commas into the items of a
// QTableWidget, as a Qt developer would write it. It links Qt Widgets alone,
// so its start pays for nothing the program needs.
//
//   startup_peer FOLDER

#include <unistd.h>

#include <QApplication>
#include <QFile>
#include <QTableWidget>
#include <QTextStream>
#include <vector>

#include "FirstFrame.h"

int main(int argc, char** argv) {
  using qbx::bench::Step;
  if (argc != 2) return 2;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  Step("main");
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  Step("app");
  QTableWidget table;
  QFile f(QFile::decodeName(argv[1]) + QStringLiteral("/devurezi.txt"));
  if (!f.open(QIODevice::ReadOnly)) return 1;
  QTextStream in(&f);
  table.setHorizontalHeaderLabels(in.readLine().split(u','));
  std::vector<QStringList> lines;
  while (!in.atEnd()) lines.push_back(in.readLine().split(u','));
  table.setColumnCount(10);
  table.setRowCount(static_cast<int>(lines.size()));
  for (int r = 0; r < static_cast<int>(lines.size()); ++r)
    for (int c = 0; c < lines[r].size() && c < 10; ++c) table.setItem(r, c, new QTableWidgetItem(lines[r][c]));
  table.resize(1000, 700);
  Step("window");
  qbx::bench::TFirstFrame first([] { _exit(0); });
  table.viewport()->installEventFilter(&first);
  table.show();
  Step("show");
  return app.exec();
}
