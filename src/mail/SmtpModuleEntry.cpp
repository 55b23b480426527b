// The entry point of libqbxsmtp.so, the only name the module exports.
#include "mail/SmtpModule.h"

extern "C" __attribute__((visibility("default"))) const qbx::TSmtpModule* qbx_smtp_module() {
  static const qbx::TSmtpModule module{qbx::kSmtpModuleAbi, &qbx::SubmitWithCurl, &qbx::KeyringSecretStore};
  return &module;
}
