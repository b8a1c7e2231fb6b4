// The program's relay (program_relay.h).
#include "flow/program_relay.h"

#include "multiplayer/network_manager.h"
#include "platform/relay/colyseus_link.h"

namespace pel {

Status UseRelayService(const std::string& url) {
  if (url.rfind("http://", 0) != 0 && url.rfind("https://", 0) != 0)
    return Status::Fail("--relay needs http://host:port or https://host:port: " + url);
  NetworkManager::linkFactory = [url] {
    ColyseusLinkOptions o;
    o.url = url;
    return MakeColyseusLink(o);
  };
  return Status::Ok();
}

}  // namespace pel
