/*
 * Turns the state of map triggers into what a player sees: shop goods and prices, card stands,
 * material drops, switches and hero statues. Attach binds child objects or connects to the
 * trigger's signals, and a controller that waits for the synced start must be attached before that
 * signal fires. The shop stand also compares itself with the goods component on its object in
 * Update, and a dispatcher event redraws its prices. The hero statues are driven through their
 * freeze and unfreeze calls, with Update advancing the fade or the timers. Signal callbacks hold a
 * Ref and test it before use, since a signal may outlive the controller.
 */
#include "view/objects/TriggerRenderControllers.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include "battle/level/BaseTrigger.h"
#include "battle/level/SerializeData.h"
#include "battle/level/SimpleTriggers.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/levelobjects/LevelObjectTriggers.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "view/objects/MapObjectRenderControllers.h"
#include "view/render/RenderControllers.h"
#include "view/render/ViewBus.h"
#include "view/skin/ViewAssets.h"

namespace view {
namespace {

// A missing child gives null, not an exception, so callers decide whether the child is optional.
engine::GameObject* ChildObj(const engine::GameObject& go, const char* name) {
    engine::Transform* t = go.GetTransform().Find(name);
    return t ? &t->GetGameObject() : nullptr;
}

template <class T>
T* ChildComponent(const engine::GameObject& go, const char* name) {
    engine::GameObject* c = ChildObj(go, name);
    return c ? c->GetComponent<T>() : nullptr;
}

// The value under `key` in the trigger's own data, else in its level-editor data.
std::optional<std::string> TriggerValue(battle::level::BaseTrigger& t, const char* key) {
    if (const battle::level::SerializeData* d = t.serializeData()) {
        if (auto v = d->FindValue(key)) return v;
    }
    if (const battle::level::SerializeData* d = t.builderCreateSerializeData()) return d->FindValue(key);
    return std::nullopt;
}

// The digit renderers "Num1", "Num2", ... up to the first missing one.
std::vector<engine::SpriteRenderer*> DigitsOf(const engine::GameObject* parent) {
    std::vector<engine::SpriteRenderer*> out;
    if (!parent) return out;
    for (int i = 1;; ++i) {
        engine::Transform* t = parent->GetTransform().Find("Num" + std::to_string(i));
        if (!t) break;
        engine::SpriteRenderer* r = t->GetGameObject().GetComponent<engine::SpriteRenderer>();
        // A child without a renderer ends the row too, so the result has no null entries and no
        // gaps: with Num1, Num2 and Num4 present only the first two are returned.
        if (!r) break;
        out.push_back(r);
    }
    return out;
}

void SetActive(engine::GameObject* go, bool active) {
    if (go) go->SetActive(active);
}

// Returns a reference, so an index out of range needs the static empty string to refer to. With
// three sprites, looks 0 to 2 pick one, while -1 and 3 give the empty path, which SetSprite
// ignores.
const std::string& ByLook(const std::vector<std::string>& sprites, int look) {
    static const std::string none;
    return look >= 0 && static_cast<std::size_t>(look) < sprites.size() ? sprites[static_cast<std::size_t>(look)] : none;
}

// An empty path leaves the present picture in place instead of clearing it.
void SetSprite(engine::SpriteRenderer* r, const std::string& path) {
    if (r && !path.empty()) r->sprite = ViewAssets::Get().LoadSprite(path);
}

}  // namespace

// ---- shop stand -----------------------------------------------------------------------------

void ShopStandRenderController::Attach(battle::level::BaseTrigger& trigger) {
    // The widget numbers used below are fixed positions in this list, so a short list is refused
    // before anything is bound. Single entries may still be null, because the users of a widget
    // test it.
    if (widgets.size() < kWidgetCount) throw std::out_of_range("a shop stand binds 20 widgets, it has " + std::to_string(widgets.size()));
    for (int i = 0; i < kWidgetCount; ++i) widgetObjs_[static_cast<std::size_t>(i)] = widgets[static_cast<std::size_t>(i)];
    widgets.clear();
    trigger_ = &trigger;
    engine::Ref<ShopStandRenderController> self(this);
    trigger.onSyncedStart.Connect([self] {
        if (auto* s = self.Get()) Guarded("shop stand", [s] { s->StartStand(0); });
    });
    trigger.onPlayerCanTriggerChange.Connect([self](bool can) {
        if (auto* s = self.Get()) s->SetLightActive(can);
    });

    // Widget 10 holds the digits of the price, 12 those of the flat reduction and 13 those of the
    // percentage.
    numSpriteArray_ = DigitsOf(widget(10));
    reduceNumSpriteArray_ = DigitsOf(widget(12));
    reducePercentNumSpriteArray_ = DigitsOf(widget(13));
    if (!numSpriteArray_.empty()) {
        engine::SpriteRenderer* first = numSpriteArray_.front();
        const engine::Vector3 p = first->GetTransform().LocalPosition();
        // The first price digit sets the base position and half width that all three digit rows
        // are laid out with. It is read here, before any layout can move the digit.
        baseNumPos_ = {p.x, p.y};
        if (first->sprite) {
            // Pixels divided by pixels per unit give the width in local units, then scaled and
            // halved: 20 pixels at 100 per unit and scale 1 give 0.1.
            halfNumWidth_ = static_cast<float>(first->sprite->Rect().width) / first->sprite->PixelsPerUnit() *
                            first->GetTransform().LocalScale().x * 0.5f;
        }
    }
    // A price event that comes before the stand has started is dropped, as there is no price to
    // draw yet.
    refreshHandle_ = core::EventDispatcher::Instance().AddListener(kRefreshEvent, [self](const core::EventArgs&) {
        if (auto* s = self.Get(); s && s->started_) Guarded("shop price", [s] { s->RefreshPrice(); });
    });
    // The percentage row's place comes first and the flat row's own place second. RefreshPrice
    // moves the flat row between the two, so both must be recorded before the first refresh.
    reduceTraPosArray_ = {widget(13) ? widget(13)->GetTransform().LocalPosition() : engine::Vector3{},
                          widget(12) ? widget(12)->GetTransform().LocalPosition() : engine::Vector3{}};
    reduceNumOtherSpriteArray_ = {RendererAt(14), RendererAt(15)};
    reducePercentNumOtherSpriteArray_ = {RendererAt(16), RendererAt(17)};
}

void ShopStandRenderController::OnDestroy() {
    // The dispatcher is shared and does not belong to this object, so the listener has to be taken
    // out by hand. The comparison skips a controller that was never attached, and the reset makes
    // a second call harmless.
    if (refreshHandle_ != core::EventHandle{}) core::EventDispatcher::Instance().RemoveListener(kRefreshEvent, refreshHandle_);
    refreshHandle_ = {};
}

engine::SpriteRenderer* ShopStandRenderController::RendererAt(int i) const {
    engine::GameObject* go = widget(i);
    return go ? go->GetComponent<engine::SpriteRenderer>() : nullptr;
}

void ShopStandRenderController::SetSpriteAt(int i, const std::string& path) const { SetSprite(RendererAt(i), path); }

// Takes a widget number, not an index: 1 is the weapon, 3 the card and 8 the group shared by
// bottles, skill holders and materials. Another value, such as 0, hides all three.
void ShopStandRenderController::ShowGoods(int shown) const {
    SetActive(widget(1), shown == 1);
    SetActive(widget(3), shown == 3);
    SetActive(widget(8), shown == 8);
}

void ShopStandRenderController::StartStand(int look) {
    battle::level::BaseTrigger* t = trigger_.Get();
    if (!t) return;
    randomIndex = look;
    // Set before the early return below, because Update and the price listener stay idle until it
    // is true.
    started_ = true;
    // The simulation stocks the stand when the manager registers it, after this; Update shows it.
    if (GetGameObject().GetComponent<battle::level::BaseShopTriggerRenderController>()) return;
    const auto slot = TriggerValue(*t, "Index");
    const auto rowName = TriggerValue(*t, "ShopConfig");
    if (!slot || !rowName) throw std::runtime_error("a shop stand without \"Index\" or \"ShopConfig\"");
    index = std::stoi(*slot);
    shopRow = config::ShopConfig::Current().Get(*rowName);
    // A negative slot turns into a huge unsigned number here, so the checks below reject it along
    // with one that is too large. With three entries in each column, slots 0 to 2 pass.
    const auto at = static_cast<std::size_t>(index);
    if (!shopRow->Type || !shopRow->ItemId || !shopRow->Price || at >= shopRow->Type->size() || at >= shopRow->ItemId->size() ||
        at >= shopRow->Price->size()) {
        throw std::out_of_range("shop row " + *rowName + " has no slot " + *slot);
    }
    SetItem((*shopRow->Type)[at], (*shopRow->ItemId)[at], (*shopRow->Price)[at]);
}

// Copies the simulation's stock to the view when it differs. A stand without the goods component
// returns at once and keeps what StartStand read from the shop row.
void ShopStandRenderController::Update() {
    const auto* goods = GetGameObject().GetComponent<battle::level::BaseShopTriggerRenderController>();
    if (!started_ || !goods) return;
    if (goods->isEmpty) {
        if (!isEmpty) Guarded("shop stand", [this] { SetEmpty(); });
        return;
    }
    // An unchanged stand stops here, so sprites are not loaded again each frame. A stand that was
    // empty goes on even when the same item comes back, because its own isEmpty is still true.
    if (!isEmpty && goods->curType == curType && goods->curItemConfig == curItemConfig && goods->curPrice == curPrice &&
        goods->randomIndex == randomIndex) {
        return;
    }
    if (goods->index != index) index = goods->index;
    randomIndex = goods->randomIndex;
    // The row is looked up only when its name changes, not for a new item or price within the same
    // row.
    if (!goods->shopRow.empty() && (!shopRow || shopRow->ID != goods->shopRow)) {
        shopRow = config::ShopConfig::Current().TryGet(goods->shopRow);
    }
    Guarded("shop stand", [this, goods] { SetItem(goods->curType, goods->curItemConfig, goods->curPrice); });
}

// Records the item first, then lets ItemTypeAction find its config row and call the callback for
// its type, and draws the price last. As the fields are set before any lookup or sprite load, an
// exception leaves them equal to the goods, and Update does not try the same item again each
// frame.
void ShopStandRenderController::SetItem(int type, const std::string& itemConfig, int price) {
    isEmpty = false;
    curType = type;
    curItemConfig = itemConfig;
    curPrice = price;
    battle::level::DropUtils::ItemTypeCallbacks show;
    show.weapon = [this](const config::WeaponConfigRow& row) {
        // The table's picture follows the stand's look and has its own list for weapons, for cards
        // and for the rest.
        SetSpriteAt(0, ByLook(weaponTableSpriteArray, randomIndex));
        ShowGoods(1);
        SetSpriteAt(2, row.Sprite);
    };
    show.gold = [&itemConfig](const config::GoldConfigRow&) { engine::Logger::Error(kGoldOnSale + itemConfig); };
    show.card = [this](const config::CardConfigRow& row) {
        SetSpriteAt(0, ByLook(cardTableSpriteArray, randomIndex));
        ShowGoods(3);
        SetSpriteAt(4, row.Icon);
        SetSpriteAt(5, row.CardTypeSprite);
        // The rarity number is part of the asset name: rarity 3 loads
        // "MapItemCommon/cardRarityIcon_3".
        SetSpriteAt(6, "MapItemCommon/cardRarityIcon_" + std::to_string(row.CardRarity));
    };
    show.skillHolder = [this](const config::SkillHolderConfigRow&) {
        SetSpriteAt(0, ByLook(bottleTableSpriteArray, randomIndex));
        ShowGoods(8);
        SetSpriteAt(9, "MapItemCommon/magicbook");
    };
    show.bottle = [this](const config::BottleConfigRow& row) {
        SetSpriteAt(0, ByLook(bottleTableSpriteArray, randomIndex));
        ShowGoods(8);
        SetSpriteAt(9, row.Sprite);
    };
    show.materialFall = [this](const config::MaterialFallConfigRow& row) {
        SetSpriteAt(0, ByLook(bottleTableSpriteArray, randomIndex));
        ShowGoods(8);
        SetSpriteAt(9, row.SpritePath);
    };
    show.cardPackage = [](const config::NewCardPackageConfigRow&) {};
    battle::level::DropUtils::ItemTypeAction(type, itemConfig, show);
    SetSpriteAt(11, ByLook(lightSpriteArray, randomIndex));
    // The light is off after each new item and waits for the next onPlayerCanTriggerChange signal.
    SetActive(widget(11), false);
    RefreshPrice();
}

// Setting isEmpty also keeps Update from hiding the goods again on each frame while the stock
// stays empty.
void ShopStandRenderController::SetEmpty() {
    isEmpty = true;
    SetActive(widget(10), false);
    ShowGoods(0);
}

void ShopStandRenderController::SetLightActive(bool isActive) { SetActive(widget(11), isActive); }

// Lines up the two extra sprites of a reduction row with its digits: the first is offset from the
// digit at last, the second from digit 0. Only x changes. The digits must be laid out before this
// call, and a negative last or an empty row leaves both sprites alone.
void ShopStandRenderController::SetOtherSpriteRendererPos(const std::array<engine::SpriteRenderer*, 2>& others,
                                                                const std::vector<engine::SpriteRenderer*>& digits, int last) const {
    if (digits.empty() || last < 0) return;
    if (engine::SpriteRenderer* sign = others[0]) {
        engine::Vector3 p = sign->GetTransform().LocalPosition();
        p.x = digits[static_cast<std::size_t>(last)]->GetTransform().LocalPosition().x - ReduceSpriteDeltaPos;
        sign->GetTransform().SetLocalPosition(p);
    }
    if (engine::SpriteRenderer* unit = others[1]) {
        engine::Vector3 p = unit->GetTransform().LocalPosition();
        p.x = digits[0]->GetTransform().LocalPosition().x - TypeSpriteDeltaPos;
        unit->GetTransform().SetLocalPosition(p);
    }
}

// Draws the price and up to two reduction rows from curPrice alone, so it can be repeated without
// adding up reductions.
void ShopStandRenderController::RefreshPrice() {
    int shown = curPrice, flat = 0, percent = 0;
    // The hook returns the price to show and fills flat and percent by reference. Without a hook
    // both stay 0, which hides the reduction rows and shows the full price.
    if (localReduceNum) shown = localReduceNum(curType == 1 ? 0 : 1, curPrice, flat, percent);
    const std::string white = "MapItemCommon/damageNum_white_";
    const auto row = [&](int value, int rowWidget, const std::vector<engine::SpriteRenderer*>& digits,
                         const std::array<engine::SpriteRenderer*, 2>& others, int signWidget, int barWidget) {
        SetActive(widget(rowWidget), true);
        // The digits are set first because the result tells SetOtherSpriteRendererPos which digit
        // the sign stands next to.
        const int last = ShopPriceDigits::SetNumSprite(value, digits, halfNumWidth_, baseNumPos_, white);
        SetOtherSpriteRendererPos(others, digits, last);
        const auto [sign, bar] = ShopPriceDigits::ReduceSignAndBar(value);
        SetSpriteAt(signWidget, sign);
        SetSpriteAt(barWidget, bar);
    };
    if (flat != 0) {
        row(flat, 12, reduceNumSpriteArray_, reduceNumOtherSpriteArray_, 14, 18);
    } else {
        SetActive(widget(12), false);
    }
    if (percent != 0) {
        // Integer division drops the last digit, so a value of 255 is shown as 25.
        row(percent / 10, 13, reducePercentNumSpriteArray_, reducePercentNumOtherSpriteArray_, 16, 19);
        // With both reductions showing, the flat row keeps its own place. Without a percentage it
        // moves into that row's place, so no gap is left.
        if (widget(12)) widget(12)->GetTransform().SetLocalPosition(reduceTraPosArray_[1]);
    } else {
        SetActive(widget(13), false);
        if (widget(12)) widget(12)->GetTransform().SetLocalPosition(reduceTraPosArray_[0]);
    }
    ShopPriceDigits::SetNumSprite(shown, numSpriteArray_, halfNumWidth_, baseNumPos_, ShopPriceDigits::PricePrefix(shown, curPrice));
}

// ---- card stand -----------------------------------------------------------------------------

void BaseCardRenderController::Attach(battle::level::OnceTrigger& trigger) {
    animator_ = ChildComponent<engine::Animator>(GetGameObject(), "Sprite");
    if (engine::Animator* a = animator_.Get()) {
        // Both clips get the same play time, each through its own speed parameter.
        SetAnimatorClipPlayTime(*a, "Close", "closeSpeed", CardAnimationTimeF);
        SetAnimatorClipPlayTime(*a, "Open", "openSpeed", CardAnimationTimeF);
    }
    engine::Ref<BaseCardRenderController> self(this);
    trigger.onTriggerStateChange.Connect([self](bool on) {
        // On sends 1 and off sends 2, so neither state is sent as 0.
        if (auto* s = self.Get(); s && s->animator_) s->animator_->SetInteger("param", on ? 1 : 2);
    });
}

// ---- material drop --------------------------------------------------------------------------

void BaseMaterialTriggerRenderController::Attach(battle::level::BaseTrigger& trigger) {
    trigger_ = &trigger;
    engine::GameObject* sprite = ChildObj(GetGameObject(), "Sprite");
    // A drop without a "Sprite" child carries its renderer and animator on the trigger object
    // itself.
    engine::GameObject& on = sprite ? *sprite : GetGameObject();
    spriteRenderer_ = on.GetComponent<engine::SpriteRenderer>();
    animator_ = on.GetComponent<engine::Animator>();
    engine::Ref<BaseMaterialTriggerRenderController> self(this);
    trigger.onSyncedStart.Connect([self] {
        if (auto* s = self.Get()) Guarded("material drop", [s] { s->OnSyncedStart(); });
    });
}

// Loads the row on first use and keeps it, so later calls no longer need the trigger. A missing
// "ConfigKey" or a trigger that is gone gives null, which is not remembered, and the next call
// looks again.
config::MaterialFallConfig::RowPtr BaseMaterialTriggerRenderController::row() {
    if (!row_ && trigger_) {
        if (const auto key = TriggerValue(*trigger_, "ConfigKey")) row_ = config::MaterialFallConfig::Current().Get(*key);
    }
    return row_;
}

void BaseMaterialTriggerRenderController::OnSyncedStart() {
    const auto r = row();
    if (!r) return;
    // The still picture is set for animated materials too, so something shows even when no
    // controller is loaded below.
    SetSprite(spriteRenderer_.Get(), r->SpritePath);
    engine::Animator* a = animator_.Get();
    if (r->IsAnimator != 1 || !a) return;
    if (r->AnimatorPath.empty()) {
        // Without a controller path the animator is turned off, so that it cannot replace the
        // sprite just set.
        a->SetEnabled(false);
    } else if (auto controller = ViewAssets::Get().LoadAnimatorController(r->AnimatorPath)) {
        a->SetController(std::move(controller));
    }
}

// ---- special warp switch and crystal --------------------------------------------------------

void SpecialCreateWarpTriggerRenderController::Attach(battle::level::SwitchTrigger& trigger) {
    trigger_ = &trigger;
    engine::Ref<SpecialCreateWarpTriggerRenderController> self(this);
    trigger.onTrigger.Connect([self] {
        auto* s = self.Get();
        battle::level::SwitchTrigger* t = s ? s->trigger_.Get() : nullptr;
        if (!t) return;
        Guarded("warp switch", [s, t] {
            // The picture is chosen from isOn as it stands when the signal arrives, so one handler
            // serves both directions.
            SetSprite(ChildComponent<engine::SpriteRenderer>(s->GetGameObject(), "Sprite"), t->isOn ? s->onSprite : s->offSprite);
        });
    });
}

void SwitchTriggerRenderController::Attach(battle::level::BaseTrigger& trigger) {
    trigger_ = &trigger;
    animator_ = ChildComponent<engine::Animator>(GetGameObject(), "Sprite");
    if (!animator_) animator_ = GetGameObject().GetComponent<engine::Animator>();
    engine::Ref<SwitchTriggerRenderController> self(this);
    trigger.onTrigger.Connect([self] {
        auto* s = self.Get();
        if (!s) return;
        if (RenderHooks::playEffectSound) RenderHooks::playEffectSound("Trigger/crystalActive");
        if (s->animator_) s->animator_->SetTrigger("Active");
    });
    // A trigger that is already on may have fired before this connection, so the animation is
    // started here as well, without the sound.
    if (trigger.isOn && animator_) animator_->SetTrigger("Active");
}

// ---- statues --------------------------------------------------------------------------------

void ChooseHeroTriggerRenderController::Attach(battle::level::BaseTrigger&) {
    hero_ = ChildComponent<engine::SpriteRenderer>(GetGameObject(), "Sprite (1)");
    if (!hero_) throw std::runtime_error("a hero statue without \"Sprite (1)\"");
    // The statue starts frozen: 1 is the frozen end of the material value and 0 the unfrozen one.
    hero_->OwnMaterial().SetFloat(kValueName, 1.0f);
}

void ChooseHeroTriggerRenderController::Unfreeze(float length) {
    unfreezing_ = true;
    freezing_ = false;
    start_ = GetGameObject().GetWorld().TimeSinceLevelLoad();
    // The length is the divisor in Update, so zero or a negative value is raised to a thousandth
    // of a second, which is close to an instant change.
    length_ = std::max(length, 1e-3f);
}

// Borrows the start time and length from Unfreeze, then swaps the flags. They have to be set after
// that call, which would otherwise leave the fade running the other way.
void ChooseHeroTriggerRenderController::Frezee(float length) {
    Unfreeze(length);
    unfreezing_ = false;
    freezing_ = true;
}

void ChooseHeroTriggerRenderController::SetHeroSpriteActive(bool active) {
    if (hero_) hero_->visible = active;
    // Stops a running fade, and the material keeps the value it had reached.
    unfreezing_ = freezing_ = false;
}

void ChooseHeroTriggerRenderController::Update() {
    if (!hero_ || (!unfreezing_ && !freezing_)) return;
    // The share of the fade that has passed, held between 0 and 1. Half a second into a two second
    // fade k is 0.25, so unfreezing writes 0.75 and freezing 0.25. After the end the final value
    // is simply written again.
    const float k = std::clamp((GetGameObject().GetWorld().TimeSinceLevelLoad() - start_) / length_, 0.0f, 1.0f);
    hero_->OwnMaterial().SetFloat(kValueName, unfreezing_ ? 1.0f - k : k);
}

void ChooseHeroTriggerRenderController2::Attach(battle::level::BaseTrigger& trigger) {
    engine::Ref<ChooseHeroTriggerRenderController2> self(this);
    trigger.onSyncedStart.Connect([self] {
        if (auto* s = self.Get()) Guarded("hero statue", [s] { s->OnSyncedStart(); });
    });
}

engine::GameObject* ChooseHeroTriggerRenderController2::blueLight() const { return ChildObj(GetGameObject(), "Sprite (2)"); }

void ChooseHeroTriggerRenderController2::OnSyncedStart() {
    engine::GameObject* heroObj = ChildObj(GetGameObject(), "Sprite (1)");
    engine::GameObject* blue = blueLight();
    if (!heroObj || !blue) throw std::runtime_error("a hero statue without \"Sprite (1)\" or \"Sprite (2)\"");
    heroSr_ = heroObj->GetComponent<engine::SpriteRenderer>();
    heroAnimator_ = heroObj->GetComponent<engine::Animator>();
    blueAnimator_ = blue->GetComponent<engine::Animator>();
    if (engine::Animator* h = heroAnimator_.Get()) {
        // The controller is replaced before the play times are set, so that these apply to the new
        // controller's clips.
        if (heroRuntimeAnimatorController) h->SetController(heroRuntimeAnimatorController);
        SetAnimatorClipPlayTime(*h, "Normal", "playSpeed", UnfreezeTime);
        SetAnimatorClipPlayTime(*h, "Normal", "playBackSpeed", UnfreezeTime);
    }
    SetSprite(heroSr_.Get(), heroSprite);
    if (engine::Animator* b = blueAnimator_.Get()) SetAnimatorClipPlayTime(*b, "Normal", "playSpeed", BlueLightTime);
    // The light stays hidden until Unfreeze shows it.
    blue->SetActive(false);
}

// Delays count from this call and not from the previous step, so a later step has to include the
// time of those before it. The callbacks may capture a bare this, because the list belongs to the
// controller and is run by its own Update.
void ChooseHeroTriggerRenderController2::After(float seconds, std::function<void()> run) {
    timers_.push_back({seconds, std::move(run)});
}

// Plays the blue light first, then the hero's clip, and hides the hero once the clip and the
// closing of the eyes are over. If the three times were 1, 2 and 0.5 seconds, the hero would start
// at 1 and vanish at 3.5.
void ChooseHeroTriggerRenderController2::Unfreeze() {
    if (engine::GameObject* blue = blueLight()) blue->SetActive(true);
    if (engine::Animator* b = blueAnimator_.Get()) b->SetTrigger("play");
    After(BlueLightTime, [this] {
        if (engine::GameObject* blue = blueLight()) blue->SetActive(false);
        if (engine::Animator* h = heroAnimator_.Get()) h->SetTrigger("play");
    });
    After(BlueLightTime + UnfreezeTime + CloseEyesTime, [this] { OnSetHeroSpriteEnable(false); });
}

void ChooseHeroTriggerRenderController2::Freeze() {
    OnSetHeroSpriteEnable(true);
    // The animator is off while the still picture is shown, as it could overwrite the sprite. The
    // timer turns it on again just before "playBack".
    if (engine::Animator* h = heroAnimator_.Get()) h->SetEnabled(false);
    SetSprite(heroSr_.Get(), playBackSpriteDefault);
    After(EyeDelayOpenTime + OpenEyesTime, [this] {
        if (engine::Animator* h = heroAnimator_.Get()) {
            h->SetEnabled(true);
            h->SetTrigger("playBack");
        }
    });
}

void ChooseHeroTriggerRenderController2::OnSetHeroSpriteEnable(bool isEnable) {
    // The lobby hides the chosen hero's statue as it registers the trigger, before its start.
    if (!heroSr_) {
        if (engine::GameObject* heroObj = ChildObj(GetGameObject(), "Sprite (1)")) heroSr_ = heroObj->GetComponent<engine::SpriteRenderer>();
    }
    if (engine::SpriteRenderer* r = heroSr_.Get()) r->visible = isEnable;
}

void ChooseHeroTriggerRenderController2::Update() {
    // Unscaled time keeps the sequence running at normal speed when the game is slowed or paused.
    const float dt = GetGameObject().GetWorld().UnscaledDeltaTime();
    // Due callbacks are moved out and run after the loop, because one that calls After would add
    // to timers_ and invalidate the iterator. Those due in the same frame run in the order they
    // were added, not by their delays.
    std::vector<std::function<void()>> due;
    for (auto it = timers_.begin(); it != timers_.end();) {
        it->left -= dt;
        if (it->left <= 0) {
            due.push_back(std::move(it->run));
            it = timers_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto& run : due) Guarded("hero statue", run);
}

}  // namespace view
