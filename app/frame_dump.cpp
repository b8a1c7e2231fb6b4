// Building the --dump JSON (see frame_dump.h).
#include "frame_dump.h"

#include "shell/script/cell_identity.h"
#include "platform/engine/engine.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "shell/audio/audio_manager.h"
#include "shell/audio/ui_audio_controller.h"
#include "shell/windows/window_stack_dump.h"
#include "state/profile/user_profile.h"

namespace pel {

namespace {

// Builds one JSON snapshot of the running game from the engine, the window stack, the audio
// controller and the player's profile. The object tree is walked depth first from each root, and
// every object carries its children inside it. Parts that do not exist yet, such as the profile or
// the audio controller, become null, so a dump can be taken early in a run. Object fields that do
// not apply are left out instead.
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
  if (const CellIdentity* cell = obj.GetComponent<CellIdentity>()) {
    if (cell->cellId >= 0) j["cellId"] = cell->cellId;
    j["group"] = cell->group;
  }
  nlohmann::json children = nlohmann::json::array();
  for (const auto& c : obj.children()) children.push_back(DumpObject(*c, ui));
  j["children"] = std::move(children);
  return j;
}

// How many of the newest one-shot names a source reports.
constexpr std::size_t kLastEffects = 5;

// A missing source and a source without a clip stay distinguishable: the first is null as a whole,
// the second an object whose "clip" is null.
nlohmann::json DumpSource(const AudioSource* source) {
  if (source == nullptr) return nullptr;
  nlohmann::json j;
  j["clip"] = source->clip ? nlohmann::json(source->clip->name) : nlohmann::json();
  j["playing"] = source->isPlaying();
  j["volume"] = source->volume();
  j["loop"] = source->loop;
  const auto& log = source->OneShotLog();
  nlohmann::json last = nlohmann::json::array();
  // The size is compared before subtracting because it is unsigned and would wrap on a short log.
  // With 8 entries the loop starts at index 3 and lists five; with 2 it starts at 0 and lists
  // both.
  for (std::size_t i = log.size() > kLastEffects ? log.size() - kLastEffects : 0; i < log.size(); ++i)
    last.push_back(log[i]);
  j["lastOneShots"] = std::move(last);
  return j;
}

// What a player hears: the switches, the music source and the effects source.
nlohmann::json DumpAudio() {
  nlohmann::json j;
  j["soundOn"] = AudioManager::SoundStatus;
  j["musicOn"] = AudioManager::MusicStatus;
  // The two switches above are static and are reported even when there is no controller.
  const UIAudioController* audio = UIAudioController::instance.Get();
  j["music"] = audio ? DumpSource(audio->BGAudioSource) : nlohmann::json();
  j["effects"] = audio ? DumpSource(audio->thisAudioSource) : nlohmann::json();
  return j;
}

// The player's saved progress: coins and the unlocked levels (null before a profile exists).
nlohmann::json DumpPlayer() {
  UserProfile* profile = UserProfile::instance.Get();
  if (!profile) return nlohmann::json();
  nlohmann::json j;
  j["coins"] = profile->GetTotalCoin();
  j["lastUnlockLevel"] = profile->LastUnlockLevel();
  j["classicLastUnlockLevel"] = profile->ClassicLastUnlockLevel();
  j["expertLastUnlockLevel"] = profile->ExpertLastUnlockLevel();
  j["masterLastUnlockLevel"] = profile->MasterLastUnlockLevel();
  j["currentLevel"] = UserProfile::CurrentLevel();
  j["stars"] = profile->Star;
  // A match's rounds (folder and level, in order) and the opponent's name, once a search has handed over.
  nlohmann::json rounds = nlohmann::json::array();
  // Each round becomes one string, so a category "Expert" with level 7 reads "Expert/7".
  for (const SendMultiplayerLevelData& r : profile->SendMultiplayerLevelDataList)
    rounds.push_back(r.CategoryName + "/" + std::to_string(r.LevelNo));
  j["matchRounds"] = std::move(rounds);
  j["opponent"] = profile->otherPlayerProfileData.nikName;
  return j;
}

}  // namespace

nlohmann::json BuildFrameDump(const Engine& engine) {
  nlohmann::json out;
  out["frame"] = engine.frameCount();
  out["time"] = engine.timeSeconds();
  out["screen"] = {engine.screenWidth(), engine.screenHeight()};
  nlohmann::json windows = WindowStackJson();
  // The emptiness test must come first, since front() needs an element, and the name must be read
  // before the next line moves the array away.
  out["topWindow"] = windows.empty() ? nlohmann::json() : windows.front()["name"];
  out["windows"] = std::move(windows);
  out["audio"] = DumpAudio();
  out["player"] = DumpPlayer();
  // Without a UI system the objects are still listed, only without their rectangles.
  UiSystem* ui = UiSystem::Of(&engine);
  nlohmann::json objects = nlohmann::json::array();
  engine.ForEachRoot([&](const GameObject& root) {
    objects.push_back(DumpObject(root, ui));
    // True asks the walk to go on to the next root.
    return true;
  });
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace pel
