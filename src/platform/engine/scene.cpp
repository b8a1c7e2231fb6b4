// Scene storage: the root objects a scene owns are freed with it.
// Loading, building and survivors are the Engine's (engine.cpp).
#include "platform/engine/scene.h"

#include "platform/engine/game_object.h"

namespace pel {

Scene::~Scene() = default;

}  // namespace pel
