/*
 * Builds and parses the "key_data" text that carries rarer player actions inside the input record.
 * The Get...Message builders write the sender's text; on the receiving side
 * GetOtherMessageKeyValue splits off the key, and the data then goes to the parser for that key.
 * The parsers rest on ParseInputInt and report bad text by an empty optional, mostly with one log
 * line through Refuse. The last two functions decide whether a received action may run at all.
 */
#include "battle/characters/InputMessages.h"

#include <charconv>

#include "platform/engine/Logger.h"
#include "core/DevBuild.h"

namespace battle {

namespace {

// Keeps empty pieces: "3$$5" gives "3", "" and "5", and empty text gives one empty piece, so the
// result is never empty. The pieces are views into text and must not outlive it.
std::vector<std::string_view> Split(std::string_view text, char sep) {
    std::vector<std::string_view> parts;
    std::size_t start = 0;
    while (true) {
        const std::size_t at = text.find(sep, start);
        parts.push_back(text.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) return parts;
        start = at + 1;
    }
}

void Refuse(std::string_view what, std::string_view text) {
    engine::Logger::Error("input: ignored " + std::string(what) + " \"" + std::string(text) + "\"");
}

}  // namespace

std::optional<int> ParseInputInt(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    if (text.empty()) return std::nullopt;
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The whole text must be consumed: "12a" stops before the end and is refused, as are a leading
    // space, a plus sign and a number too large for int.
    if (ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

std::string GetOtherMessage(int key, std::string_view data) {
    if (data.empty()) return std::to_string(key);
    return std::to_string(key) + "_" + std::string(data);
}

std::optional<OtherMessage> GetOtherMessageKeyValue(std::string_view message) {
    OtherMessage out;
    // Only the first underscore separates, so the data may hold more of them: "1_4_2_77" gives key
    // 1 and data "4_2_77".
    const std::size_t at = message.find('_');
    if (at == std::string_view::npos) {
        if (message.empty()) return out;
        const auto key = ParseInputInt(message);
        // Refuse returns void; the comma operator logs first and then makes nullopt the returned
        // value.
        if (!key) return Refuse("message", message), std::nullopt;
        out.key = *key;
        return out;
    }
    const auto key = ParseInputInt(message.substr(0, at));
    if (!key) return Refuse("message", message), std::nullopt;
    out.key = *key;
    out.data = std::string(message.substr(at + 1));
    return out;
}

std::string GetCardShopOtherMessage(const std::vector<int>& selected) {
    std::string out = "0_";
    // The separator goes before each number but the first: {3, 5} gives "0_3$5".
    for (std::size_t i = 0; i < selected.size(); ++i) out += (i ? "$" : "") + std::to_string(selected[i]);
    return out;
}

// One bad piece drops the whole selection, so no partial list is returned. Empty data is refused
// as well, because Split hands back one empty piece.
std::optional<std::vector<int>> GetCardShopSelectArray(std::string_view data) {
    std::vector<int> out;
    for (std::string_view piece : Split(data, '$')) {
        const auto v = ParseInputInt(piece);
        if (!v) return Refuse("card selection", data), std::nullopt;
        out.push_back(*v);
    }
    return out;
}

std::string GetBigMapMoveOtherMessage(int pathIndex, int pathPosIndex, int commandId) {
    return "1_" + std::to_string(pathIndex) + "_" + std::to_string(pathPosIndex) + "_" + std::to_string(commandId);
}

std::string GetBigMapEnterOtherMessage(int commandId) { return "2_" + std::to_string(commandId); }

std::string GetThrowCardOtherMessage(int throwCardIndex) { return "5_" + std::to_string(throwCardIndex); }

std::optional<RewardCardChoice> ParseRewardCardChoice(std::string_view data, int weaponSlots) {
    const auto parts = Split(data, '_');
    // Too few parts end quietly, without a log line. Parts after the third are ignored.
    if (data.empty() || parts.size() < 3) return std::nullopt;
    const auto card = ParseInputInt(parts[0]);
    const auto weapon = ParseInputInt(parts[1]);
    const auto skill = ParseInputInt(parts[2]);
    if (!card || !weapon || !skill) return Refuse("reward choice", data), std::nullopt;
    // A player names an item of his offer; "no reward" is the level's own choice, never a record's.
    if (*card < 0) return Refuse("reward item index", data), std::nullopt;
    // Slots count from 0, so with weaponSlots 2 only 0 and 1 pass, and with 0 every choice is
    // refused.
    if (*weapon < 0 || *weapon >= weaponSlots) return Refuse("weapon slot", data), std::nullopt;
    return RewardCardChoice{*card, *weapon, *skill};
}

bool IsDeveloperCommandAllowed(bool roomDeveloperMode) {
#if GAME_DEV_BUILD
    // Only a developer build looks at the room's setting; in other builds the command is refused
    // whatever the room agreed to.
    return roomDeveloperMode;
#else
    (void)roomDeveloperMode;
    return false;
#endif
}

bool IsReviveForOwnCharacter(const OtherMessage& message, int ownHolderIndex) {
    // A revive without data names nobody and so counts as the sender's own. Data that is not an
    // integer is refused like a foreign index.
    if (!message.data || message.data->empty()) return true;
    const auto target = ParseInputInt(*message.data);
    if (target && *target == ownHolderIndex) return true;
    Refuse("revive for another character", *message.data);
    return false;
}

}  // namespace battle
