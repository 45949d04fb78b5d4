// The in-level backpack over the content's template: the slots of the HUD's character (the empty
// achievement slot, base, reward and picked-up cards, free pick-up slots), and throws by drag
// through the UI driver: released outside the backpack area a picked-up card leaves as "5_" with
// its number among the pick-up cards; inside, from a locked card, or without a move after a throw,
// nothing leaves.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "battle/characters/CharacterTestSupport.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "config/tables/CardConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/ui/Popup.h"
#include "ui/cards/CardBackpack.h"
#include "ui/cards/CardRunServices.h"
#include "ui/cards/CardViews.h"
#include "ui/common/Notifications.h"
#include "ui/framework/PopupFixture.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/CardRewardNotification.h"

namespace ui::test {
namespace {

using cards::NewBackPackNotification;

class ThrowRecorder final : public battle::IInputDevice {
public:
    battle::PlayerInputRecord SampleRecord() override { return {}; }
    void SetButtonIndex(battle::ButtonName, std::uint8_t) override {}
    std::int32_t PendingOtherMessageTick() const override { return 0; }
    void SetOtherMessage(std::int32_t, const std::string& message) override { messages.push_back(message); }
    void SetUISelectKey(std::int32_t, int) override {}
    std::vector<std::string> messages;
};

class CardBackpack : public BundlePopupWorld {
protected:
    void SetUp() override {
        BundlePopupWorld::SetUp();
        RegisterCommonPopups();
        run::RegisterRunPanels();
        cards::RegisterCardPanels();
        battle::test::LoadSample<config::CardConfig>("CardConfig");
        engine::GameObject& hero = world.World().CreateObject("Hero");
        holder_ = &hero.AddComponent<battle::PropertyHolder>();
        equipment_ = &hero.AddComponent<battle::equipment::EquipmentManager>();
        Give(equipment_->baseCardList, "Card_1");
        Give(equipment_->rewardCardList, "Fire_Card3");  // locked by its row
        Give(equipment_->pickUpCardList, "Fire_Card1");
        Give(equipment_->pickUpCardList, "Ice_Card1");
        holder_->addPickUpCardMaxNum = 3;
        cards::CardRunServices& s = cards::CardRunServices::Get();
        s.statusHolder = [this] { return holder_; };
        s.wornAchievement = [this](int) { return worn; };
        s.device = [this] { return &device; };
        s.tick = [] { return 7; };
    }
    void TearDown() override {
        cards::CardRunServices::Reset();
        BundlePopupWorld::TearDown();
    }
    static void Give(std::optional<battle::equipment::CardList>& list, const char* id) {
        if (!list) list.emplace();
        auto card = std::make_unique<battle::equipment::BaseCard>();
        card->row = config::CardConfig::Current().Get(id);
        list->push_back(std::move(card));
    }
    NewBackPackNotification& Open() {
        cards::ShowNewBackPackNotification(nullptr);
        Settle();
        return *UINotificationUtil::Cached(NewBackPackNotification::kPath)->DataAs<NewBackPackNotification>();
    }
    static UIDriver Popup() { return UIDriver::ForPopup(NewBackPackNotification::kPath); }
    static std::string Item(int slot) { return "Content/Grid" + std::to_string(slot) + "/Item"; }

    ThrowRecorder device;
    std::string worn;
    battle::PropertyHolder* holder_ = nullptr;
    battle::equipment::EquipmentManager* equipment_ = nullptr;
};

TEST_F(CardBackpack, TheSlotsFollowTheCharactersCards) {
    NewBackPackNotification& panel = Open();
    const auto& records = panel.cardItemDataList();
    ASSERT_EQ(records.size(), 6u) << "achievement, base, reward, two picked up, one free";
    EXPECT_FALSE(records[0].row);
    EXPECT_EQ(records[0].type, 0);
    EXPECT_TRUE(records[1].isLock) << "base cards are always locked";
    EXPECT_TRUE(records[2].isLock) << "Fire_Card3's row locks it";
    EXPECT_FALSE(records[3].isLock);
    EXPECT_EQ(records[3].type, 1);
    EXPECT_FALSE(records[5].row);
    EXPECT_EQ(records[5].type, 1);
    EXPECT_EQ(panel.AllGrids().size(), 25u);
    EXPECT_EQ(panel.AllGrids()[0]->anchorPoint, TipsInit::TipsAndTargetAnchorPoint::TipsUpAndTargetDown);
    EXPECT_EQ(panel.AllGrids()[5]->anchorPoint, TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp);
    // A locked card's badge is the lock picture; the slots past the cards are bare (no blank
    // card picture of the template).
    ASSERT_TRUE(panel.AllGrids()[1]->cardlock->GetGameObject().ActiveSelf());
    ASSERT_TRUE(panel.AllGrids()[1]->cardlock->sprite);
    EXPECT_EQ(panel.AllGrids()[1]->cardlock->sprite->name, "CommonUI/cardLock");
    for (std::size_t i = records.size(); i < panel.AllGrids().size(); ++i) {
        EXPECT_FALSE(panel.AllGrids()[i]->itemObj->ActiveSelf()) << "slot " << i;
    }
    // A worn achievement card leaves no empty slot for it, and the slot freed at the end is bare.
    worn = "Card_2";
    panel.RefreshGridData(nullptr);
    EXPECT_EQ(panel.cardItemDataList().size(), 5u);
    EXPECT_TRUE(panel.cardItemDataList()[0].row);
    EXPECT_TRUE(panel.AllGrids()[3]->itemObj->ActiveSelf()) << "the second picked-up card";
    EXPECT_FALSE(panel.AllGrids()[5]->itemObj->ActiveSelf());
}

TEST_F(CardBackpack, ADragOutOfTheAreaThrowsInsideItDoesNot) {
    Open();
    Popup().Drag(Item(3), {5.0f, 5.0f});
    EXPECT_TRUE(device.messages.empty()) << "released inside the backpack area";
    Popup().Drag(Item(4), {900.0f, 0.0f});
    EXPECT_EQ(device.messages, std::vector<std::string>{"5_1"}) << "Ice_Card1 is pick-up card 1";
    EXPECT_FALSE(Popup().State("Yellow").active);
    EXPECT_FALSE(Popup().State("Point").active);
    // A press and release without a move after the throw throws nothing.
    UIDriver driver = Popup();
    driver.Press(Item(3));
    driver.Release();
    EXPECT_EQ(device.messages, std::vector<std::string>{"5_1"});
    // A locked card does not drag.
    Popup().Drag(Item(1), {900.0f, 0.0f});
    Popup().Drag(Item(2), {900.0f, 0.0f});
    EXPECT_EQ(device.messages, std::vector<std::string>{"5_1"});
    Popup().Drag(Item(3), {0.0f, -900.0f});
    EXPECT_EQ(device.messages, (std::vector<std::string>{"5_1", "5_0"}));
}

}  // namespace
}  // namespace ui::test
