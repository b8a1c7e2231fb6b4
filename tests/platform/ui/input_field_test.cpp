// The input field: characters typed or pasted one by one through the content rule and the validation
// hook, the UTF-16 limit, text from code, focus and the end of editing, caret and selection editing,
// and the caret shown while focused.
#include <string>
#include <vector>

#include "platform/ui/widgets/input_field.h"
#include "support/ui_harness.h"
#include "ui_fixture.h"

namespace pel::test {
namespace {

// Each test taps and types through the harness, then reads the field directly and the two logs
// below. The listeners that fill the logs are attached in SetUp, so a test sees every report from
// its start.
class InputFieldTest : public UiTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(ui.LoadDefaultFont(std::string(PELMORA_SOURCE_DIR) + "/assets").ok());
    canvas = MakeCanvas("Canvas", {1080, 1920}, 0.0f);
    Image* bg = MakeImage(canvas, "Field", {0, 200}, {400, 60});
    field = bg->gameObject()->AddComponent<InputField>();
    // The anchors span the parent, so the size is a difference from it: 400 - 20 leaves a text
    // area 380 wide.
    RectTransform* textRect = MakeRect(bg->gameObject(), "Text", {0, 0}, {-20, 0}, {0, 0}, {1, 1});
    Text* text = textRect->gameObject()->AddComponent<Text>();
    text->fontSize = 30;
    text->alignment = TextAnchor::MiddleLeft;
    // Keeps the label out of hit tests, so a tap in the middle lands on the background image that
    // carries the field.
    text->raycastTarget = false;
    field->textComponent = Handle<Text>(text);
    RectTransform* phRect = MakeRect(bg->gameObject(), "Placeholder", {0, 0}, {-20, 0}, {0, 0}, {1, 1});
    Text* ph = phRect->gameObject()->AddComponent<Text>();
    ph->SetText("Enter a name");
    ph->raycastTarget = false;
    field->placeholder = Handle<Graphic>(ph);
    // Lies well below the field (y -450 to -350 against 170 to 230), so a tap on it is a press off
    // the field.
    MakeImage(canvas, "Elsewhere", {0, -400}, {200, 100});
    field->onValueChanged.AddListener([this](const std::string& s) { changes.push_back(s); });
    field->onEndEdit.AddListener([this](const std::string& s) { ends.push_back(s); });
    h.Step();
  }
  // The whole string goes in as one event in one frame, so a string of several characters acts as
  // a paste.
  void Type(const std::string& utf8) { h.Step({InputEvent::Typed(utf8)}); }
  void Press(KeyCode k, bool shift = false, bool ctrl = false) { h.Step({InputEvent::Key(k, shift, ctrl)}); }
  GameObject* canvas = nullptr;
  InputField* field = nullptr;
  std::vector<std::string> changes, ends;
};

// Refuses what lies outside the Basic Multilingual Plane (emoji and other pictographs).
char32_t RefuseAstral(const std::string&, int, char32_t c) { return c >= 0x10000 ? 0 : c; }

TEST_F(InputFieldTest, PastedTextGoesThroughTheHookCharacterByCharacterAndTheLimit) {
  field->onValidateInput = RefuseAstral;
  field->characterLimit = 3;
  ASSERT_TRUE(Tap(h, "Field"));
  ASSERT_TRUE(field->isFocused());
  Type("a\xF0\x9F\x98\x80" "b");  // "a😀b" pasted at once
  EXPECT_EQ(field->text(), "ab");
  // The refused emoji reports nothing, while each accepted character is reported separately
  // although all came in one event.
  EXPECT_EQ(changes, (std::vector<std::string>{"a", "ab"}));
  // One unit is left under the limit of 3, so "c" goes in and the rest is dropped.
  Type("cdef");
  EXPECT_EQ(field->text(), "abc");
  // With the hook gone the limit alone decides, and it counts UTF-16 units, not the emoji's four
  // UTF-8 bytes.
  field->onValidateInput = nullptr;
  field->SetText("a");
  Type("\xF0\x9F\x98\x80");  // two UTF-16 units fit after "a"
  EXPECT_EQ(field->text(), "a\xF0\x9F\x98\x80");
  Type("\xF0\x9F\x98\x80");  // two more would make 5
  EXPECT_EQ(field->text(), "a\xF0\x9F\x98\x80");
}

TEST_F(InputFieldTest, ContentTypesTable) {
  struct Row {
    InputField::ContentType type;
    const char* typed;
    const char* want;
  };
  using CT = InputField::ContentType;
  // Characters are judged against what was already accepted. A minus passes only in front, a
  // second point or @ is dropped while the digits or letters after it stay, and a name loses its
  // double space and second apostrophe and gets a capital at the start of each word.
  const Row rows[] = {
      {CT::Standard, "a-b 1!", "a-b 1!"},     {CT::IntegerNumber, "-12-3a", "-123"},
      {CT::DecimalNumber, "-1.2.3", "-1.23"}, {CT::Alphanumeric, "a-b_1", "ab1"},
      {CT::Pin, "12a3", "123"},               {CT::Name, "john  o'ne'il", "John O'neil"},
      {CT::EmailAddress, "a@b@c..d", "a@bc.d"}, {CT::Password, "pw1", "pw1"},
  };
  ASSERT_TRUE(Tap(h, "Field"));
  for (const Row& r : rows) {
    field->SetText("");
    field->contentType = r.type;
    Type(r.typed);
    EXPECT_EQ(field->text(), r.want) << r.typed;
  }
  // Reads what the last row left behind, so the password row must stay last.
  EXPECT_EQ(field->textComponent->text, "***");  // the password row: stars are shown
}

TEST_F(InputFieldTest, TextFromCodeSkipsValidationButKeepsTheLimit) {
  // This hook refuses everything and Pin takes only digits, so "xyz" can survive only if SetText
  // passes by both.
  field->onValidateInput = [](const std::string&, int, char32_t) -> char32_t { return 0; };
  field->contentType = InputField::ContentType::Pin;
  field->SetText("xyz\xF0\x9F\x98\x80");
  EXPECT_EQ(field->text(), "xyz\xF0\x9F\x98\x80");
  // Text from code is reported once as a whole, not once per character.
  EXPECT_EQ(changes.size(), 1u);
  field->characterLimit = 4;
  field->SetText("xyz\xF0\x9F\x98\x80");  // the emoji's two units do not fit after three
  EXPECT_EQ(field->text(), "xyz");
  field->SetTextWithoutNotify("q");
  EXPECT_EQ(field->text(), "q");
  // The two SetText calls made these reports; the silent write added none, yet the shown text
  // below still follows it.
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(field->textComponent->text, "q");
}

TEST_F(InputFieldTest, FocusByPressEndsWithAPressElsewhereOrEnter) {
  Type("ignored");  // not focused yet
  EXPECT_EQ(field->text(), "");
  EXPECT_TRUE(field->placeholder->enabled());
  ASSERT_TRUE(Tap(h, "Field"));
  Type("Ann");
  EXPECT_FALSE(field->placeholder->enabled());
  EXPECT_TRUE(ends.empty());
  ASSERT_TRUE(Tap(h, "Elsewhere"));
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Ann"}));
  Type("x");
  EXPECT_EQ(field->text(), "Ann");
  ASSERT_TRUE(Tap(h, "Field"));
  Type("e");
  Press(KeyCode::Return);
  EXPECT_FALSE(field->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Ann", "Anne"}));
}

TEST_F(InputFieldTest, AnotherFieldTakingTheFocusEndsTheEditing) {
  Image* bg = MakeImage(canvas, "Field2", {0, -200}, {400, 60});
  auto* second = bg->gameObject()->AddComponent<InputField>();
  h.Step();
  ASSERT_TRUE(Tap(h, "Field"));
  Type("Bo");
  second->ActivateInputField();  // from code, no press
  // Checked without a frame in between: taking the focus ends the other field's editing at once.
  EXPECT_FALSE(field->isFocused());
  EXPECT_TRUE(second->isFocused());
  EXPECT_EQ(ends, (std::vector<std::string>{"Bo"}));
  Type("x");
  EXPECT_EQ(field->text(), "Bo");
  EXPECT_EQ(second->text(), "x");
}

TEST_F(InputFieldTest, CaretAndSelectionEditing) {
  ASSERT_TRUE(Tap(h, "Field"));
  Type("hello");
  Press(KeyCode::Home);
  // Shift keeps the selection's start at 0 while the caret moves on to 2.
  Press(KeyCode::Right, true);
  Press(KeyCode::Right, true);
  EXPECT_EQ(field->selectedText(), "he");
  Type("J");  // replaces the selection
  EXPECT_EQ(field->text(), "Jllo");
  EXPECT_EQ(field->caretPosition(), 1);
  // From "Jllo", Backspace at the end leaves "Jll", Left puts the caret between the two l's, and
  // Delete removes the second one.
  Press(KeyCode::End);
  Press(KeyCode::Backspace);
  Press(KeyCode::Left);
  Press(KeyCode::Delete);
  EXPECT_EQ(field->text(), "Jl");
  Press(KeyCode::A, false, true);
  Press(KeyCode::Backspace);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(changes.back(), "");
}

TEST_F(InputFieldTest, TheCaretShowsWhileFocusedAndFollowsTheText) {
  ASSERT_TRUE(Tap(h, "Field"));
  GameObject* caret = canvas->Find("Field/Text/Caret");
  ASSERT_NE(caret, nullptr);
  EXPECT_TRUE(caret->activeSelf());
  // The field is still empty here, so this is the caret's place at the start of the text, to which
  // Home must return it.
  const float x0 = ui.ScreenRect(*caret).x;
  Type("WWW");
  const float x1 = ui.ScreenRect(*caret).x;
  EXPECT_GT(x1, x0 + 30);  // three wide letters at size 30
  Press(KeyCode::Home);
  EXPECT_NEAR(ui.ScreenRect(*caret).x, x0, 1e-3f);
  ASSERT_TRUE(Tap(h, "Elsewhere"));
  EXPECT_FALSE(caret->activeSelf());
}

}  // namespace
}  // namespace pel::test
