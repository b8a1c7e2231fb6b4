// The templates of "LevelFailedPopupAB" and "LevelFailedPopup" (portrait and landscape in one tree). Names
// the popups look up: LevelFailTital, videobtn_Green/retryText, tryAgainVideoImg/minuteText, retrySeconds,
// retryPanel (its sibling place among the button rows), multiPlayerBtn.
#include <string>

#include "platform/engine/game_object.h"
#include "kit/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "kit/popups/popup_parts.h"
#include "kit/art/result_art.h"
#include "results/failed/level_failed_popup.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {
namespace {


using Handler = void (LevelFailedPopupBase::*)();

// Returns the button it was given, so a call can wrap AddButton and still hand the button on. The
// handler is a member pointer of the base class, which lets both popups bind the same set of taps.
Button* Bind(Button* b, LevelFailedPopupBase* popup, Handler h) {
  b->BindTemplate(popup, h);
  return b;
}

// A button whose label keeps a value: the plain label hidden, a value text named `labelName` in its place.
Button* ValueButton(GameObject* parent, const std::string& name, const std::string& labelName, const std::string& id, Vec2 size,
                    Vec2 pos, Color bg) {
  // The value label is 20 units narrower than its button, so a 440-unit button gets a 420-unit
  // text. The plain label is switched off rather than removed, and it would otherwise show through
  // behind the value.
  Button* b = AddButton(parent, name, id, size, pos, bg);
  if (GameObject* plain = b->gameObject()->Find("Text")) plain->SetActive(false);
  AddValueText(b->gameObject(), labelName, id, {size.x - 20, size.y}, {0, 0}, 30);
  return b;
}

// The shared frame: dimmer, content, titles, a dimmed star, the coin button and the way home.
GameObject* BuildFrame(GameObject* root, LevelFailedPopupBase* popup, const char* titleValueId) {
  // Needs the popup component to exist already, because taps are bound to it and the level title
  // is stored in it. Positions come in pairs, portrait first and landscape second. In landscape
  // the titles, star and home button keep to the left at x = -240, which leaves the right side for
  // the buttons the caller adds to the returned content.
  AddDimmer(root, {0, 0, 0, 0.6f});
  GameObject* safe = AddStretchChild(root, "SafeArea");
  GameObject* content = AddMainContent(safe, {560, 820}, palette::kFailedPanel);
  PlaceForOrientations(content, {0.5f, 0.5f}, {0, 0}, {560, 820}, {0.5f, 0.5f}, {0, 0}, {1000, 600});
  PlaceByOrientation(AddTextById(content, "txt_title", "txt_levelFailedTitle", {520, 70}, {0, 330}, 48)->gameObject(), {0, 330},
                     {-240, 230});
  // The text id is a parameter because the two popups word this line differently.
  GameObject* level = AddValueText(content, "LevelFailTital", titleValueId, {500, 50}, {0, 270}, 30)->gameObject();
  PlaceByOrientation(level, {0, 270}, {-240, 170});
  popup->LevelFailTital = level;
  GameObject* star = AddBox(content, "img_failedStar", {150, 150}, {0, 150});
  PlaceByOrientation(star, {0, 150}, {-240, 20});
  AddResultPicture(star, ResultPicture::StarSlot, Color{0.8f, 0.5f, 0.55f, 1});
  // The coin button sits inside the panel's top corner (a margin of 10 units), clear of the title.
  Button* coins = AddButton(content, "btnAddCoin", "txt_plus", {110, 60}, {215, 370}, palette::kFailedInner);
  // In the landscape panel of 1000 by 600 the same button leaves 500 - 420 - 55 = 25 units at the
  // side and 300 - 250 - 30 = 20 at the top.
  PlaceByOrientation(coins->gameObject(), {215, 370}, {420, 250});
  AddResultPicture(AddBox(coins->gameObject(), "imgCoin", {44, 44}, {-26, 0}), ResultPicture::Coin);
  // The "+" beside the coin, not over its edge.
  if (GameObject* plus = coins->gameObject()->Find("Text")) RectTransform::Ensure(plus)->SetAnchoredPosition({20, 0});
  Bind(coins, popup, &LevelFailedPopupBase::OnAddCoinButtonPressed);
  Button* home = AddButton(content, "btnHome", "txt_home", {240, 76}, {0, -350}, palette::kResultGrey);
  PlaceByOrientation(home->gameObject(), {0, -350}, {-240, -200});
  Bind(home, popup, &LevelFailedPopupBase::OnCloseButtonPressed);
  root->AddComponent<ResultArtHolder>();
  return content;
}

// The tree belongs to the local root until it is returned, and the popup pointer is borrowed from
// it. The component is added before BuildFrame, which writes into it.
std::unique_ptr<GameObject> BuildFailedAB(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  LevelFailedPopupAB* popup = root->AddComponent<LevelFailedPopupAB>();
  popup->levelFailedSound = UIAudioController::LoadClip("Sounds/LevelFailed");
  GameObject* content = BuildFrame(root.get(), popup, "txt_levelNoCap");
  // This column has no layout component, so each button's own position counts. Compare
  // BuildFailed, where the rows are stacked by sibling order.
  GameObject* column = PlaceByOrientation(AddBox(content, "ButtonColumn", {520, 400}, {0, -100}), {0, -100}, {230, 0});
  Button* video = ValueButton(column, "videobtn_Green", "retryText", "txt_retrywith", {440, 90}, {0, 140}, palette::kResultGreen);
  Bind(video, popup, &LevelFailedPopupBase::OnVideoTryAgainButtonPressed);
  popup->videobtn_Green = video->gameObject();
  Bind(AddButton(column, "btnTryAgain", "txt_tryAgain", {440, 84}, {0, 40}, palette::kResultBlue), popup, &LevelFailedPopupBase::OnTryAgainButtonPressed);
  // The two half-width buttons share one line: 210 wide at x = -115 and 115, they reach from -220
  // to 220 with a gap of 20, the same 440 as the buttons above.
  Bind(AddButton(column, "btnClassic", "txtClassicCaps", {210, 76}, {-115, -60}, palette::kResultPurple), popup,
       &LevelFailedPopupBase::OnClassicButtonPressed);
  Bind(AddButton(column, "btnMultiplayer", "txt_failedMatch", {210, 76}, {115, -60}, popup::kStop), popup,
       &LevelFailedPopupBase::OnMultiplayerButtonPressed);
  return root;
}

// Uses the same frame as BuildFailedAB, but stacks its buttons in a layout so that the retry panel
// can change place without new coordinates.
std::unique_ptr<GameObject> BuildFailed(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  LevelFailedPopup* popup = root->AddComponent<LevelFailedPopup>();
  popup->levelFailedSound = UIAudioController::LoadClip("Sounds/LevelFailed");
  GameObject* content = BuildFrame(root.get(), popup, "txt_levelFailed1");
  // The rows are stacked by their sibling place (a vertical layout): the retry panel sits first or third.
  GameObject* rows = PlaceByOrientation(AddBox(content, "ButtonRows", {520, 400}, {0, -100}), {0, -100}, {230, 0});
  auto* layout = rows->AddComponent<VerticalLayoutGroup>();
  // The four rows take 80 + 80 + 76 + 76 = 312 units and three gaps of 14 add 42, so 354 of the
  // 400 available are used and the rest stays empty below.
  layout->spacing = 14;
  layout->childAlignment = TextAnchor::UpperCenter;
  // The rows keep the sizes they were created with. With control or forced expansion on, the
  // layout would resize them or share out the spare height between them.
  layout->childControlWidth = layout->childControlHeight = false;
  layout->childForceExpandWidth = layout->childForceExpandHeight = false;
  Bind(AddButton(rows, "btnTryAgain", "txt_tryAgain", {440, 80}, {0, 0}, palette::kResultBlue), popup, &LevelFailedPopupBase::OnTryAgainButtonPressed);
  // Both retry buttons hang under one panel, so moving that single row moves the video and the
  // coin choice together.
  GameObject* panel = AddBox(rows, "retryPanel", {440, 80});
  Button* video = AddButton(panel, "tryAgainVideoImg", "txtSecondsPlus", {210, 80}, {-115, 0}, palette::kResultGreen);
  // The label must be turned into a value text before it is renamed, because both steps find it
  // under the name "Text".
  MakeValueText(video->gameObject()->Find("Text"), "txtSecondsPlus");
  video->gameObject()->Find("Text")->SetName("minuteText");
  Bind(video, popup, &LevelFailedPopupBase::OnVideoTryAgainButtonPressed);
  popup->tryAgainVideoImg = video->gameObject();
  Button* coin = AddButton(panel, "tryAgainVideoCoin", "txt_coinPrice", {210, 80}, {115, 0}, popup::kGold);
  // The price is written while the template is built, from the value the popup component holds at
  // that moment, so the component's default decides the number.
  if (GameObject* label = coin->gameObject()->Find("Text")) ShowTextById(label, "txt_coinPrice", std::to_string(popup->videoCoinValue));
  Bind(coin, popup, &LevelFailedPopupBase::OnCoinTryAgainButtonPressed);
  popup->tryAgainVideoCoin = coin->gameObject();
  popup->retryPanel = panel;
  Bind(AddButton(rows, "btnClassic", "txtClassicCaps", {440, 76}, {0, 0}, palette::kResultPurple), popup, &LevelFailedPopupBase::OnClassicButtonPressed);
  Button* match = AddButton(rows, "multiPlayerBtn", "txt_failedMatch", {440, 76}, {0, 0}, popup::kStop);
  Bind(match, popup, &LevelFailedPopupBase::OnMultiplayerButtonPressed);
  popup->multiPlayerBtn = match->gameObject();
  // Parented to the content and not to the rows, so the vertical layout neither moves it nor
  // counts it as a row.
  popup->retrySeconds = AddValueText(content, "retrySeconds", "txtSecondsPlus", {300, 40}, {0, 60}, 26)->gameObject();
  PlaceByOrientation(popup->retrySeconds.Get(), {0, 60}, {-240, -90});
  return root;
}

}  // namespace

// Hands over the builder functions, not finished trees. The names must match the strings the
// windows are opened by.
void RegisterLevelFailedWindows() {
  WindowTemplates::Register("LevelFailedPopupAB", BuildFailedAB);
  WindowTemplates::Register("LevelFailedPopup", BuildFailed);
}

}  // namespace pel
