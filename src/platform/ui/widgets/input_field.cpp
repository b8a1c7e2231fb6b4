// Input field editing: per-character content rules and the validation hook, the UTF-16 limit, caret
// and selection moves, focus, the notifications, and the shown text, placeholder, caret and selection.
#include "platform/ui/widgets/input_field.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/engine.h"
#include "platform/render/text_layout.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_math.h"
#include "platform/ui/ui_system.h"

namespace pel {

namespace {

// Edits text as code points in `chars_` and keeps `utf8_` as its encoded mirror for callers and
// listeners. Typed characters pass through `Append` one by one, and `Changed` then re-encodes,
// redraws and notifies; text set from code takes the shorter path through `SetTextInternal`.
// `caret_` and `anchor_` index code points, and there is a selection exactly when they differ.
// Drawing ends in `ShowCaret`, which places the caret by measuring with `PrefixWidth`, while
// `IndexAt` turns a press back into an index. Focus is held both in `focused_` and in the UI
// system, so the two are changed together.
std::string EncodeUtf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) {
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      // The lead byte takes the high bits and each following byte six more: U+00E9 becomes C3 A9.
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | (c >> 12));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// Code points from U+10000 up need a surrogate pair in UTF-16, so a limit of 2 admits two letters
// or one emoji.
int Utf16Units(char32_t c) { return c >= 0x10000 ? 2 : 1; }
int Utf16Length(std::u32string_view s) {
  int n = 0;
  for (char32_t c : s) n += Utf16Units(c);
  return n;
}

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }
bool IsAsciiLetter(char32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
// Letters for names: ASCII letters and the Latin-1 and later letters (everything from U+00C0 except the
// two operators among them and the symbols and punctuation blocks).
bool IsNameLetter(char32_t c) {
  if (IsAsciiLetter(c)) return true;
  if (c < 0xC0 || c == 0xD7 || c == 0xF7) return false;
  return !(c >= 0x2000 && c <= 0x2BFF) && !(c >= 0xD800 && c <= 0xDFFF) && c < 0x1F000;
}

}  // namespace

// The copy keeps text, caret and selection positions, but starts unfocused and with empty handles
// for the caret and selection objects.
InputField::InputField(const InputField& o)
    : ComponentT<InputField>(o), PointerDownHandler(), TextInputHandler(), interactable(o.interactable),
      textComponent(o.textComponent), placeholder(o.placeholder), characterLimit(o.characterLimit),
      contentType(o.contentType), multiLine(o.multiLine), onValidateInput(o.onValidateInput),
      onValueChanged(o.onValueChanged), onEndEdit(o.onEndEdit), caretColor(o.caretColor),
      selectionColor(o.selectionColor), caretWidth(o.caretWidth), chars_(o.chars_), utf8_(o.utf8_),
      caret_(o.caret_), anchor_(o.anchor_) {}

void InputField::RemapReferences(const CloneMap& map) {
  map.Remap(textComponent);
  map.Remap(placeholder);
  map.Remap(caretObject_);
  map.Remap(selectionObject_);
  onValueChanged.Remap(map);
  onEndEdit.Remap(map);
}

void InputField::SetTextInternal(std::string utf8, bool notify) {
  std::u32string s = DecodeUtf8(utf8);
  if (!multiLine) std::erase(s, U'\n');
  // Cuts only between whole code points: with a limit of 3, two letters followed by an emoji keep
  // just the letters, since 2 + 2 exceeds 3.
  if (characterLimit > 0) {
    int units = 0;
    std::size_t keep = 0;
    while (keep < s.size() && units + Utf16Units(s[keep]) <= characterLimit) units += Utf16Units(s[keep++]);
    s.resize(keep);
  }
  // Compared after filtering and cutting, so input that reduces to the current text raises
  // nothing.
  if (s == chars_) return;
  chars_ = std::move(s);
  utf8_ = EncodeUtf8(chars_);
  // A shorter text could leave both positions past its end, and later substring and erase calls
  // rely on them being in range.
  caret_ = std::min(caret_, length());
  anchor_ = std::min(anchor_, length());
  Show();
  if (notify) onValueChanged.Invoke(utf8_);
}

char32_t InputField::ValidateByContentType(char32_t c) const {
  // The place where the character would go: the start of the selection, or the caret when there is
  // none. A result of 0 refuses the character.
  const int at = std::min(caret_, anchor_);
  const std::u32string& t = chars_;
  switch (contentType) {
    case ContentType::Standard:
    case ContentType::Password:
      return c;
    case ContentType::Pin:
      return IsDigit(c) ? c : 0;
    case ContentType::IntegerNumber:
      // Nothing may go in front of a leading minus: with "-5" and the caret at 0, a digit is
      // refused.
      if (IsDigit(c)) return (at == 0 && !t.empty() && t[0] == U'-') ? 0 : c;
      return (c == U'-' && at == 0 && (t.empty() || t[0] != U'-')) ? c : 0;
    case ContentType::DecimalNumber:
      if (IsDigit(c)) return (at == 0 && !t.empty() && t[0] == U'-') ? 0 : c;
      if (c == U'-') return (at == 0 && (t.empty() || t[0] != U'-')) ? c : 0;
      if (c == U'.') return t.find(U'.') == std::u32string::npos ? c : 0;
      return 0;
    case ContentType::Alphanumeric:
      return IsAsciiLetter(c) || IsDigit(c) ? c : 0;
    case ContentType::Name: {
      // The start of the text counts as following a space, so the first letter is capitalised and
      // a leading space is refused.
      const char32_t before = at > 0 ? t[at - 1] : U' ';
      if (IsNameLetter(c)) {
        // The first letter of each word is upper case (ASCII letters).
        if (before == U' ' && c >= U'a' && c <= U'z') return c - U'a' + U'A';
        return c;
      }
      if (c == U' ') return at > 0 && before != U' ' ? c : 0;
      // One apostrophe in the whole text, and only directly after a letter.
      if (c == U'\'') return at > 0 && IsNameLetter(before) && t.find(U'\'') == std::u32string::npos ? c : 0;
      return 0;
    }
    case ContentType::EmailAddress: {
      if (IsAsciiLetter(c) || IsDigit(c)) return c;
      if (c == U'@') return t.find(U'@') == std::u32string::npos ? c : 0;
      if (c == U'.') {
        // The start counts as following a dot, which refuses both a leading dot and two in a row.
        const char32_t before = at > 0 ? t[at - 1] : U'.';
        return before != U'.' ? c : 0;
      }
      static const std::u32string kAllowed = U"!#$%&'*+-/=?^_`{|}~";
      return kAllowed.find(c) != std::u32string::npos ? c : 0;
    }
  }
  return c;
}

// Returns false without a selection, so Backspace and Delete can fall back to one character.
// `utf8_` is not updated here; callers follow up with `Changed`.
bool InputField::DeleteSelection() {
  if (caret_ == anchor_) return false;
  const int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  chars_.erase(static_cast<std::size_t>(a), static_cast<std::size_t>(b - a));
  caret_ = anchor_ = a;
  return true;
}

bool InputField::Append(char32_t c) {
  if (c == U'\r') c = U'\n';
  if (c == U'\n' && !multiLine) return false;
  // Refuses control characters except line breaks and tabs.
  if (c < 0x20 && c != U'\n' && c != U'\t') return false;
  c = ValidateByContentType(c);
  if (c == 0) return false;
  if (onValidateInput) {
    // The hook may substitute another character, and its result is not put through the content
    // rule again. It reads `utf8_`, which must therefore match `chars_` at this point.
    c = onValidateInput(utf8_, std::min(caret_, anchor_), c);
    if (c == 0) return false;
  }
  const int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  // The length once the selection is replaced: "hello" with "ell" selected gives 5 - 3 + 1 = 3.
  // Testing before `DeleteSelection` leaves the selection intact when the character is refused.
  const int after = Utf16Length(chars_) - Utf16Length(std::u32string_view(chars_).substr(a, b - a)) + Utf16Units(c);
  if (characterLimit > 0 && after > characterLimit) return false;
  DeleteSelection();
  chars_.insert(chars_.begin() + caret_, c);
  caret_ = anchor_ = caret_ + 1;
  return true;
}

void InputField::Changed() {
  // Encoding comes before `Show` and the event, as both use `utf8_`.
  utf8_ = EncodeUtf8(chars_);
  Show();
  onValueChanged.Invoke(utf8_);
}

void InputField::OnTextInput(std::string_view utf8) {
  if (!focused_ || !interactable) return;
  // A handle can tell that a listener destroyed the field, which `this` cannot.
  const Handle<InputField> self(this);
  for (char32_t c : DecodeUtf8(utf8)) {
    if (!Append(c)) continue;
    Changed();  // one notification per character taken
    if (!self || !focused_) return;  // a listener destroyed the field or ended the editing
  }
}

void InputField::OnKeyDown(KeyCode key, bool shift, bool ctrl) {
  if (!focused_ || !interactable) return;
  // Other Ctrl combinations are swallowed, so they neither move the caret nor delete.
  if (ctrl) {
    if (key == KeyCode::A) SelectAll();
    return;
  }
  const int n = length();
  // With Shift the anchor stays put and the selection grows or shrinks; without it the anchor
  // follows and the selection collapses.
  auto moveTo = [&](int to) {
    caret_ = std::clamp(to, 0, n);
    if (!shift) anchor_ = caret_;
    ShowCaret();
  };
  switch (key) {
    case KeyCode::Backspace:
      if (!DeleteSelection()) {
        // At the start there is nothing to remove, so no change is notified.
        if (caret_ == 0) return;
        chars_.erase(static_cast<std::size_t>(caret_ - 1), 1);
        caret_ = anchor_ = caret_ - 1;
      }
      Changed();
      return;
    case KeyCode::Delete:
      if (!DeleteSelection()) {
        if (caret_ >= n) return;
        chars_.erase(static_cast<std::size_t>(caret_), 1);
      }
      Changed();
      return;
    case KeyCode::Left:
      // Without Shift, a selection collapses to its near edge instead of moving one further: from
      // 2..5, Left gives 2 and Right gives 5.
      if (!shift && caret_ != anchor_) return moveTo(std::min(caret_, anchor_));
      return moveTo(caret_ - 1);
    case KeyCode::Right:
      if (!shift && caret_ != anchor_) return moveTo(std::max(caret_, anchor_));
      return moveTo(caret_ + 1);
    case KeyCode::Home:
      return moveTo(0);
    case KeyCode::End:
      return moveTo(n);
    case KeyCode::Return:
      if (multiLine) {
        // Goes through `Append`, so the content rule, hook and limit apply to line breaks too.
        if (Append(U'\n')) Changed();
      } else {
        DeactivateInputField();
      }
      return;
    default:
      return;
  }
}

void InputField::SetCaretPosition(int index) {
  caret_ = anchor_ = std::clamp(index, 0, length());
  ShowCaret();
}

void InputField::SelectAll() {
  anchor_ = 0;
  caret_ = length();
  ShowCaret();
}

std::string InputField::selectedText() const {
  const int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  return EncodeUtf8(std::u32string_view(chars_).substr(a, b - a));
}

void InputField::ActivateInputField() {
  if (!interactable || !isActiveAndEnabled()) return;
  UiSystem* ui = UiSystem::Of(engine());
  if (!ui) return;
  ui->SetTextFocus(this);  // another focused field is told it lost the focus
  // A field that already has the focus keeps its caret and selection.
  if (!focused_) {
    focused_ = true;
    caret_ = anchor_ = length();
  }
  ShowCaret();
}

void InputField::DeactivateInputField() {
  if (!focused_) return;
  // Cleared before the UI system is told, so a call back through `OnTextFocusLost` stops at the
  // check above and `onEndEdit` is raised once.
  focused_ = false;
  anchor_ = caret_;
  if (UiSystem* ui = UiSystem::Of(engine())) ui->ClearTextFocus(this);
  ShowCaret();
  onEndEdit.Invoke(utf8_);
}

void InputField::OnTextFocusLost() { DeactivateInputField(); }

void InputField::OnDisable() {
  // Hidden or disabled while editing: the focus goes, silently (the owner may be tearing down).
  if (!focused_) return;
  focused_ = false;
  if (UiSystem* ui = UiSystem::Of(engine())) ui->ClearTextFocus(this);
  ShowCaret();
}

void InputField::OnPointerDown(PointerEventData& e) {
  if (!interactable) return;
  // Read before activation: the press that takes the focus leaves the caret at the end, and only
  // later presses place it.
  const bool was = focused_;
  ActivateInputField();
  if (was && focused_) SetCaretPosition(IndexAt(e.position));
}

// --- What it shows

void InputField::Show() {
  if (Text* t = textComponent.Get()) {
    // One star per code point, so caret indices fit the masked text as well.
    const std::string shown = contentType == ContentType::Password ? std::string(chars_.size(), '*') : utf8_;
    if (t->text != shown) t->SetText(shown);
  }
  if (Graphic* p = placeholder.Get(); p && p->enabled() != chars_.empty()) p->SetEnabled(chars_.empty());
  ShowCaret();
}

// Measures from the start of the line holding `index`, not from the start of the text: in
// "ab\ncd", index 4 measures just "c". Gives 0 when there is no text component, UI system or font.
float InputField::PrefixWidth(int index) const {
  const Text* t = textComponent.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!t || !ui || index <= 0) return 0.0f;
  const FontId font = t->font >= 0 ? t->font : ui->defaultFont();
  if (font < 0) return 0.0f;
  TextStyle style;
  style.font = font;
  style.fontSize = t->fontSize;
  style.bold = t->bold;
  std::u32string_view line = std::u32string_view(chars_).substr(0, static_cast<std::size_t>(index));
  if (const auto nl = line.rfind(U'\n'); nl != std::u32string_view::npos) line = line.substr(nl + 1);
  const std::string prefix =
      contentType == ContentType::Password ? std::string(line.size(), '*') : EncodeUtf8(line);
  return PreferredTextWidth(ui->atlas(), prefix, style);
}

int InputField::IndexAt(Vec2 screenPoint) const {
  const Text* t = textComponent.Get();
  UiSystem* ui = UiSystem::Of(engine());
  if (!t || !ui) return length();
  const auto inv = Invert(ui->LocalToScreen(*t->gameObject()));
  // A transform that cannot be inverted, such as one scaled to zero, falls back to the end of the
  // text.
  if (!inv) return length();
  const Rect2 r = t->rectTransform()->rect();
  const float full = PrefixWidth(length());
  // The remainder is the alignment's column, giving 0, 0.5 or 1 of the free width. Text 80 wide
  // centred in a rect of 200 starts 60 from the left edge.
  const float align = (static_cast<int>(t->alignment) % 3) * 0.5f;
  const float x = Apply(*inv, screenPoint).x - (r.xMin() + (r.width - full) * align);
  // The boundary nearest the point.
  int best = 0;
  float bestDist = std::fabs(x);
  for (int i = 1; i <= length(); ++i) {
    const float d = std::fabs(x - PrefixWidth(i));
    // The strict comparison keeps the earlier boundary on a tie.
    if (d < bestDist) {
      bestDist = d;
      best = i;
    }
  }
  return best;
}

void InputField::ShowCaret() {
  Text* t = textComponent.Get();
  Engine* eng = engine();
  if (!t || !eng) return;
  GameObject* host = t->gameObject();
  // Creates the object the first time it is needed with focus, then only switches it on and off.
  // Returns null when unfocused and not yet created.
  auto ensure = [&](Handle<GameObject>& h, const char* name, Color color) -> RectTransform* {
    if (!h) {
      if (!focused_) return nullptr;
      GameObject* o = eng->CreateObject(name, host);
      auto* img = o->AddComponent<Image>();
      // Lets presses pass to what lies beneath instead of stopping at the caret or selection.
      img->raycastTarget = false;
      img->color = color;
      h = Handle<GameObject>(o);
    }
    h->SetActive(focused_);
    return RectTransform::Of(h.Get());
  };
  RectTransform* caret = ensure(caretObject_, "Caret", caretColor);
  RectTransform* sel = ensure(selectionObject_, "Selection", selectionColor);
  if (!focused_ || !caret || !sel) return;
  const Rect2 r = t->rectTransform()->rect();
  const float full = PrefixWidth(length());
  const float alignX = (static_cast<int>(t->alignment) % 3) * 0.5f;
  // The quotient is the alignment's row, with 0 at the top.
  const float alignY = (static_cast<int>(t->alignment) / 3) * 0.5f;
  const float lineH = std::min(r.height, t->fontSize * 1.2f);
  const float left = r.xMin() + (r.width - full) * alignX;
  // In a rect 60 high with a line of 24, middle alignment puts the line's top 18 below the rect's
  // top and its bottom 42 below.
  const float bottom = r.yMax() - lineH - (r.height - lineH) * alignY;
  // Own-space corners become offsets from the host's bottom-left anchor point.
  auto place = [&](RectTransform* rt, float x0, float x1) {
    rt->SetPivot({0, 0});
    rt->SetPlacement({0, 0}, {0, 0}, {x1 - x0, lineH}, {x0 - r.xMin(), bottom - r.yMin(), 0});
  };
  const float cx = left + PrefixWidth(caret_);
  place(caret, cx - caretWidth * 0.5f, cx + caretWidth * 0.5f);
  const int a = std::min(caret_, anchor_), b = std::max(caret_, anchor_);
  // `ensure` switched the object on with the focus, so an empty selection has to be hidden again
  // here.
  sel->gameObject()->SetActive(a != b);
  if (a != b) place(sel, left + PrefixWidth(a), left + PrefixWidth(b));
}

}  // namespace pel
