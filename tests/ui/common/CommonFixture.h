/*
 * Builds a complete config source in memory, loads it into the process-wide ConfigManager, and
 * then makes the account store that UIUtils reads. A case changes tables through Table or Text,
 * which only edit the source's text; nothing reaches ConfigManager until Load runs. The popup
 * fixture makes these tables last in SetUp and drops them in TearDown once every panel is
 * destroyed. The account, the clock, the log hook and the sprite cache are shared by the whole
 * process, so teardown puts each of them back for the next test.
 */
#pragma once
// The shared popups over the content builder's bundles, with the config tables they read (one
// minimal row in every table plus the rows of the cases) and an account store of the test's own
// whose balances the prices are measured against. Error logs are captured.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "config/ConfigManager.h"
#include "config/ConfigTestSupport.h"
#include "net/NetSystemManager.h"
#include "platform/engine/Logger.h"
#include "platform/tween/TweenManager.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Notifications.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/PopupFixture.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::test {

using Cells = std::map<std::string, std::string, std::less<>>;
using Rows = std::vector<std::pair<std::string, Cells>>;

// Tables, captured errors and the account; no popups.
class CommonTables {
public:
    std::vector<std::string> errors;  // before the tables: their load may log
    CommonTables() : loaded_(LoadTables()) { UIUtils::SetAccount(&store); }
    bool LoadTables() {
        source_ = std::make_shared<config::test::MapConfigSource>(config::test::MinimalSourceForAllTables());
        // The console stays quiet unless UI_TEST_LOG exists in the environment; its value is not
        // looked at, so even "0" turns the output on.
        engine::Logger::SetConsoleOutput(std::getenv("UI_TEST_LOG") != nullptr);
        // The hook holds this object's address, so it must be removed before the object goes; the
        // destructor does that with the id kept in hook_.
        hook_ = engine::Logger::AddHook([this](const std::string& message, const std::string&, engine::LogType type) {
            if (type == engine::LogType::Error) errors.push_back(message);
        });
        Table("MaterialConfig", {{"0", {{"Rarity", "1"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "diamond"}}},
                                 {"1", {{"Rarity", "3"}, {"SpecialColor", "15649613"}, {"Name_I2Localize", "fluorite"}}},
                                 {"2", {{"Rarity", "3"}, {"SpecialColor", "-1"}, {"UISpritePathBig", "Money/Star_Big"}}},
                                 {"3", {{"Rarity", "0"}, {"SpecialColor", "-1"}}},
                                 {"4", {{"Rarity", "2"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "crystal"}}},
                                 {"5", {{"Rarity", "0"}, {"SpecialColor", "-1"}}},
                                 {"6", {{"Rarity", "0"}, {"SpecialColor", "-1"}}},
                                 {"19", {{"Rarity", "2"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "gem"}}},
                                 {"9", {{"Rarity", "0"}, {"SpecialColor", "-1"}}},
                                 {"30", {{"Rarity", "0"}, {"SpecialColor", "-1"}}},
                                 {"150", {{"Rarity", "3"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "ore"}}},
                                 {"1200", {{"Rarity", "2"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "materialName_1200"}}}});
        Table("BaseI2LocalizeConfig", {{"Day", {{"value1_I2Localize", "天"}}}, {"Hour", {{"value1_I2Localize", "时"}}},
                                       {"Minute", {{"value1_I2Localize", "分"}}}, {"Second", {{"value1_I2Localize", "秒"}}},
                                       {"MaterialTypeName", {{"value1_I2Localize", "k0;k1;k2;k3;k4;k5;k6;k7;k8;k9;k10;k11;k12;k13;k14;k15"}}}});
        Table("NewTreasureConfig", {{"5", {{"Rarity", "4"}, {"ForUIType", "0"}, {"ForUINum", "30"}}}});
        Rows scopes;
        const char* names[] = {"ForgeIconTypeScope",     "DrawingIconTypeScope",   "MoneyIconTypeScope",
                               "ActivityIconTypeScope",  "BadgeIconTypeScope",     "CardFrageIconTypeScope",
                               "FactorIconTypeScope",    "MaterialTypeForUIScope", "SigilIconTypeScope",
                               "RenameCardTypeScope"};
        // Paired with names by index, so both arrays must keep ten entries in the same order:
        // MoneyIconTypeScope gets "0;6". The first two overlap on purpose of neither array's
        // order: 150, which has a MaterialConfig row above, lies within both "100;199" and
        // "150;299".
        const char* bounds[] = {"100;199", "150;299", "0;6", "-301;-399", "5;1", "500;599", "600;699", "700;799",
                                "800;899", "900;999"};
        for (int i = 0; i < 10; ++i) scopes.push_back({names[i], {{"Value3", bounds[i]}}});
        scopes.push_back({"VitalityMax", {{"Value1", "10"}}});
        scopes.push_back({"VitalityMaxMonthCard", {{"Value1", "15"}}});
        scopes.push_back({"RefreshVitality", {{"Value1", "300"}}});
        scopes.push_back({"ExchangeEndTime", {{"Value1", "1000"}}});
        // Appended, so the table's minimal row stays ahead of these fourteen; the other tables
        // written here lose theirs to the new rows.
        Table("BaseSettingConfig", scopes, true);
        Table("SkinConfig", {{"Bowman2", {{"UnlockMoneyType", "1"}, {"UnlockMoneyNum", "100;200;300"}, {"Rarity", "2"}}},
                             {"Mage1", {{"UnlockMoneyType", "0"}, {"UnlockMoneyNum", "50"}}},
                             {"Scat3", {{"Rarity", "2"}, {"Name_I2Localize", "Scat3_Name"}}}});
        Table("OpenTreasureItemConfig", {{"gem", {{"Type", "0"}, {"Rarity", "2"}, {"RangeNum", "7"}}},
                                         {"crystal", {{"Type", "6"}, {"Rarity", "1"}, {"RangeNum", "3"}}}});
        Table("CommonRuleConfig", {Rule("eight", 8), Rule("five", 5)});
        Load();
        return true;
    }
    ~CommonTables() {
        // The store is a member and is destroyed only after this body, so UIUtils lets go of it
        // while it still exists. The clock is cleared for the sake of cases that set one.
        UIUtils::SetAccount(nullptr);
        UIUtils::SetClock(nullptr);
        engine::Logger::RemoveHook(hook_);
        engine::Logger::SetConsoleOutput(true);
        config::ConfigManager::ResetForTesting();
    }

    // Makes one rule row whose three lists have the same number of entries, joined by ";" with
    // none in front of the first. Rule("five", 5) gives heads
    // "five_h0;five_h1;five_h2;five_h3;five_h4", bodies "five_b0" to "five_b4" in the same way,
    // and five icons.
    static std::pair<std::string, Cells> Rule(const std::string& id, int entries) {
        std::string heads, bodies, icons;
        for (int i = 0; i < entries; ++i) {
            const std::string sep = i ? ";" : "";
            heads += sep + id + "_h" + std::to_string(i);
            bodies += sep + id + "_b" + std::to_string(i);
            icons += sep + "CommonUI/none";
        }
        return {id, {{"TitleUISprite", "CommonUI/none;CommonUI/none"}, {"ContentTitleUISprite", icons},
                     {"Title_I2Localize", id}, {"ContentTitleArray_I2Localize", heads},
                     {"DetailRuleArray_I2Localize", bodies}}};
    }

    // The rows replace the table's text, or follow it (append).
    void Table(std::string_view table, const Rows& rows, bool append = false) {
        const config::ConfigTableEntry* entry = nullptr;
        for (const auto& e : config::ConfigTableRegistry()) {
            if (e.name == table) entry = &e;
        }
        // A failed assertion returns from this method only: the test is marked failed, but the
        // caller carries on with the table unchanged.
        ASSERT_NE(entry, nullptr) << table;
        std::string text = append ? source_->texts[std::string(table)] : std::string();
        // The line break goes in front of a row only when there is text already, so a replaced
        // table does not begin with an empty line and an appended row does not run into the last
        // one.
        for (const auto& [key, cells] : rows) text += (text.empty() ? "" : "\n") + config::test::RowWith(*entry, key, cells);
        source_->texts[std::string(table)] = text;
    }
    // The table's whole text, as a table file holds it (the shipped rows).
    void Text(std::string_view table, std::string text) { source_->texts[std::string(table)] = std::move(text); }
    // Starts ConfigManager afresh from the source's present text, so a case calls it after its
    // last Table or Text.
    void Load() {
        config::ConfigManager::ResetForTesting();
        config::ConfigManager::Init(*source_, false);
        ASSERT_TRUE(config::ConfigManager::isInit());
    }

private:
    // Both must stay declared above loaded_, whose initialiser runs LoadTables and assigns them.
    // Further down they would be assigned before they were constructed, and hook_'s own
    // initialiser would then wipe the id.
    std::shared_ptr<config::test::MapConfigSource> source_;
    std::uint64_t hook_ = 0;
    bool loaded_;  // the tables are loaded before the store is made

public:
    // Declared before the store that is built on it, and so destroyed after it.
    net::NetSystemManager net;
    player::UserDataManager store{net};
};

class CommonPopupWorld : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();
        SpriteManager::ResetAll();
        tables = std::make_unique<CommonTables>();
    }
    void TearDown() override {
        // Panels let go of the store's net system as they go: they go while it is there.
        engine::World& w = world.World();
        std::vector<engine::Scene*> scenes = w.LoadedScenes();
        scenes.push_back(&w.KeptScene());
        for (engine::Scene* scene : scenes) {
            // The roots are copied out first, because destroying one changes the scene's own list
            // while it would be walked by index.
            std::vector<engine::GameObject*> roots;
            for (std::size_t i = 0; i < scene->RootCount(); ++i) roots.push_back(&scene->Root(i));
            for (engine::GameObject* root : roots) w.DestroyImmediate(*root);
        }
        tables.reset();
        SpriteManager::ResetAll();
        BundlePopupWorld::TearDown();
    }
    // Frames of real time (tweens and the world).
    void Run(float seconds, float step = 0.1f) {
        // Only whole steps are run, so the time can overshoot: Run(0.25f) takes steps at 0, 0.1
        // and 0.2 and advances 0.3 seconds. The small slack keeps rounding in the sum from adding
        // a step, so Run(0.3f) also takes three.
        for (float t = 0; t < seconds - 1e-4f; t += step) {
            engine::TweenManager::Default().Update(step);
            world.Frame(step);
        }
    }
    template <class T>
    T& Panel(const std::string& path) {
        engine::Popup* popup = UINotificationUtil::Cached(path);
        EXPECT_NE(popup, nullptr) << path;
        return *popup->DataAs<T>();
    }

    std::unique_ptr<CommonTables> tables;
};

}  // namespace ui::test
