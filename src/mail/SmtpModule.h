#pragma once
// Sending through a mail server and the desktop's secret store live in a
// module of their own, libqbxsmtp.so, which the program loads the first time
// a member sends through a mail server or a password is looked for. libcurl
// and libsecret bring some forty shared libraries with them (TLS, Kerberos,
// LDAP, GLib's I/O); loaded with the program, they were a fifth of its
// start-up, for a feature most starts never use.
//
// The module is built with the program from the same sources and loaded only
// if it carries the same kSmtpModuleAbi. Where it is: the file the
// environment variable QBX_SMTP_MODULE names, else libqbxsmtp.so in the
// program folder, else in ../lib/devurezi from there (the installed layout),
// as for the mail provider. It stays loaded until the process ends.

#include <string>
#include <vector>

#include "mail/SecretStore.h"
#include "mail/SmtpSubmit.h"

namespace qbx {

// Changed whenever TSmtpModule or a type it passes changes.
inline constexpr int kSmtpModuleAbi = 2;

struct TSmtpModule {
  int Abi = kSmtpModuleAbi;
  TSmtpResult (*Submit)(const TSmtpSettings& settings, const QString& password, const std::string& sender,
                        const std::vector<std::string>& recipients, const std::string& message,
                        const TSmtpLimits& limits, const std::atomic<bool>* stop) = nullptr;
  ISecretStore& (*SecretStore)() = nullptr;
};

// The module's one exported entry point, looked up by this name.
inline constexpr char kSmtpModuleEntry[] = "qbx_smtp_module";
using TSmtpModuleEntry = const TSmtpModule* (*)();

// Inside the module: the submission through libcurl and the store through
// libsecret, which the program reaches through SubmitBySmtp and
// DesktopSecretStore.
TSmtpResult SubmitWithCurl(const TSmtpSettings& settings, const QString& password, const std::string& sender,
                           const std::vector<std::string>& recipients, const std::string& message,
                           const TSmtpLimits& limits, const std::atomic<bool>* stop);
ISecretStore& KeyringSecretStore();

// The file the program would load the module from, as it would look now.
QString SmtpModulePath();

}  // namespace qbx

// The entry point as the module defines it.
extern "C" const qbx::TSmtpModule* qbx_smtp_module();
