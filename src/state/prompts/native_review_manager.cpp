/*
 * Answers whether a review reward may be offered, using two replaceable callbacks kept for the
 * whole process. The online check runs first, so the rule is not consulted offline. A separate
 * search tells whether a level's gift is already listed; the caller combines the two answers.
 */
#include "state/prompts/native_review_manager.h"

#include "platform/base/numtext.h"
#include "platform/services/notification_service.h"

namespace pel {
namespace {

std::function<bool(int)>& Rule() {
  static std::function<bool(int)> rule;
  return rule;
}
std::function<bool()>& Online() {
  static std::function<bool()> online;
  return online;
}

}  // namespace

bool NativeReview_Manager::IsReviewRewardPopupAvailable(int levelNo) {
  const bool online = Online() ? Online()() : DeviceNetwork::isInternetAvailable();
  if (!online) return false;
  return Rule() ? Rule()(levelNo) : false;
}

void NativeReview_Manager::SetRule(std::function<bool(int)> rule) { Rule() = std::move(rule); }
void NativeReview_Manager::SetOnline(std::function<bool()> online) { Online() = std::move(online); }
void NativeReview_Manager::ResetStandIn() {
  Rule() = nullptr;
  Online() = nullptr;
}

// For "3,12" and level 12 the entries are "3", then "12", which matches. Without a match start
// ends one past the size, which stops the loop.
bool CollectedGiftHolds(std::string_view collectedgift, int level) {
  std::size_t start = 0;
  while (start <= collectedgift.size()) {
    std::size_t end = collectedgift.find(',', start);
    if (end == std::string_view::npos) end = collectedgift.size();
    const std::string_view entry = collectedgift.substr(start, end - start);
    if (auto n = ParseInt32(entry); n && *n == level) return true;
    start = end + 1;
  }
  return false;
}

}  // namespace pel
