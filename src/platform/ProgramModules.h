#pragma once
// Where the program's own loadable libraries are (the mail provider and
// the modules loaded when first used), and how a module is loaded.

#include <QString>

namespace qbx {

// The file the environment variable names, else fileName in the program
// folder (the folder of the running executable), else in ../lib/devurezi
// from there (the installed layout, /usr/bin and /usr/lib/devurezi). When
// none exists, the path beside the program. A build with tests or
// benchmarks also looks where it made its modules, before giving up.
QString ProgramModulePath(const char* environmentVariable, const QString& fileName);

// A module of the program opened and its entry point looked up (each caller
// calls it as its own type of entry point), or why there is none (the file missing, or not loadable,
// with the loader's words). The module is opened by its absolute path, so
// that no library folder is searched for a file of the same name, and is
// never unloaded: code of it may run on threads that outlive the caller.
struct TOpenedModule {
  enum TFault { mfNone, mfMissing, mfNotLoaded };
  void* Entry = nullptr;  // the entry point's address; null when the module has none
  TFault Fault = mfNone;
  QString LoaderError;  // for mfNotLoaded
};
TOpenedModule OpenProgramModule(const QString& path, const char* entryName);

// What the member is told when a module cannot be had, in the caller's
// words and translation: %1 is the module's file, and in NotLoaded %2 the
// loader's words.
struct TModuleTexts {
  QString Missing, NotLoaded, OtherVersion;
};

// A module of the program opened, its entry point called for the module's
// table, and the table checked by fits (its ABI number and its functions);
// nullptr, with what went wrong in *problem, when any of that fails.
template <typename TTable>
const TTable* LoadProgramModule(const QString& path, const char* entryName, const TModuleTexts& texts,
                                bool (*fits)(const TTable&), QString* problem) {
  const TOpenedModule opened = OpenProgramModule(path, entryName);
  if (opened.Fault == TOpenedModule::mfMissing) {
    *problem = texts.Missing.arg(path);
    return nullptr;
  }
  if (opened.Fault == TOpenedModule::mfNotLoaded) {
    *problem = texts.NotLoaded.arg(path, opened.LoaderError);
    return nullptr;
  }
  using TEntry = const TTable* (*)();
  const TTable* table = opened.Entry ? reinterpret_cast<TEntry>(opened.Entry)() : nullptr;
  if (!table || !fits(*table)) {
    *problem = texts.OtherVersion.arg(path);
    return nullptr;
  }
  return table;
}

}  // namespace qbx
