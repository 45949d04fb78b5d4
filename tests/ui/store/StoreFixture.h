#pragma once
// The store and forge panels over the content builder's bundles, an account store of their own
// (user id "me") and an in-process game server reading the very rows the client shows.

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "config/ConfigTestSupport.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/GameServerLink.h"
#include "ui/framework/UIDriver.h"
#include "ui/store/RegisterStore.h"

namespace ui::test {

inline constexpr int kDiamond = 0;
inline constexpr int kOre = 150;  // a material both sides' rows name

class StoreWorld : public CommonPopupWorld {
protected:
    // The rows of the case; then the server starts and the account logs in.
    virtual void Content() = 0;
    virtual void Holdings(gameserver::PlayerLedger&) {}
    virtual void Settings(gameserver::GameServerSettings&) {}
    // The account "me": 500 diamonds and the case's holdings.
    virtual void MakeAccount() {
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        a.diamond = 500;
        ASSERT_TRUE(game->store().Create(a, {{0, 1}}));
        gameserver::PlayerLedger ledger(game->store());
        Holdings(ledger);
    }

    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterStorePanels();
        Content();
        tables->Load();
        gameserver::GameServerSettings settings;
        settings.configDirectory = folder.Path().string();
        Settings(settings);
        game = std::make_unique<gameserver::GameServer>(settings);
        MakeAccount();
        if (HasFatalFailure()) return;
        net.Init(transport);
        store = std::make_unique<player::UserDataManager>(net, ConnectedPlayerServices());
        ASSERT_TRUE(ReceiveRelogin(*game, transport, 1, store.get()));
        UIUtils::SetAccount(store.get());
    }
    void TearDown() override {
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        game.reset();
        CommonPopupWorld::TearDown();
    }

    // The rows go to the client's tables and, as the same text, to the game server's folder.
    void Both(std::string_view table, const ui::test::Rows& rows, bool append = false) {
        tables->Table(table, rows, append);
        ServerRows(table, rows);
    }
    // Rows of the game server's folder only (the client's tables hold them already).
    void ServerRows(std::string_view table, const ui::test::Rows& rows) { WriteServerRows(folder.Path(), table, rows); }
    // Every request sent so far goes to the game server and its replies come back.
    void Exchange() { AnswerRequests(transport, *game, answered); }
    template <class M>
    std::vector<M*> SentOf(std::size_t from = 0) {
        return RequestsOf<M>(transport, tables->net, decoded, from);
    }
    void Confirm() {
        ASSERT_TRUE(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath));
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
        Run(0.5f);
    }
    std::string LastToast() { return LastToastText(); }
    bool Visible(const std::string& path) {
        engine::Popup* p = UINotificationUtil::Cached(path);
        return p != nullptr && p->IsVisible();
    }
    int ServerBalance(int type) { return gameserver::PlayerLedger(game->store()).Balance("me", type); }

    testcommon::TempFolder folder{"store-panels"};
    std::unique_ptr<gameserver::GameServer> game;
    net::testing::RecordingRoomTransport transport;
    net::NetSystemManager net;
    std::unique_ptr<player::UserDataManager> store;
    std::size_t answered = 0;
    std::vector<std::unique_ptr<net::BaseProtocol>> decoded;
};

}  // namespace ui::test
