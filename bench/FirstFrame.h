#pragma once
// What both children of the start-up benchmark share: the end of the start
// (the first painted frame of a watched widget), the CPU time at each step
// when QBX_STARTUP_STEPS is set, and the libraries the process has mapped
// by then. Qt Core and Gui only, so that the peer links nothing more than a
// Qt developer's table window does.

#include <time.h>

#include <QEvent>
#include <QFile>
#include <QObject>
#include <QSet>
#include <chrono>
#include <cstdio>
#include <functional>

namespace qbx::bench {

// Where a start spends its time: the process's CPU time so far, at a step.
inline void Step(const char* step) {
  static const bool wanted = qEnvironmentVariableIsSet("QBX_STARTUP_STEPS");
  if (!wanted) return;
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  std::fprintf(stderr, "step %-6s %.2f ms\n", step, t.tv_sec * 1e3 + t.tv_nsec / 1e6);
}

// The shared libraries mapped into this process: each file once.
inline int MappedLibraries() {
  QFile maps(QStringLiteral("/proc/self/maps"));
  if (!maps.open(QIODevice::ReadOnly)) return -1;
  QSet<QByteArray> files;
  for (const QByteArray& line : maps.readAll().split('\n')) {
    const qsizetype slash = line.indexOf('/');
    if (slash < 0) continue;
    const QByteArray path = line.mid(slash);
    if (path.endsWith(".so") || path.contains(".so.")) files.insert(path);
  }
  return int(files.size());
}

// Ends the process as soon as the watched widget has painted once: the
// filter sees the paint event before it is handled, so the end is posted.
// Writes "frame <ns on the steady clock> <libraries mapped>" to stdout;
// with QBX_STARTUP_SMAPS naming a file, the process's memory there, mapping
// by mapping (/proc/self/smaps), as it stands at the frame.
class TFirstFrame : public QObject {
 public:
  explicit TFirstFrame(std::function<void()> then) : then_(std::move(then)) {}
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint && !seen_) {
      seen_ = true;
      QMetaObject::invokeMethod(
          this,
          [this] {
            // When the frame was done, on the clock the parent started
            // from: what comes after (the usable run's tick, sort and
            // search) is no part of the start.
            Step("frame");
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("frame %lld %d\n", static_cast<long long>(std::chrono::nanoseconds(now).count()),
                        MappedLibraries());
            std::fflush(stdout);
            if (const QByteArray to = qgetenv("QBX_STARTUP_SMAPS"); !to.isEmpty()) {
              QFile from(QStringLiteral("/proc/self/smaps")), into(QFile::decodeName(to));
              if (from.open(QIODevice::ReadOnly) && into.open(QIODevice::WriteOnly)) into.write(from.readAll());
            }
            then_();
          },
          Qt::QueuedConnection);
    }
    return false;
  }

 private:
  std::function<void()> then_;
  bool seen_ = false;
};

}  // namespace qbx::bench
