// Golden images of the consent windows drawn by the software rasterizer, in portrait and landscape: the
// terms window with personalised ads off (the off toggle's check mark, the on toggle empty) after its
// privacy link was opened (the address on its line), and the pending erasure request's information (its
// own layout in each orientation, the due time on it); each panel lies wholly on the screen.
#include <string>

#include <gtest/gtest.h>

#include "platform/render/rasterizer.h"
#include "platform/services/link_opener.h"
#include "platform/storage/resources.h"
#include "startup/startup_world.h"
#include "state/config/gdpr_controller.h"
#include "support/golden.h"
#include "support/ui_harness.h"

namespace pel::test {
namespace {

class ConsentGolden : public ::testing::TestWithParam<bool> {
 protected:
  ~ConsentGolden() override {
    UserProfile::promptHooks.openUrl = nullptr;
    LinkOpener::ResetForTests();
    GDPRController::UserGDPR_Data() = GDPR_Data{};
  }
};

TEST_P(ConsentGolden, TheTermsWindowMatchesTheCommittedImage) {
  const bool landscape = GetParam();
  StartupWorld s(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(s.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  UserProfile::promptHooks.openUrl = [](const std::string& url) { LinkOpener::Open(url); };
  GDPRController::UserGDPR_Data().ads_personalized_status = false;
  ASSERT_NE(s.w.stack->SpawnUIScreen("PersonalizeOfferTermsAndPolicy", false, true), nullptr);
  s.w.Advance(0.8);
  ASSERT_TRUE(Tap(s.w.harness, "UICanvas/PersonalizeOfferTermsAndPolicy/SafeArea/MainContent/btnPrivacyPolicy"));
  s.w.Advance(1.0);
  s.w.ui.LayoutNow();
  s.w.ui.DrawNow();
  GameObject* panel = s.w.stack->PeekScreen()->Find("SafeArea/MainContent");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(WhollyOnScreen(s.w.ui, *panel, s.w.engine.screenWidth(), s.w.engine.screenHeight()));
  ExpectGolden(RasterizeToImage(s.w.ui.drawList(), s.w.ui.textures()),
               std::string("consent_terms_off_") + (landscape ? "landscape" : "portrait"), {.drawsText = true});
}

TEST_P(ConsentGolden, TheErasureInformationMatchesTheCommittedImage) {
  const bool landscape = GetParam();
  StartupWorld s(landscape ? 960 : 540, landscape ? 540 : 960);
  ASSERT_TRUE(s.w.ui.LoadDefaultFont(Resources::AssetsFolder()).ok());
  GDPRController::SetDeleteReqTime("1715385540", s.w.store.get());  // 2024-05-10 23:59:00 UTC
  ASSERT_NE(s.w.stack->SpawnUIScreen("PersonalizeDataDeleteInfo", false, true), nullptr);
  s.w.Advance(1.0);
  s.w.ui.LayoutNow();
  s.w.ui.DrawNow();
  GameObject* panel = s.w.stack->PeekScreen()->Find(landscape ? "SafeArea/popup_L" : "SafeArea/popup_P");
  ASSERT_NE(panel, nullptr);
  EXPECT_TRUE(panel->activeInHierarchy());
  EXPECT_TRUE(WhollyOnScreen(s.w.ui, *panel, s.w.engine.screenWidth(), s.w.engine.screenHeight()));
  ExpectGolden(RasterizeToImage(s.w.ui.drawList(), s.w.ui.textures()),
               std::string("erasure_info_") + (landscape ? "landscape" : "portrait"), {.drawsText = true});
}

INSTANTIATE_TEST_SUITE_P(BothOrientations, ConsentGolden, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Landscape" : "Portrait"; });

}  // namespace
}  // namespace pel::test
