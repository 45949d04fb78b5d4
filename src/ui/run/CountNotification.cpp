/*
 * Shows one row of count figures per match player, marks the highest figure in a column, and lets
 * the local player send friend requests from the rows. CurrentCountTable gathers the players,
 * records and friend names into one snapshot, unless a dataSource hook supplies it. Awake binds
 * the widgets and decides which friend buttons are offered; Show then takes a fresh snapshot and
 * fills the rows, so Awake must have run first. Button clicks go through AddFriend, and a
 * successful confirmation reply hides the matching button by player name.
 */
#include "ui/run/CountNotification.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/match/ProcessManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupOwnClose.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/replay/ReplayRecord.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/UtilsView.h"

namespace ui::run {

namespace {

// Text colour of a figure that equals its column's best; the rest use kWhite, which also resets a
// text coloured by an earlier Show.
constexpr engine::Color kBestColor{1.0f, 0.5921569f, 0.15294118f, 1.0f};
constexpr engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

// Values up to and including 10000 are written in full, larger ones in thousands with one decimal:
// 10000 gives "10000", 12345 gives "12.3k". Negative values are never shortened.
std::string CountText(int v) {
    if (v <= 10000) return std::to_string(v);
    char text[32];
    std::snprintf(text, sizeof text, "%.1fk", static_cast<double>(v) / 1000.0);
    return text;
}

// Takes the maximum per column over the records, with key -1 left out. The maxima start at zero,
// so an empty table or a column without positive values yields 0: figures 3, 7 and 5 give 7, while
// 0 and 0 give 0.
std::array<int, CountTableData::kColumns> ColumnBests(const CountTableData& data) {
    std::array<int, CountTableData::kColumns> best{};
    for (const auto& [key, record] : data.counts) {
        if (key == -1) continue;
        for (int j = 0; j < CountTableData::kColumns; ++j) best[static_cast<std::size_t>(j)] = std::max(best[static_cast<std::size_t>(j)], record[static_cast<std::size_t>(j)]);
    }
    return best;
}

// Builds the snapshot from whatever sources exist at the moment; a missing player list, local
// player, process or friend list leaves its part of the data at the default.
CountTableData CurrentCountTable() {
    CountTableData data;
    const auto& holders = battle::PropertyManager::Instance().propertyDic();
    if (const auto* players = sim::TandemManager::Players()) {
        for (const auto& p : *players) {
            if (!p) continue;
            CountPlayer row{p->id, p->trueIndex, p->name, p->playerType};
            if (!holders.empty()) {
                const auto h = holders.find(p->trueIndex);
                // The count records are looked up by the property holder's index, not by
                // trueIndex, so the key is translated here. Without a holder the row keeps its
                // default key.
                if (h != holders.end() && h->second) row.key = h->second->index;
            }
            data.players.push_back(std::move(row));
        }
    }
    if (const auto local = sim::TandemManager::LocalPlayer()) data.localId = local->id;
    if (match::ProcessManager* process = match::ProcessManager::Instance) {
        for (const auto& [key, record] : process->countDic) {
            // Zero-filled first, so a record with fewer than eight entries reads as zeros at the
            // end. The copy has no bound of its own: a record must not hold more than eight.
            std::array<int, 8> r{};
            std::copy(record.begin(), record.end(), r.begin());
            data.counts[key] = r;
        }
    }
    if (const auto* friends = room::NuvonNetwork::Friends()) {
        for (const auto& f : *friends) data.friendNames.push_back(f.Name);
    }
    data.watchingRecording = sim::ReplayRecord::replayMode == sim::ReplayMode::LOAD_REPLAY;
    if (const auto me = room::NuvonNetwork::player()) {
        data.localUserId = me->UserId;
        data.localNickName = me->NickName;
    }
    return data;
}

void CountNotification::Awake() {
    BaseUIPanel::Awake();
    engine::GameObject& root = FindChild(GetGameObject(), "UIE - Notification Container/Background");
    engine::GameObject& head = FindChild(root, "Head");
    engine::GameObject& friends = FindChild(root, "AddFriendBtns");
    addFriendGroup_ = engine::Ref<engine::GameObject>(&friends);
    for (int i = 0; i < kRows; ++i) {
        // Widget names count from 1 while the arrays count from 0, so row 0 binds "HeadGroup1",
        // "PlayerCount1" and "AddFriendBtn1".
        const std::string n = std::to_string(i + 1);
        engine::GameObject& group = FindChild(head, "HeadGroup" + n);
        headGroups_[static_cast<std::size_t>(i)] = engine::Ref<engine::GameObject>(&group);
        nameTexts_[static_cast<std::size_t>(i)] = engine::Ref<engine::Text>(FindChild(group, "Name").GetComponent<engine::Text>());
        headIcons_[static_cast<std::size_t>(i)] = engine::Ref<engine::GameObject>(&FindChild(group, "HeadIcon"));
        engine::GameObject& row = FindChild(root, "PlayerCount" + n);
        countRows_[static_cast<std::size_t>(i)] = engine::Ref<engine::GameObject>(&row);
        for (int j = 1; j <= CountTableData::kColumns; ++j) {
            engine::GameObject* text = row.Find("CountText" + std::to_string(j));
            // Stops at the first missing text, so a row may have fewer columns than kColumns. Text
            // and medal are appended together, which keeps both lists the same length and lets
            // Show use one index for both; a missing medal is stored as an empty reference.
            if (text == nullptr) break;
            countTexts_[static_cast<std::size_t>(i)].emplace_back(text->GetComponent<engine::Text>());
            medals_[static_cast<std::size_t>(i)].emplace_back(row.Find("Medal" + std::to_string(j)));
        }
        if (engine::GameObject* b = friends.Find("AddFriendBtn" + n)) addFriendBtns_[static_cast<std::size_t>(i)] = engine::Ref<engine::Button>(b->GetComponent<engine::Button>());
    }
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);
    if (auto* back = FindChild(root, "LogBtn").GetComponent<engine::Button>()) {
        OnClick(*back, [this] {
            UINotificationUtil::ShowEarnNotification();
            if (auto* popup = GetComponent<engine::Popup>()) engine::HideFromWithin(*popup);
        });
    }
    if (auto* close = FindChild(root, "CloseBtn").GetComponent<engine::Button>()) {
        OnClick(*close, [this] {
            // A failure to open the trophy panel is only logged, so that the popup still closes
            // below.
            try {
                UINotificationUtil::ShowTrophyNotification();
            } catch (const std::exception& e) {
                engine::Logger::Error(std::string("CountNotification: the trophy panel did not open: ") + e.what());
            }
            if (auto* popup = GetComponent<engine::Popup>()) engine::HideFromWithin(*popup);
        });
    }

    // The add-friend buttons, set up once for the match's players.
    data_ = dataSource ? dataSource() : CurrentCountTable();
    // With a single player or in a replay the whole button group is hidden and no names are
    // recorded, so later confirmations match nothing.
    if (data_.players.size() == 1 || data_.watchingRecording) {
        friends.SetActive(false);
    } else {
        for (int i = 0; i < kRows; ++i) {
            engine::Button* btn = addFriendBtns_[static_cast<std::size_t>(i)].Get();
            if (btn == nullptr) continue;
            // The size test comes first because the following conditions index into players. A
            // button is offered for another player whose name is not yet in the friend list.
            const bool offered = static_cast<std::size_t>(i) < data_.players.size() &&
                                 data_.players[static_cast<std::size_t>(i)].id != data_.localId &&
                                 std::find(data_.friendNames.begin(), data_.friendNames.end(),
                                           data_.players[static_cast<std::size_t>(i)].name) == data_.friendNames.end();
            btn->GetGameObject().SetActive(offered);
            if (!offered) continue;
            // Kept apart from data_, which Show replaces, so that a reply can still be matched to
            // the button as it was set up.
            friendButtonNames_[static_cast<std::size_t>(i)] = data_.players[static_cast<std::size_t>(i)].name;
            // The handler holds only the row number; AddFriend looks the player up in data_ when
            // clicked. This relies on the player order staying the same between snapshots.
            OnClick(*btn, [this, i] {
                AddFriend(i);
            });
        }
    }
    ListenReplyForLife(&CountNotification::OnFriendConfirmTarget);
}

void CountNotification::Show() {
    BaseUIPanel::Show();
    data_ = dataSource ? dataSource() : CurrentCountTable();
    const auto best = ColumnBests(data_);
    for (int i = 0; i < kRows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        // Rows beyond the player count hide their icon, name and figures, and the remaining head
        // group is darkened.
        if (r >= data_.players.size()) {
            headIcons_[r]->SetActive(false);
            if (nameTexts_[r]) nameTexts_[r]->GetGameObject().SetActive(false);
            countRows_[r]->SetActive(false);
            core::Utils::SetDarkAuto(*headGroups_[r], 0.5f);
            continue;
        }
        const CountPlayer& p = data_.players[r];
        headIcons_[r]->SetActive(true);
        if (nameTexts_[r]) {
            nameTexts_[r]->GetGameObject().SetActive(true);
            nameTexts_[r]->text = p.name;
        }
        countRows_[r]->SetActive(true);
        const auto record = data_.counts.find(p.key);
        // By now this row's icon, name and figures are already switched on, but its texts, medals
        // and tint keep their previous state.
        if (record == data_.counts.end()) {
            // A record the match flow never made: the rows below stay as they are.
            engine::Logger::Error("CountNotification: no count record for player " + std::to_string(p.id) + " (key " +
                                  std::to_string(p.key) + ")");
            return;
        }
        for (std::size_t j = 0; j < countTexts_[r].size(); ++j) {
            const int v = record->second[j];
            // The zero check keeps a column of zeros from being marked, since its best is 0 too.
            // Tied players are all marked. The best also covers records of players without a row,
            // so a column can end up with no mark.
            const bool isBest = v != 0 && v == best[j];
            if (engine::Text* t = countTexts_[r][j].Get()) {
                t->text = CountText(v);
                t->color = isBest ? kBestColor : kWhite;
            }
            if (engine::GameObject* medal = medals_[r][j].Get()) medal->SetActive(isBest);
        }
        // Undoes the darkening a previous Show may have applied while the row was empty.
        core::Utils::SetDarkNormal(*headGroups_[r]);
    }
}

void CountNotification::AddFriend(int row) {
    if (row < 0 || static_cast<std::size_t>(row) >= data_.players.size()) return;
    const CountPlayer& p = data_.players[static_cast<std::size_t>(row)];
    // For a player type other than 0 no request is sent; the local player just sees the notice
    // that it was.
    if (p.playerType != 0) {
        Popups::ShowWarningNotification(core::Utils::GetTranslationSafely("提示"),
                                        core::Utils::GetTranslationSafely("添加好友信息已发送"));
        return;
    }
    net::C2S_FriendAdd request;
    request.proposerId = data_.localUserId;
    request.proposerName = data_.localNickName;
    request.targetName = p.name;
    // A sendFriendAdd hook, when set, takes the request in place of the network manager.
    if (sendFriendAdd) {
        sendFriendAdd(request);
    } else {
        net::NetSystemManager::Instance().SendMessage(request, false);
    }
}

void CountNotification::OnFriendConfirmTarget(const net::S2C_FriendConfirmTarget& message) {
    if (message.rtCode != net::ApiMessage::kSuccess) return;
    // An absent name becomes an empty string, which the loop cannot match because rows with an
    // empty recorded name are skipped.
    const std::string proposer = message.proposerName.value_or("");
    // The button set up for that player, wherever the room client lists him.
    for (int i = 0; i < kRows; ++i) {
        const auto r = static_cast<std::size_t>(i);
        // An empty name marks a row whose button was not offered or has already been confirmed.
        // The loop does not stop at a match, so players sharing a name all lose their buttons.
        if (friendButtonNames_[r].empty() || friendButtonNames_[r] != proposer) continue;
        if (engine::Button* btn = addFriendBtns_[r].Get()) btn->GetGameObject().SetActive(false);
        // Cleared so that a repeated confirmation passes over this row.
        friendButtonNames_[r].clear();
    }
}

}  // namespace ui::run
