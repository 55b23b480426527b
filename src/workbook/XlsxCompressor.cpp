// The streamed workbook's compressing thread: each sheet's finished chunks
// are deflated and written to its temporary file here, while the caller
// makes the next rows.

#include <system_error>

#include "workbook/XlsxSheet.h"

namespace qbx {

// stop_ is set under the lock so the worker cannot miss it. Run returns only once the queue is
// empty, so jobs already queued are still compressed before the join.
TXlsxStream::TCompressor::~TCompressor() {
  {
    std::lock_guard lock(mutex_);
    stop_ = true;
  }
  changed_.notify_all();
  if (worker_.joinable()) worker_.join();
}

void TXlsxStream::TCompressor::Add(TSheet& sheet, std::string& xml) {
  // The first Add starts the worker. If no thread can be made, worker_ stays unjoinable and this
  // and every later Add compresses on the caller's thread.
  if (!started_) {
    started_ = true;
    try {
      worker_ = std::thread([this] { Run(); });
    } catch (const std::system_error&) {  // no thread to be had: compressed here
    }
  }
  if (!worker_.joinable()) {
    sheet.Compress(xml, Z_NO_FLUSH);
    xml.clear();
    return;
  }
  std::unique_lock lock(mutex_);
  // At most kDepth chunks wait at a time; the caller blocks here until the worker takes one or a
  // failure is recorded.
  changed_.wait(lock, [this] { return jobs_.size() < kDepth || failure_; });
  Rethrow();
  // The caller gets back a spare buffer the worker returned, if there is one, so a string's
  // capacity is reused instead of growing a new one.
  std::string next;
  if (!spare_.empty()) {
    next = std::move(spare_.back());
    spare_.pop_back();
  }
  jobs_.push_back({&sheet, std::move(xml)});
  xml = std::move(next);
  xml.clear();
  lock.unlock();
  changed_.notify_all();
}

void TXlsxStream::TCompressor::Finish() {
  std::unique_lock lock(mutex_);
  // busy_ covers the job the worker has already taken off the queue, so an empty queue alone does
  // not mean all data is compressed.
  changed_.wait(lock, [this] { return (jobs_.empty() && !busy_) || failure_; });
  Rethrow();
}

void TXlsxStream::TCompressor::Rethrow() {
  if (failure_) std::rethrow_exception(failure_);
}

void TXlsxStream::TCompressor::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    changed_.wait(lock, [this] { return stop_ || !jobs_.empty(); });
    if (jobs_.empty()) return;
    TJob job = std::move(jobs_.front());
    jobs_.pop_front();
    busy_ = true;
    lock.unlock();
    // Only the first failure is kept; it reaches the caller through Rethrow in the next Add or in
    // Finish.
    std::exception_ptr failed;
    try {
      job.Sheet->Compress(job.Xml, Z_NO_FLUSH);
    } catch (...) {
      failed = std::current_exception();
    }
    job.Xml.clear();
    lock.lock();
    busy_ = false;
    if (failed && !failure_) failure_ = failed;
    if (spare_.size() < kDepth) spare_.push_back(std::move(job.Xml));
    changed_.notify_all();
  }
}

}  // namespace qbx
