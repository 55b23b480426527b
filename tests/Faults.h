#pragma once
// Real fault conditions for tests: a child process to change what only it
// should see, a file-size limit that makes writes fail as on a full disk,
// permission bits that bind even the superuser the tests run as, and a named
// pipe in a file's place.

#include <fcntl.h>
#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>
#include <thread>

namespace qbx::test {

// Runs body in a child process and gives its exit code, or -1 when it did
// not exit normally. The child may change what only it should see (mounts,
// limits) without touching the test process.
inline int InChild(const std::function<int()>& body) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    int rc = 98;
    try {
      rc = body();
    } catch (...) {
      rc = 99;
    }
    ::_exit(rc);
  }
  int status = 0;
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// While it lives, no file of this process may grow past `bytes`: a write
// beyond fails with EFBIG, as one fails with ENOSPC on a full disk, at the
// same point of the program. Only the soft limit is lowered, so the old one
// comes back; SIGXFSZ, which would end the process, is ignored meanwhile.
// The window under test lives in this process, so the limit is set here
// rather than in a child.
class TFileSizeLimit {
 public:
  explicit TFileSizeLimit(rlim_t bytes) {
    if (::getrlimit(RLIMIT_FSIZE, &old_) != 0) throw std::runtime_error("getrlimit");
    oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = old_;
    limit.rlim_cur = bytes;
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) throw std::runtime_error("setrlimit");
  }
  ~TFileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &old_);
    std::signal(SIGXFSZ, oldSignal_);
  }
  TFileSizeLimit(const TFileSizeLimit&) = delete;
  TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

 private:
  rlimit old_{};
  void (*oldSignal_)(int) = SIG_DFL;
};

// The tests run as root, whom permission bits do not stop. While this lives,
// the calling thread works without the capabilities that override them
// (CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH), so a folder made read-only or a
// file made unreadable refuses the program as it refuses any user. They
// stay in the permitted set and come back afterwards. Capabilities belong to
// a thread; the window's file work runs on this one.
class TPermissionBitsApply {
 public:
  TPermissionBitsApply() {
    if (!Get(saved_)) throw std::runtime_error("capget");
    __user_cap_data_struct data[2] = {saved_[0], saved_[1]};
    data[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
    if (!Set(data)) throw std::runtime_error("capset");
  }
  ~TPermissionBitsApply() { Set(saved_); }
  TPermissionBitsApply(const TPermissionBitsApply&) = delete;
  TPermissionBitsApply& operator=(const TPermissionBitsApply&) = delete;

 private:
  static bool Get(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capget, &header, data) == 0;
  }
  static bool Set(__user_cap_data_struct* data) {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    return ::syscall(SYS_capset, &header, data) == 0;
  }
  __user_cap_data_struct saved_[2]{};
};

// A named pipe at the path while this lives. Opening a pipe to read waits
// for a writer; so that a program that should never open it fails its test
// instead of hanging it, a writer comes and goes whenever a reader waits (a
// pipe opens for writing without blocking only while a reader has it open).
// Readers counts the times one had it open.
class TPipe {
 public:
  explicit TPipe(const QString& path) : path_(QFile::encodeName(path)) {
    if (::mkfifo(path_.constData(), 0644) != 0) throw std::runtime_error("mkfifo");
    rescuer_ = std::thread([this] {
      while (!stop_) {
        const int fd = ::open(path_.constData(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
          ++readers_;
          ::close(fd);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
      }
    });
  }
  ~TPipe() {
    stop_ = true;
    rescuer_.join();
    ::unlink(path_.constData());
  }
  TPipe(const TPipe&) = delete;
  TPipe& operator=(const TPipe&) = delete;
  int Readers() const { return readers_; }

 private:
  QByteArray path_;
  std::atomic<bool> stop_ = false;
  std::atomic<int> readers_ = 0;
  std::thread rescuer_;
};

}  // namespace qbx::test
