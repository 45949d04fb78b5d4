/*
 * Builds the lobby weapon text by joining entries in order, the main weapon first.
 */
#include "net/rules/LobbyWeaponText.h"

namespace net {

std::string LobbyWeaponEntryText(const LobbyWeaponEntry& weapon) {
  // The name and skin fields are ignored for a base weapon.
  if (weapon.isBaseWeapon) return "1^";
  return weapon.weaponName + "^" + weapon.skinId;
}

std::string LobbyWeaponText(const LobbyWeaponEntry& mainWeapon, std::span<const LobbyWeaponEntry> extraWeapons) {
  std::string text = LobbyWeaponEntryText(mainWeapon);
  // Written even without extra weapons, so a lone base weapon gives "1^$".
  text += '$';
  for (std::size_t i = 0; i < extraWeapons.size(); ++i) {
    if (i > 0) text += '%';
    text += LobbyWeaponEntryText(extraWeapons[i]);
  }
  return text;
}

std::string DollMachineWeaponText(std::string_view itemId) {
  const LobbyWeaponEntry base{true, {}, {}};
  const LobbyWeaponEntry prize{false, std::string(itemId), {}};
  return LobbyWeaponText(base, std::span(&prize, 1));
}

}  // namespace net
