/*
 * Builds the end-of-run reward screen: run time, grade picture, party heads, a progress bar that
 * climbs to the level reached, and a review of the deck, combos, bag and weapons. Awake takes one
 * snapshot of the run, turns it into figures_ with free functions that touch no UI, and fills the
 * widgets from that. LateUpdate then waits out a short opening and moves one slider; the slider's
 * value handlers update the level text, the lit points, the chapter slots and the fail marker. A
 * click in the review goes through HideLight first, so one highlight is lit at a time. The game
 * type decides nearly every branch: 2 uses the chapter bar, while 4 and 6 show no bar.
 */
#include "ui/run/EarnNotification.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "battle/bigmap/BigMapManager.h"
#include "battle/bigmap/BigMapSaveFile.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/equipment/BaseCard.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/match/CustomTandemManager.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/text/StringFormat.h"
#include "config/tables/CardComboConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/WeaponConfig.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Popup.h"
#include "platform/ui/PopupOwnClose.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/bind/EarnNotification.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/run/SimpleEquipmentManager.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/framework/WhileAlive.h"

namespace ui::run {

namespace {

using core::Utils::GetTranslationSafely;

// Point pictures: Awake gives the points of the shown bar the unlit one, and the value handlers
// swap in the lit one as the bar passes.
constexpr const char* kPointUnlit = "CountUI/rewardsLine_newPoint_1";
constexpr const char* kPointLit = "CountUI/rewardsLine_newPoint_2";
constexpr int kStagePoints = 5;
// One more label than there are points, because label 0 marks the start of the bar and has no
// point of its own.
constexpr int kStageLabels = 6;

// Reads a bar label back as a number, so "15" gives 15. A label that does not start with a number,
// or one too large for an int, gives 0 instead of an exception.
int LabelNumber(const std::string& label) {
    try {
        return std::stoi(label);
    } catch (const std::exception&) {
        return 0;
    }
}

// Scenes in one chapter: 5 below difficulty 1, otherwise 6. The chapter bar's labels, maximum and
// target all derive from this.
int ChapterLength(int difficulty) { return difficulty < 1 ? 5 : 6; }

// Two box indexes share a letter, so 4 and 5 both give "b". An index of 10 or more gives no
// letter, which leaves the sprite path without a suffix.
std::string PuppetGradeLetter(int boxIndex) {
    if (boxIndex < 2) return "d";
    if (boxIndex < 4) return "c";
    if (boxIndex < 6) return "b";
    if (boxIndex < 8) return "a";
    if (boxIndex < 10) return "s";
    return "";
}

// The children named base + 1, base + 2, ... until one is missing.
template <class T>
std::vector<engine::Ref<T>> Numbered(engine::GameObject* parent, const std::string& base) {
    std::vector<engine::Ref<T>> out;
    if (parent == nullptr) return out;
    for (int i = 1;; ++i) {
        engine::GameObject* child = parent->Find(base + std::to_string(i));
        if (child == nullptr) break;
        // A child without the component still takes its place as an empty reference, so entry k
        // keeps matching the child numbered k + 1. Users of these lists therefore test each entry.
        out.emplace_back(child->GetComponent<T>());
    }
    return out;
}

// An empty path clears the picture rather than leaving the old one, so callers that want to keep
// the present sprite must not call this at all. An empty image reference is ignored.
void SetSprite(const engine::Ref<engine::Image>& image, const std::string& path) {
    if (image) image->sprite = path.empty() ? nullptr : SpriteManager::LoadSpriteForce(path);
}

// The first descendant of that name, depth first.
engine::GameObject* FindDeep(engine::GameObject& parent, std::string_view name) {
    for (std::size_t i = 0; i < parent.ChildCount(); ++i) {
        engine::GameObject& child = parent.Child(i);
        // A child is tested before its own descendants, and the parent itself is never tested.
        if (child.Name() == name) return &child;
        if (engine::GameObject* found = FindDeep(child, name)) return found;
    }
    return nullptr;
}

// The image's alpha goes to `alpha` over `seconds`.
void FadeImage(const engine::Ref<engine::Image>& image, float alpha, float seconds) {
    if (!image) return;
    engine::Ref<engine::Image> target = image;
    // The callbacks hold their own copy of the reference and test it each time, since the image
    // can disappear while the fade is still running.
    engine::Tweens::To<float>([target] { return target ? target->color.a : 0.0f; },
                              [target](const float& a) {
                                  if (target) target->color.a = a;
                              },
                              alpha, seconds, [target] { return static_cast<bool>(target); });
}

// The deck and the active cards both pass through here, so that BuildLoadout's entries can be
// matched by plain ID comparison. Bag cards keep their own row ID.
std::string OriginId(const config::CardConfig::RowPtr& row) { return OriginCard(row)->ID; }

// The entry kinds of the review.
constexpr int kDeck = 0;
// A kind picks the table and the look in FillEntries, and the list and the tip in OnEntryClick.
constexpr int kCombo = 1;
constexpr int kBag = 2;

}  // namespace

// Works out everything the screen shows about the run from the snapshot alone, without touching a
// widget. The grade rules run from general to specific, so a later one overrides an earlier one.
EarnFigures ComputeEarnFigures(const EarnRun& run) {
    EarnFigures f;
    const float seconds = static_cast<float>(run.gameTimeMs) / 1000.0f;
    const int m = run.finishedScenes;
    // Type 5 puts the finished scene count in front of the time; the other types show the time
    // alone.
    f.timeText = run.gameType == 5 ? core::Format("{0}层 {1}", m, core::Utils::DeltaTimeCountdown(seconds, false))
                                   : core::Utils::DeltaTimeCountdown(seconds, true);

    // This only decides visibility. Types 4 and 5 still go through the sprite choice below, but
    // its result stays hidden with the grade's parent.
    f.gradeShown = run.gameType != 4 && run.gameType != 5;
    if (run.gameType == 1) {
        // The picture number is the finished scene count but at least 1, so a run that finished
        // nothing still uses number 1.
        f.gradeSprite = "CountUI/rewardLevelIcon_" + std::to_string(std::max(1, m));
    } else {
        const std::string& pass = run.passCountConfig;
        if (pass.find("SkyBattle") != std::string::npos || pass.find("DreamDrama") != std::string::npos ||
            pass.find("DeepDark") != std::string::npos) {
            // For these modes no sprite is chosen here, and the flag tells Awake to leave the
            // picture as it is instead of clearing it with an empty path.
            f.keepGrade = true;
        } else {
            // Takes the text after the last dash: a config ending in "-3" gives
            // "rewardLevelIcon3". Without a dash, rfind returns npos, adding 1 wraps it to 0, and
            // the whole text becomes the suffix.
            if (!pass.empty()) f.gradeSprite = "CountUI/rewardLevelIcon" + pass.substr(pass.rfind('-') + 1);
            // Type 6 grades by outcome, so this replaces whatever suffix the line above chose.
            if (run.gameType == 6) f.gradeSprite = run.isGameOver ? "CountUI/rewardLevelIcon_E" : "CountUI/rewardLevelIcon_SSS";
        }
    }
    // Must come after the pass-config test: it clears keepGrade, which that test may have set, so
    // that the letter picture is applied.
    if (run.gameType == 3) {
        f.gradeSprite = "CountUI/rewardLevelIcon" + PuppetGradeLetter(run.skyBattleBoxIndex);
        f.keepGrade = false;
    }

    EarnBars& b = f.bars;
    // At most one of the two bars is shown. Types 4 and 6 show neither.
    b.singleShown = run.gameType != 2 && run.gameType != 4 && run.gameType != 6;
    b.chapterShown = run.gameType == 2;
    // Fills the single bar for evenly spaced stages. With step 5 the labels are 0, 5, 10, 15, 20,
    // 25 and the icons are numbered 1 to 5.
    const auto stage = [&](const std::string& iconFormat, int step, float max) {
        for (int k = 0; k < kStageLabels; ++k) b.labels.push_back(std::to_string(step * k));
        for (int k = 0; k < kStagePoints; ++k) b.iconSprites.push_back(core::Format(iconFormat, k + 1));
        b.maxValue = max;
    };
    switch (run.gameType) {
        case 1:
            stage("CountUI/mapPointNormalTower_{0}", 5, 25.0f);
            // The last label reads 21 although the bar still ends at 25, so the last stretch
            // stands for a single level.
            b.labels[5] = "21";
            // The target is the level after the last finished one: 7 finished gives 8. From 21
            // finished on, the bar runs to its end at 25, and SingleBarLevelText shows that as 21.
            b.curLevel = m < 21 ? m + 1 : 25;
            break;
        case 3:
            stage("CountUI/mapPointSkyBattle_{0}", 1, 5.0f);
            // Here the target is the finished count itself, so a run with none finished has target
            // 0 and its bar never moves.
            b.curLevel = m;
            break;
        case 5:
            stage("CountUI/mapPointDarkTower_{0}", 10, 50.0f);
            // One past the finished count, on a bar whose labels are 10 apart: 12 finished gives a
            // target of 13.
            b.curLevel = m + 1;
            break;
        case 2: {
            const int n = ChapterLength(run.difficulty);
            b.chapterLength = n;
            // The labels name the last scene of each of the first three chapters, so 5-scene
            // chapters give 0, 1-5, 2-5, 3-5 and then the translated name of the final stage.
            b.labels = {"0"};
            for (int k = 1; k < 4; ++k) b.labels.push_back(core::Format(n == 5 ? "{0}-5" : "{0}-6", k));
            b.labels.push_back(GetTranslationSafely("终关"));
            b.maxValue = static_cast<float>(4 * n);
            // The bar counts scenes across four chapters. With 5-scene chapters, 7 finished gives
            // target 8, and 15 or more gives 20, the full bar, since the fourth chapter is not
            // shown scene by scene.
            b.curLevel = m >= 3 * n ? 4 * n : m + 1;
            // From this value on, ChapterBarLevelText shows the last label, and ChapterBarFails no
            // longer marks a stop.
            b.lastLevel = n == 5 ? 16 : 18;
            break;
        }
        // The remaining types, 4 and 6 among them, get no labels and no icons, and the other bar
        // fields keep their defaults.
        default: break;
    }
    return f;
}

std::string SingleBarLevelText(const EarnRun& run, const EarnBars& bars, float v) {
    const int a = static_cast<int>(std::floor(v));
    const int last = bars.labels.empty() ? 0 : LabelNumber(bars.labels.back());
    // Type 1 stops counting at its last label: while the slider runs from 21 to 25 the text stays
    // at 21.
    if (run.gameType == 1 && v >= static_cast<float>(last)) return std::to_string(last);
    return std::to_string(a);
}

// A curLevel of 0 means the bar has no target, so nothing is marked. With target 8 the test fails
// at 7.9 and holds at 8, which the slider reaches exactly because LateUpdate snaps to the target.
bool SingleBarFails(const EarnRun& run, const EarnBars& bars, float v) {
    // Only a lost run marks where it stopped; a won run never shows the marker.
    return !run.won && bars.curLevel != 0 && static_cast<int>(std::floor(v)) == bars.curLevel;
}

// Turns a scene count into "chapter-scene". With 5-scene chapters, 7 gives "2-2" and 10 gives
// "2-5".
std::string ChapterBarLevelText(const EarnBars& bars, float v) {
    const int n = bars.chapterLength;
    // A length of 0 means no chapter bar was set up; leaving here also avoids the division below.
    if (n <= 0) return {};
    if (v >= static_cast<float>(bars.lastLevel) && !bars.labels.empty()) return bars.labels.back();
    const int a = static_cast<int>(std::floor(v));
    if (v <= static_cast<float>(n)) return core::Format("{0}-{1}", 1, a);
    // Rounds up, so the last scene of a chapter still belongs to it: (10 + 4) / 5 = 2.
    const int c = (a + n - 1) / n;
    const int rest = a % n;
    // A remainder of 0 is the chapter's last scene, so it is shown as the chapter length and not
    // as 0.
    return core::Format("{0}-{1}", c, rest == 0 ? n : rest);
}

// Unlike the single bar, this does not look at the win. A target at or beyond lastLevel, such as
// 20 with 5-scene chapters, is never marked here; a loss in the final stage is marked through
// ChapterSlots::fails instead.
bool ChapterBarFails(const EarnBars& bars, float v) {
    const int a = static_cast<int>(std::floor(v));
    return bars.curLevel != 0 && a == bars.curLevel && a < bars.lastLevel;
}

// Finds the combos the deck completes, in order of the cards they need: first those of 2, then 3,
// then 4. Rows needing any other number are not considered.
std::vector<std::string> EarnCombos(const std::vector<std::string>& deck) {
    std::vector<std::string> combos;
    for (int need = 2; need <= 4; ++need) {
        for (const auto& row : config::CardComboConfig::Current().rowList()) {
            if (row->NeedNum != need) continue;
            int count = 0;
            // A row without a member list counts as an empty one. The conditional yields a
            // temporary vector, which the range-for keeps alive for the whole loop.
            for (const std::string& member : row->CardConfig ? *row->CardConfig : std::vector<std::string>{}) {
                for (const std::string& id : deck) {
                    if (member != id) continue;
                    // The count is compared for equality, so a row is added once, at the moment it
                    // becomes complete, and further matches do not add it again.
                    if (++count == need) combos.push_back(row->ID);
                }
            }
        }
    }
    std::vector<std::string> unique;
    for (const std::string& id : combos) {
        // Keeps the first of any repeated ID. A sorted set would lose the order by card count that
        // the review shows.
        if (std::find(unique.begin(), unique.end(), id) == unique.end()) unique.push_back(id);
    }
    return unique;
}

// Collects the local player's deck, cards, combos and weapons from the live match. Each source may
// be absent; the result then simply lacks that part.
EarnLoadout CurrentEarnLoadout() {
    EarnLoadout loadout;
    const auto local = sim::TandemManager::LocalPlayer();
    if (local && ::match::CustomTandemManager::instance) {
        if (const auto positions = ::match::CustomTandemManager::instance->GetNewCardPackage(local->id)) {
            for (const int at : *positions) {
                const auto row = config::CardConfig::Current().GetAt(at);
                // The package holds row positions, not IDs. One past the table throws, and Awake
                // catches that around BuildLoadout, so the review stops but the screen goes on.
                if (!row) throw std::out_of_range("EarnNotification: the deck names card row " + std::to_string(at) + " past the table");
                loadout.deck.push_back(OriginId(row));
            }
        }
    }
    battle::PropertyHolder* holder = battle::PropertyManager::Instance().localPlayer.Get();
    auto* equipment = holder ? holder->GetGameObject().GetComponent<battle::equipment::EquipmentManager>() : nullptr;
    // Without an equipment manager the deck is still returned. The weapon list is then empty and
    // inForceCombos stays unset, which BuildLoadout shows as dark combos.
    if (equipment == nullptr) return loadout;
    if (equipment->cardPackageList) {
        for (const auto& card : *equipment->cardPackageList) {
            if (card && card->row) loadout.active.push_back(OriginId(card->row));
        }
    }
    if (equipment->pickUpCardList) {
        for (const auto& card : *equipment->pickUpCardList) {
            if (card && card->row) loadout.bag.push_back(card->row->ID);
        }
    }
    if (equipment->holderCardComboList) {
        // The optional is set as soon as the list exists, even when it is empty, so "no combo in
        // force" stays distinct from "not known".
        loadout.inForceCombos.emplace();
        for (const auto& combo : *equipment->holderCardComboList) {
            if (combo && combo->row) loadout.inForceCombos->push_back(combo->row->ID);
        }
    }
    std::string first = equipment->weapon && equipment->weapon->weaponRow ? equipment->weapon->weaponRow->WeaponName : std::string();
    if (first.empty() && local) {
        // Between levels the weapon travels in the carried data.
        const auto& data = match::RoomCustomDataManager::Instance().playerDataDic;
        if (const auto it = data.find(local->id); it != data.end() && it->second) {
            if (const auto w = it->second->find(static_cast<int>(battle::SerializeKey::EquipmentManagerWeapon)); w != it->second->end()) {
                // The weapon's name is the part before the first '^': "Name^3" gives "Name".
                // Without a '^', find returns npos and the whole text is taken.
                first = w->second.substr(0, w->second.find('^'));
            }
        }
    }
    // Pushed even when empty, so that position 0 always means the first slot and the extra weapon
    // lands at position 1. ShowWeapon and OnClickWeaponBtn both skip an empty name.
    loadout.weapons.push_back(first);
    if (equipment->extraWeaponList && !equipment->extraWeaponList->empty()) {
        const auto& extra = equipment->extraWeaponList->front();
        if (extra && extra->weaponRow) loadout.weapons.push_back(extra->weaponRow->WeaponName);
    }
    return loadout;
}

// Says what the chapter bar shows once `length` chapters have been passed. It changes no widget;
// UpdateLongMapSlider applies the result.
ChapterSlots ComputeChapterSlots(const EarnRun& run, int length) {
    ChapterSlots out;
    const int recorded = static_cast<int>(run.specialMapIntArray.size());
    // Only the recorded chapters need the map row.
    const auto row = recorded > 0 ? config::LongBigMapConfig::Current().Get(run.specialMapRow) : config::LongBigMapConfig::RowPtr();
    // Dereferences the row, which is fetched only when chapters were recorded. Both callers below
    // run only in that case; keep it so when adding another. A missing or too short map list
    // throws.
    auto bigMapOf = [&row](int chapter) -> std::string {
        const auto& maps = row->BigMap;
        if (!maps || chapter < 0 || static_cast<std::size_t>(chapter) >= maps->size()) {
            throw std::out_of_range("LongBigMapConfig " + row->ID + " has no big map " + std::to_string(chapter));
        }
        return (*maps)[static_cast<std::size_t>(chapter)];
    };
    // The boss entry is a position in the property table, checked here. The index `at` is not
    // checked, so callers must compare it with the number of bosses first.
    auto bossSprite = [&run](int at) {
        const auto& rows = config::PropertyConfig::Current().rowList();
        const int position = run.bosses[static_cast<std::size_t>(at)];
        if (position < 0 || static_cast<std::size_t>(position) >= rows.size()) {
            throw std::out_of_range("PropertyConfig has no row " + std::to_string(position));
        }
        return rows[static_cast<std::size_t>(position)]->BossBloodSpritePath;
    };
    const std::string kIcon = "NewLongMapEnterNotificaion/bigMapNewBigIcon_";
    // Limited by both counts: with 3 recorded chapters and a length of 2, the first two slots are
    // filled.
    for (int i = 0; i < recorded && i < length; ++i) {
        ChapterSlot slot;
        slot.icon = kIcon + UIUtils::BigMapSceneToBaseBigMap(bigMapOf(run.specialMapIntArray[static_cast<std::size_t>(i)]));
        slot.headShown = !run.bosses.empty();
        // Portraits are looked up only when there is a boss for each passed chapter. Otherwise the
        // path stays empty and the head keeps its present sprite.
        if (static_cast<int>(run.bosses.size()) >= length) slot.head = bossSprite(i);
        out.slots.push_back(slot);
    }
    // The final stage takes the slot right after the recorded chapters: with 3 recorded, index 3,
    // which is the fourth slot.
    out.finalIndex = recorded;
    std::string name;
    // A won run, or one with specialMapInt set, ends in the final stage of its difficulty.
    // Otherwise the last recorded chapter decides, and a run with no record has no final slot.
    if (run.won || run.specialMapInt != 0) {
        name = run.difficulty == 2 ? "ChapterIII_Final" : "Final";
    } else if (recorded > 0) {
        name = bigMapOf(run.specialMapIntArray.back());
    } else {
        return out;
    }
    const std::string oldSceneName = UIUtils::BigMapSceneToBaseBigMap(name);
    if (oldSceneName != "Final" && oldSceneName != "ChapterIII_Final") return out;
    // A won run fills and lights the final slot whatever the length. The boss after the recorded
    // chapters, if there is one, supplies its portrait.
    if (run.won) {
        out.finalShown = true;
        out.finalLit = true;
        out.finalSlot.icon = kIcon + oldSceneName;
        out.finalSlot.headShown = true;
        if (static_cast<int>(run.bosses.size()) > recorded) out.finalSlot.head = bossSprite(recorded);
    } else if (length == 4) {
        // A length of 4 is reached only with the bar at its full end, 20 / 5 or 24 / 6. The slot
        // then gets its icon but stays unlit, and the fail marker is requested.
        out.finalShown = true;
        out.finalSlot.icon = kIcon + oldSceneName;
        out.fails = true;
    }
    return out;
}

// Takes the snapshot the rest of the screen works from. Without a process manager or its count
// record, the affected fields keep their defaults.
EarnRun CurrentEarnRun() {
    EarnRun run;
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    run.gameType = room.gameType;
    run.difficulty = room.difficulty;
    run.skyBattleBoxIndex = room.curskyBattleBoxIndex;
    if (room.specialMapIntArray) run.specialMapIntArray = *room.specialMapIntArray;
    run.specialMapRow = room.specialMapRow.value_or("");
    run.specialMapInt = room.specialMapInt;
    if (const auto* players = sim::TandemManager::Players()) run.players = static_cast<int>(players->size());
    if (match::ProcessManager* process = match::ProcessManager::Instance) {
        run.isGameOver = process->isGameOver;
        run.won = process->livePlayer > 0;
        // Record -1 holds the bosses' entries. Zero and negative ones are dropped here, so the
        // position of a boss in run.bosses counts the kept entries.
        if (const auto it = process->countDic.find(-1); it != process->countDic.end()) {
            for (const int entry : it->second) {
                if (entry > 0) run.bosses.push_back(entry);
            }
        }
        if (const auto& count = process->countProtocol) {
            run.gameTimeMs = count->gameTime;
            run.passCountConfig = count->passCountConfig.value_or("");
            // The finished scene count is the first element of the reward array; it drives both
            // the grade and the bar target.
            if (count->rewardMulArray && !count->rewardMulArray->empty()) run.finishedScenes = count->rewardMulArray->front();
        }
    }
    return run;
}

// Sets the whole screen up in one pass. The order matters: widgets are bound before handlers use
// them, run_ is read before figures_ is computed from it, and the sliders are reset before their
// value handlers are connected.
void EarnNotification::Awake() {
    bind::EarnNotification w;
    w.Bind(*this);
    closeBtn_ = w.eClose;
    newTimeText_ = w.eTime;
    rewardLevelImage_ = w.eGrade;
    progress_ = w.eProgress;
    iconImgArray_ = Numbered<engine::Image>(w.eIcons.Get(), "Icon");
    pointImgArray_ = Numbered<engine::Image>(w.ePoints.Get(), "Point");
    levelTxtArray_ = Numbered<engine::Text>(w.eLevels.Get(), "Level");
    failImg_ = engine::Ref<engine::GameObject>(&w.eFail->GetGameObject());
    levelTxt_ = w.eLevelTxt;
    comProgress_ = w.eComProgress;
    sceneIconImgArray_ = Numbered<engine::Image>(w.eSceneImgs.Get(), "Icon");
    for (const auto& icon : sceneIconImgArray_) {
        engine::GameObject* head = icon ? icon->GetGameObject().Find("HeadImg") : nullptr;
        // One entry per scene icon, empty when there is no head, so that the same index serves
        // both lists in UpdateLongMapSlider.
        sceneHeadImgArray_.emplace_back(head ? head->GetComponent<engine::Image>() : nullptr);
    }
    sceneFadeImgArray_ = Numbered<engine::Image>(w.eSceneFades.Get(), "Icon");
    scenePointImgArray_ = Numbered<engine::Image>(w.eScenePoints.Get(), "Point");
    sceneLevelTxtArray_ = Numbered<engine::Text>(w.eSceneLevels.Get(), "Level");
    comfailImg_ = engine::Ref<engine::GameObject>(&w.eComFail->GetGameObject());
    comLevelTxt_ = w.eComLevelTxt;
    countBtn_ = w.eCount;
    engine::GameObject& cardItem = w.eCardItem->GetGameObject();
    engine::GameObject& combineItem = w.eCombineItem->GetGameObject();
    engine::GameObject& bagItem = w.eBagItem->GetGameObject();
    firstIconImg_ = w.eFirstIcon;
    firstNameTxt_ = w.eFirstName;
    secondNameTxt_ = w.eSecondName;
    secondIconImg_ = w.eSecondIcon;
    engine::GameObject& weaponObj = *w.eWeapons;
    engine::Button& hideLightBtn = *w.eHideLight;
    firstWeaponBg_ = w.eFirstBg;
    secondWeaponBg_ = w.eSecondBg;
    for (int i = 1;; ++i) {
        // Searched at any depth, unlike the lists above. Button i and light i must share their
        // number, since a click lights the entry of the same index.
        engine::GameObject* button = FindDeep(weaponObj, "WeaponItem" + std::to_string(i));
        if (button == nullptr) break;
        weaponBtnArray_.emplace_back(button->GetComponent<engine::Button>());
    }
    for (int i = 1;; ++i) {
        engine::GameObject* light = FindDeep(weaponObj, "LightImg" + std::to_string(i));
        if (light == nullptr) break;
        weaponLightArray_.emplace_back(light);
    }
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);

    OnClick(*closeBtn_, *this, [this] {
        OpenTrophy();
    });
    OnClick(*countBtn_, *this, [this] {
        OnCountBtnClick();
    });
    OnClick(hideLightBtn, *this, [this] {
        OnClickHideLight();
    });
    for (std::size_t i = 0; i < weaponBtnArray_.size(); ++i) {
        if (!weaponBtnArray_[i]) continue;
        OnClick(*weaponBtnArray_[i], *this, [this, i] {
            OnClickWeaponBtn(static_cast<int>(i));
        });
    }

    // runSource, when set, replaces the live match for the run figures; the heads still read
    // players and roles from the live managers.
    run_ = runSource ? runSource() : CurrentEarnRun();
    // The party's heads: one item per player of the match on the row of the game type.
    engine::GameObject& heads = run_.gameType == 2 ? *w.eComPlayers : *w.ePlayers;
    (run_.gameType == 2 ? *w.ePlayers : *w.eComPlayers).SetActive(false);
    heads.SetActive(true);
    SetHeads(heads);
    if (run_.gameType != 2) {
        // The adventure map's save of this room, for the map shown after the run.
        const auto& roomName = match::RoomCustomDataManager::Instance().roomName;
        if (roomName) battle::bigmap::BigMapSaveFile::LoadData(battle::bigmap::BigMapManager::Data(), *roomName);
    }
    figures_ = ComputeEarnFigures(run_);
    newTimeText_->text = figures_.timeText;
    if (rewardLevelImage_->GetGameObject().Parent()) rewardLevelImage_->GetGameObject().Parent()->SetActive(figures_.gradeShown);
    // With keepGrade the sprite path is empty, and applying it would clear the picture.
    if (!figures_.keepGrade) SetSprite(rewardLevelImage_, figures_.gradeSprite);
    if (figures_.gradeShown) ShowGradeLater();
    try {
        BuildLoadout(cardItem, combineItem, bagItem);
    } catch (const std::exception& e) {
        // The review stops where its tables fail; the rest of the screen still serves.
        engine::Logger::Error(std::string("EarnNotification: the loadout review stopped: ") + e.what());
    }

    const EarnBars& b = figures_.bars;
    progress_->GetGameObject().SetActive(b.singleShown);
    comProgress_->GetGameObject().SetActive(b.chapterShown);
    // For type 6 the bar's parent goes too, so whatever surrounds the bar is hidden with it.
    if (run_.gameType == 6 && progress_->GetGameObject().Parent()) progress_->GetGameObject().Parent()->SetActive(false);
    // Type 4 shows neither bar, so the labels, sprites and value handlers below are not needed.
    if (run_.gameType == 4) return;
    const auto& labels = b.chapterShown ? sceneLevelTxtArray_ : levelTxtArray_;
    // Bounded by both the widgets and the labels, so a layout with fewer or more label objects
    // than the figures does no harm.
    for (std::size_t k = 0; k < labels.size() && k < b.labels.size(); ++k) {
        if (labels[k]) labels[k]->text = b.labels[k];
    }
    for (std::size_t k = 0; k < iconImgArray_.size(); ++k) {
        if (!iconImgArray_[k]) continue;
        // The adventure and activity runs name no stage icons: their template slots carry no
        // picture of their own, so they stay out of sight rather than draw as blank boxes.
        iconImgArray_[k]->GetGameObject().SetActive(k < b.iconSprites.size());
        if (k < b.iconSprites.size()) SetSprite(iconImgArray_[k], b.iconSprites[k]);
    }
    for (const auto& p : b.chapterShown ? scenePointImgArray_ : pointImgArray_) SetSprite(p, kPointUnlit);
    engine::Slider& bar = b.chapterShown ? *comProgress_ : *progress_;
    bar.minValue = 0.0f;
    // Types without bar figures keep the slider's own maximum.
    if (b.maxValue > 0.0f) bar.maxValue = b.maxValue;
    // Set without notifying, and before the handlers are connected, so the reset to 0 does not
    // write level texts or light points.
    progress_->SetValueWithoutNotify(0.0f);
    comProgress_->SetValueWithoutNotify(0.0f);
    failImg_->SetActive(false);
    comfailImg_->SetActive(false);
    progress_->onValueChanged.Connect(WhileAlive(*this, [this](float v) {
        OnLevelChangeShow(v);
    }));
    comProgress_->onValueChanged.Connect(WhileAlive(*this, [this](float v) {
        OnComLevelChangeShow(v);
    }));
}

// Items are numbered from 1 and players from 0, so item i shows player i - 1. A layout without the
// expected child leaves the row untouched.
void EarnNotification::SetHeads(engine::GameObject& row) {
    engine::GameObject* layout = row.Find("HeadIconLayOut");
    if (layout == nullptr) return;
    const auto* players = sim::TandemManager::Players();
    const auto& roles = match::RoomCustomDataManager::Instance().playerRoleDataDic;
    for (int i = 1;; ++i) {
        engine::GameObject* item = layout->Find("HeadBgItem" + std::to_string(i));
        if (item == nullptr) break;
        item->SetActive(i <= run_.players);
        // The party size comes from run_ and the players from the live list, and the two can
        // differ when runSource is set; hence the check against both.
        if (i > run_.players || players == nullptr || static_cast<std::size_t>(i) > players->size() || item->ChildCount() == 0) continue;
        auto* image = item->Child(0).GetComponent<engine::Image>();
        const auto& player = (*players)[static_cast<std::size_t>(i - 1)];
        if (!player) continue;
        const auto role = roles.find(player->id);
        if (image == nullptr) continue;
        if (role == roles.end() || !role->second) {
            // A player who left before the end keeps a place in the party but no role record.
            image->sprite = SpriteManager::LoadSpriteForce("CommonUI/headIcon_default");
            continue;
        }
        // The party's heads are the small head family (their template images carry no sprite).
        HeadIconUtil::SetHeadIcon(*image, role->second->role.value_or(""), role->second->curSkin, "CommonUI", std::string("{1}/headSmall_{0}"), false);
    }
}

// Hides the grade and brings it back after kGradeDelay. Awake must have computed figures_ first,
// because the sprite path is copied from there.
void EarnNotification::ShowGradeLater() {
    rewardLevelImage_->GetGameObject().SetActive(false);
    engine::Ref<engine::Image> image = rewardLevelImage_;
    const int gameType = run_.gameType;
    const std::string sprite = figures_.gradeSprite;
    core::VessaTimerManager::Instance().SetTimer(
        [image, gameType, sprite] {
            // The timer may fire after the screen is gone. The callback therefore captures copies
            // and a reference to the image instead of `this`, and tests the reference.
            if (!image) return;
            if (gameType == 3) SetSprite(image, sprite);
            image->GetGameObject().SetActive(true);
            if (auto* sequence = image->GetComponent<GlideSequence>()) {
                sequence->Init();
                sequence->Play();
            }
        },
        kGradeDelay);
}

// Fills the review. loadout_ and the combos must be ready before FillEntries runs, since deck
// entries read loadout_.active to decide their shading. An exception leaves the lists after it
// unfilled and is logged in Awake.
void EarnNotification::BuildLoadout(engine::GameObject& cardItem, engine::GameObject& combineItem, engine::GameObject& bagItem) {
    loadout_ = loadoutSource ? loadoutSource() : CurrentEarnLoadout();
    combinationcards_ = EarnCombos(loadout_.deck);
    ShowWeapon(loadout_.weapons.empty() ? std::string() : loadout_.weapons.front(), firstIconImg_.Get(), firstNameTxt_.Get(),
               firstWeaponBg_.Get());
    const bool second = loadout_.weapons.size() > 1;
    // Without a second weapon the icon and name are hidden, but the background object stays as it
    // is.
    if (secondIconImg_) secondIconImg_->GetGameObject().SetActive(second);
    if (secondNameTxt_) secondNameTxt_->GetGameObject().SetActive(second);
    if (second) ShowWeapon(loadout_.weapons[1], secondIconImg_.Get(), secondNameTxt_.Get(), secondWeaponBg_.Get());
    FillEntries(cardItem, loadout_.deck, cardItemList_, kDeck);
    FillEntries(combineItem, combinationcards_, combineItemList_, kCombo);
    FillEntries(bagItem, loadout_.bag, bagItemList_, kBag);
    for (Entry& entry : combineItemList_) {
        if (!entry.iconImg) continue;
        // When the combos in force are unknown, none counts as in force and all are darkened.
        const bool inForce = loadout_.inForceCombos &&
                             std::find(loadout_.inForceCombos->begin(), loadout_.inForceCombos->end(), entry.ID) != loadout_.inForceCombos->end();
        if (inForce) core::Utils::SetDarkNormal(entry.iconImg->GetGameObject());
        else core::Utils::SetDark(entry.iconImg->GetGameObject());
    }
}

void EarnNotification::ShowWeapon(const std::string& name, engine::Image* icon, engine::Text* nameText, engine::Image* bg) {
    // No weapon in hand: the slot stays as authored.
    if (name.empty()) return;
    const auto row = config::WeaponConfig::Current().Get(name);
    if (icon != nullptr) {
        icon->sprite = row->Sprite.empty() ? nullptr : SpriteManager::LoadSpriteForce(row->Sprite);
        // The icon box follows the sprite's own size so that weapons of different shapes are not
        // stretched; without a sprite it is 60 by 60.
        icon->Rect().sizeDelta = icon->sprite ? engine::Vector2{static_cast<float>(icon->sprite->Rect().width),
                                                                static_cast<float>(icon->sprite->Rect().height)}
                                              : engine::Vector2{60, 60};
    }
    // Picture numbers are one above the rarity, so rarity 2 uses bar 3. At rarity 0 the background
    // keeps its authored picture.
    if (bg != nullptr && row->Rarity > 0) bg->sprite = SpriteManager::LoadSpriteForce(core::Format("CountUI/rewardsWeaponsBarColorBar_{0}", row->Rarity + 1));
    if (nameText != nullptr) {
        nameText->text = GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm(row->Name_I2Localize));
        nameText->color = UIUtils::GetGameItemColor(row->Rarity);
    }
}

// Makes one copy of the template per ID under the template's own parent and records its parts in
// `into`. An entry's index equals its position in `ids`, which the click handler relies on.
void EarnNotification::FillEntries(engine::GameObject& proto, const std::vector<std::string>& ids, std::vector<Entry>& into, int kind) {
    engine::GameObject* parent = proto.Parent();
    if (parent == nullptr) throw std::runtime_error("EarnNotification: the entry template " + proto.Name() + " has no list");
    // The template stays hidden as the source for the copies, so each copy has to be switched on
    // after it is made.
    proto.SetActive(false);
    into.clear();
    for (std::size_t i = 0; i < ids.size(); ++i) {
        engine::GameObject& go = GetGameObject().GetWorld().Instantiate(proto, parent);
        go.SetActive(true);
        go.GetTransform().SetLocalScale({1, 1, 1});
        Entry entry;
        entry.ID = ids[i];
        entry.Index = static_cast<int>(i);
        entry.Go = engine::Ref<engine::GameObject>(&go);
        auto image = [&go](const char* name) {
            engine::GameObject* child = go.Find(name);
            return engine::Ref<engine::Image>(child ? child->GetComponent<engine::Image>() : nullptr);
        };
        entry.iconImg = image("Icon");
        entry.cardFrameImg = image("Frame");
        entry.bgImg = image("Bg");
        entry.rarityImg = image("Rarity");
        entry.lightImg = engine::Ref<engine::GameObject>(go.Find("Light"));
        entry.Btn = engine::Ref<engine::Button>(go.GetComponent<engine::Button>());
        if (entry.lightImg) entry.lightImg->SetActive(false);
        if (kind == kDeck) {
            // Deck IDs are looked up here in the package table and on a click in the card table,
            // so an ID has to exist in both.
            const auto row = config::NewCardPackageConfig::Current().Get(entry.ID);
            SetSprite(entry.iconImg, row->UISpriteBig);
            // The collection frame needs both the collect flag and a rarity above 1; a collectable
            // card of rarity 1 gets the ordinary frame.
            SetSprite(entry.cardFrameImg, core::Format(row->Rarity > 1 && row->IsCollect ? "NewCardBoxNotiffiction/cardFrameNew_collection_{0}"
                                                                                         : "NewCardBoxNotiffiction/cardFrameNew_{0}",
                                                       row->Rarity));
            // A deck card that is not among the active cards is shown at half shade. Both lists
            // hold origin IDs, so upgraded forms are not compared by their own ID.
            if (std::find(loadout_.active.begin(), loadout_.active.end(), entry.ID) == loadout_.active.end()) {
                core::Utils::SetDarkAuto(go, 0.5f);
            } else {
                core::Utils::SetDarkNormal(go);
            }
        } else if (kind == kCombo) {
            SetSprite(entry.iconImg, config::CardComboConfig::Current().Get(entry.ID)->IconSpritePath);
        } else {
            const auto row = config::CardConfig::Current().Get(entry.ID);
            SetSprite(entry.iconImg, row->Icon);
            // Bag cards gain decoration with rarity: below 1 the rarity strip is hidden, at 1 the
            // strip is shown without a background, and from 2 on both are shown, with picture 3
            // for rarity 2.
            if (row->CardRarity < 1) {
                if (entry.rarityImg) entry.rarityImg->GetGameObject().SetActive(false);
            } else {
                if (entry.rarityImg) entry.rarityImg->GetGameObject().SetActive(true);
                SetSprite(entry.rarityImg, core::Format("CountUI/rewardsRemainsBarColorFrame_{0}", row->CardRarity + 1));
                if (entry.bgImg) {
                    entry.bgImg->GetGameObject().SetActive(row->CardRarity > 1);
                    if (row->CardRarity > 1) SetSprite(entry.bgImg, core::Format("CountUI/rewardsRemainsBarColor_{0}", row->CardRarity + 1));
                }
            }
        }
        if (entry.Btn) {
            // Captures the kind and index rather than the entry, because the entry is moved into a
            // vector that may reallocate as it grows.
            OnClick(*entry.Btn, *this, [this, kind, i] {
                OnEntryClick(kind, static_cast<int>(i));
            });
        }
        into.push_back(std::move(entry));
    }
}

// Clears the highlights of all three lists and of the weapons, so a click handler can light its
// own choice without knowing what was lit before.
void EarnNotification::HideLight() {
    for (auto* list : {&cardItemList_, &combineItemList_, &bagItemList_}) {
        for (Entry& entry : *list) {
            if (entry.lightImg) entry.lightImg->SetActive(false);
        }
    }
    for (auto& light : weaponLightArray_) {
        if (light) light->SetActive(false);
    }
}

// The tips are opened with CustomClose, so the click that drops the highlight also hides them
// here.
void EarnNotification::OnClickHideLight() {
    HideLight();
    UINotificationUtil::HideNotification(UINotificationUtil::TipsNotificationPath);
}

void EarnNotification::OnEntryClick(int kind, int index) {
    std::vector<Entry>& list = kind == kDeck ? cardItemList_ : kind == kCombo ? combineItemList_ : bagItemList_;
    // The lists are empty when the review stopped early, so the index is checked before anything
    // changes.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size()) return;
    HideLight();
    for (Entry& entry : list) {
        // Index equals the position in the list, so exactly the clicked entry is lit.
        if (entry.lightImg) entry.lightImg->SetActive(entry.Index == index);
    }
    Entry& entry = list[static_cast<std::size_t>(index)];
    std::string title, text;
    if (kind == kCombo) {
        const auto row = config::CardComboConfig::Current().Get(entry.ID);
        title = GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(row->Name_I2Localize));
        text = GetTranslationSafely(config::CardComboConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
    } else {
        // Serves both deck and bag entries; only combos have texts in another table.
        const auto row = config::CardConfig::Current().Get(entry.ID);
        title = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Name_I2Localize));
        text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(row->Introduction_I2Localize));
    }
    using Anchor = TipsInit::TipsAndTargetAnchorPoint;
    using Align = TipsInit::Align;
    // Entries without a button anchor the tip to the copied object itself.
    engine::GameObject& target = entry.Btn ? entry.Btn->GetGameObject() : *entry.Go;
    if (kind == kBag) {
        Popups::ShowTips(target, title, text, Anchor::TipsDownAndTargetUp, Align::TipsRightAndTargetLeft, TipsCloseType::CustomClose);
    } else {
        Popups::ShowTips(target, title, text, Anchor::TipsUpAndTargetDown, Align::TipsLeftAndTargetRight, TipsCloseType::CustomClose);
    }
}

void EarnNotification::OnClickWeaponBtn(int index) {
    HideLight();
    for (std::size_t i = 0; i < weaponLightArray_.size(); ++i) {
        if (weaponLightArray_[i]) weaponLightArray_[i]->SetActive(static_cast<int>(i) == index);
    }
    // Checked after the light is set, so an empty weapon slot still lights up but opens no tip.
    if (index < 0 || static_cast<std::size_t>(index) >= loadout_.weapons.size() || loadout_.weapons[static_cast<std::size_t>(index)].empty()) return;
    const auto row = config::WeaponConfig::Current().Get(loadout_.weapons[static_cast<std::size_t>(index)]);
    if (!weaponBtnArray_[static_cast<std::size_t>(index)]) return;
    Popups::ShowTips(weaponBtnArray_[static_cast<std::size_t>(index)]->GetGameObject(),
                     GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm(row->Name_I2Localize)),
                     GetTranslationSafely(config::WeaponConfig::GetI2LocalizeTerm(row->Introduce_I2Localize)),
                     TipsInit::TipsAndTargetAnchorPoint::TipsUpAndTargetDown, TipsInit::Align::TipsRightAndTargetLeft, TipsCloseType::CustomClose);
}

// Starts the slider that matches the game type. Setting the flag also ends the opening branch in
// LateUpdate.
void EarnNotification::StartBars() {
    if (run_.gameType == 2) {
        isStartComAnim_ = true;
    } else {
        isStartAnim_ = true;
    }
}

void EarnNotification::LateUpdate() {
    const float dt = GetGameObject().GetWorld().DeltaTime();
    // The opening: two frames, then a second of game time.
    if (!isStartAnim_ && !isStartComAnim_ && framesSeen_ >= 0) {
        if (++framesSeen_ > 2) {
            waited_ += dt;
            if (waited_ >= 1.0f) {
                // Marks the opening as done. Once the slider arrives, both flags are false again,
                // and without this mark the opening would start over.
                framesSeen_ = -1;
                StartBars();
            }
        }
        return;
    }
    const auto step = [dt](engine::Slider& bar, float target, bool& moving) {
        if (!moving) return;
        // Covers a share of the remaining way each frame, so the slider slows as it nears the
        // target: at 60 frames per second it takes 1/30 per frame. The cap at 1 keeps a long frame
        // from overshooting.
        const float t = std::min(1.0f, 2.0f * dt);
        float v = bar.Value() + (target - bar.Value()) * t;
        // The shrinking steps would never quite arrive, so the last tenth is jumped. Landing
        // exactly on the target also lets the fail tests see the floor equal curLevel.
        if (std::fabs(v - target) < 0.1f) {
            v = target;
            moving = false;
        }
        // Notifies, unlike the reset in Awake; this is what drives the level text, points and
        // slots.
        bar.SetValue(v);
    };
    const float target = static_cast<float>(figures_.bars.curLevel);
    // A bar whose target is 0 never moves.
    if (target == 0.0f) {
        isStartAnim_ = isStartComAnim_ = false;
        return;
    }
    if (progress_) step(*progress_, target, isStartAnim_);
    if (comProgress_) step(*comProgress_, target, isStartComAnim_);
}

void EarnNotification::OnLevelChangeShow(float v) {
    const EarnBars& b = figures_.bars;
    levelTxt_->text = SingleBarLevelText(run_, b, v);
    // The marker is switched on here and not off again; Awake hid it before the first move.
    if (SingleBarFails(run_, b, v)) failImg_->SetActive(true);
    const int a = static_cast<int>(std::floor(v));
    for (std::size_t i = 0; i < pointImgArray_.size(); ++i) {
        // Point i belongs to label i + 1, since label 0 is the start. With labels 5 apart, a value
        // of 10 lights the first two points. Lit points stay lit, as the slider moves towards one
        // target.
        if (i + 1 < b.labels.size() && a >= LabelNumber(b.labels[i + 1])) SetSprite(pointImgArray_[i], kPointLit);
    }
}

void EarnNotification::OnComLevelChangeShow(float v) {
    const EarnBars& b = figures_.bars;
    comLevelTxt_->text = ChapterBarLevelText(b, v);
    if (ChapterBarFails(b, v)) comfailImg_->SetActive(true);
    if (b.chapterLength > 0) {
        try {
            // Whole chapters passed: with 5-scene chapters a value of 12 gives 2, and the full bar
            // of 20 gives 4. A missing table row is logged, and the slider keeps moving.
            UpdateLongMapSlider(static_cast<int>(std::floor(v)) / b.chapterLength);
        } catch (const std::exception& e) {
            engine::Logger::Error(std::string("EarnNotification: the chapter slots: ") + e.what());
        }
    }
}

void EarnNotification::UpdateLongMapSlider(int length) {
    const ChapterSlots slots = ComputeChapterSlots(run_, length);
    auto at = [](const std::vector<engine::Ref<engine::Image>>& list, std::size_t i) {
        // An index beyond the layout gives an empty reference, which SetSprite and FadeImage
        // ignore, so a run with more chapters than slots simply shows fewer.
        return i < list.size() ? list[i] : engine::Ref<engine::Image>();
    };
    auto show = [&](std::size_t i, const ChapterSlot& slot, bool lit) {
        SetSprite(at(sceneIconImgArray_, i), slot.icon);
        if (lit) SetSprite(at(scenePointImgArray_, i), kPointLit);
        FadeImage(at(sceneFadeImgArray_, i), 0.0f, 1.0f);
        if (auto head = at(sceneHeadImgArray_, i)) {
            head->GetGameObject().SetActive(slot.headShown);
            // An empty path would clear the sprite, so the portrait is set only when a boss was
            // found.
            if (!slot.head.empty()) SetSprite(head, slot.head);
        }
    };
    for (std::size_t i = 0; i < slots.slots.size(); ++i) show(i, slots.slots[i], true);
    if (!slots.finalShown) return;
    const auto index = static_cast<std::size_t>(slots.finalIndex);
    if (slots.finalLit) {
        show(index, slots.finalSlot, true);
    } else {
        // The final stage of a lost run gets its icon and loses its cover, but its point and head
        // stay as they were.
        SetSprite(at(sceneIconImgArray_, index), slots.finalSlot.icon);
        FadeImage(at(sceneFadeImgArray_, index), 0.0f, 1.0f);
    }
    if (slots.fails) comfailImg_->SetActive(true);
}

void EarnNotification::OpenTrophy() {
    try {
        UINotificationUtil::ShowTrophyNotification();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("EarnNotification: the trophy panel did not open: ") + e.what());
    }
    // Runs after a failure too, so an error in the trophy panel does not keep the player on this
    // screen.
    if (auto* popup = GetComponent<engine::Popup>()) engine::HideFromWithin(*popup);
}

// Opens the statistics table before hiding this popup, in the same order as OpenTrophy, and logs a
// failure instead of passing it on to the button.
void EarnNotification::OnCountBtnClick() {
    try {
        UINotificationUtil::ShowCountNotification();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("EarnNotification: the statistics table did not open: ") + e.what());
    }
    if (auto* popup = GetComponent<engine::Popup>()) engine::HideFromWithin(*popup);
}

}  // namespace ui::run
