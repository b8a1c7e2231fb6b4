// The settings window and the language picker drawn by the software rasterizer must match the committed
// goldens pixel for pixel: the settings in portrait and landscape, in English and Spanish, and the picker
// (PELMORA_WRITE_GOLDEN=1 rewrites them after a deliberate change; see support/golden.h). Each panel lies
// wholly on the screen at the program's canvas scaling.
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "platform/base/build_info.h"
#include "platform/render/rasterizer.h"
#include "platform/storage/resources.h"
#include "settings/audio_replace_manager.h"
#include "settings/select_language.h"
#include "settings_world.h"
#include "state/config/gdpr_controller.h"
#include "support/golden.h"
#include "support/ui_harness.h"

namespace pel {
namespace {

PixelImage Frame(test::SettingsWorld& w) {
  w.ui.LayoutNow();
  w.ui.DrawNow();
  if (GameObject* top = w.stack->PeekScreen())
    if (GameObject* panel = top->Find("SafeArea/MainContent"))
      EXPECT_TRUE(test::WhollyOnScreen(w.ui, *panel, w.engine.screenWidth(), w.engine.screenHeight()));
  return RasterizeToImage(w.ui.drawList(), w.ui.textures());
}

void Prepare(test::SettingsWorld& w) {
  ASSERT_TRUE(w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  w.store->SetString("UserUniqueId", "eu-west-1:3f2a9c1e-7b4d-4e8a-9c2f-1a2b3c4d5e6f");
  w.store->SetString(GDPRController::kIdSuffixKey, "k7mq2");
}

class SettingsGolden : public ::testing::TestWithParam<std::tuple<bool, const char*>> {
 protected:
  SettingsGolden() { AudioReplaceManager::developmentBuild = false; }  // the shipped look, whatever the tree
  ~SettingsGolden() override { AudioReplaceManager::developmentBuild = IsDevelopmentBuild(); }
};

TEST_P(SettingsGolden, MatchesTheCommittedImage) {
  const auto [landscape, language] = GetParam();
  test::SettingsWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
  Prepare(w);
  w.ChangeLanguage(language);
  ASSERT_TRUE(w.OpenSettings());
  w.Advance(0.5);
  test::ExpectGolden(Frame(w), std::string("settings_popup_") + (landscape ? "landscape_" : "portrait_") + language,
                     {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(BothOrientationsAndLanguages, SettingsGolden,
                         ::testing::Combine(::testing::Bool(), ::testing::Values("English", "Spanish")));

class SelectLanguageGolden : public ::testing::TestWithParam<bool> {
 protected:
  ~SelectLanguageGolden() override { LanguageChangeHandler::developmentBuild = IsDevelopmentBuild(); }
};

TEST_P(SelectLanguageGolden, MatchesTheCommittedImage) {
  const bool landscape = GetParam();
  LanguageChangeHandler::developmentBuild = false;  // the shipped look, whatever the tree
  test::SettingsWorld w(landscape ? 960 : 540, landscape ? 540 : 960);
  Prepare(w);
  w.ChangeLanguage("Spanish");
  w.stack->SpawnUIScreen("SelectLanguage", false, true);
  w.Advance(1.0);
  ASSERT_EQ(w.Top(), "SelectLanguage");
  test::ExpectGolden(Frame(w), std::string("select_language_") + (landscape ? "landscape" : "portrait"),
                     {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, SelectLanguageGolden, ::testing::Bool());

}  // namespace
}  // namespace pel
