/*
 * Runs one scan step: the sink picks the files it reads, a TReadAhead reads and prepares them on
 * its own thread, and the loop hands the sink each file read and each folder that cannot be read,
 * in the step's order.
 */
#include "collect/Pipeline.h"

#include <optional>
#include <vector>

namespace qbx::collect {

void RunStep(const TScanStep& files, TSink& sink) {
  sink.Begin(files);
  std::vector<std::size_t> toRead;
  for (std::size_t i = 0; i < files.size(); ++i)
    if (!files.HasProblem(i) && sink.Wants(files, i)) toRead.push_back(i);
  sink.Chosen();
  std::size_t k = 0;  // the place of the file read, on the reader thread
  std::optional<TReadAhead> reader;
  if (!toRead.empty()) {
    const TSink::TReading how = sink.Reading();
    reader.emplace(
        toRead.size(), [&](std::size_t n) { return files.Native(toRead[n]); }, how.Depth,
        [&](TReadFile& file) { sink.Prepare(file, k++); }, how.Hash);
  }
  auto next = toRead.cbegin();
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (files.HasProblem(i)) {
      sink.Unreadable(files[i], i);
    } else if (next != toRead.cend() && *next == i) {
      // Next() yields the files in toRead's order, so the file it returns here is the one at place
      // i.
      sink.Take(files, i, reader->Next());
      ++next;
    }
  }
}

}  // namespace qbx::collect
