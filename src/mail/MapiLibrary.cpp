#include "mail/MapiLibrary.h"

#include <dlfcn.h>

#include <QFile>
#include <QFileInfo>

#include "platform/ProgramModules.h"

namespace qbx::mapi {
namespace {

// The loader's state lives as long as the process; its destructor runs at
// exit and unloads the provider.
struct TLoader {
  bool tested = false;
  void* module = nullptr;
  LPMAPISENDMAIL sendMail = nullptr;
  LPMAPIRESOLVENAME resolveName = nullptr;
  LPMAPIFREEBUFFER freeBuffer = nullptr;

  ~TLoader() {
    if (module) dlclose(module);
  }

  void EnsureTested() {
    if (tested) return;
    // Set before the test runs, so that a test that finds nothing (or fails
    // half-way) is not repeated.
    tested = true;
    const QFileInfo file(ProviderPath());
    if (!file.isFile()) return;
    // An absolute path keeps dlopen from searching the library folders for a
    // different file of the same name.
    module = dlopen(QFile::encodeName(file.absoluteFilePath()).constData(), RTLD_NOW | RTLD_LOCAL);
  }

  template <typename TEntry>
  TEntry Entry(TEntry& cached, const char* name) {
    EnsureTested();
    if (!cached && module) cached = reinterpret_cast<TEntry>(dlsym(module, name));
    return cached;
  }
};

TLoader& Loader() {
  static TLoader loader;
  return loader;
}

}  // namespace

QString ProviderPath() { return ProgramModulePath("QBX_MAPI_LIBRARY", QStringLiteral("libqbxmapi.so")); }

bool ProviderAvailable() {
  TLoader& l = Loader();
  return l.Entry(l.sendMail, "MAPISendMail") != nullptr;
}

ULONG MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags, ULONG reserved) {
  TLoader& l = Loader();
  const auto entry = l.Entry(l.sendMail, "MAPISendMail");
  if (!entry) return MAPI_USER_ABORT;
  return entry(session, uiParam, message, flags, reserved);
}

ULONG MAPIResolveName(LHANDLE session, ULONG_PTR uiParam, LPSTR name, FLAGS flags, ULONG reserved,
                      lpMapiRecipDesc* recip) {
  TLoader& l = Loader();
  const auto entry = l.Entry(l.resolveName, "MAPIResolveName");
  if (!entry) return MAPI_USER_ABORT;
  return entry(session, uiParam, name, flags, reserved, recip);
}

ULONG MAPIFreeBuffer(LPVOID buffer) {
  TLoader& l = Loader();
  const auto entry = l.Entry(l.freeBuffer, "MAPIFreeBuffer");
  if (!entry) return MAPI_USER_ABORT;
  return entry(buffer);
}

}  // namespace qbx::mapi
