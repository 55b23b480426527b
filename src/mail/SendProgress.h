#pragma once
// The wait for a mail server, which can be long (a slow server, or one that
// takes the connection and never answers, is given up only after its time
// limits), spent with the window alive: the submission runs on a thread of
// its own while the window goes on drawing itself and a small box says that
// the list is on its way and offers to stop it.

#include <QString>
#include <atomic>
#include <functional>

#include "mail/SmtpSubmit.h"

class QWidget;

namespace qbx {

// Runs submit on a thread of its own and returns its result. Meanwhile the
// caller's thread handles its events; after showAfterMs a box modal to
// window (none: to the program) shows text and a button that asks submit to
// stop through the flag it is handed. The box is named "SendProgress" and its
// button "StopSending", for tests.
TSmtpResult SubmitShowingProgress(QWidget* window, const QString& text,
                                  const std::function<TSmtpResult(const std::atomic<bool>* stop)>& submit,
                                  int showAfterMs = 400);

}  // namespace qbx
