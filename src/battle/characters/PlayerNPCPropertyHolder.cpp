/*
 * Gives a lobby figure the skin recorded for its hero and keeps it current. OnSyncedStart looks up
 * the hero, applies the skin and subscribes to skin replies, and OnDestroy ends that subscription.
 * Outside the lobby none of this happens.
 */
#include "battle/characters/PlayerNPCPropertyHolder.h"

#include "battle/characters/CharacterRows.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "net/ApiMessage.h"
#include "net/NetSystemManager.h"
#include "net/messages/AppearanceMessages.h"
#include "platform/engine/GameObject.h"

namespace battle {

void PlayerNPCPropertyHolder::OnSyncedStart() {
    PropertyHolder::OnSyncedStart();
    if (!heroes || !heroes->IsLobby()) return;
    // The index has to be set first: the name lookup and RefreshSkin both use it.
    characterIndex = heroes->GetCharacterIndex(propertyConfigRow->ID);
    characterName = heroes->GetCharacterName(characterIndex);
    RefreshSkin();
    net::NetSystemManager::Instance().AddListener<net::S2C_UseSkin>(this, &PlayerNPCPropertyHolder::OnUseSkinCallBack);
    listening_ = true;
    core::EventDispatcher::Instance().Dispatcher(std::string(core::EventName::GameEvent::OnSpeedChange) +
                                                 std::to_string(index));
}

void PlayerNPCPropertyHolder::RefreshSkin() {
    std::string role;
    int curSkin = 0;
    // When there is no role record, the present look stays.
    if (!heroes || !heroes->GetRoleSkin(characterIndex, role, curSkin)) return;
    SetSkinRow(CharacterRows::LobbySkinRow(role, curSkin));
    PropertyHolderCloneData data;  // no holder: only the look
    data.skinRow = skinRow();
    for (ISkinController* skin : GetGameObject().GetComponentsInChildren<ISkinController>(true)) skin->Init(data);
}

void PlayerNPCPropertyHolder::OnUseSkinCallBack(const net::S2C_UseSkin& reply) {
    // The reply just triggers the refresh; the skin number is read from the role record, which
    // must already hold the new skin by then.
    if (reply.rtCode == net::ApiMessage::kSuccess && reply.role && *reply.role == characterName) RefreshSkin();
}

void PlayerNPCPropertyHolder::OnDestroy() {
    // Tests the flag rather than heroes, which may have changed since the start.
    if (listening_) {
        net::NetSystemManager::Instance().RemoveListener<net::S2C_UseSkin>(this, &PlayerNPCPropertyHolder::OnUseSkinCallBack);
        listening_ = false;
    }
    PropertyHolder::OnDestroy();
}

}  // namespace battle
