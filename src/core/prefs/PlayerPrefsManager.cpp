/*
 * Holds the state behind the typed front end: the plain store in use, the encrypted store's
 * settings and the text form of the keys. Store and settings are both made on first use, so a
 * replacement set before then avoids building the defaults.
 */
#include "core/prefs/PlayerPrefsManager.h"

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>

#include "platform/engine/Logger.h"
#include "platform/save/SaveFile.h"

namespace core {
namespace {

// The encrypted store's password when nothing configures another.
constexpr std::string_view kDefaultPassword = "k7y7l2x0p8o2n4d7g5";
constexpr std::string_view kEncryptedFile = "SaveFile.dat";
constexpr std::string_view kPreferencesFile = "PlayerPrefs.json";

// Not owned when it came from SetStore: the caller must keep that object alive while it is in use.
engine::Preferences* store = nullptr;
std::unique_ptr<engine::Preferences> ownStore;
std::optional<save::EncryptionSettings> encryption;

save::EncryptionSettings Configured() {
    save::EncryptionSettings s;
    s.path = std::string(kEncryptedFile);
    const char* env = std::getenv("GAME_PREFS_PASSWORD");
    // An empty variable counts as unset.
    s.password = env != nullptr && *env != '\0' ? std::string(env) : std::string(kDefaultPassword);
    return s;
}

}  // namespace

// No separator is added: LastLoginUid with suffix "42" gives "LastLoginUid42".
std::string PlayerPrefsManager::StoredKey(PlayerPrefsKey key, std::string_view keyExtendStr) {
    std::string out(PlayerPrefsKeyName(key));
    out += keyExtendStr;
    return out;
}

// This query can change the disk, since a damaged store is set aside before false is returned.
// Other exceptions reach the caller.
bool PlayerPrefsManager::ExistEncryptionKey(PlayerPrefsKey key, std::string_view keyExtendStr) {
    try {
        return save::EncryptedStore::KeyExists(StoredKey(key, keyExtendStr), EncryptionSettings());
    } catch (const save::DamagedSaveError& e) {
        SetAsideEncryptedStore(e);
        return false;
    }
}

void PlayerPrefsManager::SetAsideEncryptedStore(const save::DamagedSaveError& why) {
    const std::filesystem::path aside = save::EncryptedStore::SetAside(EncryptionSettings());
    engine::Logger::Error(std::string(why.what()) + "; set aside as \"" + aside.string() + "\", starting a new one");
}

engine::Preferences& PlayerPrefsManager::Store() {
    if (store == nullptr) {
        ownStore = std::make_unique<engine::Preferences>(save::SaveFile::Resolve(kPreferencesFile));
        store = ownStore.get();
    }
    return *store;
}

// Cached values came from the previous store, so they are dropped. Passing null also releases the
// store made here, and the next Store() call creates a new one.
void PlayerPrefsManager::SetStore(engine::Preferences* s) {
    store = s;
    cacheDic.clear();
    if (s != ownStore.get()) ownStore.reset();
}

const save::EncryptionSettings& PlayerPrefsManager::EncryptionSettings() {
    // The environment is read once; later changes to it count only after ResetEncryptionSettings.
    if (!encryption) encryption = Configured();
    return *encryption;
}

void PlayerPrefsManager::SetEncryptionSettings(save::EncryptionSettings settings) { encryption = std::move(settings); }

void PlayerPrefsManager::ResetEncryptionSettings() { encryption.reset(); }

std::string_view PlayerPrefsKeyName(PlayerPrefsKey key) {
    switch (key) {
#define CORE_PLAYER_PREFS_NAME(name) \
    case PlayerPrefsKey::name: return #name;
        CORE_PLAYER_PREFS_KEYS(CORE_PLAYER_PREFS_NAME)
#undef CORE_PLAYER_PREFS_NAME
    }
    // Reached only by a value cast from outside the enumeration, as the cases come from the same
    // list as the enumerators.
    return {};
}

}  // namespace core
