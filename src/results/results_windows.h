// Every window of the level results: the level-complete popup, "morelevelscommingsoon", the gift popups
// and the small popups.
#pragma once

namespace pel {

void RegisterResultWindows();

}  // namespace pel
