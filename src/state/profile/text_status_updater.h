// A counter text that follows the profile: while shown it displays the coin balance or a power's count
// and updates on every announcement of its kind. The text widget is reached through the setter that the
// window's template binds (the shell owns widgets).
#pragma once
#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "state/core/game_modes.h"

namespace pel {

class TextStatusUpdater : public ComponentT<TextStatusUpdater> {
 public:
  GameDataType curruntDataType = GameDataType::Coin;
  // Writes the text into the bound text widget; may be empty (the text is still kept in shownText).
  std::function<void(const std::string&)> curruntText;
  std::string shownText;

  void OnEnable() override;
  void OnDisable() override;

 private:
  void Show(int value);
  SubscriptionId subscription_ = 0;
};

}  // namespace pel
