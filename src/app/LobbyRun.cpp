/*
 * Ties the hall's match logic to the account, the UI panels and the running simulation for as long
 * as a lobby lasts. EnterLobbyScopes installs a group of process-wide hooks and returns a handle
 * whose release restores the former ones. Requests from the match code reach ClientLobbyServices,
 * which opens panels, reads the local character and notes in LobbyShown what was asked for and
 * what opened. A panel that throws while opening generally becomes a line in popupErrors and the
 * log instead of ending the run. Guides are queued first and opened later by OpenPendingGuides.
 * PlayLobby runs a LobbyHall frame by frame on a manual clock.
 */
#include "app/LobbyRun.h"

#include "app/LobbyHall.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "app/LocalPlayClock.h"
#include "app/RunBattle.h"
#include "app/RunContent.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/match/MatchTalk.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/weapons/BaseWeapon.h"
#include "config/tables/PropertyConfig.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "core/text/UtilsText.h"
#include "platform/room/NetworkingPeer.h"
#include "player/store/UserDataManager.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/LockstepServices.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/activity/FireBook.h"
#include "ui/activity/HuntingActivity.h"
#include "ui/activity/NightPatrolBounty.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/cards/DeckOrderEditor.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/Summon.h"
#include "ui/cards/CardCollection.h"
#include "ui/store/StorePanel.h"
#include "ui/common/Notifications.h"
#include "ui/common/Popups.h"
#include "ui/daily/ClawMachine.h"
#include "ui/daily/HunterRank.h"
#include "ui/framework/Registration.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideNotification.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/LoadoutPresets.h"
#include "ui/hero/PetWindow.h"
#include "ui/hud/UIGame.h"
#include "ui/tours/UnlockWalkthroughs.h"
#include "ui/modes/DeepDarkPanels.h"
#include "ui/modes/TowerPanels.h"
#include "ui/shop/GiftPack.h"
#include "ui/pass/WarToken.h"
#include "ui/shop/RedeemCode.h"
#include "platform/ui/EventSystem.h"
#include "session/LogManager.h"

namespace app {
namespace {

using match::LobbyCustomTandemManager;
using match::LobbyTriggerManager;

// May be null, so callers test the result. It is read afresh on each use and not kept, because a
// statue, an NPC or a preset can swap the hero while the lobby runs.
battle::PropertyHolder* LocalCharacter() { return battle::PropertyManager::Instance().localPlayer.Get(); }

// Only the weapon's text is filled in; the second part stays empty. The same ToString text is what
// DestroyLooseBaseWeapons matches against the configured base weapons.
match::LobbyWeapon Described(const battle::weapons::BaseWeapon& weapon) { return {weapon.ToString(), {}}; }

// The lobby's services, set for its scene, put back afterwards. The pet window, opened by the
// pet keeper's talk too, rebuilds the hall when it closes.
class LobbyScope {
public:
    // The initialisers copy the present hooks before the body overwrites them, which is what makes
    // the restore possible. The hooks keep a bare pointer to the services, so that object must
    // outlive this scope.
    explicit LobbyScope(ClientLobbyServices& services)
        : services_(LobbyCustomTandemManager::lobbyServices),
          presentation_(LobbyTriggerManager::presentation),
          popups_(LobbyTriggerManager::popups),
          petWindowClosed_(ui::NewPetsNotification::services.rebuildLobby) {
        LobbyCustomTandemManager::lobbyServices = &services;
        LobbyTriggerManager::presentation = &services;
        LobbyTriggerManager::popups = &services;
        // UseLobbyForHeroPanels later assigns this same function again, so the destructor still
        // brings back whatever stood here before the lobby.
        ui::NewPetsNotification::services.rebuildLobby = RebuildHallAfterPetWindow;
    }
    // Each slot gets the value seen at construction, whatever it holds by now. Overlapping scopes
    // must therefore end in the reverse order of their start, or an older one's restore would be
    // overwritten by a newer one's saved value.
    ~LobbyScope() {
        LobbyCustomTandemManager::lobbyServices = services_;
        LobbyTriggerManager::presentation = presentation_;
        LobbyTriggerManager::popups = popups_;
        ui::NewPetsNotification::services.rebuildLobby = petWindowClosed_;
    }
    // A copy would run the restore a second time, possibly after another scope had set its own
    // hooks.
    LobbyScope(const LobbyScope&) = delete;
    LobbyScope& operator=(const LobbyScope&) = delete;

private:
    match::LobbyServices* services_;
    match::LobbyPresentation* presentation_;
    match::LobbyPopups* popups_;
    std::function<void()> petWindowClosed_;
};

// A claw machine prize the server drew while its popup was not shown lands beside the machine
// at once, while this lobby runs.
class DollPrizeScope {
public:
    // The former handler is copied before the new one replaces it. The new one captures nothing,
    // so it holds no reference to this scope.
    DollPrizeScope() : before_(player::UserDataManager::Instance().services().dollMachinePrize) {
        player::UserDataManager::Instance().services().dollMachinePrize = [](int type, const std::string& itemId) {
            // The call takes lists, so the single prize travels as two lists of one entry each.
            ui::DollMachineNotification::CreateItemCreateByDollNotificaiton({type}, {itemId}, sim::FP(0));
        };
    }
    ~DollPrizeScope() { player::UserDataManager::Instance().services().dollMachinePrize = before_; }
    DollPrizeScope(const DollPrizeScope&) = delete;
    DollPrizeScope& operator=(const DollPrizeScope&) = delete;

private:
    std::function<void(int, const std::string&)> before_;
};

// What the smith or the alchemist made lands at the local character's feet, set down inside this
// lobby's simulation as the claw machine's prizes are.
class ForgedItemScope {
public:
    // Works like the claw machine's scope but goes through the simulation's timer. The handler
    // looks the timer up when an item arrives, not when the scope starts, so the scope may be
    // entered before the simulation exists.
    ForgedItemScope() : before_(player::UserDataManager::Instance().services().forgedItem) {
        player::UserDataManager::Instance().services().forgedItem = [](int type, const std::string& itemId) {
            sim::SyncTimer* timer = sim::TandemManager::Timer();
            // Without a simulation the item is not set down and not queued for later; only the log
            // tells of it.
            if (timer == nullptr) {
                engine::Logger::Error("lobby: no simulation to set the forged " + itemId + " down in");
                return;
            }
            // The zero-delay timer hands the drop over to the simulation's own timer processing
            // instead of leaving it to the UI or network code that called. Type and id are
            // captured by value because the callback must not depend on this call's arguments
            // still existing.
            timer->SetTimer(
                [type, itemId](int) {
                    // Looked up inside the callback, so a hero swapped in between the request and
                    // the timer is the one that gets the item.
                    battle::PropertyHolder* character = LocalCharacter();
                    auto* t = character != nullptr ? character->tdTransform2D() : nullptr;
                    if (t == nullptr) {
                        engine::Logger::Error("lobby: no hero to set the forged " + itemId + " down beside");
                        return;
                    }
                    battle::level::DropUtils::ItemTypeCreate(type, itemId, t->position());
                },
                sim::FP(0));
        };
    }
    ~ForgedItemScope() { player::UserDataManager::Instance().services().forgedItem = before_; }
    ForgedItemScope(const ForgedItemScope&) = delete;
    ForgedItemScope& operator=(const ForgedItemScope&) = delete;

private:
    std::function<void(int, const std::string&)> before_;
};

// The page pair is recorded only after the call has returned, so a failed opening shows up in
// popupErrors and not in huntingActivityOpened. Both the services and the guide's hook come
// through here.
void OpenHuntingActivity(LobbyShown& shown, int page, int subPage) {
    try {
        ui::ShowHuntingActivityNotification(page, subPage);
        shown.huntingActivityOpened.emplace_back(page, subPage);
    } catch (const std::exception& e) {
        shown.popupErrors.push_back(std::string("activity hub: ") + e.what());
        engine::Logger::Error("lobby: the activity hub did not open: " + std::string(e.what()));
    }
}

// The flag picks the popup, and the same name then labels either the success in guideOpened or the
// failure in popupErrors.
void OpenRatingPopup(LobbyShown& shown, bool invitation) {
    const char* name = invitation ? "GoodAppraiseInfoNotification" : "GoodAppraiseNotification";
    try {
        if (invitation) {
            ui::UINotificationUtil::ShowGoodAppraiseInfoNotification();
        } else {
            ui::ShowGoodAppraiseNotification(false);
        }
        shown.guideOpened.emplace_back(name);
    } catch (const std::exception& e) {
        shown.popupErrors.push_back(std::string(name) + ": " + e.what());
        engine::Logger::Error("lobby: the rating popup did not open: " + std::string(e.what()));
    }
}

// The hunter rank ladder, shown (its flags are built on showing) and, for the guide, a flag pressed.
ui::HuntingNotification* OpenHunterLadder(LobbyShown& shown) {
    try {
        auto& ladder = ui::UINotificationUtil::PanelOf<ui::HuntingNotification>(ui::UINotificationUtil::HuntingNotification);
        // A ladder already on screen is left as it is, so its flags are not built again. The
        // opening is still recorded on every successful call, and a failure returns null so that
        // PressHunterFlag can stop.
        if (!ladder.isShow()) ladder.Show();
        shown.guideOpened.emplace_back("HuntingNotification");
        return &ladder;
    } catch (const std::exception& e) {
        shown.popupErrors.push_back(std::string("hunter ranks: ") + e.what());
        engine::Logger::Error("lobby: the hunter ranks did not open: " + std::string(e.what()));
        return nullptr;
    }
}

// The ladder has to be opened before the flag is checked, since its flags exist only once it has
// been shown.
void PressHunterFlag(LobbyShown& shown, int task) {
    ui::HuntingNotification* ladder = OpenHunterLadder(shown);
    if (ladder == nullptr) return;
    // The negative test comes before the cast, because -1 turned into an unsigned size would be a
    // huge number. With 5 flags, tasks 0 to 4 pass, while 5 is reported and nothing is pressed.
    if (task < 0 || static_cast<std::size_t>(task) >= ladder->AllFlagItem().size()) {
        shown.popupErrors.push_back("hunter ranks: no flag " + std::to_string(task));
        return;
    }
    try {
        ladder->OnClickTask(task);
    } catch (const std::exception& e) {
        shown.popupErrors.push_back(std::string("promotion: ") + e.what());
        engine::Logger::Error("lobby: the promotion view did not open: " + std::string(e.what()));
    }
}

// Where a daily task is done, opened by its go button: 0 the game-type choice, 2 the character
// window on the chosen hero, 3 the factor backpack, 4 and 7 the card and factor stores, 5 the card
// collection, 6 the card summon; the other types open nothing.
void GoToTask(LobbyShown& shown, int checkType, const std::function<void()>& openChooseGameType) {
    // One try covers all the cases, so any of these windows that throws is reported with the check
    // type that asked for it.
    try {
        switch (checkType) {
            case 0:
                // The hook passed in catches and records its own failures, so nothing is added
                // here. An empty function is skipped.
                if (openChooseGameType) openChooseGameType();
                return;
            case 2: {
                player::UserDataManager& account = player::UserDataManager::Instance();
                const std::string hero = account.userChooseHero();
                // Finds the chosen hero's record by name and stops at the first match. Null
                // entries are passed over, and a record without a role name compares as an empty
                // string.
                for (const auto& role : account.data().roleDataArray) {
                    if (role && role->role.value_or("") == hero) {
                        // The window's lobby services must be in place before it opens, or its
                        // rebuild of the hero would not reach this hall.
                        UseLobbyForHeroPanels();
                        ui::ShowNewCharacterNotification(role, false, 0, nullptr);
                        shown.guideOpened.emplace_back("NewCharacterNotification");
                        return;
                    }
                }
                // Thrown to reach the catch below, so a missing record is reported in the same way
                // as a window that fails to open.
                throw std::runtime_error("the account has no record of " + hero);
            }
            case 3:
                ui::UINotificationUtil::ShowFactorBackpackNotification();
                shown.guideOpened.emplace_back("FactorBackpackNotification");
                return;
            // Both types open the same store notification and differ only in the page name: 4
            // gives "BaseCardShop" and 7 gives "FactorShop".
            case 4:
            case 7:
                ui::Popups::ShowNewStoreNotification(checkType == 4 ? "BaseCardShop" : "FactorShop");
                shown.guideOpened.emplace_back(checkType == 4 ? "BaseCardShop" : "FactorShop");
                return;
            case 5:
                ui::UINotificationUtil::ShowNewCardPackageNotification();
                shown.guideOpened.emplace_back("NewCardPackageNotification");
                return;
            case 6:
                ui::cards::ShowSummonCardNotification();
                shown.guideOpened.emplace_back("SummonCardNotification");
                return;
            // Check type 1, for instance, ends here: no window, no record and no error.
            default: return;
        }
    } catch (const std::exception& e) {
        shown.popupErrors.push_back("daily task go-to " + std::to_string(checkType) + ": " + e.what());
        engine::Logger::Error("lobby: a daily task's go-to did not open: " + std::string(e.what()));
    }
}

// The guide's reach beyond the UI for one lobby, put back afterwards.
class GuideHooksScope {
public:
    // The whole hook table is copied before the body changes it. Many of the new hooks hold a
    // reference to shown, so shown must live until this scope has put the old table back.
    GuideHooksScope(const LobbyOptions& options, LobbyShown& shown) : saved_(ui::GuideNotification::Hooks()) {
        ui::GuideHooks& hooks = ui::GuideNotification::Hooks();
        // Cleared first, so that a hook not assigned below is empty and does not linger from an
        // earlier owner.
        hooks = ui::GuideHooks{};
        hooks.send = options.send;
        hooks.localUserId = options.localUserId;
        hooks.logEvent = [](int event, const std::vector<std::string>& values) {
            session::LogManager::Instance().LogEventToServer(event, nullptr, values);
        };
        hooks.openHuntingActivity = [&shown](int page, int subPage) { OpenHuntingActivity(shown, page, subPage); };
        // The rating popups the level-up offers at hunter level 8.
        hooks.openReview = [&shown] { OpenRatingPopup(shown, false); };
        hooks.openReviewInfo = [&shown] { OpenRatingPopup(shown, true); };
        hooks.pressHuntingTask = [&shown](int task) { PressHunterFlag(shown, task); };
        // Null tells the guide there is no button to point at, either because the promotion panel
        // does not exist or because it has no items yet. Asking for the button without items is
        // avoided by the second test.
        hooks.promotionGotoButton = []() -> engine::GameObject* {
            auto* promotion = ui::UIPanelManager::GetPanel<ui::PromotionNotification>();
            if (promotion == nullptr || promotion->AllPromotionItems().empty()) return nullptr;
            return &promotion->GetGotoBtn();
        };
        // The unlock tours: the hunter ladder and its promotion's upgrade, the NPCs' talk trees,
        // the HUD's feature buttons and the character window on the first hero.
        hooks.openHuntingPanel = [&shown] { OpenHunterLadder(shown); };
        hooks.promotionUpgradeButton = []() -> engine::GameObject* {
            auto* promotion = ui::UIPanelManager::GetPanel<ui::PromotionNotification>();
            return promotion != nullptr ? &promotion->upgrade().GetGameObject() : nullptr;
        };
        hooks.pressPromotionUpgrade = [] {
            if (auto* promotion = ui::UIPanelManager::GetPanel<ui::PromotionNotification>()) promotion->GuideClickUpgradeBtn();
        };
        // The talker part and the talker it holds are tested separately, since the part can be
        // present with no talker in it. In either case the tree stays unchanged and the log names
        // the NPC.
        hooks.setTalkTree = [](battle::PropertyHolder& npc, const std::string& path) {
            auto* part = npc.GetGameObject().GetComponent<match::NpcTalkerBehaviour>();
            if (part == nullptr || part->Talker() == nullptr) {
                engine::Logger::Error("lobby: " + npc.GetGameObject().Name() + " has no talker for " + path);
                return;
            }
            part->Talker()->SetTalkTree(path);
        };
        hooks.updateUnlockItems = [] {
            if (auto* hud = ui::UIPanelManager::GetPanel<ui::UIGame>()) hud->UpdateUnlockItem();
        };
        // Takes the account's first hero record, whereas a daily task's go-to searches for the
        // chosen hero. The panel number is passed on to the window, so a tour can open it at a
        // given page.
        hooks.openCharacterPanel = [&shown](int panel) {
            try {
                const auto& roles = player::UserDataManager::Instance().data().roleDataArray;
                // Checked before front(), which is undefined on an empty array; the throw turns
                // the case into an ordinary recorded error.
                if (roles.empty()) throw std::runtime_error("the account has no hero");
                UseLobbyForHeroPanels();
                ui::ShowNewCharacterNotification(roles.front(), false, panel, nullptr);
                shown.guideOpened.emplace_back("NewCharacterNotification");
            } catch (const std::exception& e) {
                shown.popupErrors.push_back(std::string("hero window: ") + e.what());
                engine::Logger::Error("lobby: the hero window did not open: " + std::string(e.what()));
            }
        };
        hooks.hideCharacterPanel = [] { ui::UINotificationUtil::HideNotification(ui::UINotificationUtil::NewCharacterNotification); };
        hooks.unlockWalkthrough = ui::tours::UnlockWalkthrough;
        // The first tour's reveal of the cards of the player's first card page.
        hooks.openCardPool = [&shown] {
            try {
                // An account without a card page yet is shown an empty reveal.
                std::vector<std::string> cards;
                const auto& store = player::UserDataManager::Instance().data().newCardPackageData;
                if (store && !store->GetAllnewCardPageDataList().empty()) {
                    // Only page 0 is read. A page without a card list counts as an empty list, and
                    // null entries are skipped, so a list of two cards and one null reveals two
                    // cards.
                    for (const auto& card : store->GetPageData(0).newCardPackageConfig.value_or(std::vector<net::String>{})) {
                        if (card) cards.push_back(*card);
                    }
                }
                ui::cards::ShowSummonCardpoolNotification2(std::move(cards));
                shown.guideOpened.emplace_back("SummonCardpoolNotification");
            } catch (const std::exception& e) {
                shown.popupErrors.push_back(std::string("card pool: ") + e.what());
                engine::Logger::Error("lobby: the guide's card pool did not open: " + std::string(e.what()));
            }
        };
        // A panel that exists but is hidden counts as not shown, so the guide can tell when the
        // reveal has been closed.
        hooks.cardPoolShown = [] {
            const auto* reveal = ui::UIPanelManager::GetPanel<ui::cards::SummonCardpoolNotification>();
            return reveal != nullptr && reveal->isShow();
        };
        // Kept here and not in the initialiser list, which is fine as long as the copy is taken
        // before the next line replaces it.
        savedOpenHunterLevel_ = ui::FireBook::openHunterLevel;
        ui::FireBook::openHunterLevel = [&shown] { OpenHunterLadder(shown); };
        // The lobby is looked up at the moment of the call; once none is current, the hook does
        // nothing.
        hooks.showAnnouncement = [] {
            if (match::LobbyCustomTandemManager* lobby = match::LobbyCustomTandemManager::Current()) lobby->ShowAnnouncement();
        };
        hooks.openChooseGameType = [&shown] {
            try {
                ui::UINotificationUtil::ShowChooseGameTypeNotification();
                shown.guideOpened.emplace_back("ChooseGameTypeNotification");
            } catch (const std::exception& e) {
                shown.popupErrors.push_back(std::string("game type: ") + e.what());
                engine::Logger::Error("lobby: the game-type panel did not open: " + std::string(e.what()));
            }
        };
        // A daily task's go button opens where the task is done, by its check type.
        savedBountyGoTo_ = ui::NightPatrolBounty::goTo;
        // The lambda stores its own copy of the game-type hook, so this must come after that hook
        // has been assigned. Placed earlier, it would copy an empty function and check type 0
        // would open nothing.
        ui::NightPatrolBounty::goTo = [&shown, open = hooks.openChooseGameType](int checkType) { GoToTask(shown, checkType, open); };
    }
    // Restores the hook table and the two static callbacks that lie outside it, then empties the
    // touch list so that no touch left in the input carries over past this lobby.
    ~GuideHooksScope() {
        ui::GuideNotification::Hooks() = saved_;
        ui::FireBook::openHunterLevel = savedOpenHunterLevel_;
        ui::NightPatrolBounty::goTo = savedBountyGoTo_;
        engine::Input::SetTouches({});
    }
    GuideHooksScope(const GuideHooksScope&) = delete;
    GuideHooksScope& operator=(const GuideHooksScope&) = delete;

private:
    ui::GuideHooks saved_;
    std::function<void()> savedOpenHunterLevel_;
    std::function<void(int)> savedBountyGoTo_;
};

// The dragon's potion, drawn and stored by the game server, drops at the local character in
// this lobby's simulation; put back afterwards.
class AnniversaryScope {
public:
    // Saves the former handler and installs one that finds the character when the potion arrives.
    // With no character, or one without a transform, the handler does nothing.
    AnniversaryScope() : saved_(ui::AnniversaryCelebrationSubPanel::dropPotion) {
        ui::AnniversaryCelebrationSubPanel::dropPotion = [](const std::string& potion) {
            if (battle::PropertyHolder* character = LocalCharacter()) {
                if (auto* t = character->tdTransform2D()) battle::level::DropUtils::ItemTypeCreate(5, potion, t->position());
            }
        };
    }
    ~AnniversaryScope() { ui::AnniversaryCelebrationSubPanel::dropPotion = saved_; }
    AnniversaryScope(const AnniversaryScope&) = delete;
    AnniversaryScope& operator=(const AnniversaryScope&) = delete;

private:
    std::function<void(const std::string&)> saved_;
};

}  // namespace

// Only queues the guide; OpenPendingGuides shows it. The steps go into openedGuides at the
// request, so that list also holds guides whose overlay later fails to open.
void ClientLobbyServices::OpenGuide(const std::vector<int>& steps) {
    shown_.openedGuides.push_back(steps);
    pendingGuides_.push_back(steps);
}

void ClientLobbyServices::OpenPendingGuides() {
    std::vector<std::vector<int>> pending;
    // The queue is emptied before any guide opens. If opening one queues another, the newcomer
    // waits for the next call and the loop's own list is not changed while it is being walked.
    pending.swap(pendingGuides_);
    for (const std::vector<int>& steps : pending) {
        // The try sits inside the loop, so one guide that fails does not keep the following ones
        // from opening.
        try {
            ui::Popups::ShowGuideNotification(steps);
        } catch (const std::exception& e) {
            shown_.popupErrors.push_back(std::string("guide: ") + e.what());
            engine::Logger::Error("lobby: the guide did not open: " + std::string(e.what()));
        }
    }
    // Runs after the guides have had their chance to open, so the overlay's real state is known.
    // The flag is cleared before the call because the call may set it again when yet another guide
    // has been queued.
    if (announcementAfterGuide_) {
        announcementAfterGuide_ = false;
        ShowAnnouncementWhenGuideCloses();
    }
}

// A queued guide already counts as open. Otherwise callers would see no guide in the gap between
// the request and the frame's later opening.
bool ClientLobbyServices::GuideOverlayOpen() {
    const ui::GuideNotification* overlay = ui::GuideNotification::Instance();
    return !pendingGuides_.empty() || (overlay != nullptr && overlay->isShowing());
}

// The order of the tests matters: a visible overlay takes the announcement over, a guide still
// queued postpones the decision to OpenPendingGuides, and with neither the announcement shows at
// once. With no current lobby in the last case, nothing happens.
void ClientLobbyServices::ShowAnnouncementWhenGuideCloses() {
    ui::GuideNotification* overlay = ui::GuideNotification::Instance();
    if (overlay != nullptr && overlay->isShowing()) {
        overlay->isNeedShowAnnouncement = true;
    } else if (!pendingGuides_.empty()) {
        announcementAfterGuide_ = true;  // its overlay opens after this frame
    } else if (match::LobbyCustomTandemManager* lobby = match::LobbyCustomTandemManager::Current()) {
        lobby->ShowAnnouncement();  // the tour could not open: nothing to wait for
    }
}

void ClientLobbyServices::Mail() {
    try {
        ui::UINotificationUtil::ShowMailNotification();
        // Counted after the popup call returns, so the number covers successful openings only.
        ++shown_.mailOpened;
    } catch (const std::exception& e) {
        shown_.popupErrors.push_back(std::string("mail: ") + e.what());
        engine::Logger::Error("lobby: the mail popup did not open: " + std::string(e.what()));
    }
}

void ClientLobbyServices::HuntingActivity(int page, int subPage) { OpenHuntingActivity(shown_, page, subPage); }

// The hero is noted in lockedHeroes before anything can fail, while heroWindowOpened rises only
// once the window is up. A difference between the two points to entries in popupErrors.
void ClientLobbyServices::NewCharacter(const std::string& hero) {
    shown_.lockedHeroes.push_back(hero);
    try {
        const int index = player::UserDataManager::CharacterNameIndex(hero);
        const auto& roles = account_.data().roleDataArray;
        // The record is taken by position, so this relies on roleDataArray being in the order of
        // the character index. With 3 records, index 2 is accepted and 3 is reported as missing,
        // as is a negative index.
        if (index < 0 || static_cast<std::size_t>(index) >= roles.size()) throw std::runtime_error("the account has no record of " + hero);
        UseLobbyForHeroPanels();
        ui::ShowNewCharacterNotification(roles[static_cast<std::size_t>(index)], false, 0, nullptr);
        ++shown_.heroWindowOpened;
    } catch (const std::exception& e) {
        shown_.popupErrors.push_back(std::string("hero window: ") + e.what());
        engine::Logger::Error("lobby: the hero window did not open: " + std::string(e.what()));
    }
}

// The account's scene flag follows every call, but the login posters are pushed at most once for
// each services object, on the first call that enters the lobby.
void ClientLobbyServices::SetLobbyScene(bool inLobby) {
    account_.isLobbyScene = inLobby;
    if (!inLobby || postersPushed_) return;
    // Set before the attempt, so posters that fail to open are not tried again on a later entry.
    postersPushed_ = true;
    try {
        if (ui::PushLoginPosters()) {
            const auto& posters = account_.data().loginPosterArray;
            // Keeps only the first id that is not empty: from an empty id followed by A and B, A
            // is recorded.
            for (const auto& id : posters) {
                if (!id.empty()) {
                    shown_.loginPoster = id;
                    break;
                }
            }
        }
    } catch (const std::exception& e) {
        shown_.popupErrors.push_back(std::string("login posters: ") + e.what());
        engine::Logger::Error("lobby: the login posters did not open: " + std::string(e.what()));
    }
}
void ClientLobbyServices::CardSummon() {
    try {
        ui::cards::ShowSummonCardNotification();
        ++shown_.summonOpened;
    } catch (const std::exception& e) {
        shown_.popupErrors.push_back(std::string("summon: ") + e.what());
        engine::Logger::Error("lobby: the summon window did not open: " + std::string(e.what()));
    }
}

void ClientLobbyServices::Tower(bool mayEnter) {
    try {
        ui::Popups::ShowTowerNotification(mayEnter);
        ++shown_.towerOpened;
    } catch (const std::exception& e) {
        shown_.popupErrors.push_back(std::string("tower: ") + e.what());
        engine::Logger::Error("lobby: the tower panel did not open: " + std::string(e.what()));
    }
}

void ClientLobbyServices::DeepDark(bool mayEnter) {
    try {
        // Set before the panel opens, so the rank tab has its way to the card list from the start.
        ui::TowerRankTab::openCardList = ui::cards::ShowNewCardPackageEditorSortNotification;
        ui::Popups::ShowNewDeepDarkNotification(mayEnter);
        ++shown_.deepDarkOpened;
    } catch (const std::exception& e) {
        shown_.popupErrors.push_back(std::string("endless mode: ") + e.what());
        engine::Logger::Error("lobby: the endless-mode panel did not open: " + std::string(e.what()));
    }
}

// The peer is optional; a lobby without one has no actors to refresh.
void ClientLobbyServices::RefreshActors() {
    if (peer_) peer_->RefreshActors();
}

// An empty string stands for both a missing peer and a peer that has no player yet.
std::string ClientLobbyServices::LocalPlayerName() {
    return peer_ && peer_->player() ? peer_->player()->NickName : std::string();
}

std::string ClientLobbyServices::ChosenHero() { return account_.GetCharacterCurSkin(); }
int ClientLobbyServices::RoleLevel(const std::string& hero) { return account_.GetRoleLevel(hero); }
void ClientLobbyServices::SetChosenHero(const std::string& hero) { account_.SetUserChooseHero(hero); }

// Each link from character to equipment to weapon may be missing, and any gap gives nullopt,
// meaning no weapon in hand.
std::optional<match::LobbyWeapon> ClientLobbyServices::MainWeapon() {
    battle::PropertyHolder* local = LocalCharacter();
    auto* equipment = local ? local->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    const battle::weapons::BaseWeapon* weapon = equipment ? equipment->currentWeapon() : nullptr;
    if (!weapon) return std::nullopt;
    return Described(*weapon);
}

// References that no longer resolve are left out, so the result can be shorter than the
// equipment's list and its positions need not match that list's.
std::vector<match::LobbyWeapon> ClientLobbyServices::ExtraWeapons() {
    std::vector<match::LobbyWeapon> out;
    battle::PropertyHolder* local = LocalCharacter();
    auto* equipment = local ? local->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    if (!equipment || !equipment->extraWeaponList) return out;
    for (const auto& ref : *equipment->extraWeaponList) {
        if (const battle::weapons::BaseWeapon* w = ref.Get()) out.push_back(Described(*w));
    }
    return out;
}

// Returns null, after logging the name, when no loader is set or the loader finds nothing, so
// callers must be ready for that.
const engine::GameObject* ClientLobbyServices::LoadTemplate(const std::string& name) {
    const engine::GameObject* made = templates_ ? templates_(name) : nullptr;
    if (!made) {
        engine::Logger::Error("lobby: template '" + name + "' did not load");
        return made;
    }
    // A hero swapped in by a statue, an NPC or a preset is a player character as the first
    // was: it talks to the hall's NPCs.
    constexpr std::string_view kHeroes = match::CustomTandemManager::kPlayerPrefab;
    // Compares with the part of the player prefab pattern before its placeholder: from a pattern
    // A{0}B, every name beginning with A is treated as a hero. If the pattern had no placeholder,
    // substr would keep all of it and only names beginning with the full pattern would match.
    if (name.starts_with(kHeroes.substr(0, kHeroes.find("{0}")))) {
        RunBattle::PrepareHeroTemplate(*made);
    }
    return made;
}

// Works in two passes: first it gathers the base weapon names of all indexed heroes, then it
// removes the weapons in the world that bear one of those names and have no holder. Using a set
// means a base weapon shared by several heroes is held once.
void ClientLobbyServices::DestroyLooseBaseWeapons() {
    // The base weapon a swapped-out hero dropped as it went would lie about the lobby for good.
    std::set<std::string> baseWeapons;
    for (const std::string& hero : player::UserDataManager::characterIndexConfig()) {
        // Heroes without a config row or without a base weapon add nothing. An empty name in the
        // set would match any weapon whose text is empty.
        if (const auto row = config::PropertyConfig::Current().TryGet(hero); row && !row->BaseWeapon.empty()) {
            baseWeapons.insert(row->BaseWeapon);
        }
    }
    sim::TandemManager* lockstep = sim::TandemManager::Instance();
    if (!lockstep) return;
    for (battle::weapons::BaseWeapon* weapon : engine::World::Current().FindComponents<battle::weapons::BaseWeapon>(false)) {
        // Both conditions protect other weapons: one that is held stays even if it is a base
        // weapon, and a loose one of another kind stays for the player to pick up.
        if (weapon->holder.Get() || !baseWeapons.contains(weapon->ToString())) continue;
        // Removed through the lockstep manager and not directly from the world, so the simulation
        // takes part in the removal.
        lockstep->SyncedDestroy(weapon->GetGameObject());
    }
}

// petPortalClosed is set only when the portal is found in the world.
void ClientLobbyServices::ClosePetPortal() {
    // The closed sprite and animation are the view's; the portal stops being enterable here.
    engine::GameObject* portal = engine::World::Current().Find("PortalTriggerLobbyPet_5");
    if (!portal) return;
    shown_.petPortalClosed = true;
    // Only the physics item goes; the portal object itself remains for the view to draw as closed.
    if (auto* item = portal->GetComponent<sim::FastPhysicsItem>()) engine::World::Current().Destroy(*item);
}

std::string ClientLobbyServices::Translate(const std::string& term) { return core::Utils::GetTranslationSafely(term); }

// The text is recorded before the popup is tried, so warnings lists what the lobby wanted to say,
// including any that failed to show.
void ClientLobbyServices::ShowWarning(const std::string& title, const std::string& text, bool clickToHide, bool cannotHide) {
    shown_.warnings.push_back(title + ": " + text);
    try {
        ui::Popups::ShowWarningNotification(title, text, clickToHide, cannotHide, nullptr);
    } catch (const std::exception& e) {
        shown_.popupErrors.push_back(std::string("warning: ") + e.what());
        engine::Logger::Error("lobby: the warning \"" + title + "\" did not show: " + e.what());
    }
}

// Returns false when no warning panel exists; otherwise the panel decides from the title and text
// whether it is the one to close.
bool ClientLobbyServices::TakeDownWarning(const std::string& title, const std::string& text) {
    ui::WarningNotification* warning = ui::WarningNotification::Instance.Get();
    return warning != nullptr && warning->TakeDown(title, text);
}

// Nothing is drawn here; the three arguments are ignored and only the number of blinks is kept.
void ClientLobbyServices::Blink(sim::FP, sim::FP, sim::FP) { ++shown_.blinks; }
namespace {
// The statue's picture is the view's: a fault there stays out of the lobby's step.
void ShowStatue(const std::function<void(battle::level::BaseTrigger&)>& show, battle::level::BaseTrigger& statue) {
    // The view callbacks are optional, and calling an empty std::function would throw, so a lobby
    // without views stops here.
    if (!show) return;
    try {
        show(statue);
    } catch (const std::exception& e) {
        engine::Logger::Error("lobby: the statue " + statue.GetGameObject().Name() + " was not drawn: " + e.what());
    }
}
}  // namespace

// As with the other two statue calls, the event is recorded before the view is asked to draw, so
// the list stays complete without a view or when drawing fails.
void ClientLobbyServices::StatueUnfreeze(battle::level::BaseTrigger& statue) {
    shown_.statues.push_back("unfreeze " + statue.GetGameObject().Name());
    ShowStatue(statueViews.unfreeze, statue);
}
void ClientLobbyServices::StatueFreeze(battle::level::BaseTrigger& statue, sim::FP) {
    shown_.statues.push_back("freeze " + statue.GetGameObject().Name());
    ShowStatue(statueViews.freeze, statue);
}
void ClientLobbyServices::HideStatueHero(battle::level::BaseTrigger& statue) {
    shown_.statues.push_back("hide " + statue.GetGameObject().Name());
    ShowStatue(statueViews.hideHero, statue);
}

// The hero and its pet are made again at once, while the hall's pets follow from a zero-delay
// timer inside the simulation. Without a simulation timer only the first half happens.
void RebuildHallAfterPetWindow() {
    RecreateLobbyHero();
    if (sim::SyncTimer* timer = sim::TandemManager::Timer()) {
        timer->SetTimer([](int) { battle::mapeditor::MapEditorPrefabInit::CreateLobbyPet(); }, sim::FP::Zero);
    }
}

// Does nothing when no trigger manager is current, so panels can call it without first asking
// whether a lobby is running.
void RecreateLobbyHero() {
    match::LobbyTriggerManager* triggers = match::LobbyTriggerManager::Current();
    if (!triggers) return;
    triggers->RecreatePlayerPetHolder();
    triggers->RecreatePlayerPropertyHolder();
}

// Called before each hero window opens; repeating it merely assigns the same functions again. They
// look up the current lobby when called and keep no pointer to it, so they remain valid after a
// hall is gone and then report that there is no lobby.
void UseLobbyForHeroPanels() {
    ui::CharacterWindowServices& window = ui::CharacterServices();
    window.inLobby = [] { return match::LobbyCustomTandemManager::Current() != nullptr; };
    window.rebuildLobbyHero = RecreateLobbyHero;
    // Closing the pet window in the lobby makes the player's character and pet again, and the
    // hall's pet characters: the pet now worn leaves them, the one taken off joins them.
    ui::NewPetsNotification::services.rebuildLobby = RebuildHallAfterPetWindow;
    ui::PresetServices presets;
    presets.inLobby = [] { return match::LobbyCustomTandemManager::Current() != nullptr; };
    presets.appleRecreateCharacter = [](const ui::PlayerData& preset) {
        // The lobby is tested again here because it may have ended since the panel asked inLobby.
        // A preset whose record lacks a role name passes an empty string on.
        if (match::LobbyCustomTandemManager* lobby = match::LobbyCustomTandemManager::Current()) {
            lobby->AppleRecreateCharacter(preset.RoleData->role.value_or(""));
        }
    };
    ui::SetPresetServices(std::move(presets));
}

// The hooks stay in force while any copy of the returned handle lives. Although the type is
// shared_ptr<void>, make_shared keeps the deleter of the real type, so the last release runs all
// the destructors. Services and shown are held by reference and must outlive the handle.
std::shared_ptr<void> EnterLobbyScopes(const LobbyOptions& options, ClientLobbyServices& services, LobbyShown& shown) {
    struct Scopes {
        Scopes(const LobbyOptions& options, ClientLobbyServices& services, LobbyShown& shown)
            : scope(services), guide(options, shown) {}
        // Members are built from top to bottom and destroyed in the opposite order, so the match
        // services are the first hooks set and the last put back.
        LobbyScope scope;
        DollPrizeScope dollPrizes;
        ForgedItemScope forgedItems;
        GuideHooksScope guide;
        AnniversaryScope anniversary;
    };
    return std::make_shared<Scopes>(options, services, shown);
}

// Failures come back as text in result.error. An exception leaves behind what had been recorded in
// shown up to then, because the hall writes straight into the result.
LobbyResult PlayLobby(const LobbyOptions& options) {
    LobbyResult result;
    if (!options.content) {
        result.error = "the lobby has no content to play";
        return result;
    }
    // The world is built on this clock and the hall on the world. Their order of declaration makes
    // them go away in reverse, so neither loses what it refers to while still alive.
    engine::ManualClock clock;
    engine::World world(clock);
    bool heroSeen = false;
    try {
        LobbyHall::SetUp setUp;
        setUp.frameClock = &clock;
        setUp.shown = &result.shown;
        LobbyHall hall(world, options, setUp);
        // With frames at 0 the hall is set up and taken down without a single step.
        for (int frame = 0; frame < options.frames; ++frame) {
            // Time moves first, so the world's frame already sees the new time, and the hall's own
            // work comes last, on the state that frame produced. Each pass adds the same fixed
            // step, which keeps a run independent of the machine's speed.
            clock.Advance(LocalPlayClock::kFrameSeconds);
            world.RunFrame();
            hall.AfterFrame();
        }
        // Read inside the try block because the hall is destroyed at its end, before the checks
        // below.
        heroSeen = hall.HeroSeen();
        result.localHero = hall.LocalHero();
    } catch (const std::exception& e) {
        result.error = "the lobby scene " + options.scene + " failed: " + e.what();
        return result;
    }
    // A run that finishes without an exception still counts as failed if the player's hero never
    // appeared; the rest of the result is returned along with the error.
    if (!heroSeen) result.error = "the lobby scene " + options.scene + " ran without the player's hero";
    return result;
}

}  // namespace app
