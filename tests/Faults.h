#pragma once
// Real fault conditions for tests: a child process to change what only it
// should see, a file-size limit that makes writes fail as on a full disk,
// and permission bits that bind even the superuser the tests run as.

#include <linux/capability.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <functional>
#include <stdexcept>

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

}  // namespace qbx::test
