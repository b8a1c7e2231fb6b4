// Kill tests: a child process works in a loop and is killed with SIGKILL at a random moment, so that
// the parent can look at what the kill left behind on disk.
#pragma once
#include <signal.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "platform/base/prng.h"

namespace pel::test {

// How many kills a test makes: PELMORA_KILLS when set (the "slow" run), else `byDefault`.
inline int KillCount(int byDefault) {
  const char* v = std::getenv("PELMORA_KILLS");
  const int n = v ? std::atoi(v) : 0;
  return n > 0 ? n : byDefault;
}

// What one kill found: whether the child finished its first step before it (when it reports one), and
// how the child ended (killed by the signal, or exited with `exitCode` first).
struct KillResult {
  bool stepped = false;
  bool killed = false;
  int exitCode = 0;
  bool waited = false;  // waitpid answered for the child
};

// Sleeps a random `minMicros`..`maxMicros`, kills the child and waits for it.
inline void KillAfter(pid_t pid, Prng& prng, int minMicros, int maxMicros, KillResult& r) {
  usleep(static_cast<useconds_t>(prng.Range(minMicros, maxMicros)));
  kill(pid, SIGKILL);
  int status = 0;
  r.waited = waitpid(pid, &status, 0) == pid;
  r.killed = r.waited && WIFSIGNALED(status);
  r.exitCode = r.waited && WIFEXITED(status) ? WEXITSTATUS(status) : 0;
}

// Forks a child that runs `step(i)` for i = 0, 1, ... (at most a million times) and tells the parent after
// its first step; the parent waits for that, sleeps a random `minMicros`..`maxMicros` and kills it.
inline KillResult KillWhileStepping(Prng& prng, int minMicros, int maxMicros, const std::function<void(int)>& step) {
  KillResult r;
  int ready[2];
  if (pipe(ready) != 0) return r;
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    close(ready[0]);
    for (int i = 0; i < 1'000'000; ++i) {
      step(i);
      if (i == 0) (void)!write(ready[1], "s", 1);
    }
    _exit(0);
  }
  close(ready[1]);
  char c = 0;
  r.stepped = read(ready[0], &c, 1) == 1;
  close(ready[0]);
  KillAfter(pid, prng, minMicros, maxMicros, r);
  return r;
}

// Forks a child that runs `body` (which ends only by `_exit`, with a non-zero code for a fault it found),
// sleeps a random `minMicros`..`maxMicros` and kills it.
inline KillResult KillAfterRandomDelay(Prng& prng, int minMicros, int maxMicros, const std::function<void()>& body) {
  KillResult r;
  const pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    body();
    _exit(0);
  }
  r.stepped = true;
  KillAfter(pid, prng, minMicros, maxMicros, r);
  return r;
}

// Removes the files of `dir` whose names start with `prefix` (the temporary copy a save writes before it
// replaces the file); true when there was one, i.e. the kill fell while a save was being written.
inline bool RemoveHalfMadeCopies(const std::filesystem::path& dir, const std::string& prefix) {
  bool found = false;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    if (e.path().filename().string().rfind(prefix, 0) != 0) continue;
    found = true;
    std::filesystem::remove(e.path());
  }
  return found;
}

// A word the child writes and the parent reads after the kill: what the child was doing at that moment
// (an anonymous shared mapping, so it survives the fork).
class SharedPhase {
 public:
  SharedPhase()
      : word_(static_cast<std::atomic<int>*>(
            ::mmap(nullptr, sizeof(std::atomic<int>), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {}
  ~SharedPhase() {
    if (ok()) ::munmap(word_, sizeof(std::atomic<int>));
  }
  SharedPhase(const SharedPhase&) = delete;
  SharedPhase& operator=(const SharedPhase&) = delete;
  bool ok() const { return word_ != MAP_FAILED; }
  void Set(int phase) { word_->store(phase); }
  int Get() const { return word_->load(); }

 private:
  std::atomic<int>* word_;
};

}  // namespace pel::test
