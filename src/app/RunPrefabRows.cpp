/*
 * Copies the columns of an object-template row onto the parts found on the same object. Waking
 * records the weapon pivot's position, and each applied row then starts from that record, so
 * heights from earlier rows do not build up. Parts the object lacks are skipped, and some columns
 * are taken only by characters or only by NPCs.
 */
#include "app/RunPrefabRows.h"

#include "battle/aicharacters/CharacterAIController.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/levelobjects/SpecialPickUps.h"
#include "battle/match/MatchTalk.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "config/tables/SkinConfig.h"
#include "config/tables/TalkSelfConfig.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "sim/lockstep/TDFollowTransform2D.h"

namespace app {

namespace {

// Null when either the child or its follow transform is missing.
sim::TDFollowTransform2D* WeaponPivot(engine::GameObject& go) {
    engine::Transform* child = go.GetTransform().Find("Weapon_RotateByDirection1");
    return child ? child->GetGameObject().GetComponent<sim::TDFollowTransform2D>() : nullptr;
}

}  // namespace

// This has to run before the first row: a row applied earlier finds havePivot_ false and leaves
// the pivot alone.
void CharacterRowReceiver::Awake() {
    if (sim::TDFollowTransform2D* pivot = WeaponPivot(GetGameObject())) {
        havePivot_ = true;
        pivotDefault_ = pivot->localPosition();
    }
}

void CharacterRowReceiver::ApplyPrefabRow(const config::PrefabInitConfig::Row& row, resources::PrefabKind kind) {
    const bool character = kind == resources::PrefabKind::Character || kind == resources::PrefabKind::NPCCharacter;
    engine::GameObject& go = GetGameObject();
    if (auto* holder = go.GetComponent<battle::PropertyHolder>()) {
        if (character) {
            // Unknown ids stop the dressing, as an unknown row does.
            holder->additionRowList.clear();
            if (row.Value9) {
                for (const std::string& id : *row.Value9) holder->additionRowList.push_back(config::PropertyAdditionConfig::Current().Get(id));
            }
            holder->isKinematicDefault = row.Value21;
            // An empty id clears the skin, so a pooled object does not keep the one from its last
            // row.
            holder->SetSkinRow(row.Value22.empty() ? nullptr : config::SkinConfig::Current().Get(row.Value22));
            // Only the second entry counts here: {false, true} gives 2, while {true} or a missing
            // list gives 0.
            holder->IsNotNeedBuffSlider = row.Value25 && row.Value25->size() > 1 && (*row.Value25)[1] ? 2 : 0;
        }
        holder->cannotSetAsTarget = row.Value12;
        holder->isBlockFriendBullet = row.Value13;
        holder->_dontShowShowOutEffect = row.value15 ? 2 : 0;
        holder->isDontPlayAnimationOnDead = row.Value19;
    }
    if (auto* health = go.GetComponent<battle::CharacterHealth>()) health->isDontUseLevelManager = row.value16;
    if (auto* equipment = go.GetComponent<battle::equipment::EquipmentManager>()) equipment->isDontUseLevelManager = row.Value27;
    if (auto* mind = go.GetComponent<battle::ai::CharacterAIController>()) {
        mind->aiTree = row.Value5;
        mind->delayRunAIWhenStart = row.Value11;
        mind->templateCampValue = row.value14;
        if (!row.Value17.empty()) {
            // The row found is dropped, as the mind stores only the id. The lookup is skipped when
            // the id is empty or the table is absent.
            if (const auto& bubbles = config::TalkSelfConfig::Instance()) (void)bubbles->Get(row.Value17);
        }
        mind->talkSelfId = row.Value17;
        if (character) mind->walkAroundAITreePath = row.Value18;
    }
    if (character && havePivot_) {
        if (sim::TDFollowTransform2D* pivot = WeaponPivot(go)) {
            sim::TDVector2 at = pivotDefault_;
            // Zero means the row sets no height, and the pivot goes back to its recorded one.
            if (row.Value28 != 0) at.y = core::Utils::ToMilliFP(row.Value28);
            pivot->SetLocalPosition(at);
        }
    }
    if (kind == resources::PrefabKind::NPCCharacter) {
        // Missing entries count as false.
        if (auto* hands = go.GetComponent<battle::level::NpcPickUpController>()) {
            // The first entry of the list whose second entry sets the holder's slider flag: {true,
            // false} gives a trigger here and 0 there.
            hands->isPickUpTrigger = row.Value25 && !row.Value25->empty() && row.Value25->front();
        }
        if (auto* talker = go.GetComponent<match::NpcTalkerBehaviour>()) talker->SetDontSerialize(row.Value26);
    }
    // Comes last, once the parts have their values, and is called even if the object had none of
    // them.
    if (onApplied) onApplied();
}

}  // namespace app
