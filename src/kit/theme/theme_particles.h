// The background particles of the equipped theme. `live_BGParticles` holds one particle set per
// catalogue theme, indexed by the theme's Id; when the component is enabled it shows the set of the
// theme whose look was last loaded ("ThemeIDForLoading") and hides the others. A theme Id without a set
// (or a theme whose look has no particles) leaves every set hidden. While enabled it also follows the
// theme events of the shop and the in-level picker, so the particles never stay those of the theme
// before a change the rest of the screen already shows.
//
// A set is an object with one emitter per colour of the look's particle description, filled the first
// time it is shown (only the looks actually shown are loaded); the emitters start their particles all
// over the set's rectangle, which follows the screen's shape.
#pragma once
#include <string_view>
#include <vector>

#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/handle.h"
#include "platform/render/image.h"
#include "platform/ui/ui_math.h"
#include "state/profile/customise_theme.h"

namespace pel {

class GameObject;
class ParticleSystem;

class ThemeParticles : public ComponentT<ThemeParticles> {
 public:
  // One object per theme, by Id; built by AddThemeParticles.
  std::vector<Handle<GameObject>> live_BGParticles;
  // Set when the component starts.
  static inline Handle<ThemeParticles> Instance;

  // Hides every set, then shows set `id` (filled from its look the first time); none for an id
  // outside the list.
  void ChangeParticle(int id);
  // The set shown now; -1 for none.
  int shownSet() const { return shown_; }

  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;
  void RemapReferences(const CloneMap& map) override;

 private:
  // The theme to show: "ThemeIDForLoading" (0 when absent).
  int LoadedThemeId() const;
  void Fill(GameObject* set, int id);
  void FitToRect();
  std::vector<bool> filled_;
  int shown_ = -1;
  Vec2 fittedSize_{0, 0};
  SubscriptionId shopSub_ = 0, pickerSub_ = 0;
};

// Adds under `parent` a stretched object "ThemeParticles" with a hidden set "BGParticles_<Id>" for
// each of `themeCount` themes and the component holding them.
ThemeParticles* AddThemeParticles(GameObject* parent, int themeCount);

// The number of catalogue themes: the profile's catalogue, else the shipped one (0 when it does not load).
int CatalogueThemeCount();

// Configures `emitter` for one colour of a look's particles: `share` particles of `look.count` on
// screen at once (the start rectangle is the set's, see ThemeParticles).
void ConfigureThemeEmitter(ParticleSystem& emitter, const ThemeParticleLook& look, Color color, int share);

// The particle picture of a shape ("dot", "ring", "spark"): white, shaped by its alpha, `size` pixels
// square; an unknown shape gives a dot.
PixelImage MakeThemeParticlePicture(std::string_view shape, int size);

}  // namespace pel
