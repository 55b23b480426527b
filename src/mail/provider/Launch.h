#pragma once
// Starting the desktop's mail programs from inside the provider library.
// The library runs inside a multi-threaded program, so everything between
// fork and exec is limited to calls that are safe there.

#include <string>
#include <vector>

namespace qbx::provider {

// The program's full path: the first executable file of that name in the
// folders of PATH, then in the extra folders. Empty when there is none.
std::string FindProgram(const std::string& name, const std::vector<std::string>& extraFolders = {});

struct TRunOutcome {
  enum TKind { rkExited, rkTimedOut, rkNotStarted } Kind = rkNotStarted;
  int ExitCode = -1;  // for rkExited; a program killed by a signal gives -1
};

// Runs the program detached from this process: in a session of its own,
// standard input from inputFd (or /dev/null when inputFd is -1), no other
// descriptor of this process inherited. Waits up to limitMs for it to end.
// When the limit passes the program keeps running on its own (a mail
// composer stays open) and is reaped by the system, never by this process.
TRunOutcome RunDetached(const std::string& program, const std::vector<std::string>& args, int inputFd, int limitMs);

// How long to wait for a program, in milliseconds: the environment variable
// QBX_MAPI_WAIT_MS when it holds a positive number, else fallbackMs.
int WaitLimit(int fallbackMs);

}  // namespace qbx::provider
