// The wave bar on two peers of the wave-defence map, peer a with the battle HUD: the clock lives
// in the simulation, so a wave that runs out ends the run on the same tick on both peers although
// peer a hid its HUD and showed it again in between; the bar then draws the running wave.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "../framework/PopupFixture.h"
#include "battle/ai/CampManager.h"
#include "battle/characters/CharacterTestSupport.h"
#include "battle/level/BigAIBornItem.h"
#include "battle/level/DreamWaveTimer.h"
#include "battle/level/LevelPeers.h"
#include "battle/level/SerializeData.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/BigAIBornConfig.h"
#include "config/tables/BigAIBornItemConfig.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "platform/engine/Preferences.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/EventSystem.h"
#include "ui/common/UIEffects.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/ModeBars.h"
#include "ui/hud/RegisterHud.h"
#include "ui/hud/UIGame.h"
#include "common/TreePaths.h"

namespace ui::test {
namespace {

using battle::level::DreamWaveTimer;
using battle::level::test::Peer;

// 2 s of preparation, waves of 4 s, two waves.
const char* kWaveBarRows =
    "Dream_Waves$2000$3$-1$200$20$0$0$500;500$BigItem_Grass_Wave1;BigItem_Grass_Wave2$2$1$BigItem_Grass_Boss$100$3;2$2\n";

std::string WaveBarConfigText(const std::string& name) {
    std::ifstream in(tree_paths::SourceDir() + "/assets/Config/" + name + ".txt", std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class WaveBarPeers : public battle::level::test::LevelPeers {
protected:
    void SetUp() override {
        RegisterUIComponents();
        RegisterHudComponents();
        UINotificationUtil::ResetForTesting();
        engine::EventSystem::Current().Reset();
        dataDir_ = std::filesystem::temp_directory_path() / ("ui_wave_bar_" + std::to_string(::getpid()));
        ASSERT_TRUE(InstallTestBundles(world, dataDir_)) << "no bundles in " << tree_paths::ContentDir();
        config::BaseSettingConfig::LoadInstance(WaveBarConfigText("BaseSettingConfig"));
        config::BaseI2LocalizeConfig::LoadInstance(WaveBarConfigText("BaseI2LocalizeConfig"));
        prefs_ = std::make_unique<engine::Preferences>(dataDir_ / "wave_prefs.json");
        core::PlayerPrefsManager::SetStore(prefs_.get());
        LevelPeers::SetUp();
        sceneNames = {"DreamDramaMap_A", "DreamDramaMap_B"};
        config::BigAIBornConfig::LoadInstance(kWaveBarRows);
        battle::test::LoadSample<config::BigAIBornItemConfig>("BigAIBornItemConfig");
        for (const char* name : {"Monster_Bat", "Monster_SlimeBig", "Boss_SlimeKing"}) {
            engine::GameObject& t = world.World().CreateTemplate(name);
            t.AddComponent<sim::TDTransform2D>();
            t.AddComponent<battle::BaseStateManager>();
            t.AddComponent<battle::PropertyHolder>().propertyConfigId = "Slime";
            templates[name] = &t;
        }
    }
    void TearDown() override {
        PtUIBar::clock = nullptr;
        hud_.reset();
        world.Frame();
        LevelPeers::TearDown();
        core::PlayerPrefsManager::SetStore(nullptr);
        engine::EventSystem::Current().Reset();
        UINotificationUtil::ResetForTesting();
        std::error_code ec;
        std::filesystem::remove_all(dataDir_, ec);
    }

    void StartWaves() {
        Start([this](Peer& p, engine::Scene& scene) {
            engine::GameObject& s = Add(p, scene, "Big", sim::TDVector2(sim::FP(0), sim::FP(0)));
            s.AddComponent<battle::level::BigAIBornItem>();
            s.AddComponent<battle::level::BuilderCreateSerializeData>().Set("BigAIBornConfig", "Dream_Waves");
            for (int group : {1, 2, 3}) {
                engine::GameObject& point = world.World().CreateObject(std::to_string(group), scene);
                point.AddComponent<sim::TDTransform2D>().SetPosition(sim::TDVector2(sim::FP(group * 4), sim::FP(0)));
                point.SetParent(&s);
            }
        });
        // Peer a's HUD, in its scene.
        a.manager->Activate();
        world.World().SetActiveScene(*a.manager->GetGameObject().GetScene());
        hud_ = std::make_unique<BattleHud>(world.World(), 960, 540);
        // Two peers run in this process: the HUD draws peer a's clock.
        PtUIBar::clock = [this]() -> const DreamWaveTimer* {
            auto* host = a.manager->GetGameObject().GetComponent<battle::level::DreamWaveTimerHost>();
            return host != nullptr ? &host->timer : nullptr;
        };
    }
    // Runs to a tick, then draws peer a's HUD from peer a's clock.
    void RunAndDraw(int ticks) {
        RunTo(ticks);
        a.manager->Activate();
        world.Frame();
    }
    PtUIBar& bar() { return hud_->Game().modeBars().Wave(); }
    DreamWaveTimer::Phase PhaseOf(Peer& p) {
        p.manager->Activate();
        return DreamWaveTimer::Find()->CurrentPhase();
    }

    std::filesystem::path dataDir_;
    std::unique_ptr<engine::Preferences> prefs_;
    std::unique_ptr<BattleHud> hud_;
};

TEST_F(WaveBarPeers, AWaveThatRunsOutEndsTheRunOnTheSameTickOnBothPeersWhileOneHidesItsHud) {
    StartWaves();
    UIGame& game = hud_->Game();
    ASSERT_EQ(game.curSceneName(), "DreamDramaMap_A");
    int tick = 1;
    while (PhaseOf(a) == DreamWaveTimer::Phase::Idle && tick < 100) RunAndDraw(++tick);
    ASSERT_EQ(PhaseOf(a), DreamWaveTimer::Phase::Preparing);
    // The HUD's next frame draws what the tick changed.
    world.Frame();
    EXPECT_TRUE(bar().IsShown());
    EXPECT_TRUE(bar().GreenShown());
    EXPECT_EQ(bar().BarText(), "距离1波敌袭");

    // Peer a hides its HUD while the preparation runs out and the wave starts.
    game.GetGameObject().SetActive(false);
    while (PhaseOf(a) != DreamWaveTimer::Phase::Wave && tick < 200) RunAndDraw(++tick);
    ASSERT_EQ(PhaseOf(a), DreamWaveTimer::Phase::Wave);
    RunAndDraw(tick + 20);
    game.GetGameObject().SetActive(true);
    RunAndDraw(tick + 25);
    EXPECT_TRUE(bar().RedShown());
    EXPECT_FALSE(bar().GreenShown());
    EXPECT_EQ(bar().BarText(), "第1波敌袭");
    // The wave's red banner, heard while the HUD was hidden.
    EXPECT_EQ(game.WidgetObject(UIGame::BannerText).GetComponent<engine::Text>()->text,
              UIUtils::FastGetBaseI2LocalizeConfigLocalize("DreamDramaBanner", 0));
    EXPECT_EQ(game.bannerSpriteName(), "CommonUI/banner_red");
    // Under 4 s of the wave left: 00:0x.
    ASSERT_EQ(bar().DigitSprites().size(), 4u);
    EXPECT_EQ(bar().DigitSprites()[0], "MapItemCommon/damageNum_white_0");
    EXPECT_EQ(bar().DigitSprites()[1], "MapItemCommon/damageNum_white_0");
    EXPECT_EQ(bar().DigitSprites()[2], "MapItemCommon/damageNum_white_0");

    RunAndDraw(700);
    ASSERT_EQ(a.gameOvers.size(), 1u);
    EXPECT_EQ(a.gameOvers, b.gameOvers);
    EXPECT_EQ(PhaseOf(a), PhaseOf(b));
}

// The bar's line is a term: in English the preparation and the wave read in English, the wave's
// number filled in.
TEST_F(WaveBarPeers, TheBarsLineShowsInTheLanguageChosen) {
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource terms("Languages", {"Chinese", "English"});
    for (const auto& [term, english] : {std::pair{PtUIBar::kPrepareFormat, "Wave {0} in"}, {PtUIBar::kWaveFormat, "Wave {0}"}}) {
        terms.SetTerm(term, 0, term);
        terms.SetTerm(term, 1, english);
    }
    localization::LocalizationManager::AddSource(std::move(terms));
    localization::LocalizationManager::SetCurrentLanguage("English");
    StartWaves();
    int tick = 1;
    while (PhaseOf(a) == DreamWaveTimer::Phase::Idle && tick < 100) RunAndDraw(++tick);
    ASSERT_EQ(PhaseOf(a), DreamWaveTimer::Phase::Preparing);
    world.Frame();
    EXPECT_EQ(bar().BarText(), "Wave 1 in");
    while (PhaseOf(a) != DreamWaveTimer::Phase::Wave && tick < 200) RunAndDraw(++tick);
    ASSERT_EQ(PhaseOf(a), DreamWaveTimer::Phase::Wave);
    RunAndDraw(tick + 5);
    EXPECT_EQ(bar().BarText(), "Wave 1");
    localization::LocalizationManager::ResetForTesting();
}

}  // namespace
}  // namespace ui::test
