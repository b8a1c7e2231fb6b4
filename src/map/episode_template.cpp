// The template of "EpisodeScreen": background, top bar (back, mode title, customise and coin buttons),
// the masked scroll view with its grid, the level-button template with its named parts and the
// coming-soon tile, and the three mode looks (Master, Expert, Classic), drawn as flat colours.
#include <string>

#include "map/episode_screen.h"
#include "kit/palette.h"
#include "map/thumbnails.h"
#include "platform/ui/button.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/widgets/came_into_view.h"
#include "kit/popups/popup_parts.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"

namespace pel {
namespace {

using palette::Rgb;

// Looks by mode index: Master 0, Expert 1, Classic 2.
void SetLooks(EpisodeScreen& s) {
  s.mainBGImg = {Rgb(58, 40, 52), Rgb(34, 52, 78), Rgb(36, 66, 48)};
  s.bgPattiImg = {Rgb(84, 58, 74, 0.6f), Rgb(48, 74, 108, 0.6f), Rgb(52, 92, 66, 0.6f)};
  s.backbuttonImg = {Rgb(170, 90, 110), Rgb(80, 120, 190), Rgb(90, 160, 100)};
  s.CustomizeBgImg = {Rgb(200, 120, 140), Rgb(110, 150, 220), Rgb(120, 190, 120)};
  s.lockImg = {Rgb(70, 44, 56), Rgb(38, 54, 86), Rgb(40, 70, 50)};
  s.frameImg = {Rgb(120, 84, 100), Rgb(70, 100, 150), Rgb(80, 130, 90)};
  s.MorelevelImg = {Rgb(150, 100, 120), Rgb(90, 130, 180), Rgb(100, 160, 110)};
  // Button backgrounds: Master 0, Expert 1, Expert's tile 2, Master's tile 3, Classic 4, Classic's tile 5.
  s.templateBgImg = {Rgb(232, 214, 220), Rgb(214, 224, 240), Rgb(150, 170, 200), Rgb(190, 160, 172),
                     Rgb(220, 238, 216), Rgb(150, 190, 150)};
  // The frontier button: Classic 0, Master 1, Expert 2.
  s.CurrLevelBgImg = {Rgb(250, 226, 120), Rgb(252, 200, 150), Rgb(170, 226, 250)};
}

// The level-button template: background, picture frame (with the grid the pictures are drawn from),
// title, lock, tick and hard tag.
GameObject* BuildButtonTemplate(GameObject* grid) {
  GameObject* b = grid->CreateChild("category_template");
  RectTransform::Ensure(b)->SetSizeDelta({180, 190});
  AddImage(b, Color::White());
  auto* check = b->AddComponent<EpisodeVisibleCheck>();
  b->AddComponent<Button>()->BindTemplate(check, &EpisodeVisibleCheck::OnTap);
  b->AddComponent<CameIntoView>()->onCameIntoView.BindTemplate(check, &EpisodeVisibleCheck::OnCameIntoView);
  GameObject* frame = AddBox(b, "img_frame", {146, 120}, {0, 18});
  AddImage(frame, Color::White());
  GameObject* levelGrid = AddBox(frame, "LevelGrid", {244, 200}, {0, 0});
  levelGrid->SetActive(false);
  AddValueText(b, "txt_title", "txt_LevelLower", {176, 36}, {0, -66}, 26, Rgb(60, 60, 60));
  GameObject* lock = AddBox(b, "img_lock", {56, 64}, {0, 18});
  AddImage(lock, Color::White());
  AddImage(AddBox(lock, "shackle", {36, 22}, {0, 36}), Rgb(90, 90, 90));
  GameObject* tick = AddBox(b, "img_Right", {44, 44}, {62, 64});
  AddImage(tick, Rgb(60, 170, 80));
  tick->SetActive(false);
  GameObject* hard = AddBox(b, "img_Hard", {66, 26}, {-52, -40});
  AddImage(hard, Rgb(200, 60, 50));
  AddTextById(hard, "label", "txt_MapHard", {66, 26}, {0, 0}, 16);
  hard->SetActive(false);
  b->SetActive(false);
  return b;
}

std::unique_ptr<GameObject> BuildEpisodeScreen(const std::string& name) {
  auto root = MakeWindowTemplate(name);
  auto* screen = root->AddComponent<EpisodeScreen>();
  SetLooks(*screen);
  // The pictures' tints: seven for played levels (the frontier takes the second), then the locked colours
  // of Classic, Master and Expert.
  root->AddComponent<LevelThumbnails>()->GroupColor = {
      Rgb(236, 94, 84),   Rgb(250, 190, 40), Rgb(96, 190, 110), Rgb(70, 160, 230), Rgb(170, 110, 220),
      Rgb(240, 130, 190), Rgb(60, 200, 190), Rgb(120, 140, 120), Rgb(150, 120, 130), Rgb(110, 130, 160)};
  AddImage(AddStretchChild(root.get(), "mainBGImage"), screen->mainBGImg[2]);
  GameObject* safe = AddStretchChild(root.get(), "SafeArea");
  AddImage(AddStretchChild(safe, "bgPattiImage"), screen->bgPattiImg[2]);

  GameObject* top = safe->CreateChild("Topbar");
  RectTransform* topRt = RectTransform::Ensure(top);
  topRt->SetAnchors({0, 1}, {1, 1});
  topRt->SetPivot({0.5f, 1});
  topRt->SetSizeDelta({0, 120});
  topRt->SetAnchoredPosition({0, 0});
  AddButton(top, "backbuttonImage", "txt_MapBack", {120, 70}, {-240, 0}, screen->backbuttonImg[2])
      ->BindTemplate(screen, &EpisodeScreen::OnBackButtonPressed);
  screen->ModeNameText = AddTextById(top, "ModeNameText", "txtClassicCaps", {300, 60}, {0, -10}, 40)->gameObject();
  GameObject* desc = AddTextById(top, "ModeDisText", "txt_classicModeDesc", {300, 30}, {0, -40}, 20)->gameObject();
  desc->SetActive(false);
  screen->ModeDisText = desc;
  AddButton(top, "CustomizeBgImage", "txt_MapCustomise", {90, 70}, {170, 0}, screen->CustomizeBgImg[2])
      ->BindTemplate(screen, &EpisodeScreen::OnCustomizeShopButtonPressed);
  AddButton(top, "MorelevelImage", "txt_MapCoins", {90, 70}, {265, 0}, screen->MorelevelImg[2])
      ->BindTemplate(screen, &EpisodeScreen::OnAddCoinButtonPressed);

  // The scroll view fills the rest; its bottom edge makes room for a banner (OnBannerShowing).
  GameObject* view = safe->CreateChild("episodeScroll");
  RectTransform* viewRt = RectTransform::Ensure(view);
  viewRt->SetAnchors({0, 0}, {1, 1});
  viewRt->SetOffsetMin({10, 10});
  viewRt->SetOffsetMax({-10, -130});
  AddImage(view, Color{1, 1, 1, 0.04f});  // takes the drags that begin between buttons
  view->AddComponent<RectMask>();
  view->AddComponent<ScrollManager>();
  auto* scroll = view->AddComponent<ScrollRect>();
  scroll->horizontal = false;
  scroll->movementType = ScrollRect::MovementType::Elastic;
  scroll->onValueChanged.BindTemplate(screen, &EpisodeScreen::ListenerMethod);
  screen->episodeScroll = scroll;

  GameObject* grid = view->CreateChild("container");
  RectTransform* gridRt = RectTransform::Ensure(grid);
  gridRt->SetAnchors({0, 1}, {1, 1});
  gridRt->SetPivot({0.5f, 1});
  gridRt->SetSizeDelta({0, 0});
  gridRt->SetAnchoredPosition({0, 0});
  auto* layout = grid->AddComponent<GridLayoutGroup>();
  layout->cellSize = {180, 190};
  layout->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
  layout->constraintCount = 3;
  layout->childAlignment = TextAnchor::UpperCenter;
  layout->padding.top = 10;
  layout->padding.bottom = 10;
  grid->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
  scroll->content = gridRt;
  scroll->viewport = viewRt;
  screen->container = gridRt;
  screen->category_template = BuildButtonTemplate(grid);

  GameObject* soon = grid->CreateChild("CommingSoon");
  screen->CommingSoon = soon;
  RectTransform::Ensure(soon)->SetSizeDelta({180, 190});
  GameObject* black = AddStretchChild(soon, "img_black");
  AddImage(black, screen->templateBgImg[5]);
  AddTextById(soon, "txt_more", "txt_MapComingSoon", {170, 80}, {0, 0}, 24);
  return root;
}

}  // namespace

void RegisterEpisodeScreenTemplate() { WindowTemplates::Register("EpisodeScreen", BuildEpisodeScreen); }

}  // namespace pel
