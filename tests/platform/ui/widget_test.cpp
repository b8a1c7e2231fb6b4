// Toggles and toggle groups, sliders and dropdowns: notifications only on real changes (also from code),
// the silent setters, the group's off-first order, clamping, the slider's drag and release, the
// dropdown's open list.
#include <string>
#include <vector>

#include "platform/ui/widgets/dropdown.h"
#include "platform/ui/widgets/slider.h"
#include "platform/ui/widgets/toggle.h"
#include "support/ui_harness.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

// Builds toggles, sliders and dropdowns on a canvas and works them both by simulated taps and
// drags and by their setters. Listeners append short strings to the shared events list, so one
// comparison checks which notifications came, how often and in what order. Derived fixtures add
// their widget on top of the base SetUp, which must run first because it makes the canvas. Tests
// clear events after preparing a state, so that the list holds just the step being checked.
class WidgetTest : public UiTest {
 protected:
  void SetUp() override {
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);  // scale 1: canvas units are pixels
    h.Step();
  }
  // A canvas point (centre origin) as a screen point.
  static Vec2 P(float x, float y) { return {540 + x, 960 + y}; }
  GameObject* canvas = nullptr;
  std::vector<std::string> events;
};

// The group is built by a call from the test rather than in SetUp, because the switch-off rule
// differs between tests and one test needs a toggle with no group.
class ToggleTest : public WidgetTest {
 protected:
  // Toggles "T0".."T5" in a row, each with a check mark, all in one group.
  void MakeGroup(bool allowSwitchOff) {
    GameObject* holder = MakeRect(canvas, "Toggles", {0, 0}, {600, 100})->gameObject();
    group = holder->AddComponent<ToggleGroup>();
    group->allowSwitchOff = allowSwitchOff;
    for (int i = 0; i < 6; ++i) {
      // Centres run from -250 to 250 in steps of 100 and each toggle is 80 wide, so neighbours are
      // 20 apart and a tap on one cannot hit the next.
      Image* bg = MakeImage(holder, "T" + std::to_string(i), {-250.0f + 100 * i, 0}, {80, 80});
      Image* mark = MakeImage(bg->gameObject(), "Checkmark", {0, 0}, {40, 40});
      auto* t = bg->gameObject()->AddComponent<Toggle>();
      t->graphic = Handle<Graphic>(mark);
      t->SetGroup(group);
      // The index is captured by value because the listener runs after the loop variable is gone.
      t->onValueChanged.AddListener([this, i](bool on) { events.push_back(std::to_string(i) + ":" + (on ? "true" : "false")); });
      toggles.push_back(t);
    }
    h.Step();
  }
  ToggleGroup* group = nullptr;
  std::vector<Toggle*> toggles;
};

TEST_F(ToggleTest, GroupSwitchesTheOthersOffFirstThenNotifiesTheNewOne) {
  MakeGroup(false);
  // The marks were set after the toggles were added: off toggles hide theirs from the first frame.
  for (Toggle* t : toggles) EXPECT_FALSE(t->graphic->enabled()) << t->gameObject()->name();
  // Gives the group an active toggle to displace; its own notification is then cleared, so the tap
  // accounts for both entries below.
  toggles[3]->SetIsOn(true);
  events.clear();
  ASSERT_TRUE(Tap(h, "Toggles/T5"));
  // The old toggle reports off before the new one reports on, so a listener for the new one
  // already finds the old one off.
  EXPECT_EQ(events, (std::vector<std::string>{"3:false", "5:true"}));
  EXPECT_TRUE(toggles[5]->isOn());
  EXPECT_FALSE(toggles[3]->isOn());
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[5]}));
  EXPECT_TRUE(toggles[5]->graphic->enabled());
  EXPECT_FALSE(toggles[3]->graphic->enabled());
  events.clear();
  toggles[5]->SetIsOn(true);  // the same value again
  EXPECT_TRUE(events.empty());
}

TEST_F(ToggleTest, TheLastOneOnStaysOnUnlessTheGroupAllowsSwitchingOff) {
  struct Row {
    bool allowSwitchOff;
    bool byPress;
    bool staysOn;
  };
  // Both ways of switching off, by press and by code, must follow the same group rule.
  const Row rows[] = {{false, true, true}, {false, false, true}, {true, true, false}, {true, false, false}};
  for (const Row& r : rows) {
    SCOPED_TRACE(std::string(r.allowSwitchOff ? "allow" : "no switch-off") + (r.byPress ? ", press" : ", code"));
    // The previous row's group goes first, so that the path "Toggles/T2" means the new toggle. The
    // vector is emptied with it, since its pointers belong to the destroyed objects.
    if (GameObject* old = canvas->Find("Toggles")) engine().Destroy(old);
    toggles.clear();
    MakeGroup(r.allowSwitchOff);
    toggles[2]->SetIsOn(true);
    events.clear();
    if (r.byPress) ASSERT_TRUE(Tap(h, "Toggles/T2"));
    else toggles[2]->SetIsOn(false);
    EXPECT_EQ(toggles[2]->isOn(), r.staysOn);
    // A refused switch-off gives no event at all, not an off followed by an on.
    EXPECT_EQ(events, r.staysOn ? std::vector<std::string>{} : std::vector<std::string>{"2:false"});
  }
}

TEST_F(ToggleTest, CodeChangesNotifySynchronouslyAndTheSilentSetterDoesNot) {
  Image* bg = MakeImage(canvas, "Solo", {0, 0}, {80, 80});
  auto* t = bg->gameObject()->AddComponent<Toggle>();
  t->onValueChanged.AddListener([&](bool on) { events.push_back(on ? "on" : "off"); });
  t->SetIsOn(true);
  EXPECT_EQ(events, (std::vector<std::string>{"on"}));  // before SetIsOn returns, no frame stepped
  // Leaves no entry in events, which is why the final list has two "on" entries in a row: one from
  // code and one from the later tap.
  t->SetIsOnWithoutNotify(false);
  EXPECT_FALSE(t->isOn());
  t->interactable = false;
  // The tap itself succeeds, but a toggle that is not interactable keeps its value and stays
  // silent.
  ASSERT_TRUE(Tap(h, "Solo"));
  EXPECT_FALSE(t->isOn());
  t->interactable = true;
  ASSERT_TRUE(Tap(h, "Solo"));
  ASSERT_TRUE(Tap(h, "Solo"));
  EXPECT_EQ(events, (std::vector<std::string>{"on", "on", "off"}));
}

TEST_F(ToggleTest, SilentSetterInAGroupSwitchesTheOthersOffSilently) {
  MakeGroup(false);
  toggles[1]->SetIsOn(true);
  events.clear();
  // Silence covers the whole group change: toggle 1 goes off as a result and must not report it
  // either.
  toggles[4]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(events.empty());
  EXPECT_FALSE(toggles[1]->isOn());
  EXPECT_EQ(group->ActiveToggles(), (std::vector<Toggle*>{toggles[4]}));
}

class SliderTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Image* bg = MakeImage(canvas, "Slider", {0, 0}, {500, 40});
    slider = bg->gameObject()->AddComponent<Slider>();
    // Anchors from 0 to 1 with zero size stretch the area over the whole slider, so the fill's
    // anchorMax.x can be read as the filled fraction.
    RectTransform* area = MakeRect(bg->gameObject(), "Fill Area", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    fill = MakeImage(area->gameObject(), "Fill", {0, 0}, {0, 0})->rectTransform();
    slider->fillRect = Handle<RectTransform>(fill);
    // Whole numbers from 0 to 5 give six positions, 100 units apart on the 500-wide track.
    slider->SetMaxValue(5);
    slider->SetWholeNumbers(true);
    // The cast loses nothing because the slider holds whole numbers, and it gives "3" instead of
    // "3.000000".
    slider->onValueChanged.AddListener([this](float v) { events.push_back(std::to_string(static_cast<int>(v))); });
    slider->onPointerUp.AddListener([this] { events.push_back("up"); });
    h.Step();
  }
  Slider* slider = nullptr;
  RectTransform* fill = nullptr;
};

TEST_F(SliderTest, TheFillFollowsTheValueFromTheFirstFrame) {
  // The fill assigned after the slider was added, nothing set since: the fill is empty by the next frame.
  Image* bg = MakeImage(canvas, "Fresh", {0, -300}, {500, 40});
  auto* fresh = bg->gameObject()->AddComponent<Slider>();
  // MakeImage leaves anchorMax.x at 0.5, so reading 0 after the step shows that the slider wrote
  // the fill itself.
  RectTransform* f = MakeImage(bg->gameObject(), "Fill", {0, 0}, {0, 0})->rectTransform();
  fresh->fillRect = Handle<RectTransform>(f);
  h.Step();
  EXPECT_EQ(f->anchorMax().x, 0.0f);
}

TEST_F(SliderTest, DragToThreeChangesOncePerWholeNumberThenReleases) {
  // The track is 500 wide from x = -250: value v sits at -250 + 100 v.
  DragFrom(h, P(-150, 0), P(60, 0), 0.1);
  // The press at -150 already sets 1, before any movement. The release point 60 is (60 + 250) /
  // 100 = 3.1, which rounds to 3. Frames that stay within one whole number add nothing, and "up"
  // comes last.
  EXPECT_EQ(events, (std::vector<std::string>{"1", "2", "3", "up"}));
  EXPECT_EQ(slider->value(), 3.0f);
  // The filled fraction is value over maximum, 3 / 5 = 0.6.
  EXPECT_NEAR(fill->anchorMax().x, 0.6f, 1e-6f);
}

TEST_F(SliderTest, ValuesAreClampedAndRoundedAndOnlyRealChangesNotify) {
  struct Row {
    float set;
    float want;
    bool notifies;
  };
  // Rows depend on their order, as each starts from the value the last one left. A change is
  // judged after clamping and rounding: 2.2 becomes 2, which is already set, so it is silent,
  // while 9 becomes 5 and notifies.
  const Row rows[] = {{2.4f, 2, true}, {2.2f, 2, false}, {9, 5, true}, {-3, 0, true}, {0, 0, false}, {4.6f, 5, true}};
  for (const Row& r : rows) {
    events.clear();
    slider->SetValue(r.set);
    EXPECT_EQ(slider->value(), r.want) << r.set;
    EXPECT_EQ(events.size(), r.notifies ? 1u : 0u) << r.set;
  }
  events.clear();
  slider->SetValueWithoutNotify(1);
  EXPECT_EQ(slider->value(), 1.0f);
  // The limit of 0.5 must round down here, since 1 would lie above the new maximum. The change
  // comes from the range and not from SetValue, yet it still notifies.
  slider->SetMaxValue(0.5f);  // re-clamped: 1 -> 0 after rounding, notified
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(events, (std::vector<std::string>{"0"}));
}

class DropdownTest : public WidgetTest {
 protected:
  void SetUp() override {
    WidgetTest::SetUp();
    Image* bg = MakeImage(canvas, "Dropdown", {0, 300}, {400, 60});
    dd = bg->gameObject()->AddComponent<Dropdown>();
    RectTransform* label = MakeRect(bg->gameObject(), "Label", {0, 0}, {0, 0}, {0, 0}, {1, 1});
    // The caption is connected before the options are added, so the label can follow the value
    // from then on.
    dd->captionText = Handle<Text>(label->gameObject()->AddComponent<Text>());
    dd->AddOptions(std::vector<std::string>{"Bug", "Idea", "Other"});
    dd->onValueChanged.AddListener([this](int v) { events.push_back(std::to_string(v)); });
    h.Step();
  }
  Dropdown* dd = nullptr;
};

TEST_F(DropdownTest, ValueFromCodeNotifiesOnChangeClampsAndShowsTheCaption) {
  struct Row {
    int set;
    int want;
    bool notifies;
    const char* caption;
  };
  // Each row starts from the previous value. With three options the indices are 0 to 2, so 7
  // becomes 2 and -4 becomes 0, and both notify because the clamped value differs from the one
  // before.
  const Row rows[] = {{1, 1, true, "Idea"}, {1, 1, false, "Idea"}, {7, 2, true, "Other"}, {-4, 0, true, "Bug"}};
  for (const Row& r : rows) {
    events.clear();
    dd->SetValue(r.set);
    EXPECT_EQ(dd->value(), r.want) << r.set;
    EXPECT_EQ(events.size(), r.notifies ? 1u : 0u) << r.set;
    EXPECT_EQ(dd->captionText->text, r.caption) << r.set;
  }
  events.clear();
  // Silent for listeners only: the caption still has to follow.
  dd->SetValueWithoutNotify(2);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(dd->captionText->text, "Other");
  dd->ClearOptions();
  EXPECT_EQ(dd->captionText->text, "");
  dd->AddOptions(std::vector<std::string>{"A", "B", "C", "D"});
  // "C" is index 2, so the value set before ClearOptions outlives the empty list and picks its
  // caption from the new options.
  EXPECT_EQ(dd->captionText->text, "C");
}

TEST_F(DropdownTest, ClickOpensTheListAnItemChoosesAndTheBlockerOnlyCloses) {
  ASSERT_TRUE(Tap(h, "Dropdown"));
  // Asserted rather than expected, because the list object is dereferenced right after.
  ASSERT_TRUE(dd->isExpanded());
  GameObject* list = dd->listObject();
  ASSERT_EQ(list->childCount(), 3u);
  EXPECT_EQ(list->GetChild(1)->name(), "Item 1: Idea");
  // The list hangs below the dropdown: the items are 40 high from the dropdown's bottom edge (y = 270).
  EXPECT_NEAR(ui.ScreenRect(*list->GetChild(2)).y, P(0, 270 - 120).y, 1e-3f);
  // The third item spans 190 down to 150 in canvas units. Choosing it closes the list and changes
  // the value from 0 to 2, which gives one event.
  ASSERT_TRUE(Tap(h, "Dropdown/Dropdown List/Item 2: Other"));
  EXPECT_FALSE(dd->isExpanded());
  EXPECT_EQ(events, (std::vector<std::string>{"2"}));
  EXPECT_EQ(dd->captionText->text, "Other");

  ASSERT_TRUE(Tap(h, "Dropdown"));
  ASSERT_TRUE(dd->isExpanded());
  TapAt(h, P(0, -700));  // far from the list: on the blocker
  EXPECT_FALSE(dd->isExpanded());
  // Still the one event from the earlier choice: closing by the blocker selects nothing.
  EXPECT_EQ(events.size(), 1u);
  // The blocker has to go with the list, or it would keep taking taps meant for the canvas below.
  EXPECT_EQ(canvas->Find("Blocker"), nullptr);
}

}  // namespace
}  // namespace pel::test
