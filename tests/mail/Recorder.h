#pragma once
// The recording test provider: what it saw and how it answers. The provider
// library is loaded by the program's loader; a test opens the same file
// again, which gives the same loaded copy, and reaches its state through
// QbxRecorder().

#include <dlfcn.h>

#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "mail/SimpleMapi.h"

namespace qbx::test {

using TText = std::optional<std::string>;  // none for a null pointer

struct TRecordedRecip {
  ULONG Reserved = 0;
  ULONG Class = 0;
  TText Name;
  TText Address;
  std::string EntryID;  // the bytes the record pointed to
  bool operator==(const TRecordedRecip&) const = default;
};

struct TRecordedFile {
  ULONG Reserved = 0;
  ULONG Flags = 0;
  ULONG Position = 0;
  TText PathName;
  TText FileName;
  bool HasFileType = false;
  bool operator==(const TRecordedFile&) const = default;
};

struct TRecordedMail {
  LHANDLE Session = 0;
  ULONG_PTR UiParam = 0;
  FLAGS Flags = 0;
  ULONG Reserved = 0;
  TText Subject;
  TText NoteText;
  std::optional<TRecordedRecip> Originator;
  ULONG RecipCount = 0;
  bool HasRecipArray = false;
  std::vector<TRecordedRecip> Recips;
  ULONG FileCount = 0;
  bool HasFileArray = false;
  std::vector<TRecordedFile> Files;
};

struct TResolveCall {
  std::string Name;
  FLAGS Flags = 0;
  bool operator==(const TResolveCall&) const = default;
};

struct TResolveAnswer {
  ULONG Result = SUCCESS_SUCCESS;
  TText Name;
  TText Address;
  std::string EntryID;
};

struct TRecorder {
  std::vector<TResolveCall> Resolves;
  std::vector<TRecordedMail> Mails;
  // Answers by (recipient text, with the dialog flag). A text without an
  // answer resolves to itself, with the entry identifier "id:" + text.
  std::map<std::pair<std::string, bool>, TResolveAnswer> Answers;
  ULONG SendResult = SUCCESS_SUCCESS;
  int LiveBuffers = 0;  // resolved records not yet released

  void Reset() { *this = TRecorder(); }
};

// The recorder inside the provider library at path, loading it if needed.
inline TRecorder& RecorderIn(const char* path) {
  void* module = dlopen(path, RTLD_NOW | RTLD_LOCAL);
  if (!module) throw std::runtime_error(std::string("cannot load the recording provider: ") + dlerror());
  using TEntry = TRecorder* (*)();
  auto entry = reinterpret_cast<TEntry>(dlsym(module, "QbxRecorder"));
  if (!entry) throw std::runtime_error("the recording provider has no QbxRecorder");
  return *entry();
}

}  // namespace qbx::test

// The recording provider's own entry point (RecordingProvider.cpp).
extern "C" qbx::test::TRecorder* QbxRecorder();
