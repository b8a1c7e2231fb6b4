// Stand-in for the review controller of the services subsystem, until it is built: whether a review
// reward may be offered at a level. Offline it never may; online the rule installed decides (none
// installed: never, as on a desktop without a store review). Also reads the "collectedgift" list.
#pragma once
#include <functional>
#include <string_view>

namespace pel {

class NativeReview_Manager {
 public:
  static bool IsReviewRewardPopupAvailable(int levelNo);
  // The controller's own rule on levels and sessions; empty: never.
  static void SetRule(std::function<bool(int)> rule);
  // Whether the device is online; empty: the device's network reachability.
  static void SetOnline(std::function<bool()> online);
  static void ResetStandIn();
};

// Whether the "collectedgift" text lists `level`: the text is a list of level numbers separated by ","
// (spaces around an entry ignored, empty entries skipped); each entry is compared as a whole number, so
// level 1 is not found in "12,". An entry that is not a number matches nothing.
bool CollectedGiftHolds(std::string_view collectedgift, int level);

}  // namespace pel
