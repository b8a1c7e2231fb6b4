// The work the UI passes keep between frames (layout skipped where nothing changed, each image's
// triangles kept) gives what passes from scratch give: two copies of one scene, one with the kept work
// and one without, take the same change and must then agree on the draw list, every rect's place and
// size, and the size-change reports. Also the engine's change marks that the layout pass reads.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/canvas.h"
#include "platform/ui/clipper.h"
#include "platform/ui/graphic.h"
#include "platform/ui/layout/layout_group.h"
#include "platform/ui/layout/linear_layout_group.h"
#include "platform/ui/material_fill.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "platform/storage/resources.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

// Counts the size changes the layout pass reports for its object.
class SizeReports final : public ComponentT<SizeReports>, public RectSizeListener {
 public:
  int count = 0;
  void OnRectSizeChanged() override { ++count; }
};

// One copy of the scene: a scaled root canvas that takes hits, a panel that moves, a stretched child with
// images (plain, sprite, radial fill, material fill), a faded group, a clipped list laid out by a vertical
// group, a text sized by a fitter, a nested canvas sorted on its own and one drawn in its place.
struct World {
  EngineHarness h;
  UiSystem ui{h.engine()};
  std::shared_ptr<Sprite> sprite = std::make_shared<Sprite>();
  MaterialPtr material = std::make_shared<Material>(std::string(kPuzzleShader));

  explicit World(bool keepWork) {
    ui.SetKeepWork(keepWork);
    h.engine().SetScreenSize(540, 960);
    (void)ui.LoadDefaultFont(Resources::AssetsFolder());
    sprite->uv = {0.25f, 0.25f, 0.5f, 0.5f};
    material->SetFloat("_OutlineWidth", 0.05f);
    Engine& e = h.engine();
    GameObject* canvas = e.CreateObject("Canvas");
    RectTransform::Ensure(canvas);
    canvas->AddComponent<Canvas>();
    HitTester::AddTo(canvas);
    auto* scaler = canvas->AddComponent<CanvasScaler>();
    scaler->referenceResolution = {640, 1136};
    scaler->matchWidthOrHeight = 1.0f;
    GameObject* panel = Rect(canvas, "Panel", {0, 0}, {400, 500});
    panel->AddComponent<SizeReports>();
    GameObject* fill = Rect(panel, "Fill", {0, 0}, {-20, -20}, {0, 0}, {1, 1});
    fill->AddComponent<SizeReports>();
    Img(fill, "Plain", {-100, 150}, {80, 80})->color = Color{1, 0, 0, 1};
    Img(fill, "Sprite", {0, 150}, {80, 80})->sprite = sprite;
    Image* radial = Img(fill, "Radial", {100, 150}, {80, 80});
    radial->type = ImageType::Filled;
    radial->fillAmount = 0.3f;
    Img(fill, "Cell", {0, 50}, {90, 90})->material = material;
    GameObject* faded = Rect(fill, "Faded", {0, -50}, {200, 60});
    faded->AddComponent<CanvasGroup>()->alpha = 0.5f;
    Img(faded, "Inside", {0, 0}, {180, 40})->color = Color{0, 0, 1, 1};
    GameObject* list = Rect(fill, "List", {0, -150}, {300, 120});
    list->AddComponent<RectMask>();
    auto* column = list->AddComponent<VerticalLayoutGroup>();
    column->spacing = 5;
    for (int i = 0; i < 4; ++i) {
      Image* row = Img(list, "Row" + std::to_string(i), {0, 0}, {280, 40});
      row->color = Color{0, 0.2f * static_cast<float>(i), 0, 1};
      auto* el = row->gameObject()->AddComponent<LayoutElement>();
      el->preferredHeight = 40;
    }
    GameObject* label = Rect(panel, "Label", {0, 220}, {10, 10});
    auto* text = label->AddComponent<Text>();
    text->text = "Kept";
    text->fontSize = 24;
    auto* fitter = label->AddComponent<ContentSizeFitter>();
    fitter->horizontalFit = ContentSizeFitter::Fit::PreferredSize;
    fitter->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    label->AddComponent<SizeReports>();
    GameObject* spare = Rect(canvas, "Spare", {150, -350}, {100, 100});
    Img(spare, "Square", {0, 0}, {50, 50})->color = Color{1, 1, 0, 1};
    // Over the panel: a nested canvas sorted by its own order, and under it one drawn in its place.
    GameObject* sorted = Rect(canvas, "Sorted", {-60, 60}, {120, 120});
    auto* own = sorted->AddComponent<Canvas>();
    own->overrideSorting = true;
    own->sortingOrder = 4;
    Img(sorted, "Over", {0, 0}, {110, 110})->color = Color{0.5f, 0, 0.5f, 1};
    GameObject* inPlace = Rect(sorted, "InPlace", {30, 30}, {60, 60});
    inPlace->AddComponent<Canvas>();
    Img(inPlace, "Corner", {0, 0}, {50, 50})->color = Color{0, 0.5f, 0.5f, 1};
    // A grid of cells sized by a fitter, one cell with a layout element.
    GameObject* grid = Rect(canvas, "Grid", {150, 300}, {140, 10});
    auto* cells = grid->AddComponent<GridLayoutGroup>();
    cells->cellSize = {40, 40};
    cells->spacing = {4, 4};
    cells->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    cells->constraintCount = 3;
    grid->AddComponent<ContentSizeFitter>()->verticalFit = ContentSizeFitter::Fit::PreferredSize;
    for (int i = 0; i < 7; ++i)
      Img(grid, "Cell" + std::to_string(i), {0, 0}, {10, 10})->color = Color{0.9f, 0.1f * static_cast<float>(i), 0, 1};
    Find("Grid/Cell2")->AddComponent<LayoutElement>();
    // A clipped view of numbered rows (an image and a label each), most of them outside the clip.
    GameObject* view = Rect(canvas, "View", {-120, -300}, {200, 150});
    view->AddComponent<RectMask>();
    GameObject* content = Rect(view, "Content", {0, 0}, {200, 10});
    for (int i = 0; i < 8; ++i) {
      Image* row = Img(content, "Row" + std::to_string(i), {0, 45.0f - 60.0f * static_cast<float>(i)}, {180, 50});
      row->color = Color{0.1f * static_cast<float>(i), 0.5f, 0.9f, 1};
      auto* label = Rect(row->gameObject(), "Label", {0, 0}, {160, 40})->AddComponent<Text>();
      label->text = std::to_string(i);
      label->fontSize = 20;
      label->alignment = TextAnchor::MiddleCenter;
    }
    h.Steps(2);
  }

  GameObject* Rect(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size, Vec2 aMin = {0.5f, 0.5f},
                   Vec2 aMax = {0.5f, 0.5f}) {
    GameObject* o = h.engine().CreateObject(name, parent);
    RectTransform* rt = RectTransform::Ensure(o);
    rt->SetAnchors(aMin, aMax);
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(pos);
    return o;
  }
  Image* Img(GameObject* parent, const std::string& name, Vec2 pos, Vec2 size) {
    return Rect(parent, name, pos, size)->AddComponent<Image>();
  }
  GameObject* Find(const std::string& path) { return h.engine().FindObject("Canvas")->Find(path); }
};

// Every object's place, rect and size reports, pre-order.
struct Placed {
  std::string path;
  Vec3 local;
  Rect2 rect;
  int reports = -1;
  friend bool operator==(const Placed&, const Placed&) = default;
};

std::vector<Placed> PlacesOf(World& w) {
  std::vector<Placed> out;
  w.h.engine().FindObject("Canvas")->WalkPreOrder(true, [&](const GameObject& o) {
    Placed p{o.Path(), o.localPosition(), {}, -1};
    if (const RectTransform* rt = RectTransform::Of(&o)) p.rect = rt->rect();
    if (const auto* r = o.GetComponent<SizeReports>()) p.reports = r->count;
    out.push_back(p);
    return true;
  });
  return out;
}

// Every object hit under a grid of points over the screen, topmost first, by path.
std::vector<std::string> HitsOf(World& w) {
  std::vector<std::string> out;
  const int width = w.h.engine().screenWidth(), height = w.h.engine().screenHeight();
  for (int y = 5; y < height; y += 23)
    for (int x = 3; x < width; x += 19) {
      out.push_back(std::to_string(x) + "," + std::to_string(y) + ":");
      for (GameObject* o : w.ui.HitTestAll({static_cast<float>(x), static_cast<float>(y)})) out.push_back(o->Path());
    }
  return out;
}

void ExpectSameHits(World& kept, World& scratch, const std::string& what) {
  const std::vector<std::string> a = HitsOf(kept), b = HitsOf(scratch);
  ASSERT_EQ(a.size(), b.size()) << what << ": hit tests differ";
  for (std::size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << what << ": hit tests differ";
}

void ExpectSame(World& kept, World& scratch, const std::string& what) {
  EXPECT_TRUE(kept.ui.drawList() == scratch.ui.drawList()) << what << ": the draw lists differ";
  ExpectSameHits(kept, scratch, what);
  const std::vector<Placed> a = PlacesOf(kept), b = PlacesOf(scratch);
  ASSERT_EQ(a.size(), b.size()) << what;
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a[i].local, b[i].local) << what << ": " << a[i].path;
    EXPECT_EQ(a[i].rect, b[i].rect) << what << ": " << a[i].path;
    EXPECT_EQ(a[i].reports, b[i].reports) << what << ": " << a[i].path;
  }
}

struct Change {
  const char* name;
  std::function<void(World&)> apply;
};

// Changes the kept work must notice: transforms up the chain, the values images are built from
// (public fields, sprites updated in place, material writes), activity, parents, sibling order, group
// transparency, clip, text behind a fitter, components and the screen.
const Change kChanges[] = {
    {"move the panel", [](World& w) { RectTransform::Of(w.Find("Panel"))->SetAnchoredPosition({30, -40}); }},
    {"write the panel's local position",
     [](World& w) { w.Find("Panel")->SetLocalPosition({-25, 10, 0}); }},
    {"scale the panel", [](World& w) { w.Find("Panel")->SetLocalScale({0.8f, 0.8f, 1}); }},
    {"turn the panel", [](World& w) { w.Find("Panel")->SetLocalRotationZ(15); }},
    {"resize the panel (the stretched child follows)",
     [](World& w) { RectTransform::Of(w.Find("Panel"))->SetSizeDelta({300, 420}); }},
    {"pivot of the panel", [](World& w) { RectTransform::Of(w.Find("Panel"))->SetPivot({0, 1}); }},
    {"colour of an image", [](World& w) { w.Find("Panel/Fill/Plain")->GetComponent<Image>()->color = Color{0, 1, 0, 0.5f}; }},
    {"colour to fully transparent",
     [](World& w) { w.Find("Panel/Fill/Plain")->GetComponent<Image>()->color.a = 0; }},
    {"another sprite",
     [](World& w) {
       auto s = std::make_shared<Sprite>();
       s->uv = {0, 0, 0.5f, 1};
       w.Find("Panel/Fill/Sprite")->GetComponent<Image>()->sprite = s;
     }},
    {"sprite updated in place", [](World& w) { w.sprite->uv = {0.5f, 0, 0.5f, 0.5f}; }},
    {"fill amount", [](World& w) { w.Find("Panel/Fill/Radial")->GetComponent<Image>()->fillAmount = 0.8f; }},
    {"image type", [](World& w) { w.Find("Panel/Fill/Radial")->GetComponent<Image>()->type = ImageType::Simple; }},
    {"material value", [](World& w) { w.material->SetColor("_Color", Color{1, 0.5f, 0, 1}); }},
    {"material taken away", [](World& w) { w.Find("Panel/Fill/Cell")->GetComponent<Image>()->material = nullptr; }},
    {"group transparency", [](World& w) { w.Find("Panel/Fill/Faded")->GetComponent<CanvasGroup>()->alpha = 0.2f; }},
    {"group disabled", [](World& w) { w.Find("Panel/Fill/Faded")->GetComponent<CanvasGroup>()->SetEnabled(false); }},
    {"group fully transparent (hits still land)",
     [](World& w) { w.Find("Panel/Fill/Faded")->GetComponent<CanvasGroup>()->alpha = 0; }},
    {"image no longer hit (public field)",
     [](World& w) { w.Find("Panel/Fill/Cell")->GetComponent<Image>()->raycastTarget = false; }},
    {"nested canvas sorted below the rest (public field)",
     [](World& w) { w.Find("Sorted")->GetComponent<Canvas>()->sortingOrder = -2; }},
    {"nested canvas no longer sorted on its own (public field)",
     [](World& w) { w.Find("Sorted")->GetComponent<Canvas>()->overrideSorting = false; }},
    {"canvas in place sorted on its own (public field)",
     [](World& w) { w.Find("Sorted/InPlace")->GetComponent<Canvas>()->overrideSorting = true; }},
    {"canvas in place switched off", [](World& w) { w.Find("Sorted/InPlace")->GetComponent<Canvas>()->SetEnabled(false); }},
    {"clip grown", [](World& w) { w.Find("Panel/Fill/List")->GetComponent<RectMask>()->padding = 30; }},
    {"list scrolled (clipped rows move)",
     [](World& w) { RectTransform::Of(w.Find("Panel/Fill/List"))->SetAnchoredPosition({0, -120}); }},
    {"row deactivated (the group closes the gap)", [](World& w) { w.Find("Panel/Fill/List/Row1")->SetActive(false); }},
    {"row made taller (public layout value)",
     [](World& w) { w.Find("Panel/Fill/List/Row2")->GetComponent<LayoutElement>()->preferredHeight = 70; }},
    {"row order", [](World& w) { w.Find("Panel/Fill/List/Row3")->SetAsFirstSibling(); }},
    {"image reparented", [](World& w) { w.Find("Panel/Fill/Plain")->SetParent(w.Find("Spare"), false); }},
    {"image reparented keeping its place",
     [](World& w) { w.Find("Spare/Square")->SetParent(w.Find("Panel/Fill/Faded"), true); }},
    {"image disabled", [](World& w) { w.Find("Panel/Fill/Sprite")->GetComponent<Image>()->SetEnabled(false); }},
    {"image added", [](World& w) { w.Find("Spare")->AddComponent<Image>()->color = Color{1, 0, 1, 1}; }},
    {"object destroyed", [](World& w) { w.h.engine().Destroy(w.Find("Panel/Fill/Radial")); }},
    {"text behind a fitter (public field)",
     [](World& w) { w.Find("Panel/Label")->GetComponent<Text>()->text = "Kept between frames"; }},
    {"panel off", [](World& w) { w.Find("Panel")->SetActive(false); }},
    {"moved and resized in one frame",
     [](World& w) {
       RectTransform* panel = RectTransform::Of(w.Find("Panel"));
       panel->SetAnchoredPosition({-30, 20});
       panel->SetSizeDelta({380, 460});
     }},
    {"moved, and a child's anchors changed",
     [](World& w) {
       RectTransform::Of(w.Find("Panel"))->SetAnchoredPosition({10, 10});
       RectTransform::Of(w.Find("Panel/Fill"))->SetAnchors({0.1f, 0}, {1, 0.9f});
     }},
    {"grid moved", [](World& w) { RectTransform::Of(w.Find("Grid"))->SetAnchoredPosition({120, 280}); }},
    {"grid cells larger (public field)", [](World& w) { w.Find("Grid")->GetComponent<GridLayoutGroup>()->cellSize = {50, 30}; }},
    {"grid columns (public field)", [](World& w) { w.Find("Grid")->GetComponent<GridLayoutGroup>()->constraintCount = 2; }},
    {"grid padding (public field)", [](World& w) { w.Find("Grid")->GetComponent<GridLayoutGroup>()->padding.left = 12; }},
    {"grid cell left out (public layout value)",
     [](World& w) { w.Find("Grid/Cell2")->GetComponent<LayoutElement>()->ignoreLayout = true; }},
    {"grid cell off", [](World& w) { w.Find("Grid/Cell4")->SetActive(false); }},
    {"grid cell added", [](World& w) { w.Img(w.Find("Grid"), "Cell7", {0, 0}, {10, 10})->color = Color{0, 0, 1, 1}; }},
    {"grid cell's pivot", [](World& w) { RectTransform::Of(w.Find("Grid/Cell1"))->SetPivot({0, 0}); }},
    {"grid cell placed by hand", [](World& w) { RectTransform::Of(w.Find("Grid/Cell5"))->SetAnchoredPosition({300, 300}); }},
    {"grid off", [](World& w) { w.Find("Grid")->GetComponent<GridLayoutGroup>()->SetEnabled(false); }},
    {"rows scrolled in and out of the clip",
     [](World& w) { RectTransform::Of(w.Find("View/Content"))->SetAnchoredPosition({0, 250}); }},
    {"rows scrolled by a part of a pixel",
     [](World& w) { RectTransform::Of(w.Find("View/Content"))->SetAnchoredPosition({0.3f, 60.4f}); }},
    {"label of a row below the clip grows up into it (public field)",
     [](World& w) {
       auto* label = w.Find("View/Content/Row4/Label")->GetComponent<Text>();
       label->alignment = TextAnchor::LowerCenter;
       label->text = "a\nb\nc\nd\ne\nf\ng";
     }},
    {"label of a row below the clip gets a far shadow (public field)",
     [](World& w) {
       auto* label = w.Find("View/Content/Row3/Label")->GetComponent<Text>();
       label->shadow = true;
       label->shadowDistance = {0, 60};
     }},
    {"row below the clip recoloured", [](World& w) { w.Find("View/Content/Row5")->GetComponent<Image>()->color = Color{1, 1, 1, 1}; }},
    {"row below the clip moved into it", [](World& w) { RectTransform::Of(w.Find("View/Content/Row6"))->SetAnchoredPosition({0, 0}); }},
    {"view turned", [](World& w) { w.Find("View")->SetLocalRotationZ(20); }},
    {"view scaled", [](World& w) { w.Find("View/Content")->SetLocalScale({0.5f, 0.5f, 1}); }},
    {"clip taken away", [](World& w) { w.h.engine().Destroy(w.Find("View")->GetComponent<RectMask>()); }},
    {"screen size", [](World& w) { w.h.engine().SetScreenSize(960, 540); }},
};

TEST(KeptUiWork, EveryChangeGivesWhatPassesFromScratchGive) {
  for (const Change& c : kChanges) {
    World kept(true), scratch(false);
    ExpectSame(kept, scratch, std::string("before: ") + c.name);
    c.apply(kept);
    c.apply(scratch);
    ExpectSameHits(kept, scratch, std::string(c.name) + ", hit before the next frame");
    kept.h.Step();
    scratch.h.Step();
    ExpectSame(kept, scratch, c.name);
    kept.h.Step();
    scratch.h.Step();
    ExpectSame(kept, scratch, std::string(c.name) + ", a frame later");
  }
}

// The changes one after another on one pair (each builds on what the earlier ones left kept), the panel
// switched back on where it was switched off, and the screen back to portrait at the end.
TEST(KeptUiWork, ChangesInARowStayInStep) {
  World kept(true), scratch(false);
  auto both = [&](const std::function<void(World&)>& f, const std::string& what) {
    f(kept);
    f(scratch);
    kept.h.Step();
    scratch.h.Step();
    ExpectSame(kept, scratch, what);
  };
  for (const Change& c : kChanges) {
    if (std::string(c.name) == "object destroyed") continue;  // later changes use the radial image
    both(c.apply, c.name);
    if (std::string(c.name) == "panel off") both([](World& w) { w.Find("Panel")->SetActive(true); }, "panel on again");
  }
  both([](World& w) { w.h.engine().SetScreenSize(540, 960); }, "screen back");
  both([](World& w) { RectTransform::Of(w.Find("Panel"))->SetSizeDelta({420, 520}); }, "resized after all that");
}

// A frame with nothing changed keeps the draw list and reports no size change.
TEST(KeptUiWork, AFrameAtRestRepeatsTheLastOne) {
  World kept(true);
  const DrawList before = kept.ui.drawList();
  const std::vector<Placed> places = PlacesOf(kept);
  kept.h.Step();
  EXPECT_TRUE(kept.ui.drawList() == before);
  EXPECT_EQ(PlacesOf(kept), places);
  EXPECT_FALSE(before.EmptyOfTriangles());
}

// Whether the draw list holds a vertex of the colour (as drawn, 8 bits a channel).
bool Draws(const DrawList& list, Color c) {
  const Rgba8 want = ToRgba8(c);
  for (const DrawVertex& v : list.vertices)
    if (v.color == want) return true;
  return false;
}

// A row scrolled out of its clip leaves no trace in the draw list, comes back when scrolled in again,
// and a change made to it while it was out shows when it comes back (kept and from scratch alike).
TEST(KeptUiWork, AClippedOutSubtreeDrawsNothingAndComesBackWhenScrolledIn) {
  World kept(true), scratch(false);
  const Color first{0, 0.5f, 0.9f, 1};  // row 0's colour
  const Color recoloured{0.9f, 0.2f, 0.1f, 1};
  struct Step {
    const char* what;
    std::function<void(World&)> apply;
    bool firstShown, recolouredShown;
  };
  auto scroll = [](float y) {
    return [y](World& w) { RectTransform::Of(w.Find("View/Content"))->SetAnchoredPosition({0, y}); };
  };
  const Step steps[] = {
      {"at rest", [](World&) {}, true, false},
      {"scrolled up: row 0 above the clip", scroll(300), false, false},
      {"row 0 recoloured while out",
       [&](World& w) { w.Find("View/Content/Row0")->GetComponent<Image>()->color = recoloured; }, false, false},
      {"a frame later", [](World&) {}, false, false},
      {"scrolled back", scroll(0), false, true},
      {"scrolled a little, row 0 still in", scroll(20), false, true},
  };
  for (const Step& st : steps) {
    st.apply(kept);
    st.apply(scratch);
    kept.h.Step();
    scratch.h.Step();
    ExpectSame(kept, scratch, st.what);
    EXPECT_EQ(Draws(kept.ui.drawList(), first), st.firstShown) << st.what;
    EXPECT_EQ(Draws(kept.ui.drawList(), recoloured), st.recolouredShown) << st.what;
  }
}

// A grid at rest keeps its placing; a cell added to it is placed in its slot in the next frame (third
// row, second column: 40-unit cells 4 apart, the cell's pivot at its centre) and the fitter grows it.
TEST(KeptUiWork, AGridAtRestPlacesACellAddedToIt) {
  World kept(true);
  kept.h.Steps(3);
  kept.Img(kept.Find("Grid"), "Cell7", {0, 0}, {10, 10});
  kept.h.Step();
  const RectTransform* cell = RectTransform::Of(kept.Find("Grid/Cell7"));
  EXPECT_EQ(cell->anchoredPosition(), (Vec2{44 + 20, -(2 * 44 + 20)}));
  EXPECT_EQ(cell->sizeDelta(), (Vec2{40, 40}));
  kept.Img(kept.Find("Grid"), "Cell8", {0, 0}, {10, 10});
  kept.Img(kept.Find("Grid"), "Cell9", {0, 0}, {10, 10});
  kept.h.Step();
  EXPECT_EQ(RectTransform::Of(kept.Find("Grid/Cell9"))->anchoredPosition(), (Vec2{20, -(3 * 44 + 20)}));
  EXPECT_EQ(RectTransform::Of(kept.Find("Grid"))->rect().height, 4 * 40 + 3 * 4);
}

TEST(GameObjectChangeMarks, ChangesMarkTheObjectAndItsAncestors) {
  EngineHarness h;
  Engine& e = h.engine();
  GameObject* root = e.CreateObject("Root");
  GameObject* mid = e.CreateObject("Mid", root);
  GameObject* leaf = e.CreateObject("Leaf", mid);
  GameObject* other = e.CreateObject("Other", root);
  auto clearAll = [&] {
    for (GameObject* o : {root, mid, leaf, other}) {
      o->ClearChangeMarks();
      o->ClearDrawMarks();
    }
  };
  EXPECT_TRUE(leaf->changeMarked());
  EXPECT_TRUE(root->changeMarkedBelow());
  struct Case {
    const char* name;
    std::function<void()> change;
    GameObject* marked;
  };
  Component* comp = nullptr;
  const Case cases[] = {
      {"local position", [&] { leaf->SetLocalPosition({1, 2, 3}); }, leaf},
      {"world position", [&] { leaf->SetPosition({4, 5, 0}); }, leaf},
      {"rotation", [&] { leaf->SetLocalRotationZ(30); }, leaf},
      {"world rotation", [&] { leaf->SetRotationZ(10); }, leaf},
      {"scale", [&] { leaf->SetLocalScale({2, 2, 2}); }, leaf},
      {"activity", [&] { leaf->SetActive(false); }, leaf},
      {"activity back", [&] { leaf->SetActive(true); }, leaf},
      {"sibling place", [&] { other->SetAsFirstSibling(); }, other},
      {"component added", [&] { comp = leaf->AddComponent<SizeReports>(); }, leaf},
      {"component disabled", [&] { comp->SetEnabled(false); }, leaf},
      {"component removed", [&] { e.Destroy(comp); }, leaf},
      {"new parent", [&] { leaf->SetParent(other, true); }, leaf},
      {"a child leaves", [&] { e.Destroy(leaf); }, other},
  };
  for (const Case& c : cases) {
    clearAll();
    c.change();
    EXPECT_TRUE(c.marked->changeMarked()) << c.name;
    EXPECT_TRUE(c.marked->drawMarked()) << c.name;
    // Transform writes alone only move the object; everything else reshapes it.
    const std::string n = c.name;
    const bool moves = n == "local position" || n == "world position" || n == "rotation" || n == "world rotation" ||
                       n == "scale";
    EXPECT_EQ(c.marked->changeMarkedMoveOnly(), moves) << c.name;
    for (GameObject* a = c.marked->parent(); a; a = a->parent()) {
      EXPECT_TRUE(a->changeMarkedBelow()) << c.name;
      EXPECT_TRUE(a->drawMarked()) << c.name;
    }
    EXPECT_FALSE(root->changeMarked()) << c.name;
    // Moving to a new parent also marks the old one (its children changed).
    EXPECT_EQ(mid->changeMarked(), std::string(c.name) == "new parent") << c.name;
  }
  // Marks on a template tree: none wanted (they are never laid out), and nothing breaks.
  auto t = GameObject::MakeTemplate("T");
  GameObject* tc = t->CreateChild("C");
  t->ClearChangeMarks();
  tc->ClearChangeMarks();
  tc->SetLocalPosition({1, 1, 1});
  EXPECT_FALSE(tc->changeMarked());
  EXPECT_FALSE(t->changeMarkedBelow());
}

}  // namespace
}  // namespace pel::test
