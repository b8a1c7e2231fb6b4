/*
 * Runs HTTP requests on one worker thread with libcurl's multi interface and posts the answers to
 * the main-thread queue. Send puts a job in `pending` and wakes the worker; Run takes the jobs,
 * Start turns each into a curl transfer, the curl callbacks fill its response, and Finish passes
 * the result to Deliver. A mutex guards the job list, the count and the stop flag, while the
 * running transfers belong to the worker thread alone. Destruction first silences the callbacks,
 * then stops and joins the thread, and only then frees the multi handle.
 */
#include "platform/net/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace pel {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return out;
}

std::string Trim(std::string_view s) {
  // The end also loses CR and LF, because curl passes header lines with their line ending.
  std::size_t b = 0, e = s.size();
  while (b < e && (s[b] == ' ' || s[b] == '\t')) ++b;
  while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r' || s[e - 1] == '\n')) --e;
  return std::string(s.substr(b, e - b));
}

// curl's global setup must be complete before any handle is made. call_once also makes a second
// client built at the same time wait for it.
void GlobalInit() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

}  // namespace

std::string HttpResponse::Header(std::string_view lowerName) const {
  for (const auto& [name, value] : headers)
    if (name == lowerName) return value;
  return "";
}

std::string HttpHeaderNameForTransfer(std::string_view name) {
  std::string lower = Lower(name);
  if (lower == "host" || lower == "content-length" || lower == "content-type") return lower;
  return std::string(name);
}

struct HttpClient::Worker {
  struct Job {
    HttpRequest request;
    Callback done;
  };
  // Lives on the heap so that its address stays fixed while curl holds it as callback data. It
  // also keeps the request alive, whose body curl reads in place.
  struct Transfer {
    CURL* easy = nullptr;
    curl_slist* headerList = nullptr;
    curl_slist* connectList = nullptr;
    Job job;
    HttpResponse response;
    bool tooLarge = false;
    std::size_t maxBody = 0;
  };

  std::shared_ptr<MainThreadQueue> queue;
  // Shared with the posted closures, which can outlive the Worker and still need to read it.
  std::shared_ptr<std::atomic<bool>> alive = std::make_shared<std::atomic<bool>>(true);
  mutable std::mutex mutex;
  mutable std::condition_variable idle;
  std::deque<Job> pending;
  int inFlight = 0;
  bool stop = false;
  CURLM* multi = nullptr;
  std::unordered_map<CURL*, std::unique_ptr<Transfer>> active;
  std::thread thread;

  static std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    // Checked before appending, so the body never exceeds maxBody; an answer of exactly that size
    // passes. `tooLarge` lets Finish tell this case from other write errors.
    if (t->response.body.size() + n > t->maxBody) {
      t->tooLarge = true;
      return 0;  // ends the transfer with a write error
    }
    t->response.body.append(data, n);
    return n;
  }

  static std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const std::size_t n = size * count;
    std::string_view line(data, n);
    if (line.starts_with("HTTP/")) {
      t->response.headers.clear();  // a new answer (after "100 Continue")
      return n;
    }
    const auto colon = line.find(':');
    // The blank line that ends the headers has no colon and is skipped. It must still return n,
    // since any other count aborts the transfer.
    if (colon != std::string_view::npos)
      t->response.headers.emplace_back(Lower(Trim(line.substr(0, colon))), Trim(line.substr(colon + 1)));
    return n;
  }

  void Start(Job job) {
    auto t = std::make_unique<Transfer>();
    t->job = std::move(job);
    HttpRequest& r = t->job.request;
    t->maxBody = r.maxBodyBytes;
    CURL* e = curl_easy_init();
    t->easy = e;
    curl_easy_setopt(e, CURLOPT_URL, r.url.c_str());
    curl_easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    // The lower bound matters because curl reads a timeout of 0 as no limit. So 0 seconds becomes
    // 1 ms, and anything above an hour becomes 3,600,000 ms.
    const long timeoutMs = long(std::clamp(r.timeoutSeconds, 0.001, 3600.0) * 1000.0);
    curl_easy_setopt(e, CURLOPT_TIMEOUT_MS, timeoutMs);
    curl_easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, std::min(timeoutMs, 10000L));
    curl_easy_setopt(e, CURLOPT_WRITEFUNCTION, &Worker::OnBody);
    curl_easy_setopt(e, CURLOPT_WRITEDATA, t.get());
    curl_easy_setopt(e, CURLOPT_HEADERFUNCTION, &Worker::OnHeader);
    curl_easy_setopt(e, CURLOPT_HEADERDATA, t.get());
    curl_easy_setopt(e, CURLOPT_PRIVATE, t.get());
    if (r.method == "GET") {
      curl_easy_setopt(e, CURLOPT_HTTPGET, 1L);
    } else if (r.method == "HEAD") {
      curl_easy_setopt(e, CURLOPT_NOBODY, 1L);
    } else {
      curl_easy_setopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
      // POST and PUT set a size even for an empty body, so that they announce a length of 0.
      if (!r.body.empty() || r.method == "POST" || r.method == "PUT") {
        curl_easy_setopt(e, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(r.body.size()));
        // curl does not copy these bytes; they stay in t->job until the handle is cleaned up. The
        // explicit size lets the body contain zero bytes.
        curl_easy_setopt(e, CURLOPT_POSTFIELDS, r.body.data());
      }
    }
    for (const auto& [name, value] : r.headers) {
      // curl sends a header without a value only when it is written "Name;". "Name:" would instead
      // remove the header.
      const std::string line = value.empty() ? HttpHeaderNameForTransfer(name) + ";"
                                             : HttpHeaderNameForTransfer(name) + ": " + value;
      // curl_slist_append copies the text, so `line` may end with the loop step.
      t->headerList = curl_slist_append(t->headerList, line.c_str());
    }
    // No "Expect: 100-continue" round trip and no header the caller did not ask for beyond curl's Accept.
    t->headerList = curl_slist_append(t->headerList, "Expect:");
    curl_easy_setopt(e, CURLOPT_HTTPHEADER, t->headerList);
    for (const auto& entry : r.connectTo) t->connectList = curl_slist_append(t->connectList, entry.c_str());
    if (t->connectList) curl_easy_setopt(e, CURLOPT_CONNECT_TO, t->connectList);
    curl_multi_add_handle(multi, e);
    active.emplace(e, std::move(t));
  }

  // Takes the transfer out of `active` first, so this function owns it to the end. `code` arrives
  // by value because curl's message is no longer valid once the handle leaves the multi handle.
  void Finish(CURL* e, CURLcode code) {
    auto it = active.find(e);
    if (it == active.end()) return;
    std::unique_ptr<Transfer> t = std::move(it->second);
    active.erase(it);
    curl_multi_remove_handle(multi, e);
    HttpResponse& resp = t->response;
    // CURLE_OK means only that the transfer worked: a 404 comes through here with its body and no
    // error.
    if (code == CURLE_OK) {
      long status = 0;
      curl_easy_getinfo(e, CURLINFO_RESPONSE_CODE, &status);
      resp.status = int(status);
      if (resp.status == 0) resp.error = "no HTTP answer";
    } else {
      resp.status = 0;
      // Drops whatever part of the body had arrived, so a failure never looks like a short answer.
      resp.body.clear();
      resp.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      resp.error = t->tooLarge ? "answer larger than allowed" : curl_easy_strerror(code);
    }
    // The handle refers to both lists, so it goes before they are freed.
    curl_easy_cleanup(e);
    curl_slist_free_all(t->headerList);
    curl_slist_free_all(t->connectList);
    Deliver(std::move(t->job.done), std::move(resp));
  }

  void Deliver(Callback done, HttpResponse resp) {
    auto shared = std::make_shared<HttpResponse>(std::move(resp));
    auto flag = alive;
    // Posted before the count goes down. When WaitIdle sees zero, the answers are therefore
    // already in the queue.
    queue->Post([flag, done = std::move(done), shared]() mutable {
      // Tested when the queue runs the closure, so an answer posted before the client was
      // destroyed is dropped too.
      if (flag->load() && done) done(std::move(*shared));
    });
    std::lock_guard lock(mutex);
    --inFlight;
    idle.notify_all();
  }

  void Run() {
    for (;;) {
      std::deque<Job> jobs;
      {
        std::lock_guard lock(mutex);
        if (stop) break;
        // Swapping empties the list in a moment, and the slower Start calls run without the lock,
        // so Send is not held up.
        jobs.swap(pending);
      }
      for (auto& j : jobs) Start(std::move(j));
      int running = 0;
      curl_multi_perform(multi, &running);
      int left = 0;
      while (CURLMsg* msg = curl_multi_info_read(multi, &left))
        if (msg->msg == CURLMSG_DONE) Finish(msg->easy_handle, msg->data.result);
      // Sleeps until there is network activity, a curl timer, a wakeup or one second has passed. A
      // wakeup sent before the poll begins is remembered and ends it at once, so a job queued just
      // after the swap does not wait.
      curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    }
    // Transfers still running at the stop are freed without Deliver, so their callbacks are not
    // called. Jobs left in `pending` were never started and go with the Worker.
    for (auto& [e, t] : active) {
      curl_multi_remove_handle(multi, e);
      curl_easy_cleanup(e);
      curl_slist_free_all(t->headerList);
      curl_slist_free_all(t->connectList);
    }
    active.clear();
  }
};

HttpClient::HttpClient(std::shared_ptr<MainThreadQueue> queue) : queue_(std::move(queue)), worker_(std::make_unique<Worker>()) {
  GlobalInit();
  worker_->queue = queue_;
  worker_->multi = curl_multi_init();
  // Started last, because Run uses the queue and the multi handle straight away. The raw pointer
  // stays valid since the destructor joins the thread before the Worker goes.
  worker_->thread = std::thread([w = worker_.get()] { w->Run(); });
}

HttpClient::~HttpClient() {
  worker_->alive->store(false);
  {
    std::lock_guard lock(worker_->mutex);
    worker_->stop = true;
  }
  // Ends a sleeping poll, so the join need not wait out its full second.
  curl_multi_wakeup(worker_->multi);
  worker_->thread.join();
  curl_multi_cleanup(worker_->multi);
}

void HttpClient::Send(HttpRequest request, Callback done) {
  {
    std::lock_guard lock(worker_->mutex);
    // Counted under the same lock that queues the job, so WaitIdle cannot see zero while a job is
    // waiting.
    ++worker_->inFlight;
    worker_->pending.push_back({std::move(request), std::move(done)});
  }
  curl_multi_wakeup(worker_->multi);
}

int HttpClient::inFlight() const {
  std::lock_guard lock(worker_->mutex);
  return worker_->inFlight;
}

void HttpClient::WaitIdle() const {
  std::unique_lock lock(worker_->mutex);
  // Waits for the shared count, so requests that other threads send meanwhile prolong the wait.
  worker_->idle.wait(lock, [this] { return worker_->inFlight == 0 || worker_->stop; });
}

}  // namespace pel
