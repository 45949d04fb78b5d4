/*
 * Turns a skill row, a buff row or a carried text into a TransformRowData and applies it to a
 * character's three shape slots. UseSkill applies it at once to a living user and through a timer
 * to one at 0 hit points, with isTransformOnDead as the mark that the change is still awaited.
 * Both ways end in ApplyRecord, which numbers the record and settles the slots, followed by a
 * refresh of the shape buffs. TransformBuffSkill calls MakeRecord and ApplyRecord directly and
 * does its own refresh.
 */
#include "battle/buffs/TransformSkill.h"

#include "battle/buffs/SkillWorldLink.h"
#include "battle/buffs/TransformBuffSkill.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyManager.h"
#include "config/tables/BuffSkillConfig.h"
#include "config/tables/PrefabInitConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/SkillConfig.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"

namespace battle::buffs {

void TransformSkill::Register() { skills::BaseSkill::Registry().Register<TransformSkill>("TransformSkill"); }

// The row's TransformPath leads to a prefab row, whose Value1 is the id of the property row the
// character takes. The time is 0, meaning no end, and the text keeps the row's kind and id so that
// ParseRecord can build the same record again.
TransformRowData TransformSkill::MakeRecord(const config::SkillConfigRow& skillRow) {
    TransformRowData data;
    data.type = skillRow.TransformType;
    data.transformTime = 0;
    data.transformEffect = skillRow.TransformEffect;
    const auto prefab = config::PrefabInitConfig::Current().Get(skillRow.TransformPath);
    data.propertyRow = config::PropertyConfig::Current().Get(prefab->Value1);
    data.prefabInitRow = prefab;
    data.serializeText.assign("0", skillRow.Id);
    return data;
}

bool TransformSkill::RefuseShield(const PropertyHolder& holder, const BuffWorld* buffs) {
    // Without linked buffs there is nothing to ask about shields, so the change is not refused.
    if (buffs == nullptr || buffs->characters == nullptr || !buffs->characters->IsShield(holder.index)) return false;
    engine::Logger::Error(holder.GetGameObject().Name() + " " +
                          (holder.propertyConfigRow ? holder.propertyConfigRow->ID : std::string()) + "为护盾，不能变身");
    return true;
}

void TransformSkill::Transform(PropertyHolder& holder) { Transform(holder, *skillRow, SkillWorldLink<BuffWorld>::Get(world_)); }

void TransformSkill::UseSkill(int holderIndex) {
    BaseSkill::UseSkill(holderIndex);
    PropertyHolder* holder = PropertyManager::Instance().GetHolder(holderIndex);
    if (holder == nullptr) return;
    BuffWorld* buffs = SkillWorldLink<BuffWorld>::Get(world_);
    if (RefuseShield(*holder, buffs)) return;
    // A holder without a health object counts as living and changes at once.
    if (holder->health() == nullptr || !holder->health()->IsHealthZero()) {
        Transform(*holder, *skillRow, buffs);
        return;
    }
    // Set before the timer starts, since the callback gives up when it finds this mark cleared.
    holder->isTransformOnDead = true;
    // HolderType 1 waits 0.5; other types, and a holder without a property row, wait 2.
    const bool isStatic = holder->propertyConfigRow && holder->propertyConfigRow->HolderType == 1;
    const sim::FP wait = isStatic ? sim::FP::Half : sim::FP(2);
    // Not recorded: a stop does not cancel the change (the character would stay down).
    world_->timer->SetTimer(
        [row = skillRow, ref = engine::Ref<PropertyHolder>(holder), holderIndex, buffs](int) {
            PropertyHolder* h = ref.Get();
            // The same live character: not destroyed, still registered under the index it had,
            // and still waiting for this change (a pooled reuse clears the wait).
            if (h == nullptr || h->index != holderIndex || PropertyManager::Instance().GetHolder(holderIndex) != h ||
                !h->isTransformOnDead) {
                return;
            }
            // The character is brought back before it takes the shape, and the mark is cleared
            // last, so it is still set while both calls run.
            h->Reborn(false, false);
            Transform(*h, *row, buffs);
            h->isTransformOnDead = false;
        },
        wait);
}

TransformRowData TransformSkill::MakeRecord(const config::BuffSkillConfigRow& buffRow) {
    TransformRowData data;
    data.type = buffRow.TransformType;
    // A Duration of -1 means the buff has no end, which the record writes as 0.
    data.transformTime = buffRow.Duration == -1 ? 0 : buffRow.Duration;
    data.transformEffect = buffRow.TransformEffect;
    const auto prefab = config::PrefabInitConfig::Current().Get(buffRow.TransformPath);
    data.propertyRow = config::PropertyConfig::Current().Get(prefab->Value1);
    data.prefabInitRow = prefab;
    data.serializeText.assign("1", buffRow.Id);
    return data;
}

// The first character picks the table and the rest is the id: "012" looks up skill row "12", "112"
// buff row "12". A text shorter than two characters or with another first character is refused. On
// failure data keeps what it held, because it is assigned only after MakeRecord has returned.
bool TransformSkill::ParseRecord(const std::string& text, TransformRowData& data) {
    if (text.size() < 2 || (text[0] != '0' && text[0] != '1')) {
        engine::Logger::Error("carried shape change '" + text + "' is no skill or buff row");
        return false;
    }
    const std::string id = text.substr(1);
    try {
        if (text[0] == '0') {
            const auto row = config::SkillConfig::Current().TryGet(id);
            if (row) data = MakeRecord(*row);
            if (row) return true;
        } else {
            const auto row = config::BuffSkillConfig::Current().TryGet(id);
            if (row) data = MakeRecord(*row);
            if (row) return true;
        }
    } catch (const std::exception& e) {
        // An exception from the lookups, including those MakeRecord makes for the shape's rows,
        // ends as a logged false and does not reach the caller.
        engine::Logger::Error("carried shape change '" + text + "': " + e.what());
        return false;
    }
    engine::Logger::Error("carried shape change '" + text + "': no such row");
    return false;
}

void TransformSkill::Transform(PropertyHolder& holder, const config::SkillConfigRow& skillRow, BuffWorld* buffs) {
    (void)ApplyRecord(holder, MakeRecord(skillRow));
    BuffSkillContainer* container =
        buffs != nullptr && buffs->characters != nullptr ? buffs->characters->Container(holder.index) : nullptr;
    // No buff owns a change made by a skill, so none is excepted from the check.
    if (container != nullptr) BuffSkillRefreshState(*container, nullptr);
}

int TransformSkill::ApplyRecord(PropertyHolder& holder, TransformRowData record) {
    if (!IsShapeSlot(record.type)) {
        // The text is the table's kind ("0" skill, "1" buff) and the row's id.
        const std::string_view text = record.serializeText;
        const char* table = !text.empty() && text[0] == '1' ? "BuffSkillConfig" : "SkillConfig";
        engine::Logger::Error(std::string(table) + " " + std::string(text.empty() ? text : text.substr(1)) + " TransformType " +
                              std::to_string(record.type) + " is not a shape slot (0 to 2); no shape change");
        return -1;
    }
    // Only compared for identity within one character's slots.
    static int running = 0;
    // Incremented before use, so the first record gets 1 and the 0 a TransformBuffSkill starts
    // with never matches.
    record.index = ++running;
    const int from = holder.curTransformIndex();
    const int to = record.type;
    bool save = false;
    // Going from slot 2 to slot 1 in these scenes saves and skips the copy made for other downward
    // changes.
    if (from == 2 && to == 1 && CharacterServices::Get().SceneName().find("DreamDramaMap") != std::string::npos) {
        save = true;
    } else {
        // Going up, such as from 0 to 1, saves. Going down, such as from 2 to 1, does not, but
        // copies the data down first if the lower slot is empty. Staying in the same slot does
        // neither.
        save = from < to;
        if (to < from && !holder.transformRowDataArray[static_cast<std::size_t>(to)]) holder.TransformData(from, to);
    }
    holder.Transform(record, save);
    // A change into slot 0 empties slots 1 and 2, one into slot 1 empties slot 2, and one into
    // slot 2 empties nothing.
    for (int slot = to + 1; slot < 3; ++slot) holder.transformRowDataArray[static_cast<std::size_t>(slot)].reset();
    return record.index;
}

}  // namespace battle::buffs
