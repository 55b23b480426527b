#pragma once
// Where the program's own loadable libraries are: the mail provider, the
// mail-server module and the workbook files module.

#include <QString>

namespace qbx {

// The file the environment variable names, else fileName in the program
// folder (the folder of the running executable), else in ../lib/devurezi
// from there (the installed layout, /usr/bin and /usr/lib/devurezi). When
// none exists, the path beside the program. A build with tests or
// benchmarks also looks where it made its modules, before giving up.
QString ProgramModulePath(const char* environmentVariable, const QString& fileName);

}  // namespace qbx
