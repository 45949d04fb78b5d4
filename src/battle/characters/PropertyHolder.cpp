// Data, stats, modifiers, currencies, masks and carried data of the property holder.
#include "battle/characters/PropertyHolder.h"

#include "platform/engine/ScratchList.h"
#include "sim/broadphase/FastPhysicsItem.h"

#include <algorithm>
#include <charconv>

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyManager.h"
#include "config/combat/CheapPrice.h"
#include "config/core/BaseTypeTranslate.h"
#include "config/core/ConfigError.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/physics/Collider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDMath.h"

namespace battle {

using sim::FP;

namespace {

// The shift runs on an unsigned 1, so layer 31 can reach the top bit without signed overflow.
// Layers must lie between 0 and 31. Layer 18, for example, gives 262144.
int LayerBit(int layer) { return static_cast<int>(1u << static_cast<unsigned>(layer)); }

// Type 3 with config "12" gives "3$12". The two direct-drop dictionaries are looked up by this
// exact text, so whatever fills them has to build keys of the same form.
std::string DropKey(int itemType, const std::string& config) { return std::to_string(itemType) + "$" + config; }

}  // namespace

PropertyHolder::PropertyHolder() { holderCloneData.holder = this; }

// The one-shot skill lists keep their storage for the next character's (the skills themselves
// are not the holder's).
PropertyHolder::~PropertyHolder() {
    engine::ReturnRoom(useSkillList);
    engine::ReturnRoom(useSkillDestroyTimerIndexList);
}

void PropertyHolder::DescribeFields(engine::FieldList<PropertyHolder>& f) {
    // The quoted names are the keys of the template data and need not match the members, as here
    // and in the last entry. A member can be renamed freely, but changing a quoted name cuts it
    // off from data stored under the old one.
    f.Add("PropertyConfig", &PropertyHolder::propertyConfigId)
        .Add("customIndex", &PropertyHolder::customIndex)
        .Add("CannotSetAsTarget", &PropertyHolder::cannotSetAsTarget)
        .Add("isBlockFriendBullet", &PropertyHolder::isBlockFriendBullet)
        .Add("cannotAddBuffSkillBySkill", &PropertyHolder::cannotAddBuffSkillBySkill)
        .Add("isKinematicDefault", &PropertyHolder::isKinematicDefault)
        .Add("isDontPlayAnimationOnDead", &PropertyHolder::isDontPlayAnimationOnDead)
        .Add("DontShowShowOutEffect", &PropertyHolder::dontShowShowOutEffectMark);
}

// The creation step: the sibling parts, once. They live on the same object as the holder, so
// the plain pointers stay valid for as long as the holder does.
void PropertyHolder::Awake() {
    // A second call must do nothing: it would replace the process list, dropping parts that joined
    // through AddProcess, and run the view hook again.
    if (isAwake) return;
    isAwake = true;
    engine::GameObject& o = GetGameObject();
    physics_ = o.GetComponent<ICharacterPhysics>();
    equipment_ = o.GetComponent<ICharacterEquipment>();
    // Kept as a reference rather than a plain pointer, so stateManager() resolves it on each call
    // and its callers must be ready for null.
    if (auto* s = o.GetComponent<BaseStateManager>()) stateManager_ = engine::Ref<engine::Component>(s);
    health_ = o.GetComponent<ICharacterHealth>();
    skills_ = o.GetComponent<ICharacterSkills>();
    input_ = o.GetComponent<ICharacterInput>();
    ai_ = o.GetComponent<ICharacterAI>();
    hasPickUp_ = o.GetComponent<IPickUpController>() != nullptr;
    // This assignment replaces the whole list, so a part that joins through AddProcess before this
    // step would be lost.
    processList_ = o.GetComponentsInChildren<IPropertyHolderProcess>(false);
    // Hits, bullets and spawners find the character behind a broadphase item through this slot.
    if (auto* item = o.GetComponent<sim::FastPhysicsItem>()) item->customData = engine::Ref<engine::Object>(this);
    holderCloneData.holder = this;
    layer = o.Layer();
    // Runs last so that the hook finds the sibling pointers, the process list and the layer
    // already set, and its AddProcess calls append to the finished list.
    if (onCreatedForView) onCreatedForView(*this);
}

// Parts are compared by address and a repeated one is ignored. The list doesn't own them, so a
// part that dies before the holder has to leave through RemoveProcess first.
void PropertyHolder::AddProcess(IPropertyHolderProcess& process) {
    if (std::find(processList_.begin(), processList_.end(), &process) == processList_.end()) processList_.push_back(&process);
}

void PropertyHolder::RemoveProcess(IPropertyHolderProcess& process) { std::erase(processList_, &process); }

// The static_cast holds because Awake stores a BaseStateManager in this reference; nothing else
// may be put there.
BaseStateManager* PropertyHolder::stateManager() const {
    return static_cast<BaseStateManager*>(stateManager_.Get());
}

// The state manager's answer wins whenever there is one; the _isDead flag counts just for holders
// without it.
bool PropertyHolder::isDead() const {
    if (BaseStateManager* s = stateManager()) return s->IsDead();
    return _isDead;
}

bool PropertyHolder::IsStaticHolder() const { return propertyConfigRow && propertyConfigRow->HolderType == 1; }

// Without a synced transform the result is the zero vector, which a caller can't tell from a real
// position at the origin.
sim::TDVector2 PropertyHolder::pos() {
    sim::TDTransform2D* t = tdTransform2D();
    return t ? t->position() : sim::TDVector2::zero;
}

// The highest filled slot wins: with slots 0 and 2 filled the result is 2, and with all empty it
// is -1.
int PropertyHolder::curTransformIndex() const {
    for (int i = 2; i >= 0; --i) {
        if (transformRowDataArray[static_cast<std::size_t>(i)]) return i;
    }
    return -1;
}

// Slot 0 counts as permanent when its time is 0. Serialize uses this to decide whether the shape's
// text is carried on.
bool PropertyHolder::isNeedSerializeTransform() const {
    return transformRowDataArray[0] && transformRowDataArray[0]->transformTime == 0;
}

// Looks at slot 1 alone: a shape there with 1500 ms is temporary, one with 0 is not.
bool PropertyHolder::isTmpTransform() const {
    return transformRowDataArray[1] && transformRowDataArray[1]->transformTime != 0;
}

std::string PropertyHolder::ToString() const { return GetGameObject().Name(); }

// ---- stats and modifiers ----------------------------------------------------------------------

void PropertyHolder::CalculateProperty(const PropertyRowPtr& row) {
    // The row is read at once and must not be null. Only base stats are replaced; the add...
    // modifiers stay, so applying another row keeps what buffs have put on the holder. A
    // BaseMoveSpeed of 4500 becomes a speed of 4.5, while dodge and attack stay plain integers.
    curCalculatePropertyRow = row;
    speed = core::Utils::ToMilliFP(row->BaseMoveSpeed);
    decayTime = core::Utils::ToMilliFP(row->DecayTime);
    beHurtDecayTime = core::Utils::ToMilliFP(row->BeHurtDecayTime);
    minTriggerRebound = core::Utils::ToMilliFP(row->MinTriggerRebound);
    reboundParam = core::Utils::ToMilliFP(row->ReboundParam);
    dodgeProbaility = row->DodgeProbability;
    attack = row->Attack;
    // The conditions are told after all base stats are written, so a buff that reads the holder
    // back sees the new row throughout.
    RefreshSatisfied(SatisfiedCheckType::MoveSpeed);
    RefreshSatisfied(SatisfiedCheckType::DodgeProbability);
}

FP PropertyHolder::GetSpeed() const {
    if (isUseFollowHolderIndexSpeed && followTargetIndex != 0) {
        // The followed holder's own result is returned, with its modifiers and limits already
        // applied. An index that finds no holder, or finds this one, falls through to the holder's
        // own speed; the comparison with this stops it from calling itself.
        if (PropertyHolder* followed = PropertyManager::Instance().GetHolder(followTargetIndex); followed && followed != this) {
            return followed->GetSpeed();
        }
    }
    CharacterServices& services = CharacterServices::Get();
    // The upper limit is applied before the floor. With an upper limit of 15 and a lower one of 1,
    // base 5 plus 20 gives 15, and base 5 minus 10 gives 1. A base speed of 0 has a floor of 0, so
    // a character that can't move by itself isn't pushed up to the minimum.
    const FP s = sim::TDMath::Min(speed + addSpeed, services.MoveSpeedLimit());
    const FP floor = speed == FP::Zero ? FP::Zero : services.MoveSpeedLimitMin();
    return sim::TDMath::Max(floor, s);
}

void PropertyHolder::ChangeAddSpeed(FP delta) {
    addSpeed += delta;
    // A zero delta tells nobody. Otherwise the sum is already updated when the event, whose name
    // carries this holder's index, and then the speed conditions go out.
    if (delta != FP::Zero) {
        core::EventDispatcher::Instance().Dispatcher(core::EventName::IndexedName(core::EventName::GameEvent::OnSpeedChange, index));
        RefreshSatisfied(SatisfiedCheckType::MoveSpeed);
    }
}

void PropertyHolder::ChangeAddDodgeProbaility(int delta) {
    addDodgeProbaility += delta;
    if (delta != 0) RefreshSatisfied(SatisfiedCheckType::DodgeProbability);
}

void PropertyHolder::ChangeAddCriticalChange(int delta) {
    addCriticalChange += delta;
    if (delta != 0) RefreshSatisfied(SatisfiedCheckType::WeaponCriticalChance);
}

// Each delta is converted on its own, so stacked deltas keep the rounding of each step.
void PropertyHolder::ChangeAddReduceDamagePercent(int thousandths) {
    addReduceDamagePercent += core::Utils::ToMilliFP(thousandths);
}

void PropertyHolder::ChangeAddBulletSpeed(int thousandths) { addBulletSpeed += core::Utils::ToMilliFP(thousandths); }

// Unlike the bullet speed and damage reduction sums, this one stays an integer in thousandths, so
// its readers have to scale it.
void PropertyHolder::ChangeAddCriticalDamgeMul(int thousandths) {
    addCriticalDamageMul += thousandths;
    if (thousandths != 0) RefreshSatisfied(SatisfiedCheckType::WeaponCriticalDamgeMul);
}

// The health part receives the delta, not the total, so each change must pass through here;
// writing the field directly would leave the two out of step.
void PropertyHolder::ChangeAddShieldRecoverTime(FP seconds) {
    addShieldRecoverTime += seconds;
    if (health_) health_->AddRecoverOneShieldTime(seconds);
}

void PropertyHolder::ChangeAddPickUpCardMaxNum(int delta) {
    addPickUpCardMaxNum += delta;
    // A raised or unchanged limit removes no cards, so listeners are told at once. A lowered one
    // goes on to the trimming below; until that runs, the holder can have more cards than the new
    // limit.
    if (delta >= 0 || !equipment_) {
        core::EventDispatcher::Instance().Dispatcher(core::EventName::GameEvent::OnPlayerStateChange, this);
        return;
    }
    // Trimming the held cards waits for the timers of this tick, as on every peer.
    sim::SyncTimer* timer = sim::TandemManager::Timer();
    // Without a timer there is nothing to wait on, so the cards are trimmed immediately.
    if (!timer) {
        equipment_->PickUpCardMaxNumChange();
        return;
    }
    // The timer may fire after the holder is gone. Capturing a reference instead of this lets the
    // callback find that out and do nothing.
    engine::Ref<PropertyHolder> self(this);
    timer->SetTimer(
        [self](int) {
            if (PropertyHolder* h = self.Get(); h && h->equipment_) h->equipment_->PickUpCardMaxNumChange();
        },
        FP::Zero);
}

// The simulated part of the scale: the synced transform and the unscaled sizes times the body
// scale. The engine-side scale and its tween are presentation and follow the synced one.
void PropertyHolder::RefreshScale() {
    // ChangeAddScaleMul and ChangeAddBulletScaleMul only alter the sums, so this has to be called
    // afterwards for them to take effect. Body growth also enlarges bullets: with addScaleMul 0.5
    // and addBulletScaleMul 0.2, the services are given 1.5 for the body and 1.7 for bullets.
    CharacterServices& services = CharacterServices::Get();
    bulletScaleMul = services.GetBulletScale(FP(1) + addBulletScaleMul + addScaleMul);
    scaleMul = services.GetCharacterScale(FP(1) + addScaleMul);
    // The broadphase item and the synced collider take the unscaled sizes recorded at start
    // times the body scale.
    if (auto* item = GetGameObject().GetComponent<sim::FastPhysicsItem>(); item && itemSize != sim::TDVector2::zero) {
        // Starting from the recorded size rather than the current one keeps repeated calls from
        // compounding: a recorded 2 at scale 1.5 is 3 however often this runs. A recorded size of
        // zero is skipped, as it would collapse the item.
        item->SetSize(itemSize * scaleMul);
    }
    if (sim::TDCollider2D* collider = tdCollider2D()) {
        if (auto* circle = dynamic_cast<sim::TDCircleCollider2D*>(collider); circle && colliderRadius != FP::Zero) {
            circle->radius = colliderRadius * scaleMul;
            // The physics collider holds its own radius, so it's updated beside the synced one.
            // When it doesn't exist the cast yields null and this step is skipped.
            if (auto* physics = dynamic_cast<sim::CircleCollider2D*>(circle->PhysicsIfMade())) physics->SetRadius(circle->radius);
        } else if (auto* box = dynamic_cast<sim::TDBoxCollider2D*>(collider); box && colliderSize != sim::TDVector2::zero) {
            box->size = colliderSize * scaleMul;
            if (auto* physics = dynamic_cast<sim::BoxCollider2D*>(box->PhysicsIfMade())) physics->SetSize(box->size);
        }
    }
    if (sim::TDTransform2D* t = tdTransform2D()) t->SetScale(sim::TDVector2(scaleMul, scaleMul));
    // Comes last because conditions on the scale must see the new scaleMul.
    RefreshSatisfied(SatisfiedCheckType::ScaleAddDamege);
}

// The count is taken once; the list is re-read each step, so buffs that leave meanwhile end the
// walk early instead of reading past the end.
void PropertyHolder::RefreshSatisfied(SatisfiedCheckType checkType) {
    // Buffs appended during the walk lie beyond this count and wait for the next refresh, which
    // also keeps the walk finite.
    const std::size_t count = satisfiedList.size();
    for (std::size_t i = 0; i < count && i < satisfiedList.size(); ++i) {
        satisfiedList[i]->RefreshSatisfied(static_cast<int>(checkType));
    }
}

unsigned int PropertyHolder::UpdateArea() {
    if (IsStaticHolder()) return 0;
    const sim::IMapAreaGrid* grid = sim::TDTransform2D::grid;
    // A missing grid or a result of 0 or below counts as no area. lastRightArea then keeps its
    // value: areas 3, 0, 5 in turn leave it at 3, 3, 5.
    const int area = grid ? grid->GetPosArea(pos()) : 0;
    const unsigned int result = area > 0 ? static_cast<unsigned int>(area) : 0u;
    if (result != 0) lastRightArea = result;
    return result;
}

void PropertyHolder::AddBuffType(int buffType) { curBuffTypeDic[buffType] += 1; }

// Counts undo AddBuffType one at a time, and the key goes with the last one: type 7 added twice
// and removed once stays at 1, and the second removal erases it. Removing a type that isn't there
// does nothing.
void PropertyHolder::RemoveBuffType(int buffType) {
    const int* count = curBuffTypeDic.Find(buffType);
    if (count == nullptr) return;
    if (*count <= 1) {
        curBuffTypeDic.Remove(buffType);
    } else {
        curBuffTypeDic[buffType] = *count - 1;
    }
}

// A null holder is allowed and gives 0, the same as a holder with no bonus for this drop.
int PropertyHolder::GetFallDirectlyAddProbability(const PropertyHolder* holder, int itemType, const std::string& config) {
    if (!holder) return 0;
    const int* v = holder->addProbabilityForFallDirectlyDic.Find(DropKey(itemType, config));
    return v ? *v : 0;
}

// Uses the same key as the probability bonus but a separate dictionary, so a drop can have either
// bonus without the other.
int PropertyHolder::GetFallDirectlyAddNum(const PropertyHolder* holder, int itemType, const std::string& config) {
    if (!holder) return 0;
    const int* v = holder->addNumForFallDirectlyDic.Find(DropKey(itemType, config));
    return v ? *v : 0;
}

// Rows are gathered in the order the buffs were registered, fixed reductions apart from shares,
// and the config rule computes the price from both. The two totals are overwritten, not added to.
int PropertyHolder::ReduceNum(int type, int baseNum, int& cheap0Total, int& cheap1Total) const {
    std::vector<CheapRowPtr> fixedRows;
    std::vector<CheapRowPtr> shareRows;
    for (const ICheapReduceBuff* buff : cheapReduce0List) {
        fixedRows.insert(fixedRows.end(), buff->CheapRows().begin(), buff->CheapRows().end());
    }
    for (const ICheapReduceBuff* buff : cheapReduce1List) {
        shareRows.insert(shareRows.end(), buff->CheapRows().begin(), buff->CheapRows().end());
    }
    // The last argument depends on whether share buffs are registered, not on their rows, so a
    // share buff with no rows still sets it.
    const config::CheapPrice price = config::ReduceNum(type, baseNum, fixedRows, shareRows, !cheapReduce1List.empty());
    cheap0Total = price.cheap0Total;
    cheap1Total = price.cheap1Total;
    return price.price;
}

// ---- currencies -------------------------------------------------------------------------------

void PropertyHolder::SetMoneyField(int HolderMoneyData::*field, const char* name, int value) {
    if (!moneyData) {
        // Setting 0 without a record is silent because the getters already report 0 there; any
        // other value would be lost, so it is logged.
        if (value != 0) {
            engine::Logger::Error(GetGameObject().Name() + " " + propertyConfigId + "赋值" + name);
        }
        return;
    }
    (*moneyData).*field = value;
}

void PropertyHolder::SetMoney(int value) {
    // Without a record the helper does the logging; returning here also protects the reads of
    // moneyData below.
    if (!moneyData) {
        SetMoneyField(&HolderMoneyData::money, "money", value);
        return;
    }
    // Must come before the new value is stored, since the amount spent is the difference: going
    // from 50 to 30 reports 20. Listeners still read the old amount from the holder at this point.
    if (isPlayer() && value < moneyData->money) {
        core::EventDispatcher::Instance().Dispatcher(core::EventName::DailyTaskEvent::OnSpendGold, this,
                                                     moneyData->money - value);
    }
    moneyData->money = value;
    // The callback and the gold conditions follow the store so that they read the new amount. They
    // run even when the value hasn't changed.
    if (onMoneyChange) onMoneyChange();
    RefreshSatisfied(SatisfiedCheckType::GoldNum);
}

// This setter and the four after it only store the value; the spending event, callback and
// condition refresh belong to SetMoney alone.
void PropertyHolder::SetStar(int value) { SetMoneyField(&HolderMoneyData::star, "star", value); }
void PropertyHolder::SetExp(int value) { SetMoneyField(&HolderMoneyData::exp, "exp", value); }
void PropertyHolder::SetDiamond(int value) { SetMoneyField(&HolderMoneyData::diamond, "diamond", value); }
void PropertyHolder::SetCrystal(int value) { SetMoneyField(&HolderMoneyData::crystal, "crystal", value); }
void PropertyHolder::SetNewYearMoney(int value) { SetMoneyField(&HolderMoneyData::newYearMoney, "newYearMoney", value); }

// ---- layer masks and target kinds --------------------------------------------------------------

void PropertyHolder::RefreshLayerMask() {
    // The masks are stored results, so this has to run again after a change to the camp, the layer
    // or the shape slots.
    CharacterServices& services = CharacterServices::Get();
    const int attackCamps = services.GetAttackEnemyMask(*this);
    const int aimCamps = services.GetAimEnemyMask(*this);
    const int friendCamps = services.GetNormalFriendMask(*this);
    attackLayerMask = attackCamps | LayerBit(Layer::Puppet) | LayerBit(Layer::BrokenBox) | LayerBit(Layer::Trap);
    // Aiming adds only puppets to its camps, whereas the attack mask also adds boxes and traps:
    // these can be hit without this mask offering them as aim targets.
    aimLayerMask = aimCamps | LayerBit(Layer::Puppet);
    friendAttackLayerMask = friendCamps | LayerBit(Layer::Camp_5) | LayerBit(Layer::Puppet) |
                            LayerBit(Layer::BrokenBox) | LayerBit(Layer::Trap);
    friendFindLayerMask = friendCamps;
    pickUpLayerMask = LayerBit(Layer::Camp_5) | LayerBit(layer) | LayerBit(Layer::Default) |
                      LayerBit(Layer::SkillHolder) | LayerBit(Layer::Trigger) | LayerBit(Layer::Treasure) |
                      LayerBit(Layer::DeadLayer);
    // Equipment can be picked up only while no shape slot is filled, so the slots must be up to
    // date before the masks are refreshed.
    if (curTransformIndex() == -1) pickUpLayerMask |= LayerBit(Layer::Equipment);
}

bool PropertyHolder::IsTarget(int target, int objLayer, bool isOwnObject, const PropertyHolder* candidate) const {
    const auto inMask = [objLayer](int mask) { return (mask & LayerBit(objLayer)) != 0; };
    // A null candidate is never a follower, so kinds 5 and 7 reject it, and kind 6 checks for null
    // itself.
    const bool isFollower = candidate && candidate->followTargetIndex != 0;
    switch (target) {
        case 0: return inMask(attackLayerMask);
        case 1: return isOwnObject;
        // Kinds 2 and 3 differ in the holder itself: 2 leaves it out, while 3 accepts it even if
        // its layer isn't in the friend mask.
        case 2: return inMask(friendFindLayerMask) && !isOwnObject;
        case 3: return inMask(friendFindLayerMask) || isOwnObject;
        case 4: return true;
        case 5: return inMask(attackLayerMask) && isFollower;
        case 6: return candidate && candidate->followTargetIndex == index;
        case 7: return inMask(friendFindLayerMask) && isFollower;
        default: return false;
    }
}

// A layer mask is coarser than IsTarget: kinds 0 and 5 share one mask, as do 1, 2, 3, 6 and 7.
// Ownership and following can't be expressed in layers, so objects found with it still need the
// IsTarget check.
int PropertyHolder::GetLayerMask(int target) const {
    switch (target) {
        // A kind of -1 quietly means no layers; other unknown kinds also give 0 but are logged.
        case -1: return 0;
        case 0:
        case 5: return attackLayerMask;
        case 1:
        case 2:
        case 3:
        case 6:
        case 7: return friendFindLayerMask;
        // All bits are set in -1, so it matches every layer.
        case 4: return -1;
        default:
            engine::Logger::Error(GetGameObject().Name() + "没有此Target " + std::to_string(target));
            return 0;
    }
}

// ---- player data carried between levels ---------------------------------------------------------

void PropertyHolder::Serialize(PlayerDataMap& map, const std::function<bool(SerializeKey)>& allowed) const {
    const auto put = [&](SerializeKey key, std::string value) {
        if (!allowed || allowed(key)) map[static_cast<int>(key)] = std::move(value);
    };
    put(SerializeKey::PropertyHolderMoney, std::to_string(money()));
    // Without a permanent shape an empty text is written, which replaces any older text in the
    // map; ReadCarriedKey treats it as absent.
    put(SerializeKey::TransformSkillRow, isNeedSerializeTransform() ? transformRowDataArray[0]->serializeText.str() : std::string());
    put(SerializeKey::PropertyHolderStar, std::to_string(star()));
    // The raw fixed-point number is written so that the value comes back bit for bit, with no
    // decimal rounding. Only the cloned share is carried, not the whole addScaleMul sum.
    if (cloneScaleMul != FP::Zero) put(SerializeKey::HolderScaleMul, std::to_string(cloneScaleMul.RawValue()));
    if (cloneBulletScaleMul != FP::Zero) {
        put(SerializeKey::HolderBulletScaleMul, std::to_string(cloneBulletScaleMul.RawValue()));
    }
    put(SerializeKey::PropertyHolderExp, std::to_string(exp()));
    put(SerializeKey::PropertyHolderDiamond, std::to_string(diamond()));
    put(SerializeKey::PropertyHolderCrystal, std::to_string(crystal()));
    put(SerializeKey::PropertyHolderNewYearMoney, std::to_string(newYearMoney()));
    // Entries are joined as id%count with ^ between them: 2 of material 5 and 1 of material 9
    // become "5%2^9%1".
    std::string materials;
    if (materialDic) {
        for (const auto& [id, count] : *materialDic) {
            if (!materials.empty()) materials += '^';
            materials += std::to_string(id) + "%" + std::to_string(count);
        }
    }
    put(SerializeKey::PropertyMaterial, materials);
    put(SerializeKey::PropertyCardPackageEnergy, std::to_string(cardPackageEnergyNum));
    // The sibling parts write their own keys under the same filter.
    const std::function<bool(int)> partAllowed =
        allowed ? std::function<bool(int)>([&allowed](int key) { return allowed(static_cast<SerializeKey>(key)); }) : nullptr;
    // With no filter the parts get an empty function, because a wrapper around an empty one would
    // throw when called. The wrapper refers to this call's argument, so a part must not keep it.
    for (const ISerializePart* part : GetComponents<ISerializePart>()) part->Serialize(map, partAllowed);
}

void ReadCarriedKey(const PlayerDataMap& map, SerializeKey key, const std::function<void(const std::string&)>& apply) {
    const auto it = map.find(static_cast<int>(key));
    if (it == map.end() || it->second.empty()) return;
    try {
        // Whatever the callback changed before throwing stays changed, so callbacks should convert
        // the text before they touch the holder.
        apply(it->second);
    } catch (const std::exception& e) {
        engine::Logger::Error("carried player data: key " + std::to_string(static_cast<int>(key)) + " \"" + it->second +
                              "\" skipped: " + e.what());
    }
}

void PropertyHolder::DeSerialize(const PlayerDataMap& map) {
    isSerialized = true;
    const auto toLong = [](const std::string& text) {
        std::int64_t v = 0;
        const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        // The whole text must be a number: "12a" stops at the letter and is rejected, where
        // checking the error code alone would accept 12.
        if (ec != std::errc() || end != text.data() + text.size()) {
            throw config::ConfigError(text + "Can not Translate To long");
        }
        return v;
    };
    using config::BaseTypeTranslate;
    const auto read = [&map](SerializeKey key, const std::function<void(const std::string&)>& apply) {
        ReadCarriedKey(map, key, apply);
    };
    // The money record must exist before this runs; without it, a carried amount other than 0 is
    // logged and dropped, here and for the other currencies.
    read(SerializeKey::PropertyHolderMoney, [this](const std::string& v) { SetMoney(BaseTypeTranslate::ToInt(v)); });
    read(SerializeKey::TransformSkillRow, [this](const std::string& v) { serializeTransformSkillRow = v; });
    read(SerializeKey::PropertyHolderStar, [this](const std::string& v) { SetStar(BaseTypeTranslate::ToInt(v)); });
    read(SerializeKey::HolderScaleMul, [&](const std::string& v) {
        // The cloned share is replaced but then added to the running sum, so reading the same data
        // twice would count it twice. The new sum shows in scaleMul only after RefreshScale.
        cloneScaleMul = FP::FromRaw(toLong(v));
        addScaleMul += cloneScaleMul;
    });
    read(SerializeKey::HolderBulletScaleMul, [&](const std::string& v) {
        cloneBulletScaleMul = FP::FromRaw(toLong(v));
        addBulletScaleMul += cloneBulletScaleMul;
    });
    read(SerializeKey::PropertyHolderExp, [this](const std::string& v) { SetExp(BaseTypeTranslate::ToInt(v)); });
    read(SerializeKey::PropertyHolderDiamond, [this](const std::string& v) { SetDiamond(BaseTypeTranslate::ToInt(v)); });
    read(SerializeKey::PropertyHolderCrystal, [this](const std::string& v) { SetCrystal(BaseTypeTranslate::ToInt(v)); });
    read(SerializeKey::PropertyHolderNewYearMoney,
         [this](const std::string& v) { SetNewYearMoney(BaseTypeTranslate::ToInt(v)); });
    read(SerializeKey::PropertyMaterial, [this](const std::string& v) {
        // Read whole before it replaces the materials: a bad entry leaves them as they were.
        std::vector<std::pair<int, int>> entries;
        std::size_t start = 0;
        while (start <= v.size()) {
            // The last entry has no ^ after it, so its end falls back to the text's size. For
            // "5%2^9%1" the parts run from 0 to 3 and 4 to 7, then start becomes 8 and the loop
            // ends.
            const std::size_t end = std::min(v.find('^', start), v.size());
            const std::string part = v.substr(start, end - start);
            const std::size_t sep = part.find('%');
            // An entry without % rejects the whole text. A trailing ^ does so too, as it leaves an
            // empty last part.
            if (sep == std::string::npos) throw config::ConfigError(part + "Can not Translate To int");
            const int id = BaseTypeTranslate::ToInt(part.substr(0, sep));
            // Ids must be unique; a repeated one drops the whole carried text instead of letting
            // one count win.
            if (std::any_of(entries.begin(), entries.end(), [id](const auto& e) { return e.first == id; })) {
                throw std::invalid_argument("An item with the same key has already been added. Key: " + std::to_string(id));
            }
            entries.emplace_back(id, BaseTypeTranslate::ToInt(part.substr(sep + 1)));
            start = end + 1;
        }
        if (!materialDic) materialDic.emplace();
        materialDic->clear();
        // Adding in text order keeps the order Serialize wrote, so peers that read the same text
        // fill the dictionary alike.
        for (const auto& [id, count] : entries) materialDic->Add(id, count);
    });
    read(SerializeKey::PropertyCardPackageEnergy,
         [this](const std::string& v) { cardPackageEnergyNum = BaseTypeTranslate::ToInt(v); });
    // The parts read last, so they can rely on the holder's carried currencies, scale sums and
    // materials being in place.
    for (ISerializePart* part : GetComponents<ISerializePart>()) part->DeSerialize(map, nullptr);
}

}  // namespace battle
