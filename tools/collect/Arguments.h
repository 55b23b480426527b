#pragma once
// devurezi-collect's command line, read into the options of a collection.

#include <optional>

#include "collect/Collect.h"

namespace qbx::collect {

// The options the command line asks for; none when the run ends here:
// Exit is then its status (0 after --help, kExitBadArguments for arguments
// that cannot be used, told on standard error).
struct TArguments {
  std::optional<TCollectOptions> Options;
  int Exit = 0;
};

// Reads QCoreApplication::arguments(); argv gives the bytes of names that
// are not UTF-8.
TArguments ReadArguments(int argc, char** argv);

// Tells an argument that cannot be used; returns kExitBadArguments.
int BadArguments(const QString& message);

}  // namespace qbx::collect
