// The main menu's start-up pieces as the program installs them: the start-up windows (consent,
// personalised-ads question, social-login offer, daily reward) and the daily reward's manager, whose
// answer the start-up popup chain (flow) reads.
#pragma once

namespace pel {

class Engine;

// Registers "GDPRPopup", "PersonalizeOfferAccept", "LoginToFacebookPopup" and "DailyRewardPopup".
void RegisterStartupWindows();
// Creates the "DailyRewardManager" object (it checks the reward when enabled and on each resume), whose
// answer the start-up popup chain reads.
void AddStartupManagers(Engine& engine);

}  // namespace pel
