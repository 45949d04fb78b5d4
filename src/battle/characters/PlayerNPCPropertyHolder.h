#pragma once
// A figure of one of the account's own heroes standing in the lobby: a holder that wears the
// skin the account chose for that hero and re-skins itself when the server confirms a change.

#include <string>

#include "battle/characters/CloneData.h"
#include "battle/characters/PropertyHolder.h"

namespace net {
class S2C_UseSkin;
}

namespace battle {

// Skin components of an object (they take their looks from the clone data's skin row).
class ISkinController : public ICloneObj {};

// What the lobby figure needs of the account (its hero list and role records).
class ILobbyHeroes {
public:
    virtual ~ILobbyHeroes() = default;
    [[nodiscard]] virtual bool IsLobby() const = 0;
    // The hero's position in the account's list, for a property row id.
    [[nodiscard]] virtual int GetCharacterIndex(const std::string& propertyRowId) const = 0;
    [[nodiscard]] virtual std::string GetCharacterName(int characterIndex) const = 0;
    // The role record at the index: its role id and worn skin number; false when none.
    virtual bool GetRoleSkin(int characterIndex, std::string& role, int& curSkin) const = 0;
};

class PlayerNPCPropertyHolder final : public PropertyHolder {
public:
    static inline ILobbyHeroes* heroes = nullptr;  // set by the lobby; null outside it

    int characterIndex = 0;
    std::string characterName;

    void OnSyncedStart() override;
    void RefreshSkin();
    void OnUseSkinCallBack(const net::S2C_UseSkin& reply);

protected:
    void OnDestroy() override;

private:
    bool listening_ = false;
};

}  // namespace battle
