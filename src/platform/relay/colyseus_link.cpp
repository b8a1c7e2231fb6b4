// The networked relay link on its worker thread: matchmaking over HTTP, the room's WebSocket, the
// write queue, the read loop with its decoder and the silence watchdog. All of the link's state lives
// on the worker (requests are posted to it), so nothing here is shared with the main thread but the
// inbox.
#include "platform/relay/colyseus_link.h"

#include <boost/asio.hpp>
#include <boost/asio/co_spawn.hpp>
#include <boost/asio/detached.hpp>
#include <boost/asio/use_awaitable.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <nlohmann/json.hpp>

#include <chrono>
#include <deque>
#include <thread>

#include "platform/base/log.h"
#include "platform/relay/colyseus_protocol.h"
#include "platform/relay/sql_filter.h"

namespace pel {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using PlainWs = websocket::stream<beast::tcp_stream>;
using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
using asio::awaitable;
using asio::use_awaitable;
using Json = nlohmann::json;

constexpr const char* kTag = "relay";

// Gathers one lambda per variant alternative into a single visitor for std::visit. An alternative
// that no lambda accepts fails to compile, so a new request or frame kind cannot be forgotten
// silently.
template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

// What a failed join, creation or rejoin is reported as.
enum class JoinKind { Random, Create, JoinOrCreate, Rejoin };

struct HttpAnswer {
  int status = 0;
  std::string body;
};

// One room connection. The read, write, watchdog and close coroutines each hold a shared_ptr to
// it, so the socket outlives the link's own session_ pointer until the last of them returns.
// Exactly one of the two streams is filled, chosen by whether a TLS context was passed.
struct Session {
  Session(asio::io_context& io, ssl::context* tls) : watchdog(io) {
    if (tls)
      tlsWs.emplace(io, *tls);
    else
      plainWs.emplace(io);
  }
  // Runs f on the session's socket, plain or TLS (both give the same result type).
  template <class F>
  auto With(F&& f) {
    return tlsWs ? f(*tlsWs) : f(*plainWs);
  }
  std::optional<PlainWs> plainWs;
  std::optional<TlsWs> tlsWs;
  asio::steady_timer watchdog;
  std::deque<std::string> out;
  // True while a WriteLoop runs. It keeps Write from starting a second loop, and tells EndSession
  // to leave the closing to the running one.
  bool writing = false;
  // Set once the WebSocket handshake is done and cleared by the first Close, so the socket is
  // closed once however many paths ask for it.
  bool open = false;
  bool ending = false;   // we are closing it: its read loop reports nothing
  // Set by the first Joined event. Until then the loss of the socket counts as a failed join;
  // afterwards it is a disconnection.
  bool welcomed = false;
  JoinKind kind = JoinKind::Random;
  std::string roomId, processId, sessionId;
  RelayTable hello;
  bool sendHello = true;
  RelayTable lateRoomProperties;  // bytes among a creation's initial properties, sent after the hello
  // When the last whole message was read. WebSocket control frames do not move it, because a read
  // completes on messages alone.
  std::chrono::steady_clock::time_point lastIn;
};

std::string Lower(std::string s) {
  // The cast matters: std::tolower is undefined for negative values, which a plain char can hold.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// Encodes a value as a [kind, value] pair, since bare JSON could not tell Byte from Int or Float
// from Double. An Int of 12 becomes [3,12]. Json::array is spelled out so that the braces are
// never taken for an object.
Json ScalarValue(const RelayValue& v) {
  switch (v.kind()) {
    case RelayValue::Kind::Null: return Json::array({0, nullptr});
    case RelayValue::Kind::Bool: return Json::array({1, *v.AsBool()});
    case RelayValue::Kind::Byte: return Json::array({2, *v.AsInteger()});
    case RelayValue::Kind::Int: return Json::array({3, *v.AsInteger()});
    case RelayValue::Kind::Long: return Json::array({4, *v.AsInteger()});
    case RelayValue::Kind::Float: return Json::array({5, *v.AsNumber()});
    case RelayValue::Kind::Double: return Json::array({6, *v.AsNumber()});
    case RelayValue::Kind::Text: return Json::array({7, *v.AsText()});
    // CreateOptions diverts byte values before calling, so this case is not reached from there; it
    // would give a bare JSON null.
    case RelayValue::Kind::Bytes: break;
  }
  return nullptr;
}

// The main thread posts requests to io_ and one worker runs them. A connect is a single HTTP
// exchange that leaves no socket open; entering a room takes a matchmaking POST, then a WebSocket
// that becomes session_. Coroutines interleave only at a co_await, so state needs no lock, but
// whatever was read before a co_await may have changed after it; that is why the generation and
// the ending flag are checked again there.
class ColyseusLink final : public RelayLink {
 public:
  explicit ColyseusLink(ColyseusLinkOptions o)
      : options_(std::move(o)), work_(asio::make_work_guard(io_)), tlsContext_(ssl::context::tls_client) {
    std::string rest = options_.url;
    for (const char* scheme : {"http://", "ws://", "https://", "wss://"})
      if (Lower(rest).rfind(scheme, 0) == 0) {
        tls_ = std::string(scheme) == "https://" || std::string(scheme) == "wss://";
        rest = rest.substr(std::string(scheme).size());
        urlOk_ = true;
      }
    if (tls_) {
      // The peer must show a certificate for the host, from the system's authorities or the given file.
      beast::error_code ec;
      tlsContext_.set_default_verify_paths(ec);
      if (!options_.caFile.empty()) tlsContext_.load_verify_file(options_.caFile, ec);
      // Only a warning: peer verification is switched on regardless, so without usable authorities
      // the handshakes fail rather than go unchecked.
      if (ec) LogWarning(kTag, "the relay's trusted certificates could not be loaded");
      tlsContext_.set_verify_mode(ssl::verify_peer);
    }
    const auto slash = rest.find('/');
    if (slash != std::string::npos) rest = rest.substr(0, slash);
    const auto colon = rest.rfind(':');
    host_ = colon == std::string::npos ? rest : rest.substr(0, colon);
    port_ = colon == std::string::npos ? (tls_ ? "443" : "80") : rest.substr(colon + 1);
    if (host_.empty()) urlOk_ = false;
    // Started last, when every member the worker uses has its value, including those declared
    // after thread_.
    thread_ = std::thread([this] { io_.run(); });
  }

  ~ColyseusLink() override {
    asio::post(io_, [this] {
      ++generation_;
      EndSession();
    });
    work_.reset();
    // Whatever is still under way ends with the io context.
    io_.stop();
    // The worker uses the other members, so it has to be finished before they are destroyed;
    // destroying a std::thread that is still joinable would also terminate the program.
    thread_.join();
  }

  // To be called before the first Send: Post reads inbox_ on the worker without a lock, and events
  // posted with no inbox attached are dropped.
  void Attach(std::shared_ptr<RelayInbox> inbox) override { inbox_ = std::move(inbox); }

  // Returns at once. Requests posted from one thread are handled in the order sent, but the
  // coroutines they start may finish in another order.
  void Send(RelayRequest request) override {
    asio::post(io_, [this, r = std::move(request)]() mutable { Handle(std::move(r)); });
  }

 private:
  void Post(RelayEvent e) {
    if (inbox_) inbox_->Post(std::move(e));
  }

  Json BaseOptions() const {
    return Json{{"appId", settings_.appId}, {"appVersion", settings_.appVersion}, {"userId", settings_.userId}};
  }

  // --- requests, on the worker ---
  void Handle(RelayRequest r) {
    std::visit(
        Overloaded{
            [&](relay_request::Connect& c) {
              // Kept for later: BaseOptions puts these settings into each join and creation
              // request, so they must be in place before those are sent.
              settings_ = c.settings;
              asio::co_spawn(io_, DoConnect(generation_), asio::detached);
            },
            [&](relay_request::Disconnect&) {
              // Coroutines still waiting on the network hold the old number and drop their result
              // when they resume. Without this a slow matchmaking answer could open a room after
              // the disconnection was reported.
              ++generation_;
              EndSession();
              connected_ = false;
              Post(relay_event::Disconnected{RelayDisconnectCause::ClientDisconnect});
            },
            [&](relay_request::JoinRandom& j) {
              Json o = BaseOptions();
              if (!FilterOptions(j, o)) {
                Post(relay_event::JoinRandomFailed{-2, "the filter is not a conjunction of equalities"});
                return;
              }
              asio::co_spawn(io_, DoMatchmake("join", "", o, JoinKind::Random, j.playerProperties, {}, generation_),
                             asio::detached);
            },
            [&](relay_request::Create& c) {
              Json o = BaseOptions();
              RelayTable late;
              CreateOptions(c, o, late);
              asio::co_spawn(io_, DoMatchmake("create", "", o, JoinKind::Create, c.playerProperties, late, generation_),
                             asio::detached);
            },
            [&](relay_request::JoinOrCreate& jc) {
              Json o = BaseOptions();
              RelayTable late;
              CreateOptions(jc.create, o, late);
              // Runs after CreateOptions on the same object, so where both set a key the join part
              // wins: lobby, nickName, and any lobby-listed property the filter also names.
              if (!FilterOptions(jc.join, o)) {
                Post(relay_event::JoinRandomFailed{-2, "the filter is not a conjunction of equalities"});
                return;
              }
              asio::co_spawn(io_,
                             DoMatchmake("joinOrCreate", "", o, JoinKind::JoinOrCreate, jc.join.playerProperties, late,
                                         generation_),
                             asio::detached);
            },
            [&](relay_request::Rejoin&) {
              // The token comes from the room's join frame and the id from the last socket opened.
              // Leaving for good clears the token, so a rejoin after that ends here.
              if (lastRoomId_.empty() || lastToken_.empty()) {
                Post(relay_event::JoinFailed{-1, "no room to rejoin"});
                return;
              }
              Json o{{"reconnectionToken", lastToken_}};
              asio::co_spawn(io_, DoMatchmake("reconnect", lastRoomId_, o, JoinKind::Rejoin, {}, {}, generation_),
                             asio::detached);
            },
            [&](relay_request::Leave& l) {
              if (!session_) {
                Post(relay_event::Left{});
                return;
              }
              if (!l.becomeInactive) {
                // Leaving for good is said to the room first; it then forgets the player at once.
                Write(colyseus::EncodeLeaveRoom());
                lastToken_.clear();
              }
              EndSession();
              Post(relay_event::Left{});
            },
            [&](relay_request::SetRoomProperties& s) { Write(colyseus::EncodeSetRoomProperties(s.changes)); },
            [&](relay_request::SetPlayerProperties& s) { Write(colyseus::EncodeSetPlayerProperties(s.changes)); },
            [&](relay_request::SetRoomFlags& s) { Write(colyseus::EncodeSetRoomFlags(s.isOpen, s.isVisible)); },
            [&](relay_request::Rpc& c) { Write(colyseus::EncodeRpc(c.viewId, c.method, c.target, c.parameter)); },
            [&](relay_request::RemoveOwnBuffered&) { Write(colyseus::EncodeRemoveOwnBuffered()); },
        },
        r);
  }

  // Turns the join filter into plain option fields. It returns false before touching the options
  // if the text does not parse or is not a conjunction of equalities, so the caller can report the
  // failure and send nothing.
  static bool FilterOptions(const relay_request::JoinRandom& j, Json& o) {
    auto f = SqlFilter::Parse(j.sqlFilter);
    if (!f) return false;
    auto eq = f->AsEqualities();
    if (!eq) return false;
    o["lobby"] = j.lobby;
    o["nickName"] = j.nickName;
    if (j.expectedMaxPlayers) o["expectedMaxPlayers"] = j.expectedMaxPlayers;
    for (const auto& [k, v] : *eq) o[k] = v;
    return true;
  }

  // Fills the creation options. Scalars travel in the JSON as [key,[kind,value]]; byte values go
  // to the second output, to be sent over the socket once joined. A lobby-listed integer appears
  // twice: property "lvl" with Int 12 gives ["lvl",[3,12]] in initialProperties and "lvl":12 at
  // the top level.
  static void CreateOptions(const relay_request::Create& c, Json& o, RelayTable& late) {
    const RelayRoomOptions& r = c.options;
    o["roomName"] = c.roomName;
    o["lobby"] = c.lobby;
    o["nickName"] = c.nickName;
    o["maxPlayers"] = r.maxPlayers;
    o["playerTtlMs"] = r.playerTtlMs;
    o["emptyRoomTtlMs"] = r.emptyRoomTtlMs;
    o["publishUserId"] = r.publishUserId;
    o["isOpen"] = r.isOpen;
    o["isVisible"] = r.isVisible;
    o["lobbyProperties"] = r.lobbyProperties;
    Json initial = Json::array();
    for (const auto& [k, v] : r.initialProperties) {
      if (v.kind() == RelayValue::Kind::Bytes) {
        late.Set(k, v);
        continue;
      }
      initial.push_back(Json::array({k, ScalarValue(v)}));
    }
    o["initialProperties"] = initial;
    // Lobby-listed integer properties are the room's filter values.
    for (const std::string& key : r.lobbyProperties)
      if (const RelayValue* v = r.initialProperties.Find(key))
        if (auto i = v->AsInteger()) o[key] = *i;
  }

  // --- HTTP ---
  // Sets the name the peer's certificate must carry (and the server name it is asked for).
  bool PrepareTls(SSL* handle) {
    beast::error_code ec;
    asio::ip::make_address(host_, ec);
    // An error means host_ is a name, not a numeric address. Only then is a server name sent, as
    // TLS defines that field for host names alone.
    if (ec && !SSL_set_tlsext_host_name(handle, host_.c_str())) return false;
    return true;
  }

  template <class Stream>
  awaitable<void> Exchange(Stream& stream, std::string target, std::string body, HttpAnswer& answer,
                           std::chrono::milliseconds timeout) {
    http::request<http::string_body> req{http::verb::post, target, 11};
    req.set(http::field::host, host_);
    req.set(http::field::content_type, "application/json");
    req.body() = std::move(body);
    // Sets Content-Length from the body, so the body must already be in place.
    req.prepare_payload();
    // Starts a fresh time limit. Connecting, with any TLS handshake, has used its own, so with a
    // limit of 10 seconds a request can take about 20, plus the name lookup.
    beast::get_lowest_layer(stream).expires_after(timeout);
    co_await http::async_write(stream, req, use_awaitable);
    beast::flat_buffer buffer;
    http::response_parser<http::string_body> parser;
    // An answer body over 65536 bytes makes the read throw, which HttpPost turns into status 0.
    parser.body_limit(64 * 1024);
    co_await http::async_read(stream, buffer, parser, use_awaitable);
    answer.status = static_cast<int>(parser.get().result_int());
    answer.body = parser.get().body();
  }

  // Opens a new connection for each request and never throws for network trouble: any failure
  // comes back as status 0 with the error text as body. Callers therefore need only compare the
  // status with 200.
  awaitable<HttpAnswer> HttpPost(std::string target, std::string body) {
    HttpAnswer answer;
    const auto timeout = std::chrono::milliseconds(static_cast<int>(options_.requestTimeoutSeconds * 1000));
    try {
      tcp::resolver resolver(io_);
      auto endpoints = co_await resolver.async_resolve(host_, port_, use_awaitable);
      if (tls_) {
        beast::ssl_stream<beast::tcp_stream> stream(io_, tlsContext_);
        if (!PrepareTls(stream.native_handle())) throw std::runtime_error("tls: server name");
        stream.set_verify_callback(ssl::host_name_verification(host_));
        beast::get_lowest_layer(stream).expires_after(timeout);
        co_await beast::get_lowest_layer(stream).async_connect(endpoints, use_awaitable);
        co_await stream.async_handshake(ssl::stream_base::client, use_awaitable);
        co_await Exchange(stream, std::move(target), std::move(body), answer, timeout);
      } else {
        beast::tcp_stream stream(io_);
        stream.expires_after(timeout);
        co_await stream.async_connect(endpoints, use_awaitable);
        co_await Exchange(stream, std::move(target), std::move(body), answer, timeout);
        beast::error_code ignored;
        stream.socket().shutdown(tcp::socket::shutdown_both, ignored);
      }
    } catch (const std::exception& e) {
      answer.status = 0;
      answer.body = e.what();
    }
    co_return answer;
  }

  awaitable<void> DoConnect(std::uint64_t gen) {
    if (!urlOk_) {
      LogWarning(kTag, "the relay address is not an http(s) address; not connecting");
      Post(relay_event::Disconnected{RelayDisconnectCause::ConnectFailed});
      co_return;
    }
    Json body{{"appId", settings_.appId}, {"appVersion", settings_.appVersion}};
    HttpAnswer a = co_await HttpPost("/relay/connect", body.dump());
    if (gen != generation_) co_return;
    if (a.status != 200) {
      LogWarning(kTag, "the relay refused or did not answer the connection (" + std::to_string(a.status) + ")");
      Post(relay_event::Disconnected{RelayDisconnectCause::ConnectFailed});
      co_return;
    }
    connected_ = true;
    Post(relay_event::ConnectedToMaster{});
    // Parsing without exceptions gives a discarded value for bad JSON, which is_object rejects.
    // The server time is optional, and the connection stands without it.
    Json j = Json::parse(a.body, nullptr, false);
    if (j.is_object() && j.contains("serverTime") && j["serverTime"].is_number())
      Post(relay_event::ServerTime{j["serverTime"].get<double>()});
  }

  // Reports a failure as the event that fits the request. A failed JoinOrCreate is reported as a
  // failed creation, not as a failed join.
  void Fail(JoinKind kind, int code, const std::string& message) {
    switch (kind) {
      case JoinKind::Random: Post(relay_event::JoinRandomFailed{code, message}); break;
      case JoinKind::Create:
      case JoinKind::JoinOrCreate: Post(relay_event::CreateFailed{code, message}); break;
      case JoinKind::Rejoin: Post(relay_event::JoinFailed{code, message}); break;
    }
  }

  // Gets a seat over HTTP, then opens the room's WebSocket with it. The current session stays
  // untouched until the new handshake succeeds, so a failed attempt does not cost the room already
  // joined. The hello and late properties wait in the new session for the room's join frame.
  awaitable<void> DoMatchmake(std::string method, std::string roomId, Json options, JoinKind kind, RelayTable hello,
                              RelayTable late, std::uint64_t gen) {
    // A rejoin names the room itself; the other methods pass an empty id and get the configured
    // room type in its place.
    const std::string target = "/matchmake/" + method + "/" + (roomId.empty() ? options_.roomType : roomId);
    HttpAnswer a = co_await HttpPost(target, options.dump());
    if (gen != generation_) co_return;
    Json j = Json::parse(a.body, nullptr, false);
    if (a.status != 200 || !j.is_object() || !j.contains("room") || !j["room"].is_object() || !j.contains("sessionId") ||
        !j["sessionId"].is_string()) {
      // The relay's own code and error text are used when the body carries them. After a network
      // failure the body is no JSON object, so the report is code 0 and "matchmaking failed (0)".
      int code = 0;
      std::string message = "matchmaking failed (" + std::to_string(a.status) + ")";
      if (j.is_object() && j.contains("code") && j["code"].is_number_integer()) code = j["code"].get<int>();
      if (j.is_object() && j.contains("error") && j["error"].is_string()) message = j["error"].get<std::string>();
      Fail(kind, code, message);
      co_return;
    }
    const Json& room = j["room"];
    auto text = [&](const Json& o, const char* k) { return o.contains(k) && o[k].is_string() ? o[k].get<std::string>() : ""; };
    auto s = std::make_shared<Session>(io_, tls_ ? &tlsContext_ : nullptr);
    s->kind = kind;
    s->roomId = text(room, "roomId");
    s->processId = text(room, "processId");
    s->sessionId = j["sessionId"].get<std::string>();
    s->hello = std::move(hello);
    s->sendHello = kind != JoinKind::Rejoin;
    s->lateRoomProperties = std::move(late);
    // The ids are pasted into the path unescaped, so only 1 to 64 letters, digits, underscores and
    // hyphens pass. An id such as "a/b" is refused, and so is the empty string that a missing
    // field gives.
    auto safe = [](const std::string& id) {
      return !id.empty() && id.size() <= 64 && std::all_of(id.begin(), id.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-';
      });
    };
    if (!safe(s->roomId) || !safe(s->processId) || !safe(s->sessionId)) {
      Fail(kind, 0, "matchmaking answered an unusable room");
      co_return;
    }
    std::string path = "/" + s->processId + "/" + s->roomId + "?sessionId=" + s->sessionId;
    if (kind == JoinKind::Rejoin) path += "&reconnectionToken=" + lastToken_;
    try {
      tcp::resolver resolver(io_);
      auto endpoints = co_await resolver.async_resolve(host_, port_, use_awaitable);
      const auto timeout = std::chrono::milliseconds(static_cast<int>(options_.requestTimeoutSeconds * 1000));
      if (s->tlsWs) {
        auto& tlsLayer = s->tlsWs->next_layer();
        if (!PrepareTls(tlsLayer.native_handle())) throw std::runtime_error("tls: server name");
        tlsLayer.set_verify_callback(ssl::host_name_verification(host_));
        beast::get_lowest_layer(tlsLayer).expires_after(timeout);
        co_await beast::get_lowest_layer(tlsLayer).async_connect(endpoints, use_awaitable);
        co_await tlsLayer.async_handshake(ssl::stream_base::client, use_awaitable);
      } else {
        beast::get_lowest_layer(*s->plainWs).expires_after(timeout);
        co_await beast::get_lowest_layer(*s->plainWs).async_connect(endpoints, use_awaitable);
      }
      // Lambdas are built on their own line, never inside a co_await expression (GCC 12 miscompiles that).
      auto handshake = [&](auto& ws) {
        // From here the WebSocket stream keeps its own timeouts, and the TCP layer's timer must
        // not run beside them. The handshake is limited, the idle time is not: Watchdog looks
        // after silence.
        beast::get_lowest_layer(ws).expires_never();
        ws.set_option(websocket::stream_base::timeout{timeout, websocket::stream_base::none(), false});
        ws.read_message_max(options_.maxMessageBytes);
        ws.binary(true);
        return ws.async_handshake(host_ + ":" + port_, path, use_awaitable);
      };
      co_await s->With(handshake);
    } catch (const std::exception& e) {
      // After a disconnection the failure is of no interest any more and is not reported.
      if (gen == generation_) Fail(kind, 0, std::string("the room could not be reached: ") + e.what());
      co_return;
    }
    if (gen != generation_) co_return;
    // Must come before session_ is replaced, because it acts on session_. The former room's loops
    // then end without reporting a disconnection.
    EndSession();
    s->open = true;
    // Set before Watchdog starts, which would otherwise measure the silence from the clock's
    // epoch.
    s->lastIn = std::chrono::steady_clock::now();
    session_ = s;
    lastRoomId_ = s->roomId;
    asio::co_spawn(io_, ReadLoop(s), asio::detached);
    asio::co_spawn(io_, Watchdog(s), asio::detached);
  }

  // --- the room's socket ---
  void Write(std::string frame) {
    auto s = session_;
    if (!s || !s->open) return;
    s->out.push_back(std::move(frame));
    if (!s->writing) {
      s->writing = true;
      asio::co_spawn(io_, WriteLoop(s), asio::detached);
    }
  }

  awaitable<void> WriteLoop(std::shared_ptr<Session> s) {
    try {
      while (!s->out.empty() && s->open) {
        auto write = [&](auto& ws) { return ws.async_write(asio::buffer(s->out.front()), use_awaitable); };
        co_await s->With(write);
        // Removed only after the write is done, because the write refers to the string in place.
        // Frames pushed meanwhile do not move it, as a deque keeps references valid on push_back.
        s->out.pop_front();
      }
    } catch (const std::exception&) {
      s->out.clear();
    }
    s->writing = false;
    // EndSession left the close to this loop while it was writing. After a failed write the queue
    // is empty and the close still happens here.
    if (s->ending && s->open) Close(s);
  }

  // Ends the current session from our side: what is queued is still written, then the socket closes
  // (a close the room takes as a drop, unless a leave was written first).
  void EndSession() {
    auto s = session_;
    session_.reset();
    if (!s) return;
    s->ending = true;
    s->watchdog.cancel();
    if (!s->writing) Close(s);
  }

  void Close(const std::shared_ptr<Session>& s) {
    if (!s->open) return;
    s->open = false;
    asio::co_spawn(io_, CloseLoop(s), asio::detached);
  }

  // A member coroutine with a by-value parameter rather than a capturing lambda coroutine (GCC 12
  // miscompiles those).
  awaitable<void> CloseLoop(std::shared_ptr<Session> s) {
    try {
      auto close = [](auto& ws) {
        beast::get_lowest_layer(ws).expires_after(std::chrono::seconds(2));
        return ws.async_close(websocket::close_code::normal, use_awaitable);
      };
      co_await s->With(close);
    } catch (const std::exception&) {
    }
    // The socket is closed here whether the closing handshake worked or threw.
    beast::error_code ignored;
    s->With([&](auto& ws) {
      beast::get_lowest_layer(ws).socket().close(ignored);
      return 0;
    });
  }

  // Reads until the socket fails or the session is ending, then reports the end once. A session we
  // ended ourselves reports nothing. The cause stays ServerDisconnect for any error but an
  // oversized message.
  awaitable<void> ReadLoop(std::shared_ptr<Session> s) {
    beast::flat_buffer buffer;
    RelayDisconnectCause cause = RelayDisconnectCause::ServerDisconnect;
    try {
      for (;;) {
        // Reads append to the buffer, so without this each frame would be preceded by the earlier
        // ones.
        buffer.clear();
        auto read = [&](auto& ws) { return ws.async_read(buffer, use_awaitable); };
        co_await s->With(read);
        if (s->ending) co_return;
        s->lastIn = std::chrono::steady_clock::now();
        const auto data = buffer.cdata();
        OnFrame(s, std::span<const std::uint8_t>(static_cast<const std::uint8_t*>(data.data()), data.size()));
      }
    } catch (const boost::system::system_error& e) {
      if (e.code() == websocket::error::message_too_big) cause = RelayDisconnectCause::MessageTooLarge;
    } catch (const std::exception&) {
    }
    if (s->ending) co_return;
    s->ending = true;
    s->watchdog.cancel();
    Close(s);
    if (session_ == s) session_.reset();
    if (cause == RelayDisconnectCause::MessageTooLarge)
      LogWarning(kTag, "the relay sent a message over the size cap; the link is closed");
    // Before the welcome the caller still waits for its join, so the failure event of that join is
    // posted instead of a disconnection. An oversized message counts as a disconnection either
    // way.
    if (!s->welcomed && cause != RelayDisconnectCause::MessageTooLarge) {
      Fail(s->kind, 0, "the room closed the connection");
      co_return;
    }
    connected_ = false;
    Post(relay_event::Disconnected{cause});
  }

  // Checks every 250 ms whether the room has been silent for longer than the limit. With a timeout
  // of 10 seconds, the report comes on the first check after 10000 ms. Cancelling the timer makes
  // the wait throw and ends the loop at once.
  awaitable<void> Watchdog(std::shared_ptr<Session> s) {
    const auto limit = std::chrono::milliseconds(static_cast<int>(options_.timeoutSeconds * 1000));
    while (!s->ending) {
      s->watchdog.expires_after(std::chrono::milliseconds(250));
      try {
        co_await s->watchdog.async_wait(use_awaitable);
      } catch (const std::exception&) {
        co_return;
      }
      if (s->ending) co_return;
      if (std::chrono::steady_clock::now() - s->lastIn > limit) {
        // Set before Close, so that the read loop, whose read then fails, does not report a second
        // disconnection.
        s->ending = true;
        Close(s);
        if (session_ == s) session_.reset();
        connected_ = false;
        Post(relay_event::Disconnected{RelayDisconnectCause::ServerTimeout});
        co_return;
      }
    }
  }

  // Called by ReadLoop for a session that is not ending, and replaced sessions are marked as
  // ending. So s is the current session, and Write, which uses session_, reaches the same room.
  void OnFrame(const std::shared_ptr<Session>& s, std::span<const std::uint8_t> frame) {
    auto f = colyseus::DecodeServerFrame(frame);
    if (!f) return;  // unknown kinds and malformed bodies are ignored
    std::visit(Overloaded{
                   [&](colyseus::JoinRoomFrame& j) {
                     lastToken_ = j.reconnectionToken;
                     // The acknowledgement goes first, then the hello, then the byte properties
                     // held back at creation. A rejoin sends the acknowledgement alone.
                     Write(colyseus::EncodeJoinAck());
                     if (s->sendHello) {
                       Write(colyseus::EncodeHello(s->hello));
                       if (!s->lateRoomProperties.empty()) Write(colyseus::EncodeSetRoomProperties(s->lateRoomProperties));
                     }
                   },
                   [&](colyseus::ErrorFrame& e) {
                     // An error before the welcome fails the join. One that arrives later changes
                     // nothing here, and the session goes on.
                     if (!s->welcomed) {
                       s->ending = true;
                       Close(s);
                       if (session_ == s) session_.reset();
                       Fail(s->kind, e.code, e.message);
                     }
                   },
                   [&](colyseus::LeaveRoomFrame&) {},
                   [&](colyseus::RoomDataFrame& d) {
                     for (RelayEvent& e : d.events) {
                       // Looked at before the event is moved into the inbox.
                       if (std::holds_alternative<relay_event::Joined>(e)) s->welcomed = true;
                       Post(std::move(e));
                     }
                   },
               },
               *f);
  }

  ColyseusLinkOptions options_;
  asio::io_context io_;
  // Keeps io_.run() from returning while no request is under way; the worker thread would
  // otherwise end at once.
  asio::executor_work_guard<asio::io_context::executor_type> work_;
  std::thread thread_;
  std::shared_ptr<RelayInbox> inbox_;
  std::string host_, port_;
  bool urlOk_ = false;
  bool tls_ = false;
  ssl::context tlsContext_;

  // Worker-thread state.
  RelaySettings settings_;
  bool connected_ = false;
  std::uint64_t generation_ = 0;  // bumped by a disconnection: answers to older requests are dropped
  std::shared_ptr<Session> session_;
  std::string lastRoomId_, lastToken_;
};

}  // namespace

// A malformed address does not fail here: the link is built all the same, and a connect request is
// then answered with ConnectFailed.
std::unique_ptr<RelayLink> MakeColyseusLink(ColyseusLinkOptions options) {
  return std::make_unique<ColyseusLink>(std::move(options));
}

}  // namespace pel
