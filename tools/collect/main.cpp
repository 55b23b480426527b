// devurezi-collect: collects the list files members mailed to the club into
// one workbook, or a store and a workbook from it. See collect/Collect.h.

#include <QCoreApplication>

#include "Arguments.h"
#include "collect/Collect.h"
#include "platform/Errors.h"

using namespace qbx;
using namespace qbx::collect;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("devurezi-collect"));
  const TArguments arguments = ReadArguments(argc, argv);
  if (!arguments.Options) return arguments.Exit;
  try {
    return Collect(*arguments.Options).ExitStatus();
  } catch (const EQbxError& e) {
    // A missing input or an unreadable catalogue: nothing was written.
    return BadArguments(e.Message());
  }
}
