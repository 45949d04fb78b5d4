#pragma once
// What the panel cases that talk to an in-process game server share: the services of a connected
// local player's account store, the server's relogin handed to that store, the store's requests
// answered by the server as the client's link would, and the newest toast's text.

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Text.h"
#include "player/store/UserDataManager.h"
#include "server/devserver/gameserver/GameServer.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui::test {

// The local player "me", connected and in no room.
inline player::UserDataServices ConnectedPlayerServices() {
    player::UserDataServices s;
    s.localUserId = [] { return std::string("me"); };
    s.isConnected = [] { return true; };
    s.hasRoomMatchManager = [] { return false; };
    return s;
}

// The login the game server gives "me" now, as a relogin on the given connection, into the
// transport; with a store, that store must take it. False (the failure recorded) when refused.
inline bool ReceiveRelogin(gameserver::GameServer& game, net::testing::RecordingRoomTransport& transport,
                           uint64_t connection = 1, const player::UserDataManager* store = nullptr) {
    devserver::LoginRequest request;
    request.parameters = {{"loginType", "-1"}, {"uid", "me"}};
    request.isRelogin = true;
    const auto result = game.BeginLogin(connection, request, {});
    EXPECT_TRUE(result && result->accepted);
    if (!result || !result->accepted) return false;
    transport.Receive(net::NetSystemManager::kServerEventCode, result->loginReply);
    if (store == nullptr) return true;
    EXPECT_FALSE(store->loginFillRefused());
    return !store->loginFillRefused();
}

// Every request the transport holds from `answered` on goes to the game server as "me"'s, and
// its replies come back through the transport (and into `replies` when given).
inline void AnswerRequests(net::testing::RecordingRoomTransport& transport, gameserver::GameServer& game,
                           std::size_t& answered, std::vector<std::vector<uint8_t>>* replies = nullptr) {
    for (; answered < transport.operations.size(); ++answered) {
        const auto& frame = transport.operations[answered].parameters.at(net::NetSystemManager::kFrameParameterKey);
        for (const auto& reply : game.HandleMessage("me", frame, "")) {
            if (replies != nullptr) replies->push_back(reply);
            transport.Receive(net::NetSystemManager::kServerEventCode, reply);
        }
    }
}

// Rows of a table written, as the client's tables read them, into the game server's folder.
inline void WriteServerRows(const std::filesystem::path& folder, std::string_view table, const Rows& rows) {
    const config::ConfigTableEntry* entry = nullptr;
    for (const auto& e : config::ConfigTableRegistry()) {
        if (e.name == table) entry = &e;
    }
    ASSERT_NE(entry, nullptr) << table;
    std::ofstream out(folder / (std::string(table) + ".txt"), std::ios::binary);
    for (const auto& [key, cells] : rows) out << config::test::RowWith(*entry, key, cells) << "\n";
}

// The requests of type M the transport holds from `from` on, decoded into `decoded`, which
// keeps them alive.
template <class M>
std::vector<M*> RequestsOf(const net::testing::RecordingRoomTransport& transport, const net::NetSystemManager& net,
                           std::vector<std::unique_ptr<net::BaseProtocol>>& decoded, std::size_t from = 0) {
    std::vector<M*> out;
    for (std::size_t i = from; i < transport.operations.size(); ++i) {
        const auto& frame = transport.operations[i].parameters.at(net::NetSystemManager::kFrameParameterKey);
        decoded.push_back(net.GetProtocol(frame));
        if (auto* m = dynamic_cast<M*>(decoded.back().get())) out.push_back(m);
    }
    return out;
}

// The title of the newest toast still shown; empty when there is none.
inline std::string LastToastText() {
    std::string text;
    engine::Popup* toast = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath);
    engine::GameObject* layout = toast ? toast->GetGameObject().Find("Layout") : nullptr;
    for (std::size_t i = 1; layout && i < layout->ChildCount(); ++i) {
        engine::GameObject& item = layout->Child(i);
        if (!item.ActiveSelf()) continue;
        if (engine::GameObject* t = item.Find("Notification Title")) text = t->GetComponent<engine::Text>()->text;
    }
    return text;
}

}  // namespace ui::test
