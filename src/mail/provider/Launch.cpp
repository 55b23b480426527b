#include "Launch.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace qbx::provider {
namespace {

bool IsExecutableFile(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(path.c_str(), X_OK) == 0;
}

// Closes every descriptor from first on. close_range is one system call;
// the loop covers kernels without it.
void CloseFrom(int first) {
  if (close_range(static_cast<unsigned>(first), ~0u, 0) == 0) return;
  for (int fd = first; fd < 1024; ++fd) close(fd);
}

// Only async-signal-safe calls from here to exec: the forked copy of a
// multi-threaded process may not take locks or allocate.
[[noreturn]] void ExecProgram(const char* path, char* const* argv, int inputFd) {
  int in = inputFd >= 0 ? inputFd : open("/dev/null", O_RDONLY);
  if (in < 0 || dup2(in, STDIN_FILENO) < 0) _exit(127);
  if (inputFd >= 0) lseek(STDIN_FILENO, 0, SEEK_SET);
  // The program and whatever it starts (a mail client that stays) must not
  // hold on to this program's files and sockets.
  CloseFrom(3);
  execve(path, argv, environ);
  _exit(127);
}

}  // namespace

std::string FindProgram(const std::string& name, const std::vector<std::string>& extraFolders) {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("PATH")) {
    std::string all(path);
    size_t start = 0;
    while (start <= all.size()) {
      size_t end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      // An empty entry means the current folder; a mail program is never
      // taken from there.
      if (end > start) folders.push_back(all.substr(start, end - start));
      start = end + 1;
    }
  }
  folders.insert(folders.end(), extraFolders.begin(), extraFolders.end());
  for (const std::string& folder : folders) {
    if (folder.empty() || folder[0] != '/') continue;
    const std::string candidate = folder + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
  }
  return {};
}

int WaitLimit(int fallbackMs) {
  if (const char* text = std::getenv("QBX_MAPI_WAIT_MS")) {
    char* end = nullptr;
    const long value = std::strtol(text, &end, 10);
    if (end != text && *end == 0 && value > 0 && value < 3600000) return static_cast<int>(value);
  }
  return fallbackMs;
}

namespace {

// The first child: starts the watcher and ends. The watcher starts the
// program, waits for it however long it runs and reports through the pipe
// whether it ran and its exit status.
[[noreturn]] void StartWatcher(char* const* argv, int inputFd, int statusFd) {
  setsid();
  const pid_t watcher = fork();
  if (watcher != 0) _exit(watcher < 0 ? 1 : 0);
  const pid_t child = fork();
  if (child < 0) _exit(1);
  if (child == 0) ExecProgram(argv[0], argv, inputFd);
  // The watcher may outlive this process's wait by far; it keeps nothing
  // of this process open but the pipe, so no caller waiting for the end
  // of this process's output or for a socket to close is held up by it.
  const int null = open("/dev/null", O_RDWR);
  for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
  // Keep only the pipe, moved to descriptor 3.
  if (statusFd != 3) {
    dup2(statusFd, 3);
    statusFd = 3;
  }
  CloseFrom(4);
  int st = 0;
  while (waitpid(child, &st, 0) < 0 && errno == EINTR) {
  }
  const int code = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  // 127 from the child means exec failed: the program never ran.
  const int report[2] = {code == 127 ? 0 : 1, code};
  ssize_t written = write(statusFd, report, sizeof report);
  (void)written;
  _exit(0);
}

// The watcher's report, waited for until the limit.
TRunOutcome AwaitReport(int statusFd, int limitMs) {
  TRunOutcome outcome;
  outcome.Kind = TRunOutcome::rkTimedOut;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  int report[2];
  size_t got = 0;
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0) break;
    pollfd p{statusFd, POLLIN, 0};
    const int ready = poll(&p, 1, static_cast<int>(left));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) break;
    const ssize_t n = read(statusFd, reinterpret_cast<char*>(report) + got, sizeof report - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // The watcher ended without a report: the program's fate is unknown.
      outcome.Kind = TRunOutcome::rkNotStarted;
      break;
    }
    got += static_cast<size_t>(n);
    if (got == sizeof report) {
      outcome.Kind = report[0] ? TRunOutcome::rkExited : TRunOutcome::rkNotStarted;
      outcome.ExitCode = report[1];
      break;
    }
  }
  return outcome;
}

}  // namespace

TRunOutcome RunDetached(const std::string& program, const std::vector<std::string>& args, int inputFd, int limitMs) {
  // Everything the child needs is built before fork.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);

  int status[2];
  if (pipe2(status, O_CLOEXEC) != 0) return {};

  // Three generations: the first child only starts the watcher and ends, so
  // this process reaps it at once; the watcher, now an orphan the system
  // reaps, starts the program, waits for it and reports its exit status.
  const pid_t first = fork();
  if (first < 0) {
    close(status[0]);
    close(status[1]);
    return {};
  }
  if (first == 0) StartWatcher(argv.data(), inputFd, status[1]);
  close(status[1]);
  while (waitpid(first, nullptr, 0) < 0 && errno == EINTR) {
  }
  const TRunOutcome outcome = AwaitReport(status[0], limitMs);
  close(status[0]);
  return outcome;
}

}  // namespace qbx::provider
