// The storage tests' name for the private test folder (support/temp_folder.h), and a small helper to run
// code in a child process that the test then kills.
#pragma once
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/temp_folder.h"

namespace pel::testing {

using TempFolder = pel::test::TempFolder;

// A forked child running `body(writeFd)`; the child tells the parent it reached a point by writing
// one byte to the pipe. The child never returns into the test framework: it ends with _exit.
class Child {
 public:
  template <class Body>
  explicit Child(Body body) {
    int fds[2];
    if (::pipe(fds) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(fds[0]);
      body(fds[1]);
      ::_exit(0);
    }
    ::close(fds[1]);
    readFd_ = fds[0];
  }
  ~Child() {
    if (pid_ > 0) KillAndWait();
    if (readFd_ >= 0) ::close(readFd_);
  }
  bool started() const { return pid_ > 0; }
  // Blocks until the child signals (true) or ends without signalling (false).
  bool WaitForSignal() {
    char c;
    return ::read(readFd_, &c, 1) == 1;
  }
  // SIGKILL, then reap; returns true when the child died of the signal.
  bool KillAndWait() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }
  static void Signal(int fd) {
    char c = 1;
    (void)!::write(fd, &c, 1);
  }

 private:
  pid_t pid_ = -1;
  int readFd_ = -1;
};

}  // namespace pel::testing
