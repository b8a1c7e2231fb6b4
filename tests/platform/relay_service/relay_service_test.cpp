// The relay contract on the room service (relay-server/, started by scripts/test.sh, its address in
// RELAY_URL) through our networked link on the wall clock; the same match exchanged with the service's
// own JavaScript client (a colyseus.js bot, relay-server/bot.js) in both orders of creation; and the
// link's hostile-input rules against a service that misbehaves on purpose (a message over the size
// cap closes the link, unknown kinds are ignored); and the table once more over TLS.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <thread>

#include <signal.h>
#include <unistd.h>

#include "../relay/relay_contract.h"
#include "platform/relay/colyseus_link.h"

namespace pel::test {
namespace {

// Clients run in real time: a ServiceWorld Step sleeps 5 ms, then lets each client deliver what
// its link received, and a case steps until a recorded event or state shows up. The parameterised
// suites run one case list twice, against RELAY_URL (skipped without it) and against a TLS service
// started on first use. The bot and hostile tests start node through popen and end by closing the
// pipe, which waits for that process to exit.
std::string RelayUrl() {
  const char* u = std::getenv("RELAY_URL");
  return u ? u : "";
}

double WallSeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The service outlives a single test, so lobbies, rooms and users carry a tag unique to this
// world; otherwise one case could meet what another left behind.
class ServiceWorld : public RelayWorld {
 public:
  explicit ServiceWorld(std::string url = RelayUrl(), std::string caFile = "") : url_(std::move(url)), caFile_(std::move(caFile)) {
    // The counter runs over the whole process: the third world of process 4711 gets the tag
    // 4711x3.
    static int worlds = 0;
    tag_ = std::to_string(::getpid()) + "x" + std::to_string(++worlds);
    lobby_ = std::string(kLobby) + "-" + tag_;
  }
  ContractClient& NewClient(const std::string& name) override {
    // A deque keeps references valid when elements are added at the end; the returned reference
    // and the listener pointer to rec rely on that once a second client is made.
    clients.emplace_back();
    ContractClient& c = clients.back();
    c.name = name;
    c.settings = RelaySettings{"pelmora", "1", "local", "user-" + name + "-" + tag_};
    ColyseusLinkOptions o;
    o.url = url_;
    o.caFile = caFile_;
    c.client = std::make_unique<RelayClient>(MakeColyseusLink(o), WallSeconds);
    c.client->SetListener(&c.rec);
    return c;
  }
  void Step() override {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    for (ContractClient& c : clients) c.client->Deliver();
  }
  int patienceFrames() const override { return 2000; }  // about 10 s
  std::string RoomName(const std::string& base) override {
    // The lobby stays the same on each request, so clients of one world meet. Another base gets a
    // new name per call: Room_ gives Room_4711x3n1, then Room_4711x3n2, so callers must keep the
    // result.
    if (base == kLobby) return lobby_;
    return base + tag_ + "n" + std::to_string(++rooms_);
  }
  const std::string& lobby() const { return lobby_; }
  std::deque<ContractClient> clients;

 private:
  std::string url_, caFile_;
  std::string tag_, lobby_;
  int rooms_ = 0;
};

// The room service over TLS: a certificate for 127.0.0.1 made for the run (openssl), the service
// started with it on a free port, stopped by its pid.
class TlsService {
 public:
  // A failed step is not reported here: url_ stays empty, and the tests assert on url() before
  // they connect.
  TlsService() {
    // mkdtemp writes the chosen name over the X characters, so this must be a writable array, not
    // a pointer to a literal.
    char tmpl[] = "/tmp/pelmora-relay-tls-XXXXXX";
    if (!mkdtemp(tmpl)) return;
    dir_ = tmpl;
    // The certificate signs itself, so cert.pem also serves as the client's authority file. The
    // subjectAltName entry holds the IP address clients connect to, and -nodes avoids a passphrase
    // prompt.
    const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + dir_ + "/key.pem -out " + dir_ +
                             "/cert.pem -days 1 -subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) return;
    // The shell puts node in the background and prints its pid. Node's own output goes to the log,
    // so the pipe holds just the pid and pclose doesn't wait for the service.
    const std::string start = "RELAY_TLS_CERT=" + dir_ + "/cert.pem RELAY_TLS_KEY=" + dir_ + "/key.pem node " +
                              std::string(PELMORA_SOURCE_DIR) + "/relay-server/server.js " + dir_ + "/state 0 >" + dir_ +
                              "/log 2>&1 & echo $!";
    FILE* p = popen(start.c_str(), "r");
    if (!p) return;
    char line[64] = {0};
    // atoi gives 0 for text that is no number; the pid_ > 0 checks then skip the wait and the
    // kill, as kill with pid 0 signals this process's own group.
    if (std::fgets(line, sizeof line, p)) pid_ = std::atoi(line);
    pclose(p);
    for (int i = 0; i < 300 && pid_ > 0; ++i) {
      if (FILE* ready = std::fopen((dir_ + "/state/ready").c_str(), "r")) {
        std::fclose(ready);
        FILE* env = std::fopen((dir_ + "/state/relay.env").c_str(), "r");
        char buf[256] = {0};
        if (env && std::fgets(buf, sizeof buf, env)) url_ = std::string(buf).substr(std::string("RELAY_URL=").size());
        if (env) std::fclose(env);
        while (!url_.empty() && (url_.back() == '\n' || url_.back() == '\r')) url_.pop_back();
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~TlsService() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      // Node was started by the shell and is not our child, so waitpid can't be used; signal 0
      // just asks whether the pid exists. The wait, up to 2.5 s, comes before its directory is
      // removed.
      for (int i = 0; i < 50 && ::kill(pid_, 0) == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    if (!dir_.empty()) std::system(("rm -rf '" + dir_ + "'").c_str());
  }
  const std::string& url() const { return url_; }
  std::string caFile() const { return dir_ + "/cert.pem"; }

 private:
  std::string dir_, url_;
  int pid_ = 0;
};

// The function static starts the service at the first call, so a run that selects no TLS test
// doesn't start it.
TlsService& Tls() {
  static TlsService service;
  return service;
}

class ServiceContract : public ::testing::TestWithParam<int> {};

TEST_P(ServiceContract, Case) {
  if (RelayUrl().empty()) GTEST_SKIP() << "no room service: RELAY_URL is not set (scripts/test.sh starts it)";
  const auto cases = RelayContractCases();
  const RelayContractCase& c = cases[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  ServiceWorld w;
  c.run(w);
}

INSTANTIATE_TEST_SUITE_P(Relay, ServiceContract, ::testing::Range(0, static_cast<int>(RelayContractCases().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                           // The case name becomes part of the test name, so gtest needs it unique
                           // and made of letters, digits and underscores.
                           return std::string(RelayContractCases()[static_cast<std::size_t>(i.param)].name);
                         });

class TlsContract : public ::testing::TestWithParam<int> {};

TEST_P(TlsContract, Case) {
  // rfind at position 0 tests for a prefix. An empty address fails instead of skipping, because
  // this suite starts its own service.
  ASSERT_EQ(Tls().url().rfind("https://127.0.0.1:", 0), 0u) << "the service over TLS started: " << Tls().url();
  const auto cases = RelayContractCases();
  const RelayContractCase& c = cases[static_cast<std::size_t>(GetParam())];
  SCOPED_TRACE(c.name);
  ServiceWorld w(Tls().url(), Tls().caFile());
  c.run(w);
}

INSTANTIATE_TEST_SUITE_P(Relay, TlsContract, ::testing::Range(0, static_cast<int>(RelayContractCases().size())),
                         [](const ::testing::TestParamInfo<int>& i) {
                           return std::string(RelayContractCases()[static_cast<std::size_t>(i.param)].name);
                         });

TEST(RelayServiceTls, ACertificateNoAuthorityVouchesForIsRefused) {
  ASSERT_FALSE(Tls().url().empty());
  ServiceWorld w(Tls().url());  // the system's authorities only
  ContractClient& c = w.NewClient("X");
  // True from Connect means the attempt began; the refusal comes later as an event through
  // Deliver.
  ASSERT_TRUE(c.client->Connect(c.settings));
  ASSERT_TRUE(w.StepUntil([&] { return c.rec.Has("disconnected:ConnectFailed"); })) << c.rec.Joined();
  // Swaps the scheme and keeps host and port, so an unencrypted client reaches the port that
  // expects TLS.
  ServiceWorld plain("http://" + Tls().url().substr(std::string("https://").size()));
  ContractClient& d = plain.NewClient("Y");
  ASSERT_TRUE(d.client->Connect(d.settings));
  ASSERT_TRUE(plain.StepUntil([&] { return d.rec.Has("disconnected:ConnectFailed"); })) << "plain http to a TLS port";
}

TEST(RelayService, AWrongAppIdIsRefusedAtConnect) {
  if (RelayUrl().empty()) GTEST_SKIP() << "no room service: RELAY_URL is not set (scripts/test.sh starts it)";
  ServiceWorld w;
  ContractClient& c = w.NewClient("X");
  c.settings.appId = "someone-else";
  ASSERT_TRUE(c.client->Connect(c.settings));
  ASSERT_TRUE(w.StepUntil([&] { return c.rec.Has("disconnected:ConnectFailed"); })) << c.rec.Joined();
}

// Runs the colyseus.js bot as the other player: it meets our client in the lobby, checks what our
// client published and sends its own, and prints "bot: ok" when every expectation held.
struct Bot {
  FILE* pipe = nullptr;
  std::string output;
  // Blocks until the bot closes its output and exits. Reading to the end first keeps the bot from
  // stalling on a full pipe.
  int Finish() {
    char buf[512];
    while (std::fgets(buf, sizeof buf, pipe)) output += buf;
    return pclose(pipe);
  }
};

Bot StartBot(const std::string& role, const std::string& lobby, const std::string& room) {
  const std::string cmd = "node " + std::string(PELMORA_SOURCE_DIR) + "/relay-server/bot.js " + role + " '" + RelayUrl() +
                          "' '" + lobby + "' '" + room + "' 2>&1";
  Bot b;
  // A null pipe means the shell could not be started. A missing node or script still gives a pipe
  // and shows up in Finish as a nonzero status.
  b.pipe = popen(cmd.c_str(), "r");
  return b;
}

// Returns void because ASSERT and GTEST_SKIP leave by a plain return. The two orders differ until
// both players are in the room and share the rest.
void PlayAgainstBot(bool botCreates) {
  if (RelayUrl().empty()) GTEST_SKIP() << "no room service: RELAY_URL is not set (scripts/test.sh starts it)";
  ServiceWorld w;
  const std::string room = w.RoomName("Room_");
  ContractClient& me = w.NewClient("Cpp");
  me.client->SetNickName("Cpp");
  RelayTable props;
  props.Set("UserRank", RelayValue::Int(4));
  props.Set("UserName", RelayValue::Text("Cee"));
  props.Set("PlayerDP", RelayValue::Bytes({1, 2, 3, 250}));
  me.client->SetLocalPlayerProperties(props);
  ASSERT_TRUE(me.client->Connect(me.settings));
  ASSERT_TRUE(w.StepUntil([&] { return me.client->IsConnectedAndReady(); }));
  Bot bot = StartBot(botCreates ? "create" : "join", w.lobby(), room);
  ASSERT_NE(bot.pipe, nullptr);
  if (botCreates) {
    // The bot's room appears (once node has started, which takes a while on a busy machine); our client
    // finds it through the filter.
    bool joined = false;
    for (int attempt = 0; attempt < 300 && !joined; ++attempt) {
      // Without this, a joinRandomFailed from the previous attempt would end the wait below at
      // once and the new attempt's outcome would be misread.
      me.rec.events.clear();
      ASSERT_TRUE(w.StepUntil([&] { return me.client->state() == RelayState::ConnectedToMaster; }));
      ASSERT_TRUE(me.client->JoinRandomRoom(w.lobby(), kFilter, 2));
      ASSERT_TRUE(w.StepUntil([&] { return me.client->InRoom() || me.rec.Has("joinRandomFailed"); }));
      joined = me.client->InRoom();
      if (!joined) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    ASSERT_TRUE(joined) << "the bot's room is found";
  } else {
    ASSERT_TRUE(me.client->CreateRoom(room, w.lobby(), MatchRoomOptions()));
    ASSERT_TRUE(w.StepUntil([&] { return me.rec.Has("entered:Bot"); })) << me.rec.Joined();
  }
  // The bot published typed properties; it sends a buffered call and a room property, then waits for ours.
  ASSERT_TRUE(w.StepUntil([&] { return me.rec.Has("rpc:Bot:1:GroupInfo:1,2;True;0") && me.rec.Has("roomProps:StartTime"); }))
      << me.rec.Joined();
  // The pointers into this snapshot are last used before the next StepUntil, since a Deliver may
  // change the room.
  const RelayRoomSnapshot* r = me.client->CurrentRoom();
  ASSERT_NE(r, nullptr);
  const RelayPlayer* botPlayer = nullptr;
  for (const RelayPlayer& p : r->players)
    if (p.nickName == "Bot") botPlayer = &p;
  ASSERT_NE(botPlayer, nullptr);
  ASSERT_NE(botPlayer->properties.Find("UserLeauge"), nullptr);
  // JavaScript has one number type for these values, so Int, Double and Byte come out distinct
  // here only if the kind travels with the value.
  EXPECT_EQ(botPlayer->properties.Find("UserLeauge")->kind(), RelayValue::Kind::Int);
  EXPECT_EQ(botPlayer->properties.Find("PlayerDP")->kind(), RelayValue::Kind::Bytes);
  EXPECT_EQ(r->properties.Find("StartTime")->kind(), RelayValue::Kind::Double);
  EXPECT_EQ(r->properties.Find("C1")->kind(), RelayValue::Kind::Byte);
  ASSERT_TRUE(me.client->Rpc(1, "GMBInfo", RpcTarget::OthersBuffered, RelayValue::Text("0;1;True;100;12")));
  ASSERT_TRUE(me.client->Rpc(1, "ChatMessage", RpcTarget::Others, RelayValue::Text("7")));
  // Finish blocks this thread and no Deliver runs meanwhile, so the bot must be done with our
  // client before it is called.
  ASSERT_TRUE(w.StepUntil([&] { return me.rec.Has("playerLeft:Bot"); })) << me.rec.Joined();
  const int rc = bot.Finish();
  EXPECT_EQ(rc, 0) << bot.output;
  EXPECT_NE(bot.output.find("bot: ok"), std::string::npos) << bot.output;
}

TEST(RelayServiceBot, TheBotCreatesAndOurClientJoins) { PlayAgainstBot(true); }
TEST(RelayServiceBot, OurClientCreatesAndTheBotJoins) { PlayAgainstBot(false); }

}  // namespace
}  // namespace pel::test

namespace pel::test {
namespace {

// Counts the calls each Deliver hands over.
class FloodRecorder : public RelayRecorder {
 public:
  // Passes the call on to the base class after counting, so Has and Joined still see it; chats
  // adds up over the whole test.
  void OnRpc(const RelayPlayer& sender, int viewId, const std::string& method, const RelayValue& p) override {
    ++inThisFrame;
    if (method == "ChatMessage") ++chats;
    RelayRecorder::OnRpc(sender, viewId, method, p);
  }
  int inThisFrame = 0;
  int chats = 0;
};

// Starts the misbehaving service in a mode; its address is the first line it prints.
FILE* StartHostile(const char* mode, std::string& url) {
  const std::string cmd = "node " + std::string(PELMORA_SOURCE_DIR) + "/relay-server/hostile_service.js " + mode;
  FILE* service = popen(cmd.c_str(), "r");
  if (!service) return nullptr;
  char line[256] = {0};
  // fgets waits for the service to print its address, so no polling is needed. With no output url
  // stays empty and the caller's prefix check fails.
  if (std::fgets(line, sizeof line, service)) url = line;
  while (!url.empty() && (url.back() == '\n' || url.back() == '\r')) url.pop_back();
  return service;
}

TEST(RelayServiceHostile, ASilentServiceTimesOutAndACutSocketIsAServerDisconnect) {
  struct Case {
    const char* mode;
    const char* expected;
  };
  for (const Case c : {Case{"silent", "disconnected:ServerTimeout"}, Case{"cut", "disconnected:ServerDisconnect"}}) {
    SCOPED_TRACE(c.mode);
    std::string url;
    FILE* service = StartHostile(c.mode, url);
    ASSERT_NE(service, nullptr);
    ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;
    RelayRecorder rec;
    ColyseusLinkOptions o;
    o.url = url;
    o.timeoutSeconds = 1.0;
    RelayClient client(MakeColyseusLink(o), WallSeconds);
    client.SetListener(&rec);
    auto until = [&](const std::function<bool()>& done) {
      for (int i = 0; i < 1000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        client.Deliver();
      }
      return done();
    };
    ASSERT_TRUE(client.Connect({"pelmora", "1", "", "cpp"}));
    ASSERT_TRUE(until([&] { return client.IsConnectedAndReady(); }));
    ASSERT_TRUE(client.CreateRoom("Room_66666", kLobby, MatchRoomOptions()));
    ASSERT_TRUE(until([&] { return client.InRoom(); })) << rec.Joined();
    // Taken once the join is seen, though the last message may have arrived slightly earlier; the
    // 0.9 s check leaves room for that under the 1.0 s limit.
    const double joined = WallSeconds();
    ASSERT_TRUE(until([&] { return rec.Has(c.expected); })) << rec.Joined();
    if (std::string(c.mode) == "silent") EXPECT_GE(WallSeconds() - joined, 0.9) << "not before the silence limit";
    EXPECT_FALSE(client.InRoom());
    EXPECT_EQ(client.lastRoomName(), "Room_66666") << "kept for a rejoin";
    // No signal is sent: pclose waits until the service exits by itself.
    pclose(service);
  }
}

TEST(RelayServiceHostile, UnknownKindsAreIgnoredFloodsCutPerFrameAndAnOversizedMessageClosesTheLink) {
  std::string url;
  FILE* service = StartHostile("flood", url);
  ASSERT_NE(service, nullptr);
  ASSERT_EQ(url.rfind("http://127.0.0.1:", 0), 0u) << url;

  FloodRecorder rec;
  RelayClient client(MakeColyseusLink({url}), WallSeconds);
  client.SetListener(&rec);
  client.SetNickName("Cpp");
  auto step = [&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Zeroed before each Deliver, so the limit is checked per frame and not on a running sum.
    rec.inThisFrame = 0;
    client.Deliver();
    EXPECT_LE(rec.inThisFrame, RelayClient::kMaxCallsPerSenderPerFrame);
  };
  auto until = [&](const std::function<bool()>& done) {
    for (int i = 0; i < 2000 && !done(); ++i) step();
    return done();
  };
  ASSERT_TRUE(client.Connect({"pelmora", "1", "", "cpp"}));
  ASSERT_TRUE(until([&] { return client.IsConnectedAndReady(); })) << rec.Joined();
  ASSERT_TRUE(client.CreateRoom("Room_66666", kLobby, MatchRoomOptions()));
  ASSERT_TRUE(until([&] { return client.InRoom() && client.ServerTime() >= 6.0; })) << rec.Joined();
  // Every call arrived either delivered or cut; the malformed one and the unknown kinds did nothing.
  ASSERT_TRUE(until([&] { return rec.chats + client.droppedCalls() == 300; })) << rec.chats << " + " << client.droppedCalls();
  // Even if all 300 calls came in one Deliver, the limit's worth must get through: with a limit of
  // 50, 50 delivered and 250 dropped. Spread over more frames, more arrive.
  EXPECT_GE(rec.chats, RelayClient::kMaxCallsPerSenderPerFrame);
  EXPECT_FALSE(rec.Has("rpc:Flooder:1:GroupInfo:"));
  EXPECT_TRUE(client.InRoom());
  // Asks the service for the oversized message. The link must close before that message reaches
  // the listener, hence no Big record below.
  ASSERT_TRUE(client.Rpc(1, "SendBig", RpcTarget::Others, RelayValue::Bool(true)));
  ASSERT_TRUE(until([&] { return rec.Has("disconnected:MessageTooLarge"); })) << rec.Joined();
  EXPECT_FALSE(rec.Has("rpc:Flooder:1:Big:System.Byte[]"));
  EXPECT_EQ(client.state(), RelayState::Disconnected);
  pclose(service);
}

}  // namespace
}  // namespace pel::test
