#pragma once
// Where the program's own loadable libraries are: the mail provider and the
// mail-server module.

#include <QString>

namespace qbx {

// The file the environment variable names, else fileName in the program
// folder (the folder of the running executable), else in ../lib/devurezi
// from there (the installed layout, /usr/bin and /usr/lib/devurezi). When
// none exists, the path beside the program.
QString ProgramModulePath(const char* environmentVariable, const QString& fileName);

}  // namespace qbx
