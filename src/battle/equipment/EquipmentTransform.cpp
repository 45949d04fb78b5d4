// Equipment across shape changes: the loadout is saved when a change that saves begins, the
// shape's base and talent cards replace those of the earlier changes in its slots, the shape's
// weapon is given, and the saved loadout comes back when the change ends.
#include <algorithm>

#include "battle/equipment/EquipmentManager.h"
#include "battle/equipment/EquipmentServices.h"
#include "platform/engine/Logger.h"
#include "platform/engine/ScratchList.h"

namespace battle::equipment {

namespace {

constexpr const char* kGuideScene = "BeginnerGuideStage1";

// Only labels the log line in ThrowShapeCards. A shape without a property row leaves the middle
// part empty: type 2 with text "x" gives "2__x".
std::string ShapeText(const TransformRowData& shape) {
    return std::to_string(shape.type) + "_" + (shape.propertyRow ? shape.propertyRow->ID : std::string()) + "_" +
           shape.serializeText.str();
}

// Looks at direct children only, by exact name; a WeaponPos deeper in the hierarchy does not
// count.
bool HasWeaponPos(const PropertyHolder& holder) {
    const engine::GameObject& go = holder.GetGameObject();
    for (std::size_t i = 0; i < go.ChildCount(); ++i) {
        if (go.Child(i).Name() == "WeaponPos") return true;
    }
    return false;
}

}  // namespace

// A type outside 0 to 2 changes nothing, because it indexes the saved loadouts. The order matters:
// weapons are serialized before they are destroyed, and earlier cards are thrown before the new
// ones are picked up, so that the search by id cannot hit a card this shape has just given.
void EquipmentManager::Transform(const TransformRowData& shape, bool isShouldSave) {
    PropertyHolder& holder = *propertyHolder();
    if (shape.type < 0 || shape.type > 2) return;
    if (!weaponRowListBeforeTransformList) weaponRowListBeforeTransformList.emplace();
    if (isShouldSave) {
        std::vector<std::string>& saved = (*weaponRowListBeforeTransformList)[static_cast<std::size_t>(shape.type)];
        saved.clear();
        engine::BorrowRoom(saved);  // a new character's first save takes a gone one's storage
        // The main weapon goes in first because TransformReset takes the front entry as the main
        // one and the rest as extras. With no main weapon the extras are not written either, and
        // the list stays empty.
        if (const weapons::BaseWeapon* w = weapon.Get()) {
            saved.push_back(GetWeaponSerialize(*w));
            if (extraWeaponList) {
                for (const auto& ref : *extraWeaponList) {
                    if (const weapons::BaseWeapon* extra = ref.Get()) saved.push_back(GetWeaponSerialize(*extra));
                }
            }
        }
    }
    // In the guide scene the weapons stay as they are and only the cards change; the loadout above
    // is saved all the same.
    const bool inGuide = EquipmentServices::Get().SceneName() == kGuideScene;
    if (!inGuide) {
        if (weapons::BaseWeapon* w = weapon.Get()) w->DisactiveWeapon();
        DestroyAllWeapon(true);
    }
    // Visits the filled slots from the shape's own type upward. For type 1 that is slot 1 and
    // those after it, while slot 0 keeps its cards.
    const auto earlierShapes = [&holder, &shape](const auto& each) {
        for (std::size_t slot = static_cast<std::size_t>(shape.type); slot < holder.transformRowDataArray.size(); ++slot) {
            if (holder.transformRowDataArray[slot]) each(*holder.transformRowDataArray[slot]);
        }
    };
    earlierShapes([this](const TransformRowData& earlier) { ThrowBaseCard(earlier); });
    const config::PropertyConfig::Row* row = shape.propertyRow.get();
    if (row != nullptr && row->BaseCard) {
        for (const std::string& id : *row->BaseCard) PickUpBaseCard(config::CardConfig::Current().Get(id));
    }
    earlierShapes([this](const TransformRowData& earlier) { ThrowTalentCard(earlier); });
    if (row != nullptr && row->TalentCard) {
        for (const std::string& id : *row->TalentCard) {
            // Given once: a talent card a shape change gave before and still held is not given
            // again (one thrown since by other means is).
            const auto given = std::find(transformTalentCardList.begin(), transformTalentCardList.end(), id);
            if (given != transformTalentCardList.end()) {
                // A missing talentCardList counts as not held.
                const bool held = talentCardList && std::any_of(talentCardList->begin(), talentCardList->end(),
                                                                [&id](const auto& c) { return c->row->ID == id; });
                if (held) continue;
                // The stale entry goes before the id is pushed again below, so regiving a card
                // leaves one record of it rather than two.
                transformTalentCardList.erase(given);
            }
            PickUpTalentdCard(config::CardConfig::Current().Get(id));
            transformTalentCardList.push_back(id);
        }
    }
    if (inGuide) return;
    if (row != nullptr && !row->BaseWeapon.empty() && HasWeaponPos(holder)) {
        if (weapons::BaseWeapon* made = MakeWeapon(row->BaseWeapon, std::string(), sim::TDVector2())) PickUpEquipment(*made, false);
        return;
    }
    // Reached when the shape names no weapon or the holder has no WeaponPos. The old weapons are
    // already destroyed by then, so the change is announced here.
    LocalEvent("GameEventOnWeaponChange", &holder);
}

// The cards a shape gave (its row's BaseCard or TalentCard ids, last first): the first card of
// the list with each id goes; an id no longer held is logged and skipped.
void EquipmentManager::ThrowShapeCards(const TransformRowData& shape, bool talent) {
    const config::PropertyConfig::Row* row = shape.propertyRow.get();
    // The conditional yields a temporary, which the const reference keeps alive until the function
    // returns. A missing row and a missing list both end at the check below.
    const config::ConfigList<std::string>& ids = row == nullptr ? nullptr : (talent ? row->TalentCard : row->BaseCard);
    if (!ids) return;
    // A reference, not a copy: the index is looked up afresh for each id, in the list as the
    // previous throws left it.
    const std::optional<CardList>& list = talent ? talentCardList : baseCardList;
    for (auto id = ids->rbegin(); id != ids->rend(); ++id) {
        int index = -1;
        for (std::size_t i = 0; list && i < list->size(); ++i) {
            if ((*list)[i]->row->ID == *id) {
                index = static_cast<int>(i);
                break;
            }
        }
        if (index < 0) {
            engine::Logger::Error(GetGameObject().Name() + "在TransformReset还原不存在" + *id + " " + ShapeText(shape));
            continue;
        }
        if (!talent) {
            ThrowBaseCard(index);
            continue;
        }
        ThrowTalentCard(index);
        // The record goes with the card, so a later Transform gives this id without first checking
        // whether it is held.
        const auto given = std::find(transformTalentCardList.begin(), transformTalentCardList.end(), *id);
        if (given != transformTalentCardList.end()) transformTalentCardList.erase(given);
    }
}

// Takes a shape; ThrowShapeCards calls the overload that takes an index, so the two do not
// recurse.
void EquipmentManager::ThrowBaseCard(const TransformRowData& shape) { ThrowShapeCards(shape, false); }

void EquipmentManager::ThrowTalentCard(const TransformRowData& shape) { ThrowShapeCards(shape, true); }

// Rebuilds a weapon from one saved entry, split at the first caret: "Gun^Red" gives "Gun" to
// MainWeaponName and "Red" as the skin. Without a caret, substr up to npos takes the whole entry
// and the skin is empty.
weapons::BaseWeapon* EquipmentManager::GetWeaponObj(const std::string& entry) {
    const std::size_t caret = entry.find('^');
    const std::string name = MainWeaponName(entry.substr(0, caret));
    const std::string skin = caret == std::string::npos ? std::string() : entry.substr(caret + 1);
    return MakeWeapon(name, skin, propertyHolder()->pos(), true);
}

// Undoes one shape type: current weapons are destroyed even when nothing was saved, and the base
// cards of the shape in that slot are thrown. Talent cards are not touched here.
void EquipmentManager::TransformReset(int type) {
    if (type < 0 || type > 2) return;
    PropertyHolder& holder = *propertyHolder();
    if (weapons::BaseWeapon* w = weapon.Get()) w->DisactiveWeapon();
    DestroyAllWeapon(true);
    if (holder.transformRowDataArray[static_cast<std::size_t>(type)]) {
        ThrowBaseCard(*holder.transformRowDataArray[static_cast<std::size_t>(type)]);
    }
    std::vector<std::string> saved;
    // The swap empties the stored list, so a second reset of the same type without a new save
    // finds nothing to restore.
    if (weaponRowListBeforeTransformList) saved.swap((*weaponRowListBeforeTransformList)[static_cast<std::size_t>(type)]);
    // The list's storage is kept for the next save, whichever way this ends.
    struct KeepRoom {
        std::vector<std::string>& list;
        ~KeepRoom() { engine::ReturnRoom(list); }
    } keepRoom{saved};
    if (saved.empty()) {
        LocalEvent("GameEventOnWeaponChange", &holder);
        return;
    }
    // Extras come first and the main weapon last. With extraWeaponMaxNum 1 and saved entries M, A,
    // B, A is picked up, B is thrown to the ground, then M is equipped.
    for (std::size_t k = 1; k < saved.size(); ++k) {
        weapons::BaseWeapon* extra = GetWeaponObj(saved[k]);
        if (extra == nullptr) continue;
        if (static_cast<int>(k) > extraWeaponMaxNum) {
            extra->Throw(holder);  // no room: it lies on the ground at the character
            continue;
        }
        extra->PickUp(holder);
        // The weapon is already picked up at this point, so one the extra list refuses is handed
        // to KeepOrphan instead of being dropped from view.
        if (!AddWeaponToExtraList(*extra)) KeepOrphan(*extra);
    }
    if (weapons::BaseWeapon* main = GetWeaponObj(saved.front())) PickUpEquipment(*main, false);
}

// Copies the saved loadout and leaves the source in place: after a copy from 0 to 2, resetting
// either type restores the same weapons. An empty source clears whatever the target had saved.
void EquipmentManager::TransformData(int fromType, int toType) {
    if (fromType < 0 || fromType > 2 || toType < 0 || toType > 2) return;
    if (!weaponRowListBeforeTransformList) weaponRowListBeforeTransformList.emplace();
    auto& lists = *weaponRowListBeforeTransformList;
    lists[static_cast<std::size_t>(toType)] = lists[static_cast<std::size_t>(fromType)];
}

}  // namespace battle::equipment
