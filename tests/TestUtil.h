#pragma once
// Small helpers shared by the tests: scratch folders and files.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>
#include <ostream>
#include <stdexcept>

// GoogleTest prints a QString as its characters, not as two-byte objects.
inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace qbx::test {

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
    throw std::runtime_error("cannot write test file " + path.toStdString());
}

inline QByteArray ReadBytes(const QString& path) {
  QFile f(path);
  if (!f.open(QIODevice::ReadOnly)) return {};
  return f.readAll();
}

// A scratch folder that is removed with the object.
class TScratch {
 public:
  TScratch() {
    if (!dir_.isValid()) throw std::runtime_error("no temporary folder");
  }
  QString Path() const { return dir_.path() + u'/'; }
  QString File(const QString& name, const QByteArray& bytes) const {
    WriteBytes(Path() + name, bytes);
    return Path() + name;
  }

 private:
  QTemporaryDir dir_;
};

// The same draws on every run, so that a test over made-up rows fails the
// same way each time: next(n) is a whole number below n.
class TDraws {
 public:
  explicit TDraws(unsigned seed) : seed_(seed) {}
  unsigned operator()(unsigned n) { return (seed_ = seed_ * 1103515245u + 12345u) / 65536u % n; }

 private:
  unsigned seed_;
};

}  // namespace qbx::test
