// The cloud layer's part of the main scene: the user-type and server-clock manager, the cloud client,
// the REST client, the profile-row manager and the level-pack handler, each on an object of its own; the sync overlay and
// pack popup templates; and the hooks by which the service starter (below this layer) starts the cloud
// client and hears the user-type decision, and the pack handler reaches the storage and window stack.
#pragma once

namespace pel {

class Engine;

// The hooks; before the main scene is built (the service starter attaches when it is enabled).
void ConnectCloudHooks();
// The managers, in the scene being built (no window registration: RegisterCloudWindowTemplates).
void AddCloudManagers(Engine& engine);
// Registers the sync overlay's and the level packs' windows.
void RegisterCloudWindowTemplates();

}  // namespace pel
