#pragma once
// SHA-256 through the system's libcrypto, which uses the processor's SHA
// instructions where it has them: several times quicker than Qt's own code
// for the same bytes. Files are digested by the tens of thousands in a
// collection, so the difference is a good part of what the store costs.

#include <QByteArray>
#include <QByteArrayView>

namespace qbx {

// The 32 bytes of the digest, as QCryptographicHash gives them. Safe to
// call from any thread.
QByteArray Sha256(QByteArrayView bytes);

}  // namespace qbx
