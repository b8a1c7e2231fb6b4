// Scene storage: the root objects a scene owns are freed with it.
#include "platform/engine/scene.h"

#include "platform/engine/game_object.h"

namespace pel {

Scene::~Scene() = default;

}  // namespace pel
