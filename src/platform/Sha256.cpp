#include "platform/Sha256.h"

#include <openssl/evp.h>

#include <QCryptographicHash>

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

}  // namespace

QByteArray Sha256(QByteArrayView bytes) {
  QByteArray digest(32, Qt::Uninitialized);
  unsigned int size = 0;
  if (EVP_Digest(bytes.data(), std::size_t(bytes.size()), reinterpret_cast<unsigned char*>(digest.data()), &size,
                 Algorithm(), nullptr) != 1 ||
      size != 32)
    // libcrypto fails only when short of memory: Qt's own code gives the
    // same bytes.
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
  return digest;
}

}  // namespace qbx
