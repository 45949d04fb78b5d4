/*
 * Runs the buffs of one character. AddRow turns a config row into a live record or, for a delayed
 * row, a pending one that Update starts later. Removal has two steps: the record is cleaned in
 * place and its position queued, and a purge in Update erases it, so walks by position stay valid
 * while buffs add and remove each other. Combat events walk the trigger lists held in the shared
 * state. Init must come before any add, and Clean returns the container to an empty state for its
 * next character.
 */
#include "battle/buffs/BuffSkillContainer.h"

#include <algorithm>
#include <set>
#include <stdexcept>

#include "battle/buffs/PropertyBuffSkill2.h"
#include "battle/buffs/PropertyBuffSkill3.h"
#include "battle/buffs/PropertyBuffSkill4.h"
#include "battle/characters/PropertyHolder.h"
#include "config/tables/BottleConfig.h"
#include "core/appstate/SafeCSObjectPoolManager.h"
#include "platform/engine/ScratchList.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "sim/collections/StateTracker.h"

namespace battle::buffs {

namespace {

bool IdStartsWith(const std::string& id, std::string_view prefix) { return id.rfind(prefix, 0) == 0; }

bool IsTargetOf(const PropertyHolder& a, int kind, const PropertyHolder& b) {
    return a.IsTarget(kind, b.GetGameObject().Layer(), &a == &b, &b);
}

}  // namespace

// Index -1 marks a record as removed, and the walks over the list skip it until it is purged. The
// owner is not touched here, so callers move it out or reset it first.
void BuffSkillData::Clean() {
    skill = nullptr;
    baseBuffSkillConfig.clear();
    index = -1;
    oldIndex = -1;
    destroyTime = -sim::FP::One;
    countId.clear();
}

// The start time is left as it was: a cleaned record is recognised by its index, and AddRow sets a
// new time when the record is reused.
void DelayActiveBuffSkillData::Clean() {
    index = -1;
    row = nullptr;
    addHolderIndex = 0;
    targetHolderIndex = 0;
    countId.clear();
}

void BuffHolderState::Clear() { *this = BuffHolderState{}; }

BuffSkillContainer::~BuffSkillContainer() {
    // The lists' storage serves the next character's first buffs.
    engine::ReturnRoom(freeDelayRecords_);
    engine::ReturnRoom(freeRecords_);
    engine::ReturnRoom(retired_);
    engine::ReturnRoom(buffSkillDataList);
}

// Keeps a removed buff's object alive until Purge, because the removal may have been set off by
// that buff's own code, which still has to return.
void BuffSkillContainer::Retire(std::unique_ptr<BaseBuffSkill> buff) {
    engine::BorrowRoom(retired_);
    retired_.push_back(std::move(buff));
}

void BuffSkillContainer::KeepFree(std::unique_ptr<BuffSkillData> record) {
    engine::BorrowRoom(freeRecords_);
    freeRecords_.push_back(std::move(record));
}

void BuffSkillContainer::KeepFree(std::unique_ptr<DelayActiveBuffSkillData> record) {
    engine::BorrowRoom(freeDelayRecords_);
    freeDelayRecords_.push_back(std::move(record));
}

// The world and holder set here are used by AddRow without a null check, so this must run before
// the first add.
void BuffSkillContainer::Init(BuffWorld& world, PropertyHolder& holder_, const void* parent_, std::string name) {
    world_ = &world;
    holder = &holder_;
    parent = parent_;
    inParentValueName = std::move(name);
    sim::StateTracker::AddTracking(this);
}

int BuffSkillContainer::Add(const BuffRowPtr& row, int addHolderIndex, int targetHolderIndex, int delayIndex,
                            int oldIndex) {
    return AddRow(row, addHolderIndex, targetHolderIndex, delayIndex, oldIndex, {});
}

// Returns the new buff's index, or -1 when the row is refused or only refreshes others. A
// delayIndex other than -1 means a pending buff is now starting, and an oldIndex other than -1
// means a buff is being added again after its replacement changed. The last argument carries the
// count id a pending buff already holds.
int BuffSkillContainer::AddRow(const BuffRowPtr& requested, int addHolderIndex, int targetHolderIndex,
                               int delayIndex, int oldIndex, const std::string& delayCountId) {
    BuffWorld& world = *world_;
    const sim::FP now = world.Now();

    // Refresh-only rows restart the durations of buffs of the listed types and are never added.
    if (requested->RefreshBuffTypeDuration) {
        const auto& types = *requested->RefreshBuffTypeDuration;
        for (const auto& data : buffSkillDataList) {
            // Removed records have no skill to read, and endless buffs have no end to move.
            if (data->index == -1 || data->destroyTime == -sim::FP::One) continue;
            const BuffRow& buffRow = *data->skill->row;
            if (!buffRow.BuffType || !AnyIn(*buffRow.BuffType, types)) continue;
            // The new end comes from the row's plain Duration; bonuses granted when the buff was
            // added are not counted again.
            data->destroyTime = now + Milli(buffRow.Duration);
        }
        return -1;
    }

    // Clearing comes before, and whatever the outcome of, the acceptance checks.
    if (Filled(requested->ClearBuffSkill) && Filled(requested->ClearBuffSkillNum)) {
        if (IdStartsWith(requested->Id, "BottleDelete_")) {
            ClearPotions(*requested);
        } else {
            ClearBy(*requested);
        }
    }

    const std::string baseId = requested->Id;
    BuffRowPtr row = requested;
    // A row with a delay waits under its own id, and its replacement is looked up when it starts.
    // If A is pending and A is replaced by B by the time it fires, B is what starts.
    const bool firstDelayedRequest = delayIndex == -1 && oldIndex == -1 && requested->DelayTriggerTime != 0;
    if (!firstDelayedRequest) row = world.rows.Get(GetBuffSkillReplace(baseId));

    if (!CharacterKindAccepts(*row) || Avoids(*row) || !HasPreBuffType(*row)) return -1;

    std::string countId = delayCountId;
    // The count is taken at the request, so pending buffs fill the limit too: with
    // BuffCanAddTotalNum 2, one live and one pending buff make a third add return -1. A pending
    // buff that starts skips this block, since its count is already held.
    if (delayIndex == -1) {
        if (row->BuffCanAddTotalNum != 0) {
            const auto it = buffNumDic.find(row->Id);
            const int count = it == buffNumDic.end() ? 0 : it->second;
            if (count >= row->BuffCanAddTotalNum) return -1;
            buffNumDic[row->Id] = count + 1;
            countId = row->Id;
        }
        // A buff added again after a replacement change goes live at once, without waiting out the
        // delay a second time.
        if (oldIndex == -1 && row->DelayTriggerTime != 0) {
            auto pending = TakeDelayRecord();
            // Pending and live buffs draw from one index counter. The index returned here is
            // reused when the buff starts, so a caller can delete it by that number before or
            // after the start.
            pending->index = index++;
            pending->row = row;
            pending->addHolderIndex = addHolderIndex;
            pending->targetHolderIndex = targetHolderIndex;
            pending->actveTime = now + Milli(row->DelayTriggerTime);
            pending->countId = countId;
            const int pendingIndex = pending->index;
            delayActiveBuffSkillDataList.push_back(std::move(pending));
            return pendingIndex;
        }
    }

    auto data = TakeRecord();
    BaseBuffSkill* skill = nullptr;
    try {
        std::unique_ptr<BaseBuffSkill> buff = BaseBuffSkill::Registry().Create(row->ClassName);
        // A Duration of -1 means endless and is kept as -1 in fixed point; bonuses are added to
        // finite durations only.
        buff->duration = row->Duration == -1 ? -sim::FP::One : Milli(row->Duration);
        if (row->Duration != -1) AddDurationBonuses(*row, addHolderIndex, buff->duration);
        data->baseBuffSkillConfig = baseId;
        data->index = delayIndex != -1 ? delayIndex : index++;
        // The first index stays attached through replacements. A buff added as 4 and added again
        // as 9 keeps oldIndex 4, so a caller still holding 4 can delete or find it.
        data->oldIndex = oldIndex != -1 ? oldIndex : data->index;
        data->countId = countId;
        skill = buff.get();
        // Ownership goes to the record before Init runs, so the catch block can retire the buff if
        // Init throws. The record joins the list only after Init, so a walk made during Init does
        // not meet it.
        data->owner = std::move(buff);
        data->skill = skill;
        skill->Init(world, *holder, row, addHolderIndex, targetHolderIndex, data->index, this, row->Id);
    } catch (...) {
        // A row the buff cannot take stays a data error, but takes nothing with it: its count
        // is given back, so a later add of the row is judged as if this one never happened.
        GiveBackCount(countId);
        if (data->owner) Retire(std::move(data->owner));
        data->Clean();
        KeepFree(std::move(data));
        throw;
    }
    // Read after Init, so a duration changed by Init is the one that counts.
    data->destroyTime = row->Duration == -1 ? -sim::FP::One : skill->duration + now;

    RaiseHudEvents(*row, *data);
    // Saved first, because the record is moved into the list below and the count checks may remove
    // it again.
    const int added = data->index;
    engine::BorrowRoom(buffSkillDataList);
    buffSkillDataList.push_back(std::move(data));
    RunBuffCountChecks(addHolderIndex, targetHolderIndex);
    return added;
}

// Removes carried-over potions by name. A count of -1 drops every entry of that name, while a
// positive count drops that many from the front: clearing A once from A, B, A leaves B, A. Names
// that are not in the bottle table are ignored.
void BuffSkillContainer::ClearPotions(const BuffRow& row) {
    PotionSlots* slots = world_->characters != nullptr ? world_->characters->Potions(holder->index) : nullptr;
    if (slots == nullptr) return;
    const auto& bottles = config::BottleConfig::Instance();
    std::map<std::string, int, std::less<>> clear;
    const auto& names = *row.ClearBuffSkill;
    const auto& counts = *row.ClearBuffSkillNum;
    for (std::size_t i = 0; i < std::min(names.size(), counts.size()); ++i) {
        if (counts[i] == 0 || !bottles || !bottles->ContainsKey(names[i])) continue;
        clear[names[i]] = counts[i];
    }
    PotionSlots kept;
    // The two lists run in parallel, so only positions present in both are carried over.
    const std::size_t n = std::min(slots->bottleLeftList.size(), slots->bottleLeftTimesList.size());
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& name = slots->bottleLeftList[i];
        const auto it = clear.find(name);
        if (it != clear.end() && it->second == -1) continue;
        if (it != clear.end() && it->second > 0) {
            --it->second;
            continue;
        }
        kept.bottleLeftList.push_back(name);
        kept.bottleLeftTimesList.push_back(slots->bottleLeftTimesList[i]);
    }
    *slots = std::move(kept);
}

// Removes live buffs by the id of the row they run, which is the replacement's id if one applied.
// A positive count removes at most that many in list order, and a negative one removes all.
// Returns whether anything was removed.
bool BuffSkillContainer::ClearBy(const BuffRow& row) {
    // name -> count, in the order names first entered (a later duplicate only changes the count).
    std::vector<std::pair<std::string, int>> clear;
    const auto put = [&clear](const std::string& name, int count) {
        for (auto& entry : clear) {
            if (entry.first == name) {
                entry.second = count;
                return;
            }
        }
        clear.emplace_back(name, count);
    };
    const auto& names = *row.ClearBuffSkill;
    const auto& counts = *row.ClearBuffSkillNum;
    const std::size_t n = std::min(names.size(), counts.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (counts[i] == 0) continue;
        const BuffRowPtr named = world_->rows.TryGet(names[i]);
        if (!named) continue;
        put(names[i], counts[i]);
        if (named->ExtraBuffSkill) {
            // Each extra buff gets the full count of its own: a count of 2 on a row with one extra
            // removes up to two of the row and up to two of the extra.
            for (const std::string& extra : *named->ExtraBuffSkill) put(extra, counts[i]);
        }
    }
    bool any = false;
    for (const auto& [name, count] : clear) {
        int left = count;
        // Cleaning leaves positions unchanged, so the walk can go on after a removal. The size is
        // read on each pass because a buff's OnDelete may lead to new adds.
        for (std::size_t position = 0; position < buffSkillDataList.size(); ++position) {
            BuffSkillData& data = *buffSkillDataList[position];
            if (data.index == -1 || data.skill->row->Id != name) continue;
            if (count > 0 && left == 0) break;
            AddToReturnPoolDataList(data, static_cast<int>(position));
            any = true;
            if (count > 0) --left;
        }
    }
    return any;
}

// A row without a type list suits any character. A row with one needs a shared entry, so a
// character without types is refused, and an empty list on the row refuses everyone.
bool BuffSkillContainer::CharacterKindAccepts(const BuffRow& row) const {
    if (!row.CharacterBuffType) return true;
    const auto& characterRow = holder->propertyConfigRow;
    if (!characterRow || !Filled(characterRow->CharacterBuffType) || row.CharacterBuffType->empty()) return false;
    return AnyIn(*row.CharacterBuffType, *characterRow->CharacterBuffType);
}

bool BuffSkillContainer::Avoids(const BuffRow& row) const {
    if (holder->avoidBuffTypeDic.empty() || !row.BuffType) return false;
    for (const int type : *row.BuffType) {
        if (holder->avoidBuffTypeDic.ContainsKey(type)) return true;
    }
    return false;
}

// Passes when at least one live buff shares at least one of the listed types; pending buffs do not
// count.
bool BuffSkillContainer::HasPreBuffType(const BuffRow& row) const {
    if (!Filled(row.PreBuffType)) return true;
    for (const auto& data : buffSkillDataList) {
        if (data->index == -1) continue;
        const auto& types = data->skill->row->BuffType;
        if (types && AnyIn(*types, *row.PreBuffType)) return true;
    }
    return false;
}

// Adds time granted from both sides: bonuses on the adder's container that apply to this holder,
// and bonuses on this container that apply to the adder. They add up over the row's types, so a
// row with two types that each grant 2 is lengthened by 4. A missing adder means no bonus at all,
// not even the holder's own.
void BuffSkillContainer::AddDurationBonuses(const BuffRow& row, int addHolderIndex, sim::FP& duration) const {
    if (!row.BuffType || world_->characters == nullptr) return;
    PropertyHolder* a = world_->characters->Holder(addHolderIndex);
    if (a == nullptr) return;
    PropertyHolder& b = *holder;
    const BuffSkillContainer* aContainer = world_->characters->Container(addHolderIndex);
    for (const int type : *row.BuffType) {
        if (aContainer != nullptr) {
            if (const auto it = aContainer->state.addTimeDic.find(type); it != aContainer->state.addTimeDic.end()) {
                for (const auto& [kind, seconds] : it->second) {
                    if (IsTargetOf(*a, kind, b)) duration += seconds;
                }
            }
        }
        // When the character buffs itself both containers are the same, and without this test its
        // bonuses would count twice.
        if (&b != a) {
            if (const auto it = state.addTimeDic.find(type); it != state.addTimeDic.end()) {
                for (const auto& [kind, seconds] : it->second) {
                    if (IsTargetOf(b, kind, *a)) duration += seconds;
                }
            }
        }
    }
}

void BuffSkillContainer::RaiseHudEvents(const BuffRow& row, const BuffSkillData& data) {
    if (!world_->raiseEvent) return;
    // The names carry the holder's index; they are made again only when it changes.
    if (hudEventsIndex_ != holder->index) {
        hudEventsIndex_ = holder->index;
        const std::string suffix = std::to_string(holder->index);
        hudEvents_ = {kStateBarEvent + suffix, kSingleIconEvent + suffix, kGridEvent + suffix};
    }
    // A value of 2 silences the state bar and single icon events; the grid event depends only on
    // its sprite and on the local player.
    const bool slider = holder->IsNotNeedBuffSlider != 2;
    if (Filled(row.UIStateSprite) && slider) world_->raiseEvent(hudEvents_[0], data, *holder);
    if (!row.UISingleSprite.empty() && slider) world_->raiseEvent(hudEvents_[1], data, *holder);
    if (!row.UISpecialSprite.empty() && holder->isLocalPlayerHolder) {
        world_->raiseEvent(hudEvents_[2], data, *holder);
    }
}

// Picks whom the checks act on. A target that is missing or dead gives way to the adder, and if
// the adder is the holder itself, to the holder's current target, or index 0 when it has none.
void BuffSkillContainer::RunBuffCountChecks(int addHolderIndex, int targetHolderIndex) {
    if (!state.hasCheckSelfBuffTypeNumList) return;
    int checkTarget = targetHolderIndex;
    PropertyHolder* target = world_->characters ? world_->characters->Holder(targetHolderIndex) : nullptr;
    if (target == nullptr || target->isDead()) {
        checkTarget = addHolderIndex;
        if (addHolderIndex == holder->index) {
            PropertyHolder* current = holder->GetTarget();
            checkTarget = current != nullptr ? current->index : 0;
        }
    }
    // Walks a copy, since a check may add or remove buffs and so change the list.
    const std::vector<ICheckBuffTypeNum*> checks = state.checkSelfBuffTypeNumList;
    for (ICheckBuffTypeNum* check : checks) check->Check(*holder, checkTarget);
}

// Follows the first replacement of each id to the end of the chain: with A to B and B to C, A
// gives C. The result may refer to the argument itself, so the string passed in must outlive the
// use of the result.
const std::string& BuffSkillContainer::GetBuffSkillReplace(const std::string& id) const {
    const std::string* current = &id;
    // Only a chain of replacements keeps the ids it went through.
    std::set<std::string_view> visited;
    for (;;) {
        const auto it = state.replaceBuffSkillDic.find(*current);
        if (it == state.replaceBuffSkillDic.end() || it->second.empty()) return *current;
        if (visited.empty()) visited.insert(id);
        const std::string& next = it->second.front();
        // An id seen before means the chain loops. With A to B and B to A, a lookup of A logs an
        // error and stops at B instead of running forever.
        if (!visited.insert(next).second) {
            engine::Logger::Error("Buff replacement chain of " + id + " returns to " + next + "; stopped at " + *current);
            return *current;
        }
        current = &next;
    }
}

// An empty id means no count was taken, so buffs without a limit pass through here unchanged.
void BuffSkillContainer::GiveBackCount(const std::string& countId) {
    if (countId.empty()) return;
    const auto it = buffNumDic.find(countId);
    if (it == buffNumDic.end()) return;
    it->second -= 1;
}

// Takes a live buff out of action; the caller makes sure the record is not already cleaned. The
// count is freed before OnDelete, so an add made from there sees the freed place. OnDelete still
// needs the skill, so retiring and cleaning follow it. The slot itself stays until Purge.
void BuffSkillContainer::AddToReturnPoolDataList(BuffSkillData& data, int position) {
    GiveBackCount(data.countId);
    data.skill->OnDelete();
    Retire(std::move(data.owner));
    data.Clean();
    returnPoolDataList.push_back(position);
}

void BuffSkillContainer::DeleteBuffSkillDataIndex(int position, bool includeExtraBuffSkills) {
    BuffSkillData& data = *buffSkillDataList[static_cast<std::size_t>(position)];
    if (data.index == -1) return;
    if (includeExtraBuffSkills && data.skill->extraBuffSkillIndexList) {
        // Copied because removing the buff clears the record's way to its skill. The buff goes
        // first, so an extra whose removal leads back here finds it already gone.
        const std::vector<int> extras = *data.skill->extraBuffSkillIndexList;
        AddToReturnPoolDataList(data, position);
        for (const int extra : extras) Delete(extra);
        return;
    }
    AddToReturnPoolDataList(data, position);
}

// A pending buff never had a skill object, so only its count has to be undone.
void BuffSkillContainer::DeleteDelayActiveBuffSkillDataIndex(int position) {
    DelayActiveBuffSkillData& data = *delayActiveBuffSkillDataList[static_cast<std::size_t>(position)];
    if (data.index == -1) return;
    GiveBackCount(data.countId);
    data.Clean();
    returnPoolDelayDataList.push_back(position);
}

void BuffSkillContainer::Delete(int buffIndex) {
    // Cleaned pending records also carry -1, so without this test the second loop would match one
    // of them.
    if (buffIndex == -1) return;
    for (std::size_t position = 0; position < buffSkillDataList.size(); ++position) {
        const BuffSkillData& data = *buffSkillDataList[position];
        if (data.index == -1) continue;
        // Matches the current or the original index, and stops at the first hit.
        if (data.index == buffIndex || data.oldIndex == buffIndex) {
            DeleteBuffSkillDataIndex(static_cast<int>(position), true);
            return;
        }
    }
    for (std::size_t position = 0; position < delayActiveBuffSkillDataList.size(); ++position) {
        if (delayActiveBuffSkillDataList[position]->index == buffIndex) {
            DeleteDelayActiveBuffSkillDataIndex(static_cast<int>(position));
            return;
        }
    }
}

// One tick, in a fixed order: update the buffs, expire them, erase what was removed, then start
// pending buffs that are due. A buff started at the end gets its first Update on the next tick.
void BuffSkillContainer::Update(PropertyHolder& holder_) {
    // The size is fixed up front, so buffs added by these updates wait for the next tick.
    const std::size_t n = buffSkillDataList.size();
    for (std::size_t i = 0; i < n; ++i) {
        BuffSkillData& data = *buffSkillDataList[i];
        if (data.index != -1) data.skill->Update(holder_);
    }
    CheckSkill();
    Purge();

    const sim::FP now = world_->Now();
    const std::size_t m = delayActiveBuffSkillDataList.size();
    for (std::size_t i = 0; i < m; ++i) {
        DelayActiveBuffSkillData& pending = *delayActiveBuffSkillDataList[i];
        if (pending.index == -1 || pending.actveTime > now) continue;
        // The values are copied and the record cleaned before AddRow runs, so a nested call cannot
        // find this buff still pending and it cannot start twice.
        const BuffRowPtr row = pending.row;
        const int pendingIndex = pending.index;
        const std::string countId = pending.countId;
        const int add = pending.addHolderIndex;
        const int target = pending.targetHolderIndex;
        pending.Clean();
        returnPoolDelayDataList.push_back(static_cast<int>(i));
        // A start that is refused gives its stacking count back, under the id it was taken under.
        if (AddRow(row, add, target, pendingIndex, -1, countId) == -1) GiveBackCount(countId);
    }
    PurgeDelay();
}

// Removes buffs whose end time has been reached. Only the expired buff itself goes; unlike Delete,
// this does not follow its list of extra buffs.
void BuffSkillContainer::CheckSkill() {
    const sim::FP now = world_->Now();
    for (std::size_t i = buffSkillDataList.size(); i-- > 0;) {
        BuffSkillData& data = *buffSkillDataList[i];
        if (data.index == -1) continue;
        if (data.skill->isStopDuration) {
            // Moves the end by the tick's length so the time left stands still: an end of 10 with
            // a tick of 0.5 becomes 10.5. Endless buffs keep their marker.
            if (data.destroyTime != -sim::FP::One) data.destroyTime += world_->DeltaTime();
            continue;
        }
        if (data.destroyTime != -sim::FP::One && now >= data.destroyTime) {
            if (world_->characters != nullptr) {
                // Must come before the removal, which clears the skill that the row id is read
                // from.
                world_->characters->ChangeNewSkill(holder->index, data.skill->row->Id, false);
            }
            AddToReturnPoolDataList(data, static_cast<int>(i));
        }
    }
}

// Erases queued positions from highest to lowest, so the lower ones stay valid: with 3 and 1
// queued, erasing 1 first would shift the record at 3 to 2. The retired objects are destroyed
// last, so this must not run while one of their methods is still on the stack.
void BuffSkillContainer::Purge() {
    std::sort(returnPoolDataList.begin(), returnPoolDataList.end());
    for (std::size_t k = returnPoolDataList.size(); k-- > 0;) {
        const auto position = static_cast<std::size_t>(returnPoolDataList[k]);
        auto record = std::move(buffSkillDataList[position]);
        buffSkillDataList.erase(buffSkillDataList.begin() + static_cast<std::ptrdiff_t>(position));
        KeepFree(std::move(record));
    }
    returnPoolDataList.clear();
    retired_.clear();
}

void BuffSkillContainer::PurgeDelay() {
    std::sort(returnPoolDelayDataList.begin(), returnPoolDelayDataList.end());
    for (std::size_t k = returnPoolDelayDataList.size(); k-- > 0;) {
        const auto position = static_cast<std::size_t>(returnPoolDelayDataList[k]);
        auto record = std::move(delayActiveBuffSkillDataList[position]);
        delayActiveBuffSkillDataList.erase(delayActiveBuffSkillDataList.begin() + static_cast<std::ptrdiff_t>(position));
        KeepFree(std::move(record));
    }
    returnPoolDelayDataList.clear();
}

// Swaps buffs whose replacement has changed. Each is deleted and added again from its base row,
// and AddRow looks up the present replacement, so a buff also returns to its base row when the
// replacement is gone. The new buff runs its full duration from now.
void BuffSkillContainer::RefreshBuffSkillReplace() {
    const std::size_t n = buffSkillDataList.size();
    for (std::size_t i = 0; i < n; ++i) {
        BuffSkillData& data = *buffSkillDataList[i];
        if (data.index == -1) continue;
        if (GetBuffSkillReplace(data.baseBuffSkillConfig) == data.skill->row->Id) continue;
        // Read before Delete, which cleans the record these values come from.
        const int oldIndex = data.oldIndex;
        const std::string baseId = data.baseBuffSkillConfig;
        const int add = data.skill->addHolderIndex;
        const int target = data.skill->targetHolderIndex;
        Delete(data.index);
        Add(world_->rows.Get(baseId), add, target, -1, oldIndex);
    }
}

// Applies newly gained immunities to buffs already accepted, removing live ones with their extras
// and pending ones before they start.
void BuffSkillContainer::RefreshAvoid() {
    if (holder->avoidBuffTypeDic.empty()) return;
    for (std::size_t i = 0; i < buffSkillDataList.size(); ++i) {
        BuffSkillData& data = *buffSkillDataList[i];
        if (data.index != -1 && Avoids(*data.skill->row)) DeleteBuffSkillDataIndex(static_cast<int>(i), true);
    }
    for (std::size_t i = 0; i < delayActiveBuffSkillDataList.size(); ++i) {
        DelayActiveBuffSkillData& data = *delayActiveBuffSkillDataList[i];
        if (data.index != -1 && Avoids(*data.row)) DeleteDelayActiveBuffSkillDataIndex(static_cast<int>(i));
    }
}

// Like the walks below, this reads the size on each pass, so buffs appended by a call are visited
// too.
void BuffSkillContainer::StopAllBuffSkill() {
    for (std::size_t i = 0; i < buffSkillDataList.size(); ++i) {
        if (buffSkillDataList[i]->index != -1) buffSkillDataList[i]->skill->Stop();
    }
}

void BuffSkillContainer::OnCharacterDead() {
    for (std::size_t i = 0; i < buffSkillDataList.size(); ++i) {
        if (buffSkillDataList[i]->index != -1) buffSkillDataList[i]->skill->OnCharacterDead();
    }
}

void BuffSkillContainer::OnCharacterReborn() {
    for (std::size_t i = 0; i < buffSkillDataList.size(); ++i) {
        if (buffSkillDataList[i]->index != -1) buffSkillDataList[i]->skill->OnCharacterReborn();
    }
}

void BuffSkillContainer::OnCharacterDestroy() {
    for (std::size_t i = 0; i < buffSkillDataList.size(); ++i) {
        if (buffSkillDataList[i]->index != -1) buffSkillDataList[i]->skill->OnCharacterDestroy();
    }
}

void BuffSkillContainer::CheckAllAddProperty() {
    for (std::size_t i = 0; i < buffSkillDataList.size(); ++i) {
        if (buffSkillDataList[i]->index != -1) buffSkillDataList[i]->skill->CheckAddProperty(false);
    }
}

namespace {
// Walks a copy, so that buffs added or removed by the calls do not disturb the walk. The copy is
// a pooled list while a scene runs (the walks run on every hit).
template <class T, class F>
void WalkCopy(const std::vector<T*>& list, F&& call) {
    if (list.empty()) return;
    // Without a running scene the copy is an ordinary vector and the pool is not touched.
    if (engine::World::TryCurrent() == nullptr) {
        const std::vector<T*> copy = list;
        for (T* item : copy) call(*item);
        return;
    }
    core::SafeCSObjectPoolManager& pools = core::SafeCSObjectPoolManager::Instance();
    std::unique_ptr<std::vector<T*>> copy = pools.Get<std::vector<T*>>();
    copy->assign(list.begin(), list.end());
    // An item taken off the list during the walk is still called. Buffs of this container stay
    // valid for that, because Retire holds them until Purge.
    for (T* item : *copy) call(*item);
    copy->clear();
    pools.Return(std::move(copy));
}
}  // namespace

// A critical hit sets off the critical lists in addition to the attack lists, and skills run
// before buffs.
void BuffSkillContainer::OnAttackHit(const DamageParam& param, bool isCritical) {
    WalkCopy(state.attackTriggerSkill, [&](ITriggerSkillController& t) { t.UseSkill(param); });
    if (isCritical) WalkCopy(state.criticalTriggerSkill, [&](ITriggerSkillController& t) { t.UseSkill(param); });
    WalkCopy(state.attackTriggerBuffSkill, [&](PropertyBuffSkill2& b) { b.AddBuffSkill(param); });
    if (isCritical) WalkCopy(state.criticalTriggerBuffSkill, [&](PropertyBuffSkill2& b) { b.AddBuffSkill(param); });
}

void BuffSkillContainer::OnBeHit(const DamageParam& param) {
    WalkCopy(state.beHitTriggerSkill, [&](ITriggerSkillController& t) { t.UseSkill(param); });
    WalkCopy(state.beHitTriggerBuffSkill, [&](PropertyBuffSkill2& b) { b.AddBuffSkill(param); });
}

void BuffSkillContainer::OnKill(const DamageParam& param) {
    WalkCopy(state.killTriggerSkill, [&](ITriggerSkillController& t) { t.UseSkill(param); });
    WalkCopy(state.killTriggerBuffSkill, [&](PropertyBuffSkill2& b) { b.AddBuffSkill(param); });
}

void BuffSkillContainer::OnSkillUse() {
    // The holder is null before Init and after Clean.
    if (holder == nullptr) return;
    WalkCopy(state.useSkillTriggerSkillList, [](ITriggerSkillController& t) { t.UseSkill(); });
    const std::vector<PropertyBuffSkill2*> buffs = state.useSkillTriggerBuffSkillList;
    for (PropertyBuffSkill2* buff : buffs) {
        // One draw per buff; the first entry whose running sum of odds passes it is added.
        const int draw = world_->Range(0, 1000);
        // Fetched again by id, so odds amended in this match are used even if the buff still holds
        // the table's row. The draw is made before the lists are checked, so a buff without odds
        // also uses one up.
        const BuffRowPtr current = world_->rows.Get(buff->row->Id);
        if (!current->UseBuffSkillAfterUseSkillProbaility || !current->UseBuffSkillAfterUseSkill) continue;
        const auto& odds = *current->UseBuffSkillAfterUseSkillProbaility;
        const auto& ids = *current->UseBuffSkillAfterUseSkill;
        int sum = 0;
        // With odds 200 and 300, a draw of 150 takes the first entry, 450 the second because it is
        // below 500, and 700 adds nothing.
        for (std::size_t k = 0; k < odds.size(); ++k) {
            sum += odds[k];
            if (draw >= sum) continue;
            // An odds entry with no id at its position adds nothing.
            if (k < ids.size()) Add(world_->rows.Get(ids[k]), holder->index, 0);
            break;
        }
    }
}

void BuffSkillContainer::OnAddBulletNum(const DamageParam& param) {
    WalkCopy(state.addBulletNumList, [&](PropertyBuffSkill3& b) { b.AddBulletNum(param); });
}

void BuffSkillContainer::OnReload() {
    WalkCopy(state.reloadTriggerBuffSkillList, [](PropertyBuffSkill4& b) { b.AddBuffAfterReload(); });
    WalkCopy(state.reloadTriggerUseSkillList, [](PropertyBuffSkill4& b) { b.UseSkillAfterReload(); });
}

// Accepts the original index as Delete does, but looks only at live buffs, so one still pending
// gives null.
BaseBuffSkill* BuffSkillContainer::Find(int buffIndex) const {
    for (const auto& data : buffSkillDataList) {
        if (data->index != -1 && (data->index == buffIndex || data->oldIndex == buffIndex)) return data->skill;
    }
    return nullptr;
}

// Records cleaned but not yet purged are left out, so this can be lower than the list's size.
int BuffSkillContainer::LiveCount() const {
    return static_cast<int>(std::count_if(buffSkillDataList.begin(), buffSkillDataList.end(),
                                          [](const auto& data) { return data->index != -1; }));
}

// Destroys the buffs without calling OnDelete, so they get no chance to undo their effects here.
// The records go to the free lists for reuse. Indexes start again from 0, so one kept from before
// may later name a different buff.
void BuffSkillContainer::Clean() {
    index = 0;
    holder = nullptr;
    parent = nullptr;
    for (auto& data : buffSkillDataList) {
        data->owner.reset();
        data->Clean();
        KeepFree(std::move(data));
    }
    for (auto& data : delayActiveBuffSkillDataList) {
        data->Clean();
        KeepFree(std::move(data));
    }
    buffSkillDataList.clear();
    delayActiveBuffSkillDataList.clear();
    returnPoolDataList.clear();
    returnPoolDelayDataList.clear();
    buffNumDic.clear();
    retired_.clear();
    state.Clear();
}

// Records are cleaned before they enter the free list, so a reused one starts with no index, skill
// or count.
std::unique_ptr<BuffSkillData> BuffSkillContainer::TakeRecord() {
    if (freeRecords_.empty()) return std::make_unique<BuffSkillData>();
    auto record = std::move(freeRecords_.back());
    freeRecords_.pop_back();
    return record;
}

std::unique_ptr<DelayActiveBuffSkillData> BuffSkillContainer::TakeDelayRecord() {
    if (freeDelayRecords_.empty()) return std::make_unique<DelayActiveBuffSkillData>();
    auto record = std::move(freeDelayRecords_.back());
    freeDelayRecords_.pop_back();
    return record;
}

}  // namespace battle::buffs
