/*
 * Gives a test one account, "me", that exists on both ends of a link inside the process: as a
 * UserDataManager behind UIUtils and as a record in a GameServer's store. What the panels send
 * lands in a recording transport and stays unanswered until Exchange hands the frames to the
 * server and feeds its replies back, so a test can look at the state between a request and its
 * reply. Deliver takes the same way in for a message the test makes itself. Teardown runs against
 * the direction of the setup: panels first, then the account pointer, then the store.
 */
#pragma once
// The social and profile panels over the content builder's bundles: the shared popups' tables
// with head, frame and rename rows added, an account store of the test's own (user id "me")
// whose front-end records what is sent, translations of the terms the panels read, and helpers
// that deliver the server's messages and read the toasts.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/engine/World.h"
#include "platform/localization/LanguageSource.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/ui/Fonts.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "ui/common/CommonFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/social/RegisterSocial.h"

namespace ui::test {

// gtest builds a new object for each test, so the recorded operations, the answered count and the
// two flags start over without a reset.
class SocialWorld : public CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterSocialPanels();
        // The localization manager is shared by the whole process; sources left by an earlier test
        // would otherwise answer for the terms below.
        localization::LocalizationManager::ResetForTesting();
        localization::LanguageSource source("Languages", {"Chinese"});
        // Anchored at both ends: one character outside letters, digits, underscore and U+4E00 to
        // U+9FA5, such as "<", refuses the whole name.
        source.SetTerm("名称规范正则", 0, "^[A-Za-z0-9_\u4e00-\u9fa5]+$");
        source.SetTerm("Own", 0, "拥有:");
        source.SetTerm("是否删除好友：{0}", 0, "是否删除好友：{0}");
        localization::LocalizationManager::AddSource(std::move(source));
        // Row order matters to the tests: heads not owned are listed in it, and A, the first row,
        // lends its picture to ids without a row.
        tables->Table("PlayerHeadConfig", {{"A", {{"SpritePath", "Head/A"}, {"Name_I2Localize", "a"}, {"Rarity", "1"}}},
                                           {"B", {{"SpritePath", "Head/B"}, {"Name_I2Localize", "b"}, {"Rarity", "1"}}},
                                           {"C", {{"SpritePath", "Head/C"}, {"Name_I2Localize", "c"}, {"Rarity", "2"}}},
                                           {"D", {{"SpritePath", "Head/D"}, {"Name_I2Localize", "d"}, {"Rarity", "3"}}}});
        tables->Table("PlayerHeadFrameConfig", {{"F1", {{"SpritePath", "Frame/F1"}, {"Name_I2Localize", "f1"}, {"Rarity", "1"}}},
                                                {"F2", {{"SpritePath", "Frame/F2"}, {"Name_I2Localize", "f2"}, {"Rarity", "1"}}}});
        // Value1 has to be the id of the MaterialConfig row below, and the rename test hands out
        // cards of this same 301.
        tables->Table("BaseSettingConfig", {{"RenameCardType", {{"Value1", "301"}}}}, true);
        tables->Table("MaterialConfig", {{"301", {{"Rarity", "1"}, {"SpecialColor", "-1"}, {"Name_I2Localize", "renameCard"}}}}, true);
        tables->Load();
        player::UserDataServices services;
        services.localUserId = [] { return std::string("me"); };
        services.isConnected = [this] { return connected; };
        services.hasRoomMatchManager = [this] { return inWaitingRoom; };
        store = std::make_unique<player::UserDataManager>(tables->net, services);
        // UIUtils gets a plain pointer while the unique_ptr keeps ownership, so TearDown must
        // point it elsewhere before the store is reset.
        UIUtils::SetAccount(store.get());
        tables->net.Init(transport);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        ASSERT_TRUE(game.store().Create(a, {{0, 0}}));
    }
    void TearDown() override {
        // The panels go before the store they listen through.
        for (const auto& go : made) {
            if (go) world.World().Destroy(*go);
        }
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        // The frame runs between the destroys and store.reset(), so whatever they leave for the
        // frame's end still finds the store alive.
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        localization::LocalizationManager::ResetForTesting();
        CommonPopupWorld::TearDown();
    }

    // Throws where a test would assert, since it has to return a reference. The new object is
    // noted in made, which is how TearDown finds it.
    engine::GameObject& Instantiate(std::string_view path) {
        engine::AssetPtr keep = bundles->LoadSync(path, BundleWorks::UnloadChoice::UnloadWhenSceneChange);
        const auto* t = dynamic_cast<const engine::TemplateAsset*>(keep.get());
        if (t == nullptr || t->Root() == nullptr) throw std::runtime_error(std::string(path) + ": not a template");
        engine::GameObject& go = world.World().Instantiate(*t->Root(), nullptr);
        made.push_back(&go);
        return go;
    }

    // The game server answers every request sent since the last exchange.
    void Exchange() {
        // The size is read again on each turn, so a request that a panel sends on hearing a reply
        // is answered in the same call.
        for (; answered_ < transport.operations.size(); ++answered_) {
            const auto& frame = transport.operations[answered_].parameters.at(net::NetSystemManager::kFrameParameterKey);
            for (const auto& reply : game.HandleMessage("me", frame, "")) {
                transport.Receive(net::NetSystemManager::kServerEventCode, reply);
            }
        }
    }
    // A message from the game server.
    void Deliver(net::BaseProtocol& m) {
        transport.Receive(net::NetSystemManager::kServerEventCode, net::NetSystemManager::GetProtocolBytes(m));
    }
    // The messages of class T sent so far.
    template <class T>
    std::vector<std::unique_ptr<T>> Sent() {
        // Decodes the whole record anew on each call, so counts run from the start of the test and
        // the messages returned are the caller's own copies.
        std::vector<std::unique_ptr<T>> out;
        for (const auto& op : transport.operations) {
            const auto& frame = op.parameters.at(net::NetSystemManager::kFrameParameterKey);
            std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(frame);
            if (auto* typed = dynamic_cast<T*>(m.get())) {
                // Ownership passes to the typed pointer; a frame of another class stays with m and
                // is freed there.
                m.release();
                out.emplace_back(typed);
            }
        }
        return out;
    }
    // Texts of the toasts showing now, oldest first.
    std::vector<std::string> Toasts() {
        std::vector<std::string> out;
        engine::Popup* toast = UINotificationUtil::Cached(UINotificationUtil::ToastNotificationPath);
        if (toast == nullptr) return out;
        engine::GameObject* layout = toast->GetGameObject().Find("Layout");
        for (std::size_t i = 1; layout && i < layout->ChildCount(); ++i) {
            engine::GameObject& item = layout->Child(i);
            if (!item.ActiveSelf()) continue;
            if (engine::GameObject* t = item.Find("Notification Title")) out.push_back(t->GetComponent<engine::Text>()->text);
        }
        return out;
    }
    // Presses yes on the confirm dialog showing now.
    void Confirm() {
        // The first Settle lets the dialog finish opening, the second lets what yes sets off run.
        Settle();
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Get("Background/ConfirmBtn").GetComponent<engine::Button>()->onClick.Emit();
        Settle();
    }
    // Markup that took effect is stripped here. Comparing with "<b>gift</b>" therefore proves that
    // the tags reached the player as characters.
    static std::string Shown(const engine::Text& t) { return engine::StripRichText(t.text); }
    bool Visible(std::string_view path) {
        engine::Popup* p = UINotificationUtil::Cached(path);
        return p != nullptr && p->GetGameObject().ActiveInHierarchy();
    }

    // SetUp's services read both flags through this at the time of the call, so a test may flip
    // them half way.
    bool connected = true;
    bool inWaitingRoom = false;
    // The errors logged that contain the text.
    std::size_t ErrorsWith(std::string_view text) const {
        std::size_t n = 0;
        for (const std::string& e : tables->errors) n += e.find(text) != std::string::npos;
        return n;
    }
    // Has to stand before ledger, whose initializer uses this server's store.
    gameserver::GameServer game{gameserver::GameServerSettings{}};
    gameserver::PlayerLedger ledger{game.store()};
    std::size_t answered_ = 0;
    net::testing::RecordingRoomTransport transport;
    std::unique_ptr<player::UserDataManager> store;
    std::vector<engine::Ref<engine::GameObject>> made;
};

}  // namespace ui::test
