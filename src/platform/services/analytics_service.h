// The analytics service as the game reaches it: named events with text and number parameters, user
// properties, the user identifier, the session time-out and the collection switch, plus the service's
// standard event and parameter names. SimulatedAnalyticsService stands in for the outside service: it
// appends one JSON line per call to a log file, written by a thread of its own so a call on the main
// thread only queues. A log that cannot be written (a full disk, a folder that cannot be made, a file
// that cannot be opened) drops what was queued and says so once in the log; the game never waits for
// it and is never told.
#pragma once
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <variant>
#include <vector>

namespace pel {

struct AnalyticsParameter {
  std::string name;
  std::variant<std::string, std::int64_t> value;
};
using AnalyticsParameters = std::vector<AnalyticsParameter>;

// The service's own names for its standard events and parameters.
namespace analytics_names {
inline constexpr std::string_view EventTutorialBegin = "tutorial_begin";
inline constexpr std::string_view EventTutorialComplete = "tutorial_complete";
inline constexpr std::string_view EventLevelUp = "level_up";
inline constexpr std::string_view EventLevelStart = "level_start";
inline constexpr std::string_view EventLevelEnd = "level_end";
inline constexpr std::string_view EventScreenView = "screen_view";
inline constexpr std::string_view EventSpendVirtualCurrency = "spend_virtual_currency";
inline constexpr std::string_view ParameterLevel = "level";
inline constexpr std::string_view ParameterLevelName = "level_name";
inline constexpr std::string_view ParameterScreenName = "screen_name";
inline constexpr std::string_view ParameterVirtualCurrencyName = "virtual_currency_name";
inline constexpr std::string_view ParameterItemName = "item_name";
inline constexpr std::string_view ParameterValue = "value";
inline constexpr std::string_view UserPropertySignUpMethod = "sign_up_method";
}  // namespace analytics_names

class AnalyticsService {
 public:
  virtual ~AnalyticsService() = default;
  virtual void SetAnalyticsCollectionEnabled(bool enabled) = 0;
  virtual void LogEvent(std::string_view name, AnalyticsParameters parameters) = 0;
  virtual void SetUserProperty(std::string_view name, std::string_view value) = 0;
  virtual void SetUserId(std::string_view id) = 0;
  virtual void SetSessionTimeoutDuration(std::int64_t seconds) = 0;
};

class SimulatedAnalyticsService : public AnalyticsService {
 public:
  // The log's file name inside the simulated services' folder.
  static constexpr std::string_view kLogFileName = "analytics.jsonl";
  // Calls waiting for the writer beyond this are dropped (a log that writes slower than the game sends).
  static constexpr std::size_t kMaxQueued = 10000;

  // Appends to `logPath` (its folder is made on the first write). Calls made while collection is off
  // are dropped, as the outside service drops them.
  explicit SimulatedAnalyticsService(std::string logPath);
  ~SimulatedAnalyticsService() override;  // writes what is queued, then stops its thread
  SimulatedAnalyticsService(const SimulatedAnalyticsService&) = delete;
  SimulatedAnalyticsService& operator=(const SimulatedAnalyticsService&) = delete;

  void SetAnalyticsCollectionEnabled(bool enabled) override;
  void LogEvent(std::string_view name, AnalyticsParameters parameters) override;
  void SetUserProperty(std::string_view name, std::string_view value) override;
  void SetUserId(std::string_view id) override;
  void SetSessionTimeoutDuration(std::int64_t seconds) override;

  // Waits until everything queued before this call was written or dropped (for tests and the quit path).
  void Flush();

  const std::string& logPath() const { return path_; }
  // Lines written and lines dropped because the log could not be written.
  std::int64_t linesWritten() const { return written_.load(); }
  std::int64_t linesDropped() const { return dropped_.load(); }

 private:
  enum class Kind { Event, UserProperty, UserId, SessionTimeout, Collection };
  struct Entry {
    Kind kind;
    std::string name;
    std::string text;
    std::int64_t number = 0;
    AnalyticsParameters parameters;
  };

  void Queue(Entry entry);
  void Run();
  void WriteBatch(std::deque<Entry>& batch);
  static std::string LineOf(const Entry& e);

  std::string path_;
  std::atomic<bool> collecting_{true};
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<Entry> queue_;
  std::uint64_t queued_ = 0, finished_ = 0;  // entries ever queued / written or dropped
  bool stopping_ = false;
  bool failing_ = false;  // the last write failed (logged once until a write succeeds again)
  bool overflowing_ = false;  // the queue was full (logged once until it has room again)
  std::atomic<std::int64_t> written_{0}, dropped_{0};
  std::thread thread_;
};

}  // namespace pel
