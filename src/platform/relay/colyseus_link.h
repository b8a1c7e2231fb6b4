// The networked relay link: our client of the room service (relay-server/, on Colyseus 0.16). Connect
// posts the app id to /relay/connect and reads the server clock; a join or creation asks the service's
// matchmaking (POST /matchmake/<join|create|joinOrCreate>/relay, the lobby filter's equalities as the
// room filter), opens a WebSocket to /<processId>/<roomId>?sessionId=..., acknowledges the service's
// JOIN_ROOM frame and sends the player's hello with its properties; a rejoin uses the reconnection
// token the service gave (POST /matchmake/reconnect/<roomId>). Everything runs on one worker thread
// of the link's own (Boost.Beast over Asio); events go to the client's inbox in arrival order.
// A message over maxMessageBytes closes the link (MessageTooLarge); frames of unknown kinds are
// ignored; no frame for timeoutSeconds (the room sends its clock every second) closes it too
// (ServerTimeout). An https/wss address goes over TLS (Asio SSL, OpenSSL): the service's certificate
// must be valid for the host, from the system's authorities or caFile.
#pragma once
#include <cstddef>
#include <memory>
#include <string>

#include "platform/relay/relay_client.h"

namespace pel {

struct ColyseusLinkOptions {
  std::string url;     // http://host:port or https://host:port of the room service
  std::string caFile;  // more trusted certificate authorities (PEM), besides the system's
  std::string roomType = "relay";
  double timeoutSeconds = 10.0;
  double requestTimeoutSeconds = 10.0;
  std::size_t maxMessageBytes = 256u * 1024u;
};

std::unique_ptr<RelayLink> MakeColyseusLink(ColyseusLinkOptions options);

}  // namespace pel
