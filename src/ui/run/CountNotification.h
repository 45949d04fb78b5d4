#pragma once
// The end-of-run statistics table: a row per player of the match (up to four) with six counts,
// a medal on the best non-zero value of each column, and an add-friend button beside each other
// player who is not yet a friend. Reached from the reward screen; back returns there, close goes
// on to the trophy panel.

#include <array>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui::run {

struct CountPlayer {
    int id = 0;
    int key = 0;  // of the player's count record
    std::string name;
    int playerType = 0;
};

// What the table shows, as the match flow holds it after the match.
struct CountTableData {
    static constexpr int kColumns = 6;
    std::vector<CountPlayer> players;  // lockstep order
    std::map<int, std::array<int, 8>> counts;  // by record key; -1 the bosses'
    int localId = -1;
    std::vector<std::string> friendNames;
    bool watchingRecording = false;
    std::string localUserId, localNickName;
};

[[nodiscard]] CountTableData CurrentCountTable();
// "12.3k" above 10000, else the whole number.
[[nodiscard]] std::string CountText(int v);
// The best value of each shown column over the players' records (the bosses' left out).
[[nodiscard]] std::array<int, CountTableData::kColumns> ColumnBests(const CountTableData& data);

class CountNotification : public BaseUIPanel {
public:
    static constexpr int kRows = 4;
    // Where the table reads the match. Optional: the live one (CurrentCountTable) without it.
    static inline std::function<CountTableData()> dataSource;
    // Where a friend request goes. Optional: the game server without it.
    static inline std::function<void(net::C2S_FriendAdd&)> sendFriendAdd;

    using BaseUIPanel::Show;
    void Show() override;
    void OnFriendConfirmTarget(const net::S2C_FriendConfirmTarget& message);
    void AddFriend(int row);

    // The player each add-friend button was set up for ("" for a hidden button).
    [[nodiscard]] const std::array<std::string, kRows>& friendButtonNames() const { return friendButtonNames_; }

protected:
    void Awake() override;

private:
    std::array<engine::Ref<engine::GameObject>, kRows> headGroups_;
    std::array<engine::Ref<engine::Text>, kRows> nameTexts_;
    std::array<engine::Ref<engine::GameObject>, kRows> headIcons_;
    std::array<engine::Ref<engine::GameObject>, kRows> countRows_;
    std::array<std::vector<engine::Ref<engine::Text>>, kRows> countTexts_;
    std::array<std::vector<engine::Ref<engine::GameObject>>, kRows> medals_;
    std::array<engine::Ref<engine::Button>, kRows> addFriendBtns_;
    engine::Ref<engine::GameObject> addFriendGroup_;
    std::array<std::string, kRows> friendButtonNames_;
    CountTableData data_;
};

}  // namespace ui::run
