// Tagged logging ("AWS Exception", "Fire <><>", ...). Lines go to stderr unless a sink is set;
// tests install a sink to check what was logged. Never log secrets (keys, tokens).
#pragma once
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pel {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string tag;
  std::string message;
};

using LogSink = std::function<void(const LogLine&)>;

void Log(std::string_view tag, std::string_view message);
void LogWarning(std::string_view tag, std::string_view message);
void LogError(std::string_view tag, std::string_view message);
void Log(LogLevel level, std::string_view tag, std::string_view message);

// Replaces the sink (nullptr restores stderr); returns the previous one.
LogSink SetLogSink(LogSink sink);
// Quiet mode: info lines are dropped from stderr (warnings and errors still print).
void SetLogQuiet(bool quiet);

// Collects log lines while alive (for tests); restores the previous sink when destroyed.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::vector<LogLine>& lines() const { return lines_; }
  bool Contains(std::string_view text) const;
  void Clear() { lines_.clear(); }

 private:
  std::vector<LogLine> lines_;
  LogSink previous_;
};

}  // namespace pel
