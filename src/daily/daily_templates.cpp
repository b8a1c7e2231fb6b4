// The templates of "DailyChallenge", "DailyChallengeEnable" and "DailyChallengeDisable", in the main
// menu's look (its daily teal on the popups' dark panel), laid out for portrait (three cards stacked) and
// landscape (three cards side by side).
#include <string>

#include "daily/daily_challenge.h"
#include "daily/daily_popups.h"
#include "kit/palette.h"
#include "platform/ui/button.h"
#include "platform/ui/rect_transform.h"
#include "kit/popups/popup_parts.h"
#include "shell/locale/locale_text_ugui.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {
namespace {

using palette::Rgb;
using palette::kTick;
using palette::kLockVeil;


// The anchor passed for both orientations wherever PlaceForOrientations is used below.
constexpr Vec2 kCenter{0.5f, 0.5f};

// A card's centre, measured from the middle of the content panel, in each of the two layouts.
struct CardPlace {
  Vec2 portrait, landscape;
};
// Card centres in the content; cards are 540 x 230 in portrait and 360 x 400 in landscape.
constexpr CardPlace kCards[3] = {{{0, 225}, {-390, -20}}, {{0, -10}, {0, -20}}, {{0, -245}, {390, -20}}};
// In portrait the centres are 235 apart and the cards 230 high, which leaves a gap of 5; in
// landscape they are 390 apart and 360 wide, a gap of 30. A larger card needs new centres too.
constexpr Vec2 kCardP{540, 230}, kCardL{360, 400};

// A part of a card at its portrait and landscape places.
GameObject* CardPart(GameObject* card, const std::string& name, Vec2 size, Vec2 portrait, Vec2 landscape) {
  // The part has one size for both orientations and just moves between them. Boxes that also
  // change size go through PlaceForOrientations instead.
  GameObject* o = AddBox(card, name, size, portrait);
  PlaceByOrientation(o, portrait, landscape);
  return o;
}

// A round-looking mark: a coloured square with a lighter inset.
GameObject* AddMark(GameObject* parent, const std::string& name, Vec2 size, Vec2 portrait, Vec2 landscape, Color color) {
  GameObject* mark = CardPart(parent, name, size, portrait, landscape);
  AddImage(mark, color);
  // The inset is 10 smaller each way, so a border of 5 in the full colour remains around it: an 84
  // mark gets a 74 inset.
  AddImage(AddBox(mark, "inset", {size.x - 10, size.y - 10}), Color{1, 1, 1, 0.12f});
  return mark;
}

// The tick: the two strokes of a check mark on a green badge, the short one down to the bottom point, the
// long one up from it.
GameObject* AddTick(GameObject* card, const std::string& name, Vec2 portrait, Vec2 landscape) {
  GameObject* tick = AddMark(card, name, {84, 84}, portrait, landscape, kTick);
  // Turned by 45 and -38 degrees, the two bars have their lower ends near (-3, -14) and (-8, -16).
  // That is closer than their width of 12, so they overlap into one corner; a new size or angle
  // needs new centres.
  GameObject* shortBar = AddBox(tick, "short", {12, 28}, {-13, -4});
  AddImage(shortBar, Color::White());
  RectTransform::Ensure(shortBar)->SetLocalRotationZ(45);
  GameObject* longBar = AddBox(tick, "long", {12, 50}, {7, 4});
  AddImage(longBar, Color::White());
  RectTransform::Ensure(longBar)->SetLocalRotationZ(-38);
  return tick;
}

// These tables share one index: entry i belongs to difficulty i + 1, and to element i of the
// window's arrays.
const char* const kNames[3] = {"txt_dailyEasy", "txt_dailyMedium", "txt_dailyHard"};
const char* const kPlayNames[3] = {"Play_btn", "Play2_btn", "Play3_btn"};
const char* const kTickNames[3] = {"tick_btn", "tick2_btn", "tick3_btn"};
const char* const kRewardNames[3] = {"FirstRewardText", "SecondRewardText", "ThiredRewardText"};
const char* const kButtonNames[3] = {"btnEasy", "btnMedium", "btnHard"};
// A button binding takes a method without arguments, so each difficulty has its own method here
// instead of a number passed along.
void (DailyChallenge::*const kPlayHandlers[3])() = {&DailyChallenge::onPlayEasyPressed, &DailyChallenge::onPlayMediumPressed,
                                                   &DailyChallenge::onPlayHardPressed};

// Builds the whole window and returns its root, which the caller owns. The component w lives on
// that root; the steps below fill its handles as the parts are made, and the buttons are bound to
// its methods.
std::unique_ptr<GameObject> BuildDailyChallenge(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  DailyChallenge* w = root->AddComponent<DailyChallenge>();
  // One tint per difficulty, then the colour of a picture no longer marked completed.
  w->GroupColor = {Rgb(120, 214, 120), Rgb(250, 196, 70), Rgb(240, 110, 96), Rgb(140, 150, 170)};
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {600, 1000}, popup::kPanel);
  // The panel changes shape with the orientation: the three landscape cards reach 570 to either
  // side, inside the half width of 610.
  PlaceForOrientations(content, kCenter, {0, 0}, {600, 1000}, kCenter, {0, 0}, {1220, 660});
  GameObject* ribbon = AddBox(content, "ribbon", {600, 96}, {0, 452});
  AddImage(ribbon, palette::kDailyButton);
  // The ribbon ends flush with the panel's top edge in both layouts: 452 + 48 = 500, half of 1000,
  // and 282 + 48 = 330, half of 660.
  PlaceForOrientations(ribbon, kCenter, {0, 452}, {600, 96}, kCenter, {0, 282}, {1220, 96});
  AddTextById(ribbon, "txt_title", "txt_dailyChallenge", {560, 70}, {0, 0}, 44);
  GameObject* timerRow = CardPart(content, "TimerRow", {560, 50}, {0, 376}, {0, 206});
  AddTextById(timerRow, "txt_endsIn", "txt_dailyEndsIn", {300, 50}, {-80, 0}, 30, Rgb(200, 214, 230));
  w->txt_24HoutTimer = AddTextById(timerRow, "txt_24HoutTimer", "@", {200, 50}, {150, 0}, 34, popup::kGold);
  // The countdown is written by code, so the localisation component comes off before the text is
  // set.
  w->txt_24HoutTimer->gameObject()->RemoveComponent<LocaleText_uGUI>();
  // The same text DailyCountdownText gives for a full window; it stands until the first tick.
  w->txt_24HoutTimer->SetText("24:00:00");

  for (int i = 0; i < 3; ++i) {
    const std::size_t k = static_cast<std::size_t>(i);
    // The whole card is the button, so a tap on the picture's side counts as well as one on the
    // play mark, which is a plain image.
    Button* b = AddButton(content, kButtonNames[i], "@", kCardP, kCards[i].portrait, palette::kDailyCard);
    GameObject* card = b->gameObject();
    // AddButton placed the card for portrait; this adds the landscape place and size.
    PlaceForOrientations(card, kCenter, kCards[i].portrait, kCardP, kCenter, kCards[i].landscape, kCardL);
    b->BindTemplate(w, kPlayHandlers[i]);
    w->levelButton[k] = card;
    GameObject* band = CardPart(card, "band", {12, 200}, {-262, 0}, {-172, 0});
    // The band and the title take the difficulty's tint, so GroupColor has to be filled before
    // this loop.
    AddImage(band, w->GroupColor[k]);
    AddTextById(CardPart(card, "title", {230, 44}, {-115, 82}, {0, 165}), "txt_difficulty", kNames[i], {230, 44}, {0, 0}, 32,
                w->GroupColor[k]);
    GameObject* frame = CardPart(card, "img_frame" + std::to_string(i + 1), {183, 150}, {-115, -18}, {0, 60});
    // ShowPicture puts its sprite on this Image and gives up on a frame without one.
    AddImage(frame, palette::kDailyFrame);
    // The picture chain finds this child by its name, resizes it and fills it with cells. It
    // starts off because it serves as the source of the picture, not as something shown in the
    // card.
    GameObject* grid = AddBox(frame, "LevelGrid", {244, 200}, {0, 0});
    grid->SetActive(false);
    w->img_frame[k] = frame;
    GameObject* reward = CardPart(card, kRewardNames[i], {250, 44}, {130, 62}, {0, -60});
    Text* rewardText = AddValueText(reward, "Text", "txtGetPlus", {250, 44}, {0, 0}, 30, popup::kGold);
    // The reward texts are three separate fields rather than an array, hence the choice by index.
    if (i == 0) w->FirstRewardText = rewardText;
    if (i == 1) w->SecondRewardText = rewardText;
    if (i == 2) w->ThiredRewardText = rewardText;
    GameObject* play = AddMark(card, kPlayNames[i], {200, 76}, {130, -40}, {0, -140}, palette::kDailyPlay);
    AddTextById(play, "Text", "txt_play", {200, 76}, {0, 0}, 32);
    w->playMark[k] = play;
    GameObject* tick = AddTick(card, kTickNames[i], {130, -40}, {0, -140});
    // The tick lies at the play mark's place, so one of the two has to be off; a new window starts
    // with the play mark.
    tick->SetActive(false);
    w->tickMark[k] = tick;
  }

  // The Medium puzzle's lock: a veil with a padlock over its picture, a video button and a coin button.
  GameObject* medium = w->levelButton[1].Get();
  // Same size and places as the card's img_frame2, so the veil covers the picture exactly; if the
  // frame moves, this must move with it.
  GameObject* lock = CardPart(medium, "lock2_btn", {183, 150}, {-115, -18}, {0, 60});
  AddImage(lock, kLockVeil);
  GameObject* body = AddBox(lock, "padlock", {56, 46}, {0, -12});
  AddImage(body, popup::kGold);
  GameObject* shackle = AddBox(lock, "shackle", {36, 30}, {0, 20});
  AddImage(shackle, popup::kGold);
  // A smaller box in the veil's colour on the gold one makes the shackle look open in the middle.
  AddImage(AddBox(shackle, "hole", {20, 20}, {0, -4}), kLockVeil);
  w->lock2_btn = lock;
  // The video and coin buttons share the play mark's place: centred at 65 and 195 they lie evenly
  // around its 130 in portrait, and at -80 and 80 around its 0 in landscape. With a width of 120,
  // the portrait gap is 10.
  Button* video = AddButton(medium, "video2_btn", "txt_dailyWatch", {120, 76}, {65, -40}, palette::kDailyVideo);
  PlaceByOrientation(video->gameObject(), {65, -40}, {-80, -140});
  video->BindTemplate(w, &DailyChallenge::OnWatchVideoBtnPressed);
  w->video2_btn = video->gameObject();
  Button* coins = AddButton(medium, "coin2_btn", "@", {120, 76}, {195, -40}, popup::kGold);
  PlaceByOrientation(coins->gameObject(), {195, -40}, {80, -140});
  // onCoinButtonTapped looks for this same "Text" child and passes it on as the price label, so
  // the name must stay. The label is a bare number because PriceFromLabel gives no price for other
  // text.
  if (GameObject* label = coins->gameObject()->Find("Text")) {
    label->RemoveComponent<LocaleText_uGUI>();
    if (Text* t = label->GetComponent<Text>()) {
      t->SetText("25");
      t->color = Rgb(60, 40, 10);
    }
  }
  coins->BindTemplate(w, &DailyChallenge::onCoinButtonTapped);
  w->coin2_btn = coins->gameObject();

  GameObject* close = AddButton(content, "btnClose", "txt_close", {240, 70}, {0, -430}, popup::kStop)->gameObject();
  // In both layouts the button stays between the cards and the panel's edge: in portrait it spans
  // -395 to -465, below the last card's -360 and above -500.
  PlaceByOrientation(close, {0, -430}, {0, -282});
  close->GetComponent<Button>()->BindTemplate(w, &DailyChallenge::onCloseBtnPressed);
  return root;
}

// A small popup with one layout for both orientations, so its parts are placed once. The two
// 220-wide buttons at 115 and -115 leave a gap of 10 between them.
std::unique_ptr<GameObject> BuildInvitation(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  DailyChallengeEnable* popup = root->AddComponent<DailyChallengeEnable>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {520, 440}, popup::kPanel);
  AddImage(AddBox(content, "ribbon", {520, 90}, {0, 175}), palette::kDailyButton);
  AddTextById(content, "txt_title", "txt_dailyChallenge", {480, 70}, {0, 175}, 40);
  AddTextById(content, "txt_message", "txt_dailyInvite", {460, 120}, {0, 40}, 30);
  AddButton(content, "btnNext", "txt_dailyPlayNow", {220, 80}, {115, -140}, palette::kDailyPlay)
      ->BindTemplate(popup, &DailyChallengeEnable::onNextButtonPressed);
  AddButton(content, "btnClose", "txt_close", {220, 80}, {-115, -140}, popup::kStop)
      ->BindTemplate(popup, &DailyChallengeEnable::onCloseBtnPressed);
  return root;
}

// Laid out like the invitation but 60 higher, to make room for the tick and the countdown.
std::unique_ptr<GameObject> BuildWaitNotice(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  DailyChallengeDisable* popup = root->AddComponent<DailyChallengeDisable>();
  AddDimmer(root.get());
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  GameObject* content = AddMainContent(safe, {520, 500}, popup::kPanel);
  AddImage(AddBox(content, "ribbon", {520, 90}, {0, 205}), palette::kDailyButton);
  AddTextById(content, "txt_title", "txt_dailyChallenge", {480, 70}, {0, 205}, 40);
  // AddTick wants a place per orientation; the notice does not change, so both are the same.
  AddTick(content, "tick", {0, 108}, {0, 108});
  AddTextById(content, "txt_message", "txt_dailyAllDone", {480, 60}, {0, 25}, 28);
  AddTextById(content, "txt_next", "txt_dailyNextIn", {460, 44}, {0, -35}, 26, Rgb(200, 214, 230));
  popup->txt_24HoutTimer = AddTextById(content, "txt_24HoutTimer", "@", {300, 60}, {0, -90}, 44, popup::kGold);
  // As in the daily window, the countdown text belongs to the code and must not be localised.
  popup->txt_24HoutTimer->gameObject()->RemoveComponent<LocaleText_uGUI>();
  popup->txt_24HoutTimer->SetText("24:00:00");
  AddButton(content, "btnClose", "txt_close", {220, 76}, {0, -195}, popup::kStop)
      ->BindTemplate(popup, &DailyChallengeDisable::onCloseBtnPressed);
  return root;
}

}  // namespace

// The names are what windows are opened by: the invitation's next step asks the stack for
// "DailyChallenge", so a name changed here has to change there too.
void RegisterDailyWindowTemplates() {
  WindowTemplates::Register("DailyChallenge", BuildDailyChallenge);
  WindowTemplates::Register("DailyChallengeEnable", BuildInvitation);
  WindowTemplates::Register("DailyChallengeDisable", BuildWaitNotice);
}

}  // namespace pel
