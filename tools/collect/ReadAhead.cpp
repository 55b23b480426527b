/*
 * Runs a reader thread that reads and decodes each path in turn and queues at most depth_ results.
 * Next takes them in path order, and each side wakes the other through changed_ after every push
 * or pop. The destructor sets stop_ and joins, so the paths not yet read are skipped.
 */
#include "ReadAhead.h"

#include <QFile>

#include "platform/TextFile.h"

namespace qbx::collect {

TReadFile ReadOneListFile(const QString& path) {
  TReadFile out;
  QFile f(path);
  QByteArray bytes;
  if (f.open(QIODevice::ReadOnly)) bytes = f.readAll();
  // A failed open and a read error after opening both end here, with Qt's text for the cause and
  // no list.
  if (!f.isOpen() || f.error() != QFileDevice::NoError) {
    out.IoError = f.errorString();
    return out;
  }
  // Lists come from members' machines with any date separator; the reader
  // takes "/", "-", "." and a blank alike.
  out.Read = ReadListFile(SplitLines(DecodeText(bytes)), u'/');
  return out;
}

TReadAhead::TReadAhead(std::vector<QString> paths, std::size_t depth)
    : paths_(std::move(paths)), depth_(depth), reader_([this] { Run(); }) {}

TReadAhead::~TReadAhead() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  reader_.join();
}

void TReadAhead::Run() {
  for (const QString& path : paths_) {
    TReadFile file = ReadOneListFile(path);
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [this] { return stop_ || ready_.size() < depth_; });
    if (stop_) return;
    ready_.push_back(std::move(file));
    lock.unlock();
    changed_.notify_all();
  }
}

TReadFile TReadAhead::Next() {
  std::unique_lock lock(mutex_);
  changed_.wait(lock, [this] { return !ready_.empty(); });
  TReadFile file = std::move(ready_.front());
  ready_.pop_front();
  lock.unlock();
  changed_.notify_all();
  return file;
}

}  // namespace qbx::collect
