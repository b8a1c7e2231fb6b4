// Background particles by theme: see theme_particles.h.
#include "kit/theme/theme_particles.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>

#include "kit/art/customise_art.h"
#include "platform/anim/particle_system.h"
#include "platform/base/log.h"
#include "platform/engine/engine.h"
#include "platform/engine/game_object.h"
#include "platform/storage/settings_store.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "shell/windows/window_parts.h"
#include "state/core/settings_keys.h"
#include "state/profile/customise_ownership.h"
#include "state/profile/user_profile.h"

namespace pel {
namespace {

constexpr int kPictureSize = 32;

// One sprite per texture store and shape.
SpritePtr ParticleSprite(UiSystem& ui, const std::string& shape) {
  // The store's serial is part of the key, so a sprite made for one texture store is not handed to
  // another. The reference below points into the map, so assigning through it fills the cache.
  static std::map<std::pair<std::uint64_t, std::string>, SpritePtr> cache;
  SpritePtr& s = cache[{ui.textures().Serial(), shape}];
  if (!s) {
    auto sprite = std::make_shared<Sprite>();
    sprite->name = "particle_" + shape;
    sprite->sizePx = {static_cast<float>(kPictureSize), static_cast<float>(kPictureSize)};
    sprite->texture = ui.textures().Add(MakeThemeParticlePicture(shape, kPictureSize), TextureFilter::Bilinear);
    s = sprite;
  }
  return s;
}

// Clamped before scaling so the cast cannot wrap; 0.5 becomes 127.5 and rounds to 128.
std::uint8_t Alpha(float a) { return static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

PixelImage MakeThemeParticlePicture(std::string_view shape, int size) {
  PixelImage out(size, size);
  const float half = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Distance from the centre, in halves of the picture (0 centre, 1 edge midpoints).
      const float dx = (static_cast<float>(x) + 0.5f - half) / half;
      // The added 0.5 samples pixel centres, which keeps the picture symmetric: at size 32, pixel
      // 0 lies at -0.96875 and pixel 31 at 0.96875.
      const float dy = (static_cast<float>(y) + 0.5f - half) / half;
      const float d = std::sqrt(dx * dx + dy * dy);
      float a = 0;
      if (shape == "ring") {
        // Strongest at distance 0.75, falling to nothing 0.18 to either side, at 0.57 and 0.93.
        a = std::clamp(1.0f - std::abs(d - 0.75f) / 0.18f, 0.0f, 1.0f);
      } else if (shape == "spark") {
        // Four points along the axes, narrowing outwards, and a soft core.
        const float ax = std::abs(dx), ay = std::abs(dy);
        // The arm's half-width shrinks with distance: halfway out it is 0.16 * 0.5 + 0.001 =
        // 0.081. The small term keeps the divisor above zero at the tip, and the last factor cuts
        // off what lies beyond it.
        const float arm = std::max(std::clamp(1.0f - ay / (0.16f * (1.0f - ax) + 1e-3f), 0.0f, 1.0f) * (ax < 1 ? 1.0f : 0.0f),
                                   std::clamp(1.0f - ax / (0.16f * (1.0f - ay) + 1e-3f), 0.0f, 1.0f) * (ay < 1 ? 1.0f : 0.0f));
        a = std::max(arm, std::clamp(1.0f - d / 0.35f, 0.0f, 1.0f));
      } else {
        // Opaque up to distance 0.5, half transparent at 0.75 and clear from 1 on, so the corners
        // stay empty.
        a = std::clamp((1.0f - d) / 0.5f, 0.0f, 1.0f);  // a disc, soft over its outer half
      }
      out.Set(x, y, Rgba8{255, 255, 255, Alpha(a)});
    }
  return out;
}

void ConfigureThemeEmitter(ParticleSystem& e, const ThemeParticleLook& look, Color color, int share) {
  e.duration = 3600;
  e.loop = true;
  e.playOnEnable = true;
  e.startLifetimeMin = look.lifetimeMin;
  e.startLifetimeMax = look.lifetimeMax;
  e.startSpeedMin = look.speedMin;
  e.startSpeedMax = look.speedMax;
  e.startSizeMin = look.sizeMin;
  e.startSizeMax = look.sizeMax;
  e.direction = look.direction;
  e.spread = look.spread;
  e.startColor = color;
  // The screen is filled at once, then kept at `share` particles: each one that dies is replaced.
  e.bursts = {{0, share}};
  // Births per second times the mean lifetime equals `share`: 30 particles living 4 to 8 s need 30
  // / 6 = 5 a second.
  e.rateOverTime = static_cast<float>(share) / (0.5f * (look.lifetimeMin + look.lifetimeMax));
  // Random lifetimes let the live count drift above `share`, so the cap leaves twice the room, and
  // at least 1.
  e.maxParticles = std::max(1, share * 2);
  // Particles fade in and out rather than pop.
  e.colorOverLifetime = {{0, Color{1, 1, 1, 0}}, {0.2f, Color::White()}, {0.75f, Color::White()}, {1, Color{1, 1, 1, 0}}};
}

int CatalogueThemeCount() {
  // An empty profile catalogue counts as none, and the shipped one is loaded instead.
  if (UserProfile* profile = UserProfile::Instance(); profile && !profile->customiseData.ThemeDataList.empty())
    return static_cast<int>(profile->customiseData.ThemeDataList.size());
  auto shipped = LoadCustomiseCatalogue();
  if (!shipped) {
    LogWarning("ThemeParticles", "the catalogue does not load: " + shipped.error());
    return 0;
  }
  return static_cast<int>(shipped->ThemeDataList.size());
}

ThemeParticles* AddThemeParticles(GameObject* parent, int themeCount) {
  GameObject* holder = AddStretchChild(parent, "ThemeParticles");
  const bool wasActive = holder->activeSelf();
  holder->SetActive(false);  // the component shows its set once the sets exist
  ThemeParticles* tp = holder->AddComponent<ThemeParticles>();
  // Sets are added in Id order because ChangeParticle uses the theme Id directly as the index into
  // this list.
  for (int id = 0; id < themeCount; ++id) {
    GameObject* set = AddStretchChild(holder, "BGParticles_" + std::to_string(id));
    set->SetActive(false);
    tp->live_BGParticles.push_back(set);
  }
  holder->SetActive(wasActive);
  return tp;
}

void ThemeParticles::Start() { Instance = this; }

void ThemeParticles::OnEnable() {
  // The events carry no Id; each handler reads the stored one again, so the setting must be
  // written before the event is raised.
  shopSub_ = ThemeEvents::shop.Subscribe(this, [this] { ChangeParticle(LoadedThemeId()); });
  pickerSub_ = ThemeEvents::picker.Subscribe(this, [this] { ChangeParticle(LoadedThemeId()); });
  ChangeParticle(LoadedThemeId());
}

void ThemeParticles::OnDisable() {
  ThemeEvents::shop.Unsubscribe(shopSub_);
  ThemeEvents::picker.Unsubscribe(pickerSub_);
  shopSub_ = pickerSub_ = 0;
}

void ThemeParticles::RemapReferences(const CloneMap& map) { map.Remap(live_BGParticles); }

int ThemeParticles::LoadedThemeId() const {
  SettingsStore* settings = engine() ? engine()->settingsStore() : nullptr;
  return settings ? settings->GetInt(keys::ThemeIDForLoading, kDefaultThemeId) : kDefaultThemeId;
}

void ThemeParticles::ChangeParticle(int id) {
  // The others are hidden; the set already shown stays as it is, so a repeated theme event does not
  // start its particles afresh.
  for (std::size_t i = 0; i < live_BGParticles.size(); ++i)
    if (GameObject* o = live_BGParticles[i].Get(); o && static_cast<int>(i) != id) o->SetActive(false);
  // Cleared before the checks, so every early return below leaves no set recorded as shown and
  // FitToRect idle.
  shown_ = -1;
  if (id < 0 || static_cast<std::size_t>(id) >= live_BGParticles.size()) {
    static bool logged = false;
    if (!logged) Log("ThemeParticles", "no particle set for theme " + std::to_string(id) + "; none shown");
    logged = true;
    return;
  }
  GameObject* set = live_BGParticles[static_cast<std::size_t>(id)].Get();
  if (!set) return;
  if (filled_.size() < live_BGParticles.size()) filled_.resize(live_BGParticles.size(), false);
  if (!filled_[static_cast<std::size_t>(id)]) {
    // Marked before filling, so a theme whose look is absent or has no particles is not loaded
    // again at each theme event.
    filled_[static_cast<std::size_t>(id)] = true;
    Fill(set, id);
  }
  // Forgetting the last size makes FitToRect write the box even though the screen has not changed,
  // since this set's emitters may not have it yet. This comes before activation because the
  // emitters play on enable and need their start area by then.
  fittedSize_ = {0, 0};
  shown_ = id;
  FitToRect();
  set->SetActive(true);
}

void ThemeParticles::Fill(GameObject* set, int id) {
  const auto look = ThemeLook(id);
  if (!look || !look->ThemeImageData.BGParticles) return;  // a theme without particles shows none
  const ThemeParticleLook& p = *look->ThemeImageData.BGParticles;
  UiSystem* ui = UiSystem::Of(engine());
  const int colours = static_cast<int>(p.colors.size());
  for (int k = 0; k < colours; ++k) {
    // The count is shared out over the colours, the first ones taking the remainder.
    const int share = p.count / colours + (k < p.count % colours ? 1 : 0);
    if (share == 0) continue;
    GameObject* o = AddStretchChild(set, "particles_" + std::to_string(k));
    auto* e = o->AddComponent<ParticleSystem>();
    ConfigureThemeEmitter(*e, p, p.colors[static_cast<std::size_t>(k)], share);
    // Gives each emitter a fixed seed, distinct across themes as long as a look has at most 16
    // colours: theme 2, colour 1 gets 2 * 16 + 1 + 1 = 34.
    e->seed = static_cast<std::uint64_t>(id) * 16 + static_cast<std::uint64_t>(k) + 1;
    if (ui) e->sprite = ParticleSprite(*ui, p.shape);
  }
}

// Checked each frame so that a resized screen reaches the emitters; an unchanged size ends at the
// comparison.
void ThemeParticles::LateUpdate() { FitToRect(); }

void ThemeParticles::FitToRect() {
  if (shown_ < 0) return;
  const Vec2 size = RectTransform::Ensure(gameObject())->rect().size();
  if (size == fittedSize_) return;
  fittedSize_ = size;
  GameObject* set = live_BGParticles[static_cast<std::size_t>(shown_)].Get();
  if (!set) return;
  // The argument takes in inactive objects, which matters because ChangeParticle calls this while
  // the set is still hidden.
  for (ParticleSystem* e : set->GetComponentsInChildren<ParticleSystem>(true)) e->box = size;
}

}  // namespace pel
