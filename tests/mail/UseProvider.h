#pragma once
// The mail provider a test program uses, chosen once before any test runs:
// the program looks for its provider once per process.

#include <gtest/gtest.h>

#include <QByteArray>

namespace qbx::test {

class TUseProvider : public ::testing::Environment {
 public:
  explicit TUseProvider(const char* library) : library_(library) {}
  void SetUp() override { qputenv("QBX_MAPI_LIBRARY", library_); }

 private:
  QByteArray library_;
};

}  // namespace qbx::test
