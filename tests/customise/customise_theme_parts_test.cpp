// The smaller theme parts: the particle description of a look and its checks, the particle pictures,
// the menu's background particles by theme (the set of the loaded look, following the shop's changes,
// none for a theme without a set, spread over the screen's rectangle), and the elements of the
// Windows-store edition hiding themselves.
#include <gtest/gtest.h>

#include <cmath>

#include "customise/theme/customize_button_managed.h"
#include "kit/theme/theme_particles.h"
#include "customise_world.h"
#include "platform/anim/anim_system.h"
#include "platform/anim/particle_system.h"
#include "platform/ui/rect_transform.h"

namespace pel {
namespace {

using test::CustomiseWorld;
constexpr CustomiseKind kTheme = CustomiseKind::Theme;

// Ends without its closing brace so that fields can be appended: kLook adds the particles and
// closes both objects, while the look without particles only adds "}".
const std::string kBase =
    R"({"Id": 3, "BoardBGColor": "#102030", "BackgroundColor": "#000000", "GroupColor": ["#FF0000"],
        "GroupBoarderColor": ["#00FF00"])";
// The refusal cases search this text for exact pieces such as "[4, 12]", so a change of value or
// spacing here must be made there too. Only the first match of a piece is replaced.
const std::string kLook =
    kBase + R"(, "BGParticles": {"shape": "ring", "colors": ["#FFFFFF80", "#00FFFF"], "count": 9, "size": [4, 12],
                               "speed": [0, 30], "lifetime": [2, 5], "direction": -90, "spread": 40}})";

TEST(ThemeParticleLookTest, ALooksParticlesAreReadAndEveryValueIsChecked) {
  auto ok = ReadThemeAsset(kLook);
  ASSERT_TRUE(ok.ok()) << ok.error();
  ASSERT_TRUE(ok->ThemeImageData.BGParticles);
  const ThemeParticleLook& p = *ok->ThemeImageData.BGParticles;
  EXPECT_EQ(p.shape, "ring");
  ASSERT_EQ(p.colors.size(), 2u);
  EXPECT_NEAR(p.colors[0].a, 128 / 255.0f, 1e-6f);
  EXPECT_EQ(p.count, 9);
  EXPECT_EQ(p.sizeMin, 4);
  EXPECT_EQ(p.sizeMax, 12);
  EXPECT_EQ(p.lifetimeMax, 5);
  EXPECT_EQ(p.direction, -90);
  struct Case {
    const char* what;
    std::string from, to;
  };
  // Each row changes one thing and leaves the text well-formed JSON, so a refusal comes from the
  // check of that value. "no direction" removes the comma along with the key for this reason: a
  // stray comma would fail as syntax.
  const Case bad[] = {{"unknown shape", "\"ring\"", "\"cube\""},
                      {"no colours", R"(["#FFFFFF80", "#00FFFF"])", "[]"},
                      {"a colour that does not read", "#00FFFF", "#00FFF"},
                      {"too many", "\"count\": 9", "\"count\": 201"},
                      {"a negative count", "\"count\": 9", "\"count\": -1"},
                      {"a fractional count", "\"count\": 9", "\"count\": 9.5"},
                      {"min above max", "[4, 12]", "[12, 4]"},
                      {"a size of nothing", "[4, 12]", "[0, 12]"},
                      {"one bound", "[4, 12]", "[4]"},
                      {"a text bound", "[0, 30]", "[0, \"30\"]"},
                      {"too fast", "[0, 30]", "[0, 4000]"},
                      {"too short a life", "[2, 5]", "[0.1, 5]"},
                      {"a spread past a turn", "\"spread\": 40", "\"spread\": 400"},
                      {"no direction", "\"direction\": -90,", ""},
                      {"not an object", R"({"shape")", R"([{"shape")"}};
  for (const Case& c : bad) {
    std::string text = kLook;
    const auto at = text.find(c.from);
    ASSERT_NE(at, std::string::npos) << c.what;
    text.replace(at, c.from.size(), c.to);
    // The row only opened the array in front of the particles. Turning the final "}}" into "}]}"
    // closes it inside the outer object; otherwise the text would be refused as broken JSON, not
    // as an array.
    if (std::string(c.what) == "not an object") text.replace(text.rfind("}}"), 2, "}]}");
    EXPECT_FALSE(ReadThemeAsset(text).ok()) << c.what;
  }
  // A look without particles reads, and shows none.
  auto without = ReadThemeAsset(kBase + "}");
  ASSERT_TRUE(without.ok()) << without.error();
  EXPECT_FALSE(without->ThemeImageData.BGParticles);
}

TEST(ThemeParticlePictureTest, EachShapeIsWhiteAndShapedByItsAlpha) {
  constexpr int n = 32;
  struct Case {
    const char* shape;
    int centre, ringPoint;  // alpha at the centre and 3/4 out along x (pixel 28); -1: not checked
    int offAxis;            // alpha 3/4 out along the diagonal (pixel 24, 24); -1: not checked
  };
  // With n = 32 the centre is pixel 16, so pixel 28 is 12 of 16 out, the 3/4. Pixel (24, 24) is 8
  // out both ways, about 11.3 of 16 and slightly nearer, which is why a round dot has 127 there
  // against 112 on the axis.
  const Case cases[] = {{"dot", 255, 112, 127}, {"ring", 0, 212, -1}, {"spark", 230, -1, 0}, {"blob", 255, 112, 127}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    const PixelImage p = MakeThemeParticlePicture(c.shape, n);
    ASSERT_EQ(p.width, n);
    EXPECT_EQ(p.At(16, 16).r, 255);
    EXPECT_NEAR(p.At(16, 16).a, c.centre, 30);
    if (c.ringPoint >= 0) EXPECT_NEAR(p.At(28, 16).a, c.ringPoint, 40);
    if (c.offAxis >= 0) EXPECT_NEAR(p.At(24, 24).a, c.offAxis, 10) << "a dot is round, a spark is not";
    if (std::string(c.shape) == "spark") EXPECT_GT(p.At(26, 16).a, 60) << "the arms reach out along the axes";
    EXPECT_EQ(p.At(0, 0).a, 0);
    EXPECT_EQ(p.At(27, 27).a, 0) << "nothing on the diagonal near the corner";
  }
}

class MenuParticlesTest : public ::testing::Test {
 protected:
  MenuParticlesTest() {
    EXPECT_EQ(c.w.Top(), "MainMenu");
    tp = ThemeParticles::Instance.Get();
    // Shown again now that the animation system (which moves the emitters) exists.
    if (tp) ShowMenuAgain();
  }
  // Returns the indexes of the active sets in rising order. The tests compare them with theme ids,
  // so a set's place in live_BGParticles has to be its theme's id.
  std::vector<int> Shown() const {
    std::vector<int> out;
    for (std::size_t i = 0; i < tp->live_BGParticles.size(); ++i)
      if (tp->live_BGParticles[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }
  // The argument true takes in hidden sets as well: the first test counts the emitters of sets 0
  // and 7 while only set 1 is shown.
  std::vector<ParticleSystem*> Emitters(int set) const {
    return tp->live_BGParticles[static_cast<std::size_t>(set)]->GetComponentsInChildren<ParticleSystem>(true);
  }
  // Leaves the shop open, so the menu can be checked beneath it; the caller closes it with
  // CloseTop.
  void Equip(int id) {
    CustomizeShopPopup* shop = c.OpenShop();
    ASSERT_TRUE(shop);
    c.Tap(CustomiseWorld::Cell(shop, kTheme, id), "checkOff");
  }
  // Hiding and showing the object makes it take up a theme id that a test wrote straight to the
  // store, past the shop.
  void ShowMenuAgain() {
    tp->gameObject()->SetActive(false);
    tp->gameObject()->SetActive(true);
    c.w.Step();
  }
  CustomiseWorld c;
  // Must stay declared after the world, whose engine it takes: members are built in this order and
  // destroyed in reverse.
  AnimSystem anim{c.w.engine};
  ThemeParticles* tp = nullptr;
};

TEST_F(MenuParticlesTest, TheLoadedThemesSetShowsAloneAndFollowsTheShop) {
  ASSERT_TRUE(tp);
  ASSERT_EQ(tp->live_BGParticles.size(), c.w.profile->customiseData.ThemeDataList.size());
  EXPECT_EQ(Shown(), std::vector<int>{0});
  // Equipped in the shop over the menu: the menu's particles change with the rest of its paint.
  for (int id : {7, 1}) {
    SCOPED_TRACE(id);
    Equip(id);
    EXPECT_EQ(Shown(), std::vector<int>{id});
    c.CloseTop();
    EXPECT_EQ(Shown(), std::vector<int>{id});
  }
  // Sets are filled when first shown: one emitter per colour, sharing the look's count.
  for (int id : {0, 1, 7}) {
    const ThemeParticleLook& look = *ThemeLook(id)->ThemeImageData.BGParticles;
    const auto emitters = Emitters(id);
    ASSERT_EQ(emitters.size(), look.colors.size()) << id;
    // How the count is split among the colours is left open, only the sum is fixed: 9 particles in
    // 2 colours means 2 emitters whose first bursts add up to 9.
    int total = 0;
    for (ParticleSystem* e : emitters) total += e->bursts.at(0).count;
    EXPECT_EQ(total, look.count) << id;
  }
  EXPECT_TRUE(Emitters(3).empty()) << "a theme never shown loads nothing";
}

TEST_F(MenuParticlesTest, AThemeIdWithoutASetLeavesEverySetHidden) {
  for (int id : {-1, 8, 1000}) {
    SCOPED_TRACE(id);
    c.w.store->SetInt(keys::ThemeIDForLoading, id);
    ShowMenuAgain();
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(tp->shownSet(), -1);
  }
  c.w.store->SetInt(keys::ThemeIDForLoading, 2);
  ShowMenuAgain();
  EXPECT_EQ(Shown(), std::vector<int>{2});
}

TEST_F(MenuParticlesTest, TheParticlesFillTheScreensRectangleAndFollowItsShape) {
  RectTransform* rt = RectTransform::Ensure(tp->gameObject());
  const Vec2 screen = rt->rect().size();
  ASSERT_GT(screen.x, 0);
  const auto emitters = Emitters(0);
  ASSERT_FALSE(emitters.empty());
  std::size_t alive = 0;
  for (ParticleSystem* e : emitters) alive += e->particleCount();
  EXPECT_EQ(alive, static_cast<std::size_t>(ThemeLook(0)->ThemeImageData.BGParticles->count)) << "the screen is filled at once";
  c.w.Advance(0.5);
  for (ParticleSystem* e : emitters) {
    EXPECT_EQ(e->box, screen);
    for (const Particle& p : e->particles()) {
      // Positions count from the middle of the box, so half the size is its edge. The 50 units on
      // top allow for drift during the half second.
      EXPECT_LE(std::abs(p.position.x), screen.x * 0.5f + 50);
      EXPECT_LE(std::abs(p.position.y), screen.y * 0.5f + 50);
    }
  }
  // A wider screen: the start rectangle widens with it.
  rt->SetSizeDelta({400, 0});
  c.w.Step();
  // The 400 of the size delta comes on top of the width measured at the start; the height must not
  // move.
  for (ParticleSystem* e : emitters) EXPECT_EQ(e->box, (Vec2{screen.x + 400, screen.y}));
}

TEST(CustomizeButtonManagedTest, AWindowsStoreElementHidesEachTimeItIsShownAndOthersStay) {
  test::CustomiseWorld c;
  for (bool onlyWindowsStore : {true, false}) {
    SCOPED_TRACE(onlyWindowsStore);
    GameObject* o = c.w.engine.CreateObject("btnWindowsOnly");
    o->SetActive(false);
    o->AddComponent<CustomizeButtonManaged>()->isShowOnlyWSA = onlyWindowsStore;
    // A store element has switched itself off after the first round, so the second SetActive(true)
    // is a new showing and has to end hidden again. Another element is simply still active.
    for (int show = 0; show < 2; ++show) {
      o->SetActive(true);
      c.w.Step();
      EXPECT_EQ(o->activeSelf(), !onlyWindowsStore) << "show " << show;
    }
  }
}

}  // namespace
}  // namespace pel
