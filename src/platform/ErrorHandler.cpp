// The central handler shows its message in a message box, so it belongs to
// the part of platform that has the dialogs; the errors themselves need Qt
// Core only.

#include "platform/Dialogs.h"

#include <QCoreApplication>
#include "platform/Errors.h"

namespace qbx {

void HandleException(std::exception_ptr error) {
  QString message;
  try {
    std::rethrow_exception(error);
  } catch (const EAbort&) {
    return;
  } catch (const EQbxError& e) {
    message = e.Message();
  } catch (const std::bad_alloc&) {
    message = QCoreApplication::translate("platform", "Out of memory");
  } catch (const std::exception& e) {
    message = QString::fromUtf8(e.what());
  } catch (...) {
    message = QCoreApplication::translate("platform", "Unknown error");
  }
  try {
    Dialogs().ShowMessage({TMsgKind::mkError, ApplicationTitle(), DisplayMessage(message), mbOK});
  } catch (...) {
    // The handler is the last stop: a failure to show the message must not
    // escape into the event loop.
  }
}

bool Guard(const std::function<void()>& action) {
  try {
    action();
    return true;
  } catch (...) {
    HandleException(std::current_exception());
    return false;
  }
}

}  // namespace qbx
