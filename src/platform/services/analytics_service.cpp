// The simulated analytics service: a queue filled on the main thread and a writer thread that appends
// the queued calls as JSON lines.
#include "platform/services/analytics_service.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "platform/base/log.h"
#include "platform/storage/files.h"

namespace pel {
namespace {

// Turns analytics calls into entries on a bounded queue, which one background thread appends to a
// file as JSON lines. The setters go through Queue, which drops calls while collection is off or
// the queue is full and otherwise wakes Run. Run takes the whole queue as one batch and WriteBatch
// formats and appends it with mutex_ released, so a slow disk does not hold up callers. Flush
// compares queued_ with finished_ to learn when earlier entries are done, and the destructor
// drains the queue before joining.
constexpr std::string_view kTag = "Analytics";

// Writes all of `bytes` to `fd`; false with errno set on failure.
bool WriteAll(int fd, const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // A write that makes no progress would loop here forever, so it counts as a failure, with
    // errno set because the caller builds its message from it.
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// "logs/a.jsonl" gives "logs". A path without a slash gives an empty string, which WriteBatch
// takes as no folder to make.
std::string ParentOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

}  // namespace

SimulatedAnalyticsService::SimulatedAnalyticsService(std::string logPath) : path_(std::move(logPath)) {
  thread_ = std::thread([this] { Run(); });
}

SimulatedAnalyticsService::~SimulatedAnalyticsService() {
  {
    // Set under the mutex so that Run cannot test its wait condition, miss the change and then
    // sleep through the notification.
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void SimulatedAnalyticsService::SetAnalyticsCollectionEnabled(bool enabled) {
  // The switch itself is recorded whichever way it goes.
  collecting_ = true;
  // Queue tests collecting_, so it has to be true for this call even when the switch is going off;
  // the requested state is stored only afterwards.
  Queue({Kind::Collection, "", "", enabled ? 1 : 0, {}});
  collecting_ = enabled;
}

void SimulatedAnalyticsService::LogEvent(std::string_view name, AnalyticsParameters parameters) {
  Queue({Kind::Event, std::string(name), "", 0, std::move(parameters)});
}

void SimulatedAnalyticsService::SetUserProperty(std::string_view name, std::string_view value) {
  Queue({Kind::UserProperty, std::string(name), std::string(value), 0, {}});
}

void SimulatedAnalyticsService::SetUserId(std::string_view id) { Queue({Kind::UserId, "", std::string(id), 0, {}}); }

void SimulatedAnalyticsService::SetSessionTimeoutDuration(std::int64_t seconds) {
  Queue({Kind::SessionTimeout, "", "", seconds, {}});
}

void SimulatedAnalyticsService::Queue(Entry entry) {
  // Tested when the call is made, so entries already queued are still written after collection
  // goes off.
  if (!collecting_) return;
  {
    std::lock_guard lock(mutex_);
    // A refused entry raises dropped_ but not queued_, so Flush does not wait for something the
    // writer will never see.
    if (queue_.size() >= kMaxQueued) {
      ++dropped_;
      if (!overflowing_) LogWarning(kTag, "analytics events are dropped: the log " + path_ + " is written slower than they come");
      overflowing_ = true;
      return;
    }
    overflowing_ = false;
    queue_.push_back(std::move(entry));
    ++queued_;
  }
  wake_.notify_one();
}

void SimulatedAnalyticsService::Flush() {
  std::unique_lock lock(mutex_);
  // With queued_ at 5 and finished_ at 3, this waits until finished_ reaches 5. A batch may also
  // hold later entries and carry the count past the target, hence the >= below.
  const std::uint64_t target = queued_;
  wake_.notify_one();
  done_.wait(lock, [&] { return finished_ >= target; });
}

void SimulatedAnalyticsService::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
    // Stopping alone does not end the loop: entries still queued at shutdown go through one more
    // batch first.
    if (queue_.empty() && stopping_) return;
    std::deque<Entry> batch;
    // Swapping empties the shared queue in constant time, so the lock is not held while lines are
    // formatted or written.
    batch.swap(queue_);
    lock.unlock();
    WriteBatch(batch);
    lock.lock();
    finished_ += batch.size();
    done_.notify_all();
  }
}

void SimulatedAnalyticsService::WriteBatch(std::deque<Entry>& batch) {
  std::string bytes;
  for (const Entry& e : batch) {
    bytes += LineOf(e);
    bytes += '\n';
  }
  std::string why;
  const std::string folder = ParentOf(path_);
  if (!folder.empty()) {
    if (Status s = Files::CreateDirectory(folder); !s) why = "its folder cannot be made: " + s.error();
  }
  if (why.empty()) {
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (fd < 0) {
      why = std::string("it cannot be opened: ") + std::strerror(errno);
    } else {
      // A short write leaves a partial line; the reader skips a line that is not JSON.
      if (!WriteAll(fd, bytes)) why = std::string("it cannot be written: ") + std::strerror(errno);
      // Some file systems report a failed write only at close. The close runs in either case, and
      // an earlier error keeps its message.
      if (::close(fd) != 0 && why.empty()) why = std::string("it cannot be written: ") + std::strerror(errno);
    }
  }
  const auto n = static_cast<std::int64_t>(batch.size());
  if (why.empty()) {
    written_ += n;
    if (failing_) Log(kTag, "the analytics log " + path_ + " is written again");
    failing_ = false;
    return;
  }
  // A batch succeeds or fails as a whole: 40 entries whose write stops midway add 40 here and
  // nothing to written_.
  dropped_ += n;
  if (!failing_) LogWarning(kTag, "analytics events are dropped: the log " + path_ + " " + why);
  failing_ = true;
}

std::string SimulatedAnalyticsService::LineOf(const Entry& e) {
  nlohmann::ordered_json j;
  switch (e.kind) {
    case Kind::Event: {
      j["event"] = e.name;
      nlohmann::ordered_json params = nlohmann::ordered_json::object();
      for (const AnalyticsParameter& p : e.parameters) {
        if (const auto* text = std::get_if<std::string>(&p.value)) {
          // Parameters keep the order they were given in; a repeated name keeps its first place
          // and takes the last value.
          params[p.name] = *text;
        } else {
          params[p.name] = std::get<std::int64_t>(p.value);
        }
      }
      j["params"] = std::move(params);
      break;
    }
    case Kind::UserProperty:
      j["user_property"] = e.name;
      j["value"] = e.text;
      break;
    case Kind::UserId: j["user_id"] = e.text; break;
    case Kind::SessionTimeout: j["session_timeout_seconds"] = e.number; break;
    case Kind::Collection: j["collection_enabled"] = e.number != 0; break;
  }
  // Indent -1 keeps the object on one line and line breaks inside strings are escaped, so an entry
  // is exactly one line. Invalid UTF-8 is replaced, because the default handler would throw on the
  // writer thread.
  return j.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace pel
