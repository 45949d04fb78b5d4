// The equipment's events on the client's bus: the task counters read the holder, the card or
// combo id and the picked-up weapon's row; the head-up panels' typed listeners take theirs.
#include "app/RunEquipmentEvents.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "battle/tasks/TaskWorld.h"
#include "config/tables/WeaponConfig.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "common/TreePaths.h"

namespace app {
namespace {

// Raises six events through RunEquipmentServices and checks what listeners on the shared event bus
// receive. Four listeners take the untyped arguments and decode them with the task helpers into a
// list of records; the other two are typed and only bump counters. The weapon table is replaced
// first, because the weapon event is expected to carry a table row, and is put back when the test
// ends. The listeners come off the bus before the results are compared.
TEST(RunEquipmentEvents, TaskEventsCarryWhatTheCountersReadAndPanelEventsTheirTypes) {
    const std::filesystem::path shipped = std::filesystem::path(tree_paths::AssetsDir()) / "Config" / "WeaponConfig.txt";
    std::string tableText;
    {
        std::ifstream in(shipped, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        tableText = text.str();
    }
    // Without a closing newline the demo row would run on into the last shipped row.
    if (!tableText.empty() && tableText.back() != '\n') tableText += '\n';
    // A demo weapon beside the shipped ones; the shipped table comes back for the later tests.
    config::WeaponConfig::LoadInstance(tableText + "Demo_BlueWeapon$$$$$3$$\n");
    // A destructor does the restoring, so the table also comes back when ASSERT_EQ returns early.
    struct Restore {
        std::string text;
        ~Restore() { config::WeaponConfig::LoadInstance(text); }
    } restore{tableText};
    engine::ManualClock clock;
    engine::World world{clock};
    auto& holder = world.CreateObject("Hero").AddComponent<battle::PropertyHolder>();
    holder.index = 7;
    core::EventDispatcher& bus = core::EventDispatcher::Instance();
    struct Heard {
        std::optional<int> holder;
        std::optional<std::string> text;
        // Stays -1 when argument 1 yields no weapon row, as is expected of the card and combo
        // events.
        int rarity = -1;
    };
    std::vector<std::pair<std::string, core::EventHandle>> handles;
    std::vector<std::pair<std::string, Heard>> heard;
    for (const char* name : {"DailyTaskEventOnPlayerPickUpCard", "DailyTaskEventOnActiveCard", "DailyTaskEventOnActiveCardCombo",
                             "DailyTaskEventOnPickUpWeapon"}) {
        // The captured name points to a string literal and so stays valid after the loop; heard is
        // captured by reference and must outlive the registration.
        handles.emplace_back(name, bus.AddListener(name, [&heard, name](const core::EventArgs& args) {
            Heard h{battle::tasks::HolderIndexArg(args, 0), battle::tasks::TextArg(args, 1)};
            if (const auto* row = battle::tasks::WeaponRowArg(args, 1)) h.rarity = row->Rarity;
            heard.emplace_back(name, h);
        }));
    }
    int stateChanges = 0, comboChanges = 0;
    // Adds 1 only if the typed pointer is this very holder.
    handles.emplace_back("GameEventOnPlayerStateChange", bus.AddListener<battle::PropertyHolder*>(
                                                             "GameEventOnPlayerStateChange",
                                                             [&](battle::PropertyHolder* h) { stateChanges += h == &holder; }));
    handles.emplace_back("GameEventOnCardComboChange",
                         bus.AddListener<>("GameEventOnCardComboChange", [&] { ++comboChanges; }));

    RunEquipmentServices services;
    services.RaiseEvent("DailyTaskEventOnPlayerPickUpCard", &holder, "Card_1");
    services.RaiseEvent("DailyTaskEventOnActiveCard", &holder, "Card_2");
    services.RaiseEvent("DailyTaskEventOnActiveCardCombo", &holder, "Combo_1");
    services.RaiseEvent("DailyTaskEventOnPickUpWeapon", &holder, "Demo_BlueWeapon");
    services.RaiseEvent("GameEventOnPlayerStateChange", &holder, "");
    services.RaiseEvent("GameEventOnCardComboChange", nullptr, "Combo_1");
    // Removal has to come before ASSERT_EQ: an early return would leave handlers on the shared bus
    // that refer to dead locals.
    for (const auto& [name, handle] : handles) bus.RemoveListener(name, handle);

    // Also bounds the loop below, which indexes the four entries of want by heard's size.
    ASSERT_EQ(heard.size(), 4u);
    struct Want {
        const char* name;
        std::optional<std::string> text;
        int rarity;
    };
    // Entries follow the order of the RaiseEvent calls. The weapon event has no text because its
    // argument 1 is read as a row; its 3 is the sixth $-separated field of the demo line.
    const Want want[] = {{"DailyTaskEventOnPlayerPickUpCard", "Card_1", -1},
                         {"DailyTaskEventOnActiveCard", "Card_2", -1},
                         {"DailyTaskEventOnActiveCardCombo", "Combo_1", -1},
                         {"DailyTaskEventOnPickUpWeapon", std::nullopt, 3}};
    for (size_t i = 0; i < heard.size(); ++i) {
        EXPECT_EQ(heard[i].first, want[i].name);
        EXPECT_EQ(heard[i].second.holder, std::optional<int>(7)) << want[i].name;
        EXPECT_EQ(heard[i].second.text, want[i].text) << want[i].name;
        EXPECT_EQ(heard[i].second.rarity, want[i].rarity) << want[i].name;
    }
    EXPECT_EQ(stateChanges, 1);
    EXPECT_EQ(comboChanges, 1);
}

}  // namespace
}  // namespace app
