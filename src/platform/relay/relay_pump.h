// Delivers the relay's events once a frame: an engine system whose input stage calls Deliver() on
// every relay client it holds, so relay callbacks run on the main thread, in the frame after their
// events arrived, before the frame's updates. Not responsible for the clients' lifetimes (the owner
// removes a client before destroying it).
#pragma once
#include <algorithm>
#include <vector>

#include "platform/engine/engine_system.h"
#include "platform/relay/relay_client.h"

namespace pel {

class RelayPump final : public EngineSystem {
 public:
  void Add(RelayClient* client) {
    if (std::find(clients_.begin(), clients_.end(), client) == clients_.end()) clients_.push_back(client);
  }
  void Remove(RelayClient* client) { clients_.erase(std::remove(clients_.begin(), clients_.end(), client), clients_.end()); }
  void RouteInput(Engine&, std::span<const InputEvent>) override {
    // A listener may remove a client while another delivers; walk a copy.
    const std::vector<RelayClient*> now = clients_;
    for (RelayClient* c : now)
      if (std::find(clients_.begin(), clients_.end(), c) != clients_.end()) c->Deliver();
  }

 private:
  std::vector<RelayClient*> clients_;
};

}  // namespace pel
