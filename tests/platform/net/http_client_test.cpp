// The HTTP client against the local cloud's stand-in server: answers arrive on the main thread at a
// queue drain and never inside Send, header names follow the transfer rule, connect-to keeps the host
// that was named, and every failure (timeout, refused connection, error status, oversized answer)
// reaches the caller once as a failure.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "platform/formats/json.h"
#include "platform/net/http_client.h"
#include "support/cloud_env.h"

namespace pel {
namespace {

// Checks how an answer travels from the HTTP client through the main-thread queue to the caller's
// callback. Send only starts the transfer; the callback runs when the test thread drains the
// queue. Fetch wraps the order send, wait until idle, drain for tests that need just the answer,
// while others take these steps apart. Status 0 means that no usable answer came, whereas an error
// status such as 500 counts as transferred but not ok. The fixture skips its tests if the local
// server is not there.
class HttpClientTest : public ::testing::Test {
 protected:
  void SetUp() override {
    normal_ = test::StandIn("NORMAL");
    if (normal_.empty()) GTEST_SKIP() << test::kNoLocalCloud;
  }
  // Sends one request and waits for its answer (delivered by draining the main-thread queue).
  HttpResponse Fetch(HttpRequest request) {
    std::optional<HttpResponse> got;
    int calls = 0;
    client_.Send(std::move(request), [&](HttpResponse r) {
      ++calls;
      got = std::move(r);
    });
    // The order matters: the answer is in the queue once the client is idle, and an earlier drain
    // could find nothing. The callback writes to locals, so it has to run before Fetch returns.
    client_.WaitIdle();
    queue_->Drain();
    // Catches a second delivery as well as a missing one; in the latter case the default response
    // below stands in for the empty optional.
    EXPECT_EQ(calls, 1);
    return got.value_or(HttpResponse{});
  }

  // Declared before client_ because members are initialised in declaration order and client_ takes
  // the queue in its initialiser.
  std::shared_ptr<MainThreadQueue> queue_ = std::make_shared<MainThreadQueue>();
  HttpClient client_{queue_};
  std::string normal_;
};

TEST_F(HttpClientTest, AnswerArrivesOnTheDrainingThreadNeverInsideSend) {
  int calls = 0;
  std::thread::id where;
  HttpResponse got;
  HttpRequest r;
  r.url = normal_ + "/time";
  client_.Send(r, [&](HttpResponse resp) {
    ++calls;
    where = std::this_thread::get_id();
    got = std::move(resp);
  });
  EXPECT_EQ(calls, 0);
  client_.WaitIdle();
  EXPECT_EQ(calls, 0) << "the answer waits in the queue until the main thread drains it";
  EXPECT_EQ(queue_->Drain(), 1u);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(where, std::this_thread::get_id());
  EXPECT_TRUE(got.ok());
  EXPECT_GT(std::stoll(got.body), 1700000000);
}

TEST_F(HttpClientTest, HeaderNamesAndConnectToAsSent) {
  HttpRequest r;
  r.method = "POST";
  r.url = "http://dynamodb.us-west-2.amazonaws.com/echo";
  const std::string port = normal_.substr(normal_.rfind(':') + 1);
  r.connectTo = {"dynamodb.us-west-2.amazonaws.com:80:127.0.0.1:" + port};
  r.headers = {{"CONTENT-TYPE", "application/x-amz-json-1.0"},
               {"Content-Length", "7"},
               {"X-Amz-Target", "DynamoDB_20120810.Query"},
               {"x-amz-date", "20261227T224325Z"}};
  // The body is 7 bytes long, which has to agree with the Content-Length header given above.
  r.body = "{\"a\":1}";
  HttpResponse resp = Fetch(r);
  ASSERT_TRUE(resp.ok()) << resp.status << " " << resp.error << " " << resp.body;
  auto echo = ParseJson(resp.body);
  ASSERT_TRUE(echo.ok());
  std::vector<std::pair<std::string, std::string>> raw;
  const Json& list = (*echo)["rawHeaders"];
  // rawHeaders is a flat list of name, value, name, value, hence the step of two. It keeps the
  // letter case of the names, which the checks below depend on.
  for (std::size_t i = 0; i + 1 < list.size(); i += 2) raw.emplace_back(list[i], list[i + 1]);
  auto has = [&](const std::string& name, const std::string& value) {
    for (const auto& [n, v] : raw)
      if (n == name && v == value) return true;
    return false;
  };
  EXPECT_TRUE(has("Host", "dynamodb.us-west-2.amazonaws.com")) << "connect-to keeps the named host";
  EXPECT_TRUE(has("content-type", "application/x-amz-json-1.0"));
  EXPECT_TRUE(has("content-length", "7"));
  EXPECT_TRUE(has("X-Amz-Target", "DynamoDB_20120810.Query"));
  EXPECT_TRUE(has("x-amz-date", "20261227T224325Z"));
  for (const auto& [n, v] : raw) EXPECT_NE(n, "Expect") << "no 100-continue round trip";
  EXPECT_EQ((*echo)["body"], "{\"a\":1}");
  EXPECT_EQ((*echo)["method"], "POST");
}

// Host, Content-Length and Content-Type become lower case however they were written, while the
// other names in the table keep their case.
TEST(HttpHeaderNames, TransferRule) {
  const std::pair<const char*, const char*> table[] = {
      {"Host", "host"}, {"HOST", "host"}, {"Content-Length", "content-length"}, {"CONTENT-type", "content-type"},
      {"X-Amz-Security-Token", "X-Amz-Security-Token"}, {"Authorization", "Authorization"}, {"x-amz-target", "x-amz-target"}};
  for (const auto& [in, out] : table) EXPECT_EQ(HttpHeaderNameForTransfer(in), out) << in;
}

TEST_F(HttpClientTest, FailuresReachTheCallerOnce) {
  const std::string hang = test::StandIn("HANG");
  const std::string error = test::StandIn("ERROR");
  ASSERT_FALSE(hang.empty());
  ASSERT_FALSE(error.empty());

  HttpRequest timeout;
  timeout.url = hang + "/time";
  timeout.timeoutSeconds = 0.3;
  HttpResponse t = Fetch(timeout);
  EXPECT_EQ(t.status, 0);
  // A refused connection has status 0 as well, so timedOut is what tells the two apart.
  EXPECT_TRUE(t.timedOut);
  EXPECT_FALSE(t.error.empty());
  EXPECT_FALSE(t.ok());

  HttpRequest failing;
  failing.url = error + "/time";
  HttpResponse e = Fetch(failing);
  EXPECT_EQ(e.status, 500);
  // The server did answer, so the status and body are kept for the caller even though ok() is
  // false.
  EXPECT_TRUE(e.transferred());
  EXPECT_FALSE(e.ok());
  EXPECT_NE(e.body.find("InternalFailure"), std::string::npos);

  // A port nobody listens on: bind one, close it, then connect.
  int s = ::socket(AF_INET, SOCK_STREAM, 0);
  // The zeroed address leaves the port at 0, so bind picks a free one and getsockname reads it
  // back, in network byte order.
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ::bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  ::getsockname(s, reinterpret_cast<sockaddr*>(&addr), &len);
  ::close(s);
  HttpRequest refused;
  refused.url = "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/time";
  HttpResponse f = Fetch(refused);
  EXPECT_EQ(f.status, 0);
  EXPECT_FALSE(f.timedOut);
  EXPECT_FALSE(f.error.empty());

  HttpRequest large;
  large.url = normal_ + "/large";
  // An answer above this size becomes a failure with an empty body, so the caller does not get a
  // cut-off text as if it were whole.
  large.maxBodyBytes = 1000;
  HttpResponse l = Fetch(large);
  EXPECT_EQ(l.status, 0);
  EXPECT_TRUE(l.body.empty());
  EXPECT_EQ(l.error, "answer larger than allowed");

  HttpRequest badScheme;
  // A file address must fail without returning any file content, hence the check for an empty
  // body.
  badScheme.url = "file:///etc/passwd";
  HttpResponse b = Fetch(badScheme);
  EXPECT_EQ(b.status, 0);
  EXPECT_TRUE(b.body.empty());
}

TEST_F(HttpClientTest, AHangingRequestDoesNotHoldOthersAndADestroyedClientNeverCallsBack) {
  const std::string hang = test::StandIn("HANG");
  ASSERT_FALSE(hang.empty());
  auto queue = std::make_shared<MainThreadQueue>();
  int hangCalls = 0, timeCalls = 0;
  {
    // The client has its own scope so that it is destroyed while one request is still open. The
    // queue outlives it, and draining it afterwards shows that no late callback was left behind.
    HttpClient client(queue);
    HttpRequest stuck;
    stuck.url = hang + "/time";
    // Far longer than the test should take, so the request does not end by its own timeout before
    // the client goes away.
    stuck.timeoutSeconds = 60;
    client.Send(stuck, [&](HttpResponse) { ++hangCalls; });
    HttpRequest quick;
    quick.url = normal_ + "/time";
    client.Send(quick, [&](HttpResponse r) {
      ++timeCalls;
      EXPECT_TRUE(r.ok());
    });
    // WaitIdle would wait for the stuck request too, so the loop polls the queue until the quick
    // answer has come.
    while (timeCalls == 0) {
      queue->Drain();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(client.inFlight(), 1);
  }
  queue->Drain();
  EXPECT_EQ(hangCalls, 0);
  EXPECT_EQ(timeCalls, 1);
}

}  // namespace
}  // namespace pel
