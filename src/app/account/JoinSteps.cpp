/*
 * Writes the local player into a room as one batch and translates the worn card page into
 * CardConfig positions for it. PublishLocalPlayer opens the batch, adds the hero and, unless the
 * match is already running, the rest of the player's state, then sends it.
 */
#include "app/account/JoinSteps.h"

#include <string>

#include "app/account/PublishedRole.h"
#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "platform/engine/Logger.h"

namespace app {

std::vector<int32_t> WornPageCardPositions(player::PlayerNewCardPackageData& cards) {
    std::vector<int32_t> out;
    const int worn = cards.GetCurWearingPage();
    // A negative page number means none is worn, so it has to be caught before it is used to fetch
    // page data.
    if (worn < 0) return out;
    const net::NewCardPageData& page = cards.GetPageData(worn);
    if (!page.newCardPackageConfig) return out;
    for (const net::String& id : *page.newCardPackageConfig) {
        const std::string packageId = id.value_or("");
        const auto package = config::NewCardPackageConfig::Current().TryGet(packageId);
        if (!package) {
            engine::Logger::Error("NewCardPackageConfig " + packageId + " 找不到: the worn page's card is left out of the deck");
            // The placeholder keeps one position per id: a page of a known, an unknown and a known
            // card gives {p, -1, q}, so the last card stays third.
            out.push_back(-1);
            continue;
        }
        const std::string card = cards.GetCardIdWithLevel(package->ID);
        const int32_t position = config::CardConfig::Current().TryGetListIndex(card);
        // A negative index is logged but still pushed below, for the same reason.
        if (position < 0) engine::Logger::Error("CardConfig " + card + " 找不到: the worn page's card is left out of the deck");
        out.push_back(position);
    }
    return out;
}

void PublishLocalPlayer(match::RoomCustomDataManager& room, player::UserDataManager& store, match::RolePtr hero,
                        bool intoRunningMatch, const std::string& nickName) {
    const player::UserData& d = store.data();
    // One change: a peer gathers the room once every hero record is in and builds the heroes
    // from what it holds then, so the pet, potions and deck must not come after the hero.
    match::RoomCustomDataManager::WriteBatch together(room);
    if (!intoRunningMatch) room.SetPlayerName(nickName, d.astrolabeLevel);
    room.SetPlyaerCharacter(PublishedRole(store, std::move(hero)));
    if (intoRunningMatch) {
        together.Send();
        return;
    }
    room.SetPlayerBottle(d.CurPotion);
    for (const auto& pet : d.petDataArray) {
        // Null entries are skipped and the search stops at the first worn pet; if none is worn, no
        // pet is written.
        if (pet && pet->iswear) {
            room.SetPlayerPet(*pet);
            break;
        }
    }
    room.SetPlayerOutEffect(d.CurOutEffect);
    room.SetPlayerShipEffect(d.CurShipEffect);
    room.SetPlayerHeadFrame(d.playerHeadFrame);
    room.SetEditorCustomSetting(match::EditorCustomSetting::NewCardPackge, {1});
    if (d.newCardPackageData) room.SetPlayerNewCardPackage(WornPageCardPositions(*d.newCardPackageData));
    together.Send();
}

}  // namespace app
