// The display's template (display_template.h). Object names are the ones the display and the powers'
// code find objects by.
#include "gameplay/display/display_template.h"

#include "kit/art/display_art.h"
#include "gameplay/display/game_play_ui.h"
#include "gameplay/display/pause_popup.h"
#include "gameplay/display/power_ui_handler.h"
#include "gameplay/display/timer_gift_box.h"
#include "gameplay/display/timer_watch.h"
#include "gameplay/window/gameplay.h"
#include "kit/palette.h"
#include "platform/anim/animation_clip.h"
#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "kit/popups/notice_popups.h"
#include "kit/popups/popup_parts.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/layout/custom_anchor_setter.h"
#include "shell/windows/window_parts.h"

namespace pel {
namespace {

using palette::kBadgeRed;
using palette::kBadgeGreen;

// The tag only records which picture the image should show. The pixels come later, when
// GamePlayUI::Awake runs ApplyDisplayPictures over the window, so an image made without a tag has
// nothing to name its picture. Raycasts are off so that decoration laid over a button does not
// take the button's taps.
GameObject* Picture(GameObject* parent, const std::string& name, DisplayPicture picture, Vec2 size, Vec2 pos,
                    Color tint = Color::White()) {
  GameObject* o = AddBox(parent, name, size, pos);
  AddImage(o, tint)->raycastTarget = false;
  o->AddComponent<DisplayPictureTag>()->picture = picture;
  return o;
}

// The text stays empty unless the caller sets it. Like Picture, it ignores raycasts, so a tap on a
// caption reaches whatever lies behind it.
Text* Label(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos, int fontSize, Color color = Color::White()) {
  Text* t = AddBox(parent, name, size, pos)->AddComponent<Text>();
  t->fontSize = fontSize;
  t->color = color;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return t;
}


// A round button of the bottom bar: its disc, a highlight ring that pulses while its animator runs.
Button* RoundButton(GameObject* bar, const std::string& name, int slot, Handle<GameObject>* highlight) {
  // Slots sit 130 apart and centred on the bar: slot 0 gives -195, 1 gives -65, 2 gives 65 and 3
  // gives 195. In landscape the same number is negated and used as y, so slot 0 is at +195, the
  // top of the column, and the reading order is kept.
  GameObject* b = AddBox(bar, name, {100, 100});
  // Portrait: four across the bottom; landscape: four down the left side.
  const float across = -195.0f + 130.0f * static_cast<float>(slot);
  PlaceForOrientations(b, {0.5f, 0.5f}, {across, 0}, {100, 100}, {0.5f, 0.5f}, {0, -across}, {100, 100});
  // Only callers that pass a handle get a ring; the video and theme buttons pass null. The ring is
  // added before the disc so that it lies behind it, and at 124 against 100 it shows as a rim of
  // 12 units on each side.
  if (highlight) {
    GameObject* h = Picture(b, "Highlight", DisplayPicture::ClockRing, {124, 124}, {0, 0}, Color{1, 0.85f, 0.3f, 0});
    auto clip = std::make_shared<AnimationClip>("Pulse", true);
    // The first and last keys of each curve are equal, so the pulse repeats without a jump. The
    // empty path addresses the object that carries the animator, here the ring itself.
    clip->Curve("", AnimProperty::ScaleX, {{0, 0.92f}, {0.5f, 1.08f}, {1, 0.92f}})
        .Curve("", AnimProperty::ScaleY, {{0, 0.92f}, {0.5f, 1.08f}, {1, 0.92f}})
        .Curve("", AnimProperty::ColorA, {{0, 0.2f}, {0.5f, 1}, {1, 0.2f}});
    auto controller = std::make_shared<AnimatorController>();
    controller->State("Pulse", clip);
    Animator* animator = h->AddComponent<Animator>();
    animator->controller = controller;
    // The ring rests with its animator off, alpha 0 and scale 0.92. GamePlayUI::PowerHighlightAnim
    // switches the animator on for one highlight at a time, and 0.92 matches the clip's first key,
    // so the size does not jump when it starts.
    animator->SetEnabled(false);
    h->SetLocalScale({0.92f, 0.92f, 1});
    *highlight = h;
  }
  GameObject* disc = Picture(b, "Disc", DisplayPicture::Disc, {100, 100}, {0, 0}, palette::kLevelButton);
  // Picture turned raycasts off, but the button object has no image of its own. The disc is
  // therefore the surface that taps hit, and without this line the button would have none.
  disc->GetComponent<Image>()->raycastTarget = true;
  return b->AddComponent<Button>();
}

// Builds either power button from one layout; `hint` selects the name, slot, icon, power type, ad
// placement and the Gameplay handle that receives the result. The handle in Gameplay is set last,
// so code that reads gp.btnHintPower or gp.btnPreviewPower has to run after this.
void PowerButton(GameObject* bar, Gameplay& gp, GamePlayUI& ui, bool hint) {
  Handle<GameObject> highlight;
  Button* button = RoundButton(bar, hint ? "btnHintPower" : "btnPreviewPower", hint ? 0 : 1, &highlight);
  GameObject* b = button->gameObject();
  // The position in this list is the index PowerHighlightAnim draws, where 0 must be the hint
  // button and 1 the preview button. The order of the two PowerButton calls decides it.
  ui.powersAnimtors.push_back(highlight);
  Picture(b, "Icon", hint ? DisplayPicture::Magnet : DisplayPicture::Eye, {62, 62}, {0, 4});
  PowerUIHandler* handler = b->AddComponent<PowerUIHandler>();
  handler->thisPowerDataType = hint ? GameDataType::MagnetPower : GameDataType::GroupHintPower;
  handler->adPlacement = hint ? AdPlacement::MagnetPower : AdPlacement::GroupHintPower;
  // The badges share the upper-right corner; the coin price sits under the icon.
  GameObject* counter = Picture(b, "PowerCounter", DisplayPicture::Disc, {42, 42}, {34, 34}, kBadgeRed);
  Label(counter, "txt_count", {42, 42}, {0, 0}, 24);
  GameObject* price = Picture(b, "PowerCoinPurchase", DisplayPicture::Disc, {76, 34}, {0, -40}, Color{0.1f, 0.1f, 0.16f, 0.9f});
  Picture(price, "imgCoin", DisplayPicture::Coin, {26, 26}, {-20, 0});
  Label(price, "txt_CoinValue", {40, 30}, {12, 0}, 22, popup::kGold);
  price->SetActive(false);
  // The video badge, the plus badge and the counter share the position {34, 34}, so two of them
  // active together would overlap. Only the counter starts active.
  GameObject* video = Picture(b, "PowerFreeWatchVideo", DisplayPicture::Video, {46, 34}, {34, 34});
  video->SetActive(false);
  GameObject* plus = Picture(b, "PowerPlusPurchase", DisplayPicture::Disc, {42, 42}, {34, 34}, kBadgeGreen);
  Picture(plus, "Plus", DisplayPicture::Plus, {26, 26}, {0, 0});
  plus->SetActive(false);
  GameObject* flash = Picture(b, "PowerCounterAnim", DisplayPicture::ClockRing, {60, 60}, {34, 34}, popup::kGold);
  flash->SetActive(false);
  handler->PowerCounter = counter;
  handler->PowerCoinPurchase = price;
  handler->PowerFreeWatchVideo = video;
  handler->PowerPlusPurchase = plus;
  handler->PowerCounterAnim = flash;
  (hint ? gp.btnHintPower : gp.btnPreviewPower) = b;
}


// The gift-timer ring beside the clock: its background and empty ring (shown while a run goes), the full
// ring, the gift box (with its pop and alert animations), the hand and the video alert.
void BuildGiftTimer(GameObject* info, GamePlayUI& ui) {
  GameObject* ringBox = AddBox(info, "TimerGiftBox", {46, 46});
  PlaceForOrientations(ringBox, {0, 0.5f}, {160, 0}, {46, 46}, {0, 0.5f}, {160, 0}, {46, 46});
  TimerGiftBox* ring = ringBox->AddComponent<TimerGiftBox>();
  // No handle to this background or to the empty ring below is stored, unlike the filled ring.
  // Code that shows them has to reach them through the hierarchy, so their names and their parent
  // matter.
  Picture(ringBox, "imgGiftBox_BG", DisplayPicture::Disc, {46, 46}, {0, 0}, Color{0.1f, 0.1f, 0.16f, 0.85f})->SetActive(false);
  Picture(ringBox, "imgGiftBox_FillRing", DisplayPicture::ClockRing, {46, 46}, {0, 0}, Color{1, 1, 1, 0.25f})->SetActive(false);
  GameObject* fill = Picture(ringBox, "maskRingFilled", DisplayPicture::ClockRing, {46, 46}, {0, 0}, Color{0.98f, 0.75f, 0.25f, 1});
  Image* fillImage = fill->GetComponent<Image>();
  // A radial fill draws the share of the circle given by fillAmount: 1 is the whole ring, 0.25
  // would be a quarter. It starts full.
  fillImage->type = ImageType::Filled;
  fillImage->fillMethod = FillMethod::Radial360;
  fillImage->fillAmount = 1;
  ring->maskRingFilled = fill;
  GameObject* box = AddBox(ringBox, "GiftBox", {30, 30});
  // The pop overshoots: from 0.4 up to 1.15 at 0.2 s, then back to 1 at 0.35 s, so the box ends at
  // its normal size.
  auto pop = std::make_shared<AnimationClip>("video_pop_gift_image", false);
  pop->Curve("", AnimProperty::ScaleX, {{0, 0.4f}, {0.2f, 1.15f}, {0.35f, 1}}).Curve("", AnimProperty::ScaleY, {{0, 0.4f}, {0.2f, 1.15f}, {0.35f, 1}});
  auto alert = std::make_shared<AnimationClip>("Alert", true);
  alert->Curve("", AnimProperty::ScaleX, {{0, 1}, {0.3f, 1.2f}, {0.6f, 1}}).Curve("", AnimProperty::ScaleY, {{0, 1}, {0.3f, 1.2f}, {0.6f, 1}});
  auto controller = std::make_shared<AnimatorController>();
  // Idle has no clip and leaves the box as it is. Setting isAlert leads to Alert from any state,
  // but no transition leads out of Alert, so clearing the flag is not by itself a way back to
  // Idle.
  controller->Bool("isAlert").State("Idle", nullptr).State("video_pop_gift_image", pop).State("Alert", alert);
  controller->AnyStateTransition("Alert", {{"isAlert", ConditionMode::If, 0}});
  Animator* animator = box->AddComponent<Animator>();
  animator->controller = controller;
  animator->SetEnabled(false);
  // The picture is a child of the animated box and so scales with it; the animator's curves never
  // touch the picture object itself.
  ring->currentGiftBoxImage = Picture(box, "currentGiftBoxImage", DisplayPicture::GiftBox1, {30, 30}, {0, 0});
  GameObject* hand = Picture(ringBox, "Arrow", DisplayPicture::ClockHand, {46, 46}, {0, 0});
  hand->SetActive(false);
  ring->Arrow = hand;
  GameObject* video = Picture(ringBox, "alertShowVideo", DisplayPicture::Video, {24, 18}, {18, 18});
  video->SetActive(false);
  ring->alertShowVideo = video;
  ring->tikSound = UIAudioController::LoadClip("Sounds/ClockTick");
  ui.timerGiftBox = ringBox;
}

}  // namespace

// Expects gp.NormalGamePlay and gp.PowerUpContainer to exist already, as both are used without a
// null check. GamePlayUI is added first because the steps below store the objects they build in
// its handles.
void BuildLevelDisplay(GameObject& window, Gameplay& gp) {
  GamePlayUI* ui = window.AddComponent<GamePlayUI>();
  GameObject* normal = gp.NormalGamePlay.Get();

  // Coins and clock: a row under the top panel (portrait), under it in the right column (landscape).
  GameObject* info = AddBox(normal, "InfoPanel", {640, 42});
  PlaceForOrientations(info, {0.5f, 1}, {0, -80}, {620, 42}, {1, 1}, {-10, -104}, {420, 42});
  GameObject* clock = AddBox(info, "TimerWatch", {42, 42});
  PlaceForOrientations(clock, {0, 0.5f}, {0, 0}, {42, 42}, {0, 0.5f}, {0, 0}, {42, 42});
  TimerWatch* watch = clock->AddComponent<TimerWatch>();
  watch->BG = Picture(clock, "BG", DisplayPicture::ClockFace, {42, 42}, {0, 0});
  GameObject* ring = Picture(clock, "maskImage", DisplayPicture::ClockRing, {42, 42}, {0, 0}, Color{0.3f, 0.8f, 0.45f, 1});
  Image* ringImage = ring->GetComponent<Image>();
  ringImage->type = ImageType::Filled;
  ringImage->fillMethod = FillMethod::Radial360;
  ringImage->fillAmount = 1;
  watch->maskImage = ring;
  watch->Arrow = Picture(clock, "Arrow", DisplayPicture::ClockHand, {42, 42}, {0, 0});
  Text* time = Label(clock, "timer_text", {90, 40}, {70, 0}, 24);
  time->text = "00:00";
  watch->timer_text = time->gameObject();
  GameObject* alert = Picture(clock, "alertShowVideo", DisplayPicture::Video, {30, 22}, {20, 20});
  alert->SetActive(false);
  watch->alertShowVideo = alert;
  ui->timerWatch = clock;
  BuildGiftTimer(info, *ui);

  GameObject* coinButton = AddBox(info, "btnCoin", {150, 40});
  PlaceForOrientations(coinButton, {1, 0.5f}, {0, 0}, {150, 40}, {1, 0.5f}, {0, 0}, {150, 40});
  AddImage(coinButton, Color{0.1f, 0.1f, 0.16f, 0.85f});
  // This handler is a Gameplay member although its body is in game_play_ui.cpp, so the target is
  // the level. The video and theme buttons target the GamePlayUI component instead.
  coinButton->AddComponent<Button>()->BindTemplate(&gp, &Gameplay::OnCoinShopPurchaseButtonClicked);
  Picture(coinButton, "imgCoin", DisplayPicture::Coin, {34, 34}, {-52, 0});
  ui->totalCoinsText = Label(coinButton, "txt_totalCoins", {100, 40}, {20, 0}, 26, popup::kGold)->gameObject();

  // The bottom bar (portrait) or left column (landscape).
  GameObject* bar = gp.PowerUpContainer.Get();
  PlaceForOrientations(bar, {0.5f, 0}, {0, 10}, {600, 110}, {0, 0.5f}, {20, 0}, {120, 560});
  // The hint button has to be built before the preview button: each call appends its highlight,
  // and GamePlayUI treats index 0 as the hint.
  PowerButton(bar, gp, *ui, true);
  PowerButton(bar, gp, *ui, false);

  // The video button: coins for a video, or (its combo offer shown on top) the combo power.
  Button* video = RoundButton(bar, "btnWatchVideo", 2, nullptr);
  video->BindTemplate(ui, &GamePlayUI::OnWatchVideoButtonPressed);
  GameObject* v = video->gameObject();
  GameObject* coinOffer = AddBox(v, "CoinOffer", {100, 100});
  Picture(coinOffer, "vid", DisplayPicture::Video, {50, 36}, {0, 14});
  ui->videocoin_value = Label(coinOffer, "videocoin_value", {90, 32}, {0, -28}, 24, popup::kGold)->gameObject();
  // The same size as the coin offer, opaque and added after it, so it hides the coin offer while
  // active. The coin offer itself is never switched off here.
  GameObject* combo = Picture(v, "ComboOffer", DisplayPicture::Disc, {100, 100}, {0, 0}, Color{0.45f, 0.3f, 0.6f, 1});
  // ResetWatchVideoPowers finds "watch_video_gameplay/vid" and
  // "watch_video_gameplay/txt_CoinValue" by path under the combo offer. Renaming or moving these
  // children would leave the icon and caption unchanged there.
  GameObject* comboInner = AddBox(combo, "watch_video_gameplay", {100, 100});
  Picture(comboInner, "imgMagnet", DisplayPicture::Magnet, {38, 38}, {-16, 16});
  Picture(comboInner, "imgEye", DisplayPicture::Eye, {38, 38}, {16, 16});
  Picture(comboInner, "vid", DisplayPicture::Video, {32, 24}, {30, -30});
  AddTextById(comboInner, "txt_CoinValue", "txt_combo", {90, 30}, {-6, -26}, 22);
  combo->SetActive(false);
  ui->rewardedPowerVideoTheme = combo;
  // The combo lesson lifts the video button above its overlay; the preview lesson the preview button.
  gp.ComboPowerObjectTheme = v;
  // Copies a handle that the second PowerButton call has filled; moved above that call, it would
  // copy an unset one.
  gp.PreviewPowerObject = gp.btnPreviewPower;

  Button* theme = RoundButton(bar, "btnTheme", 3, nullptr);
  theme->BindTemplate(ui, &GamePlayUI::OnSpotShopButtonPressed);
  Picture(theme->gameObject(), "Icon", DisplayPicture::Palette, {60, 60}, {0, 0});
}

void RegisterLevelDisplayWindows() { RegisterPausePopupTemplate(); }

}  // namespace pel
