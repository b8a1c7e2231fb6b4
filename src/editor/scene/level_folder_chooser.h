// The editor's own folder chooser: a panel listing the folders below the current one (never above the
// data folder, never through a link), with steps into a folder and up, and a choose button that hands
// the current folder to the editor. Not responsible for checking typed paths (files/level_folder.h).
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/handle.h"

namespace pel {
class Text;
}

namespace pel::editor {

class LevelFolderChooser final : public ComponentT<LevelFolderChooser> {
 public:
  static constexpr int kRows = 8;
  std::string root;     // the data folder
  std::string current;  // inside root
  std::function<void(const std::string&)> onChosen;
  Handle<Text> pathText;
  std::vector<Handle<GameObject>> rows;

  // Shows the panel at `folder` (the data folder when `folder` is not inside it).
  void Open(const std::string& folder);
  void Enter(int row);
  void Up();
  void Choose();
  void Close();
  const std::vector<std::string>& listed() const { return children_; }

 private:
  void Redraw();
  std::vector<std::string> children_;
};

// The chooser's panel "FolderChooser" under `parent`, hidden.
LevelFolderChooser* BuildLevelFolderChooser(GameObject* parent);

}  // namespace pel::editor
