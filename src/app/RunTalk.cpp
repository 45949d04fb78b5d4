#include "app/RunTalk.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string_view>

#include "battle/ai/tree/Behavior.h"
#include "battle/characters/InputServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/LevelManager.h"
#include "core/audio/AudioClipManager.h"
#include "battle/level/TriggerManager.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/levelobjects/ShoppingProtect.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/MatchTalk.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/ui/Popup.h"
#include "platform/ui/Selectable.h"
#include "sim/lockstep/SyncTimer.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/cards/CardMagicBox.h"
#include "ui/cards/CardViews.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UIDriver.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/cards/Summon.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/hero/ArkEffect.h"
#include "ui/hero/SkinWindow.h"
#include "ui/modes/TowerPanels.h"
#include "ui/guide/NewTalk.h"
#include "ui/guide/Talk.h"
#include "ui/modes/ShopThemes.h"

namespace app {

namespace {

// A talk's log line is put together in one kept text, its storage reused from line to line.
struct SemicolonList {
    const std::vector<std::string>& texts;
};

void PutTalkPart(std::string& line, std::string_view text) { line.append(text); }
void PutTalkPart(std::string& line, int number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    line.append(digits, end);
}
// The texts with ";" between those after the first that is not empty.
void PutTalkPart(std::string& line, SemicolonList joined) {
    const std::size_t from = line.size();
    for (const std::string& t : joined.texts) {
        if (line.size() != from) line += ';';
        line += t;
    }
}

// One text for every kind of line (each Say of its own parts would keep one of its own).
std::string& TalkLine() {
    thread_local std::string line;
    if (line.capacity() < 256) line.reserve(256);  // room for a long answer list from the first line on
    return line;
}

template <class... Parts>
void Say(const Parts&... parts) {
    std::string& line = TalkLine();
    line.assign("battle: talk ");
    (PutTalkPart(line, parts), ...);
    line.append(" at tick ");
    PutTalkPart(line, sim::TandemManager::Ticks());
    engine::Logger::Info(line);
}

// The HUD's talk box, when the view made one (a headless run has none).
ui::UINewTalk* TalkBox() { return ui::UIPanelManager::GetPanel<ui::UINewTalk>(); }
ui::UITalk* AnswerBox() { return ui::UIPanelManager::GetPanel<ui::UITalk>(); }

// The holder of an NPC talker's character, or null.
battle::PropertyHolder* HolderOf(const battle::talk::NPCTalker* npc) {
    const battle::talk::ITalkCharacter* talker = npc != nullptr ? npc->Character() : nullptr;
    return talker != nullptr ? battle::PropertyManager::Instance().GetHolder(talker->Index()) : nullptr;
}

}  // namespace

// ---- the panels ----

void RunTalkPanels::NewNpcTalk(battle::talk::ITalkCharacter& player, battle::talk::NPCTalker& npc, const std::string& line) {
    const std::string_view name = npc.npcTalkConfigRow ? std::string_view(npc.npcTalkConfigRow->ID) : std::string_view("-");
    Say("player ", player.Index(), " hears ", name, ": ", line);
    // The cover goes up only inside a talk: an offered one leaves the pad to walk away with.
    battle::PropertyHolder* holder = battle::PropertyManager::Instance().GetHolder(player.Index());
    const battle::talk::BaseTalkController* talk = holder != nullptr ? match::TalkControllerBehaviour::Of(*holder) : nullptr;
    battle::PropertyHolder* speaker = HolderOf(&npc);
    if (ui::UINewTalk* box = TalkBox()) {
        box->ShowNpcLine(npc.npcTalkConfigRow, line, talk != nullptr && talk->isEnterTalk,
                         speaker != nullptr ? &speaker->GetGameObject() : nullptr);
    }
}

void RunTalkPanels::NewPlayerTalk(battle::talk::ITalkCharacter& player, battle::talk::NPCTalker* npc,
                                  const battle::talk::SelectItemData& data) {
    Say("player ", player.Index(), " is asked: ", SemicolonList{data.strList});
    if (ui::UINewTalk* box = TalkBox()) {
        // The strip floats over the NPC answered, whose own head-up line hides meanwhile.
        battle::PropertyHolder* holder = HolderOf(npc);
        box->ShowChoices(data, holder != nullptr ? holder->index : -1, holder != nullptr ? &holder->GetGameObject() : nullptr);
    }
    if (onQuestion && !data.strList.empty()) onQuestion(static_cast<int>(data.strList.size()));
}

void RunTalkPanels::PlayerTalk(battle::talk::ITalkCharacter& player, const std::vector<std::string>& texts,
                               const std::vector<bool>& greyed) {
    Say("player ", player.Index(), " is offered: ", SemicolonList{texts});
    if (ui::UITalk* box = AnswerBox()) {
        battle::IInputDevice* to = device;
        box->sendSelectKey = [to](int key) {
            if (to) to->SetUISelectKey(std::max(1, sim::TandemManager::Ticks()), key);
            else engine::Logger::Error("battle: talk answer " + std::to_string(key) + " has no local input device");
        };
        box->ShowPlayerTalk(room::NuvonNetwork::playerName(), texts, greyed);
    }
    if (onQuestion && !texts.empty()) onQuestion(static_cast<int>(texts.size()));
}

void RunTalkPanels::NewSelect(int index) {
    Say("answer ", index);
    if (ui::UINewTalk* box = TalkBox()) box->Select(index);
}

void RunTalkPanels::TalkBegin(int holderIndex) { Say("begins for player ", holderIndex); }

void RunTalkPanels::TalkEnd(int holderIndex) {
    Say("ends for player ", holderIndex);
    if (ui::UINewTalk* box = TalkBox()) box->TalkEnd();
    // The card shop's answer box closes with the talk.
    if (ui::UITalk* box = AnswerBox(); box && box->BoxShown()) box->TalkEnd();
    // So do the merchant's goods, also when his offer is withdrawn unanswered (the player walked
    // away): no end of the shop use comes then.
    ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::ShopSelectNotification);
}

void RunTalkPanels::ShowClearCard(battle::talk::ITalkCharacter& player, int count, int clearCardNum) {
    Say("player ", player.Index(), " may remove ", count, " cards");
    // A popup that cannot open stays in the view: the talk waits for an answer as it would for a
    // player who looks away.
    try {
        ui::Popups::ShowClearCardNotification(player.PickUpCardIds(), clearCardNum, device);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("battle: the clear-card popup did not open: ") + e.what());
        return;
    }
    if (onClearCard) onClearCard(count);
}

void RunTalkPanels::AnswerClearCard(int count) {
    try {
        const ui::UIDriver popup = ui::UIDriver::ForPopup(ui::UINotificationUtil::BaseSelectListNotificationPath);
        engine::GameObject& content = popup.Get("Background/Scroll View/Viewport/Content");
        // Child 0 is the list's item template; the cards follow it.
        for (std::size_t i = 1; i < content.ChildCount() && static_cast<int>(i) <= count; ++i) {
            if (auto* button = content.Child(i).GetComponent<engine::Button>()) button->onClick.Emit();
        }
        if (auto* confirm = popup.Get("Background/ConfirmBtn").GetComponent<engine::Button>()) confirm->onClick.Emit();
    } catch (const ui::UIDriverError& e) {
        engine::Logger::Error(std::string("battle: the clear-card popup cannot be answered: ") + e.what());
    }
}

void RunTalkPanels::HideClearCard() { ui::Popups::HideClearCardNotification(); }

namespace {

// The account's record of the hero it has chosen (by its current skin), none without one.
player::RolePtr ChosenHero() {
    player::UserDataManager& store = ui::UIUtils::Account();
    std::optional<std::string> hero;
    int skin = 0;
    player::UserDataManager::GetCharacterNameAndSkinId(store.GetCharacterCurSkin(), hero, skin);
    for (const auto& role : store.data().roleDataArray) {
        if (role && hero && role->role == *hero) return role;
    }
    return nullptr;
}

}  // namespace

std::function<void(int gameType, int difficulty, const std::string& gameConfig)> RunTalkPanels::lobbyRoom;

void RunTalkPanels::OpenNotification(int type, int param) {
    Say("opens panel ", type, "/", param);
    // The factor NPC's talk opens the factor backpack; the card box NPC's the account's card
    // packages; the shop keeper the store, the smith and the alchemist their panels; the pet
    // keeper's the pet window; the claw machine its popup.
    constexpr int kHero = 0;
    constexpr int kTower = 1;  // the deep dark's talk (12) arrives as the tower's
    constexpr int kDailyTask = 2;
    constexpr int kAchievement = 3;
    constexpr int kDollMachine = 4;
    constexpr int kCardMagicBox = 5;
    constexpr int kSummon = 6;
    constexpr int kFactorBackpack = 7;
    constexpr int kStore = 8;
    constexpr int kForging = 9;
    constexpr int kPotion = 10;
    constexpr int kArkEffect = 11;
    constexpr int kPets = 13;
    constexpr int kSigilExtract = 14;
    constexpr int kTrainingGround = 15;
    // The unlock rows the card packages and the store wait for.
    constexpr int kCardBoxUnlock = 14;
    constexpr int kShopUnlock = 18;
    try {
        switch (type) {
            case kCardMagicBox:
                // Locked: a toast with the unlock row's reason instead.
                ui::Popups::OpenFeature(kCardBoxUnlock, "the card packages", ui::UINotificationUtil::CardMagicBoxNotification, [] {
                    ui::cards::ShowCardMagicBoxNotification(ui::UIUtils::Account().data().packageDataList);
                });
                break;
            case kFactorBackpack:
                ui::UINotificationUtil::ShowFactorBackpackNotification();
                break;
            case kStore:
                ui::Popups::OpenFeature(kShopUnlock, "the store", ui::UINotificationUtil::NewStoreNotification,
                                        [] { ui::Popups::ShowNewStoreNotification("BaseCardShop"); });
                break;
            case kForging:
                ui::UINotificationUtil::ShowNewForgingNotification();
                break;
            case kPotion:
                ui::UINotificationUtil::ShowNewForgingPotionNotification();
                break;
            case kPets:
                ui::UINotificationUtil::ShowNewPetsNotification();
                break;
            case kSigilExtract:
                ui::UINotificationUtil::ShowNewPetSigilExtractNotification();
                break;
            case kArkEffect:
                // The looks of the hero the player has chosen.
                if (player::RolePtr role = ChosenHero()) {
                    ui::ShowNewArkEffectNotification(role);
                } else {
                    engine::Logger::Error("battle: the looks panel has no chosen hero to show");
                }
                break;
            case kHero: {
                // The hero at that place of the hero list, or the chosen one for -1.
                int index = param;
                if (index == -1) {
                    std::optional<std::string> hero;
                    int skin = 0;
                    player::UserDataManager::GetCharacterNameAndSkinId(ui::UIUtils::Account().GetCharacterCurSkin(), hero, skin);
                    index = hero ? player::UserDataManager::CharacterNameIndex(*hero) : -1;
                }
                if (index < 0) {
                    engine::Logger::Error("battle: the hero panel has no hero at " + std::to_string(param));
                    break;
                }
                ui::ShowCharacterNotification(index);
                break;
            }
            case kTower:
                ui::Popups::ShowTowerNotification(true);
                break;
            case kDailyTask:
                // The daily tasks' page of the hunting activity.
                ui::ShowHuntingActivityNotification(6, 0);
                break;
            case kAchievement:
                // Locked: a toast with the unlock row's reason instead.
                ui::Popups::ShowAchievementNotification();
                break;
            case kDollMachine:
                ui::UINotificationUtil::ShowDollMachineNotification();
                break;
            case kSummon:
                ui::cards::ShowSummonCardNotification();
                break;
            case kTrainingGround:
                // The training ground is a lobby room of the adventure's game type at the
                // first difficulty, without a game config.
                if (engine::RequiredHook(lobbyRoom, "RunTalkPanels.lobbyRoom", "the client's lobby (app::ClientSession)")) {
                    lobbyRoom(0, 1, "");
                }
                break;
            default:
                break;
        }
    } catch (const std::exception& e) {
        engine::Logger::Error("battle: the panel of talk " + std::to_string(type) + " did not open: " + e.what());
    }
}

// ---- the scene ----

sim::FP RunTalkScene::Now() const { return sim::TandemManager::Time(); }

int RunTalkScene::After(sim::FP delay, std::function<void()> callback) {
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    if (!timer) return -1;
    return timer->SetTimer([work = std::move(callback)](int) { work(); }, delay);
}

void RunTalkScene::Cancel(int handle) {
    if (handle < 0) return;
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) timer->RemoveTimer(handle);
}

battle::ai::ITreeContext& RunTalkScene::TreeContext() { return battle::ai::DefaultTreeContext(); }

const battle::ai::TreeAsset* RunTalkScene::LoadTalkTree(const std::string& path) { return loadTree ? loadTree(path) : nullptr; }

int RunTalkScene::CalculateShopGold(int price) const { return battle::level::LevelManager::Instance().CalculateShopGold(price); }

void RunTalkScene::CreateShopItem(battle::talk::ITalkCharacter& player, int type, const std::string& itemId) {
    engine::GameObject* item = battle::level::DropUtils::ItemTypeCreate(type, itemId, player.Position());
    if (!item) {
        engine::Logger::Error("battle: the goods " + std::to_string(type) + ":" + itemId + " could not be made");
        return;
    }
    battle::level::ShoppingProtectUtil::Protect(*item, player.Index());
}

void RunTalkScene::LogBuy(battle::talk::ITalkCharacter& player, int type, int price) {
    MatchLogTalkScene::LogBuy(player, type, price);
    ++families.purchases;
    if (player.IsLocal()) ++localPurchases;
    Say("player ", player.Index(), " bought ", type, " for ", price);
}

void RunTalkScene::LogBeginUseShop(battle::talk::ITalkCharacter& player) { MatchLogTalkScene::LogBeginUseShop(player); }

void RunTalkScene::ShowShop(battle::talk::ITalkCharacter& player, const battle::talk::ShopRow& row) {
    if (!player.IsLocal()) return;
    try {
        engine::Popup& popup = ui::UINotificationUtil::GetPopup(ui::UINotificationUtil::ShopSelectNotification);
        // The level keeps the popup hidden between visits: a second visit shows it again.
        if (!popup.IsVisible()) popup.Show();
        auto* select = popup.GetGameObject().GetComponent<ui::ShopSelectNotification>();
        // The goods at the prices the talk charges.
        shopGoods_.resize(std::min({row.Type.size(), row.ItemId.size(), row.Price.size()}));
        for (std::size_t i = 0; i < shopGoods_.size(); ++i) {
            ui::ShopGood& good = shopGoods_[i];
            good.type = row.Type[i];
            good.itemId.assign(row.ItemId[i]);
            good.price = CalculateShopGold(row.Price[i]);
        }
        if (select) select->ShowGoods(shopGoods_);
        std::string theme;
        for (const std::string& sprite : select ? select->themeSprites() : std::vector<std::string>{}) {
            theme += (theme.empty() ? "" : " ") + sprite;
        }
        if (theme.empty()) theme = "plain";
        Say("player ", player.Index(), " shop select ", theme);
        if (shopShown) shopShown(theme);
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("battle: the shop's select popup did not open: ") + e.what());
    }
}

void RunTalkScene::LogEndUseShop(battle::talk::ITalkCharacter& player) {
    MatchLogTalkScene::LogEndUseShop(player);
    if (player.IsLocal()) ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::ShopSelectNotification);
}

void RunTalkScene::RefreshShop(const std::string& prefabId) {
    if (match::CustomTandemManager* scene = match::CustomTandemManager::instance) scene->RefreshShop(prefabId);
}

void RunTalkScene::SetSpecialScene(const std::string& scene) {
    if (battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance()) triggers->specialScene = scene;
}

void RunTalkScene::PlaySound(const std::string& name) { core::AudioClipManager::PlayEffectSound(name); }

}  // namespace app
