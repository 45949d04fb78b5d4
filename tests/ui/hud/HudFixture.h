#pragma once
// A headless world with the content builder's bundles (as the client has them) and the battle
// HUD on a 960 x 540 canvas.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../framework/PopupFixture.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "platform/engine/Preferences.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "player/store/UserDataManager.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/RegisterHud.h"
#include "ui/hud/UIGame.h"
#include "ui/hud/UIMobileControl.h"
#include "ui/modes/RegisterModes.h"
#include "ui/run/CardRewardNotification.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/social/RegisterSocial.h"
#include "common/TreePaths.h"

namespace ui::test {

class HudWorld : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        // The sprite caches live for the process: an earlier case's sheets are not this one's.
        SpriteManager::ResetAll();
        // The account store reads the shipped settings table.
        std::ifstream table(tree_paths::SourceDir() + "/assets/Config/BaseSettingConfig.txt", std::ios::binary);
        std::stringstream text;
        text << table.rdbuf();
        config::BaseSettingConfig::LoadInstance(text.str());
        // The lobby's buttons take their labels from the base translations.
        std::ifstream labels(tree_paths::SourceDir() + "/assets/Config/BaseI2LocalizeConfig.txt", std::ios::binary);
        std::stringstream labelText;
        labelText << labels.rdbuf();
        config::BaseI2LocalizeConfig::LoadInstance(labelText.str());
        prefs = std::make_unique<engine::Preferences>(dataDir / "hud_prefs.json");
        core::PlayerPrefsManager::SetStore(prefs.get());
        // As the client's start-up: the HUD's and the libraries' beside it, which fill its links.
        RegisterHudComponents();
        RegisterSocialPanels();
        RegisterModePanels();
        run::RegisterRunPanels();
        engine::EventSystem::Current().Reset();
    }
    void TearDown() override {
        hud.reset();
        world.Frame();
        engine::EventSystem::Current().Reset();
        core::PlayerPrefsManager::SetStore(nullptr);
        config::BaseI2LocalizeConfig::LoadInstance("");
        BundlePopupWorld::TearDown();
    }
    void MakeHud() {
        hud = std::make_unique<BattleHud>(world.World(), kWindowWidth, kWindowHeight);
        Layout();
    }
    void Layout() {
        hud->Canvas().RebuildLayout();
        engine::Canvas::ForceUpdateCanvases();
    }
    UIMobileControl& pad() { return hud->Pad(); }
    UIGame& game() { return hud->Game(); }

    std::unique_ptr<engine::Preferences> prefs;
    std::unique_ptr<BattleHud> hud;
};

}  // namespace ui::test
