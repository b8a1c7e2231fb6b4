// The game's one palette: every fixed colour the windows draw with, by name. The windows draw from
// here rather than defining their own, so a colour used in several windows is one value; a role that
// shares its value with another colour is an alias of it. Theme colours (the looks of
// "ThemeScriptable/Theme_<id>") are data and are not here.
#pragma once
#include "platform/ui/color.h"

namespace pel::palette {

// A colour from 0-255 channels.
constexpr Color Rgb(int r, int g, int b, float a = 1.0f) { return Color{r / 255.0f, g / 255.0f, b / 255.0f, a}; }

// ---- window panels and the buttons on them
inline constexpr Color kPanel{0.16f, 0.2f, 0.32f, 1};  // panels, frames; also the ink on light cards
inline constexpr Color kInk = kPanel;
inline constexpr Color kBar{0.2f, 0.26f, 0.4f, 1};     // bars and inner frames of a panel
inline constexpr Color kInner{0.2f, 0.25f, 0.4f, 1};   // inner frames of the level-complete panel, level buttons
inline constexpr Color kGo{0.25f, 0.55f, 0.35f, 1};    // confirming buttons (the same green as the Classic mode)
inline constexpr Color kStop{0.75f, 0.3f, 0.25f, 1};   // refusing buttons
inline constexpr Color kGold{0.95f, 0.75f, 0.2f, 1};   // coins, highlights, an equipped cell's frame
inline constexpr Color kCardFace{0.96f, 0.93f, 0.85f, 1};
inline constexpr Color kRow{0.24f, 0.29f, 0.44f, 1};   // a settings row
inline constexpr Color kCell{0.22f, 0.27f, 0.4f, 1};   // a catalogue cell, an achievements row
inline constexpr Color kFrameOff{0.35f, 0.4f, 0.55f, 1};
inline constexpr Color kBorder{0.5f, 0.56f, 0.7f, 1};
inline constexpr Color kVideo{0.55f, 0.35f, 0.75f, 1};  // a video button of the customise and achievement windows
inline constexpr Color kSheet{0.14f, 0.17f, 0.27f, 0.96f};  // the in-level picker's sheet
inline constexpr Color kBackground{0.1f, 0.12f, 0.2f, 1};    // a full-screen window's background

// ---- the game modes (the menu's mode buttons)
inline constexpr Color kClassic = kGo;
inline constexpr Color kExpert{0.3f, 0.42f, 0.75f, 1};
inline constexpr Color kMaster{0.62f, 0.32f, 0.62f, 1};
inline constexpr Color kMatch{0.85f, 0.5f, 0.2f, 1};
inline constexpr Color kDaily{0.2f, 0.58f, 0.66f, 1};

// ---- the result windows
inline constexpr Color kResultGreen{0.25f, 0.62f, 0.35f, 1};
inline constexpr Color kResultBlue{0.2f, 0.45f, 0.85f, 1};
inline constexpr Color kResultGrey{0.4f, 0.43f, 0.5f, 1};
inline constexpr Color kResultPurple{0.5f, 0.3f, 0.75f, 1};
inline constexpr Color kCompletedPanel{0.14f, 0.18f, 0.3f, 0.92f};
inline constexpr Color kFailedPanel{0.2f, 0.14f, 0.22f, 0.94f};
inline constexpr Color kFailedInner{0.28f, 0.2f, 0.32f, 1};
inline constexpr Color kRescuePanel{0.14f, 0.2f, 0.3f, 0.94f};
inline constexpr Color kGiftPanel{0.16f, 0.2f, 0.34f, 1};
inline constexpr Color kProgressBack{0.08f, 0.1f, 0.18f, 1};  // the level-complete gift bar
inline constexpr Color kProgressFill{0.98f, 0.7f, 0.2f, 1};

// ---- achievements and the sync overlay
inline constexpr Color kStarLit{1.0f, 0.82f, 0.25f, 1};
inline constexpr Color kStarDark{0.4f, 0.44f, 0.56f, 1};
inline constexpr Color kAchievementBarBack{0.12f, 0.15f, 0.24f, 1};
inline constexpr Color kAchievementBarFill{0.3f, 0.75f, 0.45f, 1};
inline constexpr Color kCheck{0.25f, 0.7f, 0.4f, 1};
inline constexpr Color kDone{0.3f, 0.75f, 0.4f, 1};  // the sync overlay's finished mark

// ---- the daily challenge window
inline constexpr Color kDailyCard = Rgb(34, 44, 70);
inline constexpr Color kDailyFrame = Rgb(52, 66, 100);
inline constexpr Color kDailyPlay = Rgb(64, 140, 89);
inline constexpr Color kTick = Rgb(60, 170, 80);  // a done mark (the daily window and the map)
inline constexpr Color kLockVeil = Rgb(20, 26, 44, 0.82f);
inline constexpr Color kDailyVideo = Rgb(120, 90, 200);
inline constexpr Color kDailyButton = Rgb(51, 148, 168);  // the menu's daily button in 0-255 steps

// ---- the level window
inline constexpr Color kBoardLine{0.93f, 0.95f, 1.0f, 0.9f};
inline constexpr Color kGroupLine{0.2f, 0.2f, 0.2f, 1};
inline constexpr Color kGlowLine{1, 1, 1, 0.85f};
inline constexpr Color kLevelButton = kInner;
inline constexpr Color kBadgeRed{0.86f, 0.24f, 0.24f, 1};
inline constexpr Color kBadgeGreen{0.25f, 0.65f, 0.4f, 1};
inline constexpr Color kTipText{0.12f, 0.14f, 0.22f, 1};
inline constexpr Color kThemeFallback{0.6f, 0.6f, 0.6f, 1};  // a theme colour number the look lacks

// ---- the language flags
inline constexpr Color kFlagWhite{1, 1, 1, 1};
inline constexpr Color kFlagRed{0.8f, 0.1f, 0.15f, 1};
inline constexpr Color kFlagYellow{0.98f, 0.76f, 0.1f, 1};
inline constexpr Color kFlagBlue{0.0f, 0.2f, 0.6f, 1};
inline constexpr Color kFlagBlack{0.05f, 0.05f, 0.05f, 1};

}  // namespace pel::palette
