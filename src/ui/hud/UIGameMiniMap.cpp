// The minimap's place in the HUD panel: the scene's picture under the mask at every show, the
// characters' markers, the per-frame scroll, the toggle with its stored preference and the layout
// of the buttons beside it.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <string_view>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelTypes.h"
#include "battle/level/SerializeData.h"
#include "battle/match/MatchTalk.h"
#include "config/tables/BaseSettingConfig.h"
#include "platform/log/Logger.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/common/UIUtils.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/widgets/UIRedImageHelper.h"
#include "core/events/EventName.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "player/store/UserDataManager.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/UIGame.h"
#include "ui/common/HudLinks.h"
#include "ui/common/SpritePaths.h"

namespace ui {
namespace {

using GE = core::EventName::GameEvent;

// Accepts null so that the result of Find can be passed straight in; a missing object and a
// missing rect both come back as null.
engine::RectTransform* RectOf(engine::GameObject* o) { return o != nullptr ? o->GetComponent<engine::RectTransform>() : nullptr; }

// Copies the child's anchored position as it stands, with no conversion between parents. If either
// rect is missing the object keeps its place, unlike MoveTo with AnchoredPosition, which falls
// back to (0, 0).
void MoveToChild(engine::GameObject& o, engine::GameObject& parent, const char* child) {
    auto* rect = RectOf(&o);
    const auto* to = RectOf(parent.Find(child));
    if (rect != nullptr && to != nullptr) rect->anchoredPosition = to->anchoredPosition;
}

// The lobby NPCs' gates by marker sprite: the unlock item they wait for, the not-open talk tree
// while locked, and the badge they carry once open.
enum class GateBadge { None, Plain, Achievement, Mail, DollMachine, CardLevelUp };
struct NpcGate {
    std::string_view sprite;
    int unlock;  // -1: never locked
    const char* unopenTalk;
    GateBadge badge;
    // Read after the badge has been set up, so it has no effect on a row whose badge is None.
    bool worldBadge;
};
// The gates store plain ints so that -1 can stand beside the unlock items as "never locked".
constexpr int U(player::UnlockItem item) { return static_cast<int>(item); }
using UI = player::UnlockItem;
// Rows are matched on the exact sprite name without its folder. The lookup runs through to the
// end, so if a name were entered twice the later row would win.
constexpr NpcGate kNpcGates[] = {
    {"gps_trophy", U(UI::Achievement), "KateUnopenTalk", GateBadge::Achievement, true},
    {"gps_mailbox", -1, nullptr, GateBadge::Mail, true},
    {"gps_role", U(UI::Strength), "AliceUnopenTalk", GateBadge::Plain, false},
    {"gps_DollCraw", U(UI::DollMachine), "DollMachineUnopenTalk", GateBadge::DollMachine, true},
    {"gps_InscriptionStone", U(UI::CardBox), "NewCardPackageShopUnopenTalk", GateBadge::None, false},
    {"gps_Aragorn", U(UI::TrainingRoom), "AragornUnopenTalkTalk", GateBadge::None, false},
    {"gps_CardBox", U(UI::CardBox), "WaterUnopenTalk", GateBadge::CardLevelUp, true},
    {"gps_bloodmage", U(UI::Strength), "BloodMageUnopenTalk", GateBadge::None, false},
    {"gps_bowman", U(UI::Strength), "BowmanUnopenTalk", GateBadge::None, false},
    {"gps_scat", U(UI::Strength), "ScatUnopenTalk", GateBadge::None, false},
    {"gps_Old", U(UI::Strength), "OldUnopenTalk", GateBadge::None, false},
    {"gps_Bubble", U(UI::Strength), "BubbleUnopenTalk", GateBadge::None, false},
    {"gps_CommanderLin", U(UI::Strength), "CommanderLinUnopenTalk", GateBadge::None, false},
    {"gps_Lillian", U(UI::Strength), "LillianUnopenTalk", GateBadge::None, false},
    {"gps_forge", U(UI::ForgingWeapon), "ForgerUnopenTalk", GateBadge::None, false},
    {"gps_medicament", U(UI::ForgingPotion), "NamiUnopenTalk", GateBadge::None, false},
    {"gps_Dock", U(UI::ShipEffect), "SeeyaUnopenTalk", GateBadge::None, false},
    {"gps_PetNPC", U(UI::Pets), "NPCPetTalk", GateBadge::None, false},
    {"gps_PetSigilSummonStone", U(UI::SigilExtract), "NPCPetSummonedUnlockTalk", GateBadge::None, false},
};
// Kept out of the table because it depends on two unlock items and its lock does more than hide
// the marker.
constexpr std::string_view kStarBar = "gps_StarBar";

// The lobby's map triggers gated the same way: locked, hidden and disabled.
struct TriggerGate {
    std::string_view sprite;
    int unlock;  // -1: never locked
    int mirroredButton;  // the HUD button whose badge the marker mirrors, or -1
};

// Cuts everything up to the last slash, so "a/b/gps_rank" becomes "gps_rank". A name without a
// slash is returned unchanged.
std::string SpriteName(std::string sprite) {
    if (const auto slash = sprite.rfind('/'); slash != std::string::npos) sprite.erase(0, slash + 1);
    return sprite;
}

// A negative unlock is always held; otherwise the account's set is read afresh at each call.
bool Holds(int unlock) { return unlock < 0 || player::UserDataManager::Instance().data().unlockItemSet.contains(unlock); }

// The NPC's talk tree from now on: its scene data for a talker yet to start, the talker itself
// when it runs already.
void SetNpcTalk(battle::PropertyHolder& npc, const std::string& tree) {
    const std::string path = "Assets.Resources.AITree.TalkTree.LobbyTalk." + tree + ".asset";
    engine::GameObject& o = npc.GetGameObject();
    auto* data = o.GetComponent<battle::level::SerializeData>();
    // The component is added when the NPC has none, so that the tree is on record for a talker
    // that starts later.
    if (data == nullptr) data = &o.AddComponent<battle::level::SerializeData>();
    data->SetValue("TalkAITree", path);
    // The behaviour can exist before its talker does. In that case the scene data written above is
    // all there is to change.
    if (auto* talker = o.GetComponent<match::NpcTalkerBehaviour>(); talker != nullptr && talker->Talker() != nullptr) {
        talker->Talker()->SetTalkTree(path);
    }
}

// A world badge marks a figure of the hall, so it draws with the head-up markers, under the HUD's
// panels: the unfolded friend list covers it as it covers the figure. Without a marker panel (the
// lobby's HUD stands alone on its canvas) it goes just before the HUD on that canvas.
engine::GameObject& MakeWorldBadge(engine::GameObject& hud) {
    auto* followers = UIPanelManager::GetPanel<UIFollowObjManager>();
    engine::GameObject* parent = followers != nullptr ? &followers->GetGameObject() : hud.Parent();
    engine::GameObject& follow = InstantiateHudTemplate(hud.GetWorld(), UIGame::kRedImageFollowTemplate, parent);
    // Taking the HUD's own sibling index puts the badge ahead of the HUD, so it is drawn first and
    // the HUD covers it.
    if (followers == nullptr && parent != nullptr) follow.SetSiblingIndex(hud.SiblingIndex());
    return follow;
}

// Finds or creates the marker's badge helper, so repeated calls give the same one. A new helper
// takes the marker's first child as its red image; one that is already there keeps the image it
// has.
UIRedImageHelper& MarkerBadge(engine::GameObject& marker) {
    auto* badge = marker.GetComponent<UIRedImageHelper>();
    if (badge == nullptr) {
        badge = &marker.AddComponent<UIRedImageHelper>();
        if (marker.ChildCount() > 0) badge->redImageObj = &marker.Child(0);
    }
    return *badge;
}

}  // namespace

// A character on the minimap.
class UIGame::HolderMapItem final : public IMiniMapItem {
public:
    explicit HolderMapItem(battle::PropertyHolder& holder) : holder_(&holder) {}
    [[nodiscard]] MiniMapShowType miniMapShowType() const override {
        // The value passes from the battle enum to the UI enum by number, so both must keep the
        // same numbering. Once the character is gone the item answers Hide.
        return holder_ ? static_cast<MiniMapShowType>(static_cast<int>(holder_->miniMapShowType)) : MiniMapShowType::Hide;
    }
    // The map is flat: x and y are passed on and z is dropped. A character that is gone reports
    // (0, 0), while its show type already says Hide.
    [[nodiscard]] engine::Vector2 GetWorldPos() const override {
        if (!holder_) return {};
        const engine::Vector3 p = holder_->GetTransform().Position();
        return {p.x, p.y};
    }
    [[nodiscard]] std::string GetMiniMapSprite() const override { return holder_ ? holder_->GetMiniMapSprite() : std::string(); }
    [[nodiscard]] bool IsPlayer() const override { return holder_ && holder_->isPlayer(); }
    [[nodiscard]] bool IsLocalPlayer() const override { return holder_ && holder_->isLocalPlayerHolder; }
    [[nodiscard]] const battle::PropertyHolder* holder() const { return holder_.Get(); }

private:
    // A Ref that can become empty while this item is still registered, which is why each getter
    // tests it first.
    engine::Ref<battle::PropertyHolder> holder_;
};

// Attaches the toggle's click and the listeners, but makes no minimap yet. That happens in
// SetUpMiniMapPicture, at the panel's show or, in the lobby, at the first character or trigger to
// register.
void UIGame::SetUpMiniMap() {
    if (auto* b = WidgetObject(MiniMapOpenBtn).GetComponent<engine::Button>()) b->onClick.Connect([this] { OnMiniMapOpenBtnClick(); });
    AddListener<battle::PropertyHolder*>(GE::OnCharacterCreate, [this](battle::PropertyHolder* h) {
        if (h != nullptr) RegisterMiniMapCharacter(*h);
    });
    // The event carries the character's index and not a pointer, which is why markers and world
    // badges are filed by index.
    AddListener<int>(GE::OnCharacterDestroy, [this](int index) { RemoveMiniMapCharacter(index); });
    AddListener<battle::level::BaseTrigger*>(battle::level::events::kMiniMapRegister, [this](battle::level::BaseTrigger* t) {
        if (t != nullptr) RegisterMiniMapTrigger(*t);
    });
    AddListener<battle::level::BaseTrigger*>(battle::level::events::kMiniMapRemove,
                                             [this](battle::level::BaseTrigger* t) { RemoveMiniMapTrigger(t); });
}

// Defined here and not in the header because mapHolders_ owns HolderMapItem objects, and
// destroying those needs the complete class, which exists just in this source.
UIGame::UIGame() = default;
UIGame::~UIGame() = default;

// Gives a character its marker and, in the lobby, applies the NPC gates to it. It is reached both
// from the creation event and from the sweep in SetUpMiniMapPicture, so it has to tolerate the
// same character twice.
void UIGame::RegisterMiniMapCharacter(battle::PropertyHolder& holder) {
    // The lobby's hall may come after the HUD's show: its picture is taken with its first character.
    if (!miniMap_ && curSceneName_ == "Lobby") SetUpMiniMapPicture();
    // Must come after the picture is set up: that call registers the characters already made,
    // possibly this one too, and the index check then stops a second marker. Without a picture
    // miniMap_ is still null and nothing is registered.
    if (!miniMap_ || mapHolders_.contains(holder.index)) return;
    auto item = std::make_unique<HolderMapItem>(holder);
    // The minimap gets a raw pointer while mapHolders_ below becomes the owner, so an item has to
    // leave the minimap before it is erased.
    miniMap_->RegisterMiniMapItem(item.get());
    engine::GameObject* marker = miniMap_->Marker(item.get());
    if (marker == nullptr) return;
    // Taken before the move, which empties the unique_ptr but leaves the object where it is, so
    // the reference stays good.
    HolderMapItem& kept = *item;
    mapHolders_[holder.index] = std::move(item);
    if (curSceneName_ == "Lobby" && !holder.isPlayer()) ApplyLobbyNpcGate(kept, *marker);
}

// Picks the rule by the marker's sprite name. A locked NPC is hidden on the map and given its
// not-open talk; an open one may get a badge on the marker and a second one over the figure.
// Sprites without a rule are left alone.
void UIGame::ApplyLobbyNpcGate(HolderMapItem& item, engine::GameObject& marker) {
    // The item hands out a const pointer, but a gate has to change the character's show type and
    // components.
    battle::PropertyHolder* npc = const_cast<battle::PropertyHolder*>(item.holder());
    if (npc == nullptr) return;
    const std::string sprite = SpriteName(item.GetMiniMapSprite());
    // The marker's item reads the show type from the character at each query, so setting it here
    // is enough to hide the marker.
    const auto hide = [npc] { npc->miniMapShowType = battle::MiniMapShowType::Hide; };
    if (sprite == kStarBar) {
        // The badge needs FactorNpc alone, the lock below lifts when DifficultLongMap is held too.
        // With just the first, the badge is set up and the NPC is still hidden and stopped.
        if (Holds(U(UI::FactorNpc))) {
            UIRedImageHelper& badge = MarkerBadge(marker);
            badge.Init("RedImageEventFreeSmashEgg", [] { return player::UserDataManager::Instance().data().FreeSmashEgg; });
            FollowBadge(item, badge);
        }
        if (!Holds(U(UI::FactorNpc)) || !Holds(U(UI::DifficultLongMap))) {
            // The factor lock: the NPC stands still, hidden, saying it is not open.
            for (auto* animator : npc->GetGameObject().GetComponentsInChildren<engine::Animator>(true)) animator->SetEnabled(false);
            hide();
            SetNpcTalk(*npc, "FactorUnopenTalk");
            // Comes after SetNpcTalk, which adds the scene data if the NPC had none, so the lookup
            // finds it.
            if (auto* data = npc->GetGameObject().GetComponent<battle::level::SerializeData>()) data->SetValue("NPCTalkConfig", "");
        }
        return;
    }
    const NpcGate* gate = nullptr;
    for (const NpcGate& g : kNpcGates) {
        if (g.sprite == sprite) gate = &g;
    }
    if (gate == nullptr) return;
    // A locked NPC returns before the badge code, so neither a marker badge nor a world badge is
    // made for it.
    if (!Holds(gate->unlock)) {
        hide();
        if (gate->unopenTalk != nullptr) SetNpcTalk(*npc, gate->unopenTalk);
        return;
    }
    if (gate->badge == GateBadge::None) return;
    UIRedImageHelper& badge = MarkerBadge(marker);
    switch (gate->badge) {
        case GateBadge::Achievement:
            badge.Init("RedImageEventAchievement", [] {
                const auto& dots = player::UserDataManager::Instance().data().achievementDataRedImageList;
                return std::any_of(dots.begin(), dots.end(), [](int n) { return n > 0; });
            });
            break;
        case GateBadge::Mail:
            // The mail marker has no condition of its own: it joins the helper on the mail button.
            // Without that helper it gets none.
            if (auto* mail = WidgetObject(MailBtn).GetComponent<UIRedImageHelper>()) mail->AddSameFuncHelper(badge);
            break;
        case GateBadge::DollMachine: {
            // Lit once, the first time the player can pay a grab.
            auto lit = std::make_shared<bool>(false);
            badge.Init("RedImageEventDollMachine", [lit] {
                // The condition changes state when it is asked: it answers true once and false
                // from then on. The flag is shared so that copies of the lambda agree on it, and
                // it belongs to this marker, so a character registered again starts with a fresh
                // one.
                if (*lit) return false;
                const auto cost = config::BaseSettingConfig::Current().TryGet("DollMachineCoinCost");
                // A missing price row or too little money answers false without setting the flag,
                // so the light stays available for later.
                if (!cost || !player::UserDataManager::Instance().IsMoneyEnough(3, cost->Value1)) return false;
                *lit = true;
                return true;
            });
            break;
        }
        case GateBadge::CardLevelUp:
            badge.Init("RedImageEventCardLevelUp", [] { return UIUtils::CardIsCanLevelUp(); });
            break;
        // A Plain badge ends here with the helper attached to the marker but no condition given to
        // it.
        default: break;
    }
    // Runs after the switch, so the marker's badge has its condition by the time the world badge
    // is linked to it.
    if (gate->worldBadge) FollowBadge(item, badge);
}

// Puts a second badge over the figure and links it to the marker's. Each character index gets at
// most one, however often this is called.
void UIGame::FollowBadge(HolderMapItem& item, UIRedImageHelper& badge) {
    const battle::PropertyHolder* npc = item.holder();
    if (npc == nullptr || miniMapPlayerRedImageFollowDic_.contains(npc->index)) return;
    try {
        engine::GameObject& follow = MakeWorldBadge(GetGameObject());
        // The offset is cleared before the target is set, so nothing from the template's own
        // placement is carried over.
        if (auto* rect = RectOf(&follow)) rect->anchoredPosition = {0, 0};
        if (auto* screen = follow.GetComponent<UIFollow>()) {
            screen->target = engine::Ref<engine::GameObject>(const_cast<engine::GameObject*>(&npc->GetGameObject()));
        }
        if (auto* own = follow.GetComponent<UIRedImageHelper>()) badge.AddSameFuncHelper(*own);
        // Filed as the last step, so a badge whose setup threw is not recorded and RedImageFollow
        // answers null for that character.
        miniMapPlayerRedImageFollowDic_[npc->index] = engine::Ref<engine::GameObject>(&follow);
    } catch (const std::exception& e) {
        // A failure is logged and goes no further: the character keeps its marker and just lacks
        // the dot overhead.
        engine::Logger::Error(std::string("UIGame: no red dot over ") + npc->propertyConfigId + ": " + e.what());
    }
}

// Null means either that no badge was made for the index or that its object no longer exists.
engine::GameObject* UIGame::RedImageFollow(int holderIndex) const {
    const auto it = miniMapPlayerRedImageFollowDic_.find(holderIndex);
    return it == miniMapPlayerRedImageFollowDic_.end() ? nullptr : it->second.Get();
}

// Undoes both halves of the registration. The badge goes first and independently, so an index with
// no map item still has its badge removed; an unknown index does nothing.
void UIGame::RemoveMiniMapCharacter(int index) {
    if (auto badge = miniMapPlayerRedImageFollowDic_.find(index); badge != miniMapPlayerRedImageFollowDic_.end()) {
        if (engine::GameObject* o = badge->second.Get()) GetGameObject().GetWorld().Destroy(*o);
        miniMapPlayerRedImageFollowDic_.erase(badge);
    }
    auto it = mapHolders_.find(index);
    if (it == mapHolders_.end()) return;
    // The minimap still holds the raw pointer, so it has to let go before the erase below destroys
    // the item.
    if (miniMap_) miniMap_->RemoveMiniMapItem(it->second.get());
    mapHolders_.erase(it);
}

// A map trigger on the minimap.
class UIGame::TriggerMapItem final : public IMiniMapItem {
public:
    explicit TriggerMapItem(battle::level::BaseTrigger& trigger) : trigger_(&trigger) {}
    [[nodiscard]] MiniMapShowType miniMapShowType() const override {
        // The trigger keeps its show type as a number that has to match the UI enum. As with
        // characters, a trigger that is gone counts as hidden.
        return trigger_ ? static_cast<MiniMapShowType>(trigger_->miniMapShowType) : MiniMapShowType::Hide;
    }
    [[nodiscard]] engine::Vector2 GetWorldPos() const override {
        if (!trigger_) return {};
        const engine::Vector3 p = trigger_->GetGameObject().GetTransform().Position();
        return {p.x, p.y};
    }
    [[nodiscard]] std::string GetMiniMapSprite() const override { return trigger_ ? trigger_->miniMapItemSpritePath : std::string(); }
    [[nodiscard]] battle::level::BaseTrigger* trigger() const { return trigger_.Get(); }

private:
    engine::Ref<battle::level::BaseTrigger> trigger_;
};

// Works like the registration of characters, but files the item under the trigger's address, as
// that is what the remove event hands back.
void UIGame::RegisterMiniMapTrigger(battle::level::BaseTrigger& trigger) {
    if (!miniMap_ && curSceneName_ == "Lobby") SetUpMiniMapPicture();
    if (!miniMap_ || mapTriggers_.contains(&trigger)) return;
    auto item = std::make_unique<TriggerMapItem>(trigger);
    miniMap_->RegisterMiniMapItem(item.get());
    engine::GameObject* marker = miniMap_->Marker(item.get());
    if (marker == nullptr) return;
    TriggerMapItem& kept = *item;
    mapTriggers_[&trigger] = std::move(item);
    // Last: a locked trigger's gate disables it, which removes it again.
    if (curSceneName_ == "Lobby") ApplyLobbyTriggerGate(kept, *marker);
}

void UIGame::ApplyLobbyTriggerGate(TriggerMapItem& item, engine::GameObject& marker) {
    // A mirrored button of -1 means that the trigger can be locked but gets no badge. The mailbox
    // is the reverse: never locked, and showing the mail button's badge.
    static const TriggerGate kGates[] = {
        {"gps_mailbox", -1, MailBtn},
        {"gps_misson", U(UI::EveryDayMission), TaskBtn},
        {"gps_rank", U(UI::Tower), -1},
        {"gps_dark", U(UI::EndlessMap), -1},
    };
    battle::level::BaseTrigger* trigger = item.trigger();
    if (trigger == nullptr) return;
    const std::string sprite = SpriteName(item.GetMiniMapSprite());
    const TriggerGate* gate = nullptr;
    for (const TriggerGate& g : kGates) {
        if (g.sprite == sprite) gate = &g;
    }
    if (gate == nullptr) return;
    if (!Holds(gate->unlock)) {
        // The type is written before the trigger is disabled, while the item is certain to exist
        // still.
        trigger->miniMapShowType = static_cast<int>(MiniMapShowType::Hide);
        // Disabling the trigger can run RemoveMiniMapTrigger at once, which destroys the item and
        // its marker. Neither may be used after this line, hence the immediate return.
        trigger->SetTriggerEnable(false);
        return;
    }
    if (gate->mirroredButton < 0 || triggerRedImageFollowDic_.contains(trigger)) return;
    auto* button = WidgetObject(gate->mirroredButton).GetComponent<UIRedImageHelper>();
    if (button == nullptr) return;
    UIRedImageHelper& badge = MarkerBadge(marker);
    // The badges form a chain: the HUD button's helper takes in the marker's, and the marker's
    // takes in the world badge's below, so all three follow the button's condition.
    button->AddSameFuncHelper(badge);
    // The world badge over the trigger's pick-up spot, else over the trigger.
    engine::GameObject& target = trigger->pickUpShowPos ? *trigger->pickUpShowPos.Get() : trigger->GetGameObject();
    try {
        engine::GameObject& follow = MakeWorldBadge(GetGameObject());
        if (auto* rect = RectOf(&follow)) rect->anchoredPosition = {0, 0};
        if (auto* screen = follow.GetComponent<UIFollow>()) screen->target = engine::Ref<engine::GameObject>(&target);
        if (auto* own = follow.GetComponent<UIRedImageHelper>()) badge.AddSameFuncHelper(*own);
        // Recording the badge last means that a failed setup leaves no entry, and the check above
        // does not block another attempt.
        triggerRedImageFollowDic_[trigger] = engine::Ref<engine::GameObject>(&follow);
    } catch (const std::exception& e) {
        engine::Logger::Error("UIGame: no red dot over " + trigger->GetGameObject().Name() + ": " + e.what());
    }
}

// The pointer serves as a key and is not followed, so null or a trigger that was never registered
// simply finds nothing.
void UIGame::RemoveMiniMapTrigger(const battle::level::BaseTrigger* trigger) {
    if (auto badge = triggerRedImageFollowDic_.find(trigger); badge != triggerRedImageFollowDic_.end()) {
        if (engine::GameObject* o = badge->second.Get()) GetGameObject().GetWorld().Destroy(*o);
        triggerRedImageFollowDic_.erase(badge);
    }
    auto it = mapTriggers_.find(trigger);
    if (it == mapTriggers_.end()) return;
    // As with characters, the item leaves the minimap before the erase destroys it.
    if (miniMap_) miniMap_->RemoveMiniMapItem(it->second.get());
    mapTriggers_.erase(it);
}

engine::GameObject* UIGame::TriggerRedImageFollow(const battle::level::BaseTrigger& trigger) const {
    const auto it = triggerRedImageFollowDic_.find(&trigger);
    return it == triggerRedImageFollowDic_.end() ? nullptr : it->second.Get();
}

// The marker belongs to the minimap, so the item is looked up here first and then handed over as
// the key to it.
engine::GameObject* UIGame::TriggerMarker(const battle::level::BaseTrigger& trigger) const {
    const auto it = mapTriggers_.find(&trigger);
    return it == mapTriggers_.end() || !miniMap_ ? nullptr : miniMap_->Marker(it->second.get());
}

// The picture is the scene's; its size on screen is its native size times its scale.
void UIGame::SetUpMiniMapPicture() {
    const sim::AstarFindNode* grid = sim::AstarFindNode::Instance();
    auto* image = WidgetObject(MiniMapImage).GetComponent<engine::Image>();
    auto* imageRect = RectOf(&WidgetObject(MiniMapImage));
    auto* mask = RectOf(&WidgetObject(MiniMapMaskImageRect));
    engine::GameObject& copies = WidgetObject(MiniMapCopyTra);
    // Everything the picture and the markers need is checked at once. The child count matters
    // because the first child of the copies object is passed to the minimap below.
    if (grid == nullptr || grid->miniMapSprite.empty() || image == nullptr || imageRect == nullptr || mask == nullptr ||
        copies.ChildCount() == 0) {
        // A scene without a picture shows no empty frame.
        WidgetObject(MiniMapTotalObj).SetActive(false);
        return;
    }
    WidgetObject(MiniMapTotalObj).SetActive(true);
    sprites::SetSprite(*image, grid->miniMapSprite);
    // The native size depends on the sprite, so it follows SetSprite, and the geometry below
    // relies on the sizeDelta it leaves.
    image->SetNativeSize();
    // The markers stay with the first picture's geometry: the scene keeps its picture.
    if (miniMap_) return;
    MiniMap::Geometry g;
    g.miniMapMin = {grid->miniMapMinX, grid->miniMapMinY};
    const engine::Vector3 scale = WidgetObject(MiniMapImage).GetTransform().LocalScale();
    g.imageScale = {scale.x, scale.y};
    // A mirrored picture has a negative scale, so the size is taken without its sign: a width of
    // 1000 at scale -0.5 gives 500. imageScale keeps the sign.
    g.pictureSize = {std::abs(imageRect->sizeDelta.x * scale.x), std::abs(imageRect->sizeDelta.y * scale.y)};
    g.maskSize = mask->sizeDelta;
    // miniMap_ must be set before the loop below. RegisterMiniMapCharacter calls back into this
    // method in the lobby while it is null, and elsewhere would turn the characters away.
    miniMap_ = std::make_unique<MiniMap>(copies, copies.Child(0), g);
    // The HUD is made once the level's scene stands: the characters already made join as the
    // ones made later will.
    for (const auto& [index, holder] : battle::PropertyManager::Instance().propertyDic()) {
        if (holder) RegisterMiniMapCharacter(*holder.Get());
    }
}

// Scrolls the picture for the local player. While the minimap is hidden, or the player has no item
// yet, the picture stays where it was.
void UIGame::UpdateMiniMap() {
    if (!miniMap_ || !WidgetObject(MiniMapObj).ActiveSelf()) return;
    const battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
    const HolderMapItem* item = nullptr;
    if (local != nullptr) {
        if (auto it = mapHolders_.find(local->index); it != mapHolders_.end()) item = it->second.get();
    }
    if (item == nullptr) return;
    miniMap_->Update(item);
    // Read after Update, which works out the offset from the player's current position.
    if (auto* rect = RectOf(&WidgetObject(MiniMapImage))) rect->anchoredPosition = miniMap_->pictureOffset();
}

void UIGame::OnMiniMapOpenBtnClick() {
    auto& account = player::UserDataManager::Instance();
    // Flips between 0 and 1; another stored number also lands on one of the two, as 2 gives 1. The
    // value is stored first because ApplyMiniMapShowType reads it back from the account.
    account.SetMiniMapShowType((account.miniMapShowType() + 1) % 2);
    ApplyMiniMapShowType();
}

// The stored preference decides; the beginner guide's scenes always show the minimap.
void UIGame::ApplyMiniMapShowType() {
    miniMapObjActive_ = player::UserDataManager::Instance().miniMapShowType() != 0;
    // The guide scenes override the member and the widget but leave the stored preference alone.
    // The toggle is hidden, so the layout step at the end is skipped.
    if (curSceneName_ == "BeginnerGuideStage1" || curSceneName_ == "BeginnerGuideStage2") {
        miniMapObjActive_ = true;
        WidgetObject(MiniMapObj).SetActive(true);
        WidgetObject(MiniMapOpenBtn).SetActive(false);
        return;
    }
    // The object is switched before Minimapdata, because in the lobby that leads to
    // ApplyShortcutMenu, which asks the object itself whether the minimap is shown.
    WidgetObject(MiniMapObj).SetActive(miniMapObjActive_);
    Minimapdata();
}

// The lobby shows the minimap at every show, whatever the preference says.
void UIGame::ShowMiniMapAtShow() {
    // The picture comes first, as it also decides whether the whole minimap frame is shown in this
    // scene.
    SetUpMiniMapPicture();
    ApplyMiniMapShowType();
    // With a stored 0 the step above has hidden the minimap and laid the buttons out for that, so
    // both are done again here. The preference itself is not written.
    if (curSceneName_ == "Lobby" && !miniMapObjActive_) {
        miniMapObjActive_ = true;
        WidgetObject(MiniMapObj).SetActive(true);
        Minimapdata();
    }
}

// Lays out everything around the minimap from miniMapObjActive_, so callers set that member and
// the widget first. It may be called again at will, since positions are copied from markers and
// not added up.
void UIGame::Minimapdata() {
    engine::GameObject& open = WidgetObject(MiniMapOpenBtn);
    // A shown minimap has one place for the toggle in all scenes; a hidden one has a place for the
    // lobby and another for the rest.
    engine::GameObject& marker = WidgetObject(miniMapObjActive_ ? OpenPos : (curSceneName_ == "Lobby" ? ClosePos : BrushPos));
    if (auto* rect = RectOf(&open); rect != nullptr && RectOf(&marker) != nullptr) {
        // The toggle takes its size from the marker as well as its place, so both are adjusted in
        // the layout and not here.
        rect->anchoredPosition = RectOf(&marker)->anchoredPosition;
        rect->sizeDelta = RectOf(&marker)->sizeDelta;
    }
    if (engine::GameObject* text = open.Find("Text")) text->SetActive(!miniMapObjActive_);
    if (auto* image = open.GetComponent<engine::Image>()) {
        sprites::SetSprite(*image, miniMapObjActive_ ? "CommonUI/smallButton_mapClose" : "CommonUI/smallButton_mapOpen");
    }
    // The chat link may be unset, or set and return nothing. Either way chat is null and the chat
    // steps are skipped while the rest of the layout goes on.
    HudChat* chat = HudLinks::chat ? HudLinks::chat() : nullptr;
    if (chat != nullptr) chat->ChangeBtnPos(miniMapObjActive_);
    if (curSceneName_ == "Lobby") {
        MoveToChild(WidgetObject(FriendBtnIntroduceBtn), WidgetObject(FriendBtn), miniMapObjActive_ ? "initrect" : "uprect");
        MoveToChild(WidgetObject(JoinBtn), WidgetObject(JoinObj), miniMapObjActive_ ? "downrect" : "uprect");
        MoveToChild(WidgetObject(ExchangeBtn), WidgetObject(ExchangeObj), miniMapObjActive_ ? "exchangerect" : "uprect");
        // Passes the current state, so the menu neither folds nor unfolds; it just moves to the
        // markers that fit the minimap's new state.
        ApplyShortcutMenu(IsOpen_);
    }
    // In the two room scenes the chat also adjusts its arrow, after ChangeBtnPos has told it the
    // minimap's state.
    if ((curSceneName_ == "Room" || curSceneName_ == "RoomFactor") && chat != nullptr) chat->ChangeArrowAndPosition();
}

}  // namespace ui
