// The customisation shop on the real window stack: the tab chosen by origin and stored tab, the slide
// and the seen marks, the cells of a fresh and of a restored install, equipping, unlocking with coins
// and with a video, and the theme event on every closing.
#include <gtest/gtest.h>

#include "customise_world.h"
#include "platform/ui/graphic.h"
#include "kit/popups/popup_parts.h"
#include "kit/popups/video_popups.h"
#include "state/profile/xml_to_class.h"

namespace pel {
namespace {

using test::CustomiseWorld;
constexpr CustomiseKind kTheme = CustomiseKind::Theme;
constexpr CustomiseKind kAvatar = CustomiseKind::Avatar;

// Each test starts from its own world, so marks, coins and owned items do not leak between tests.
// Inside a test the world is shared by the table rows, which therefore close their windows before
// the next row starts.
class ShopTest : public ::testing::Test {
 protected:
  CustomiseWorld c;
};

// Reopens the shop once per row and reads the chosen tab, the stored tab and the presence of cell
// 0 in both lists.
TEST_F(ShopTest, TheTabComesFromTheOriginOrTheStoredTabAndOnlyItsListIsBuilt) {
  struct Case {
    Origin origin;
    int stored;  // -1: no stored tab
    int tab, storedAfter;
  };
  // With no origin the stored tab wins, and a missing one counts as 1. The stored 7 matches no
  // tab, so the shop shows tab 0 and leaves the 7 in the store. The two avatar origins override a
  // stored 1, and the 2 they choose is written back.
  const Case cases[] = {{Origin::none, -1, 1, 1},   {Origin::none, 2, 2, 2}, {Origin::none, 7, 0, 7},
                        {Origin::profile, 1, 2, 2}, {Origin::customiseAvatarPurchase, 1, 2, 2}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.origin) * 100 + k.stored);
    if (k.stored < 0) c.w.store->DeleteKey(keys::LastOpenedCustomiseTab);
    else c.w.store->SetInt(keys::LastOpenedCustomiseTab, k.stored);
    CustomizeShopPopup* shop = c.OpenShop(k.origin);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(shop->shownTab(), k.tab);
    EXPECT_EQ(c.w.store->GetInt(keys::LastOpenedCustomiseTab, 1), k.storedAfter);
    for (bool portrait : {true, false}) {
      // A null cell means that the list was not built. For tab 0 both lookups have to be null, in
      // both orientations.
      EXPECT_EQ(CustomiseWorld::Cell(shop, kTheme, 0, portrait) != nullptr, k.tab == 1);
      EXPECT_EQ(CustomiseWorld::Cell(shop, kAvatar, 0, portrait) != nullptr, k.tab == 2);
    }
    c.CloseTop();
  }
}

TEST_F(ShopTest, TabsSlideOverTheCanvasWidthAndTheirBadgesGoOnceSeen) {
  CustomizeShopPopup* shop = c.OpenShop();
  (void)shop;
  c.CloseTop();
  // The opening above has already marked the themes as seen, so the key is removed to bring their
  // badge back. The avatars have not been shown yet and still have theirs.
  c.w.store->DeleteKey("themesSeen");
  // Spawned directly on the stack so that the test calls setTab itself and can read the positions
  // before any time has passed.
  GameObject* win = c.w.stack->SpawnUIScreen("CustomizeShopPopup", false, 0, true, false);
  shop = win->GetComponent<CustomizeShopPopup>();
  GameObject* themes = shop->ContentObjects_Portrait[1].Get();
  GameObject* avatars = shop->ContentObjects_Portrait[2].Get();
  GameObject* avatarTab = shop->AllTabProperties[2].Get();
  EXPECT_TRUE(avatarTab->Find("badge")->activeSelf());
  const float width = RectTransform::Ensure(win)->rect().width;
  // The width is the distance of the slide. If it were near zero, the checks for a position
  // between 0 and the width would mean nothing.
  ASSERT_GT(width, 100);
  shop->setTab(Origin::none);
  // A content's x is 0 when it is shown, plus the width when it waits on the right, and minus the
  // width when it waits on the left.
  auto x = [](GameObject* o) { return RectTransform::Ensure(o)->anchoredPosition().x; };
  // The first tab comes in from the right.
  EXPECT_FLOAT_EQ(x(themes), width);
  c.w.Advance(0.1);
  // After 0.1 s the content has to be strictly between both ends, which proves that it slides and
  // does not jump.
  EXPECT_GT(x(themes), 0);
  EXPECT_LT(x(themes), width);
  c.w.Advance(1.1);
  EXPECT_FLOAT_EQ(x(themes), 0);
  EXPECT_EQ(c.w.store->GetInt("themesSeen", 0), 1);
  EXPECT_FALSE(shop->AllTabProperties[1]->Find("badge")->activeSelf());
  Text* themeLabel = shop->AllTabProperties[1]->Find("txt_themes")->GetComponent<Text>();
  Text* avatarLabel = avatarTab->Find("txt_avatar")->GetComponent<Text>();
  // The selected tab's label may grow to 26 and has an outline; the other stays at 21 without one.
  // The two swap when the tab changes.
  EXPECT_EQ(themeLabel->bestFitMax, 26);
  EXPECT_TRUE(themeLabel->outline);
  EXPECT_EQ(avatarLabel->bestFitMax, 21);
  EXPECT_FALSE(avatarLabel->outline);
  EXPECT_TRUE(shop->AllTabProperties[1]->Find("BlueBox")->activeSelf());
  EXPECT_FALSE(shop->AllTabProperties[1]->Find("Disable")->activeSelf());
  // Avatars (a higher tab) come from the right, themes leave to the left and are hidden.
  c.Tap(avatarTab, 0.3);
  // The tap lets 0.3 s pass, which catches both contents in the middle of the slide. Another 0.3 s
  // is enough to finish it.
  EXPECT_GT(x(avatars), 0);
  EXPECT_LT(x(themes), 0);
  c.w.Advance(0.3);
  EXPECT_FLOAT_EQ(x(avatars), 0);
  EXPECT_FLOAT_EQ(x(themes), -width);
  EXPECT_FALSE(themes->activeSelf());
  EXPECT_EQ(c.w.store->GetInt("avatarSeen", 0), 1);
  EXPECT_EQ(c.w.store->GetInt(keys::LastOpenedCustomiseTab, 0), 2);
  EXPECT_EQ(avatarLabel->bestFitMax, 26);
  EXPECT_EQ(themeLabel->bestFitMax, 21);
  // Back to themes: from the left.
  c.w.Advance(0.5);
  c.Tap(shop->AllTabProperties[1].Get(), 0.3);
  // Going to a lower tab reverses the direction, so the avatars end at plus the width, whereas the
  // themes ended at minus the width before.
  EXPECT_LT(x(themes), 0);
  EXPECT_GT(x(avatars), 0);
  c.w.Advance(0.3);
  EXPECT_FLOAT_EQ(x(themes), 0);
  EXPECT_FLOAT_EQ(x(avatars), width);
  c.CloseTop();
  // Both seen: a new shop hides both badges as it shows.
  shop = c.OpenShop();
  EXPECT_FALSE(shop->AllTabProperties[2]->Find("badge")->activeSelf());
  EXPECT_FALSE(shop->AllTabProperties[1]->Find("badge")->activeSelf());
}

// Checks the cell's look, the ownership and the equipped mark separately, because a theme can be
// owned without being equipped, as 1 and 7 are here.
TEST_F(ShopTest, AFreshInstallShowsEachWayOfGettingAThemeAndOwnsTheFreeOnes) {
  CustomizeShopPopup* shop = c.OpenShop();
  struct Case {
    int id;
    const char* state;
    bool owned;
    const char* mark;
  };
  // Theme 0 is owned and equipped, 1 and 7 are owned and offer to be equipped, 2 asks for coins
  // and 3 for a video. An unowned theme also reads "0" as its mark.
  const Case cases[] = {{0, "checkOn", true, "1"}, {1, "checkOff", true, "0"}, {2, "coin", false, "0"},
                        {3, "video", false, "0"},  {7, "checkOff", true, "0"}};
  for (const Case& k : cases) {
    for (bool portrait : {true, false}) {
      GameObject* cell = CustomiseWorld::Cell(shop, kTheme, k.id, portrait);
      EXPECT_EQ(CustomiseWorld::State(cell), k.state) << k.id;
    }
    EXPECT_EQ(c.Owns(kTheme, k.id), k.owned) << k.id;
    EXPECT_EQ(c.Mark(kTheme, k.id), k.mark) << k.id;
  }
  EXPECT_EQ(TextAt(CustomiseWorld::Cell(shop, kTheme, 2)->Find("coin"), "Text")->text, "150");
  EXPECT_TRUE(CustomiseWorld::Cell(shop, kTheme, 0)->Find("checkOnFrame")->activeSelf());
  EXPECT_FALSE(CustomiseWorld::Cell(shop, kTheme, 1)->Find("checkOnFrame")->activeSelf());
  // The cell pictures are the catalogue's own drawings, shared per theme.
  Image* a = CustomiseWorld::Cell(shop, kTheme, 4)->Find("themeImage")->GetComponent<Image>();
  Image* b = CustomiseWorld::Cell(shop, kTheme, 4, false)->Find("themeImage")->GetComponent<Image>();
  ASSERT_TRUE(a->sprite);
  // Compares the sprites themselves, so the portrait and landscape cells of theme 4 must hold the
  // same object and not two equal pictures.
  EXPECT_EQ(a->sprite, b->sprite);
  EXPECT_NE(a->sprite, CustomiseWorld::Cell(shop, kTheme, 5)->Find("themeImage")->GetComponent<Image>()->sprite);
}

TEST_F(ShopTest, ARestoredThemeIsFirstInItsListAndAvatarGridLinesFollowTheCellOrder) {
  // Marks restored from an earlier session: theme 7 equipped.
  c.w.store->SetString(keys::StatusThemeKey(0), "0");
  // Written before the shop opens, because an equip inside an open shop leaves the cells where
  // they are. Theme 0's mark is cleared first so that just one theme counts as equipped.
  c.w.store->SetString(keys::StatusThemeKey(7), "1");
  CustomizeShopPopup* shop = c.OpenShop();
  for (bool portrait : {true, false}) {
    GameObject* viewport = shop->gameObject()->Find(CustomiseWorld::ListPath(portrait, kTheme));
    GameObject* first = nullptr;
    // The first active child is wanted, since a hidden child may stand before it in the viewport.
    for (const auto& child : viewport->children())
      if (child->activeSelf()) {
        first = child.get();
        break;
      }
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name(), "themeItem_7");
    EXPECT_EQ(CustomiseWorld::State(first), "checkOn");
  }
  // Avatars: the top row has its top line, the left column its left line; the landscape grid none.
  c.Tap(shop->AllTabProperties[2].Get(), 1.0);
  for (bool portrait : {true, false}) {
    GameObject* viewport = shop->gameObject()->Find(CustomiseWorld::ListPath(portrait, kAvatar));
    int n = 0;
    for (const auto& cell : viewport->children()) {
      if (!cell->activeSelf()) continue;
      SCOPED_TRACE(cell->name());
      // The portrait grid has three columns and n counts the active cells from 0. Cells 0 to 2
      // form the top row, and 0, 3, 6, 9, 12 and 15 the left column, so cell 0 has both lines and
      // cell 4 neither.
      EXPECT_EQ(cell->Find("borderHolder/border (2)")->activeSelf(), portrait && n <= 2);
      EXPECT_EQ(cell->Find("borderHolder/border (1)")->activeSelf(), portrait && n % 3 == 0);
      ++n;
    }
    // Also makes sure that the loop above really met the cells; an empty list would pass its
    // checks unnoticed.
    EXPECT_EQ(n, 16);
  }
}

// Follows one equip through the marks, the loaded look, the stored loading id, the event and the
// cells of both orientations.
TEST_F(ShopTest, EquippingAnOwnedThemeMovesTheMarkLoadsItsLookAndKeepsTheShopOpen) {
  int themeEvents = 0;
  // The event is static and outlives the shop, while the handler refers to a local counter, so it
  // has to be unsubscribed before the test returns.
  const SubscriptionId sub = CustomizeShopPopup::OnThemeChanged.Subscribe([&] { ++themeEvents; });
  CustomizeShopPopup* shop = c.OpenShop();
  c.Tap(CustomiseWorld::Cell(shop, kTheme, 1), "checkOff");
  EXPECT_EQ(c.Mark(kTheme, 0), "0");
  EXPECT_EQ(c.Mark(kTheme, 1), "1");
  EXPECT_EQ(c.LookId(), 1);
  EXPECT_EQ(c.w.store->GetInt(keys::ThemeIDForLoading, 0), 1);
  EXPECT_EQ(themeEvents, 1);
  for (bool portrait : {true, false}) {
    EXPECT_EQ(CustomiseWorld::State(CustomiseWorld::Cell(shop, kTheme, 0, portrait)), "checkOff");
    EXPECT_EQ(CustomiseWorld::State(CustomiseWorld::Cell(shop, kTheme, 1, portrait)), "checkOn");
  }
  EXPECT_EQ(c.w.Top(), "CustomizeShopPopup");
  // Equipping does not move cells; closing raises the event again, as every closing does.
  EXPECT_EQ(CustomiseWorld::Cell(shop, kTheme, 1)->siblingIndex(), 2);
  c.CloseTop();
  EXPECT_EQ(themeEvents, 2);
  c.OpenShop();
  c.CloseTop();
  // This shop was opened and closed without a change, so the third event comes from the closing
  // alone, and the opening adds none.
  EXPECT_EQ(themeEvents, 3);
  CustomizeShopPopup::OnThemeChanged.Unsubscribe(sub);
}

// Rows run in one world, so the theme refused in the first row is still locked when the second row
// buys it.
TEST_F(ShopTest, ACoinUnlockNeedsThePriceTakesItAllAndSavesItemAndPaymentTogether) {
  struct Case {
    CustomiseKind kind;
    int id, price, coins;
    bool unlocked;
    const char* confirmation;
  };
  // The first two rows sit on both sides of the price: 149 coins are refused and 150 are enough,
  // leaving 0. The avatar row starts with 130 and leaves 30, which shows that the price is taken
  // and not the whole balance.
  const Case cases[] = {{kTheme, 2, 150, 149, false, ""},
                        {kTheme, 2, 150, 150, true, "Your new theme is ready. Enjoy it!"},
                        {kAvatar, 4, 100, 130, true, "Your new avatar is ready. Enjoy it!"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.coins);
    c.SetCoins(k.coins);
    // The origin has to fit the kind, because the shop builds the cells of the shown tab only.
    CustomizeShopPopup* shop = c.OpenShop(k.kind == kAvatar ? Origin::profile : Origin::none);
    int avatarEvents = 0;
    // Subscribed around the tap alone, so that the count holds just the events raised by the
    // unlock.
    const SubscriptionId sub = CustomizeShopPopup::OnAvatarChanged.Subscribe([&] { ++avatarEvents; });
    c.Tap(CustomiseWorld::Cell(shop, k.kind, k.id), "coin");
    CustomizeShopPopup::OnAvatarChanged.Unsubscribe(sub);
    EXPECT_EQ(c.Owns(k.kind, k.id), k.unlocked);
    EXPECT_EQ(c.w.profile->GetTotalCoin(), k.coins - (k.unlocked ? k.price : 0));
    if (!k.unlocked) {
      EXPECT_EQ(c.w.Top(), "CoinShopPopup");
      EXPECT_EQ(c.Mark(k.kind, k.id), "0");
      // Two windows are open after a refusal: the first call closes the coin shop, the second the
      // customise shop.
      c.CloseTop();
      c.CloseTop();
      continue;
    }
    ASSERT_EQ(c.w.Top(), "PurchaseSuccessfulPopup");
    EXPECT_EQ(TextAt(c.w.stack->PeekScreen(), "SafeArea/MainContent/txt_description")->text, k.confirmation);
    // Equipped at once, the one equipped before shows its equip button again.
    EXPECT_EQ(c.Mark(k.kind, k.id), "1");
    EXPECT_EQ(c.Mark(k.kind, 0), "0");
    EXPECT_EQ(CustomiseWorld::State(CustomiseWorld::Cell(shop, k.kind, k.id)), "checkOn");
    // Reads the landscape cell while the line above reads the portrait one, so both lists must
    // have followed the unlock.
    EXPECT_EQ(CustomiseWorld::State(CustomiseWorld::Cell(shop, k.kind, 0, false)), "checkOff");
    if (k.kind == kTheme) EXPECT_EQ(c.LookId(), k.id);
    else {
      EXPECT_EQ(c.w.profile->playerAvatarId, k.id);
      EXPECT_EQ(avatarEvents, 1);
    }
    // The saved record holds the item and the payment.
    auto saved = XmlToClass::xmlToClass<UserProfileData>(UserProfileData::kFileName, c.w.profile->persistantPath);
    // Read back from the file and not from the live profile, so an unlock that was never saved
    // would fail here.
    ASSERT_TRUE(saved.ok()) << saved.error();
    const auto& list = k.kind == kTheme ? saved->_EnableTheme : saved->_EnableAvatar;
    EXPECT_NE(std::find(list.begin(), list.end(), std::to_string(k.id)), list.end());
    // The price is subtracted without a condition because refused rows have already left through
    // the continue.
    EXPECT_EQ(saved->_TotalCoins, k.coins - k.price);
    // Dismissing the confirmation leaves the shop open.
    c.Tap(c.w.stack->PeekScreen()->Find("SafeArea/MainContent/btnGreat"));
    EXPECT_EQ(c.w.Top(), "CustomizeShopPopup");
    c.CloseTop();
  }
}

// Each row makes its own world, since a theme unlocked in one row would no longer offer its video
// in the next.
TEST(ShopVideoTest, AVideoUnlocksOnlyWhenItCompletesForTheShop) {
  struct Case {
    const char* what;
    bool online;
    SimulatedVideoOutcome outcome;
    bool unlocked;
    const char* top;
  };
  // Only a completed video pays. Cancelling or failing returns to the shop, while having no video
  // ready or no connection each leads to a popup of its own. The offline row keeps the Complete
  // outcome to show that the connection decides first.
  const Case cases[] = {{"completed", true, SimulatedVideoOutcome::Complete, true, "PurchaseSuccessfulPopup"},
                        {"cancelled", true, SimulatedVideoOutcome::Cancel, false, "CustomizeShopPopup"},
                        {"failed", true, SimulatedVideoOutcome::Fail, false, "CustomizeShopPopup"},
                        {"none ready", true, SimulatedVideoOutcome::None, false, "WatchMoreVideosPopup"},
                        {"offline", false, SimulatedVideoOutcome::Complete, false, "ConnectionLostPopup"}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    CustomiseWorld fresh;
    GoogleAdMobController::Simulated().SetOutcome(k.outcome);
    DeviceNetwork::SetInternetAvailable(k.online);
    CustomizeShopPopup* shop = fresh.OpenShop();
    const int coins = fresh.w.profile->GetTotalCoin();
    fresh.Tap(CustomiseWorld::Cell(shop, kTheme, 3), "video", 1.5);
    EXPECT_EQ(fresh.Owns(kTheme, 3), k.unlocked);
    EXPECT_EQ(fresh.Mark(kTheme, 3), k.unlocked ? "1" : "0");
    EXPECT_EQ(fresh.w.Top(), k.top);
    // The balance stays as it was in every row, whether or not the theme was unlocked.
    EXPECT_EQ(fresh.w.profile->GetTotalCoin(), coins);
    if (std::string(k.top) == "WatchMoreVideosPopup") {
      auto* more = fresh.w.stack->PeekScreen()->GetComponent<WatchMoreVideosPopup>();
      // The popup carries the shop's placement, which is how a completion raised later from there
      // finds its way back to the waiting unlock.
      EXPECT_EQ(more->placement(), AdPlacement::CustomiseShopPopup);
      // A video watched later from there still reaches the shop.
      RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::CustomiseShopPopup);
      fresh.w.Advance(1.0);
      EXPECT_TRUE(fresh.Owns(kTheme, 3));
    }
    // Longer than the 2 s lock, so that input must be free again in each row.
    fresh.w.Advance(2.5);
    EXPECT_TRUE(InputController::canInput());  // the 2 s lock of a paid video always ends
  }
}

// Walks through the life of one request: a completion before it pays nothing, one for another
// placement leaves it open, the matching one pays, and the next finds nothing to pay.
TEST_F(ShopTest, AVideoTheShopDidNotAskForOrOfAnotherPlacementPaysNothing) {
  CustomizeShopPopup* shop = c.OpenShop();
  // Set directly, without a tap, so a cell is selected although no video was requested. The
  // selection alone must not be enough to unlock it.
  shop->itemSelected = CustomiseWorld::Cell(shop, kTheme, 5);
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::CustomiseShopPopup);  // never asked for
  c.w.Advance(1.0);
  EXPECT_FALSE(c.Owns(kTheme, 5));
  // With no video ready the tap leaves a request open without completing it, which lets the test
  // raise the completions by hand.
  GoogleAdMobController::Simulated().SetOutcome(SimulatedVideoOutcome::None);
  c.Tap(CustomiseWorld::Cell(shop, kTheme, 3), "video");  // asked: the no-video popup takes over
  c.CloseTop();
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::GameplayFreeCoins);  // another placement
  c.w.Advance(1.0);
  EXPECT_FALSE(c.Owns(kTheme, 3));
  // Theme 3 is unlocked now, so neither closing the no-video popup nor the completion of the other
  // placement had cancelled the request.
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::CustomiseShopPopup);
  c.w.Advance(1.0);
  EXPECT_TRUE(c.Owns(kTheme, 3));
  c.CloseTop();
  // Paid once: a second completion, with another cell selected, unlocks nothing more.
  shop->itemSelected = CustomiseWorld::Cell(shop, kTheme, 5);
  // The request was used up by theme 3. If it were still open, this completion would unlock theme
  // 5, the cell now selected.
  RewardedAdListener::OnAdVideoCompleted.Raise(AdPlacement::CustomiseShopPopup);
  c.w.Advance(1.0);
  EXPECT_FALSE(c.Owns(kTheme, 5));
}

}  // namespace
}  // namespace pel
