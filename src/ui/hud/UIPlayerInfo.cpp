/*
 * Drives the player's status block of the battle HUD: life, shield, gold, clip, card energy, aim
 * marker, hurt overlay and the hint beside a nearby pick-up. Awake binds the widgets and
 * subscribes to game events, and most later work starts from those. OnCharacterCreate takes the
 * local character, then hooks its hurt and money callbacks so that bars and gold follow changes
 * without polling. UpdateState records the holder that the pick-up preview and chat use, while
 * Update reads the clip and mission once per frame. Energy changes reach RefreshEnergy after a
 * short delay, and it may also request the activation of an offered card.
 */
#include "ui/hud/UIPlayerInfo.h"

#include <algorithm>
#include <any>
#include <stdexcept>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/InputMessages.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/SkillConditions.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/CardConfig.h"
#include "core/events/EventName.h"
#include "core/prefs/PlayerPrefsManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/render/Animator.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/store/CardPackageEnergy.h"
#include "ui/common/AutoSetAlpha.h"
#include "ui/common/UIUtils.h"
#include "ui/hud/BuffDetailSubPanel.h"
#include "battle/levelobjects/LevelObjectTriggers.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/SerializeData.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/TreasureConfig.h"
#include "config/tables/WeaponConfig.h"
#include "platform/render/SpriteRenderer.h"
#include "player/store/UserDataManager.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "ui/common/HudLinks.h"
#include "ui/hud/HudShown.h"
#include "ui/widgets/ListComponents.h"
#include "ui/hud/HudGuard.h"
#include "ui/hud/PickUpPreview.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

using GE = core::EventName::GameEvent;
// Colour channels run from 0 to 1, so byte values are divided by 255: 173 becomes about 0.68. The
// f suffix keeps the division in floating point; with integers 173 / 255 would be 0.
constexpr engine::Color kMarkBrown{173 / 255.0f, 116 / 255.0f, 91 / 255.0f, 1};
// The title bar's two sprites: RefreshEnergy picks the yellow one while a card can be activated
// and the player is still below kMaxCards, and the low one otherwise.
constexpr const char* kLowBar = "CommonUI/cardBoxSoulLowLineTitleBar";
constexpr const char* kYellowBar = "CommonUI/cardBoxSoulLowLineTitleYellowBar";

}  // namespace

// Order matters here: widgets are bound first, then components are cached, then listeners are
// added that use both. The scene's name is read last and decides which blocks stay visible.
void UIPlayerInfo::Awake() {
    BaseUIPanel::Awake();
    {
        bind::UIPlayerInfo w;
        w.Bind(*this);
        // The binding w lives only inside this block, so its objects are copied into widgets_
        // before it goes.
        widgets_.assign(w.objects.begin(), w.objects.end());
    }
    // The buff strip is optional: without a UIElementBuilder on the widget the pointer stays null,
    // and OnCharacterCreate skips it.
    if (engine::GameObject& strip = WidgetObject(kBuffDetailGridPanelObj); strip.GetComponent<UIElementBuilder>() != nullptr)
        buffDetailSubPanel_ = &strip.AddComponent<BuffDetailSubPanel>();

    engine::GameObject& follow = WidgetObject(FollowObj);
    aimfollow_ = follow.GetComponent<UIFollow>();
    if (!aimfollow_) aimfollow_ = &follow.AddComponent<UIFollow>();
    aimAnimator_ = WidgetObject(AimObj).GetComponent<engine::Animator>();
    // Hidden until OnAim brings a target, since there is nothing to follow yet.
    follow.SetActive(false);
    beHitRed_ = WidgetObject(BeHitRedAnimator).GetComponent<engine::Animator>();
    goldText_ = WidgetObject(GoldText).GetComponent<engine::Text>();
    weaponClipText_ = WidgetObject(WeaponClipText).GetComponent<engine::Text>();
    activeTxt_ = WidgetObject(ActiveTxt).GetComponent<engine::Text>();
    hpslider_ = WidgetObject(HpSlider).GetComponent<engine::Slider>();
    shieldslider_ = WidgetObject(ShieldSlider).GetComponent<engine::Slider>();
    powerslider_ = WidgetObject(PowerSlider).GetComponent<engine::Slider>();
    hptext_ = &FindChild<engine::Text>(WidgetObject(HpSlider), "Text");
    shieldtext_ = &FindChild<engine::Text>(WidgetObject(ShieldSlider), "Text");
    powertext_ = &FindChild<engine::Text>(WidgetObject(PowerSlider), "Text");
    // RefreshEnergy relies on "power" and "power/Text2" existing under the slider, so keep these
    // child paths when the prefab changes.
    powerImg_ = &FindChild<engine::Image>(WidgetObject(PowerSlider), "power");
    powerMarktext_ = &FindChild<engine::Text>(WidgetObject(PowerSlider), "power/Text2");
    missionText_ = WidgetObject(MissionText).GetComponent<engine::Text>();
    missionNumText_ = WidgetObject(MissionNumText).GetComponent<engine::Text>();
    upBannerText_ = WidgetObject(UpBannerText).GetComponent<engine::Text>();
    missionImage_ = WidgetObject(MissionImage).GetComponent<engine::Image>();
    // Kept apart from the slider so that RefreshEnergy can hide the knob while the bar is empty.
    if (powerslider_ && powerslider_->handleRect) powerHandle_ = &powerslider_->handleRect->GetGameObject();

    AddListener<battle::PropertyHolder*>(GE::OnCharacterCreate, [this](battle::PropertyHolder* h) {
        if (h != nullptr) HudGuarded("status block", [&] { OnCharacterCreate(*h); });
    });
    AddListener<battle::PropertyHolder*>(GE::OnAim, [this](battle::PropertyHolder* t) { OnAim(t); });
    engine::GameObject& preview = WidgetObject(NewPickUpShowObj);
    pickUpPreview_ = preview.GetComponent<NewPickUpShowSubPanel>();
    if (!pickUpPreview_) pickUpPreview_ = &preview.AddComponent<NewPickUpShowSubPanel>();
    // The pad hears the same event, possibly as its own view of the item: only the record counts here.
    AddListener(battle::level::BasePickUpController::kPickUpChangeEvent, [this](const core::EventArgs& args) {
        // The pointer form of any_cast gives null for another payload type instead of throwing, so
        // a foreign view of the item is ignored. What it returns points to the stored pointer: a
        // stored null record still passes the check below and reaches OnPickUpChange as null,
        // which clears the hint.
        const auto* data = args.size() == 1 ? std::any_cast<const battle::level::PickUpData*>(&args[0]) : nullptr;
        if (data != nullptr) HudGuarded("pick-up preview", [&] { OnPickUpChange(*data); });
    });
    AddListener<battle::PropertyHolder*>(GE::OnPlayerStateChange, [this](battle::PropertyHolder* h) {
        if (h != nullptr) HudGuarded("status block", [&] { UpdateState(*h); });
    });
    AddListener<battle::PropertyHolder*>(GE::OnCardPackageEnergyChange, [this](battle::PropertyHolder* h) {
        if (h == nullptr) return;
        // Read when the refresh runs, not when the event was raised.
        core::VessaTimerManager::Instance().SetTimer(
            WhileAlive([this, held = engine::Ref<battle::PropertyHolder>(h)] {
                // The holder may be gone by the time the 0.2 s delay ends, so the reference is
                // tested again; WhileAlive covers the panel in the same way.
                if (held) RefreshEnergy(*held.Get());
            }),
            0.2f);
    });

    const std::string scene = GetGameObject().GetWorld().ActiveScene().Name();
    // rfind with position 0 is a prefix test: "Room2" is quiet, but "TrainingRoom1" is not,
    // because "Room" is not at its start. Quiet scenes have no mission block and no power bar.
    const bool quiet = scene == "Lobby" || scene.rfind("Room", 0) == 0 || scene == "DreamDramaMap";
    if (quiet) {
        SetShown(&WidgetObject(MissionObj), false);
        // Among the quiet scenes only DreamDramaMap keeps the gold display.
        SetShown(&WidgetObject(GoldObj), scene == "DreamDramaMap");
        SetShown(&WidgetObject(GoldText), scene == "DreamDramaMap");
        SetShown(&WidgetObject(PowerSlider), false);
    } else {
        SetShown(&WidgetObject(PowerSlider), true);
        RegisterMissionEvents();
    }
    // This scene went through the branch above that shows the power bar and registers mission
    // events; only its gold is taken away again.
    if (scene == "TrainingRoom1") {
        SetShown(&WidgetObject(GoldObj), false);
        SetShown(&WidgetObject(GoldText), false);
    }
    if (scene == "Lobby") {
        // Hiding the clip once is not enough: Update sets its visibility every frame while it has
        // a holder and the weaponAmmo hook, and this flag keeps it hidden there.
        isLobbyScene_ = true;
        SetShown(&WidgetObject(BulletObj), false);
        SetShown(&WidgetObject(WeaponClipText), false);
    }
}

// Null data means that no item is near. The preview is still told, so that it can react to the
// loss, before the hint box is hidden.
void UIPlayerInfo::OnPickUpChange(const battle::level::PickUpData* data) {
    NewPickUpShowSubPanel* preview = pickUpPreview_.Get();
    if (preview != nullptr) {
        // pholder_ is set by UpdateState, so until the local player's first state update the
        // preview gets no holder and the held weapon is not read.
        preview->holder = pholder_;
        // The equipment raises its weapon changes only inside the simulation's services, so the
        // weapon in hand is read when the nearest pick-up changes.
        if (heldWeapon && pholder_) preview->OnWeaponChange(heldWeapon(*pholder_.Get()).get());
        // White is the starting value; whatever colour holds after Show tints the hint's text.
        engine::Color colour = engine::Color::White();
        preview->Show(data, colour);
        if (auto* text = WidgetObject(NoTitleIntroduceText).GetComponent<engine::Text>()) text->color = colour;
    }
    if (data == nullptr) {
        SetShown(&WidgetObject(PickUpShowObj), false);
        return;
    }
    ShowPickUpHint(*data);
}

// Finds the hint's words, or nullopt when no hint should show. A config row on the item wins over
// the trigger, in the order weapon, card, skill holder, bottle. Without a row, the trigger's type
// decides, and types without a case of their own fall through to the shop and player-trigger rules
// at the end.
std::optional<std::string> UIPlayerInfo::PickUpHintText(const battle::level::PickUpData& data, battle::level::BaseTrigger* trigger) {
    using core::Utils::GetTranslationSafely;
    if (data.weaponRow) return GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm(data.weaponRow->Name_I2Localize));
    if (data.cardRow) return GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(data.cardRow->Name_I2Localize));
    if (data.skillHolderRow) {
        return GetTranslationSafely(config::SkillHolderConfig::GetI2LocalizeTerm(data.skillHolderRow->Name_I2Localize));
    }
    if (data.bottleRow) return GetTranslationSafely(config::BottleConfig::GetI2LocalizeTerm(data.bottleRow->Name_I2Localize));
    if (trigger == nullptr) return std::nullopt;
    // A trigger without builder data and one whose data lacks the key both read as empty text, so
    // the cases below need no null checks of their own.
    const auto builderValue = [trigger](std::string_view key) -> std::string {
        const battle::level::BuilderCreateSerializeData* builder = trigger->builderCreateSerializeData();
        return builder ? builder->FindValue(key).value_or("") : std::string();
    };
    switch (trigger->triggerType) {
        case battle::level::TriggerType::Treasure: {
            const auto row = config::TreasureConfig::Current().TryGet(builderValue("TreasureConfig"));
            if (!row) return std::nullopt;
            return GetTranslationSafely(config::TreasureConfig::GetI2LocalizeTerm(row->Name_I2Localize));
        }
        case battle::level::TriggerType::ChooseHero: {
            const std::string hero = builderValue("Hero");
            player::UserDataManager& account = player::UserDataManager::Instance();
            const int index = player::UserDataManager::CharacterNameIndex(hero);
            const auto& roles = account.data().roleDataArray;
            // The index is tested before the array is read, because a hero may have no entry. Only
            // an entry with level -1 counts as locked; a hero without an entry goes on to the
            // lookup of its display name.
            if (index >= 0 && static_cast<std::size_t>(index) < roles.size() && roles[static_cast<std::size_t>(index)] &&
                roles[static_cast<std::size_t>(index)]->roleLevel == -1) {
                return core::Utils::GetTranslationDontDebug("未解锁");
            }
            const auto row = account.GetPropertyConfig(hero, 0);
            if (!row) return std::nullopt;
            return GetTranslationSafely(config::PropertyConfig::GetI2LocalizeTerm(row->Name_I2Localize));
        }
        case battle::level::TriggerType::MaterialFall: {
            // The drop carries its material row's key, the one its pick-up reads.
            const auto row = config::MaterialFallConfig::Current().TryGet(builderValue("ConfigKey"));
            if (!row) return std::nullopt;
            return GetTranslationSafely(config::MaterialFallConfig::GetI2LocalizeTerm(row->Name_I2Localize));
        }
        default: break;
    }
    // A shop is recognised by its render component, not by its trigger type. It gets the buy text
    // whatever its triggerWay; any other trigger reaching this point needs PlayerTrigger to show a
    // hint.
    const bool shop = trigger->GetGameObject().GetComponent<battle::level::BaseShopTriggerRenderController>() != nullptr;
    if (trigger->triggerWay != battle::level::TriggerWay::PlayerTrigger || shop) {
        if (shop) return GetTranslationSafely("购买");
        return std::nullopt;
    }
    // The trigger's own data can override the text: "DontShow" suppresses the hint, a missing or
    // empty name gives the general text, and any other name is shown as written, without
    // translation.
    const battle::level::SerializeData* own = trigger->serializeData();
    const std::string name = own ? own->FindValue("PickUpShowName").value_or("") : std::string();
    if (name == "DontShow") return std::nullopt;
    return name.empty() ? GetTranslationSafely("触发机关") : name;
}

// Places the hint and fills it: first it settles which object to follow, then it shows either the
// rescue box or the text box. Both boxes share one root, so showing one hides the other.
void UIPlayerInfo::ShowPickUpHint(const battle::level::PickUpData& data) {
    engine::GameObject& root = WidgetObject(PickUpShowObj);
    sim::FastPhysicsItem* collider = data.collider.Get();
    if (collider == nullptr) {
        SetShown(&root, false);
        return;
    }
    // A character's hand-reach item stands for the character: its own collider is followed.
    if (collider->GetGameObject().Layer() == kCharacterReachLayer) {
        if (auto* holder = battle::level::PickUpOwner<battle::PropertyHolder>(*collider)) {
            // If the character has no collider of its own, the reach item stays the one followed.
            if (auto* own = holder->GetGameObject().GetComponent<sim::FastPhysicsItem>()) collider = own;
        }
    }
    auto* trigger = battle::level::PickUpOwner<battle::level::BaseTrigger>(*collider);
    // The object followed is chosen from the most specific down: the trigger's pickUpShowPos, then
    // the sprite kept in the collider's customData4, then the collider's own object.
    engine::GameObject* target = &collider->GetGameObject();
    if (trigger != nullptr && trigger->pickUpShowPos) {
        target = trigger->pickUpShowPos.Get();
    } else if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(collider->customData4.Get())) {
        target = &sprite->GetGameObject();
    }
    // The follower is added on first use and kept, so later pick-ups only change its target.
    UIFollow* follow = root.GetComponent<UIFollow>();
    if (follow == nullptr) follow = &root.AddComponent<UIFollow>();
    follow->target = target;
    SetShown(&WidgetObject(WeaponIntroduceObj), false);
    SetShown(&WidgetObject(OtherIntroduceObj), false);
    auto* fade = root.GetComponent<AutoSetAlphaByPhysics2D>();
    // The box shown is the area the hint fades over.
    auto watch = [fade](engine::GameObject& box) {
        if (fade == nullptr) return;
        fade->referenceRectTransform = box.GetComponent<engine::RectTransform>();
        fade->RefreshSize();
    };
    // A target that also has an npcTalker is not a rescue case and goes on to the text lookup.
    if (data.targetHolder && !data.npcTalker) {
        // A fallen team-mate within reach: the rescue box.
        SetShown(&WidgetObject(NoTitleIntroduceObj), false);
        SetShown(&WidgetObject(SaveObj), true);
        SetShown(&root, true);
        watch(WidgetObject(SaveObj));
        return;
    }
    // The text is looked up before anything is shown, so an item without one hides the whole root
    // instead of leaving an empty box.
    const std::optional<std::string> text = PickUpHintText(data, trigger);
    if (!text) {
        SetShown(&root, false);
        return;
    }
    SetShown(&WidgetObject(SaveObj), false);
    SetShown(&WidgetObject(NoTitleIntroduceObj), true);
    SetShown(&root, true);
    engine::GameObject& label = WidgetObject(NoTitleIntroduceText);
    if (auto* t = label.GetComponent<engine::Text>()) t->text = *text;
    // The label is sized after its text is set and before watch refreshes the fade area.
    if (auto* size = label.GetComponent<AutoSetTextSize>()) size->AutoSet(true);
    watch(WidgetObject(NoTitleIntroduceObj));
}

bool UIPlayerInfo::IsLocal(const battle::PropertyHolder& holder) const { return holder.isLocalPlayerHolder; }

// The cast keeps the fraction: 30 of 120 fills the bar to 0.25 and reads "30/120". A max of 0
// gives an empty bar and "0/0" instead of a division by zero.
void UIPlayerInfo::SetBar(engine::Slider* bar, engine::Text* text, int cur, int max) {
    if (bar != nullptr) bar->SetValue(max != 0 ? static_cast<float>(cur) / static_cast<float>(max) : 0.0f);
    if (text != nullptr) text->text = max != 0 ? std::to_string(cur) + "/" + std::to_string(max) : "0/0";
}

// Adopts the local player's character and ignores all others. Each call adds a hurt listener and
// wraps the money callback once more, so it should run once per character.
void UIPlayerInfo::OnCharacterCreate(battle::PropertyHolder& holder) {
    if (!IsLocal(holder)) return;
    holder_ = &holder;
    if (BuffDetailSubPanel* strip = buffDetailSubPanel_.Get()) strip->InitState(holder);
    // A local character whose row has CharacterType 2 plays without the HpGridObj block; one
    // without a row counts as not being a boss.
    const bool boss = holder.propertyConfigRow && holder.propertyConfigRow->CharacterType == 2;
    SetShown(&WidgetObject(HpGridObj), !boss);
    UpdateState(holder);
    if (auto* health = holder.GetGameObject().GetComponent<battle::BaseHealth>()) {
        // Ends with the character; the reference keeps a gone panel out of it.
        health->onHurt.push_back(WhileAlive([this, h = engine::Ref<battle::PropertyHolder>(&holder)](battle::DamageParam&, int dealt) {
            if (!h) return;
            HudGuarded("status block", [&] {
                // The bars are refreshed first, so OnBeHurt has the last word on the overlay after
                // a hit.
                UpdateState(*h.Get());
                OnBeHurt(dealt);
            });
        }));
    }
    // The earlier listener hears the change whether this panel lives or not.
    holder.onMoneyChange = [previous = holder.onMoneyChange, update = WhileAlive([this] { UpdateMoney(); })]() mutable {
        // previous was copied before the assignment replaced the callback, which is what chains
        // the handlers. It may be empty, hence the test.
        if (previous) previous();
        update();
    };
    // Fills in the gold at once, as the callback fires only on later changes. It reads holder_,
    // which was set above.
    UpdateMoney();
}

// Redraws life and shield for the local player and remembers the holder in pholder_. A character
// without health shows "0/0" on both bars.
void UIPlayerInfo::UpdateState(battle::PropertyHolder& holder) {
    if (!IsLocal(holder)) return;
    const auto* health = holder.GetGameObject().GetComponent<battle::BaseHealth>();
    const int hp = health != nullptr ? health->curHP() : 0;
    const int shield = health != nullptr ? health->curShield() : 0;
    SetBar(hpslider_.Get(), hptext_.Get(), hp, health != nullptr ? health->maxHP : 0);
    SetBar(shieldslider_.Get(), shieldtext_.Get(), shield, health != nullptr ? health->maxShield : 0);
    pholder_ = &holder;
    if (HudChat* chat = HudLinks::chat ? HudLinks::chat() : nullptr) chat->GetPickUpItem(holder);
    // Clears the overlay except at exactly 1 life with no shield, the state in which OnBeHurt
    // raises it. A refresh in that state therefore leaves the overlay as it is, while healing to 2
    // or gaining shield removes it.
    if (shield > 0 || hp != 1) SetOverlay(0);
}

void UIPlayerInfo::OnShow() {
    BaseUIPanel::OnShow();
    StartDeepDarkClock();
    HudChat* chat = HudLinks::chat ? HudLinks::chat() : nullptr;
    // Repeats the call that UpdateState makes, for a panel shown after its holder was already
    // known.
    if (chat != nullptr && pholder_) chat->GetPickUpItem(*pholder_.Get());
}

void UIPlayerInfo::SetOverlay(float param) {
    // Stored even when the animator is absent or has no controller, so the field holds the last
    // value asked for.
    overlayParam_ = param;
    if (engine::Animator* a = beHitRed_.Get(); a != nullptr && a->Controller()) a->SetFloat("param", param);
}

// Chooses between two hurt effects. At 1 life without shield the lasting overlay is raised and no
// flash is played; otherwise the overlay is cleared and a hit that dealt at least 1 plays a single
// flash.
void UIPlayerInfo::OnBeHurt(int truelyDamage) {
    const battle::PropertyHolder* h = holder_.Get();
    const auto* health = h != nullptr ? h->GetGameObject().GetComponent<battle::BaseHealth>() : nullptr;
    if (health == nullptr) return;
    if (health->curHP() == 1 && health->curShield() == 0) {
        SetOverlay(1);
        return;
    }
    SetOverlay(0);
    if (truelyDamage < 1) return;
    engine::Animator* a = beHitRed_.Get();
    // A flash never restarts one that still plays.
    const bool idle = a == nullptr || !a->Controller() || a->GetCurrentAnimatorStateInfo(0).IsName("Default");
    if (!idle) return;
    if (a != nullptr) a->SetTrigger("beHit");
    // Counts accepted flashes, including those without an animator, since a missing animator
    // counts as idle.
    ++hitFlashes_;
}

void UIPlayerInfo::UpdateMoney() {
    if (engine::Text* t = goldText_.Get(); t != nullptr && holder_) t->text = std::to_string(holder_->money());
}

void UIPlayerInfo::OnAim(battle::PropertyHolder* target) {
    // A repeated event for the same target stops here, so the aim animation is not triggered again
    // while the target stays the same.
    if (target == oldAimTargetHolder_.Get()) return;
    oldAimTargetHolder_ = target;
    engine::GameObject& root = WidgetObject(FollowObj);
    if (target == nullptr) {
        SetShown(&root, false);
        return;
    }
    SetShown(&root, true);
    aimfollow_->target = &target->GetGameObject();
    if (engine::Animator* a = aimAnimator_.Get()) a->SetTrigger("aim");
    ++aimShows_;
}

void UIPlayerInfo::Update() {
    if (weaponAmmo && holder_) {
        // Asked again every frame, before the text below uses it, so a change of weapon shows at
        // once. A null answer hides the clip display.
        bulletNumSkillCondition_ = weaponAmmo(*holder_.Get());
        const bool shown = bulletNumSkillCondition_ != nullptr && !isLobbyScene_;
        SetShown(&WidgetObject(BulletObj), shown);
        SetShown(&WidgetObject(WeaponClipText), shown);
    } else if (!holder_) {
        // The hero is gone, and its skills with it: the clip it showed is no one's now.
        bulletNumSkillCondition_ = nullptr;
    }
    if (bulletNumSkillCondition_ != nullptr && weaponClipText_) {
        // A count below zero is shown as 0: -1 with a capacity of 30 reads "0/30".
        weaponClipText_->text = core::Format("{0}/{1}", std::max(0, bulletNumSkillCondition_->curCilp), bulletNumSkillCondition_->clipCapacity);
    }
    UpdateMission();
}

// Works out how many energy levels are reached and how many of them are not yet used by an owned
// card, and draws the bar from that. If a card can be activated and automatic activation is on, it
// then requests the first offered card that the player lacks.
void UIPlayerInfo::RefreshEnergy(battle::PropertyHolder& holder) {
    const std::vector<int>& cost = player::CardPackageEnergy::CardPackageEnergyList();
    const std::vector<int>& total = player::CardPackageEnergy::CardPackageEnergyTotalList();
    // The shorter list sets the limit, so a level below n is a valid index into both.
    const int n = static_cast<int>(std::min(cost.size(), total.size()));
    const int energy = holder.cardPackageEnergyNum;
    const int owned = cardCount ? cardCount(holder) : 0;
    int activatable = 0;
    const auto setText = [](engine::Text* t, const std::string& s) { if (t != nullptr) t->text = s; };
    const auto setMark = [this](engine::Color c) { powerMarktext_->color = c; };
    const auto full = [this] { if (powerslider_) powerslider_->SetValue(1.0f); };
    // Counts the thresholds reached; equality counts as reached. If cost were 10, 20, 30 and total
    // 10, 30, 60, an energy of 40 would give level 2. With 2 cards owned nothing can be activated,
    // and the bar reads "10/30"; with 1 owned, activatable is 1 and the bar is full.
    int level = 0;
    while (level < n && !(energy < total[static_cast<std::size_t>(level)])) ++level;
    if (level < n) {
        const int prev = level > 0 ? total[static_cast<std::size_t>(level - 1)] : 0;
        activatable = level - owned;
        // The card limit is tested first: at kMaxCards the bar reads "Max" however many levels are
        // open.
        if (owned >= kMaxCards) {
            full();
            setText(powertext_.Get(), "Max");
        } else if (activatable < 1) {
            const int step = cost[static_cast<std::size_t>(level)];
            const float v = step != 0 ? static_cast<float>(energy - prev) / static_cast<float>(step) : 0.0f;
            if (powerslider_) powerslider_->SetValue(v);
            // At the start of a level the knob is hidden, as the bar is then empty.
            SetShown(powerHandle_.Get(), v > 0);
            setText(powertext_.Get(), core::Format("{0}/{1}", energy - prev, step));
            setMark(kMarkBrown);
        } else {
            full();
            setText(powertext_.Get(), core::Utils::GetTranslationSafely("可激活"));
            setMark(engine::Color::White());
        }
    } else {
        setText(powertext_.Get(), "Max");
        full();
        // Every threshold is reached, so all n levels count, less the cards already owned.
        activatable = n - owned;
    }
    setText(activeTxt_.Get(), std::to_string(activatable));
    // Stricter than the number in activeTxt_: at the card limit levels may still be left over, but
    // nothing lights up.
    const bool glow = activatable >= 1 && owned < kMaxCards;
    SetShown(&WidgetObject(PowerLightImg), glow);
    SetShown(&WidgetObject(PowerTitleLightImg), glow);
    energyImage_ = glow ? kYellowBar : kLowBar;
    powerImg_->sprite = SpriteManager::LoadSpriteForce(energyImage_);
    // Also sets the mark for the "Max" cases, which gave it no colour above: white while glowing,
    // brown at the card limit.
    if (activatable >= 1) setMark(glow ? engine::Color::White() : kMarkBrown);

    if (activatable < 1 || !UIUtils::GetPlayerAutoActiveCard(false)) return;
    std::vector<std::string> offered = newCardPackage ? newCardPackage() : std::vector<std::string>{};
    // Cards the player already has are dropped from the offer. Without the containCard hook
    // nothing is dropped.
    std::erase_if(offered, [&](const std::string& id) { return containCard && containCard(holder, id); });
    if (offered.empty()) return;
    const std::string& card = offered.front();
    if (engine::RequiredHook(sendOtherMessage, "UIPlayerInfo.sendOtherMessage", "the client's battle view (app::BattleView)"))
        sendOtherMessage(battle::GetOtherMessage(battle::OtherMessageKeyValue::EquipmentManagerCardPackage, card));
    core::EventDispatcher::Instance().Dispatcher(GE::OnCardActive, card);
    const std::string text = CardActiveToast(card);
    // The toast appears once for a run of the same card, since further energy changes can bring
    // this method back with that card still first in the offer.
    if (showCardName_.empty() || showCardName_ != card) {
        if (engine::RequiredHook(showToast, "UIPlayerInfo.showToast", "the client's battle view (app::BattleView)")) showToast(text);
        showCardName_ = card;
    }
}

// Builds the toast from two separately translated parts, the tip and the card's name, which Format
// puts into the tip. Each part has a fallback when its table or row is missing: the key
// "CardActiveTips" and the card's id.
std::string CardActiveToast(const std::string& cardId) {
    std::string tip = "CardActiveTips";
    if (const auto& table = config::BaseI2LocalizeConfig::Instance()) {
        // A list part of the row is a term of its table, as every "_I2Localize" column's.
        if (const auto row = table->TryGet("CardActiveTips"); row && row->value1_I2Localize && !row->value1_I2Localize->empty())
            tip = config::BaseI2LocalizeConfig::GetI2LocalizeTerm(row->value1_I2Localize->front());
    }
    std::string name = cardId;
    if (const auto& cards = config::CardConfig::Instance()) {
        if (const auto row = cards->TryGet(cardId)) name = config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize);
    }
    return core::Format(core::Utils::GetTranslationSafely(tip), core::Utils::GetTranslationSafely(name));
}

}  // namespace ui
