// The input field: a line (or lines) of text edited with typed or pasted characters and editing keys
// while it has the focus (a press on it takes the focus, a press elsewhere or Enter on a single line
// ends the editing). Every character, typed or pasted, goes through the content type's rule and then the
// validation hook one by one, and either may refuse it; the character limit counts UTF-16 units. Text
// set from code skips both (the limit still applies). onValueChanged follows every change, onEndEdit the
// end of editing. Shows the text (stars for passwords), the placeholder while empty, and, while
// focused, a caret and the selection. Not responsible for the on-screen keyboard.
#pragma once

#include <functional>
#include <string>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"
#include "platform/ui/color.h"
#include "platform/ui/graphic.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/ui_event.h"

namespace pel {

class InputField final : public ComponentT<InputField>, public PointerDownHandler, public TextInputHandler {
 public:
  enum class ContentType { Standard, IntegerNumber, DecimalNumber, Alphanumeric, Name, EmailAddress, Password, Pin };
  // Gets the text so far, the character index where `added` would go, and the character; returns the
  // character to insert, or 0 to refuse it.
  using Validator = std::function<char32_t(const std::string& text, int index, char32_t added)>;

  InputField() = default;
  InputField(const InputField& other);

  bool interactable = true;
  Handle<Text> textComponent;
  Handle<Graphic> placeholder;
  int characterLimit = 0;  // 0: none
  ContentType contentType = ContentType::Standard;
  bool multiLine = false;
  Validator onValidateInput;
  UiEvent<std::string> onValueChanged;
  UiEvent<std::string> onEndEdit;
  Color caretColor{0.2f, 0.2f, 0.2f, 1};
  Color selectionColor{0.66f, 0.81f, 1.0f, 0.75f};
  float caretWidth = 2.0f;

  const std::string& text() const { return utf8_; }
  // From code: no content rule, no validation hook; the limit applies. Notifies on a real change.
  void SetText(std::string utf8) { SetTextInternal(std::move(utf8), true); }
  void SetTextWithoutNotify(std::string utf8) { SetTextInternal(std::move(utf8), false); }

  bool isFocused() const { return focused_; }
  // Takes the focus (the caret goes to the end of the text).
  void ActivateInputField();
  // Gives the focus up and raises onEndEdit.
  void DeactivateInputField();

  // Character positions (code points). The selection runs between anchor and caret.
  int caretPosition() const { return caret_; }
  int selectionAnchor() const { return anchor_; }
  void SetCaretPosition(int index);
  void SelectAll();
  std::string selectedText() const;
  int length() const { return static_cast<int>(chars_.size()); }

  // TextInputHandler: what the UI system hands the focused field. Ctrl+A selects all.
  void OnTextInput(std::string_view utf8) override;
  void OnKeyDown(KeyCode key, bool shift, bool ctrl) override;
  void OnTextFocusLost() override;
  void OnPointerDown(PointerEventData& e) override;
  void Awake() override { Show(); }
  void Start() override { Show(); }
  void OnDisable() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  void SetTextInternal(std::string utf8, bool notify);
  // One typed or pasted character: content rule, hook, limit, then inserted over the selection.
  bool Append(char32_t c);
  char32_t ValidateByContentType(char32_t c) const;
  bool DeleteSelection();
  void Changed();
  void Show();
  void ShowCaret();
  float PrefixWidth(int index) const;
  int IndexAt(Vec2 screenPoint) const;
  std::u32string chars_;
  std::string utf8_;
  int caret_ = 0, anchor_ = 0;
  bool focused_ = false;
  Handle<GameObject> caretObject_, selectionObject_;
};

}  // namespace pel
