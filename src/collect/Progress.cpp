/*
 * Draws a progress line through the write callback, timed by the injected clock. Update draws only
 * once the threshold has passed, and then at most every 200 ms. Draw overwrites the line from its
 * start with a carriage return, and Interrupt ends the line with a newline.
 */
#include "collect/Progress.h"

namespace qbx::collect {

using namespace std::chrono_literals;

TProgress::TProgress(int total, std::chrono::milliseconds after, bool quiet, std::function<void(const QString&)> write,
                     TClock now)
    : total_(total), after_(after), quiet_(quiet), write_(std::move(write)), now_(std::move(now)) {
  start_ = now_();
}

void TProgress::Update(int done) {
  if (quiet_) return;
  const auto t = now_();
  if (t - start_ < after_) return;
  // A few redraws a second are enough to watch, and cost nothing.
  if (shown_ && t - lastDraw_ < 200ms) return;
  Draw(done);
}

void TProgress::Interrupt() {
  if (!open_) return;
  write_(QStringLiteral("\n"));
  open_ = false;
}

void TProgress::Finish(int done) {
  if (!shown_) return;
  Draw(done);
  Interrupt();
}

void TProgress::Draw(int done) {
  const auto t = now_();
  const double seconds = std::chrono::duration<double>(t - start_).count();
  // At zero elapsed seconds the rate shows as a dash, so nothing is divided by zero.
  const QString rate = seconds > 0 ? QString::number(qRound64(done / seconds)) : QStringLiteral("-");
  write_(QStringLiteral("\r%1/%2 files, %3 files/s").arg(done).arg(total_).arg(rate));
  lastDraw_ = t;
  shown_ = true;
  open_ = true;
}

}  // namespace qbx::collect
