// The simulation keeps three value sets: what the server holds, what the last fetch brought, what is active.
#include "platform/services/remote_config_service.h"

namespace pel {

SimulatedRemoteConfigService::SimulatedRemoteConfigService(Poster post, Clock now)
    : post_(std::move(post)), now_(std::move(now)) {}

void SimulatedRemoteConfigService::SetServerValue(std::string key, std::string value) {
  server_[std::move(key)] = std::move(value);
}

// The maps compare with std::less<>, so find takes the view without building a string; the erase
// then goes through the iterator.
void SimulatedRemoteConfigService::RemoveServerValue(std::string_view key) {
  auto it = server_.find(key);
  if (it != server_.end()) server_.erase(it);
}

void SimulatedRemoteConfigService::ClearServerValues() { server_.clear(); }

void SimulatedRemoteConfigService::FetchAsync(Micros cacheExpiration, std::function<void(FetchTaskOutcome)> done) {
  if (mode_ == Mode::Hang) {
    // Saved only for the first hanging fetch: a second one would otherwise save Pending as the
    // status to return to.
    if (!pendingDone_) statusBeforePending_ = info_.lastFetchStatus;
    info_.lastFetchStatus = LastFetchStatus::Pending;
    pendingDone_ = std::move(done);
    pendingExpiration_ = cacheExpiration;
    return;
  }
  Finish(mode_, cacheExpiration, std::move(done));
}

void SimulatedRemoteConfigService::CompletePending() {
  if (!pendingDone_) return;
  auto done = std::move(pendingDone_);
  // A moved-from std::function has no guaranteed state, so it is cleared explicitly; pendingDone_
  // being empty is what marks that nothing is pending.
  pendingDone_ = nullptr;
  // Put back before finishing because Cancel leaves the status alone, and it would otherwise go on
  // reading Pending.
  info_.lastFetchStatus = statusBeforePending_;
  Finish(mode_ == Mode::Hang ? Mode::Answer : mode_, pendingExpiration_, std::move(done));
}

void SimulatedRemoteConfigService::Finish(Mode mode, Micros cacheExpiration,
                                          std::function<void(FetchTaskOutcome)> done) {
  const Micros now = now_ ? now_() : 0;
  FetchTaskOutcome outcome = FetchTaskOutcome::Completed;
  switch (mode) {
    case Mode::Answer:
    case Mode::Hang:
      // With the last server fetch at 1000 and an expiration of 500, a fetch at 1499 is answered
      // from the cache and one at 1500 asks the server again. A cache answer still ends as Success
      // but leaves fetchTime unchanged.
      if (!(haveServerFetch_ && now - lastServerFetch_ < cacheExpiration)) {
        ++serverRequests_;
        // Copies the whole server set, so later server edits stay unseen until another fetch, and
        // the game's values stay as they are until ActivateAsync.
        fetched_ = server_;
        haveServerFetch_ = true;
        lastServerFetch_ = now;
        info_.fetchTime = now;
      }
      info_.lastFetchStatus = LastFetchStatus::Success;
      info_.lastFetchFailureReason = FetchFailureReason::Unknown;
      break;
    case Mode::Fail:
    case Mode::TimeOut:
      // A failed request counts as one but leaves the fetched set and its time alone, so a later
      // Answer can still be served from the cache.
      ++serverRequests_;
      outcome = FetchTaskOutcome::Faulted;
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Error;
      break;
    case Mode::Throttle:
      ++serverRequests_;
      outcome = FetchTaskOutcome::Faulted;
      info_.lastFetchStatus = LastFetchStatus::Failure;
      info_.lastFetchFailureReason = FetchFailureReason::Throttled;
      info_.throttledEndTime = throttledUntil_;
      break;
    case Mode::Cancel:
      outcome = FetchTaskOutcome::Canceled;
      break;
  }
  // Status and values are already updated when the callback runs; the outcome is captured now, so
  // a later mode change cannot alter it.
  if (done) post_([done = std::move(done), outcome] { done(outcome); });
}

void SimulatedRemoteConfigService::ActivateAsync(std::function<void(bool)> done) {
  // Compared before the copy, so activating twice after one fetch reports true at most the first
  // time.
  const bool changed = active_ != fetched_;
  active_ = fetched_;
  if (done) post_([done = std::move(done), changed] { done(changed); });
}

std::vector<std::string> SimulatedRemoteConfigService::Keys() const {
  std::vector<std::string> keys;
  keys.reserve(active_.size());
  for (const auto& [k, v] : active_) keys.push_back(k);
  return keys;
}

std::optional<std::string> SimulatedRemoteConfigService::GetValue(std::string_view key) const {
  auto it = active_.find(key);
  if (it == active_.end()) return std::nullopt;
  return it->second;
}

}  // namespace pel
