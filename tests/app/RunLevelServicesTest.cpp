// The client's level services show the battle's toasts: a pick-up's toast, raised inside the
// tick, reaches the shared toast panel over the HUD in the client's language.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/ClientPanels.h"
#include "app/RunLevelServices.h"
#include "common/TreePaths.h"
#include "battle/level/LevelServices.h"
#include "battle/levelobjects/PickUpController.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/GameObject.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/log/UnfilledHook.h"
#include "platform/ui/Text.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"

namespace app {
namespace {

// Raises pick-up toasts through the static ShowGotToast and reads the resulting texts back from
// the toast popup's objects. The fixture registers the panels, adds the language source, loads a
// scene and then installs its own RunLevelServices as the global level services. Toasts() walks
// the popup's layout and returns the titles of the active items for comparison. Tear-down takes
// the services out first, then resets the localization and the popup world.
class RunLevelServicesToasts : public ui::test::BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterClientPanels();
        const auto text = engine::ReadWholeFile(std::filesystem::path(tree_paths::AssetsDir()) / "Languages.asset");
        ASSERT_TRUE(text);
        localization::LocalizationManager::AddSource(localization::LanguageSource::Parse(*text, "Languages"));
        LoadScene("FirstScene");
        // Drops whatever the set-up steps above reported, so that the test's last check sees only
        // hooks reported from here on.
        engine::UnfilledHook::Reset();
        battle::level::LevelServices::Set(&services);
    }
    void TearDown() override {
        // The global pointer refers to a member of this fixture, so it must be cleared before the
        // fixture is destroyed.
        battle::level::LevelServices::Set(nullptr);
        localization::LocalizationManager::ResetForTesting();
        BundlePopupWorld::TearDown();
    }
    // The texts of the toast panel's shown items, oldest first.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        ui::UIDriver d = ui::UIDriver::ForPopup(ui::UINotificationUtil::ToastNotificationPath);
        engine::GameObject& layout = d.Get("Layout");
        // Child 0 is never read, so a layout holding nothing else gives an empty list.
        for (std::size_t i = 1; i < layout.ChildCount(); ++i) {
            engine::GameObject& item = layout.Child(i);
            if (!item.ActiveSelf()) continue;
            if (engine::GameObject* title = item.Find("Notification Title")) out.push_back(title->GetComponent<engine::Text>()->text);
        }
        return out;
    }

    RunLevelServices services;
};

TEST_F(RunLevelServicesToasts, APickUpsToastReachesTheToastPanelInTheClientsLanguage) {
    battle::level::BasePickUpController::ShowGotToast(config::MaterialFallConfig::Name, "Material_Fragment_Name");
    battle::level::BasePickUpController::ShowGotToast(config::BottleConfig::Name, "Bottle_Heal_Name");
    battle::level::BasePickUpController::ShowGotToast(config::CardConfig::Name, "Fire_Card1_Name");
    // A name without its table is shown as it is.
    battle::level::BasePickUpController::ShowGotToast("", "Fire_Card1");
    // Compares count and order as well as wording; the last text keeps the raw name after the same
    // prefix.
    EXPECT_EQ(Toasts(), (std::vector<std::string>{"获取材料碎片", "获取治疗药剂", "获取火花", "获取Fire_Card1"}));
    // The streamed front() is evaluated only when the check fails, so it never runs on an empty
    // list.
    EXPECT_TRUE(engine::UnfilledHook::Reported().empty()) << engine::UnfilledHook::Reported().front();
}

}  // namespace
}  // namespace app
