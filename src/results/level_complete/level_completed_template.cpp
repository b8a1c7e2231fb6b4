// The template of "LevelCompletedPopupAB" (portrait and landscape in one tree) and of
// "morelevelscommingsoon". Names the popup and the stack look up: MainContent, StarContainer/Star_1..3,
// EarnedCoins/coins/img_CoinIcon, btnCoinPurchase/imgCoinPurchase_sliced, the feedback panels with
// txt_feedback and txt_feedbackReplay, BannerForMode with its three promotions, GiftbarParent with its
// three marks, GiftBarAnim_Object/GiftBox, the claim boxes beside img-GiftBox, and the four buttons that
// start at scale 0 (videoBtn_Green, NothanksBtn, NextBlueBtn, NextBtn).
#include <string>

#include "platform/engine/game_object.h"
#include "kit/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "kit/popups/popup_parts.h"
#include "kit/art/result_art.h"
#include "results/level_complete/level_completed_popup.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {
namespace {

using palette::kInner;

// Returns the object rather than its Text, because the popup keeps its references as object
// handles. The text is left empty here and is written later, by the popup or by ShowTextById.
// Raycasts are off so that a label lying on a button, such as coinPurchaseText, does not take the
// button's tap.
GameObject* Label(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos, int fontSize, Color color = Color::White()) {
  GameObject* o = AddBox(parent, name, size, pos);
  Text* t = o->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return o;
}

// Scale 0 in x and y makes the button invisible while it stays active, so whoever shows it has to
// scale it up; SetActive alone is not enough.
Button* ScaledButton(GameObject* parent, const std::string& name, const std::string& labelId, Vec2 size, Vec2 pos, Color bg) {
  Button* b = AddButton(parent, name, labelId, size, pos, bg);
  b->gameObject()->SetLocalScale({0, 0, 1});
  return b;
}

// Each star gets an empty slot of the same size at the same place, so a star that appears covers
// its slot exactly. The middle one is larger and raised: i = 1 gives size 115 at (-140, 0), i = 2
// gives 150 at (0, 20), i = 3 gives 115 at (140, 0).
void BuildStars(GameObject* content, LevelCompletedPopupAB* popup) {
  GameObject* stars = PlaceByOrientation(AddBox(content, "StarContainer", {440, 170}, {0, 250}), {0, 250}, {-270, 120});
  for (int i = 1; i <= 3; ++i) {
    const float size = i == 2 ? 150.0f : 115.0f;
    const Vec2 at{static_cast<float>(i - 2) * 140.0f, i == 2 ? 20.0f : 0.0f};
    AddResultPicture(AddBox(stars, "slot_" + std::to_string(i), {size, size}, at), ResultPicture::StarSlot);
    GameObject* star = AddBox(stars, "Star_" + std::to_string(i), {size, size}, at);
    AddResultPicture(star, ResultPicture::Star);
    // Only the slots are visible at first; a star has to be activated to count as shown.
    star->SetActive(false);
  }
  popup->StarContainer = stars;
  // Both clips are loaded with the template and held by shared pointers in the popup, so playing
  // them needs no load at that moment.
  popup->Star_1 = UIAudioController::LoadClip("Sounds/AchievementStar");
  popup->CoinCollectSound = UIAudioController::LoadClip("Sounds/CoinCollect");
}

// The bar, its marks, the claim boxes and the gift at the end are laid out in two sibling rows
// with different offsets, so moving one row means correcting the numbers of the other.
void BuildGiftBar(GameObject* content, LevelCompletedPopupAB* popup) {
  GameObject* top = PlaceByOrientation(AddBox(content, "NormalModeTopContianer", {540, 150}, {0, 100}), {0, 100}, {-270, -60});
  popup->NormalModeTopContianer = top;
  GameObject* bar = AddBox(top, "GiftbarParent", {420, 34}, {-20, 20});
  popup->GiftbarParent = bar;
  // Child 0: the bar and its fill; children 1-3: the marks, each with its image as child 1.
  GameObject* back = AddBox(bar, "bar", {420, 34});
  AddImage(back, palette::kProgressBack)->raycastTarget = false;
  // The fill is 8 units smaller than its back both ways, which leaves a rim of 4 units on every
  // side.
  GameObject* fill = AddBox(back, "GiftBarFill", {412, 26});
  Image* fillImg = AddImage(fill, palette::kProgressFill);
  fillImg->raycastTarget = false;
  // Growth is shown through fillAmount, from 0 (empty) to 1 (full), and not by resizing the
  // object. It starts empty, so the stored progress has to be written before the bar means
  // anything.
  fillImg->type = ImageType::Filled;
  fillImg->fillMethod = FillMethod::Horizontal;
  fillImg->fillAmount = 0;
  popup->GiftBarFill = fill;
  for (int k = 1; k <= 3; ++k) {
    // The marks stand at thirds of the 420 wide bar, measured from its centre: k = 1 gives -70, k
    // = 2 gives 70, k = 3 gives 210. The last is then pulled in by 6 to 204, so that its line
    // stays inside the bar's end at 210.
    const float x = -210.0f + 420.0f * static_cast<float>(k) / 3.0f;
    GameObject* mark = AddBox(bar, "mark_" + std::to_string(k), {30, 50}, {x - (k == 3 ? 6.0f : 0.0f), 0});
    AddBox(mark, "line", {4, 34});
    AddImage(AddBox(mark, "img", {22, 22}, {0, -32}), Color{0.98f, 0.7f, 0.2f, 1})->raycastTarget = false;
  }
  // The three claim boxes along the bar and the gift at its end.
  GameObject* boxes = AddBox(top, "GiftClaimBoxesRow", {540, 80}, {0, 20});
  for (int k = 1; k <= 3; ++k) {
    // The boxes line up with the marks although the rows differ. The bar sits at x = -20 in the
    // parent, so its marks fall at -90, 50 and 184 there; the boxes come out at -90, 50 and 190.
    // Their y of 40 lifts them above the bar.
    GameObject* box = AddBox(boxes, "claimBox_" + std::to_string(k), {44, 44}, {-230.0f + 140.0f * static_cast<float>(k), 40});
    AddResultPicture(box, ResultPicture::GiftBox);
    box->SetActive(false);
    // The order of insertion matters: index 0 is the box at the first mark and index 2 the one at
    // the last.
    popup->GiftClaimBoxes.push_back(box);
  }
  AddResultPicture(AddBox(boxes, "img-GiftBox", {76, 76}, {228, 4}), ResultPicture::GiftBox);
  // It has the same centre as the still img-GiftBox: that one is at (228, 4) in a row raised by
  // 20, which is (228, 24) here. Being 96 against 76 units wide, the animated gift covers the
  // still one when it is activated.
  GameObject* anim = AddBox(top, "GiftBarAnim_Object", {96, 96}, {228, 24});
  AddResultPicture(AddBox(anim, "GiftBox", {96, 96}), ResultPicture::GiftBox, Color{1, 1, 0.8f, 1});
  anim->SetActive(false);
  popup->GiftBarAnim_Object = anim;
  GameObject* unlock = AddValueText(top, "unlocklevel_text", "txtreaxhlevel", {500, 40}, {0, -45}, 26)->gameObject();
  // Hidden until the popup has a level number to put into the text.
  unlock->SetActive(false);
  popup->unlocklevel_text = unlock;
}

// Two views of the earned coins share one holder: EarnedCoins with an icon beside the amount, and
// EarnedCoinWithRewards with the amount alone in the centre. They overlap completely, so only one
// should be active at a time.
void BuildRewards(GameObject* content, LevelCompletedPopupAB* popup) {
  GameObject* panel = PlaceByOrientation(AddBox(content, "RewardsPanel", {540, 150}, {0, -70}), {0, -70}, {270, 170});
  popup->RewardsPanel = panel;
  GameObject* bg = AddBox(panel, "img_Rewards_BG", {420, 120});
  AddImage(bg, kInner)->raycastTarget = false;
  // The background is a sibling of the holder, not its child, so scaling the holder leaves it
  // alone and it has to be activated separately.
  bg->SetActive(false);
  popup->img_Rewards_BG = bg;
  GameObject* holder = AddBox(panel, "EarnedHolder", {420, 120});
  // A second switch on top of the inactive children: an amount appears only when its view is
  // active and this holder has been scaled up.
  holder->SetLocalScale({0, 0, 1});
  GameObject* earned = AddBox(holder, "EarnedCoins", {420, 120});
  GameObject* coins = AddBox(earned, "coins", {90, 90}, {-70, 0});
  AddResultPicture(AddBox(coins, "img_CoinIcon", {80, 80}), ResultPicture::Coin);
  popup->coinText_Normal = Label(earned, "coinText_Normal", {200, 80}, {50, 0}, 54, popup::kGold);
  earned->SetActive(false);
  popup->EarnedCoins = earned;
  GameObject* withRewards = AddBox(holder, "EarnedCoinWithRewards", {420, 120});
  popup->coinText_Rewards = Label(withRewards, "coinText_Rewards", {200, 80}, {0, 0}, 54, popup::kGold);
  withRewards->SetActive(false);
  popup->EarnedCoinWithRewards = withRewards;
}

// Called once for each orientation. The two panels have the same children under the same names, so
// lookups by name must start from the right panel. Both are left active here; choosing the one to
// show is the popup's job.
void BuildFeedback(GameObject* content, LevelCompletedPopupAB* popup, bool portrait) {
  GameObject* panel = AddBox(content, portrait ? "feedbackObjectPotrait" : "feedbackObjectLandscape", {520, 130},
                             portrait ? Vec2{0, -210} : Vec2{-270, -230});
  AddTextById(panel, "txt_feedback", "txt_feedbackAsk", {500, 40}, {0, 40}, 26);
  GameObject* thanks = AddTextById(panel, "txt_feedbackReplay", "txt_feedbackThanks", {500, 40}, {0, 40}, 26)->gameObject();
  // The thanks text lies exactly over the question. It is hidden by scale, so the two can be
  // swapped by shrinking one and growing the other.
  thanks->SetLocalScale({0, 0, 1});
  // A bound handler takes no argument, so each button goes through a small wrapper that supplies
  // the mode string to OnFeedbackButtonPressed.
  AddButton(panel, "btnEasy", "txt_feedbackEasy", {150, 56}, {-165, -20}, palette::kResultGreen)->BindTemplate(popup, &LevelCompletedPopupAB::OnFeedbackEasy);
  AddButton(panel, "btnMedium", "txt_feedbackMedium", {150, 56}, {0, -20}, palette::kResultBlue)->BindTemplate(popup, &LevelCompletedPopupAB::OnFeedbackMedium);
  AddButton(panel, "btnHard", "txt_feedbackHard", {150, 56}, {165, -20}, popup::kStop)->BindTemplate(popup, &LevelCompletedPopupAB::OnFeedbackHard);
  (portrait ? popup->feedbackObjectPotrait : popup->feedbackObjectLandscape) = panel;
}

// The lower row has two layouts. NothanksBtn (x from -215 to -15) and NextBlueBtn (15 to 215) fit
// side by side, while NextBtn (-150 to 150) overlaps both, so it is meant to stand there without
// them.
void BuildButtons(GameObject* content, LevelCompletedPopupAB* popup) {
  GameObject* middle = PlaceByOrientation(AddBox(content, "MiddleContianer", {560, 220}, {0, -390}), {0, -390}, {270, -120});
  popup->MiddleContianer = middle;
  Button* video = ScaledButton(middle, "videoBtn_Green", "txt_videoAd", {420, 90}, {0, 55}, palette::kResultGreen);
  video->BindTemplate(popup, &LevelCompletedPopupAB::OnGet2XRewardsButtonPressed);
  // The label's place moves with the language (VideoBtnPos); the template's label says what the video pays.
  if (GameObject* label = video->gameObject()->Find("Text")) label->SetActive(false);
  GameObject* pos = AddBox(video->gameObject(), "VideoBtnPos", {300, 60}, {70, 5});
  RectTransform::Ensure(pos)->SetAnchoredPosition({70, 5});
  // The offset of -70 cancels the holder's 70, so the label starts centred on the button. Moving
  // the holder moves the label and leaves the picture at -165 where it is.
  GameObject* videoLabel = AddValueText(pos, "txt_videoOffer", "txt_videoOfferX", {300, 60}, {-70, 0}, 30)->gameObject();
  AddResultPicture(AddBox(video->gameObject(), "img_video", {56, 56}, {-165, 0}), ResultPicture::Coin);
  // Both handles name the same button, so scaling or hiding through one also affects the other.
  popup->videoBtn_Green = popup->currVideoBtn = video->gameObject();
  popup->VideoBtnPos = pos;
  popup->VideoBtnLabel = videoLabel;
  Button* home = ScaledButton(middle, "NothanksBtn", "txt_home", {200, 76}, {-115, -55}, palette::kResultGrey);
  home->BindTemplate(popup, &LevelCompletedPopupAB::OnBackButtonPressed);
  popup->NothanksBtn = home->gameObject();
  Button* nextBlue = ScaledButton(middle, "NextBlueBtn", "txt_next", {200, 76}, {115, -55}, palette::kResultBlue);
  nextBlue->BindTemplate(popup, &LevelCompletedPopupAB::OnNextButtonTapped);
  // Both Next buttons start inactive and at scale 0, so showing one takes activation and scaling.
  // The video and home buttons need only the scaling.
  nextBlue->gameObject()->SetActive(false);
  popup->NextBlueBtn = nextBlue->gameObject();
  Button* next = ScaledButton(middle, "NextBtn", "txt_next", {300, 84}, {0, -55}, palette::kResultGreen);
  next->BindTemplate(popup, &LevelCompletedPopupAB::OnNextButtonTapped);
  next->gameObject()->SetActive(false);
  popup->NextBtn = next->gameObject();
}

// Everything here hangs directly on the content, so each piece carries its own pair of positions.
// They must fit a 600 by 1040 panel in portrait and a 1160 by 700 one in landscape: the coin
// button's right edge is 285 of 300 in the first and 505 of 580 in the second.
void BuildTopRow(GameObject* content, LevelCompletedPopupAB* popup) {
  Button* coins = AddButton(content, "btnCoinPurchase", "txt_ok", {190, 60}, {190, 470}, kInner);
  PlaceByOrientation(coins->gameObject(), {190, 470}, {410, 300});
  coins->BindTemplate(popup, &LevelCompletedPopupAB::OnAddCoinButtonPressed);
  // AddButton needs a label id, but this button shows the balance through coinPurchaseText, so the
  // built-in label is switched off.
  if (GameObject* label = coins->gameObject()->Find("Text")) label->SetActive(false);
  AddResultPicture(AddBox(coins->gameObject(), "imgCoinPurchase_sliced", {50, 50}, {-65, 0}), ResultPicture::Coin);
  popup->coinPurchaseText = Label(coins->gameObject(), "coinPurchaseText", {130, 50}, {25, 0}, 30);
  popup->btnCoinPurchase = coins->gameObject();
  Button* shop = AddButton(content, "btnSpotShop", "txt_theme", {150, 60}, {-210, 470}, palette::kResultPurple);
  PlaceByOrientation(shop->gameObject(), {-210, 470}, {-480, 300});
  shop->BindTemplate(popup, &LevelCompletedPopupAB::OnSpotShopButtonPressed);
  GameObject* title = PlaceByOrientation(AddTextById(content, "txt_title", "txt_levelCompleteTitle", {520, 70}, {0, 400}, 50)->gameObject(),
                                         {0, 400}, {-200, 290});
  (void)title;
  GameObject* levelText = AddValueText(content, "LevelText", "txt_levelNo", {400, 44}, {0, 348}, 30)->gameObject();
  PlaceByOrientation(levelText, {0, 348}, {-200, 236});
  popup->LevelText = levelText;
  GameObject* hard = Label(content, "HardLevelTag", {120, 40}, {0, 310}, 24, Color{1, 0.45f, 0.4f, 1});
  PlaceByOrientation(hard, {0, 310}, {-270, 196});
  // Label is used instead of AddTextById because the tag needs its own colour; the localized words
  // are put in afterwards.
  ShowTextById(hard, "txt_hardTag");
  AddImage(AddBox(hard, "bg", {120, 40}), Color{0.5f, 0.1f, 0.1f, 0.6f})->raycastTarget = false;
  hard->SetActive(false);
  popup->HardLevelTag = hard;
}

// The three promotions are stacked on one spot and start hidden, so the banner is empty until
// exactly one is activated. It also covers the same rectangle as the portrait feedback panel, 520
// by 130 at (0, -210), so those two exclude each other in portrait.
void BuildBanner(GameObject* content, LevelCompletedPopupAB* popup) {
  GameObject* banner = AddBox(content, "BannerForMode", {520, 130}, {0, -210});
  Button* match = AddButton(banner, "MatchPromo", "txt_bannerMatch", {500, 110}, {0, 0}, palette::kResultBlue);
  match->BindTemplate(popup, &LevelCompletedPopupAB::OnMultiplayerButtonPressed);
  Button* master = AddButton(banner, "MasterPromo", "txt_bannerMaster", {500, 110}, {0, 0}, palette::kResultPurple);
  master->BindTemplate(popup, &LevelCompletedPopupAB::OnExpertButtonPressed);
  Button* master2 = AddButton(banner, "MasterPromo2", "txt_bannerMaster2", {500, 110}, {0, 0}, popup::kStop);
  // Both Master promotions lead to the same route; they differ only in text and colour.
  master2->BindTemplate(popup, &LevelCompletedPopupAB::OnExpertButtonPressed);
  for (Button* b : {match, master, master2}) b->gameObject()->SetActive(false);
  popup->BannerForMode = banner;
}

void BuildTournament(GameObject* content, LevelCompletedPopupAB* popup) {
  GameObject* board = AddBox(content, "LeaderBoardContainer", {200, 100}, {-200, 180});
  popup->RankTxt = Label(board, "RankTxt", {180, 40}, {0, 20}, 28);
  popup->scoreTxt = Label(board, "scoreTxt", {180, 40}, {0, -20}, 24);
  AddResultPicture(AddBox(board, "TournamentCoin", {40, 40}), ResultPicture::Coin)->gameObject()->SetActive(false);
  // Hiding the container hides the rank and score with it. The coin inside has its own inactive
  // flag, so it stays hidden even when the container is shown.
  board->SetActive(false);
  popup->LeaderBoardContainer = board;
}

// The component is added before the parts because each builder stores its objects in the popup and
// binds its buttons to it. These handles point into the template, so a new handle set by a builder
// also has to be covered by RemapReferences, or a clone keeps pointing at the template.
std::unique_ptr<GameObject> BuildLevelCompleted(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  LevelCompletedPopupAB* popup = root->AddComponent<LevelCompletedPopupAB>();
  // A lighter dimmer than a plain popup's: the finished board stays readable behind the results.
  AddDimmer(root.get(), {0, 0, 0, 0.45f});
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  // One entrance: the content's scale animation (the entry routine's move to the centre keeps it there).
  GameObject* content = AddMainContent(safe, {600, 1040}, palette::kCompletedPanel);
  PlaceForOrientations(content, {0.5f, 0.5f}, {0, 0}, {600, 1040}, {0.5f, 0.5f}, {0, 0}, {1160, 700});
  popup->MainContent = content;
  BuildTopRow(content, popup);
  BuildStars(content, popup);
  BuildGiftBar(content, popup);
  BuildRewards(content, popup);
  BuildFeedback(content, popup, true);
  BuildFeedback(content, popup, false);
  BuildBanner(content, popup);
  BuildButtons(content, popup);
  BuildTournament(content, popup);
  root->AddComponent<ResultArtHolder>();
  return root;
}

// This popup keeps no handles, so unlike the level-complete one it has nothing to remap when
// cloned.
std::unique_ptr<GameObject> BuildMoreLevels(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  MoreLevelsComingSoon* popup = root->AddComponent<MoreLevelsComingSoon>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {480, 360}, popup::kPanel);
  AddTextById(content, "txt_title", "txt_moreLevelsTitle", {440, 70}, {0, 110}, 40);
  AddTextById(content, "txt_message", "txt_moreLevelsMsg", {420, 110}, {0, 20}, 28)->wrap = true;
  AddButton(content, "btnOk", "txt_ok", {220, 70}, {0, -110}, popup::kGo)->BindTemplate(popup, &MoreLevelsComingSoon::OnOkButtonPressed);
  return root;
}

}  // namespace

// The strings are the keys used for opening, as in Spawn("LevelCompletedPopupAB") in the rescue
// popups, so their spelling has to stay the same on both sides.
void RegisterLevelCompletedWindows() {
  WindowTemplates::Register("LevelCompletedPopupAB", BuildLevelCompleted);
  WindowTemplates::Register("morelevelscommingsoon", BuildMoreLevels);
}

}  // namespace pel
