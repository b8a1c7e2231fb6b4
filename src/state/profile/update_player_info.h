// A player card of the match screens: the opponent's name, picture and league badge, or the player's own
// card, refreshed when the opponent's data becomes known. Widgets are reached through setters the
// window's template binds, and objects by handle; the shell owns widgets and localisation.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/game_object.h"
#include "platform/engine/handle.h"
#include "platform/render/image.h"

namespace pel {

class UpdatePlayerInfo : public ComponentT<UpdatePlayerInfo> {
 public:
  static constexpr std::size_t kMaxNameLength = 20;
  static constexpr float kBadgeScale = 0.17f;

  bool isOtherPlayer = false;
  bool doCallOnEnable = false;
  std::function<void(const std::string&)> txtName;   // sets the name text
  Handle<GameObject> txtNameObject;                   // the name text's object (switched on for the opponent)
  // Shows a picture; null: the card's default picture.
  std::function<void(const std::shared_ptr<const PixelImage>&)> PlayerDP;
  Handle<GameObject> findingText;
  std::function<void(const std::string&)> txtRank;
  Handle<GameObject> Belt;
  // Shows a league badge by resource name at its natural size times the scale; empty: the card has none.
  std::function<void(const std::string&, float)> PlayerRankImg;
  // Text of a text id (the localisation of the shell); empty: the id itself is shown.
  std::function<std::string(std::string_view)> localize;

  void OnEnable() override;
  void OnDisable() override;
  void Refresh();

  // The first 20 characters (code points, never a split UTF-8 sequence) and "..." for a longer name.
  static std::string ShortName(std::string_view name);

 private:
  SubscriptionId subscription_ = 0;
};

}  // namespace pel
