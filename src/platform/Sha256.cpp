#include "platform/Sha256.h"

#include <openssl/evp.h>

#include <QCryptographicHash>
#include <memory>

namespace qbx {
namespace {

// The algorithm looked up once: fetching it costs more than digesting a
// short text.
const EVP_MD* Algorithm() {
  static const EVP_MD* const md = [] {
    const EVP_MD* fetched = EVP_MD_fetch(nullptr, "SHA256", nullptr);
    return fetched ? fetched : EVP_sha256();
  }();
  return md;
}

struct TContextFree {
  void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

}  // namespace

QByteArray Sha256(QByteArrayView bytes) {
  // One context a thread, used again for every digest it makes.
  thread_local const std::unique_ptr<EVP_MD_CTX, TContextFree> context(EVP_MD_CTX_new());
  QByteArray digest(32, Qt::Uninitialized);
  unsigned int size = 0;
  if (!context || EVP_DigestInit_ex2(context.get(), Algorithm(), nullptr) != 1 ||
      EVP_DigestUpdate(context.get(), bytes.data(), std::size_t(bytes.size())) != 1 ||
      EVP_DigestFinal_ex(context.get(), reinterpret_cast<unsigned char*>(digest.data()), &size) != 1 || size != 32)
    // libcrypto fails only when short of memory: Qt's own code gives the
    // same bytes.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
  return digest;
}

}  // namespace qbx
