// The templates of the achievements screen (its row template with every path the screen looks up) and
// of the reward popup; pictures of stars and coins from the result windows' painter.
#include <string>

#include "achievements/achievement_collect_video.h"
#include "achievements/achievement_screen.h"
#include "kit/palette.h"
#include "platform/engine/game_object.h"
#include "platform/ui/button.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets/scroll_rect.h"
#include "kit/popups/popup_parts.h"
#include "kit/art/result_art.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {
namespace {

constexpr Vec2 kCentre{0.5f, 0.5f};
constexpr float kRowWidth = 560, kRowHeight = 160;
using palette::kBackground;
using palette::kStarLit;
using palette::kStarDark;
using palette::kCheck;
using palette::kVideo;

// The text ignores raycasts, so a tap on it reaches whatever lies behind.
Text* Label(GameObject* parent, const std::string& name, Vec2 size, Vec2 at, int fontSize, TextAnchor align,
            Color color = Color::White()) {
  GameObject* o = AddBox(parent, name, size, at);
  Text* t = o->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = align;
  t->color = color;
  t->raycastTarget = false;
  return t;
}

// For backgrounds and decoration: the picture is drawn but never catches a tap.
void Plain(GameObject* o, Color c) { AddImage(o, c)->raycastTarget = false; }

// The child names are a contract with AchievementScreen, which finds the parts by path and skips
// missing ones silently. Rename a part here and there together. The row is returned inactive, as
// it serves only to be cloned.
GameObject* BuildRow(GameObject* list) {
  GameObject* row = AddBox(list, "achTemplate", {kRowWidth, kRowHeight});
  // Gives the list's vertical layout the height to reserve for each row.
  row->AddComponent<LayoutElement>()->preferredHeight = kRowHeight;
  Plain(row, palette::kCell);

  GameObject* texts = AddBox(row, "text-contents", {400, 80}, {-70, 36});
  Text* title = AddTextById(texts, "txt-title", "txt_achTitle1", {400, 40}, {0, 18}, 30);
  title->alignment = TextAnchor::MiddleLeft;
  title->raycastTarget = false;
  Text* desc = AddValueText(texts, "txt-desc", "txt_achDesc1", {400, 34}, {0, -20}, 20, Color{0.85f, 0.88f, 0.95f, 1});
  desc->alignment = TextAnchor::MiddleLeft;
  desc->raycastTarget = false;
  // The offset is relative to text-contents, itself at (-70, 36), so the line lands at (0, -78) in
  // the row: centred, just above the bottom edge at -80.
  Plain(AddBox(texts, "img-Line", {kRowWidth - 20, 3}, {70, -114}), Color{1, 1, 1, 0.25f});

  GameObject* stars = AddBox(row, "stars-content", {150, 44}, {-200, -40});
  for (int n = 1; n <= 3; ++n) {
    // Places the stars at -50, 0 and 50, six units apart at their width of 44.
    GameObject* star = AddBox(stars, "star-" + std::to_string(n), {44, 44}, {-50.0f + 50.0f * (n - 1), 0});
    // The dark and the lit star are stacked at the same size and place; LightStar picks which one
    // shows.
    AddResultPicture(AddBox(star, "disable-star", {40, 40}), ResultPicture::Star, kStarDark)->raycastTarget = false;
    AddResultPicture(AddBox(star, "enable-star", {40, 40}), ResultPicture::Star, kStarLit)->raycastTarget = false;
    // Larger than the 40-unit star and added after it, so the flash covers the star while it is
    // on.
    GameObject* flash = AddBox(star, "achievement_star", {58, 58});
    AddResultPicture(flash, ResultPicture::Star, Color{1, 1, 0.85f, 0.9f})->raycastTarget = false;
    flash->SetActive(false);
  }

  GameObject* progress = AddBox(row, "progress-content", {220, 48}, {40, -40});
  Plain(AddBox(progress, "bar-disable", {200, 20}, {0, 10}), palette::kAchievementBarBack);
  // Same size and place as bar-disable, so the back shows wherever the fill does not reach. The
  // filled type is what makes fillAmount cut the picture; with 0.3 the bar covers 60 of its 200
  // units.
  GameObject* bar = AddBox(progress, "bar-enable", {200, 20}, {0, 10});
  Image* fill = AddImage(bar, palette::kAchievementBarFill);
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->raycastTarget = false;
  // Begins at the left end of the bar, which is 200 wide and centred on 0; the collect animation
  // switches it on and moves it.
  GameObject* glow = AddBox(progress, "achievement_bar_fill", {26, 26}, {-100, 10});
  Plain(glow, Color{1, 1, 1, 0.6f});
  glow->SetActive(false);
  Label(progress, "txt_achScore", {200, 22}, {0, -14}, 18, TextAnchor::MiddleCenter);

  GameObject* reward = AddBox(row, "reward-content", {140, 140}, {205, 0});
  AddResultPicture(AddBox(reward, "img-coin", {36, 36}, {-32, 30}), ResultPicture::Coin)->raycastTarget = false;
  Label(reward, "txt-rewardValue", {80, 40}, {22, 30}, 30, TextAnchor::MiddleLeft, popup::kGold);
  AddTextById(reward, "txt-reward", "txt_achReward", {130, 40}, {0, -28}, 22)->raycastTarget = false;
  // Sits exactly where txt-reward does, so the two must never be active together. It starts
  // hidden, and FillRow offers it once the tier is reached.
  Button* collect = AddButton(reward, "btn-collect", "txt_achCollect", {130, 56}, {0, -28}, popup::kGo);
  if (GameObject* label = collect->gameObject()->Find("Text")) label->GetComponent<Text>()->fontSize = 24;
  // Covers the whole button as a highlight while a collect is handled, and lets taps through to
  // the button.
  GameObject* press = AddStretchChild(collect->gameObject(), "achievement_press");
  Plain(press, Color{1, 1, 1, 0.35f});
  press->SetActive(false);
  collect->gameObject()->SetActive(false);

  // Shares its centre with reward-content: a row shows its reward or, once completed, the check
  // mark.
  GameObject* check = AddBox(row, "img-checkmark", {84, 84}, {205, 0});
  Plain(check, kCheck);
  // The tick is drawn from two plain bars turned 45 degrees in opposite directions, the short one
  // on the left.
  GameObject* tick = AddBox(check, "tick", {60, 60}, {0, 0});
  GameObject* shortBar = AddBox(tick, "short", {26, 10}, {-12, -4});
  shortBar->SetLocalRotationZ(-45);
  Plain(shortBar, Color::White());
  GameObject* longBar = AddBox(tick, "long", {46, 10}, {8, 2});
  longBar->SetLocalRotationZ(45);
  Plain(longBar, Color::White());
  // A child of the check mark, so it can be seen only while both are active; the screen switches
  // it on separately.
  GameObject* sparkle = AddBox(check, "star_particlegreen", {120, 120});
  for (int i = 0; i < 4; ++i) {
    const Vec2 at[] = {{-50, 44}, {52, 38}, {-46, -46}, {48, -50}};
    AddResultPicture(AddBox(sparkle, "spark" + std::to_string(i), {18, 18}, at[i]), ResultPicture::Star,
                     Color{0.7f, 1, 0.7f, 1})->raycastTarget = false;
  }
  sparkle->SetActive(false);
  check->SetActive(false);
  row->SetActive(false);
  return row;
}

// Builds the tree and stores the handles the screen works with. They refer to the template's own
// objects until RemapReferences moves them to a clone's.
std::unique_ptr<GameObject> BuildScreen(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  AchievementScreen* screen = root->AddComponent<AchievementScreen>();
  AddDimmer(root.get(), kBackground);
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {600, 1060}, popup::kPanel);
  // The panel is tall in one orientation and wide in the other, so the title, the close button and
  // the list below each get a second placement that fits the lower height.
  PlaceForOrientations(content, kCentre, {0, 0}, {600, 1060}, kCentre, {0, 0}, {1040, 610});
  PlaceByOrientation(AddTextById(content, "txt_title", "txt_achievementsTitle", {360, 70}, {-50, 485}, 44)->gameObject(),
                     {-50, 485}, {0, 262});
  Button* close = AddButton(content, "btnClose", "txt_close", {120, 54}, {230, 485}, popup::kStop);
  close->BindTemplate(screen, &AchievementScreen::OnCloseButtonPressed);
  PlaceByOrientation(close->gameObject(), {230, 485}, {440, 262});

  // The width is the same in both orientations: a row of 560 plus the list's padding of 5 on
  // either side makes 570. Only the height changes, from 930 to 500.
  GameObject* view = AddBox(content, "Scroll View", {kRowWidth + 10, 930});
  PlaceForOrientations(view, kCentre, {0, -40}, {kRowWidth + 10, 930}, kCentre, {0, -38}, {kRowWidth + 10, 500});
  // Clips the rows that reach past the view, which would otherwise be drawn over the title and the
  // panel's edge.
  view->AddComponent<RectMask>();
  Plain(view, Color{0, 0, 0, 0.15f});
  ScrollRect* scroll = AddVerticalScrollContent(view, "Content", 6);
  GameObject* list = scroll->content.Get()->gameObject();
  list->GetComponent<VerticalLayoutGroup>()->padding = Padding{5, 5, 5, 5};
  scroll->movementType = ScrollRect::MovementType::Clamped;
  // Matches the screen's expectation of a disabled scroll area; BuildRows turns it on after its
  // delay.
  scroll->SetEnabled(false);
  screen->scrollRect = scroll;
  // The screen takes the template's parent as the list to fill, so the row must be built directly
  // under the scroll content.
  screen->achTemplate = BuildRow(list);
  root->AddComponent<ResultArtHolder>();
  return root;
}

// Every object the popup animates or switches is stored in one of its handles here, so a part
// added for it needs both a box and a handle.
std::unique_ptr<GameObject> BuildCollectVideo(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  AchievementCollectVideo* popup = root->AddComponent<AchievementCollectVideo>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {520, 580}, popup::kPanel);

  Text* title = AddTextById(content, "txt_title", "txtDoubleYourCoins", {480, 70}, {0, 235}, 40);
  // At zero scale the title is active but cannot be seen until it is scaled up; the video button
  // below starts the same way.
  title->gameObject()->SetLocalScale({0, 0, 1});
  popup->TitleText = title->gameObject();

  GameObject* bar = AddBox(content, "CoinBar", {260, 60}, {0, 150});
  Plain(bar, Color{0, 0, 0, 0.3f});
  GameObject* barCoin = AddBox(bar, "imgCoin", {44, 44}, {-95, 0});
  AddResultPicture(barCoin, ResultPicture::Coin)->raycastTarget = false;
  // The coin of the counter bar fills two roles, as the counter's picture and as the target
  // object, so moving it changes both.
  popup->coinContainerImage = barCoin;
  popup->targetObj = barCoin;
  Label(bar, "coin_text", {140, 50}, {0, 0}, 34, TextAnchor::MiddleCenter);
  AddButton(bar, "btnAddCoin", "txt_plus", {44, 44}, {100, 0}, popup::kGo)
      ->BindTemplate(popup, &AchievementCollectVideo::OnAddCoinButtonPressed);

  GameObject* glow = AddBox(content, "glowPar", {300, 170}, {0, 20});
  Plain(glow, Color{1, 0.85f, 0.35f, 0.25f});
  // Starts inactive and is reached through the popup's handle.
  glow->SetActive(false);
  popup->glowPar = glow;
  GameObject* group = AddBox(content, "CoinGroup", {320, 110}, {0, 20});
  GameObject* coin = AddBox(group, "img_coin", {90, 90}, {-95, 0});
  AddResultPicture(coin, ResultPicture::Coin)->raycastTarget = false;
  popup->coinAnim = coin;
  popup->CoinSign = Label(group, "txt_sign", {50, 90}, {-20, 0}, 48, TextAnchor::MiddleCenter, popup::kGold)->gameObject();
  popup->CoinVal = Label(group, "txt_coinValue", {160, 90}, {85, 0}, 64, TextAnchor::MiddleLeft, popup::kGold)->gameObject();

  Button* video = AddButton(content, "btnWatchVideo", "txt_achWatchVideo", {320, 90}, {0, -120}, kVideo);
  video->BindTemplate(popup, &AchievementCollectVideo::OnDoubleVideoButtonPressed);
  video->gameObject()->SetLocalScale({0, 0, 1});
  popup->WatchVideoBtn = video->gameObject();
  // Takes the same place and size as the video button and starts inactive, so only one of the two
  // should be active at a time.
  Button* great = AddButton(content, "btnGreat", "txtGreat", {320, 90}, {0, -120}, popup::kGo);
  great->BindTemplate(popup, &AchievementCollectVideo::OnBackBtnPressed);
  great->gameObject()->SetActive(false);
  popup->GreatVideoBtn = great->gameObject();
  Button* no = AddButton(content, "btnNoThanks", "txt_noThanks", {240, 64}, {0, -225}, popup::kPanel);
  // Leaving by this button and by btnGreat runs the same handler, so a change to OnBackBtnPressed
  // affects both.
  no->BindTemplate(popup, &AchievementCollectVideo::OnBackBtnPressed);
  popup->NothanksBtn = no->gameObject();
  root->AddComponent<ResultArtHolder>();
  return root;
}

}  // namespace

// Must run before either window is opened. The second name is the one callAchievementCollectVideo
// spawns by; if they differ, the reward popup cannot be found under it.
void RegisterAchievementWindowTemplates() {
  WindowTemplates::Register("AchievementScreen", BuildScreen);
  WindowTemplates::Register("AchievementCollectVideo", BuildCollectVideo);
}

}  // namespace pel
