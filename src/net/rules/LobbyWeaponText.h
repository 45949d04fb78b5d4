#pragma once
// The lobby weapon text (C2S_PlayerWeaponSerialize.weaponSerialize, given back by the login
// reply): the main weapon's entry, "$", then the extra weapons' entries joined by "%".
// An entry is "1^" for the hero's base weapon, otherwise the weapon name, "^" and the id of its
// skin row (empty when it has none).
//   base weapon + W with skin S  ->  "1^$W^S"
//   doll-machine weapon X        ->  "1^$X^"

#include <span>
#include <string>
#include <string_view>

namespace net {

struct LobbyWeaponEntry {
  bool isBaseWeapon = false;
  std::string weaponName;  // WeaponName of the weapon's row
  std::string skinId;      // empty: no skin
};

std::string LobbyWeaponEntryText(const LobbyWeaponEntry& weapon);
std::string LobbyWeaponText(const LobbyWeaponEntry& mainWeapon, std::span<const LobbyWeaponEntry> extraWeapons);
// The text stored for an account without one when the doll machine yields the weapon itemId.
std::string DollMachineWeaponText(std::string_view itemId);

}  // namespace net
