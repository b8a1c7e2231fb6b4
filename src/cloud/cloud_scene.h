// The cloud layer's part of the main scene: the user-type and server-clock manager, the cloud client and
// the profile-row manager, each on an object of its own, and the hooks by which the service starter (below this layer)
// starts the cloud client and hears the user-type decision.
#pragma once

namespace pel {

class Engine;

// The hooks; before the main scene is built (the service starter attaches when it is enabled).
void ConnectCloudHooks();
// The three managers, in the scene being built.
void AddCloudManagers(Engine& engine);

}  // namespace pel
