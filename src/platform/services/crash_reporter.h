// The crash reporter as the game reaches it: log lines and custom keys kept in memory, and, once
// installed, a report written when the process dies by SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT or
// std::terminate.
//
// Lines go into a ring of the last kLineCount lines and keys into a table of kKeyCount slots, both of
// fixed-size buffers, so that the handler reads them without allocating. Installing makes the folder,
// removes the oldest reports beyond kKeptReports - 1, renders the report's file name prefix, primes the
// backtrace (the first call loads the unwinder, which must not happen inside a handler), sets up an
// alternate signal stack for the installing thread (a stack overflow leaves no stack to run on) and sets
// the handlers. The handler then uses only async-signal-safe calls (open, write, close, clock_gettime,
// getpid, gettid, backtrace_symbols_fd; backtrace itself once primed): it writes
// "report-<unix seconds>-<pid>.txt" with the signal, the faulting address, the thread, the keys, the
// lines, the backtrace and /proc/self/maps (to turn addresses into lines with addr2line), writes the ring
// to "breadcrumbs.log", and re-raises the signal with its default action so the process still dies by it.
// A std::terminate writes the report with the exception's message and then aborts; the abort is not
// reported again.
//
// Process-wide by nature (signal handlers are): one reporter per process. Lines and keys are written on
// the main thread; a crash in the middle of a write may show that one line torn, never anything outside
// the buffers.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

namespace pel {

class CrashReporter {
 public:
  static constexpr std::size_t kLineCount = 100;
  static constexpr std::size_t kLineBytes = 256;  // longer lines are cut
  static constexpr std::size_t kKeyCount = 32;    // further keys are dropped (logged once)
  static constexpr std::size_t kKeyBytes = 64;
  static constexpr std::size_t kValueBytes = 192;
  static constexpr int kKeptReports = 10;  // the newest reports kept in the folder, the next one included
  static constexpr const char* kBreadcrumbsFileName = "breadcrumbs.log";
  static constexpr const char* kReportPrefix = "report-";

  // Installs the handlers writing into `folder` (made when missing). Once per process: a later call
  // answers whether the first one succeeded. False when the folder cannot be made or a handler not set.
  static bool Install(const std::string& folder);
  static bool Installed();
  // The folder of the installed reporter; empty before.
  static std::string Folder();

  // Adds a line to the ring (line breaks become spaces).
  static void Log(std::string_view line);
  // Sets (or replaces) a custom key's value.
  static void SetCustomKey(std::string_view key, std::string_view value);

  // The ring's lines, oldest first, and a key's value ("" when unset): for tests and the benchmarks.
  static std::string Lines();
  static std::string CustomKey(std::string_view key);
  // Empties the ring and the keys (tests).
  static void ClearForTest();
};

}  // namespace pel
