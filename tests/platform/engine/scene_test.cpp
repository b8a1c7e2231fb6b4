// Scenes: named builders, single and additive loads, the asynchronous load's progress and its
// "loaded" event, and roots marked to survive.
#include <gtest/gtest.h>

#include "probe.h"
#include "support/engine_harness.h"

namespace pel::test {
namespace {

// Loads small registered scenes and checks which objects exist, when their callbacks run and what
// outlives a load. SceneFixture registers two builders under names, and a builder runs when a test
// loads its scene. ManagerA records whether it could find ManagerB during Awake and how often it
// was started, which exposes the order of building, waking and starting. LevelKeeper carries a
// number across a load to show that a marked root keeps its state.
class LevelKeeper : public ComponentT<LevelKeeper> {
 public:
  int level = 0;
};

class ManagerA : public ComponentT<ManagerA> {
 public:
  bool foundBInAwake = false;
  int starts = 0;
  // Only declared here, because the body names ManagerB, which is declared further down.
  void Awake() override;
  void Start() override { ++starts; }
};
class ManagerB : public ComponentT<ManagerB> {};
void ManagerA::Awake() { foundBInAwake = engine()->FindComponent<ManagerB>() != nullptr; }

struct SceneFixture : ::testing::Test {
  EngineHarness h;
  void SetUp() override {
    h.engine().RegisterScene("LoadingScene", [](Engine& e, Scene&) { e.CreateObject("Loader"); });
    h.engine().RegisterScene("MainScene", [](Engine& e, Scene&) {
      // ManagerA is created before ManagerB exists, so its Awake can find ManagerB only if waking
      // is held back until the builder has finished.
      e.CreateObject("Managers")->AddComponent<ManagerA>();
      e.CreateObject("Other")->AddComponent<ManagerB>();
      e.CreateObject("UICanvas");
    });
  }
};

TEST_F(SceneFixture, ABuiltSceneRunsCreationAfterTheWholeSceneExists) {
  std::vector<std::string> loaded;
  // Subscribed before the load, since the event is raised by the time LoadScene returns.
  h.engine().sceneLoaded.Subscribe([&](const std::string& n) { loaded.push_back(n); });
  Scene* s = h.engine().LoadScene("MainScene");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(h.engine().activeScene(), s);
  EXPECT_EQ(s->rootCount(), 3u);
  EXPECT_TRUE(h.engine().FindComponent<ManagerA>()->foundBInAwake);
  EXPECT_EQ(loaded, (std::vector<std::string>{"MainScene"}));
  EXPECT_EQ(h.engine().LoadScene("NoSuchScene"), nullptr);
}

TEST_F(SceneFixture, AsyncLoadReportsRisingProgressThenBuildsOnceAndKeepsSurvivors) {
  h.engine().LoadScene("LoadingScene");
  GameObject* loader = h.engine().FindObject("Loader");
  // The loader and the keeper are marked and LoadingOnly is not, so one load shows both outcomes.
  h.engine().SetSurvivesSceneLoad(loader);
  GameObject* keeper = h.engine().CreateObject("LevelCreaterManager");
  keeper->AddComponent<LevelKeeper>()->level = 12;
  h.engine().SetSurvivesSceneLoad(keeper);
  GameObject* doomed = h.engine().CreateObject("LoadingOnly");
  Handle<GameObject> hd = doomed;
  h.Step();

  int loadedEvents = 0;
  h.engine().sceneLoaded.Subscribe([&](const std::string&) { ++loadedEvents; });
  auto op = h.engine().LoadSceneAsync("MainScene");
  ASSERT_TRUE(op);
  std::vector<float> progress;
  while (!op->isDone()) {
    h.Step();
    progress.push_back(op->progress());
    // Ends the test if the load never finishes, instead of looping forever.
    ASSERT_LT(progress.size(), 100u);
  }
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  EXPECT_EQ(progress.back(), 1.0f);
  // One value is recorded per Step, so the list length is the number of frames the load took.
  EXPECT_EQ(progress.size(), static_cast<std::size_t>(Engine::kSceneLoadFrames));
  EXPECT_EQ(loadedEvents, 1);
  EXPECT_FALSE(hd) << "roots not marked to survive are destroyed";
  ASSERT_NE(h.engine().FindObject("Loader"), nullptr);
  EXPECT_EQ(h.engine().FindComponent<LevelKeeper>()->level, 12);
  auto* a = h.engine().FindComponent<ManagerA>();
  ASSERT_NE(a, nullptr);
  // The last Step of the loop built the scene, but Start has not run yet. It takes one more frame.
  EXPECT_EQ(a->starts, 0);
  h.Step();
  EXPECT_EQ(a->starts, 1) << "the managers start while the loader is still shown";
  // The loader removes itself later.
  h.engine().Destroy(h.engine().FindObject("Loader"), 0.5);
  // Passes the 0.5 second delay given to Destroy, after which the loader must be gone.
  h.Advance(0.6);
  EXPECT_EQ(h.engine().FindObject("Loader"), nullptr);
  h.Steps(3);
  EXPECT_EQ(loadedEvents, 1);
}

TEST_F(SceneFixture, ARootMarkedToSurviveWhileItsSceneIsBuiltComesAlive) {
  h.engine().RegisterScene("Editor", [](Engine& e, Scene&) {
    GameObject* keeper = e.CreateObject("LevelCreaterManager");
    keeper->AddComponent<ManagerA>();
    // Marked while the builder is still running, so the root changes to the survivor scene before
    // its creation callbacks have been seen through.
    e.SetSurvivesSceneLoad(keeper);
  });
  h.engine().LoadScene("Editor");
  GameObject* keeper = h.engine().FindObject("LevelCreaterManager");
  ASSERT_NE(keeper, nullptr);
  EXPECT_EQ(keeper->scene(), &h.engine().survivorScene());
  h.engine().LoadScene("LoadingScene");
  EXPECT_EQ(h.engine().FindObject("LevelCreaterManager"), keeper);
  h.Step();
  // Exactly one Start shows that neither the change of scene nor the second load skipped or
  // repeated it.
  EXPECT_EQ(keeper->GetComponent<ManagerA>()->starts, 1);
}

TEST_F(SceneFixture, AdditiveLoadKeepsTheLoadedScenes) {
  h.engine().LoadScene("LoadingScene");
  h.engine().LoadScene("MainScene", SceneLoadMode::Additive);
  EXPECT_EQ(h.engine().loadedScenes().size(), 2u);
  EXPECT_NE(h.engine().FindObject("Loader"), nullptr);
  EXPECT_NE(h.engine().FindObject("UICanvas"), nullptr);
  // An additive load leaves the active scene as it was, although MainScene was loaded last.
  EXPECT_EQ(h.engine().activeScene()->name(), "LoadingScene");
  EXPECT_NE(h.engine().GetScene("MainScene"), nullptr);
}

}  // namespace
}  // namespace pel::test
