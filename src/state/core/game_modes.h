// The shared enumerations of the profile with their stored values, and their value names, which become
// text where settings keys and room properties need them. Not responsible for what each mode plays.
#pragma once
#include <string_view>

namespace pel {

enum class GameModes { ClassicMode = 0, ExpertMode = 1, MasterMode = 2, DailyChallangeMode = 3, MultiplayerMode = 4 };
enum class GameType { NormalMode = 0, MultiplayerMode = 1, OwnPuzzleMode = 2 };
enum class GameDataType { Coin = 0, MagnetPower = 1, GroupHintPower = 2 };
enum class CoinType { freeCoins = 0, spentCoins = 1, purchasedCoins = 2 };
enum class OwnpuzzleType { Camera = 0, Gallery = 1 };
// The dynamic-difficulty type kept in the saved record.
enum class PlayerType { Normal = 1, Hard = 2 };
// Where a shop was opened from (the customise shop picks its tab by it; the coin shop is told when a
// power refill sent the player there).
enum class Origin { none = 0, GamePlay, powerPurchase1, profile, customiseAvatarPurchase };

constexpr std::string_view ValueName(GameModes m) {
  switch (m) {
    case GameModes::ClassicMode: return "ClassicMode";
    case GameModes::ExpertMode: return "ExpertMode";
    case GameModes::MasterMode: return "MasterMode";
    case GameModes::DailyChallangeMode: return "DailyChallangeMode";
    case GameModes::MultiplayerMode: return "MultiplayerMode";
  }
  return "";
}
constexpr std::string_view ValueName(GameType t) {
  switch (t) {
    case GameType::NormalMode: return "NormalMode";
    case GameType::MultiplayerMode: return "MultiplayerMode";
    case GameType::OwnPuzzleMode: return "OwnPuzzleMode";
  }
  return "";
}
constexpr std::string_view ValueName(GameDataType t) {
  switch (t) {
    case GameDataType::Coin: return "Coin";
    case GameDataType::MagnetPower: return "MagnetPower";
    case GameDataType::GroupHintPower: return "GroupHintPower";
  }
  return "";
}
constexpr std::string_view ValueName(CoinType t) {
  switch (t) {
    case CoinType::freeCoins: return "freeCoins";
    case CoinType::spentCoins: return "spentCoins";
    case CoinType::purchasedCoins: return "purchasedCoins";
  }
  return "";
}
constexpr std::string_view ValueName(PlayerType t) {
  switch (t) {
    case PlayerType::Normal: return "Normal";
    case PlayerType::Hard: return "Hard";
  }
  return "";
}

}  // namespace pel
