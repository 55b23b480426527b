#pragma once
// The message the provider writes to the local mail transfer agent when the
// compose window is not wanted, and the one the mail component hands to a
// mail server: an Internet message in UTF-8 with the text and every
// attachment encoded in base64, so no byte of a list file is changed on the
// way. It needs nothing but the C and C++ runtime, as the provider does.

#include <string>
#include <vector>

#include "mail/SimpleMapi.h"

namespace qbx::provider {

// A recipient address the provider passes on: it holds "@" and nothing that
// could end it early or be taken for an option, another header or more of a
// mailto: link (no "?", "&", "%", "#", ":" or quote). A leading
// "SMTP:" (how some programs write addresses) is dropped. Empty when the
// text is not such an address.
std::string UsableAddress(const char* text);

// Builds the whole message into out. Returns SUCCESS_SUCCESS, or
// MAPI_E_ATTACHMENT_NOT_FOUND / MAPI_E_ATTACHMENT_OPEN_FAILURE for a file that
// is missing or cannot be read, or MAPI_E_INVALID_RECIPS when no recipient
// has a usable address. now is the message date, seconds since the epoch.
// bccHeader: blind copies are named in a Bcc field, for sendmail -t to take
// and remove; a message handed to a mail server directly has none, its
// blind copies go in the envelope only.
ULONG BuildMimeMessage(const MapiMessage& message, long long now, std::string& out, bool bccHeader = true);

// Every recipient's usable address (to, copy and blind copy), in the
// message's order: the envelope of a message handed to a mail server.
std::vector<std::string> EnvelopeRecipients(const MapiMessage& message);

}  // namespace qbx::provider
