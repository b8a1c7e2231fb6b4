// The program's relay: the room service the --relay flag names (ws or wss through our client of it).
// Without one the game still offers matches: a search that finds no relay hands over to the computer
// opponent when its wait ends. Not responsible for the relay's use (the multiplayer feature).
#pragma once
#include <string>

#include "platform/base/result.h"

namespace pel {

// `url`: http://host:port or https://host:port of the room service. Fails for any other form.
Status UseRelayService(const std::string& url);

}  // namespace pel
