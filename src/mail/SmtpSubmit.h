#pragma once
// One message handed to a mail server over SMTP, with libcurl: the
// connection, TLS with the server's certificate checked against the
// system's authorities, the login and the submission, each within a time
// limit. No user interface here; the outcome says what happened.

#include <QString>
#include <atomic>
#include <string>
#include <vector>

#include "mail/SmtpSettings.h"

namespace qbx {

enum TSmtpOutcome {
  soNone,                // nothing went through the mail server
  soSent,                // the server took the message
  soCancelled,           // the user did not give the password
  soSettings,            // the settings cannot be used (TSmtpSettings::Problem)
  soAttachment,          // a file to attach could not be read
  soNotReached,          // no connection to the server
  soNoSecureConnection,  // TLS could not be started
  soNotTrusted,          // the server's certificate is not trusted
  soLoginRefused,        // the user name or password was refused
  soLoginNeeded,         // the server wants a login and none is set
  soTooLarge,            // the message is over the server's size limit
  soSenderRefused,       // the sender address was refused
  soRecipientRefused,    // a recipient was refused
  soDropped,             // the connection broke off or the server fell silent
  soStopped,             // the member stopped the sending before it was done
  soRefused,             // any other refusal by the server
  soFailed,              // anything else (libcurl's own words in Detail)
};

struct TSmtpResult {
  TSmtpOutcome Outcome = soNone;
  // The server's last reply line for a refusal, or libcurl's description.
  QString Detail;
  // The server accepted the login (a password it took may be kept).
  bool LoggedIn = false;
  long long MessageBytes = 0;
};

// The time limits of one submission, in milliseconds.
struct TSmtpLimits {
  long ConnectMs = 20000;  // to connect and finish the TLS handshake
  long ReplyMs = 30000;    // for each reply of the server
  long TotalMs = 300000;   // for the whole submission
};

// Submits message (a whole Internet message, CR LF line ends) from the
// envelope sender to the envelope recipients. password is used only when
// settings.User is set.
//
// Certificates are checked against the system's authorities. Tests name
// their own authority's certificate file in the environment variable
// QBX_SMTP_TEST_CA_FILE, which then is the only one trusted.
//
// It may run on a thread of its own. Once *stop turns true (stop may be
// null) the submission ends within about a second with soStopped, whatever
// it was waiting for; a message the server had confirmed by then is sent
// all the same.
TSmtpResult SubmitBySmtp(const TSmtpSettings& settings, const QString& password, const std::string& sender,
                         const std::vector<std::string>& recipients, const std::string& message,
                         const TSmtpLimits& limits = {}, const std::atomic<bool>* stop = nullptr);

}  // namespace qbx
