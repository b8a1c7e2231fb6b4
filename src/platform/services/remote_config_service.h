// The remote-configuration service as the game reaches it: fetch with a cache expiration, the last fetch's
// status (failure reason, throttled-until time), activate, all keys, one value by key. Results come back
// through callbacks posted to the main thread. SimulatedRemoteConfigService stands in for the outside
// service: it can be told the values the server holds, and to fail, throttle, time out, cancel or hang.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/base/time.h"

namespace pel {

enum class FetchTaskOutcome { Completed, Faulted, Canceled };
enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Unknown, Error, Throttled };

struct RemoteConfigInfo {
  LastFetchStatus lastFetchStatus = LastFetchStatus::Failure;
  FetchFailureReason lastFetchFailureReason = FetchFailureReason::Unknown;
  Micros throttledEndTime = 0;  // on the service's clock
  Micros fetchTime = 0;         // when the values in the fetched set reached the server
};

class RemoteConfigService {
 public:
  virtual ~RemoteConfigService() = default;
  // Starts a fetch; a fetch within cacheExpiration of the last one that reached the server is answered
  // from the service's own cache. `done` runs on the main thread when the fetch task ends.
  virtual void FetchAsync(Micros cacheExpiration, std::function<void(FetchTaskOutcome)> done) = 0;
  virtual RemoteConfigInfo Info() const = 0;
  // Makes the last fetched values the active ones; `done` (true when anything changed) on the main thread.
  virtual void ActivateAsync(std::function<void(bool)> done) = 0;
  // The active keys, sorted.
  virtual std::vector<std::string> Keys() const = 0;
  // The active value of `key` as text.
  virtual std::optional<std::string> GetValue(std::string_view key) const = 0;
};

class SimulatedRemoteConfigService : public RemoteConfigService {
 public:
  using Poster = std::function<void(std::function<void()>)>;  // runs work on the main thread later
  using Clock = std::function<Micros()>;

  enum class Mode {
    Answer,    // the server answers with its values
    Fail,      // the request fails (task faulted, status Failure / Error)
    Throttle,  // the server refuses (task faulted, status Failure / Throttled until throttledUntil)
    TimeOut,   // no answer in time (task faulted, status Failure / Error)
    Cancel,    // the task is cancelled (status unchanged)
    Hang,      // nothing comes back until CompletePending(); the status reads Pending meanwhile
  };

  SimulatedRemoteConfigService(Poster post, Clock now);

  void SetServerValue(std::string key, std::string value);
  void RemoveServerValue(std::string_view key);
  void ClearServerValues();
  void SetMode(Mode mode) { mode_ = mode; }
  void SetThrottledUntil(Micros until) { throttledUntil_ = until; }
  // Requests that reached the server (cache answers not counted).
  int serverRequests() const { return serverRequests_; }
  // Finishes a hanging fetch with the mode in force now (Hang itself finishes as Answer).
  void CompletePending();

  void FetchAsync(Micros cacheExpiration, std::function<void(FetchTaskOutcome)> done) override;
  RemoteConfigInfo Info() const override { return info_; }
  void ActivateAsync(std::function<void(bool)> done) override;
  std::vector<std::string> Keys() const override;
  std::optional<std::string> GetValue(std::string_view key) const override;

 private:
  void Finish(Mode mode, Micros cacheExpiration, std::function<void(FetchTaskOutcome)> done);

  Poster post_;
  Clock now_;
  Mode mode_ = Mode::Answer;
  Micros throttledUntil_ = 0;
  std::map<std::string, std::string, std::less<>> server_, fetched_, active_;
  bool haveServerFetch_ = false;
  Micros lastServerFetch_ = 0;
  int serverRequests_ = 0;
  RemoteConfigInfo info_;
  LastFetchStatus statusBeforePending_ = LastFetchStatus::Failure;
  std::function<void(FetchTaskOutcome)> pendingDone_;
  Micros pendingExpiration_ = 0;
};

}  // namespace pel
