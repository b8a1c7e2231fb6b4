// The "Gameplay" window template and the four cell templates. Object names are the ones the puzzle
// play code finds objects by; the layout values give the board, the tray and the panels their places
// for portrait and landscape (the board's own fit is computed per level).
#include <cmath>
#include <map>

#include "gameplay/display/display_template.h"
#include "gameplay/tutorial/lesson_parts.h"
#include "kit/palette.h"
#include "kit/theme/theme_images_changer.h"
#include "gameplay/window/gameplay.h"
#include "platform/anim/animator.h"
#include "platform/anim/particle_system.h"
#include "platform/physics/collider.h"
#include "platform/ui/canvas.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/rect_transform.h"
#include "shell/layout/custom_anchor_setter.h"
#include "shell/layout/custom_grid_setter.h"
#include "shell/layout/ui_popup.h"
#include "shell/layout/ui_popup_position.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {
namespace {

using palette::kPanel;
using palette::kBoardLine;
using palette::kGroupLine;
using palette::kGlowLine;
constexpr float kLine = 5;

GameObject* Stretch(GameObject* parent, const std::string& name) { return AddStretchChild(parent, name); }

// The six outline lines of a cell, all hidden. "Line_Cross" is a bar through the cell's centre standing
// upright, so that turned by -45 degrees it lies on the cut from the bottom-left to the top-right corner
// (that of "0" and "2") and turned by 45 degrees on the cut from the top-left to the bottom-right corner
// (that of "1" and "3").
void AddLines(GameObject* parent, Color color) {
  struct L {
    const char* name;
    Vec2 size, pos;
  };
  const L lines[] = {{"Line_Left", {kLine, 100}, {-50 + kLine / 2, 0}},   {"Line_Right", {kLine, 100}, {50 - kLine / 2, 0}},
                     {"Line_Top", {100, kLine}, {0, 50 - kLine / 2}},     {"Line_Bottom", {100, kLine}, {0, -50 + kLine / 2}},
                     {"Line_Cross", {kLine, 134.0f}, {0, 0}},             {"Line_Round", {100, 100}, {0, 0}}};
  for (const L& l : lines) {
    GameObject* o = AddBox(parent, l.name, l.size, l.pos);
    AddImage(o, color)->raycastTarget = false;
    o->SetActive(false);
  }
}

std::unique_ptr<GameObject> BuildCellTemplate(const std::string& name, bool turning) {
  auto root = GameObject::MakeTemplate(name);
  RectTransform* rt = RectTransform::Ensure(root.get());
  rt->SetSizeDelta({100, 100});
  AddImage(root.get(), Color::White());
  root->AddComponent<BoxCollider>()->size = {100, 100, 1};
  GameObject* gridImage = Stretch(root.get(), "Grid");
  AddImage(gridImage, Color{1, 1, 1, 1})->raycastTarget = false;
  gridImage->SetActive(false);  // the board shows its grid pattern; tray cells show none
  GameObject* pattern = Stretch(root.get(), "Pattern");
  AddImage(pattern, Color{1, 1, 1, 0.55f})->raycastTarget = false;
  pattern->SetActive(false);
  GameObject* overlay = Stretch(root.get(), "Photoshop_Overlay");
  AddImage(overlay, Color{1, 1, 1, 0.5f})->raycastTarget = false;
  overlay->SetActive(false);
  AddLines(Stretch(root.get(), "Border_Bottom"), kGroupLine);
  GameObject* glow = Stretch(root.get(), "Border_Glow");
  glow->AddComponent<CanvasGroup>()->alpha = 0;
  glow->AddComponent<Animator>();  // its glow animation comes with the drop
  AddLines(glow, kGlowLine);
  GameObject* other = Stretch(root.get(), "OtherPlayer");
  AddImage(other, Color{1, 1, 1, 0.8f})->raycastTarget = false;
  other->SetActive(false);
  AddLines(Stretch(root.get(), "Border"), kBoardLine);
  if (turning) {
    for (const char* col : {"Col1", "Col2"}) {
      GameObject* c = Stretch(root.get(), col);
      // Each half-collider covers the square's half on its side.
      BoxCollider* half = c->AddComponent<BoxCollider>();
      half->size = {50, 100, 1};
      half->center = {col[3] == '1' ? -25.0f : 25.0f, 0, 0};
      GameObject* o = Stretch(c, "Photoshop_Overlay");
      AddImage(o, Color{1, 1, 1, 0.5f})->raycastTarget = false;
      o->SetActive(false);
    }
  }
  return root;
}

Text* Label(GameObject* parent, const std::string& name, const std::string& id, Vec2 size, Vec2 pos, int fontSize) {
  Text* t = AddTextById(parent, name, id, size, pos, fontSize);
  return t;
}

// A text the window sets itself (by text id, at show time).
GameObject* PlainText(GameObject* parent, const std::string& name, Vec2 size, Vec2 pos, int fontSize) {
  GameObject* o = AddBox(parent, name, size, pos);
  Text* t = o->AddComponent<Text>();
  t->fontSize = fontSize;
  t->alignment = TextAnchor::MiddleCenter;
  t->raycastTarget = false;
  return o;
}

GameObject* Anchored(GameObject* parent, const std::string& name, Vec2 anchor, Vec2 size, Vec2 pos) {
  GameObject* o = parent->CreateChild(name);
  RectTransform* rt = RectTransform::Ensure(o);
  rt->SetAnchors(anchor, anchor);
  rt->SetPivot(anchor);
  rt->SetSizeDelta(size);
  rt->SetAnchoredPosition(pos);
  return o;
}

// The plain background and the theme's background picture over it (slot 0 of the look).
void BuildBackground(GameObject* root, Gameplay* gp) {
  GameObject* bg = Stretch(root, "BG");
  AddImage(bg, Color{0.12f, 0.14f, 0.2f, 1});
  gp->Background = bg;
  GameObject* themed = Stretch(bg, "ThemeBG");
  AddImage(themed, Color::White())->raycastTarget = false;
  themed->AddComponent<ThemeImagesChanger>()->ID = "0";
}

// Board panel, board container and hint effect.
void BuildMainGridPanel(GameObject* safe, Gameplay* gp) {
  GameObject* panel = Stretch(safe, "mainGridPanel");
  gp->mainGridPanel = panel;
  GameObject* board = AddBox(panel, "GridParentTransform", {350, 450});
  board->AddComponent<UIPopup>()->doUpdateScale = true;
  board->AddComponent<UIPopup_Position>()->doUpdatePosition = true;
  gp->parentTransform = board;
  GameObject* magnet = AddBox(panel, "magnetEffect", {100, 100});
  magnet->AddComponent<UIPopup_Position>()->doUpdatePosition = true;
  magnet->SetActive(false);
  gp->magnetEffect = magnet;
}

// The top panel: across the top in portrait, over the tray column in landscape.
void BuildTopPanelP(GameObject* normal, Gameplay* gp) {
  GameObject* top = Anchored(normal, "TopPanel_P", {0.5f, 1}, {640, 90}, {0, 0});
  PlaceForOrientations(top, {0.5f, 1}, {0, 0}, {640, 90}, {1, 1}, {-10, -10}, {420, 90});
  // The theme's header ribbon behind the level texts (slot 1, at its own size; hidden when empty). In
  // landscape the texts are aligned left, so their boxes start well inside the ribbon's rounded end.
  GameObject* ribbon = AddBox(top, "HeaderRibbon", {260, 88}, {0, 0});
  PlaceForOrientations(ribbon, {0.5f, 0.5f}, {0, 0}, {260, 88}, {1, 0.5f}, {-10, 0}, {260, 88});
  AddImage(ribbon, Color::White())->raycastTarget = false;
  ribbon->AddComponent<ThemeImagesChanger>()->ID = "1";
  Button* pause = AddButton(top, "btnPause", "txt_pause", {130, 64}, {0, 0}, kPanel);
  pause->BindTemplate(gp, &Gameplay::OnPausePlay);
  PlaceForOrientations(pause->gameObject(), {0, 0.5f}, {10, 0}, {130, 64}, {0, 0.5f}, {10, 0}, {130, 64});
  gp->LevelLableText = PlainText(top, "LevelLableText", {250, 40}, {0, 18}, 30);
  PlaceForOrientations(gp->LevelLableText.Get(), {0.5f, 0.5f}, {0, 18}, {250, 40}, {1, 0.5f}, {-30, 18}, {210, 40});
  gp->levelNoText = PlainText(top, "levelNoText", {250, 36}, {0, -20}, 26);
  for (GameObject* t : {gp->LevelLableText.Get(), gp->levelNoText.Get()})
    t->AddComponent<ThemeImagesChanger>()->ID = "GameplayLevelText";
  PlaceForOrientations(gp->levelNoText.Get(), {0.5f, 0.5f}, {0, -20}, {250, 36}, {1, 0.5f}, {-30, -20}, {210, 36});
  GameObject* hard = AddBox(top, "HardLevelTag", {110, 40}, {0, 0});
  PlaceForOrientations(hard, {1, 0.5f}, {-130, 0}, {110, 40}, {1, 0}, {-10, -50}, {110, 40});
  AddImage(hard, Color{0.85f, 0.2f, 0.25f, 1})->raycastTarget = false;
  Label(hard, "txt_hard", "txt_hardLevel", {110, 40}, {0, 0}, 24);
  hard->SetActive(false);
  gp->HardLevelTag = hard;
  Button* resetP = AddButton(top, "Reset_P", "txt_reset", {110, 64}, {0, 0}, kPanel);
  PlaceForOrientations(resetP->gameObject(), {1, 0.5f}, {-10, 0}, {110, 64}, {1, 0.5f}, {-10, 0}, {110, 64});
  resetP->BindTemplate(gp, &Gameplay::OnResetButtonClick);
  gp->Reset_P = resetP->gameObject();
}

// Normal-play panels: the top panel, the landscape reset button and the power-up row.
void BuildNormalGamePlay(GameObject* safe, Gameplay* gp) {
  GameObject* normal = Stretch(safe, "NormalGamePlay");
  gp->NormalGamePlay = normal;
  BuildTopPanelP(normal, gp);
  GameObject* landButtons = Anchored(normal, "LandscapeButtons", {1, 0}, {140, 90}, {-10, 10});
  Button* resetL = AddButton(landButtons, "Reset_L", "txt_reset", {120, 64}, {0, 0}, kPanel);
  resetL->BindTemplate(gp, &Gameplay::OnResetButtonClick);
  gp->Reset_L = resetL->gameObject();
  GameObject* powers = Anchored(normal, "PowerUpContainer", {0.5f, 0}, {600, 100}, {0, 10});
  gp->PowerUpContainer = powers;
}

// Match panels (filled by the match parts).
void BuildMultiplayerGamePlay(GameObject* safe, Gameplay* gp) {
  GameObject* match = Stretch(safe, "MultiplayerGamePlay");
  gp->MultiplayerGamePlay = match;
  GameObject* topM = Anchored(match, "TopPanel_M", {0.5f, 1}, {640, 90}, {0, 0});
  Button* resetM = AddButton(topM, "Reset_M", "txt_reset", {110, 64}, {250, 0}, kPanel);
  resetM->BindTemplate(gp, &Gameplay::OnResetButtonClick);
  gp->Reset_M = resetM->gameObject();
  GameObject* otherView = Anchored(match, "otherPlayerBoardView", {0, 1}, {220, 220}, {0, 0});
  gp->otherPlayerBoardView = otherView;
  for (const char* row : {"Multi_imgDifferenceCircle_ME", "Multi_imgDifferenceCircle_Other"}) {
    GameObject* r = Anchored(topM, row, {0.5f, 0.5f}, {200, 30}, {0, 0});
    AddImage(AddBox(r, "Template", {24, 24}), Color{1, 1, 1, 0.6f});
  }
  for (const char* emoji : {"EmojiArea_P", "EmojiArea_L"}) Anchored(match, emoji, {1, 0}, {120, 120}, {-10, 120});
  match->SetActive(false);
}

// The placing effect, copied at each placement.
void BuildCorrectPlace(GameObject* dragParent, Gameplay* gp) {
  GameObject* effect = AddBox(dragParent, "correct_place", {10, 10});
  ParticleSystem* burst = effect->AddComponent<ParticleSystem>();
  burst->duration = 0.6f;
  burst->bursts = {{0.0f, 24}};
  burst->startLifetimeMin = 0.35f;
  burst->startLifetimeMax = 0.6f;
  burst->startSpeedMin = 220;
  burst->startSpeedMax = 420;
  burst->startSizeMin = 10;
  burst->startSizeMax = 22;
  burst->colorOverLifetime = {{0, Color{1, 1, 0.85f, 1}}, {1, Color{1, 0.9f, 0.5f, 0}}};
  effect->SetActive(false);
  gp->correct_place = effect;
}

// The drag layer: the dragged group's container, the placing effect and the four marks that bound
// where a dropped group of a turning level may stay: above the tray, below and left of the top panel's
// right end, right of the left edge in portrait; right of the left edge, below the top, left of the
// tray column and above the bottom in landscape.
void BuildGroupDragDropParent(GameObject* safe, Gameplay* gp) {
  GameObject* dragParent = Stretch(safe, "GroupDragDropParent");
  GameObject* drag = AddBox(dragParent, "GroupDragDrop", {350, 450});
  drag->AddComponent<UIPopup>()->doUpdateScale = true;
  drag->AddComponent<UIPopup_Position>()->doUpdatePosition = true;
  gp->GroupDragDrop = drag;
  BuildCorrectPlace(dragParent, gp);
  struct Mark {
    const char* name;
    Vec2 anchorP, posP, anchorL, posL;
    Handle<GameObject> Gameplay::*field;
  };
  const Mark marks[] = {{"DragLimit_Hint", {0.5f, 0}, {0, 420}, {0, 0.5f}, {0, 0}, &Gameplay::HintPowerObject},
                        {"DragLimit_Pause", {1, 1}, {0, -90}, {0.5f, 1}, {0, -10}, &Gameplay::pauseBtn},
                        {"DragLimit_Customize", {0, 0.5f}, {0, 0}, {0, 0.5f}, {0, 0}, &Gameplay::CustomizeBtnBg},
                        {"L_Drag_Limit", {1, 0}, {-430, 10}, {1, 0}, {-430, 10}, &Gameplay::L_Drag_Limit}};
  for (const Mark& m : marks) {
    GameObject* o = dragParent->CreateChild(m.name);
    PlaceForOrientations(o, m.anchorP, m.posP, {0, 0}, m.anchorL, m.posL, {0, 0});
    gp->*m.field = o;
  }
}

// The tray: a grid of the groups still to place, under the board in portrait, beside it in landscape.
void BuildGroupHolderParent(GameObject* safe, Gameplay* gp) {
  GameObject* trayParent = Stretch(safe, "GroupHolderParent");
  AddImage(Stretch(trayParent, "TrayBG"), Color{0, 0, 0, 0})->raycastTarget = false;
  // The tray's background image, placed as the tray is: a magnet's enlarged group gathers over it.
  GameObject* bgImg = Anchored(trayParent, "BgImg", {0.5f, 0}, {625, 260}, {0, 130});
  bgImg->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  AddImage(bgImg, Color{0, 0, 0, 0})->raycastTarget = false;
  CustomAnchorSetter* bgPlace = bgImg->AddComponent<CustomAnchorSetter>();
  bgPlace->doUpdatePosition = true;
  bgPlace->Anchor_min_P = bgPlace->Anchor_max_P = {0.5f, 0};
  bgPlace->Position_P = {0, 290};
  bgPlace->Anchor_min_L = bgPlace->Anchor_max_L = {1, 0.5f};
  bgPlace->Position_L = {-215, -40};
  GameObject* tray = Anchored(trayParent, "GroupHolder", {0.5f, 0}, {625, 260}, {0, 130});
  tray->GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  CustomAnchorSetter* trayPlace = tray->AddComponent<CustomAnchorSetter>();
  trayPlace->doUpdatePosition = true;
  trayPlace->Anchor_min_P = trayPlace->Anchor_max_P = {0.5f, 0};
  trayPlace->Position_P = {0, 290};
  trayPlace->Anchor_min_L = trayPlace->Anchor_max_L = {1, 0.5f};
  trayPlace->Position_L = {-215, -40};
  GridLayoutGroup* grid = tray->AddComponent<GridLayoutGroup>();
  grid->childAlignment = TextAnchor::MiddleCenter;
  grid->constraint = GridLayoutGroup::Constraint::FixedRowCount;
  ContentSizeFitter* fitter = tray->AddComponent<ContentSizeFitter>();
  fitter->horizontalFit = fitter->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  CustomGridSetter* setter = tray->AddComponent<CustomGridSetter>();
  setter->doUpdateCellSize = true;
  setter->doUpdateConstraint = true;
  setter->isActivContentSizeFitter = true;
  setter->Constraint_P = ConstraintEnum::FixedRowCount;
  setter->Constraint_L = ConstraintEnum::FixedColumnCount;
  gp->groupHolderTransform = tray;
}

// The end of a level: the touch-catching backdrop of the completion effect, the fireworks, the
// backdrop shown just before the level-complete popup.
void BuildLevelEndEffects(GameObject* safe, Gameplay* gp) {
  GameObject* helpBg = Stretch(safe, "HelpBG");
  AddImage(helpBg, Color{0, 0, 0, 0});
  helpBg->SetActive(false);
  gp->HelpBG = helpBg;
  GameObject* fireworks = Stretch(safe, "fireworksLC");
  for (int i = 0; i < 12; ++i) {
    const float a = static_cast<float>(i) * 0.5236f;
    GameObject* spark = AddBox(fireworks, "Spark", {18, 18}, {std::cos(a) * 220.0f, std::sin(a) * 220.0f + 80.0f});
    AddImage(spark, i % 2 ? Color{1, 0.85f, 0.3f, 1} : Color{1, 0.45f, 0.5f, 1})->raycastTarget = false;
  }
  fireworks->SetActive(false);
  gp->fireworksLC = fireworks;
  GameObject* lcomp = Stretch(safe, "LCompBG");
  AddImage(lcomp, Color{0, 0, 0, 0.45f});
  lcomp->SetActive(false);
  gp->LCompBG = lcomp;
}

// The developer buttons that end a level.
void BuildDeveloperButtons(GameObject* safe, Gameplay* gp) {
  GameObject* developer = Anchored(safe, "DeveloperButtons", {0, 0.5f}, {150, 250}, {10, 0});
  Button* devWin = AddButton(developer, "btnLevelComplete", "txt_devComplete", {140, 64}, {75, 80}, kPanel);
  devWin->BindTemplate(gp, &Gameplay::OnLevelCompleteButtonPressed);
  Button* devFail = AddButton(developer, "btnLevelFail", "txt_devFail", {140, 64}, {75, 0}, kPanel);
  devFail->BindTemplate(gp, &Gameplay::OnLevelFailButtonPressed);
  Button* devCall = AddButton(developer, "btnLevelCompleteCall", "txt_devCompleteCall", {140, 64}, {75, -80}, kPanel);
  devCall->BindTemplate(gp, &Gameplay::OnLevelCompleteCallPressed);
  developer->SetActive(false);
  gp->DeveloperButtons = developer;
}

// The match loading bar and the developer slot text.
void BuildMatchLoadingbar(GameObject* safe, Gameplay* gp) {
  GameObject* matchBar = Anchored(safe, "Loadingbar", {0.5f, 0.5f}, {400, 40}, {0, 0});
  AddImage(matchBar, kPanel);
  Stretch(matchBar, "Countdown");
  matchBar->SetActive(false);
  gp->Loadingbar = matchBar;
  GameObject* slotText = Label(safe, "txt_difficultydata", "txt_level", {400, 40}, {0, -300}, 24)->gameObject();
  slotText->SetActive(false);
  gp->txt_difficultydata = slotText;
}

// The loading cover over everything, with its text and filling bar.
void BuildLoadingContent(GameObject* root, Gameplay* gp) {
  GameObject* cover = Stretch(root, "LoadingContent");
  AddImage(cover, Color{0.1f, 0.12f, 0.18f, 1});
  Label(cover, "txt_loading", "txt_loading", {400, 50}, {0, 40}, 32);
  GameObject* barBack = AddBox(cover, "LoadingBarBack", {360, 18}, {0, -20});
  AddImage(barBack, Color{1, 1, 1, 0.15f});
  GameObject* bar = Stretch(barBack, "LoadingBar");
  Image* fill = AddImage(bar, Color{0.3f, 0.75f, 0.5f, 1});
  fill->type = ImageType::Filled;
  fill->fillMethod = FillMethod::Horizontal;
  fill->fillAmount = 0;
  gp->LoadingContent = cover;
  gp->LoadingBar = bar;
}

// The level window, section by section in drawing order (later sections draw over earlier ones).
std::unique_ptr<GameObject> BuildGameplay(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  Gameplay* gp = root->AddComponent<Gameplay>();
  BuildBackground(root.get(), gp);
  GameObject* safe = Stretch(root.get(), "SafeArea");
  BuildMainGridPanel(safe, gp);
  BuildNormalGamePlay(safe, gp);
  BuildMultiplayerGamePlay(safe, gp);
  BuildGroupDragDropParent(safe, gp);
  BuildGroupHolderParent(safe, gp);
  BuildLevelEndEffects(safe, gp);
  BuildDeveloperButtons(safe, gp);
  BuildMatchLoadingbar(safe, gp);
  BuildLoadingContent(root.get(), gp);
  // The display (coins, clock, power buttons, video and theme buttons), in the normal-play panels.
  BuildLevelDisplay(*root, *gp);
  AddLessonParts(root.get(), gp);
  return root;
}

std::map<std::string, std::unique_ptr<GameObject>, std::less<>>& CellTemplates() {
  static std::map<std::string, std::unique_ptr<GameObject>, std::less<>> t;
  return t;
}

}  // namespace

const GameObject* Gameplay::CellTemplate(std::string_view name) {
  auto& t = CellTemplates();
  if (t.empty()) {
    t["SquarePieceGameplay0"] = BuildCellTemplate("SquarePieceGameplay0", false);
    t["SquarePieceGameplay1"] = BuildCellTemplate("SquarePieceGameplay1", false);
    t["SquarePieceGameplay4"] = BuildCellTemplate("SquarePieceGameplay4", true);
    t["SquarePieceGameplay5"] = BuildCellTemplate("SquarePieceGameplay5", true);
  }
  auto it = t.find(name);
  return it == t.end() ? nullptr : it->second.get();
}

void RegisterGameplayWindowTemplate() {
  WindowTemplates::Register("Gameplay", BuildGameplay);
  // A theme repaint hands its pattern to the open level, whose new group cells take it.
  ThemeImagesChanger::levelPatternChanged = [](TextureId texture) {
    if (Gameplay* g = Gameplay::Instance()) g->SetSelectedImageBg(texture);
  };
  RegisterLevelDisplayWindows();
  RegisterLessonTemplates();
}

}  // namespace pel
