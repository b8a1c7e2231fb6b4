// Log routing: one process-wide sink, guarded by a mutex because worker tasks may log too.
#include "platform/base/log.h"

#include <cstdio>
#include <mutex>

namespace pel {
namespace {
// A static inside a function is built at its first use, so logging already works while other
// files' globals are being constructed.
std::mutex& Mu() {
  static std::mutex m;
  return m;
}
LogSink& Sink() {
  static LogSink s;
  return s;
}
bool g_quiet = false;
const char* LevelName(LogLevel l) {
  switch (l) {
    case LogLevel::Info: return "info";
    case LogLevel::Warning: return "warning";
    case LogLevel::Error: return "error";
  }
  return "";
}
}  // namespace

void Log(LogLevel level, std::string_view tag, std::string_view message) {
  LogLine line{level, std::string(tag), std::string(message)};
  // The sink is copied under the lock and called after its release. A sink that logs or changes
  // the sink itself would otherwise deadlock on this non-recursive mutex.
  LogSink sink;
  {
    std::lock_guard<std::mutex> lock(Mu());
    sink = Sink();
  }
  if (sink) {
    sink(line);
    return;
  }
  // Quiet mode is tested only here, so an installed sink still gets the info lines.
  if (g_quiet && level == LogLevel::Info) return;
  std::fprintf(stderr, "[%s] %s: %s\n", LevelName(level), line.tag.c_str(), line.message.c_str());
}

void Log(std::string_view tag, std::string_view message) { Log(LogLevel::Info, tag, message); }
void LogWarning(std::string_view tag, std::string_view message) { Log(LogLevel::Warning, tag, message); }
void LogError(std::string_view tag, std::string_view message) { Log(LogLevel::Error, tag, message); }

LogSink SetLogSink(LogSink sink) {
  std::lock_guard<std::mutex> lock(Mu());
  LogSink prev = std::move(Sink());
  Sink() = std::move(sink);
  return prev;
}

void SetLogQuiet(bool quiet) { g_quiet = quiet; }

LogCapture::LogCapture() {
  // The sink holds this object's address, hence the deleted copy operations. Nested captures must
  // end in reverse order, since each puts back the sink it found.
  previous_ = SetLogSink([this](const LogLine& l) { lines_.push_back(l); });
}
LogCapture::~LogCapture() { SetLogSink(std::move(previous_)); }

bool LogCapture::Contains(std::string_view text) const {
  // Case-sensitive search in message and tag.
  for (const auto& l : lines_)
    if (l.message.find(text) != std::string::npos || l.tag.find(text) != std::string::npos) return true;
  return false;
}

}  // namespace pel
