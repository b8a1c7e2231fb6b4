// The powers in the level window: the hint places groups in their places (and can finish the level),
// paying one count per placement, with input held and the clock stopped while it flies; an empty hint
// leads to the shop or the purchase event and pays nothing; a hint whose window goes leaves input open
// and the clock running; the preview shows the outlines for its time and cannot be bought twice at
// once; the combo runs a free preview and its magnets 0.7 s apart, paying nothing; a group taken back
// before a magnet grows, flies home and, in a level that turns, gives its board cells free; the magnet's
// enlarged group gathers over the tray's middle. Golden: the preview's outlines.
#include <gtest/gtest.h>

#include <algorithm>

#include "gameplay/handling/collider_handler.h"
#include "level_window_world.h"
#include "play_world.h"
#include "shell/layout/ui_popup.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "platform/ui/canvas.h"
#include "shell/windows/window_parts.h"
#include "shell/windows/window_templates.h"
#include "platform/services/analytics_service.h"
#include "state/analytics/analytics.h"
#include "state/config/firebase_controller.h"
#include "state/config/remote_config.h"
#include <fstream>
#include <nlohmann/json.hpp>
#include "support/golden.h"

namespace pel {
namespace {

using test::LevelWindowWorld;

// Two groups "a" (three halves) and "b" (one half) on two squares.
const std::vector<std::string> kTwoGroups = {"02:aa 13:ab"};

class PowersWorld : public LevelWindowWorld {
 public:
  explicit PowersWorld(int w = 540, int h = 960) : LevelWindowWorld(w, h) { Constants::isGamePause = false; }
  ~PowersWorld() { Constants::isGamePause = false; }
  Gameplay* Ready(const std::vector<std::string>& rows = kTwoGroups) {
    PersistentBoard(1, rows);
    Gameplay* g = Open(1);
    return g && WaitReady(g) ? g : nullptr;
  }
  int Count(GameDataType t) { return profile->GetPowerCount(t); }
  bool Idle(Gameplay* g) { return !g->HintPowerUsed && !g->CallVideoPowerUse && InputController::canInput(); }
};

TEST(PowersTest, TheHintPlacesEachGroupInItsPlaceAndFinishesTheLevel) {
  PowersWorld w;
  Gameplay* g = w.Ready();
  ASSERT_NE(g, nullptr);
  ASSERT_EQ(w.Count(GameDataType::MagnetPower), 3);
  for (int k = 0; k < 2; ++k) {
    SCOPED_TRACE(k);
    g->OnHintPowerButtonPressed();
    // The notice shows at the first press ever only.
    EXPECT_EQ(FindByPath(w.engine, "UICanvas/HintPowerNotification") != nullptr, k == 0);
    ASSERT_TRUE(w.RunUntil([&] { return g->HintPowerUsed; }, 1));
    EXPECT_TRUE(Constants::isGamePause);
    EXPECT_FALSE(g->canGamePlayInput);
    w.Advance(0.3);
    EXPECT_FALSE(InputController::canInput());
    if (k == 1) break;
    ASSERT_TRUE(w.RunUntil([&] { return w.Idle(g); }, 4));
    EXPECT_FALSE(Constants::isGamePause);
    EXPECT_EQ(g->usedHintPowerList.size(), 1u);
    EXPECT_EQ(g->HintPowerList.size(), 1u);
  }
  ASSERT_TRUE(w.RunUntil([&] { return g->levelCompleted; }, 5));
  EXPECT_EQ(w.Count(GameDataType::MagnetPower), 1);
  // The first press ever showed the notice once; it went by itself.
  EXPECT_EQ(w.store->GetInt("HintPowerNotification", 0), 1);
  EXPECT_EQ(FindByPath(w.engine, "UICanvas/HintPowerNotification"), nullptr);
  // Every board cell of a group is covered by its own cell.
  for (const auto& p : g->level->listOfPieces)
    if (!p->ColorGroup.empty()) EXPECT_TRUE(p->setDone) << p->pieceId;
}

TEST(PowersTest, AMisplacedGroupIsTakenBackBeforeTheHintAndAPlacedOneStays) {
  PowersWorld w;
  Gameplay* g = w.Ready();
  ASSERT_NE(g, nullptr);
  // Group_0 lies in its place; Group_1 was dropped where it does not belong.
  test::Place(w, g, 0);
  g->HintPowerList.erase(std::remove(g->HintPowerList.begin(), g->HintPowerList.end(), "Group_0"), g->HintPowerList.end());
  GameObject* tray1 = g->groupHolderTransform->Find("Group_1");
  ASSERT_NE(tray1, nullptr);
  GameObject* wrong = w.engine.Instantiate(*tray1, g->GroupDragDrop.Get(), true);
  wrong->SetName("Group_1");
  tray1->Find("Holder")->SetActive(false);
  Handle<GameObject> wrongHandle = wrong;
  g->OnHintPower();
  EXPECT_TRUE(tray1->Find("Holder")->activeSelf());  // back in the tray
  w.Step();
  EXPECT_EQ(wrongHandle.Get(), nullptr);
  EXPECT_NE(g->GroupDragDrop->Find("Group_0"), nullptr);  // the placed group stays
  ASSERT_TRUE(w.RunUntil([&] { return g->levelCompleted; }, 6));
  EXPECT_EQ(g->usedHintPowerList, (std::vector<std::string>{"Group_1"}));
}

// A group taken back before the magnet flies first appears at full size where it lay, grows to the
// board's scale plus a fifth for 0.2 s, then flies to its slot at the tray's size.
TEST(PowersTest, AGroupTakenBackBeforeTheHintGrowsThenFliesToItsSlot) {
  PowersWorld w;
  Gameplay* g = w.Ready();
  ASSERT_NE(g, nullptr);
  GameObject* tray1 = g->groupHolderTransform->Find("Group_1");
  ASSERT_NE(tray1, nullptr);
  GameObject* wrong = w.engine.Instantiate(*tray1, g->GroupDragDrop.Get(), true);
  wrong->SetName("Group_1");
  wrong->SetPosition(g->parentTransform->position());
  tray1->Find("Holder")->SetActive(false);
  const float s = g->parentTransform->GetComponent<UIPopup>()->PortraitScale.x + 0.2f;
  const float trayScale = g->level->scaleValue;
  ASSERT_GT(std::abs(s - trayScale), 0.2f);
  g->HintPowerList = {"Group_0", "Group_1"};
  g->OnHintPower();
  EXPECT_FLOAT_EQ(tray1->localScale().x, 1.0f) << "the twin appears at full size where the group lay";
  EXPECT_NEAR(tray1->Find("Holder")->localPosition().z, -100, 1e-3);
  w.Advance(0.18);
  EXPECT_NEAR(tray1->localScale().x, s, 0.1f) << "it grows before it flies";
  ASSERT_TRUE(w.RunUntil([&] { return w.Idle(g); }, 6));
  EXPECT_NEAR(tray1->localScale().x, trayScale, 1e-3);
  EXPECT_NEAR(tray1->Find("Holder")->localPosition().z, 0, 1e-3);
}

// In a level that turns, a group the magnet placed and that is taken back again (a board cell of its
// colour group came open) gives its board cells free: not done, no cell on them, colliders on, so it can
// be placed again.
TEST(PowersTest, InALevelThatTurnsAMagnetGroupTakenBackFreesItsBoardCells) {
  test::PlayWorld w;
  Constants::isGamePause = false;
  Gameplay* g = w.OpenBoard({"02:aa 02:bb", "02:aa 02:bb"}, 90);
  ASSERT_NE(g, nullptr);
  auto idle = [&] { return !g->HintPowerUsed && InputController::canInput(); };
  g->HintPowerList = {"Group_0"};
  g->OnHintPower();
  ASSERT_TRUE(w.RunUntil(idle, 6));
  GameObject* placed = w.Lying(0);
  ASSERT_NE(placed, nullptr);
  const GroupColliderList* list = placed->GetComponent<GroupColliderList>();
  ASSERT_NE(list, nullptr);
  const std::vector<Handle<BoxCollider>> colliders = list->GroupColList;
  ASSERT_FALSE(colliders.empty());
  std::vector<Piece*> own;
  for (const auto& p : g->level->listOfPieces)
    if (p->ColorGroup == g->level->totalNoOfGroup[0]) own.push_back(p.get());
  ASSERT_FALSE(own.empty());
  for (Piece* p : own) ASSERT_TRUE(p->setDone) << p->pieceId;
  own.front()->setDone = false;  // its colour group is open again
  g->HintPowerList = {"Group_1"};
  g->OnHintPower();
  w.Step();
  EXPECT_EQ(w.Lying(0), nullptr) << "the magnet's group is taken back";
  for (Piece* p : own) {
    EXPECT_FALSE(p->setDone) << p->pieceId;
    EXPECT_EQ(p->setPieceId, -1) << p->pieceId;
  }
  for (const Handle<BoxCollider>& c : colliders)
    if (BoxCollider* box = c.Get()) EXPECT_TRUE(box->enabled()) << box->gameObject()->name();
  ASSERT_TRUE(w.RunUntil(idle, 6));
  EXPECT_TRUE(w.Tray(0)->Find("Holder")->activeSelf());
}

// The magnet's enlarged copy gathers over the tray's background image before it flies, so a group from
// the tray's end slot stays on screen, in both orientations.
TEST(PowersTest, TheMagnetsEnlargedGroupGathersOverTheTrayAndStaysOnScreen) {
  for (const bool landscape : {false, true}) {
    SCOPED_TRACE(landscape ? "landscape" : "portrait");
    PowersWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
    Gameplay* g = w.Ready({"02:aa 13:bb 02:cc", "02:dd 13:ee 02:ff"});
    ASSERT_NE(g, nullptr);
    g->HintPowerList = {"Group_0"};
    g->OnHintPower();
    ASSERT_TRUE(w.RunUntil([&] { return g->GroupDragDrop->Find("Group_0") != nullptr; }, 2));
    w.Advance(0.3);
    GameObject* copy = g->GroupDragDrop->Find("Group_0");
    ASSERT_NE(copy, nullptr);
    GameObject* bg = g->groupHolderTransform->parent()->Find("BgImg");
    ASSERT_NE(bg, nullptr);
    EXPECT_NEAR(copy->position().x, bg->position().x, 1e-2);
    EXPECT_NEAR(copy->position().y, bg->position().y, 1e-2);
    w.ui.LayoutNow();
    for (const auto& cell : copy->Find("Holder")->children()) {
      const RectF r = w.ui.ScreenRect(*cell);
      EXPECT_GE(r.x, 0) << cell->name();
      EXPECT_LE(r.x + r.w, w.engine.screenWidth()) << cell->name();
      EXPECT_GE(r.y, 0) << cell->name();
      EXPECT_LE(r.y + r.h, w.engine.screenHeight()) << cell->name();
    }
    ASSERT_TRUE(w.RunUntil([&] { return w.Idle(g); }, 5));
  }
}

TEST(PowersTest, AHintWithNoGroupLeftPaysNothing) {
  PowersWorld w;
  Gameplay* g = w.Ready();
  ASSERT_NE(g, nullptr);
  g->HintPowerList.clear();
  g->OnHintPower();
  EXPECT_FALSE(g->HintPowerUsed);
  EXPECT_TRUE(g->canGamePlayInput);
  EXPECT_EQ(w.Count(GameDataType::MagnetPower), 3);
}

TEST(PowersTest, AnEmptyPowerLeadsToTheShopOrThePurchaseEventAndPaysNothing) {
  PowersWorld w;
  Gameplay* g = w.Ready();
  ASSERT_NE(g, nullptr);
  w.profile->UpdatePowerCount(GameDataType::MagnetPower, -3);
  w.profile->UpdatePowerCount(GameDataType::GroupHintPower, -3);
  // Without coins, the display's answer to the purchase event (a coin refill of the empty button) only
  // opens the coin shop, so the counts stay as the powers left them.
  w.profile->UpdateTotalCoin(-w.profile->GetTotalCoin(), CoinType::spentCoins, false);
  std::vector<GameDataType> events;
  const SubscriptionId sub = Gameplay::PowerPurchase.Subscribe([&](GameDataType t) { events.push_back(t); });
  std::vector<int> shops;
  Gameplay::onPowerShopOpened = [&](GameObject&, int type) { shops.push_back(type); };
  WindowTemplates::Register("PowerShopPopup", [](const std::string& n) {
    auto root = MakeWindowTemplate(n);
    AddDimmer(root.get());
    return root;
  });
  // A remote record of the test's own (its object never wakes, so nothing is fetched).
  GameObject* holder = w.engine.CreateObject("RemoteConfig");
  holder->SetActive(false);
  RemoteConfig* remote = holder->AddComponent<RemoteConfig>();
  RemoteConfig::instance = remote;
  remote->remoteConfigData.IsPowerPurchase = 0;
  g->OnHintPower();
  g->OnPreviewPower();
  EXPECT_EQ(events, (std::vector<GameDataType>{GameDataType::MagnetPower, GameDataType::GroupHintPower}));
  EXPECT_TRUE(shops.empty());
  remote->remoteConfigData.IsPowerPurchase = 1;
  g->OnHintPower();
  EXPECT_EQ(w.Top(), "PowerShopPopup");
  EXPECT_EQ(shops, (std::vector<int>{1}));
  RemoteConfig::instance = Handle<RemoteConfig>();
  Gameplay::PowerPurchase.Unsubscribe(sub);
  Gameplay::onPowerShopOpened = nullptr;
  WindowTemplates::Unregister("PowerShopPopup");
  EXPECT_FALSE(g->HintPowerUsed);
  EXPECT_FALSE(g->PreviewPowerUseThisLevel);
  EXPECT_TRUE(g->canGamePlayInput);
  EXPECT_EQ(w.Count(GameDataType::MagnetPower), 0);
  EXPECT_EQ(w.Count(GameDataType::GroupHintPower), 0);
}

TEST(PowersTest, AHintWhoseWindowGoesMidFlightLeavesInputOpenAndTheClockRunning) {
  PowersWorld w;
  Gameplay* g = w.Ready();
  ASSERT_NE(g, nullptr);
  g->OnHintPower();
  w.Advance(0.4);
  ASSERT_FALSE(InputController::canInput());
  ASSERT_TRUE(Constants::isGamePause);
  GameObject* window = g->gameObject();
  w.stack->PopScreeen();
  w.engine.Destroy(window);
  w.Step();
  EXPECT_TRUE(InputController::canInput());
  EXPECT_FALSE(Constants::isGamePause);
}

TEST(PowersTest, ThePreviewShowsTheOutlinesForItsTimeAndIsNotBoughtTwice) {
  PowersWorld w;
  Gameplay* g = w.Ready();
  ASSERT_NE(g, nullptr);
  g->OnPreviewPowerButtonPressed();
  w.Advance(0.6);
  ASSERT_TRUE(g->PreviewPowerUseThisLevel);
  EXPECT_EQ(w.Count(GameDataType::GroupHintPower), 2);
  ASSERT_FALSE(g->previewGlows.empty());
  for (const Handle<GameObject>& h : g->previewGlows) {
    EXPECT_FLOAT_EQ(h->GetComponent<CanvasGroup>()->alpha, 1.0f);
    EXPECT_TRUE(h->GetComponent<Canvas>()->overrideSorting);
  }
  w.Advance(0.5);
  g->OnPreviewPowerButtonPressed();  // nothing while the bought preview shows
  g->OnPreviewPower();
  w.Advance(0.6);
  EXPECT_EQ(w.Count(GameDataType::GroupHintPower), 2);
  const double showTime = RemoteConfig::Data().highlight_power_show_time;
  w.Advance(showTime - 1.4);
  EXPECT_TRUE(g->PreviewPowerUseThisLevel);
  w.Advance(0.3);
  EXPECT_FALSE(g->PreviewPowerUseThisLevel);
  for (const Handle<GameObject>& h : g->previewGlows) EXPECT_FLOAT_EQ(h->GetComponent<CanvasGroup>()->alpha, 0.0f);
  // Later previews only show the prepared lines again.
  const std::size_t glows = g->previewGlows.size();
  w.Advance(0.8);
  g->OnPreviewPowerButtonPressed();
  w.Advance(0.6);
  EXPECT_EQ(g->previewGlows.size(), glows);
  EXPECT_EQ(w.Count(GameDataType::GroupHintPower), 1);
}

TEST(PowersTest, TheComboRunsAFreePreviewThenItsMagnetsSevenTenthsApart) {
  PowersWorld w;
  // Three groups: the combo's three magnets place one each.
  Gameplay* g = w.Ready({"02:aa 13:bb", "02:cc 13:cc"});
  ASSERT_NE(g, nullptr);
  ASSERT_NE(Gameplay::comboPowerStarter, nullptr);
  Gameplay::comboPowerStarter(*g);
  EXPECT_TRUE(g->CallVideoPowerUse);
  std::vector<double> starts;
  std::size_t used = 0;
  const double t0 = static_cast<double>(w.harness.now()) / 1e6;
  w.RunUntil([&] {
    if (g->usedHintPowerList.size() > used) {
      used = g->usedHintPowerList.size();
      starts.push_back(static_cast<double>(w.harness.now()) / 1e6 - t0);
    }
    return !g->CallVideoPowerUse && !g->HintPowerUsed;
  }, 8);
  ASSERT_EQ(starts.size(), 3u);
  EXPECT_NEAR(starts[1] - starts[0], 0.7, 0.05);
  EXPECT_NEAR(starts[2] - starts[1], 0.7, 0.05);
  EXPECT_TRUE(g->isShowPreviewFirstTime);  // the free preview drew the outlines
  EXPECT_EQ(w.Count(GameDataType::MagnetPower), 3);
  EXPECT_EQ(w.Count(GameDataType::GroupHintPower), 3);
  ASSERT_TRUE(w.RunUntil([&] { return g->levelCompleted; }, 3));
  ASSERT_TRUE(w.RunUntil([] { return InputController::canInput(); }, 3));
  EXPECT_FALSE(Constants::isGamePause);
}

TEST(PowersTest, AComboWithNothingLeftToPlaceEndsByItself) {
  PowersWorld w;
  Gameplay* g = w.Ready();
  ASSERT_NE(g, nullptr);
  g->HintPowerList.clear();
  Gameplay::comboPowerStarter(*g);
  ASSERT_TRUE(w.RunUntil([&] { return !g->CallVideoPowerUse; }, 5));
  EXPECT_TRUE(g->canGamePlayInput);
  // The preview is no longer free.
  w.Advance(7.5);
  w.profile->UpdatePowerCount(GameDataType::GroupHintPower, -3);
  g->OnPreviewPower();
  EXPECT_FALSE(g->PreviewPowerUseThisLevel);
}

// Each use is reported with its mode and level (the combo as "combo", the preview also by its own
// event); a replayed level reports none.
TEST(PowersTest, UsesAreReportedExceptOnAReplay) {
  for (const bool replay : {false, true}) {
    SCOPED_TRACE(replay);
    PowersWorld w;
    SimulatedAnalyticsService service((w.root / "analytics.jsonl").string());
    FirebaseController::SetAnalyticsService(&service);
    FirebaseController::firebaseInitialized = true;
    w.engine.CreateObject("FirebaseController")->AddComponent<Analytics>();
    w.Step();
    Gameplay* g = w.Ready({"02:aa 13:bb", "02:cc 13:cc"});
    ASSERT_NE(g, nullptr);
    g->isPreviousLevel = replay;
    g->OnHintPower();
    ASSERT_TRUE(w.RunUntil([&] { return w.Idle(g); }, 4));
    g->OnPreviewPower();
    w.Advance(7.5);
    Gameplay::comboPowerStarter(*g);
    ASSERT_TRUE(w.RunUntil([&] { return w.Idle(g); }, 8));
    service.Flush();
    std::vector<std::string> names;
    std::ifstream in(w.root / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
      const nlohmann::json l = nlohmann::json::parse(line);
      const std::string name = l.value("event", "");
      if (name.rfind("power_used_", 0) == 0 || name == "preview_power_use") {
        names.push_back(name);
        if (name.rfind("power_used_", 0) == 0) EXPECT_EQ(l["params"].dump(), R"({"classic":"1"})") << name;
      }
    }
    const std::vector<std::string> expected =
        replay ? std::vector<std::string>{}
               : std::vector<std::string>{"power_used_hint", "preview_power_use", "power_used_preview", "power_used_combo",
                                          "preview_power_use"};
    EXPECT_EQ(names, expected);
    FirebaseController::firebaseInitialized = false;
    FirebaseController::SetAnalyticsService(nullptr);
  }
}

class PreviewGolden : public ::testing::TestWithParam<bool> {};

TEST_P(PreviewGolden, TheOutlinesOfEveryGroup) {
  const bool landscape = GetParam();
  PowersWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  Gameplay* g = w.Ready({"02:aa 13:ab 02:bb 13:cc", "13:dd 02:ab 13:bb 02:cc", "02:dd 13:ee 02:ee 13:cc"});
  ASSERT_NE(g, nullptr);
  g->OnPreviewPowerButtonPressed();
  w.Advance(0.8);
  ASSERT_TRUE(g->PreviewPowerUseThisLevel);
  w.ui.LayoutNow();
  w.ui.DrawNow();
  PixelImage frame = RasterizeToImage(w.ui.drawList(), w.ui.textures());
  test::ExpectGolden(frame, std::string("preview_outlines_") + (landscape ? "landscape" : "portrait"), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, PreviewGolden, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Landscape" : "Portrait"); });

}  // namespace
}  // namespace pel
