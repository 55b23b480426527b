#pragma once
// The process-wide loader of the mail provider library. The first call of any
// of the three entry points decides, once for the whole process, whether the
// desktop offers a provider and loads it; the decision is never taken again,
// not even when it found nothing. Entry addresses are looked up by name on
// first use and kept; a failed lookup is tried again on the next call.
//
// Where the provider is: the library the environment variable
// QBX_MAPI_LIBRARY names, else libqbxmapi.so in the program folder (the
// folder of the running executable), else in ../lib/devurezi from there (the
// installed layout). It is present when that file exists and loads. The library is unloaded when the process ends.
//
// Called on the user-interface thread only; nothing here is guarded.

#include <QString>

#include "mail/SimpleMapi.h"

namespace qbx::mapi {

// Each calls the provider's entry point of the same name and returns its
// result, or MAPI_USER_ABORT (1) without calling anything when there is no
// provider or it lacks the entry point.
ULONG MAPISendMail(LHANDLE session, ULONG_PTR uiParam, lpMapiMessage message, FLAGS flags, ULONG reserved);
ULONG MAPIResolveName(LHANDLE session, ULONG_PTR uiParam, LPSTR name, FLAGS flags, ULONG reserved,
                      lpMapiRecipDesc* recip);
ULONG MAPIFreeBuffer(LPVOID buffer);

// Whether the desktop offers a provider that can send: runs the availability
// test if no call has run it yet, and looks the send entry point up.
bool ProviderAvailable();

// The file the availability test looks at, as it would look now. Informative
// only: the test itself has run at most once.
QString ProviderPath();

}  // namespace qbx::mapi
