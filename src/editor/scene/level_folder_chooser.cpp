// The editor's folder chooser (level_folder_chooser.h).
#include "editor/scene/level_folder_chooser.h"

#include <filesystem>

#include "editor/files/level_folder.h"
#include "editor/scene/editor_widgets.h"
#include "platform/ui/graphic.h"
#include "shell/locale/locale_text_ugui.h"
#include "shell/windows/window_parts.h"

namespace pel::editor {

// Walks the folders below a root and hands the picked one to a callback. Opening, entering and
// going up each pass a candidate through CheckedLevelFolder and replace the current folder only
// with a checked result, except that opening falls back to the raw root when even the root fails
// its check. A redraw then lists the current folder again, and the row buttons refer to that
// listing by index. The builder wires the buttons and leaves the panel hidden until it is opened.
void LevelFolderChooser::Open(const std::string& folder) {
  auto checked = CheckedLevelFolder(root, folder);
  if (checked.ok()) {
    current = *checked;
  } else {
    auto base = CheckedLevelFolder(root, "");
    current = base.ok() ? *base : root;
  }
  gameObject()->SetActive(true);
  Redraw();
}

void LevelFolderChooser::Enter(int row) {
  // The row number indexes the listing of the last redraw, so a click on a row with no folder
  // behind it must stop here.
  if (row < 0 || row >= static_cast<int>(children_.size()) || row >= kRows) return;
  // The name comes from the listing; the result is checked again (a folder may have become a link).
  auto next = CheckedLevelFolder(root, (std::filesystem::path(current) / children_[static_cast<std::size_t>(row)]).string());
  // A refused folder leaves both the current folder and the shown list as they were.
  if (!next.ok()) return;
  current = *next;
  Redraw();
}

void LevelFolderChooser::Up() {
  auto base = CheckedLevelFolder(root, "");
  // The root is compared in its checked form because the current folder normally holds a checked
  // path too; at the root the step up ends here.
  if (!base.ok() || current == *base) return;
  auto up = CheckedLevelFolder(root, std::filesystem::path(current).parent_path().string());
  if (up.ok()) current = *up;
  Redraw();
}

void LevelFolderChooser::Choose() {
  // The callback runs before the panel hides; with none set, choosing just closes.
  if (onChosen) onChosen(current);
  Close();
}

void LevelFolderChooser::Close() { gameObject()->SetActive(false); }

void LevelFolderChooser::Redraw() {
  children_ = ChildFolders(current);
  if (Text* t = pathText.Get()) t->SetText(current);
  // The rows set the limit, not the folders: with 12 folders the first 8 are shown, and with 3 the
  // last five rows are hidden.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    GameObject* row = rows[i].Get();
    if (!row) continue;
    const bool shown = i < children_.size();
    row->SetActive(shown);
    if (shown)
      if (GameObject* label = row->Find("Text")) label->GetComponent<Text>()->SetText(children_[i]);
  }
}

LevelFolderChooser* BuildLevelFolderChooser(GameObject* parent) {
  GameObject* o = AddBox(parent, "FolderChooser", {520, 520});
  AddImage(o, Color{0.1f, 0.12f, 0.18f, 0.97f});
  auto* chooser = o->AddComponent<LevelFolderChooser>();
  AddTextById(o, "txt_title", "txt_editorChooseFolder", {480, 40}, {0, 230}, 26);
  GameObject* pathObject = AddBox(o, "txt_path", {490, 50}, {0, 185});
  Text* path = pathObject->AddComponent<Text>();
  path->fontSize = 16;
  path->wrap = true;
  path->alignment = TextAnchor::MiddleCenter;
  chooser->pathText = path;
  for (int i = 0; i < LevelFolderChooser::kRows; ++i) {
    // Rows step down by 44 for a height of 38, from y 135 for row 0 to -173 for row 7, which stays
    // above the buttons at -225.
    Button* row = AddSmallButton(o, "folder_" + std::to_string(i), "txt_editorFolder", {440, 38},
                                 {0, 135 - 44.0f * static_cast<float>(i)}, 20);
    // Folder names are shown as they are, never as text ids.
    if (GameObject* label = row->gameObject()->Find("Text")) label->RemoveComponent<LocaleText_uGUI>();
    row->AddListener([chooser, i] { chooser->Enter(i); });
    chooser->rows.emplace_back(row->gameObject());
  }
  AddSmallButton(o, "btnUp", "txt_editorFolderUp", {150, 48}, {-170, -225}, 22)->AddListener([chooser] { chooser->Up(); });
  AddSmallButton(o, "btnChoose", "txt_editorFolderChoose", {150, 48}, {0, -225}, 22, kGoColor)
      ->AddListener([chooser] { chooser->Choose(); });
  AddSmallButton(o, "btnClose", "txt_close", {150, 48}, {170, -225}, 22)->AddListener([chooser] { chooser->Close(); });
  o->SetActive(false);
  return chooser;
}

}  // namespace pel::editor
