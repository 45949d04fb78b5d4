// The pet window, the pet level-up popup and the sigil panel over the content builder's bundles,
// an account store of their own (user id "me") and an in-process game server reading the very
// rows the client shows: a pet unlocked, carried and levelled up, a sigil equipped by drag,
// unequipped, forged, each charged and stored by the server and agreeing after a new login;
// requests the server refuses leaving pets, sigils and balances unchanged on both sides; the
// drag radius and the hit tests at the edges.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "common/TempFolder.h"
#include "config/ConfigTestSupport.h"
#include "net/NetSystemManager.h"
#include "net/RecordingRoomTransport.h"
#include "platform/engine/Transform.h"
#include "platform/localization/LocalizationManager.h"
#include "platform/window/Png.h"
#include "platform/window/Screenshot.h"
#include "ui/framework/DesignSize.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "server/devserver/gameserver/GameServer.h"
#include "server/devserver/gameserver/PetRecords.h"
#include "server/devserver/gameserver/PlayerLedger.h"
#include "ui/common/CommonFixture.h"
#include "ui/common/FramedController.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/GameServerLink.h"
#include "ui/common/PlainControls.h"
#include "ui/common/SpritePaths.h"
#include "ui/framework/UIDriver.h"
#include "ui/hero/PetLevelUp.h"
#include "ui/hero/PetWindow.h"
#include "ui/hero/RegisterHero.h"
#include "ui/hero/SigilEquip.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui::pettest {
namespace {

using test::Cells;
using test::Rows;
using test::AnswerRequests;
using test::ConnectedPlayerServices;
using test::LastToastText;
using test::ReceiveRelogin;
using test::RequestsOf;
using test::WriteServerRows;

constexpr int kDiamond = 0;
constexpr int kCrystal = 4;
constexpr int kMight = 3001, kGreatMight = 3002, kGuard = 3101, kSoul = 3401;

// Cat: slots of kinds 0, 2, 1, 3, 4; its special skill (the first pet skill) opens at level 10; its
// figure plays "Anim/Cat". Dog is not for sale and names no controller; Fox costs 600 diamonds and
// names an asset that is no controller. Cat's level rows cost 10 diamonds each, level 3
// costs 5 crystals and 10 diamonds, and a row exists at 50 (the pet's top level is 60).
Rows PetRows() {
    return {{"Cat", {{"TallestLevel", "60"}, {"JewelOrder", "0;2;1;3;4"}, {"HeadPath", "Pet/Cat"}, {"PetSpritePath", "Pet/CatBig"},
                     {"AnimatorPath", "Anim/Cat"}, {"MoneyType", "0"}, {"UnlockNeedNum", "100"}, {"SkillHeadSpritePath", "PetSkill/OwlGlide"},
                     {"SkillSpritePath", "PetSkill/a;PetSkill/b"}, {"SkillType", "1;2"}, {"SkillUnlock", "10;20"},
                     {"SkillName_I2Localize", "CatA;CatB"}, {"SkillIntroduce_I2Localize", "CatIntro"}, {"Name_I2Localize", "Cat_Name"}}},
            {"Dog", {{"TallestLevel", "50"}, {"JewelOrder", "0;0;0;0;0"}, {"HeadPath", "Pet/Dog"}, {"MoneyType", "-1"}, {"UnlockNeedNum", "0"},
                     {"SkillSpritePath", "PetSkill/d"}, {"SkillType", "1"}, {"SkillUnlock", "3"}, {"SkillName_I2Localize", "DogA"}}},
            {"Fox", {{"TallestLevel", "50"}, {"JewelOrder", "1;1;1;1;1"}, {"HeadPath", "Pet/Fox"}, {"PetSpritePath", "Pet/FoxBig"},
                     {"AnimatorPath", "Anim/NoController"}, {"MoneyType", "0"}, {"UnlockNeedNum", "600"}}}};
}

Rows LevelRows() {
    Rows rows;
    for (int level = 0; level <= 50; ++level) {
        if (level == 3) rows.push_back({"Cat3", {{"Type", "4;0"}, {"Num", "5;10"}}});
        else rows.push_back({"Cat" + std::to_string(level), {{"Type", "0"}, {"Num", "10"}}});
    }
    return rows;
}

Rows AdditionRows() {
    Rows rows;
    const Cells special{{"SkillType", "0"}, {"SkillSpritePath", "PetSkill/s"}, {"SkillName_I2Localize", "Sp"}, {"SkillEffect_I2Localize", "SpE"}};
    for (int level = 0; level <= 51; ++level) rows.push_back({"Cat" + std::to_string(level), special});
    rows.push_back({"Dog1", special});
    rows.push_back({"Fox1", special});
    return rows;
}

Cells Sigil(int type, int rarity, int forgeNum, int target) {
    return {{"Type", std::to_string(type)}, {"Rarity", std::to_string(rarity)}, {"ForgeNum", std::to_string(forgeNum)},
            {"ForgeTarget", std::to_string(target)}, {"UISprite", "Sigil/s" + std::to_string(type)}};
}

struct Snapshot {
    std::vector<std::vector<int>> pets;  // per pet row: level, stage, carried, then the slots
    std::map<int, int> held;              // diamonds, crystals and the sigils
    friend bool operator==(const Snapshot&, const Snapshot&) = default;
};

class PetPanelsTest : public test::CommonPopupWorld {
protected:
    void SetUp() override {
        CommonPopupWorld::SetUp();
        RegisterHeroPanels();
        Both("PetConfig", PetRows());
        Both("PetLevelConfig", LevelRows());
        Both("PetAdditionConfig", AdditionRows());
        Both("PetStarLevelConfig", {{"Cat100", {{"Type", "0"}, {"Num", "50"}}}});
        Both("PetSigilConfig", {{"3001", Sigil(1, 0, 3, kGreatMight)}, {"3002", Sigil(1, 1, 0, 0)}, {"3101", Sigil(2, 0, 3, 3102)},
                                {"3102", Sigil(2, 1, 0, 0)}, {"3401", Sigil(4, 4, 0, 0)}});
        Both("MaterialConfig", {{"3001", {{"UISpritePathBig", "Sigil/Might"}}}, {"3002", {{"UISpritePathBig", "Sigil/GreatMight"}}},
                                {"3101", {{"UISpritePathBig", "Sigil/Guard"}}}, {"3102", {}}, {"3401", {{"UISpritePathBig", "Sigil/Soul"}}}}, true);
        Both("BaseI2LocalizeConfig", {{"PetGemTypeName", {{"value1_I2Localize", "Any;Might;Guard;Ward;Soul"}}},
                                      {"PetDropTypeName", {{"value1_I2Localize", "All;T1;T2;T3;T4"}}}}, true);
        tables->Load();
        gameserver::GameServerSettings settings;
        settings.configDirectory = folder.Path().string();
        game = std::make_unique<gameserver::GameServer>(settings);
        gameserver::Account a;
        a.uid = "me";
        a.nickname = "Ann";
        a.createdAt = 1;
        a.diamond = 500;
        ASSERT_TRUE(game->store().Create(a, {{0, 1}}));
        gameserver::PetRecords(game->store()).Add("me", "Cat");
        store = LoggedIn(transport, tables->net);
        UIUtils::SetAccount(store.get());
        NewPetsLevelUpNotification::services.logEvent = [this](int event, const std::vector<std::string>& values) {
            events.emplace_back(event, values);
        };
        NewPetsGemEquipNotification::services.logEvent = NewPetsLevelUpNotification::services.logEvent;
    }
    void TearDown() override {
        NewPetsLevelUpNotification::services = {};
        NewPetsGemEquipNotification::services = {};
        NewPetsNotification::services = {};
        for (const std::string& path : UINotificationUtil::SceneCachePaths()) {
            if (engine::Popup* p = UINotificationUtil::Cached(path)) world.World().Destroy(p->GetGameObject());
        }
        world.Frame();
        UIUtils::SetAccount(&tables->store);
        store.reset();
        again.reset();
        game.reset();
        CommonPopupWorld::TearDown();
    }

    void Both(std::string_view table, const Rows& rows, bool append = false) {
        tables->Table(table, rows, append);
        WriteServerRows(folder.Path(), table, rows);
    }
    std::unique_ptr<player::UserDataManager> LoggedIn(net::testing::RecordingRoomTransport& t, net::NetSystemManager& n) {
        n.Init(t);
        player::UserDataServices s = ConnectedPlayerServices();
        auto made = std::make_unique<player::UserDataManager>(n, std::move(s));
        ReceiveRelogin(*game, t, 1, made.get());
        return made;
    }
    void Relogin() {
        ASSERT_TRUE(ReceiveRelogin(*game, transport, 2));
    }
    void Exchange() {
        AnswerRequests(transport, *game, answered, &replies);
        Run(0.2f);
    }
    std::size_t Sent() const { return transport.operations.size(); }
    int CodeOf(const std::vector<std::uint8_t>& frame) const {
        const std::unique_ptr<net::BaseProtocol> m = tables->net.GetProtocol(frame);
        if (auto* r = dynamic_cast<net::S2C_UpgradePet*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_UnlockPet*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_UsePet*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_EquipPetSigil*>(m.get())) return r->rtCode;
        if (auto* r = dynamic_cast<net::S2C_ForgePetSigil*>(m.get())) return r->rtCode;
        return -1;
    }
    template <class M>
    std::vector<M*> SentOf(std::size_t from) {
        return RequestsOf<M>(transport, tables->net, decoded, from);
    }
    std::string LastToast() { return LastToastText(); }
    void Confirm() {
        ASSERT_TRUE(UINotificationUtil::Cached(UINotificationUtil::BaseConfirmNotificationPath));
        UIDriver::ForPopup(UINotificationUtil::BaseConfirmNotificationPath).Click("Background/ConfirmBtn");
        Run(0.5f);
    }
    void SetPet(const std::string& id, int level, int star, std::vector<int> slots = {}) {
        gameserver::PetRecords pets(game->store());
        if (!pets.Find("me", id)) pets.Add("me", id);
        gameserver::Pet p = *pets.Find("me", id);
        p.level = level;
        p.star = star;
        if (!slots.empty()) p.slots = std::move(slots);
        else gameserver::PetRecords::OpenSlots(p);
        pets.Set("me", p);
        Relogin();
    }
    void Hold(const std::map<int, int>& counts) {
        gameserver::PlayerLedger ledger(game->store());
        for (const auto& [id, n] : counts) {
            const int now = ledger.Balance("me", id);
            if (now > 0) {
                ASSERT_TRUE(ledger.Spend("me", {{id, now}}));
            }
            if (n > 0) {
                ASSERT_TRUE(ledger.Add("me", id, n));
            }
        }
        Relogin();
    }
    player::PetPtr PetOf(const std::string& id) const {
        for (const auto& p : store->data().petDataArray) {
            if (p->petid.value_or("") == id) return p;
        }
        return nullptr;
    }

    Snapshot ClientSnapshot(player::UserDataManager& s) const {
        Snapshot out;
        for (const auto& p : s.data().petDataArray) {
            std::vector<int> v{p->petlevel, p->petstarlevel, p->iswear ? 1 : 0};
            if (p->petgemarray) v.insert(v.end(), p->petgemarray->begin(), p->petgemarray->end());
            out.pets.push_back(v);
        }
        for (int id : {kDiamond, kCrystal, kMight, kGreatMight, kGuard, kSoul}) out.held[id] = s.GetMoneyNum(id);
        return out;
    }
    Snapshot ServerSnapshot() {
        Snapshot out;
        gameserver::PetRecords pets(game->store());
        gameserver::PlayerLedger ledger(game->store());
        for (const char* id : {"Cat", "Dog", "Fox"}) {
            const auto p = pets.Find("me", id);
            std::vector<int> v{p ? p->level : -1, p ? p->star : -1, p && p->wear ? 1 : 0};
            if (p) v.insert(v.end(), p->slots.begin(), p->slots.end());
            else v.insert(v.end(), 5, -1);
            out.pets.push_back(v);
        }
        for (int id : {kDiamond, kCrystal, kMight, kGreatMight, kGuard, kSoul}) out.held[id] = static_cast<int>(ledger.Balance("me", id));
        return out;
    }
    // The client's view and the server's agree now and after a new login.
    void ExpectAgreement(const std::string& name) {
        EXPECT_EQ(ClientSnapshot(*store), ServerSnapshot()) << name;
        again = LoggedIn(transportAgain, netAgain);
        EXPECT_EQ(ClientSnapshot(*again), ServerSnapshot()) << name << " after a new login";
    }

    NewPetsNotification& Window() { return Panel<NewPetsNotification>(UINotificationUtil::NewPetsNotification); }
    UIDriver W() { return UIDriver::ForPopup(UINotificationUtil::NewPetsNotification); }
    static constexpr const char* kView = "UIE - Notification Container/Background/AdaptObj/Right/PetView/";
    std::string Read(const std::string& rest) { return W().ReadText(kView + rest); }
    bool Shows(const std::string& rest) { return W().State(kView + rest).active; }
    void Press(const std::string& rest) {
        W().Click(kView + rest);
        Run(0.3f);
    }
    void OpenWindow() {
        UINotificationUtil::ShowNewPetsNotification();
        Run(0.5f);
    }
    void Select(int index) {
        Window().GetPetItem().at(static_cast<std::size_t>(index))->OnPetBtnClick();
        Run(0.1f);
    }
    NewPetsLevelUpNotification& LevelUp() { return Panel<NewPetsLevelUpNotification>(UINotificationUtil::NewPetsLevelUpNotification); }
    UIDriver L() { return UIDriver::ForPopup(UINotificationUtil::NewPetsLevelUpNotification); }
    NewPetsGemEquipNotification& Sigils() { return Panel<NewPetsGemEquipNotification>(UINotificationUtil::NewPetsGemEquipNotification); }
    UIDriver G() { return UIDriver::ForPopup(UINotificationUtil::NewPetsGemEquipNotification); }

    testcommon::TempFolder folder{"pet-panels"};
    std::unique_ptr<gameserver::GameServer> game;
    net::testing::RecordingRoomTransport transport, transportAgain;
    net::NetSystemManager netAgain;
    std::unique_ptr<player::UserDataManager> store, again;
    std::size_t answered = 0;
    std::vector<std::unique_ptr<net::BaseProtocol>> decoded;
    std::vector<std::vector<std::uint8_t>> replies;
    std::vector<std::pair<int, std::vector<std::string>>> events;
};

// ---- the pet window ----------------------------------------------------------------------------

TEST_F(PetPanelsTest, TheWindowShowsOwnedAndUnownedPetsAndPricesTheUnlock) {
    OpenWindow();
    EXPECT_EQ(Window().curPetData()->petid.value_or(""), "Cat") << "no pet carried: the first of the table";
    EXPECT_EQ(Window().titleTxt().text, "魔盒守护兽");
    ASSERT_EQ(Window().GetPetItem().size(), 3u);
    EXPECT_TRUE(Window().GetPetItem()[0]->ligtImg->ActiveSelf());
    EXPECT_FALSE(Window().GetPetItem()[1]->ligtImg->ActiveSelf());
    EXPECT_EQ(Read("LevelText"), "Lv.1") << "a bought pet starts at level 1";
    EXPECT_EQ(Read("ClassText"), "1阶") << "and at stage 1";
    EXPECT_TRUE(Shows("CarryBtn"));
    EXPECT_FALSE(Shows("GetBtn"));
    EXPECT_FALSE(Shows("TakeOffBtn"));
    EXPECT_EQ(Read("SkillInfo/StateText"), "PetUnlock2") << "the special skill opens at 10";
    EXPECT_EQ(Window().GetSkillItemList().size(), 3u) << "one special skill and the pet's two";

    Select(1);  // Dog: not for sale
    EXPECT_FALSE(Shows("ClassText"));
    EXPECT_EQ(Read("LevelText"), "Lv.1");
    EXPECT_TRUE(Shows("GetBtn"));
    for (const char* hidden : {"CarryBtn", "TakeOffBtn", "LevelupBtn", "BakeBtn", "EquipBtn", "PriceIcon"}) EXPECT_FALSE(Shows(hidden)) << hidden;
    EXPECT_EQ(Read("PriceText"), "限特殊活动获取");
    for (int i = 1; i <= 5; ++i) EXPECT_FALSE(Shows("Classes/Class" + std::to_string(i)));
    std::size_t before = Sent();
    Press("GetBtn");
    EXPECT_EQ(LastToast(), "限特殊活动获取");
    EXPECT_EQ(Sent(), before);

    Select(2);  // Fox: 600 diamonds, 500 held
    EXPECT_TRUE(Shows("PriceIcon"));
    Press("GetBtn");
    EXPECT_EQ(Sent(), before) << "short: nothing sent";
    EXPECT_EQ(Window().GetPetItem().size(), 3u);
}

// The pet picture plays the controller its row names, its image showing the frames of a one-second
// loop of two in turn: a pet not owned keeps its grey under them; a row naming none leaves the
// animator as it is, and an asset that is no controller leaves it none and the figure its own.
TEST_F(PetPanelsTest, ThePetPicturePlaysItsRowsControllerAndARowWithoutOneLeavesItAlone) {
    const auto saved = UIGoodsItem::controllerLoader;
    UIGoodsItem::controllerLoader = [](const std::string& path) -> std::shared_ptr<const engine::AnimatorController> {
        if (path != "Anim/Cat") return nullptr;
        return test::FramedController(path, 1.0f, true, test::FrameNames("cat", 1, 2));
    };
    OpenWindow();
    engine::GameObject& figure = W().Get(std::string(kView) + "PetImg");
    const auto& picture = *figure.GetComponent<engine::Image>();
    const auto* animator = figure.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    const auto controller = [animator] { return animator->Controller() ? animator->Controller()->name : std::string("-"); };
    const auto shown = [&picture] { return picture.sprite ? picture.sprite->GetTexture()->Name() : std::string("-"); };
    EXPECT_EQ(controller(), "Anim/Cat");
    Run(0.25f, 0.01f);  // between two frame changes
    const std::string first = shown();
    ASSERT_TRUE(first == "cat1" || first == "cat2") << first;
    Run(0.5f, 0.01f);
    EXPECT_EQ(shown(), first == "cat1" ? "cat2" : "cat1");

    Select(1);  // Dog: names no controller, not owned
    EXPECT_EQ(controller(), "Anim/Cat") << "left as it is";
    EXPECT_EQ(picture.material, ViewMaterials::uiGreyMaterial);
    Select(2);  // Fox: names an asset that is no controller
    EXPECT_EQ(controller(), "-");
    Run(0.1f);
    EXPECT_EQ(sprites::SpritePathOf(figure), "Pet/FoxBig");
    EXPECT_EQ(shown().rfind("cat", 0), std::string::npos) << "the frames stop: " << shown();
    EXPECT_EQ(picture.material, ViewMaterials::uiGreyMaterial);
    UIGoodsItem::controllerLoader = saved;
}

// At the 960x540 window the full-screen window is a dark frame with its pet view on it: the
// frame's background is a raw image without a texture, which draws in its colour (it was the
// default white, so the whole window showed white with the white labels lost on it).
TEST_F(PetPanelsTest, AtTheSmallWindowThePetWindowIsADarkFrameNotAWhiteSheet) {
    OpenWindow();  // at the UI tests' window, 960x540
    engine::Canvas::ForceUpdateCanvases();
    engine::Canvas* canvas = engine::Canvas::Of(W().Root());
    ASSERT_NE(canvas, nullptr);
    const auto image = engine::RenderPanel(*canvas, ui::kWindowWidth, ui::kWindowHeight);
    ASSERT_NE(image, nullptr);
    std::size_t white = 0;
    for (const std::uint32_t pixel : image->Pixels()) {
        if ((pixel & 0xFFFFFF00u) == 0xFFFFFF00u) ++white;
    }
    const std::size_t all = image->Pixels().size();
    const auto picture = std::filesystem::temp_directory_path() / "pet_window_960x540.png";
    engine::SavePng(*image, picture.string());
    EXPECT_LT(white * 3, all) << white << " of " << all << " pixels are white; the picture is " << picture;
}

// Fox bought at its row's 600 diamonds, carried and rested; the store and a new login agree.
TEST_F(PetPanelsTest, APetIsUnlockedCarriedAndRestedByTheServer) {
    Hold({{kDiamond, 700}});
    OpenWindow();
    Select(2);
    std::size_t before = Sent();
    Press("GetBtn");
    Confirm();
    auto unlocks = SentOf<net::C2S_UnlockPet>(before);
    ASSERT_EQ(unlocks.size(), 1u);
    EXPECT_EQ(unlocks[0]->petId.value_or(""), "Fox");
    EXPECT_EQ(unlocks[0]->uid.value_or(""), "me");
    Exchange();
    EXPECT_EQ(LastToast(), "解锁成功");
    EXPECT_EQ(Window().curPetData()->petlevel, 1);
    EXPECT_EQ(Window().curPetData()->petstarlevel, 1);
    EXPECT_EQ(Window().curPetData()->petgemarray.value_or(std::vector<int32_t>{}), (std::vector<int32_t>{0, -1, -1, -1, -1}))
        << "its first slot open";
    EXPECT_EQ(Read("LevelText"), "Lv.1");
    EXPECT_EQ(Read("ClassText"), "1阶");
    EXPECT_TRUE(Shows("CarryBtn"));
    EXPECT_FALSE(Shows("GetBtn"));
    EXPECT_EQ(store->diamond(), 100);
    ExpectAgreement("unlocked");

    before = Sent();
    Press("CarryBtn");
    auto carries = SentOf<net::C2S_UsePet>(before);
    ASSERT_EQ(carries.size(), 1u);
    EXPECT_TRUE(carries[0]->iswear);
    EXPECT_FALSE(Window().curState());
    Exchange();
    EXPECT_EQ(LastToast(), "已出战");
    EXPECT_TRUE(Shows("TakeOffBtn"));
    EXPECT_FALSE(Shows("CarryBtn"));
    ExpectAgreement("carried");

    // Reopened, the window selects the carried pet and highlights its entry.
    Window().Close();
    Run(0.5f);
    OpenWindow();
    EXPECT_EQ(Window().curPetData()->petid.value_or(""), "Fox");
    EXPECT_TRUE(Window().GetPetItem()[2]->ligtImg->ActiveSelf());
    before = Sent();
    Press("TakeOffBtn");
    carries = SentOf<net::C2S_UsePet>(before);
    ASSERT_EQ(carries.size(), 1u);
    EXPECT_FALSE(carries[0]->iswear);
    Exchange();
    EXPECT_EQ(LastToast(), "已休战");
    ExpectAgreement("rested");

    // A carry reply the window did not ask for changes nothing on it.
    const std::string toast = LastToast();
    ASSERT_TRUE(store->UsePet("Cat", true));
    Exchange();
    EXPECT_EQ(LastToast(), toast);
}

// The special skill's button and the stage marks carry pictures: as bare squares of their
// template's colours nothing says that the one opens the skill's box and the others count stages.
TEST_F(PetPanelsTest, TheSpecialSkillButtonAndTheStageMarksArePicturesNotBareSquares) {
    OpenWindow();  // Cat, stage 1, its special skill's head in the pet skill atlas
    ASSERT_TRUE(Shows("CheckSkillBtn"));
    const std::vector<std::string> plain = test::PlainControls(W().Get("UIE - Notification Container/Background/AdaptObj/Right/PetView"));
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "CheckSkillBtn"), 0) << "the special skill's button is a bare square";
    const auto* face = W().Get(std::string(kView) + "CheckSkillBtn").GetComponent<engine::Image>();
    ASSERT_NE(face, nullptr);
    ASSERT_NE(face->sprite, nullptr) << "the button shows the special skill's head";
    EXPECT_EQ(sprites::SpritePathOf(face->GetGameObject()), "PetSkill/OwlGlide");
    EXPECT_EQ(face->color, engine::Color::FromRgba8(0xFFFFFFFF)) << "the head is drawn in its own colours, not under the template's blue";
    ASSERT_TRUE(Shows("Classes/Class1"));
    EXPECT_FALSE(Shows("Classes/Class2"));
    EXPECT_TRUE(test::DrawsPictureOrText(W().Get(std::string(kView) + "Classes/Class1"))) << "a stage mark is a star, not a gold square";
}

// Dog has an addition row only for level 1: owned at level 0 it shows its own skill alone.
TEST_F(PetPanelsTest, ALevelWithoutAnAdditionRowHasNoSpecialSkills) {
    SetPet("Dog", 0, 0);
    OpenWindow();
    Select(1);
    std::vector<std::string> names;
    for (engine::GameObject* row : Window().GetSkillItemList()) {
        if (row->ActiveSelf()) names.push_back(row->Find("Name")->GetComponent<engine::Text>()->text);
    }
    EXPECT_EQ(names, std::vector<std::string>{"Config/PetConfig/DogA"});
}

TEST_F(PetPanelsTest, ClosingRebuildsTheLobbyOnlyWhereTheHookIsSet) {
    int rebuilt = 0;
    OpenWindow();
    Window().Close();
    Run(0.5f);
    EXPECT_EQ(rebuilt, 0);
    NewPetsNotification::services.rebuildLobby = [&] { ++rebuilt; };
    OpenWindow();
    Window().Close();
    Run(0.5f);
    EXPECT_EQ(rebuilt, 1);
    EXPECT_FALSE(UINotificationUtil::Cached(UINotificationUtil::NewPetsNotification)->IsVisible());
}

// ---- the level-up popup ------------------------------------------------------------------------

// Cat at stage 2: level 19 steps to 20 at its row's 10 diamonds; at 20 the stage bounds it.
TEST_F(PetPanelsTest, ALevelUpIsChargedByTheServerAndTheStageBoundsIt) {
    SetPet("Cat", 19, 2);
    OpenWindow();
    EXPECT_EQ(Read("LevelText"), "Lv.19");
    EXPECT_EQ(Read("SkillInfo/StateText"), "已掌握");
    Press("LevelupBtn");
    EXPECT_EQ(L().ReadText("Background/LevelText"), "19");
    EXPECT_EQ(L().ReadText("Background/TargetText"), "20");
    ASSERT_FALSE(LevelUp().items().empty());
    EXPECT_EQ(LevelUp().items()[0]->numTxt->text, "<color=#AF8D79>(500)</color>");
    std::size_t before = Sent();
    L().Click("Background/UpgradeBtn");
    Run(0.2f);
    auto sent = SentOf<net::C2S_UpgradePet>(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->type, 1);
    Exchange();
    EXPECT_EQ(LastToast(), "升级成功");
    EXPECT_EQ(LevelUp().curLevel(), 20);
    EXPECT_EQ(L().ReadText("Background/LevelText"), "20");
    EXPECT_EQ(Read("LevelText"), "Lv.20") << "the pet window follows";
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (std::pair<int, std::vector<std::string>>{30022, {"0", "Cat", "1", "", "", "19", "20"}}));
    EXPECT_EQ(store->diamond(), 490);
    ExpectAgreement("levelled");

    before = Sent();
    L().Click("Background/UpgradeBtn");
    Run(0.2f);
    EXPECT_EQ(LastToast(), "守护兽已到当前阶级下的最高等级");
    EXPECT_EQ(Sent(), before);

    // A stage step's reply (the rank-up popup's kind) is not this popup's.
    ASSERT_TRUE(store->UpgradePet("Cat", 0));
    Exchange();
    EXPECT_EQ(LastToast(), "守护兽已到当前阶级下的最高等级");
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(PetPanelsTest, AtLevel49TheLastStepClosesThePopup) {
    SetPet("Cat", 49, 5);
    OpenWindow();
    EXPECT_TRUE(Shows("LevelupBtn"));
    Press("LevelupBtn");
    L().Click("Background/UpgradeBtn");
    Run(0.2f);
    Exchange();
    EXPECT_FALSE(UINotificationUtil::Cached(UINotificationUtil::NewPetsLevelUpNotification)->IsVisible());
    EXPECT_FALSE(Shows("LevelupBtn")) << "level 50 hides the window's button";
    EXPECT_FALSE(Shows("BakeBtn")) << "stage 5 hides the stage-up";
    ShowNewPetsLevelUpNotification(PetOf("Cat"));
    Run(0.3f);
    EXPECT_FALSE(L().State("Background/UpgradeBtn").active);
    LevelUp().OnUpgradeBtnClick();
    EXPECT_EQ(LastToast(), "守护兽已满级");
}

// The first of two price items short: pressing names it and sends nothing.
TEST_F(PetPanelsTest, AShortPriceItemIsNamedAndNothingIsSent) {
    SetPet("Cat", 3, 1);
    ShowNewPetsLevelUpNotification(PetOf("Cat"));
    Run(0.3f);
    ASSERT_EQ(LevelUp().items().size(), 2u);
    EXPECT_EQ(LevelUp().items()[0]->numTxt->text, "<color=#FF1D1D>(0)</color>");
    const std::size_t before = Sent();
    LevelUp().OnUpgradeBtnClick();
    EXPECT_EQ(Sent(), before);
    EXPECT_NE(LastToast(), "");
}

// ---- the server's refusals ---------------------------------------------------------------------

TEST_F(PetPanelsTest, RefusedRequestsLeavePetsSigilsAndBalancesUnchanged) {
    struct Case {
        const char* name;
        std::function<void()> setUp;
        std::function<bool()> send;
    };
    auto& s = store;
    const std::vector<Case> cases = {
        {"a level-up at 50 below the row's top level", [&] { SetPet("Cat", 50, 5); }, [&] { return s->UpgradePet("Cat", 1); }},
        {"a level-up at ten times the stage", [&] { SetPet("Cat", 20, 2); }, [&] { return s->UpgradePet("Cat", 1); }},
        {"a level-up short of its price", [&] { SetPet("Cat", 3, 1); }, [&] { return s->UpgradePet("Cat", 1); }},
        {"a level-up of a pet not owned", [] {}, [&] { return s->UpgradePet("Fox", 1); }},
        {"an unlock not for sale", [] {}, [&] { return s->UnlockPet("Dog"); }},
        {"an unlock short of diamonds", [] {}, [&] { return s->UnlockPet("Fox"); }},
        {"carrying a pet not owned", [] {}, [&] { return s->UsePet("Fox", true); }},
        {"an equip into a locked slot", [&] { Hold({{kMight, 1}}); }, [&] { return s->EquipPetSigil("Cat", kMight, 2, 0); }},
        {"an equip into a slot of another kind", [&] { SetPet("Cat", 10, 2); Hold({{kMight, 1}}); }, [&] { return s->EquipPetSigil("Cat", kMight, 1, 0); }},
        {"an equip of a sigil not held", [&] { SetPet("Cat", 10, 2); }, [&] { return s->EquipPetSigil("Cat", kMight, 0, 0); }},
        {"an equip on a pet not owned", [&] { Hold({{kMight, 1}}); }, [&] { return s->EquipPetSigil("Fox", kMight, 0, 0); }},
        {"an unequip of a sigil not in that slot", [&] { SetPet("Cat", 10, 2, {kMight, 0, 0, -1, -1}); }, [&] { return s->EquipPetSigil("Cat", kGuard, 0, 1); }},
        {"a forge beyond the server's count", [&] { Hold({{kMight, 2}}); store->mutableData().materialDic[kMight] = 3; },
         [&] { return s->ForgePetSigils({kMight}, {3}); }},
        {"a forge of a sigil without a target", [&] { Hold({{kGreatMight, 3}}); }, [&] { return s->ForgePetSigils({kGreatMight}, {3}); }},
    };
    for (const Case& c : cases) {
        SetPet("Cat", 0, 0, {0, -1, -1, -1, -1});
        gameserver::PetRecords(game->store()).Wear("me", "Cat", false);
        Hold({{kDiamond, 500}, {kCrystal, 0}, {kMight, 0}, {kGreatMight, 0}, {kGuard, 0}, {kSoul, 0}});
        c.setUp();
        const Snapshot server = ServerSnapshot();
        Snapshot client = ClientSnapshot(*store);
        const std::size_t from = replies.size();
        ASSERT_TRUE(c.send()) << c.name;
        Exchange();
        ASSERT_EQ(replies.size(), from + 1) << c.name;
        EXPECT_NE(CodeOf(replies.back()), 2001) << c.name;
        EXPECT_EQ(ServerSnapshot(), server) << c.name;
        EXPECT_EQ(ClientSnapshot(*store), client) << c.name;
    }
}

// ---- the sigil panel ---------------------------------------------------------------------------

TEST(SigilDragRules, TheRadiusIsTheWidthOverItsEightiesAndEightyBelowThat) {
    const std::pair<int, int> cases[] = {{1920, 80}, {1080, 83}, {1280, 80}, {79, 80}, {1, 80}, {0, 80}, {80, 80}, {159, 159}};
    for (const auto& [width, radius] : cases) EXPECT_EQ(sigildrag::Radius(width), radius) << width;
}

TEST(SigilDragRules, HitsAreStrictlyInside) {
    const std::vector<engine::Vector2> centres{{0, 0}, {100, 0}};
    EXPECT_EQ(sigildrag::inOval({79, 0}, centres, 80, 80), (std::vector<bool>{true, true}));
    EXPECT_EQ(sigildrag::inOval({-80, 0}, centres, 80, 80), (std::vector<bool>{false, false}));
    EXPECT_EQ(sigildrag::inOval({0, -79}, centres, 80, 80), (std::vector<bool>{true, false}));
    EXPECT_TRUE(sigildrag::inSquare({239, 249}, {0, 0}, 240, 250));
    EXPECT_FALSE(sigildrag::inSquare({240, 0}, {0, 0}, 240, 250));
    EXPECT_FALSE(sigildrag::inSquare({0, -250}, {0, 0}, 240, 250));
}

class SigilPanelTest : public PetPanelsTest {
protected:
    void OpenSigils() {
        ShowNewPetsGemEquipNotification(PetOf("Cat"));
        Run(0.5f);
    }
    // The canvas point of a widget's pivot.
    static engine::Vector2 At(engine::GameObject& go) { return go.GetComponent<engine::RectTransform>()->Position(); }
    // Drags the widget at path by a move given in canvas units (the pointer moves in pixels).
    void DragBy(const std::string& path, engine::Vector2 from, engine::Vector2 to) {
        const float scale = engine::Canvas::Of(G().Get(path))->scaleFactor;
        G().Drag(path, {(to.x - from.x) * scale, (to.y - from.y) * scale});
        Run(0.1f);
    }
    // Drags the first list entry's icon so that it ends offset from the marker of slot `slot`.
    void DropFirstSigilAt(int slot, engine::Vector2 offset) {
        const std::string path = "Background/Jewels/JewelItem(Clone)/Icon";
        const engine::Vector2 to = At(G().Get("Background/SigilList/Pos" + std::to_string(slot + 1)));
        DragBy(path, At(G().Get(path)), {to.x + offset.x, to.y + offset.y});
    }
    // Drags the first slot's sigil so that it ends offset from the zone light's centre.
    void DropSlotSigilBesideZone(engine::Vector2 offset) {
        const std::string path = "Background/SigilList/SigilItem(Clone)/Icon";
        const engine::Vector2 zone = Sigils().ZoneCentre();
        DragBy(path, At(G().Get(path)), {zone.x + offset.x, zone.y + offset.y});
    }
};

// Cat at stage 3 (slots 0 to 2 open: kinds 0, 2, 1). A might sigil (type 1) lights slots 0 and 2
// at 1.5; dropped 80 pixels from slot 0 it goes nowhere, 79 pixels from it into slot 0.
TEST_F(SigilPanelTest, ASigilIsEquippedByDragUnequippedAndBothSidesAgree) {
    SetPet("Cat", 20, 3);
    Hold({{kMight, 2}});
    OpenSigils();
    EXPECT_EQ(Sigils().curType(), 0);
    ASSERT_EQ(Sigils().jewelidList(), (std::vector<int>{kMight}));
    EXPECT_EQ(Sigils().radius(), 0.0f);
    std::size_t before = Sent();
    DropFirstSigilAt(0, {80, 0});
    EXPECT_EQ(Sigils().indexList(), (std::vector<int>{0, 2}));
    EXPECT_EQ(Sigils().radius(), 80.0f);
    EXPECT_EQ(Sent(), before) << "80 pixels off: nothing";
    for (const auto& slot : Sigils().sigilItemList()) {
        EXPECT_EQ(slot->bgImg->GetTransform().LocalScale().x, 1.0f) << "the bars go back after the drop";
        EXPECT_FALSE(slot->lightImg->GetGameObject().ActiveSelf());
    }
    EXPECT_FALSE(G().Exists("Background/Jewels/JewelItem(Clone)/itemInfo")) << "the placeholder goes";

    DropFirstSigilAt(0, {79, 0});
    auto sent = SentOf<net::C2S_EquipPetSigil>(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ((std::vector<int>{sent[0]->sigilId, sent[0]->index, sent[0]->type}), (std::vector<int>{kMight, 0, 0}));
    EXPECT_EQ(sent[0]->petId.value_or(""), "Cat");
    Exchange();
    EXPECT_EQ(LastToast(), "装配成功");
    EXPECT_EQ(Sigils().sigilItemList()[0]->ID, kMight);
    EXPECT_EQ(store->GetMoneyNum(kMight), 1);
    ExpectAgreement("equipped");

    // Off again: 240 pixels beside the zone is outside, 239 inside.
    before = Sent();
    DropSlotSigilBesideZone({240, 0});
    EXPECT_EQ(Sent(), before) << "240 beside the zone";
    EXPECT_EQ(Sigils().curShowJewelType(), 0);
    DropSlotSigilBesideZone({239, 0});
    sent = SentOf<net::C2S_EquipPetSigil>(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ((std::vector<int>{sent[0]->sigilId, sent[0]->index, sent[0]->type}), (std::vector<int>{kMight, 0, 1}));
    Exchange();
    EXPECT_EQ(LastToast(), "卸下成功");
    EXPECT_EQ(store->GetMoneyNum(kMight), 2);
    ExpectAgreement("unequipped");
}

// Switching tabs and hiding and showing again leave one binding per entry: one drop, one request.
// A guard sigil (type 2) lights only the open slots of kinds 0 and 2.
TEST_F(SigilPanelTest, TabsAndReopeningLeaveOneBindingAndTheKindsDecideTheSlots) {
    SetPet("Cat", 20, 2);
    Hold({{kGuard, 1}});
    OpenSigils();
    Sigils().OnModeBtnClick(1);
    Sigils().OnModeBtnClick(0);
    Sigils().OnCloseBtnClick();
    Run(0.5f);
    OpenSigils();
    Sigils().OnModeBtnClick(0);
    const std::size_t before = Sent();
    DropFirstSigilAt(1, {0, 0});
    EXPECT_EQ(Sigils().indexList(), (std::vector<int>{0, 1}));
    EXPECT_EQ(SentOf<net::C2S_EquipPetSigil>(before).size(), 1u);
    Exchange();
    EXPECT_EQ(LastToast(), "装配成功");
    EXPECT_EQ(gameserver::PetRecords(game->store()).Find("me", "Cat")->slots[1], kGuard);
}

// Forging: held 2 by both, the buttons toast and send nothing; held 3, one single forge makes the
// target, reported as event 30023; the server's own count decides.
TEST_F(SigilPanelTest, ASingleForgeNeedsThreeAndIsMadeByTheServer) {
    SetPet("Cat", 20, 2);
    Hold({{kMight, 2}, {kSoul, 1}});
    OpenSigils();
    Sigils().OnModeBtnClick(1);
    EXPECT_EQ(Sigils().jewelidList(), (std::vector<int>{kMight})) << "rarity 4 is not forged";
    std::size_t before = Sent();
    G().Click("Background/CraftBody/CraftBtn");
    Run(0.2f);
    EXPECT_EQ(LastToast(), "未达到合成条件");
    G().Click("Background/CraftBody/AllCraftBtn");
    Run(0.2f);
    EXPECT_EQ(LastToast(), "未达到合成条件");
    EXPECT_EQ(Sent(), before);

    Hold({{kMight, 3}});
    Sigils().OnModeBtnClick(1);
    EXPECT_EQ(Sigils().curId(), kMight);
    G().Click("Background/CraftBody/CraftBtn");
    Run(0.2f);
    auto sent = SentOf<net::C2S_ForgePetSigil>(before);
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0]->sigilIdArray, (std::vector<int32_t>{kMight}));
    EXPECT_EQ(sent[0]->sigilNumArray, (std::vector<int32_t>{3}));
    Exchange();
    EXPECT_EQ(LastToast(), "合成成功");
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].first, 30023);
    EXPECT_EQ(events[0].second, (std::vector<std::string>{"0", "0", "3001-3", "30021", "30021;34011"}));
    EXPECT_EQ(Sigils().jewelidList(), (std::vector<int>{kGreatMight}));
    ExpectAgreement("forged");

    // Forge-all from the preview this panel opens: its reply is the panel's, marked as such.
    Hold({{kMight, 3}});
    Sigils().OnModeBtnClick(1);
    G().Click("Background/CraftBody/AllCraftBtn");
    Run(0.5f);
    UIDriver::ForPopup(UINotificationUtil::NewPetsSigilCraftNotification).Click("Background/AllCraftBtn");
    Run(0.2f);
    Exchange();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].second.at(1), "1");
    EXPECT_EQ(Sigils().clickIndex(), 1);
    ExpectAgreement("forged all");
}

// The list: highest type first, within a type the highest rarity; the forge tab leaves out rarity
// 4; the filter keeps one type. Slot descriptions: a locked slot names its number in Chinese, an
// empty one asks for a sigil. The forge box fills as many forge slots as are held (up to three)
// and dims the target below three.
TEST_F(SigilPanelTest, TheListTheDescriptionsAndTheForgeBoxFollowTheHoldings) {
    SetPet("Cat", 20, 2, {kMight, 0, -1, -1, -1});
    Hold({{kMight, 4}, {kGreatMight, 1}, {kGuard, 1}, {3102, 1}, {kSoul, 1}});
    OpenSigils();
    auto shown = [&] {
        std::vector<int> ids;
        for (const auto& item : Sigils().itemList()) {
            if (item->Go->ActiveSelf()) ids.push_back(item->ID);
        }
        return ids;
    };
    EXPECT_EQ(shown(), (std::vector<int>{kSoul, 3102, kGuard, kGreatMight, kMight}));
    Sigils().OnDropDown(1);
    EXPECT_EQ(shown(), (std::vector<int>{kGreatMight, kMight}));
    Sigils().OnModeBtnClick(1);
    EXPECT_EQ(Sigils().curShowJewelType(), 0);
    EXPECT_EQ(shown(), (std::vector<int>{3102, kGuard, kGreatMight, kMight}));

    EXPECT_EQ(G().ReadText("Background/Intros/IntroItem3/TipsText"), "PetUnlock") << "the term, formatted with 三";
    EXPECT_TRUE(G().State("Background/Intros/IntroItem3/TipsText").active);
    EXPECT_EQ(G().ReadText("Background/Intros/IntroItem2/TipsText"), "PetSigil");
    EXPECT_FALSE(G().State("Background/Intros/IntroItem1/TipsText").active);
    EXPECT_TRUE(G().State("Background/Intros/IntroItem1/TitleBg").active);
    EXPECT_EQ(UIUtils::ConvertToChinese(3), "三");

    // Tapping the might sigil (four held): three forge slots and the target at full alpha.
    Sigils().itemList()[3]->OnClickBtn();
    ASSERT_EQ(Sigils().curId(), kMight);
    for (int j = 1; j <= 3; ++j) EXPECT_TRUE(G().State("Background/CraftBody/Info/CraftRow/CraftItem" + std::to_string(j) + "/IconImg").active) << j;
    EXPECT_TRUE(G().State("Background/CraftBody/Info/CraftIcon").active);
    Sigils().itemList()[2]->OnClickBtn();  // great might: one held, no forge target
    Sigils().itemList()[1]->OnClickBtn();  // guard: one held
    EXPECT_TRUE(G().State("Background/CraftBody/Info/CraftRow/CraftItem1/IconImg").active);
    EXPECT_FALSE(G().State("Background/CraftBody/Info/CraftRow/CraftItem2/IconImg").active);
}

// From the pet window's sigil button: an equip refreshes the window's slot row as well (stage 3:
// slots 0 to 2 open).
TEST_F(SigilPanelTest, AnEquipFromThePetWindowShowsInItsSlots) {
    SetPet("Cat", 20, 3);
    Hold({{kMight, 1}});
    OpenWindow();
    Press("EquipBtn");
    ASSERT_TRUE(UINotificationUtil::Cached(UINotificationUtil::NewPetsGemEquipNotification)->IsVisible());
    DropFirstSigilAt(2, {0, 10});
    Exchange();
    EXPECT_EQ(LastToast(), "装配成功");
    const auto gems = Window().curPetData()->petgemarray.value_or(std::vector<int32_t>{});
    EXPECT_EQ(gems, (std::vector<int32_t>{0, 0, kMight, -1, -1}));
    EXPECT_TRUE(W().Get(std::string(kView) + "Jewels").Child(3).Find("Btn/Icon")->ActiveSelf()) << "slot 2's entry shows the sigil";
    ExpectAgreement("equipped from the window");
}

// The sigil panel's pet picture plays the pet's controller too, its image showing the frames.
TEST_F(SigilPanelTest, ThePetPicturePlaysThePetsController) {
    const auto saved = UIGoodsItem::controllerLoader;
    UIGoodsItem::controllerLoader = [](const std::string& path) { return test::FramedController(path, 1.0f, true, test::FrameNames("cat", 1, 2)); };
    OpenSigils();
    engine::GameObject& figure = G().Get("Background/PetImg");
    const auto* animator = figure.GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->Controller(), nullptr);
    EXPECT_EQ(animator->Controller()->name, "Anim/Cat");
    const auto& sprite = figure.GetComponent<engine::Image>()->sprite;
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->GetTexture()->Name().rfind("cat", 0), 0u) << sprite->GetTexture()->Name();
    UIGoodsItem::controllerLoader = saved;
}

// The slots' kinds and the list's filters are named by the translations of their table's terms:
// Cat's first slot is of kind 0, the filter entry 1 the first type.
TEST_F(SigilPanelTest, KindsAndFiltersShowTheirTermsTranslations) {
    localization::LocalizationManager::ResetForTesting();
    localization::LanguageSource source("Languages", {"Chinese"});
    source.SetTerm("Config/BaseI2LocalizeConfig/Any", 0, "全部");
    source.SetTerm("Config/BaseI2LocalizeConfig/T1", 0, "力量");
    localization::LocalizationManager::AddSource(std::move(source));
    OpenSigils();
    EXPECT_EQ(G().ReadText("Background/Intros/IntroItem1/Bg/NameTxt"), "全部");
    const auto* filter = G().Get("Background/Dropdown").GetComponent<MyDropdown>();
    ASSERT_NE(filter, nullptr);
    ASSERT_EQ(filter->options.size(), 5u);
    EXPECT_EQ(filter->options[1].text, "力量");
    localization::LocalizationManager::ResetForTesting();
}

// The client believes in a sigil the server does not hold: the drop is sent, refused, toasted, and
// nothing changes on either side.
TEST_F(SigilPanelTest, ARefusedDropToastsAndChangesNothing) {
    SetPet("Cat", 20, 2);
    store->mutableData().materialDic[kMight] = 1;
    OpenSigils();
    const Snapshot server = ServerSnapshot();
    const Snapshot client = ClientSnapshot(*store);
    const std::size_t before = Sent();
    DropFirstSigilAt(0, {0, 0});
    EXPECT_EQ(SentOf<net::C2S_EquipPetSigil>(before).size(), 1u);
    Exchange();
    EXPECT_EQ(LastToast(), "装配失败");
    EXPECT_EQ(Sigils().sigilItemList()[0]->ID, 0);
    EXPECT_EQ(ServerSnapshot(), server);
    EXPECT_EQ(ClientSnapshot(*store), client);
}

}  // namespace
}  // namespace ui::pettest
