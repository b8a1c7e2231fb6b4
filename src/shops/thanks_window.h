// The thanks window the shops open after a video paid: "ThanksForWatchingPopup" with the coins paid
// (the coins are already in the balance it counts up to).
#pragma once

namespace pel {

void OpenThanksForWatching(int coins);

}  // namespace pel
