#include "PictureCheck.h"

#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace contentcheck {

namespace fs = std::filesystem;

namespace {

// Every ';'-separated part of every '$'-separated cell of the config tables, with its table and row.
template <class Visit>
void ForEachTablePart(const fs::path& assets, Visit&& visit) {
    for (const auto& entry : fs::directory_iterator(assets / "Config")) {
        if (entry.path().extension() != ".txt") continue;
        const std::string table = entry.path().stem().string();
        std::ifstream in(entry.path());
        std::string line;
        int row = 0;
        while (std::getline(in, line)) {
            ++row;
            std::stringstream cells(line);
            std::string cell;
            while (std::getline(cells, cell, '$')) {
                std::stringstream parts(cell);
                std::string part;
                while (std::getline(parts, part, ';')) visit(table, row, part);
            }
        }
    }
}

}  // namespace

std::span<const std::string_view> GameCodePictures() {
    static constexpr std::string_view names[] = {
        "BigMapUI/bigMapLevelIcons_bonFire",
        "BigMapUI/bigMapLevelIcons_enemyBoss",
        "BigMapUI/bigMapLevelIcons_enemyCommon",
        "BigMapUI/bigMapLevelIcons_enemyElite",
        "BigMapUI/bigMapLevelIcons_miniBoss",
        "BigMapUI/bigMapLevelIcons_random",
        "BigMapUI/difficultyChangeIcon_fromHard",
        "BigMapUI/difficultyChangeIcon_fromNormal",
        "BigMapUI/difficultyIconFlagBar_hard",
        "BigMapUI/difficultyIconFlagBar_normal",
        "BigMapUI/difficultyIcon_hard",
        "BigMapUI/difficultyIcon_normal",
        "CommonButtonUI/ButtonWoodenBigGreen_0",
        "CommonButtonUI/ButtonWoodenBigGreen_1",
        "CommonButtonUI/ButtonWoodenBigPurple_0",
        "CommonButtonUI/ButtonWoodenBigPurple_1",
        "CommonButtonUI/ButtonWooden_big_getReward_0",
        "CommonButtonUI/ButtonWooden_big_getReward_1",
        "CommonButtonUI/ButtonWooden_big_getReward_done_0",
        "CommonButtonUI/ButtonWooden_big_getReward_done_1",
        "CommonUI/CommonUI_midItemBar_1",
        "CommonUI/CommonUI_midItemBar_1_none",
        "CommonUI/CommonUI_monthItemBar_1",
        "CommonUI/CommonUI_monthItemBar_2",
        "CommonUI/PlayerIconSmall_",
        "CommonUI/UIremake_normalBigBtn_yellow",
        "CommonUI/UIremake_normalLeftTag_1_1",
        "CommonUI/UIremake_normalLeftTag_2_1",
        "CommonUI/UIremake_normalNewMidBtn_green",
        "CommonUI/UIremake_normalNewMidBtn_red",
        "CommonUI/UIremake_normalNewMidBtn_yellow",
        "CommonUI/banner_",
        "CommonUI/banner_green",
        "CommonUI/banner_red",
        "CommonUI/cardBoxSoulLowLineTitleBar",
        "CommonUI/cardBoxSoulLowLineTitleYellowBar",
        "CommonUI/cardFrameNew_",
        "CommonUI/cardIconWoodenBarPurple_Slot",
        "CommonUI/cardIconWoodenBarYellow_Slot",
        "CommonUI/dialogboxFBlood",
        "CommonUI/dialogboxFSea",
        "CommonUI/dialogboxFSnow",
        "CommonUI/discountGreenBar",
        "CommonUI/discountNumCoin",
        "CommonUI/discountNumHP",
        "CommonUI/discountRedBar",
        "CommonUI/friendSettingIcon_off",
        "CommonUI/friendSettingIcon_on",
        "CommonUI/gps_",
        "CommonUI/headBigFrame_8",
        "CommonUI/headBigFrame_nomal",
        "CommonUI/headBig_0",
        "CommonUI/headBig_04",
        "CommonUI/headBig_Alice",
        "CommonUI/headBig_Aragorn",
        "CommonUI/headBig_Kate",
        "CommonUI/headBig_PetSigilSummonStone_on",
        "CommonUI/headBig_Seeya",
        "CommonUI/headBig_molly",
        "CommonUI/headFrameBig",
        "CommonUI/headFrameBigYellow",
        "CommonUI/headFrameSmall",
        "CommonUI/headIcon_default",
        "CommonUI/headLookEye_",
        "CommonUI/headSmall_0",
        "CommonUI/headSmall_delect",
        "CommonUI/headSmall_disconnect",
        "CommonUI/headSmall_robot",
        "CommonUI/hone",
        "CommonUI/iUI_iconGoldCoin",
        "CommonUI/iUI_iconHp",
        "CommonUI/iUI_iconWeapon",
        "CommonUI/infoIconCard",
        "CommonUI/infoIconChest",
        "CommonUI/infoIconFall",
        "CommonUI/infoIconInvariant",
        "CommonUI/infoIconPotion",
        "CommonUI/infoIconRise",
        "CommonUI/newBackpackItemBar_",
        "CommonUI/newBackpackItemBar_achievement",
        "CommonUI/newIcons_2",
        "CommonUI/newIcons_3",
        "CommonUI/newIcons_4",
        "CommonUI/newIcons_5",
        "CommonUI/newIcons_7",
        "CommonUI/newIcons_8",
        "CommonUI/newPingSmallIcon_0",
        "CommonUI/newPingSmallIcon_1",
        "CommonUI/newPingSmallIcon_2",
        "CommonUI/shortcutIconButton_1",
        "CommonUI/shortcutIconButton_2",
        "CommonUI/smallButton_mapClose",
        "CommonUI/smallButton_mapOpen",
        "CommonUI/statusIconNum_",
        "CommonUI/statusIcon_5",
        "CommonUI/statusIcon_backCity",
        "CommonUI/statusIcon_mining",
        "CommonUI/statusIcon_thrash",
        "CommonUI/typeIconSmall_card",
        "CommonUI/typeIconSmall_weapon",
        "CountUI/rewardLevelIcon",
        "CountUI/rewardLevelIcon_",
        "CountUI/rewardLevelIcon_E",
        "CountUI/rewardLevelIcon_SSS",
        "CountUI/rewardsLine_newPoint_1",
        "CountUI/rewardsLine_newPoint_2",
        "Emoji/i_0",
        "FactorNotification/factorBrightBar_0",
        "FactorNotification/factorBrightBar_1",
        "FactorNotification/factorBrightBar_2",
        "FactorNotification/factorGameHardLevel_0",
        "FactorNotification/factorGameHardLevel_1",
        "FactorNotification/factorGameHardLevel_2",
        "FactorNotification/factorIconStar_bright_0",
        "FactorNotification/factorIconStar_bright_1",
        "FactorNotification/factorIconStar_bright_2",
        "FactorNotification/factorLongTextBarBar_bright",
        "FactorNotification/factorLongTextBarBar_levelDetail",
        "FactorNotification/factorLongTextBarIcon_star_0",
        "FactorNotification/factorLongTextBarIcon_star_1",
        "FactorNotification/factorLongTextBarIcon_star_2",
        "FactorNotification/factorTitleIcon_bright",
        "FactorNotification/factorTitleIcon_dark",
        "FactorNotification/factorTypeIcon_level_0",
        "FactorNotification/factorTypeIcon_level_1",
        "FactorNotification/factorTypeIcon_level_2",
        "FactorNotification/factorTypeIcon_level_3",
        "FactorNotification/factorTypeIcon_level_4",
        "FactorNotification/factorTypeIcon_level_5",
        "FactorNotification/factorTypeIcon_level_6",
        "GuideNotification/guidanceUINew_icon",
        "GuideNotification/guidanceUIPT_icon",
        "GuideNotification/headBig_Alice",
        "GuideNotification/headBig_Aragorn",
        "GuideNotification/headBig_ColdWater",
        "GuideNotification/littleDraw_10",
        "GuideNotification/littleDraw_11",
        "GuideNotification/littleDraw_12",
        "GuideNotification/littleDraw_7",
        "GuideNotification/littleDraw_8",
        "GuideNotification/littleDraw_9",
        "HuntingInfoNotification/headFrameBig_action",
        "HuntingInfoNotification/inviteCodePoster_1",
        "HuntingInfoNotification/inviteCodePoster_2",
        "HuntingInfoNotification/missionLevel_",
        "HuntingInfoNotification/navWoodenBarMid",
        "HuntingInfoNotification/navWoodenBarMid_select",
        "NewCardBoxNotiffiction/CardDeckPutInLight_green",
        "NewCardBoxNotiffiction/CardDeckPutInLight_red",
        "NewCardBoxNotiffiction/CardDeckPutInLight_yellow",
        "NewCardBoxNotiffiction/cardFrameNew_",
        "NewCardBoxNotiffiction/cardFrameNew_0",
        "NewCardBoxNotiffiction/cardFrameNew_1",
        "NewCardBoxNotiffiction/cardFrameNew_collection_",
        "NewCardBoxNotiffiction/cardGroupIcon_ellipsis",
        "NewCardBoxNotiffiction/newCardBackNormal",
        "NewCardBoxNotiffiction/newCardBackNormalStarBar",
        "NewCardBoxNotiffiction/newCardBackNormalStarBar_collection",
        "NewCardBoxNotiffiction/newCardBackNormal_collection",
        "NewCardBoxNotiffiction/newCardFrameBig_",
        "NewCardBoxNotiffiction/newCardFrameBig_3",
        "NewCardBoxNotiffiction/newCardFrameBig_collection_",
        "TowerNotification/chestRewardC3_",
        "TowerNotification/newRankingTagBarNew_dark",
        "TowerNotification/newRankingTagBarNew_light",
        "TrainingRoom/commonDateBarSmallT_0",
        "TrainingRoom/commonDateBarSmallT_1",
        "VSNotification/BossSamael",
        "VSNotification/vsRole_",
        "VSNotification/vsRole_0",
    };
    return names;
}

std::vector<Finding> CheckPictures(const fs::path& assets, const fs::path& content, std::span<const std::string_view> codeNames) {
    std::vector<Finding> findings;
    std::map<std::string, std::set<std::string>, std::less<>> sheets;  // atlas -> sprite paths
    const fs::path dir = content / "art" / "Atlas";
    if (fs::is_directory(dir)) {
        for (const auto& entry : fs::directory_iterator(dir)) {
            if (entry.path().extension() != ".json") continue;
            std::ifstream in(entry.path());
            std::set<std::string>& sprites = sheets[entry.path().stem().string()];
            try {
                const nlohmann::json index = nlohmann::json::parse(in);
                for (const auto& s : index.at("sprites")) sprites.insert(s.at("name").get<std::string>());
            } catch (const std::exception& e) {
                findings.push_back({entry.path().string(), 0, "", "", std::string("the sheet's index does not load: ") + e.what(), ""});
            }
        }
    }
    if (sheets.empty()) {
        findings.push_back({dir.string(), 0, "", "", "no atlas sheet was built (bundle_build --art)", ""});
        return findings;
    }
    auto missing = [&](const std::string& path) {
        const auto slash = path.find('/');
        const auto sheet = sheets.find(std::string_view(path).substr(0, slash));
        return sheet != sheets.end() && !sheet->second.contains(path);
    };
    for (std::string_view name : codeNames) {
        const std::string path(name);
        const auto slash = path.find('/');
        if (slash == std::string::npos || !sheets.contains(std::string_view(path).substr(0, slash))) {
            findings.push_back({"code", 0, "", path, "names a picture of an atlas the content has no sheet for", ""});
        } else if (missing(path)) {
            findings.push_back({"code", 0, "", path, "names a picture its atlas's sheet lacks", ""});
        }
    }
    static const std::regex cellName(R"(^([A-Za-z_]+)/([A-Za-z0-9_]+)$)");
    ForEachTablePart(assets, [&](const std::string& table, int row, const std::string& part) {
        if (std::regex_match(part, cellName) && missing(part)) {
            findings.push_back({table, row, "", part, "names a picture its atlas's sheet lacks", ""});
        }
    });
    return findings;
}

std::span<const std::string_view> GameCodeSounds() {
    static constexpr std::string_view names[] = {
        "Common/equip", "TestHit/hammerHit_2", "Trigger/stageClear", "Trigger/crystalActive", "Trigger/portalRun",
        "UI/CommonBtn03", "UI/buttonUnavailable", "UI/highlightFousOn", "UI/rewardFireworks", "UI/rewardShow",
        "UI/starLevelUp", "UI/summonCard", "UI/summonCardShort", "PickUpStarSoundEffect", "ShopBuySoundEffect"};
    return names;
}

std::span<const std::string_view> GameCodeMusic() {
    static constexpr std::string_view names[] = {"guideNew", "sea2", "Survive", "gameWin"};
    return names;
}

std::vector<Finding> CheckSounds(const fs::path& assets, const fs::path& content, std::span<const std::string_view> codeSounds,
                                 std::span<const std::string_view> codeMusic) {
    std::vector<Finding> findings;
    const fs::path prefabs = content / "sounds" / "Prefab" / "Sounds";
    const fs::path effectsFile = prefabs / "SoundEffects" / "SoundEffects.prefab";
    std::set<std::string, std::less<>> effects;
    std::ifstream in(effectsFile);
    if (!in) {
        findings.push_back({effectsFile.string(), 0, "", "", "no effect sound template was built (bundle_build --sounds)", ""});
        return findings;
    }
    try {
        const nlohmann::json t = nlohmann::json::parse(in);
        for (const auto& c : t.at("components")) {
            if (c.value("type", "") != "SerializeData") continue;
            for (const auto& e : c.at("fields").at("entries")) effects.insert(e.at("key").get<std::string>());
        }
    } catch (const std::exception& e) {
        findings.push_back({effectsFile.string(), 0, "", "", std::string("the effect template does not load: ") + e.what(), ""});
        return findings;
    }
    for (std::string_view name : codeSounds) {
        if (!effects.contains(name)) findings.push_back({"code", 0, "", std::string(name), "plays an effect sound the content lacks", ""});
    }
    for (std::string_view track : codeMusic) {
        if (!fs::exists(prefabs / "BGM" / (std::string(track) + ".prefab"))) {
            findings.push_back({"code", 0, "", std::string(track), "plays a music track the content lacks", ""});
        }
    }
    static const std::regex soundCell(R"(^Sound_[A-Za-z0-9_]+$)");
    ForEachTablePart(assets, [&](const std::string& table, int row, const std::string& part) {
        if (std::regex_match(part, soundCell) && !effects.contains(part)) {
            findings.push_back({table, row, "", part, "names an effect sound the content lacks", ""});
        }
    });
    return findings;
}

}  // namespace contentcheck
