// A loaded scene: a name and its root objects (owned), plus the asynchronous load operation the
// engine hands back from LoadSceneAsync. Scenes are built by named builder functions registered
// with the engine ("LoadingScene", "MainScene", ...); this file holds no scene content.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace pel {

class Engine;
class GameObject;

class Scene {
 public:
  explicit Scene(std::string name) : name_(std::move(name)) {}
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
  ~Scene();

  const std::string& name() const { return name_; }
  std::size_t rootCount() const { return roots_.size(); }
  GameObject* GetRoot(std::size_t i) const { return i < roots_.size() ? roots_[i].get() : nullptr; }
  const std::vector<std::unique_ptr<GameObject>>& roots() const { return roots_; }
  // False while the builder runs: its objects are not yet active in the hierarchy.
  bool live() const { return live_; }

 private:
  friend class Engine;
  friend class GameObject;
  std::string name_;
  std::vector<std::unique_ptr<GameObject>> roots_;
  bool live_ = true;
};

// Builds a scene's content: create roots with engine.CreateObject (they land in `scene`).
using SceneBuilder = std::function<void(Engine& engine, Scene& scene)>;

enum class SceneLoadMode {
  Single,    // destroy every root not marked to survive, then build the new scene
  Additive,  // build the new scene beside the loaded ones
};

// Progress of a LoadSceneAsync. Progress rises once per frame from 0 to 1; when it reaches 1 the
// scene is built and the engine's sceneLoaded event is raised, in that frame.
class SceneLoadOperation {
 public:
  const std::string& sceneName() const { return sceneName_; }
  float progress() const { return progress_; }
  bool isDone() const { return done_; }

 private:
  friend class Engine;
  std::string sceneName_;
  SceneLoadMode mode_ = SceneLoadMode::Single;
  float progress_ = 0.0f;
  int framesDone_ = 0;
  bool done_ = false;
};

}  // namespace pel
