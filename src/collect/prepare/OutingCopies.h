#pragma once
// Copies of one outing in a run without a store. Members mail a list again
// when the first copy was cut short or when they added to it. Before the
// run every file's header is read to find the files that record the same
// outing; when the first of them comes up, they are all read and one kept
// by the rule for copies (CopyRule.h).

#include <QHash>
#include <QString>
#include <optional>
#include <vector>

#include "collect/prepare/CopyRule.h"
#include "collect/scan/ListFiles.h"

namespace qbx::collect {

class TOutingCopies {
 public:
  // Reads the outing of every file that has no problem, two files at once.
  explicit TOutingCopies(const TListFileNames& files);

  // Whether the file is a copy of an outing that has other copies.
  bool HasCopies(std::size_t file) const { return groupOf_.contains(file); }
  // The kept copy of the file's outing; none when no copy is whole. The
  // copies are read the first time one of them is asked for.
  std::optional<std::size_t> Kept(std::size_t file);
  // Why a copy is passed over for the kept one, for its row.
  QString PassedOver(std::size_t file);

 private:
  struct TCopies {
    std::vector<std::size_t> Files;
    bool Decided = false;
    std::optional<std::size_t> Kept;  // none when no copy is whole
    std::vector<TCopyFacts> Copies;   // of Files, in their order
  };
  TCopies& Decide(std::size_t group);

  const TListFileNames& files_;
  QHash<std::size_t, std::size_t> groupOf_;  // file -> its copies, for files that have copies
  std::vector<TCopies> groups_;
};

}  // namespace qbx::collect
