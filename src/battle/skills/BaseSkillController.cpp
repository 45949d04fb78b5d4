/*
 * Turns presses and releases into container calls, swaps a character's skill holder, feeds buffs
 * to the buff container and carries holder ids between levels. Holder changes share their steps:
 * ThrowHolder stops and detaches the old holder, then GiveUser and JoinHolder bind the new one to
 * its user, the use callback and the skill modifiers. Buffs that arrive before the buff container
 * exists wait in two parallel lists, which are replayed after InitAfterPropertyHolderStart has
 * built the container. The slots of skillHolderIdBeforeTransformArray link shape changes with
 * serialization, so both sides must agree on their indices.
 */
#include "battle/skills/BaseSkillController.h"

#include <stdexcept>

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterRows.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillHolderItem.h"
#include "battle/skills/TriggerSkillController.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "sim/lockstep/TDTransform2D.h"
#include "platform/log/Logger.h"
#include "platform/log/UnfilledHook.h"
#include "sim/math/TDRandom.h"

namespace battle::skills {

namespace {

// A function-local static is built on first use, so the factory can be installed from another
// file's static initialisation without depending on the order in which files are initialised.
BuffSkillContainerFactory& Factory() {
    static BuffSkillContainerFactory factory;
    return factory;
}

// A swap buff's row names the holder as the one it replaces or the one it brings.
bool SwapNamesHolder(const config::BuffSkillConfigRow& row, const std::string& holderId) {
    // An empty OldSkill marks a row that swaps nothing, so such a row is rejected even if its
    // NewSkill matches.
    return !row.OldSkill.empty() && (row.OldSkill == holderId || row.NewSkill == holderId);
}

template <class F>
void ForEachContainer(SkillHolder& holder, F&& f) {
    // Null entries and containers of another type fail the cast and are skipped, so skill
    // modifiers reach SkillContainer objects only.
    for (auto& c : holder.skillContainerArray) {
        if (auto* container = dynamic_cast<SkillContainer*>(c.get())) f(*container);
    }
}

}  // namespace

void BaseSkillController::SetBuffSkillContainerFactory(BuffSkillContainerFactory factory) {
    Factory() = std::move(factory);
}

PropertyHolder* BaseSkillController::holder() const { return GetGameObject().GetComponent<PropertyHolder>(); }

// Throws rather than returning null, so callers can use the reference unchecked; holder changes
// therefore need a battle with a live manager.
SkillHolderManager& BaseSkillController::Manager() const {
    SkillHolderManager* manager = SkillHolderManager::Instance();
    if (manager == nullptr) throw std::logic_error("BaseSkillController: no SkillHolderManager in this battle");
    return *manager;
}

std::optional<int> BaseSkillController::SkillContainerIndexOfButton(int buttonName) {
    // ButtonName values 2 to 10 are the nine skill buttons, in container order.
    if (buttonName >= 2 && buttonName <= 10) return buttonName - 2;
    return std::nullopt;
}

// The index skills are fired under. With isArmour set it is the wearer's index, not that of the
// armour's own holder. A missing holder or wearer gives 0.
int BaseSkillController::UserIndex(bool isArmour) const {
    PropertyHolder* h = holder();
    if (h == nullptr) return 0;
    if (isArmour) {
        const PropertyHolder* wearer = h->ArmourtargetHolder.Get();
        return wearer != nullptr ? wearer->index : 0;
    }
    return h->index;
}

// ---- pressing and releasing -------------------------------------------------------------

void BaseSkillController::StartSkillAccumlate(int containerIndex, bool isArmour) {
    // A press needs a property holder, and the state manager, if there is one, must allow it;
    // characters that are not players have to pass a second check. The release path has no such
    // checks, so a charge already begun can still be ended after the state changes.
    PropertyHolder* h = holder();
    if (h == nullptr) return;
    if (BaseStateManager* s = h->stateManager()) {
        if (!s->CanUseSkill()) return;
        if (!h->isPlayer() && !s->CanUseSkillMonster()) return;
    }
    if (!skillHolder || containerIndex < 0 || !skillHolder->HasSkillContainer(containerIndex)) return;
    if (auto* c = dynamic_cast<SkillContainer*>(skillHolder->skillContainerArray[static_cast<std::size_t>(containerIndex)].get())) {
        c->StartAccumlate(UserIndex(isArmour));
    } else {
        // A container that is not a SkillContainer has no charge phase here: it is used at once on
        // the press, and EndSkillAccumlate then does nothing for it.
        skillHolder->Use(UserIndex(isArmour), containerIndex);
    }
}

void BaseSkillController::EndSkillAccumlate(int containerIndex, bool isArmour) {
    if (!skillHolder || containerIndex < 0 || !skillHolder->HasSkillContainer(containerIndex)) return;
    if (auto* c = dynamic_cast<SkillContainer*>(skillHolder->skillContainerArray[static_cast<std::size_t>(containerIndex)].get())) {
        c->EndAccumlate(UserIndex(isArmour));
    }
}

void BaseSkillController::StopSkillAccumlate(int containerIndex) {
    if (!skillHolder || containerIndex < 0 || !skillHolder->HasSkillContainer(containerIndex)) return;
    // StopAccumlate is called on the base container type, so no cast is needed, and the index is
    // the character's own even if the press was made with isArmour.
    skillHolder->skillContainerArray[static_cast<std::size_t>(containerIndex)]->StopAccumlate(UserIndex(false));
}

// Stops the containers and the running buffs; StopAllSkillContainers is the variant that leaves
// the buffs alone.
void BaseSkillController::StopAllSkill() {
    if (skillHolder) skillHolder->Stop(UserIndex(false));
    if (isHaveBuffSkill && buffSkillContainer) buffSkillContainer->StopAllBuffSkill();
}

void BaseSkillController::StopAllSkillContainers() {
    if (skillHolder) skillHolder->Stop(UserIndex(false));
}

// ---- holders ----------------------------------------------------------------------------

void BaseSkillController::GiveUser(SkillHolder& newHolder) {
    PropertyHolder* h = holder();
    // user_ is a member because its address is handed to the holder: a local would dangle after
    // this call. The same object is refilled for each new holder, which is why holders that are
    // given up are passed a null user.
    user_ = SkillUser{};
    user_.kind = SkillUserKind::Character;
    if (h != nullptr && h->_isarmourholdr) {
        // An armour fires on behalf of its wearer; its conditions stay without a holder.
        PropertyHolder* wearer = h->ArmourtargetHolder.Get();
        const engine::GameObject* o = wearer != nullptr ? &wearer->GetGameObject() : nullptr;
        user_.object = o;
        user_.name = o != nullptr ? o->Name() : std::string();
        newHolder.InitUseObj(&user_);
        return;
    }
    user_.object = &GetGameObject();
    user_.name = GetGameObject().Name();
    newHolder.InitUseObj(&user_);
    newHolder.SetPropertyHolder(h);
}

void BaseSkillController::JoinHolder() {
    // Expects GiveUser to have run on the current holder. The modifiers in skillBuffList are
    // applied to the new containers first, and only then does the buff container re-check its
    // property changes.
    if (!skillHolder) return;
    skillHolder->onSkillUse = [this](bool isAccumlate) { OnSkillUse(isAccumlate); };
    for (BaseSkillBuff* b : skillBuffList) {
        ForEachContainer(*skillHolder, [b](SkillContainer& c) { c.AddSkillBuff(*b); });
    }
    if (isHaveBuffSkill) CheckBuffSkillAddProperty();
}

// The counterpart of JoinHolder: it takes off the callback and the modifiers that JoinHolder put
// on. Without it a holder left on the ground would keep a callback capturing this controller.
// Ownership does not change here; the caller decides whether to destroy, keep or hand over the
// holder.
void BaseSkillController::ThrowHolder(SkillHolder& old) {
    old.Stop(UserIndex(false));
    old.onSkillUse = nullptr;
    for (BaseSkillBuff* b : skillBuffList) {
        ForEachContainer(old, [b](SkillContainer& c) { c.RemoveSkillBuff(*b); });
    }
}

void BaseSkillController::RaiseChangeSkillHolder() {
    PropertyHolder* h = holder();
    // Only the local player's changes are announced. The event may carry a null holder, since
    // CreateSkillHolderSelf also raises it after clearing.
    if (h == nullptr || !h->isLocalPlayerHolder) return;
    SkillWorld& world = Manager().World();
    if (world.raiseEvent) world.raiseEvent(kChangeSkillHolderEvent, skillHolder.get());
}

void BaseSkillController::CreateSkillHolderSelf(const std::string& id) {
    // The old holder is destroyed before the new one is built, unlike in ChangeHolderSkill, so a
    // failure while creating the new holder leaves the character with none.
    if (skillHolder) {
        ThrowHolder(*skillHolder);
        skillHolder->Destroy();
        skillHolder.reset();
    }
    if (!id.empty()) {
        PropertyHolder* h = holder();
        SkillContainerAdditions additions;
        // The character's additions apply only to its own base holder; a holder picked up, carried
        // over or gained by a shape change with another id keeps the plain table rows.
        if (h != nullptr && h->propertyConfigRow && id == h->propertyConfigRow->BaseSkillHolder && !h->additionRowList.empty()) {
            additions = [this, h](std::vector<const config::SkillContainerConfigRow*>& rows) {
                std::vector<ContainerRowPtr> shared;
                // Rows are fetched again by id to get shared ownership, because the manager passes
                // raw pointers. The rewrite must keep one entry per row in the same order, as the
                // results are copied back by position.
                for (const auto* r : rows) shared.push_back(config::SkillContainerConfig::Current().Get(r->Id));
                const std::vector<std::shared_ptr<const config::PropertyAdditionConfig::Row>> list(h->additionRowList.begin(),
                                                                                                   h->additionRowList.end());
                CharacterRows::SetSkillContainerConfigList(shared, &list);
                for (std::size_t i = 0; i < rows.size(); ++i) {
                    rows[i] = shared[i].get();
                    // rows holds raw pointers, so this list keeps the rewritten copies alive once
                    // the local vector is gone.
                    rewrittenContainerRows_.push_back(shared[i]);
                }
            };
        }
        skillHolder = Manager().CreateSkillHolder(id, additions, this);
        GiveUser(*skillHolder);
        JoinHolder();
    }
    RaiseChangeSkillHolder();
}

void BaseSkillController::AutoAddBaseSkillHolder() {
    PropertyHolder* h = holder();
    std::string id = serializeData;
    // A holder id carried from the previous level wins over the one in the property row. If both
    // are empty, CreateSkillHolderSelf leaves the character without a holder.
    if (id.empty() && h != nullptr && h->propertyConfigRow) id = h->propertyConfigRow->BaseSkillHolder;
    CreateSkillHolderSelf(id);
}

void BaseSkillController::ChangeNewSkill(const std::string& buffId, bool isBuffCheck) {
    if (!skillHolder || skillHolder->row == nullptr) return;
    const auto& row = *config::BuffSkillConfig::Current().Get(buffId);
    // With isBuffCheck the swap goes forward, otherwise back, and only if the current holder is
    // the expected side. For a row with OldSkill "a" and NewSkill "b", true turns "a" into "b" and
    // false turns "b" into "a"; a character holding "c" is left as it is in both cases.
    if (isBuffCheck) {
        if (!row.OldSkill.empty() && row.OldSkill == skillHolder->row->Id) ChangeHolderSkill(row.NewSkill);
    } else if (skillHolder->row->Id == row.NewSkill) {
        ChangeHolderSkill(row.OldSkill);
    }
}

void BaseSkillController::ChangeHolderSkill(const std::string& id) {
    // An empty id means no change here, whereas in CreateSkillHolderSelf it clears the holder.
    if (id.empty()) return;
    // The new holder is built first: an unknown id leaves the current one in place.
    std::unique_ptr<SkillHolder> next = Manager().CreateSkillHolder(id, {}, nullptr);
    if (skillHolder) {
        ThrowHolder(*skillHolder);
        // The previous holder is kept, owned by nobody: no holder, no user.
        skillHolder->parent = &Manager();
        skillHolder->SetPropertyHolder(nullptr);
        skillHolder->InitUseObj(nullptr);
        releasedSkillHolders.push_back(std::move(skillHolder));
    }
    skillHolder = std::move(next);
    // The holder was created without a parent, so it is attached only now that this controller
    // owns it.
    skillHolder->parent = this;
    GiveUser(*skillHolder);
    JoinHolder();
    RaiseChangeSkillHolder();
}

config::ConfigList<int32_t> BaseSkillController::GetSkillHolderType() const {
    if (!skillHolder || skillHolder->row == nullptr) return {};
    return skillHolder->row->Type;
}

// ---- skill holders on the ground -------------------------------------------------------

bool BaseSkillController::IsSkillHolder(const SkillHolderItem* item, const PropertyHolder& h) {
    // The tick comparison stops an item from being taken twice in one tick: PickUpSkillHolder
    // stamps it, so the holder just dropped cannot be picked up again until the tick moves on.
    if (item == nullptr || !item->isInit) return false;
    const SkillHolderManager* manager = SkillHolderManager::Instance();
    const int tick = manager != nullptr && manager->World().ticks ? manager->World().ticks() : 0;
    return item->pickUpTick != tick && item->CanSee(h.index);
}

const config::SkillHolderConfigRow* BaseSkillController::GetConfigRow(const SkillHolderItem* item) {
    return item != nullptr && item->skillHolder ? item->skillHolder->row : nullptr;
}

void BaseSkillController::PickUpSkillHolder(SkillHolderItem& item) {
    PropertyHolder* h = holder();
    if (h == nullptr || !IsSkillHolder(&item, *h)) return;
    SkillWorld& world = Manager().World();
    if (!item.CanPickUp(h->index, world.now ? world.now() : sim::FP::Zero)) return;

    if (skillHolder) {
        // The buff list decides what is left behind: the last entry that names the current
        // holder as its old or new holder leaves its old holder, any other entry the current one.
        std::string leaveId;
        const std::string current = skillHolder->row ? skillHolder->row->Id : std::string();
        if (buffSkillContainer) {
            if (const auto ids = buffSkillContainer->BuffSkillIds()) {
                for (const std::string& id : *ids) {
                    const auto& row = *config::BuffSkillConfig::Current().Get(id);
                    // leaveId is overwritten on each pass. With "b" held and an entry swapping "a"
                    // to "b", it becomes "a"; if a later entry names neither side, it is emptied
                    // again and "b" itself is left behind.
                    leaveId = SwapNamesHolder(row, current) ? row.OldSkill : std::string();
                }
            } else {
                engine::Logger::Error(kNoBuffListError);
            }
        }
        if (!leaveId.empty()) {
            std::unique_ptr<SkillHolder> left = Manager().CreateSkillHolder(leaveId, {}, nullptr);
            // The swapped-in holder is retired to releasedSkillHolders and a fresh copy of the old
            // one takes its place, so the exchange below puts that copy on the ground.
            skillHolder->onSkillUse = nullptr;
            skillHolder->SetPropertyHolder(nullptr);
            skillHolder->InitUseObj(nullptr);
            releasedSkillHolders.push_back(std::move(skillHolder));
            skillHolder = std::move(left);
        }
        ThrowHolder(*skillHolder);
    }

    // The item is stamped and its visibility index reset before the exchange, because the same
    // item object may stay in the world with the left holder inside.
    item.pickUpTick = world.ticks ? world.ticks() : 0;
    item.canSeePlayerIndex = -1;
    item.GetGameObject().SetActive(true);

    // The current holder has to be moved out before the item's is moved in, or the assignment
    // would destroy it.
    std::unique_ptr<SkillHolder> left = std::move(skillHolder);
    skillHolder = std::move(item.skillHolder);
    skillHolder->parent = this;
    if (left) {
        left->parent = &Manager();
        // The item moves to the character's position, so the left holder lies where the swap took
        // place.
        if (sim::TDTransform2D* t = item.tdTransform2D()) t->SetPosition(h->pos());
        left->SetPropertyHolder(nullptr);
        left->InitUseObj(nullptr);
        item.skillHolder = std::move(left);
    } else {
        // With nothing to leave behind the item would be empty, so its object is removed from the
        // world.
        item.GetWorld().Destroy(item.GetGameObject());
    }

    GiveUser(*skillHolder);
    JoinHolder();
    // Swap buffs already active are applied to the new holder: picking up "a" under a buff that
    // swaps "a" to "b" ends with "b". ChangeNewSkill may replace skillHolder, so the holder and
    // its row are checked and read again on each pass.
    if (isHaveBuffSkill && buffSkillContainer) {
        if (const auto ids = buffSkillContainer->BuffSkillIds()) {
            for (const std::string& id : *ids) {
                if (!skillHolder || !skillHolder->row) break;
                const auto& row = *config::BuffSkillConfig::Current().Get(id);
                if (SwapNamesHolder(row, skillHolder->row->Id)) ChangeNewSkill(id, true);
            }
        }
    }
    RaiseChangeSkillHolder();
}

// Applied to the current containers and remembered, so that JoinHolder can put it on later
// holders. The list does not own the modifier: it has to be removed before it is destroyed, or the
// next holder change would use a dangling pointer.
void BaseSkillController::AddSkillBuff(BaseSkillBuff& skillBuff) {
    if (skillHolder) ForEachContainer(*skillHolder, [&](SkillContainer& c) { c.AddSkillBuff(skillBuff); });
    skillBuffList.push_back(&skillBuff);
}

void BaseSkillController::RemoveSkillBuff(BaseSkillBuff& skillBuff) {
    if (skillHolder) ForEachContainer(*skillHolder, [&](SkillContainer& c) { c.RemoveSkillBuff(skillBuff); });
    std::erase(skillBuffList, &skillBuff);
}

// ---- buffs ------------------------------------------------------------------------------

int BaseSkillController::AddBuffSkill(const std::string& id, int addHolderIndex, int targetHolderIndex) {
    // Returns the container's index for the buff, or -1 when buffs are off or refused. Before the
    // container exists the buff is queued and its position in the queue is returned instead.
    if (!isHaveBuffSkill) return -1;
    if (buffSkillContainer) {
        PropertyHolder* h = holder();
        // An invincible character refuses buffs from a holder on another layer. Buffs from its own
        // layer, or from an adder that can no longer be found, still go through.
        if (h != nullptr && h->isInvincible) {
            const PropertyHolder* adder = PropertyManager::Instance().GetHolder(addHolderIndex);
            if (adder != nullptr && adder->GetGameObject().Layer() != h->GetGameObject().Layer()) return -1;
        }
        const auto& row = *config::BuffSkillConfig::Current().Get(id);
        const int index = buffSkillContainer->Add(row, addHolderIndex, targetHolderIndex, -1, -1);
        ChangeNewSkill(id, true);
        return index;
    }
    if (!addBuffSkillBeginList) {
        addBuffSkillBeginList.emplace();
        addBuffSkillAddHolderIndexBeginList.emplace();
    }
    // The two lists grow together and are matched by position on replay. The target index is not
    // kept.
    addBuffSkillBeginList->push_back(id);
    addBuffSkillAddHolderIndexBeginList->push_back(addHolderIndex);
    return static_cast<int>(addBuffSkillBeginList->size()) - 1;
}

void BaseSkillController::DeleteBuffSkill(int buffIndex) {
    if (buffIndex == -1 || !isHaveBuffSkill) return;
    PropertyHolder* h = holder();
    if (h != nullptr && h->isDestroied) return;
    if (buffSkillContainer) {
        buffSkillContainer->Delete(buffIndex);
        return;
    }
    // A queued buff is blanked rather than erased, so the positions already returned for the
    // others stay valid and the two lists stay aligned.
    if (addBuffSkillBeginList && buffIndex >= 0 && buffIndex < static_cast<int>(addBuffSkillBeginList->size())) {
        (*addBuffSkillBeginList)[static_cast<std::size_t>(buffIndex)].reset();
    }
}

void BaseSkillController::RefreshBuffSkillReplace() {
    if (buffSkillContainer) buffSkillContainer->RefreshBuffSkillReplace();
}

void BaseSkillController::CheckBuffSkillAddProperty() {
    if (buffSkillContainer) buffSkillContainer->CheckAddProperty();
}

void BaseSkillController::ReplayBuffQueue() {
    if (!addBuffSkillBeginList) return;
    // Taken aside first: adding may queue nothing new, but the lists are cleared after.
    auto ids = std::move(*addBuffSkillBeginList);
    auto adders = std::move(*addBuffSkillAddHolderIndexBeginList);
    addBuffSkillBeginList->clear();
    addBuffSkillAddHolderIndexBeginList->clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Blanked and empty entries are skipped, and 0 is passed as the target since none was
        // queued. If there is still no container, AddBuffSkill puts the buffs back into the lists
        // emptied above.
        if (ids[i] && !ids[i]->empty()) AddBuffSkill(*ids[i], adders[i], 0);
    }
}

void BaseSkillController::OnSkillUse(bool) {
    PropertyHolder* h = holder();
    if (h == nullptr) return;
    // Trigger skills fire first, then the buff container's own triggers, then the chance-based
    // buffs below.
    for (TriggerSkillController* t : useSkillTriggerSkillList) t->UseTriggerSkill(h->index);
    if (isHaveBuffSkill && buffSkillContainer) buffSkillContainer->OnSkillUse();
    // The count is fixed up front so that triggers appended by a buff added in this loop wait for
    // the next use; the second bound covers a list that shrinks meanwhile.
    const std::size_t count = useSkillTriggerBuffSkillList.size();
    for (std::size_t i = 0; i < count && i < useSkillTriggerBuffSkillList.size(); ++i) {
        const config::BuffSkillConfigRow& row = useSkillTriggerBuffSkillList[i]->BuffRow();
        // Drawn before the odds are checked, so a trigger without odds uses up a number too.
        // Moving the draw below the check would change how many numbers are taken and shift later
        // results.
        const int roll = sim::TDRandom::Range(0, 1000, sim::RandomSeedType::Normal);
        if (!row.UseBuffSkillAfterUseSkillProbaility) continue;
        const auto& odds = *row.UseBuffSkillAfterUseSkillProbaility;
        int sum = 0;
        for (std::size_t k = 0; k < odds.size(); ++k) {
            // The odds are cumulative and at most one entry is chosen. With odds 200 and 300, a
            // roll of 150 picks entry 0, a roll of 350 fails against 200 but passes against 500
            // and picks entry 1, and a roll of 700 adds nothing.
            sum += odds[k];
            if (roll < sum) {
                if (isHaveBuffSkill && buffSkillContainer && row.UseBuffSkillAfterUseSkill &&
                    k < row.UseBuffSkillAfterUseSkill->size()) {
                    const auto& buff = *config::BuffSkillConfig::Current().Get((*row.UseBuffSkillAfterUseSkill)[k]);
                    buffSkillContainer->Add(buff, h->index, 0, -1, -1);
                }
                break;
            }
        }
    }
}

// ---- carried between levels -------------------------------------------------------------

void BaseSkillController::Serialize(PlayerDataMap& map, const std::function<bool(SkillControllerSerializeKey)>& allowed) const {
    // An empty filter lets both keys through. An allowed key is written even when its value is
    // empty, which DeSerialize treats as nothing carried.
    const PropertyHolder* h = holder();
    const std::string current = skillHolder && skillHolder->row ? skillHolder->row->Id : std::string();
    const bool lasting = h != nullptr && h->isNeedSerializeTransform();
    if (!allowed || allowed(SkillControllerSerializeKey::BaseSkillControllerSkillHolder)) {
        std::string value;
        // The hook value comes first. During a lasting shape change slot 0, the id saved before a
        // type 0 change, is stored instead of the current holder. Otherwise the current id is
        // stored only if it differs from the base holder, since AutoAddBaseSkillHolder falls back
        // to the base anyway.
        if (!baseSkillHolderHook.empty()) {
            value = baseSkillHolderHook;
        } else if (lasting) {
            value = skillHolderIdBeforeTransformArray && !skillHolderIdBeforeTransformArray->empty()
                        ? (*skillHolderIdBeforeTransformArray)[0]
                        : std::string();
        } else if (skillHolder && h != nullptr && h->propertyConfigRow && current != h->propertyConfigRow->BaseSkillHolder) {
            value = current;
        }
        map[static_cast<int>(SkillControllerSerializeKey::BaseSkillControllerSkillHolder)] = value;
    }
    if (!allowed || allowed(SkillControllerSerializeKey::BaseSkillControllerTransformSkillHolder)) {
        std::string value;
        if (lasting) {
            // The second key is filled only during a lasting shape change: an index below 1 stores
            // the current holder, while index 2, for example, stores slot 2.
            const int t = h->curTransformIndex();
            if (t < 1) {
                value = current;
            } else if (skillHolderIdBeforeTransformArray && t < static_cast<int>(skillHolderIdBeforeTransformArray->size())) {
                value = (*skillHolderIdBeforeTransformArray)[static_cast<std::size_t>(t)];
            }
        }
        map[static_cast<int>(SkillControllerSerializeKey::BaseSkillControllerTransformSkillHolder)] = value;
    }
}

// A missing or empty entry leaves the stored id as it was. The ids are only kept here:
// AutoAddBaseSkillHolder and Transform use them later, so this has to run before them.
void BaseSkillController::DeSerialize(const PlayerDataMap& map) {
    if (const auto it = map.find(static_cast<int>(SkillControllerSerializeKey::BaseSkillControllerSkillHolder));
        it != map.end() && !it->second.empty()) {
        serializeData = it->second;
    }
    if (const auto it = map.find(static_cast<int>(SkillControllerSerializeKey::BaseSkillControllerTransformSkillHolder));
        it != map.end() && !it->second.empty()) {
        transformSerializeSkillHolderId = it->second;
    }
}

void BaseSkillController::Serialize(std::map<int, std::string>& map, const std::function<bool(int)>& allowed) const {
    // The empty filter is handled apart because the lambda below would be a non-empty function
    // that throws std::bad_function_call when it calls the empty one.
    if (!allowed) {
        Serialize(map);
        return;
    }
    Serialize(map, [&allowed](SkillControllerSerializeKey key) { return allowed(static_cast<int>(key)); });
}

void BaseSkillController::DeSerialize(const std::map<int, std::string>& map, const std::function<bool(int)>& allowed) {
    if (!allowed) {
        DeSerialize(map);
        return;
    }
    PlayerDataMap read;
    for (const auto& [key, value] : map) {
        if (allowed(key)) read.emplace(key, value);
    }
    DeSerialize(read);
}

// ---- shape changes ----------------------------------------------------------------------

void BaseSkillController::Transform(const TransformRowData& data, bool isShouldSave) {
    // The slots are created on first use. The current holder's id is saved under data.type before
    // the swap, so TransformReset can restore it; a type outside 0 to 2 saves nothing, but the
    // holder is still changed.
    if (!skillHolderIdBeforeTransformArray) skillHolderIdBeforeTransformArray.emplace(3);
    if (isShouldSave && data.type >= 0 && data.type < static_cast<int>(skillHolderIdBeforeTransformArray->size())) {
        (*skillHolderIdBeforeTransformArray)[static_cast<std::size_t>(data.type)] =
            skillHolder && skillHolder->row ? skillHolder->row->Id : std::string();
    }
    std::string id = transformSerializeSkillHolderId;
    if (id.empty() && data.propertyRow) id = data.propertyRow->BaseSkillHolder;
    CreateSkillHolderSelf(id);
    // The carried id is good for one shape change; later ones take the holder from their own
    // property row.
    transformSerializeSkillHolderId.clear();
}

// A slot that was never filled, or a type out of range, gives an empty id, which clears the holder
// rather than keeping the current one.
void BaseSkillController::TransformReset(int type) {
    std::string id;
    if (skillHolderIdBeforeTransformArray && type >= 0 && type < static_cast<int>(skillHolderIdBeforeTransformArray->size())) {
        id = (*skillHolderIdBeforeTransformArray)[static_cast<std::size_t>(type)];
    }
    CreateSkillHolderSelf(id);
}

void BaseSkillController::TransformData(int fromType, int toType) {
    if (!skillHolderIdBeforeTransformArray) skillHolderIdBeforeTransformArray.emplace(3);
    auto& ids = *skillHolderIdBeforeTransformArray;
    const int n = static_cast<int>(ids.size());
    if (fromType < 0 || fromType >= n || toType < 0 || toType >= n) return;
    // Copies the saved id and leaves the source slot unchanged.
    ids[static_cast<std::size_t>(toType)] = ids[static_cast<std::size_t>(fromType)];
}

// ---- life -------------------------------------------------------------------------------

void BaseSkillController::OnSyncedLateUpdate() {
    PropertyHolder* h = holder();
    // While the scene is changing the character is halted and its buffs do not tick, so their
    // timing stands still for those updates.
    if (isChangingScene && isChangingScene()) {
        if (h != nullptr) h->StopDoingThings();
        if (pauseAllEffectSounds) pauseAllEffectSounds();
        return;
    }
    if (isHaveBuffSkill && buffSkillContainer && h != nullptr) buffSkillContainer->UpdateBuffSkill(h->index);
}

void BaseSkillController::InitAfterPropertyHolderStart() {
    PropertyHolder* h = holder();
    // The container has to exist before the queue is replayed, or the buffs would only be queued
    // again. The holder is created last, and JoinHolder then has the container re-check its
    // property changes.
    if (isHaveBuffSkill && h != nullptr && Factory()) buffSkillContainer = Factory()(*h, *this);
    if (isHaveBuffSkill && !Factory()) {
        engine::UnfilledHook::Report("BaseSkillController.BuffSkillContainerFactory", "battle::buffs::UseControllerBuffSkillContainers");
    }
    if (h == nullptr || !h->_isarmourholdr) ReplayBuffQueue();
    AutoAddBaseSkillHolder();
}

void BaseSkillController::InitAfterPropertyHolderStartNextFrame() {
    PropertyHolder* h = holder();
    // An armour's queued buffs wait for this later call; other characters had theirs replayed at
    // the start.
    if (h != nullptr && h->_isarmourholdr) ReplayBuffQueue();
}

// The holder is stopped but kept, so it is still there after OnCharacterReborn, which only informs
// the buffs.
void BaseSkillController::OnCharacterDead() {
    if (skillHolder) skillHolder->Stop(UserIndex(false));
    if (isHaveBuffSkill && buffSkillContainer) buffSkillContainer->OnCharacterDead();
}

void BaseSkillController::OnCharacterReborn() {
    if (isHaveBuffSkill && buffSkillContainer) buffSkillContainer->OnCharacterReborn();
}

void BaseSkillController::OnCharacterDestroy() {
    if (isHaveBuffSkill && buffSkillContainer) buffSkillContainer->OnCharacterDestroy();
    if (skillHolder) {
        // The callback is cleared first so that nothing done in Destroy can reach this controller
        // through it. The pointer itself is kept until ResetObj or a later holder change.
        skillHolder->onSkillUse = nullptr;
        skillHolder->Destroy();
    }
}

void BaseSkillController::ResetObj() {
    if (buffSkillContainer) {
        // Clean has to come before reset, as the container is gone afterwards.
        buffSkillContainer->Clean();
        buffSkillContainer.reset();
    }
    if (skillHolder) {
        skillHolder->onSkillUse = nullptr;
        // The holder is parked, not destroyed, and the carried id, modifiers and queued buffs are
        // dropped so they do not pass to the next use of the pooled object.
        releasedSkillHolders.push_back(std::move(skillHolder));
    }
    serializeData.clear();
    skillBuffList.clear();
    if (addBuffSkillBeginList) addBuffSkillBeginList->clear();
    if (addBuffSkillAddHolderIndexBeginList) addBuffSkillAddHolderIndexBeginList->clear();
}

// ---- hit buffs --------------------------------------------------------------------------

bool SkillControllerHitBuffs::isHaveBuffSkill() const {
    // The controller is looked up on each call, so no pointer to it can go stale; an object
    // without one reports false and ignores added buffs.
    const auto* c = GetGameObject().GetComponent<BaseSkillController>();
    return c != nullptr && c->isHaveBuffSkill;
}

void SkillControllerHitBuffs::AddBuffSkill(const std::string& buffId, int addHolderIndex, int targetHolderIndex) {
    if (auto* c = GetGameObject().GetComponent<BaseSkillController>()) c->AddBuffSkill(buffId, addHolderIndex, targetHolderIndex);
}

}  // namespace battle::skills
