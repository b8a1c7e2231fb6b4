// Building the --dump JSON (see frame_dump.h).
#include "frame_dump.h"

#include "platform/engine/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "shell/windows/window_stack_dump.h"

namespace pel {

namespace {

nlohmann::json DumpObject(const GameObject& obj, UiSystem* ui) {
  nlohmann::json j;
  j["name"] = obj.name();
  j["activeSelf"] = obj.activeSelf();
  j["active"] = obj.activeInHierarchy();
  if (ui != nullptr && obj.GetComponent<RectTransform>() != nullptr) {
    RectF r = ui->ScreenRect(obj);
    j["rect"] = {r.x, r.y, r.w, r.h};
  }
  if (const Text* t = obj.GetComponent<Text>()) j["text"] = t->text;
  nlohmann::json children = nlohmann::json::array();
  for (const auto& c : obj.children()) children.push_back(DumpObject(*c, ui));
  j["children"] = std::move(children);
  return j;
}

}  // namespace

nlohmann::json BuildFrameDump(const Engine& engine) {
  nlohmann::json out;
  out["frame"] = engine.frameCount();
  out["time"] = engine.timeSeconds();
  out["screen"] = {engine.screenWidth(), engine.screenHeight()};
  nlohmann::json windows = WindowStackJson();
  out["topWindow"] = windows.empty() ? nlohmann::json() : windows.front()["name"];
  out["windows"] = std::move(windows);
  UiSystem* ui = UiSystem::Of(&engine);
  nlohmann::json objects = nlohmann::json::array();
  engine.ForEachRoot([&](const GameObject& root) {
    objects.push_back(DumpObject(root, ui));
    return true;
  });
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace pel
