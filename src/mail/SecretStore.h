#pragma once
// Where the mail server's password is kept between sessions: the desktop's
// secret store (the keyring, reached through libsecret), never a file. Tests
// put a store of their own in its place.

#include <QString>
#include <optional>

namespace qbx {

// The account a password belongs to.
struct TSmtpAccount {
  QString Server;
  int Port = 0;
  QString User;
  bool operator==(const TSmtpAccount&) const = default;
};

class ISecretStore {
 public:
  virtual ~ISecretStore() = default;
  // The password kept for the account, none when there is none. Returns
  // false when no secret store answered (none runs, or it is locked and
  // the user would not open it).
  virtual bool Lookup(const TSmtpAccount& account, std::optional<QString>& password) = 0;
  // Keeps the password for the account, in place of one kept before.
  // Returns false when no secret store took it.
  virtual bool Store(const TSmtpAccount& account, const QString& password) = 0;
  // Drops the account's password, if one is kept.
  virtual void Forget(const TSmtpAccount& account) = 0;
};

// The desktop's secret store, one for the process. Each call waits a few
// seconds at most for the store to answer; one that does not counts as no
// store.
ISecretStore& DesktopSecretStore();

}  // namespace qbx
