// The crash reporter's ring, keys, report writer and handlers (crash_reporter.h).
#include "platform/services/crash_reporter.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <exception>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/base/log.h"

namespace pel {

namespace {

// Keeps recent log lines and key values in static buffers and, when the process dies by one of
// these signals or by std::terminate, writes them to a report through file descriptors. Log and
// SetCustomKey fill the buffers whether or not Install has run; Install prepares the folder, the
// alternate stack and the handlers. OnSignal and OnTerminate both lead to WriteReport, and
// g_reporting lets only the first of them through. The handler takes no lock on the buffers, so
// writers finish an entry's text before raising its count.
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};
constexpr std::size_t kFrames = 64;
constexpr std::size_t kPathBytes = 4096;
constexpr std::size_t kAltStackBytes = 256 * 1024;  // the sanitizers' handlers-side code is stack-hungry

struct Line {
  char text[CrashReporter::kLineBytes];
};
struct Key {
  char name[CrashReporter::kKeyBytes];
  char value[CrashReporter::kValueBytes];
};

// Everything the handler reads lives here, in static storage, written before any crash.
Line g_lines[CrashReporter::kLineCount];
// Never reduced to the ring's size: the slot is the count modulo kLineCount, and the full count
// tells whether the ring has wrapped.
std::atomic<std::size_t> g_lineCount{0};  // lines ever added; the ring holds the last kLineCount
Key g_keys[CrashReporter::kKeyCount];
// Slots below this index have both texts in place; the report reads no further.
std::size_t g_keysUsed = 0;
bool g_keysFullLogged = false;

std::atomic<bool> g_installed{false};
// g_installed turns true as soon as Install begins, so this separate result tells whether it went
// through.
bool g_installResult = false;
char g_folder[kPathBytes];
std::size_t g_folderLength = 0;
char g_terminateMessage[CrashReporter::kValueBytes];
// Stays set once a report has begun, so the abort after std::terminate, or a crash on another
// thread, adds no second report.
std::atomic<bool> g_reporting{false};

// Cuts to capacity - 1 characters and adds the terminator: a 300-byte line in a 256-byte buffer
// keeps 255. The capacity must be at least 1, or the subtraction wraps.
void CopyCut(char* to, std::size_t capacity, std::string_view from, bool flattenBreaks) {
  const std::size_t n = std::min(from.size(), capacity - 1);
  for (std::size_t i = 0; i < n; ++i) {
    const char c = from[i];
    to[i] = flattenBreaks && (c == '\n' || c == '\r') ? ' ' : c;
  }
  to[n] = '\0';
}

// ---- Async-signal-safe writing ----

void Put(int fd, const char* s, std::size_t n) {
  while (n > 0) {
    const ssize_t w = ::write(fd, s, n);
    // Gives up at the first failure, since a handler has nobody to tell and must not loop on a
    // full disk.
    if (w <= 0) return;
    s += w;
    n -= static_cast<std::size_t>(w);
  }
}
void Put(int fd, const char* s) { Put(fd, s, std::strlen(s)); }

// Decimal text of `v` into `buf` (at least 24 bytes); returns its length.
std::size_t Decimal(unsigned long long v, char* buf) {
  char tmp[24];
  std::size_t n = 0;
  do {
    tmp[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  // Digits come out lowest first, so they are turned round here: 305 is collected as "503". A
  // 64-bit value has at most 20 digits, which leaves room for the terminator.
  for (std::size_t i = 0; i < n; ++i) buf[i] = tmp[n - 1 - i];
  buf[n] = '\0';
  return n;
}
void PutDecimal(int fd, unsigned long long v) {
  char buf[24];
  Put(fd, buf, Decimal(v, buf));
}
void PutHex(int fd, unsigned long long v) {
  // Room for "0x", the 16 digits of a 64-bit value and a terminator; Put is given the length, so
  // none is added after the digits.
  char buf[19] = "0x";
  char tmp[16];
  std::size_t n = 0;
  do {
    tmp[n++] = "0123456789abcdef"[v & 0xf];
    v >>= 4;
  } while (v != 0);
  for (std::size_t i = 0; i < n; ++i) buf[2 + i] = tmp[n - 1 - i];
  Put(fd, buf, 2 + n);
}

const char* SignalName(int sig) {
  switch (sig) {
    case SIGSEGV: return "SIGSEGV";
    case SIGBUS: return "SIGBUS";
    case SIGILL: return "SIGILL";
    case SIGFPE: return "SIGFPE";
    case SIGABRT: return "SIGABRT";
    default: return "signal";
  }
}

// "<folder>/<name>" into `path`; false when it does not fit.
bool PathOf(const char* name, std::size_t nameLength, char* path) {
  // The two extra bytes are the slash and the terminator: a 6-byte folder with "breadcrumbs.log"
  // needs 6 + 1 + 15 + 1 = 23.
  if (g_folderLength + 1 + nameLength + 1 > kPathBytes) return false;
  std::memcpy(path, g_folder, g_folderLength);
  path[g_folderLength] = '/';
  std::memcpy(path + g_folderLength + 1, name, nameLength);
  path[g_folderLength + 1 + nameLength] = '\0';
  return true;
}

void PutLines(int fd, const char* indent) {
  const std::size_t count = g_lineCount.load(std::memory_order_relaxed);
  // After 250 lines this starts at 150, so slots 50 to 99 come first and then 0 to 49, oldest to
  // newest.
  const std::size_t first = count > CrashReporter::kLineCount ? count - CrashReporter::kLineCount : 0;
  for (std::size_t i = first; i < count; ++i) {
    const Line& l = g_lines[i % CrashReporter::kLineCount];
    Put(fd, indent);
    Put(fd, l.text, strnlen(l.text, CrashReporter::kLineBytes));
    Put(fd, "\n");
  }
}

void CopyFile(int fd, const char* path) {
  const int in = ::open(path, O_RDONLY | O_CLOEXEC);
  if (in < 0) return;
  char buf[4096];
  for (;;) {
    const ssize_t r = ::read(in, buf, sizeof buf);
    if (r <= 0) break;
    Put(fd, buf, static_cast<std::size_t>(r));
  }
  ::close(in);
}

// Writes the report and the breadcrumbs; `sig` 0 for std::terminate.
void WriteReport(int sig, const void* address) {
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  const unsigned long long pid = static_cast<unsigned long long>(::getpid());
  const unsigned long long tid = static_cast<unsigned long long>(::syscall(SYS_gettid));

  // Longest case: a 7-byte prefix, two numbers of 20 digits, a dash, ".txt" and the terminator
  // make 53 bytes. Built by hand because the printf family is not async-signal-safe.
  char name[96];
  std::size_t n = 0;
  std::memcpy(name, CrashReporter::kReportPrefix, std::strlen(CrashReporter::kReportPrefix));
  n += std::strlen(CrashReporter::kReportPrefix);
  n += Decimal(static_cast<unsigned long long>(now.tv_sec), name + n);
  name[n++] = '-';
  n += Decimal(pid, name + n);
  // Copies the terminator too, but n grows by 4 only, since PathOf wants the length without it.
  std::memcpy(name + n, ".txt", 5);
  n += 4;
  char path[kPathBytes];
  if (PathOf(name, n, path)) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      if (sig != 0) {
        Put(fd, "signal: ");
        Put(fd, SignalName(sig));
        Put(fd, " (");
        PutDecimal(fd, static_cast<unsigned long long>(sig));
        Put(fd, ")\naddress: ");
        PutHex(fd, reinterpret_cast<unsigned long long>(address));
      } else {
        Put(fd, "signal: none (std::terminate)\nexception: ");
        Put(fd, g_terminateMessage, strnlen(g_terminateMessage, sizeof g_terminateMessage));
      }
      Put(fd, "\nthread: ");
      PutDecimal(fd, tid);
      Put(fd, "\nprocess: ");
      PutDecimal(fd, pid);
      Put(fd, "\ntime: ");
      PutDecimal(fd, static_cast<unsigned long long>(now.tv_sec));
      Put(fd, "\nkeys:\n");
      for (std::size_t i = 0; i < g_keysUsed && i < CrashReporter::kKeyCount; ++i) {
        Put(fd, "  ");
        Put(fd, g_keys[i].name, strnlen(g_keys[i].name, CrashReporter::kKeyBytes));
        Put(fd, " = ");
        Put(fd, g_keys[i].value, strnlen(g_keys[i].value, CrashReporter::kValueBytes));
        Put(fd, "\n");
      }
      Put(fd, "lines:\n");
      PutLines(fd, "  ");
      Put(fd, "backtrace:\n");
      // The backtrace and the maps come last because unwinding a damaged stack can itself crash;
      // what was written before it is then already in the file.
      void* frames[kFrames];
      const int depth = ::backtrace(frames, static_cast<int>(kFrames));
      ::backtrace_symbols_fd(frames, depth, fd);
      Put(fd, "maps:\n");
      CopyFile(fd, "/proc/self/maps");
      ::close(fd);
    }
  }
  // Reuses the path buffer. The name is fixed, so each crash replaces the breadcrumbs of the one
  // before, and they are tried even when the report could not be opened.
  if (PathOf(CrashReporter::kBreadcrumbsFileName, std::strlen(CrashReporter::kBreadcrumbsFileName), path)) {
    const int fd = ::open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      PutLines(fd, "");
      ::close(fd);
    }
  }
}

void OnSignal(int sig, siginfo_t* info, void*) {
  // SA_RESETHAND put the default action back on entry; a second crash while writing dies at once.
  if (!g_reporting.exchange(true)) WriteReport(sig, info ? info->si_addr : nullptr);
  // Re-raise: SA_NODEFER lets the default action run now, so the process ends by the same signal.
  ::raise(sig);
  // A fault that re-raising did not end (blocked) ends by repeating the faulting instruction.
}

// Rethrowing the current exception is the way to reach its message. The message goes into a static
// buffer, which WriteReport reads when it is given signal 0.
void OnTerminate() {
  if (!g_reporting.exchange(true)) {
    g_terminateMessage[0] = '\0';
    if (std::exception_ptr e = std::current_exception()) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        // Line breaks are flattened so that the message stays on the report's one "exception:"
        // line.
        CopyCut(g_terminateMessage, sizeof g_terminateMessage, ex.what(), true);
      } catch (...) {
        CopyCut(g_terminateMessage, sizeof g_terminateMessage, "(not a std::exception)", false);
      }
    } else {
      CopyCut(g_terminateMessage, sizeof g_terminateMessage, "(no active exception)", false);
    }
    WriteReport(0, nullptr);
  }
  std::abort();  // its SIGABRT is not reported again
}

// Keeps the newest kKeptReports - 1 reports so the next one makes kKeptReports.
void RemoveOldReports(const std::string& folder) {
  std::error_code ec;
  std::vector<std::pair<long long, std::filesystem::path>> reports;
  for (const auto& e : std::filesystem::directory_iterator(folder, ec)) {
    const std::string file = e.path().filename().string();
    if (file.rfind(CrashReporter::kReportPrefix, 0) != 0 || !e.is_regular_file(ec)) continue;
    // Reading stops at the dash, so "report-1700000000-42.txt" gives 1700000000. A name with no
    // number after the prefix gives 0 and sorts as the oldest.
    const long long t = std::atoll(file.c_str() + std::strlen(CrashReporter::kReportPrefix));
    reports.emplace_back(t, e.path());
  }
  std::sort(reports.begin(), reports.end());
  const std::size_t keep = CrashReporter::kKeptReports - 1;
  // With 12 reports and keep at 9, indexes 0 to 2 go. Adding keep to i, rather than subtracting it
  // from the size, avoids unsigned wrap-around when there are fewer than 9.
  for (std::size_t i = 0; i + keep < reports.size(); ++i) std::filesystem::remove(reports[i].second, ec);
}

}  // namespace

bool CrashReporter::Install(const std::string& folder) {
  // The first call decides for the whole process: after a failure, later calls return false
  // without trying again.
  if (g_installed.exchange(true)) return g_installResult;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  // The 128 bytes held back leave room for the slash and the longest file name, so PathOf does not
  // fail later inside a handler.
  if (folder.empty() || folder.size() + 128 >= kPathBytes || !std::filesystem::is_directory(folder, ec)) {
    LogWarning("CrashReporter", "the crash folder cannot be made: no crash reports this run");
    return g_installResult = false;
  }
  RemoveOldReports(folder);
  std::memcpy(g_folder, folder.data(), folder.size());
  g_folder[folder.size()] = '\0';
  g_folderLength = folder.size();

  void* prime[2];
  (void)::backtrace(prime, 2);  // loads the unwinder now, outside any handler

  // Never unmapped, since the handler may need it for as long as the installing thread runs.
  void* stack = ::mmap(nullptr, kAltStackBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (stack != MAP_FAILED) {
    stack_t ss{};
    ss.ss_sp = stack;
    ss.ss_size = kAltStackBytes;
    if (::sigaltstack(&ss, nullptr) != 0) LogWarning("CrashReporter", "no alternate signal stack: a stack overflow goes unreported");
  }
  struct sigaction sa {};
  sa.sa_sigaction = OnSignal;
  // SA_SIGINFO supplies the faulting address and SA_ONSTACK selects the stack set above.
  // OnSignal's raise needs the other two together: the default action restored and the signal not
  // blocked.
  sa.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND | SA_NODEFER;
  sigemptyset(&sa.sa_mask);
  for (int sig : kSignals) {
    if (::sigaction(sig, &sa, nullptr) != 0) {
      LogWarning("CrashReporter", "a crash handler could not be set: no crash reports this run");
      return g_installResult = false;
    }
  }
  // Reached only when every signal handler was set, so a failed Install leaves the previous
  // terminate handler in place.
  std::set_terminate(OnTerminate);
  ::pel::Log("CrashReporter", "crash reports go to " + folder);
  return g_installResult = true;
}

bool CrashReporter::Installed() { return g_installed.load() && g_installResult; }

std::string CrashReporter::Folder() { return Installed() ? std::string(g_folder, g_folderLength) : std::string(); }

void CrashReporter::Log(std::string_view line) {
  // A plain load and store are enough with one writing thread; two threads logging at once would
  // take the same slot.
  const std::size_t at = g_lineCount.load(std::memory_order_relaxed);
  CopyCut(g_lines[at % kLineCount].text, kLineBytes, line, true);
  // Raised after the text is copied, so a crash in between does not list a line that was not
  // finished as the newest.
  g_lineCount.store(at + 1, std::memory_order_release);
}

void CrashReporter::SetCustomKey(std::string_view key, std::string_view value) {
  for (std::size_t i = 0; i < g_keysUsed; ++i) {
    // Names are stored cut to 63 characters, so the given key is cut the same way; otherwise a
    // longer one would take a new slot on each call.
    if (std::string_view(g_keys[i].name) == key.substr(0, kKeyBytes - 1)) {
      CopyCut(g_keys[i].value, kValueBytes, value, true);
      return;
    }
  }
  // Checked after the search, so existing keys can still be updated when the table is full.
  if (g_keysUsed == kKeyCount) {
    if (!g_keysFullLogged) LogWarning("CrashReporter", "the crash keys are full: further keys are dropped");
    g_keysFullLogged = true;
    return;
  }
  Key& k = g_keys[g_keysUsed];
  CopyCut(k.name, kKeyBytes, key, true);
  CopyCut(k.value, kValueBytes, value, true);
  ++g_keysUsed;  // counted once both texts are in place
}

std::string CrashReporter::Lines() {
  std::string out;
  const std::size_t count = g_lineCount.load();
  // Same walk as PutLines, but building a std::string, which allocates and so has no place in a
  // handler.
  for (std::size_t i = count > kLineCount ? count - kLineCount : 0; i < count; ++i) {
    out += g_lines[i % kLineCount].text;
    out += '\n';
  }
  return out;
}

std::string CrashReporter::CustomKey(std::string_view key) {
  for (std::size_t i = 0; i < g_keysUsed; ++i)
    if (std::string_view(g_keys[i].name) == key) return g_keys[i].value;
  return "";
}

void CrashReporter::ClearForTest() {
  // The texts stay in the buffers; zero counts are enough to hide them from the readers.
  g_lineCount.store(0);
  g_keysUsed = 0;
  g_keysFullLogged = false;
}

}  // namespace pel
