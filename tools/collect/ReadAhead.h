#pragma once
// Reading and decoding the list files on a thread of their own, a few files
// ahead of the workbook writer, so that the two halves of a run share the
// machine's cores. The queue is short, so memory still holds only a few
// lists at a time.

#include <QString>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "app/ListFile.h"

namespace qbx::collect {

struct TReadFile {
  QString IoError;       // set when the file could not be read
  TListReadResult Read;  // the list, or the first fault with its line
};

// One file, read and decoded line by line (UTF-8, else Windows-1252).
TReadFile ReadOneListFile(const QString& path);

class TReadAhead {
 public:
  explicit TReadAhead(std::vector<QString> paths, std::size_t depth = 32);
  // Stops the reader and waits for it, also when not every file was taken.
  ~TReadAhead();
  TReadAhead(const TReadAhead&) = delete;
  TReadAhead& operator=(const TReadAhead&) = delete;

  // The next file in the order given. Call once per path.
  TReadFile Next();

 private:
  void Run();

  std::vector<QString> paths_;
  std::size_t depth_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<TReadFile> ready_;
  bool stop_ = false;
  std::thread reader_;  // last, so that it starts after the rest is set up
};

}  // namespace qbx::collect
