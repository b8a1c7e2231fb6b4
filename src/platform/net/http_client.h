// The engine's HTTP client: requests run on one worker thread of our own (libcurl's multi interface),
// never on the main thread, so no frame waits for the network. Each answer is handed to the caller's
// callback on the main thread, through the engine's main-thread queue (the input stage of a later frame).
// Every request has a timeout (a request that gets no answer in time ends as a failure), and a caller
// may route a host name to another address (connect-to) so that signed host names stay as signed.
// Header names are set as the caller gives them, except "host", "content-length" and "content-type"
// (any letter case), which are set under their lower-case names. Not responsible for signing or for
// what the bodies mean; nothing here logs a header, a query or a body.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/main_thread.h"

namespace pel {

using HttpHeaders = std::vector<std::pair<std::string, std::string>>;

struct HttpRequest {
  std::string method = "GET";
  std::string url;
  HttpHeaders headers;
  std::string body;
  // The whole request, connection included, must finish within this time.
  double timeoutSeconds = 30.0;
  // curl's connect-to entries, "HOST:PORT:CONNECT-HOST:CONNECT-PORT": the URL's host is still the one
  // sent (and signed), the connection goes to the other address.
  std::vector<std::string> connectTo;
  // Answers larger than this end as a failure (the body is not kept).
  std::size_t maxBodyBytes = 64u * 1024u * 1024u;
};

struct HttpResponse {
  // 0 when no HTTP answer arrived (network error, timeout, cancelled).
  int status = 0;
  HttpHeaders headers;  // names in lower case
  std::string body;
  // Set when the transfer failed (no answer, timeout, answer too large); empty otherwise.
  std::string error;
  bool timedOut = false;

  bool transferred() const { return error.empty() && status != 0; }
  bool ok() const { return transferred() && status == 200; }
  // The first header of that name (lower case), or "".
  std::string Header(std::string_view lowerName) const;
};

// "host", "content-length" and "content-type" in any letter case become lower case; other names stay.
std::string HttpHeaderNameForTransfer(std::string_view name);

class HttpClient {
 public:
  using Callback = std::function<void(HttpResponse)>;

  explicit HttpClient(std::shared_ptr<MainThreadQueue> queue);
  // Ends every transfer at once; their callbacks are never called.
  ~HttpClient();
  HttpClient(const HttpClient&) = delete;
  HttpClient& operator=(const HttpClient&) = delete;

  // Any thread: starts the request on the worker and returns at once. `done` runs on the main thread
  // (at a queue drain) with the answer, or with a failure; exactly once unless the client is destroyed
  // first.
  void Send(HttpRequest request, Callback done);

  // Requests sent whose answers have not been posted to the main-thread queue yet.
  int inFlight() const;
  // Blocks until every request sent so far has finished on the worker and its answer has been posted
  // (tests then step a frame to deliver it). Bounded by the requests' own timeouts.
  void WaitIdle() const;

 private:
  struct Worker;
  std::shared_ptr<MainThreadQueue> queue_;
  std::unique_ptr<Worker> worker_;
};

}  // namespace pel
