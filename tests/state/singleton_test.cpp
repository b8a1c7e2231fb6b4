// The manager base: lookup, creation on first use, and the first-instance rule, on the real engine.
#include "state/core/singleton.h"

#include <gtest/gtest.h>

#include "platform/engine/engine.h"

namespace pel {
namespace {

class Manager : public Singleton<Manager> {
 public:
  int ownAwakes = 0;  // Awake calls that went past the base's rule
  void Awake() override {
    Singleton<Manager>::Awake();
    if (instance.Get() != this) return;
    ++ownAwakes;
  }
};

// Reads the manager from its own creation step, which may run before the manager's.
class EarlyReader : public ComponentT<EarlyReader> {
 public:
  Handle<Manager> seen;
  void Awake() override { seen = Manager::Instance(); }
};

class SingletonTest : public ::testing::Test {
 protected:
  void SetUp() override { Manager::instance.Reset(); }
  Engine engine_;
};

TEST_F(SingletonTest, InstanceReadBeforeTheCreationStepKeepsItsObject) {
  auto tmpl = GameObject::MakeTemplate("Window");
  tmpl->CreateChild("Reader")->AddComponent<EarlyReader>();
  tmpl->CreateChild("Managers")->AddComponent<Manager>();
  GameObject* window = engine_.Instantiate(*tmpl);

  GameObject* managers = window->Find("Managers");
  ASSERT_NE(managers, nullptr);
  Manager* placed = managers->GetComponent<Manager>();
  ASSERT_NE(placed, nullptr);
  EXPECT_TRUE(managers->alive());
  EXPECT_EQ(window->Find("Reader")->GetComponent<EarlyReader>()->seen.Get(), placed);
  EXPECT_EQ(Manager::Instance(), placed);
  EXPECT_EQ(placed->ownAwakes, 1);
  EXPECT_EQ(engine_.FindComponents<Manager>().size(), 1u);  // no extra object was made
}

TEST_F(SingletonTest, SecondCopyDestroysItsOwnObject) {
  GameObject* first = engine_.CreateObject("First");
  Manager* m1 = first->AddComponent<Manager>();
  GameObject* second = engine_.CreateObject("Second");
  Manager* m2 = second->AddComponent<Manager>();
  EXPECT_TRUE(first->alive());
  EXPECT_FALSE(second->alive());
  EXPECT_EQ(m2->ownAwakes, 0);
  EXPECT_EQ(engine_.FindObject("Second"), nullptr);
  EXPECT_EQ(Manager::Instance(), m1);

  // A template holding a manager, copied while one exists: the copy's whole object goes.
  auto tmpl = GameObject::MakeTemplate("ManagerHolder");
  tmpl->AddComponent<Manager>();
  GameObject* copy = engine_.Instantiate(*tmpl);
  EXPECT_FALSE(copy->alive());
  engine_.Step(16'667);
  EXPECT_EQ(Manager::Instance(), m1);
  EXPECT_EQ(engine_.FindComponents<Manager>().size(), 1u);
}

TEST_F(SingletonTest, AfterDestroyTheNextLookupFindsOrCreates) {
  GameObject* first = engine_.CreateObject("First");
  first->AddComponent<Manager>();
  GameObject* waiting = engine_.CreateObject("Waiting");
  waiting->SetActive(false);
  Manager* later = waiting->AddComponent<Manager>();  // no creation step while inactive

  engine_.Destroy(first);
  waiting->SetActive(true);  // its creation step now finds no live instance
  EXPECT_TRUE(waiting->alive());
  EXPECT_EQ(Manager::Instance(), later);

  engine_.Destroy(waiting);
  EXPECT_EQ(Manager::instance.Get(), nullptr);  // absent at once
  Manager* made = Manager::Instance();
  ASSERT_NE(made, nullptr);
  EXPECT_NE(made, later);
  EXPECT_TRUE(made->gameObject()->alive());
  EXPECT_NE(made->gameObject()->name().find("Manager"), std::string::npos);
  EXPECT_EQ(Manager::Instance(), made);
  engine_.Step(16'667);
  EXPECT_EQ(engine_.FindComponents<Manager>().size(), 1u);
}

TEST(SingletonNoEngine, InstanceWithoutAnEngineIsNull) {
  EXPECT_EQ(Engine::Current(), nullptr);
  EXPECT_EQ(Manager::Instance(), nullptr);
}

}  // namespace
}  // namespace pel
