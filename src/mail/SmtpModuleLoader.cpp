// The program's side of the mail-server module: SubmitBySmtp and
// DesktopSecretStore load libqbxsmtp.so on first use and pass the call on.
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include "mail/SmtpModule.h"
#include "platform/ProgramModules.h"

namespace qbx {
namespace {

struct TLoadedModule {
  const TSmtpModule* Module = nullptr;
  // Why there is none, in words for the member's message.
  QString Problem;
};

bool Fits(const TSmtpModule& module) { return module.Abi == kSmtpModuleAbi && module.Submit && module.SecretStore; }

TLoadedModule Load() {
  TLoadedModule loaded;
  const TModuleTexts texts{
      QCoreApplication::translate("Mail",
                                  "the program's mail-server part %1 is missing; install the "
                                  "program again"),
      QCoreApplication::translate("Mail", "the program's mail-server part %1 could not be loaded: %2"),
      QCoreApplication::translate("Mail",
                                  "the program's mail-server part %1 belongs to another "
                                  "version of the program; install the program again")};
  loaded.Module = LoadProgramModule<TSmtpModule>(SmtpModulePath(), kSmtpModuleEntry, texts, &Fits, &loaded.Problem);
  return loaded;
}

const TLoadedModule& Loaded() {
  // Loaded once per process, whichever thread asks first.
  static const TLoadedModule loaded = Load();
  return loaded;
}

// Without the module no secret store answers, so a password lasts for the
// session, as on a desktop without a keyring.
class TNoSecretStore final : public ISecretStore {
 public:
  bool Lookup(const TSmtpAccount&, std::optional<QString>& password) override {
    password.reset();
    return false;
  }
  bool Store(const TSmtpAccount&, const QString&) override { return false; }
  void Forget(const TSmtpAccount&) override {}
};

}  // namespace

QString SmtpModulePath() { return ProgramModulePath("QBX_SMTP_MODULE", QStringLiteral("libqbxsmtp.so")); }

TSmtpResult SubmitBySmtp(const TSmtpSettings& settings, const QString& password, const std::string& sender,
                         const std::vector<std::string>& recipients, const std::string& message,
                         const TSmtpLimits& limits, const std::atomic<bool>* stop) {
  const TLoadedModule& loaded = Loaded();
  if (loaded.Module) return loaded.Module->Submit(settings, password, sender, recipients, message, limits, stop);
  TSmtpResult result;
  result.Outcome = soFailed;
  result.Detail = loaded.Problem;
  result.MessageBytes = static_cast<long long>(message.size());
  return result;
}

ISecretStore& DesktopSecretStore() {
  const TLoadedModule& loaded = Loaded();
  if (loaded.Module) return loaded.Module->SecretStore();
  static TNoSecretStore none;
  return none;
}

}  // namespace qbx
