// The English texts the shell's templates are written with (text_lookup.h).
#include "shell/locale/text_lookup.h"

namespace pel {
namespace {

// Answers an id with its English text by walking a fixed table from the top and copying out the
// first match. The table is built at compile time and never written afterwards, so lookups share
// no changing state and need no set-up call before them. Entries only view string literals, which
// live for the whole run, while the caller gets a string of its own.
struct Entry {
  // Compared exactly, upper and lower case and underscores included: "txtClose" and "txt_close"
  // are two separate entries, and the table mixes both styles, so an id has to be copied letter
  // for letter from where it is used.
  std::string_view id;
  // May hold "###" at the place of a value, as in "Opens at level ###". The lookup does not touch
  // the marks, so the text comes back with them still in it.
  std::string_view text;
};

// The array takes its length from the list, so a new text needs only a new line here. Position has
// no meaning except for a repeated id, where the upper entry wins and the lower one is never
// reached. Two ids may share the same words, as "txt_standInOpponent" and "txt_standInUnlockMatch"
// do, so that one can be reworded without the other.
constexpr Entry kEnglish[] = {
    {"txt_quitTitle", "Quit"},
    {"txt_quitMessage", "Do you really want to quit the game?"},
    {"txt_yes", "Yes"},
    {"txt_no", "No"},
    {"txt_gameTitle", "Pelmora"},
    {"txt_play", "Play"},
    // Main menu.
    {"txt_modeSelectionTitle", "Choose a mode"},
    {"txtExpertDesc", "Turn the pieces to fit"},
    {"txtExpertLockedDesc", "Opens at level ###"},
    {"txt_classicModeDesc", "Place the pieces as they are"},
    {"txt_helpMark", "?"},
    {"txt_menuModes", "Modes"},
    {"txt_standInAchievements", "Achievements"},
    {"txt_standInAchievementsLine", "Your achievements and their rewards will be listed here."},
    {"txt_standInSettings", "Settings"},
    {"txt_standInSettingsLine", "Sound, music, language and more will be set here."},
    {"txt_standInProfile", "Profile"},
    {"txt_standInProfileLine", "Your name and picture will be edited here."},
    {"txt_standInMoreGames", "More games"},
    {"txt_standInMoreGamesLine", "Our other games will be shown here."},
    {"txt_standInMoreGamesOfflineLine", "Our other games can be shown once you are online."},
    {"txt_standInOpponent", "Multiplayer"},
    {"txt_standInOpponentLine", "An opponent will be searched for here."},
    {"txt_standInUnlockMatch", "Multiplayer"},
    {"txt_standInUnlockMatchLine", "Multiplayer opens as you play more levels."},
    {"txt_standInCreator", "Level creator"},
    {"txt_standInCreatorLine", "Levels will be made and tried here."},
    {"txt_standInDailyLine", "Today's puzzle will be offered here."},
    {"txt_classicModeHelp", "Fill the board with the pieces from the tray."},
    {"txt_expertModeHelp", "Turn the pieces before you place them on the board."},
    {"txt_menuSettings", "Settings"},
    {"txt_menuGameService", "Games"},
    {"txt_menuAchievements", "Awards"},
    {"txt_menuProfile", "Profile"},
    {"txt_menuCoins", "Coins"},
    {"txt_menuCustomize", "Style"},
    {"txt_menuMultiplayer", "MULTIPLAYER"},
    {"txt_menuNew", "NEW"},
    {"txt_menuFacebook", "Log in"},
    {"txt_menuMoreGames", "More games"},
    {"txt_menuRateUs", "Rate us"},
    {"txt_menuTournament", "Tournament"},
    {"txt_menuAchievementsHelp", "Rewards to collect!"},
    {"txt_menuCreator", "Creator"},
    {"txt_pause", "Pause"},
    {"txt_pausedTitle", "Paused"},
    {"txt_resume", "Resume"},
    {"txt_home", "Home"},
    {"txt_level", "Level"},
    {"txt_levelNo", "Level ###"},
    {"txtClassicCaps", "CLASSIC"},
    {"txt_RotateCap", "EXPERT"},
    {"txt_Mastermode", "MASTER"},
    {"txt_dailyChallenge", "DAILY CHALLENGE"},
    {"txt_reset", "Reset"},
    {"txt_hardLevel", "HARD"},
    {"txt_loading", "Loading..."},
    {"txt_levelLoadFailed", "This level could not be opened. Back to the menu."},
    {"txt_resolutionAlert", "Please rotate your device or resize the window"},
    {"txt_devComplete", "Win"},
    {"txt_devFail", "Fail"},
    {"txt_devCompleteCall", "Win+"},
    {"txt_levelCompleteTitle", "Level complete!"},
    {"txt_levelFailedTitle", "Level failed"},
    {"txt_earnedCoins", "+### coins"},
    {"txt_stars", "### stars"},
    {"txt_next", "Next"},
    {"txt_ddTitle", "Dynamic difficulty"},
    {"txt_ddSend", "Send"},
    {"txt_ddClose", "Close"},
    // Lessons and help tips.
    {"txtKVTHelp1", "Drag the shape onto the board"},
    {"txtKVTHelp5", "Tap here to use a power"},
    {"txtSkip", "Skip"},
    {"txtClose", "Close"},
    {"txtComboHelp", "Watch a video for a free combo: a preview of every shape, then three shapes placed for you"},
    {"txtTipTheme", "Choose a theme for your board"},
    {"txtTipReset", "Start the board again"},
    {"txtTipPreview", "See the outline of every shape"},
    {"txtTipMagnet", "Let the magnet place a shape"},
    {"txtTipOpponent", "Your opponent's board"},
    {"txtHintPowerNotice", "The magnet puts a shape in its place for you"},
    // In-level display, pause popup, shops and videos.
    {"txtPowerShop", "Power Shop"},
    {"txtCoinShop", "Coin Shop"},
    {"txt_hintPower", "Hint"},
    {"txt_previewPower", "Preview"},
    {"txt_buyPowers", "3 for ### coins"},
    {"txt_close", "Close"},
    {"txt_ok", "OK"},
    {"txtWatchMoreVideos", "Free rewards"},
    {"txt_noVideoAvailable", "No video is available right now. Please try again later."},
    {"txt_tryAgain", "Try again"},
    {"txt_thanksForWatching", "Thanks for watching!"},
    {"txt_connectionLost", "No connection"},
    {"txt_connectionLostMsg", "Please check your internet connection and try again."},
    {"txtCustomizeShop", "Customize"},
    {"txt_themes", "Themes"},
    {"txt_avatars", "Avatars"},
    {"txt_videoAd", "Video ad"},
    {"txt_videoAdCountdown", "Reward in ### s"},
    {"txt_sound", "Sound"},
    {"txt_music", "Music"},
    {"txt_theme", "Theme"},
    {"txt_addCoin", "+### Coins"},
    {"txt_coinsCredited", "### coins have been added to your balance"},
    {"txtFreeCaps", "FREE"},
    {"txt_combo", "COMBO"},
    // Cloud sync and level packs.
    {"txtSyncingProgress", "Syncing your progress."},
    {"txtTakeFewSeconds", "This may take a few seconds."},
    {"txtLevelDownloading", "Downloading new levels..."},
    // Level map.
    {"txt_LevelLower", "Level ###"},
    {"txt_MapBack", "Back"},
    {"txt_MapCustomise", "Shop"},
    {"txt_MapCoins", "Coins"},
    {"txt_MapComingSoon", "More levels soon"},
    {"txt_MapHard", "HARD"},
};

}  // namespace

// The id is only read during the call, so a view of a temporary string is fine as argument. The
// cost grows with the position in the table: "txt_yes" is found at the third entry, while an
// unknown id is compared with every entry before the function gives up.
std::string BuiltInEnglishText(std::string_view id) {
  for (const Entry& e : kEnglish) {
    // The whole id must be equal, a shared beginning is not enough: "txt_level" skips over
    // "txt_levelNo" and gives "Level", while "txt_levelNo" gives "Level ###".
    if (e.id == id) return std::string(e.text);
  }
  // No entry has an empty text, so an empty result means that the id is not in the table. An empty
  // id ends here too, since no entry has one.
  return "";
}

}  // namespace pel
