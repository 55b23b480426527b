#pragma once
// The progress line on standard error: files done out of the total and the
// rate, redrawn in place. It stays away for runs that end within the
// threshold, so a small collection prints nothing but its problems.

#include <QString>
#include <chrono>
#include <functional>

namespace qbx::collect {

class TProgress {
 public:
  using TClock = std::function<std::chrono::steady_clock::time_point()>;
  TProgress(int total, std::chrono::milliseconds after, bool quiet, std::function<void(const QString&)> write,
            TClock now);

  void Update(int done);
  // Before another line is written to standard error: ends the progress line
  // so the other line starts on a line of its own.
  void Interrupt();
  // Draws the final figures and ends the line, when a line was shown.
  void Finish(int done);

 private:
  void Draw(int done);

  int total_;
  std::chrono::milliseconds after_;
  bool quiet_;
  std::function<void(const QString&)> write_;
  TClock now_;
  std::chrono::steady_clock::time_point start_;
  std::chrono::steady_clock::time_point lastDraw_;
  bool shown_ = false;  // a progress line has been drawn in this run
  bool open_ = false;   // the cursor stands at the end of a progress line
};

}  // namespace qbx::collect
