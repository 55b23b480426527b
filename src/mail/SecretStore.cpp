// libsecret's headers come before any of Qt's: GLib's use names that Qt
// makes into keywords.
#include <libsecret/secret.h>

#include "mail/SmtpModule.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace qbx {
namespace {

const SecretSchema kSchema = {
    "org.qbx.Devurezi.MailServer",
    SECRET_SCHEMA_NONE,
    {
        {"server", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {"port", SECRET_SCHEMA_ATTRIBUTE_INTEGER},
        {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
        {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
    },
    0,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
};

// The store may first have to be started, or unlocked by the user in the
// desktop's own prompt; past this a store that has not answered counts as
// none, and the password is asked for and kept in memory instead.
constexpr std::chrono::seconds kStoreLimit{60};

enum TOperation { opLookup, opStore, opForget };

// One call to the store, run on a thread of its own so that a store that
// never answers cannot hold the program. Everything the thread touches is
// here, shared with it, so a call given up on can end whenever it does.
struct TCall {
  TOperation Operation = opLookup;
  std::string Server, Port, User, Label, Password;
  GCancellable* Cancel = g_cancellable_new();

  std::mutex Lock;
  std::condition_variable Done;
  bool Finished = false;
  bool Answered = false;      // the store answered without an error
  bool Found = false;         // lookup: a password is kept
  std::string FoundPassword;  // lookup: the password

  ~TCall() {
    g_object_unref(Cancel);
    // The password leaves no copy of ours behind in freed memory.
    std::fill(Password.begin(), Password.end(), '\0');
    std::fill(FoundPassword.begin(), FoundPassword.end(), '\0');
  }

  void Run() {
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("server"), Server.data());
    g_hash_table_insert(attributes, const_cast<char*>("port"), Port.data());
    g_hash_table_insert(attributes, const_cast<char*>("user"), User.data());
    GError* error = nullptr;
    switch (Operation) {
      case opLookup:
        if (gchar* found = secret_password_lookupv_sync(&kSchema, attributes, Cancel, &error)) {
          Found = true;
          FoundPassword = found;
          secret_password_free(found);
        }
        break;
      case opStore:
        secret_password_storev_sync(&kSchema, attributes, SECRET_COLLECTION_DEFAULT, Label.c_str(), Password.c_str(),
                                    Cancel, &error);
        break;
      case opForget: secret_password_clearv_sync(&kSchema, attributes, Cancel, &error); break;
    }
    g_hash_table_unref(attributes);
    const bool answered = error == nullptr;
    if (error) g_error_free(error);
    {
      std::lock_guard<std::mutex> guard(Lock);
      Answered = answered;
      Finished = true;
    }
    Done.notify_all();
  }
};

std::shared_ptr<TCall> NewCall(TOperation operation, const TSmtpAccount& account) {
  auto call = std::make_shared<TCall>();
  call->Operation = operation;
  call->Server = account.Server.toLower().toStdString();
  call->Port = std::to_string(account.Port);
  call->User = account.User.toStdString();
  return call;
}

// Runs the call and waits for it; false when the store did not answer in
// time or answered with an error.
bool Finish(const std::shared_ptr<TCall>& call) {
  std::thread([call] { call->Run(); }).detach();
  std::unique_lock<std::mutex> lock(call->Lock);
  if (call->Done.wait_for(lock, kStoreLimit, [&] { return call->Finished; })) return call->Answered;
  g_cancellable_cancel(call->Cancel);
  return false;
}

class TDesktopSecretStore final : public ISecretStore {
 public:
  bool Lookup(const TSmtpAccount& account, std::optional<QString>& password) override {
    password.reset();
    auto call = NewCall(opLookup, account);
    if (!Finish(call)) return false;
    std::lock_guard<std::mutex> guard(call->Lock);
    if (call->Found) password = QString::fromStdString(call->FoundPassword);
    return true;
  }

  bool Store(const TSmtpAccount& account, const QString& password) override {
    auto call = NewCall(opStore, account);
    // The name the desktop's password manager lists the password under.
    call->Label = QCoreApplication::translate("Mail", "Devurezi: mail server %1 (%2)")
                      .arg(QString::fromStdString(call->Server), QString::fromStdString(call->User))
                      .toStdString();
    call->Password = password.toStdString();
    return Finish(call);
  }

  void Forget(const TSmtpAccount& account) override { Finish(NewCall(opForget, account)); }
};

}  // namespace

ISecretStore& KeyringSecretStore() {
  static TDesktopSecretStore store;
  return store;
}

}  // namespace qbx
