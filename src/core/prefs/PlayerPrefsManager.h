#pragma once
// Typed front end of the stored preferences: values under a PlayerPrefsKey's name followed by an
// optional suffix (the account's user id for per-account values). Every save is flushed to disk
// at once. One value (the last login's user id) lives instead in the save files' encrypted store.
//
// The encrypted store's password is a setting, not a constant: the environment variable
// GAME_PREFS_PASSWORD, when set, else the default value; the app or tests may also set it.
// An encrypted store that cannot be opened (damaged, or sealed under another password) is set
// aside as "<file>.damaged-<n>" with one error log and a new one is started, so the last login
// can always be written again: reads then give the default, saves go into the new file.
//
// Main thread only.

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <variant>

#include "core/prefs/PlayerPrefsKey.h"
#include "platform/engine/Preferences.h"
#include "platform/save/EncryptedStore.h"

namespace core {

class PlayerPrefsManager {
public:
    // The stored key: the key's name followed by the suffix.
    static std::string StoredKey(PlayerPrefsKey key, std::string_view keyExtendStr);

    template <typename T>
    static T GetPlayerPrefs(PlayerPrefsKey key, const T& defaultValue, bool cacheInMemory = false,
                            std::string_view keyExtendStr = {}) {
        if constexpr (!IsStoredType<T>()) {
            throw std::invalid_argument("没有" + std::string(typeid(T).name()) + "类型的GetPlayerPrefs");
        } else {
            std::string stored = StoredKey(key, keyExtendStr);
            auto cached = cacheDic.find(stored);
            if (cached != cacheDic.end()) {
                if (const T* v = std::get_if<T>(&cached->second)) return *v;
            }
            T value = Read(stored, defaultValue);
            if (cacheInMemory) cacheDic[stored] = value;
            return value;
        }
    }

    // B is exactly bool, so that a text default ("none") never converts to the flag.
    template <typename T, typename B = bool>
        requires std::is_same_v<B, bool>
    static T GetPlayerPrefs(PlayerPrefsKey key, B cacheInMemory = false, std::string_view keyExtendStr = {}) {
        return GetPlayerPrefs<T>(key, T{}, cacheInMemory, keyExtendStr);
    }

    // Stores v and writes the whole store to disk.
    template <typename T>
    static void SavePlayerPrefs(PlayerPrefsKey key, const T& v, std::string_view keyExtendStr = {}) {
        if constexpr (!IsStoredType<T>()) {
            throw std::invalid_argument("没有" + std::string(typeid(T).name()) + "类型的SavePlayerPrefs");
        } else {
            std::string stored = StoredKey(key, keyExtendStr);
            Write(stored, v);
            // Keep an in-memory copy in step with what is stored.
            auto cached = cacheDic.find(stored);
            if (cached != cacheDic.end()) cached->second = v;
            Store().Save();
        }
    }

    template <typename T>
    static void SavePlayerPrefsEncryption(PlayerPrefsKey key, const T& v, std::string_view keyExtendStr = {}) {
        if constexpr (!IsStoredType<T>()) {
            throw std::invalid_argument("没有" + std::string(typeid(T).name()) + "类型的SavePlayerPrefsEncryption");
        } else {
            const std::string stored = StoredKey(key, keyExtendStr);
            try {
                save::EncryptedStore::Save(stored, save::StoredValue(v), EncryptionSettings());
            } catch (const save::DamagedSaveError& e) {
                SetAsideEncryptedStore(e);
                save::EncryptedStore::Save(stored, save::StoredValue(v), EncryptionSettings());
            }
        }
    }

    template <typename T>
    static T GetPlayerPrefsEncryption(PlayerPrefsKey key, const T& defaultValue, std::string_view keyExtendStr = {}) {
        if constexpr (!IsStoredType<T>()) {
            throw std::invalid_argument("没有" + std::string(typeid(T).name()) + "类型的GetPlayerPrefsEncryption");
        } else {
            try {
                return save::EncryptedStore::Load<T>(StoredKey(key, keyExtendStr), defaultValue, EncryptionSettings());
            } catch (const save::DamagedSaveError& e) {
                SetAsideEncryptedStore(e);
                return defaultValue;
            }
        }
    }

    static bool ExistEncryptionKey(PlayerPrefsKey key, std::string_view keyExtendStr = {});

    // The engine's stored preferences in use: set by the app, or made on first use as
    // "PlayerPrefs.json" in the persistent data folder.
    static engine::Preferences& Store();
    static void SetStore(engine::Preferences* store);

    // The encrypted store's file and password: "SaveFile.dat" in the persistent data folder and
    // the configured password, unless set here.
    static const save::EncryptionSettings& EncryptionSettings();
    static void SetEncryptionSettings(save::EncryptionSettings settings);
    static void ResetEncryptionSettings();  // back to the configured ones

    // Drops the in-memory copies.
    static void ClearCache() { cacheDic.clear(); }

private:
    static void SetAsideEncryptedStore(const save::DamagedSaveError& why);

    template <typename T>
    static constexpr bool IsStoredType() {
        return std::is_same_v<T, std::int32_t> || std::is_same_v<T, float> || std::is_same_v<T, std::string>;
    }

    static std::int32_t Read(const std::string& stored, std::int32_t def) { return Store().GetInt(stored, def); }
    static float Read(const std::string& stored, float def) { return Store().GetFloat(stored, def); }
    static std::string Read(const std::string& stored, const std::string& def) { return Store().GetString(stored, def); }
    static void Write(const std::string& stored, std::int32_t v) { Store().SetInt(stored, v); }
    static void Write(const std::string& stored, float v) { Store().SetFloat(stored, v); }
    static void Write(const std::string& stored, const std::string& v) { Store().SetString(stored, v); }

    // Keyed by the stored key, suffix included, so accounts never see each other's copies.
    static inline std::map<std::string, std::variant<std::int32_t, float, std::string>, std::less<>> cacheDic;
};

}  // namespace core
