/*
 * Plays the guided tours for unlocked lobby features. UnlockWalkthrough maps a code to one
 * coroutine, which drives the guide overlay and the feature's real windows together. A typical
 * step highlights a control, awaits a line of talk and then, if canClick() is false, calls the
 * window's own handler in the player's place. Windows are fetched from the panel registry after
 * the step that opens them, so opening, waiting and fetching must keep their order. When a needed
 * window or checked target is absent, the tour logs it and ends early, usually closing what it had
 * opened.
 */
#include "ui/tours/UnlockWalkthroughs.h"

#include <array>
#include <exception>
#include <string>
#include <utility>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "player/store/UserDataManager.h"
#include "ui/cards/CardCollection.h"
#include "ui/cards/CardDetailBox.h"
#include "ui/cards/CardViews.h"
#include "ui/cards/DeckEditor.h"
#include "ui/cards/Summon.h"
#include "ui/factors/FactorBackpack.h"
#include "ui/factors/FactorNotification.h"
#include "ui/factors/RegisterFactors.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/guide/GuideNotification.h"
#include "ui/hero/ArkEffect.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/PetItemViews.h"
#include "ui/hero/PetWindow.h"
#include "ui/hero/RegisterHero.h"
#include "ui/hero/SigilEquip.h"
#include "ui/hero/SigilExtract.h"
#include "ui/hero/TalentPages.h"
#include "ui/pass/WarToken.h"

namespace ui::tours {
namespace {

using namespace ui::cards;

// Shared by StrengthenAndTalent, which logs step 10, and CardBox, which logs steps 2 to 6. A new
// step in either needs a number the other does not use.
constexpr int kNewGameTalkGuideEvent = GuideNotification::kNewGameTalkGuideEvent;
// Pets logs its steps 1 to 6 under this event.
constexpr int kNewGuideLv8RecordEvent = 40012;
constexpr int kNewGuideLv9RecordEvent = GuideNotification::kNewGuideLv9RecordEvent;
constexpr const char* kColdWaterFace = "GuideNotification/headBig_ColdWater";
constexpr const char* kCardStoneTree = "Assets.Resources.AITree.TalkTree.LobbyTalk.NewCardPackageShopTalk.asset";

// Each key stays a literal at its call, where the content check finds it.
using core::Utils::GetTranslationSafely;

// One line in a box; several lines are said one after another.
engine::Routine Say(GuideNotification& g, int box, std::string text) {
    // Parameters taken by value live in the coroutine frame, so the text stays valid while the
    // line is awaited. The overlay is held by reference and must outlive the routine.
    engine::Routine line = g.Lines(box, {std::move(text)});
    co_await std::move(line);
}

// The calls that pass false for showEffect follow a Highlight(nullptr), where the line has no
// control to point at.
engine::Routine Effect(GuideNotification& g, int box, std::string text, bool showEffect = true) {
    engine::Routine line = g.EffectLine(box, std::move(text), showEffect);
    co_await std::move(line);
}

engine::Routine Finger(GuideNotification& g, int box, std::string text) {
    engine::Routine line = g.FingerLine(box, std::move(text));
    co_await std::move(line);
}

// The registered panel, or null with the walkthrough's error logged.
template <class P>
P* Take(const char* what) {
    // The registry is asked once, without waiting. A window that registers late counts as absent,
    // which is why callers wait after opening one.
    P* panel = UIPanelManager::GetPanel<P>();
    if (panel == nullptr) engine::Logger::Error(std::string("guide walkthrough: no ") + what + " panel");
    return panel;
}

// When the panel's object is active: a short wait and the overlay above it.
engine::Routine ToFrontOf(GuideNotification& g, const BaseUIPanel* panel, float wait) {
    // A null or inactive panel ends the routine at once: no time passes and the overlay keeps its
    // place.
    if (panel == nullptr || !panel->GetGameObject().ActiveInHierarchy()) co_return;
    co_await engine::WaitSeconds{wait};
    g.GuideToFront();
}

// Null in gives null out, so the result can go straight to Point, which reports it.
engine::GameObject* ObjectOf(const engine::Component* c) { return c ? &c->GetGameObject() : nullptr; }

// A step's target highlighted; false, with the walkthrough's error logged, when the panel lacks
// it: the walkthrough then closes what it opened and ends, rather than point at nothing.
bool Point(GuideNotification& g, engine::GameObject* target, const char* what) {
    // On a null target the earlier highlight is left as it was. The caller has to clean up and
    // return.
    if (target == nullptr) {
        engine::Logger::Error(std::string("guide walkthrough: no ") + what);
        return false;
    }
    g.Highlight(target);
    return true;
}

// Leads through the character window: level-up button, talent tab, talent page, add, upgrade,
// close. It hides the info of the window and of the strengthen tab on the way, so the exits after
// that point must turn both back on.
engine::Routine StrengthenAndTalent(GuideNotification& g) {
    if (!g.canClick()) {
        // The hook is optional. Without it the character window must already be registered, or
        // Take below ends the tour.
        if (GuideNotification::Hooks().openCharacterPanel) GuideNotification::Hooks().openCharacterPanel(0);
    }
    auto* window = Take<NewCharacterNotification>("character");
    if (window == nullptr) co_return;
    // What the walkthrough opened goes when a step cannot go on.
    const auto abandon = [window] {
        // Restores the window's own info alone. An exit taken after the strengthen tab's info was
        // hidden must restore that first, as the ones below do.
        window->GuideShowInfo(true);
        window->GuideAutoClickClose();
    };
    // Checked before anything is hidden, because the tab is needed right to the end for restoring
    // its info.
    StrengthenSubPanel* strengthen = window->strengthen();
    if (strengthen == nullptr) {
        engine::Logger::Error("guide walkthrough: the character window has no strengthen tab");
        abandon();
        co_return;
    }
    {
        engine::Routine front = ToFrontOf(g, window, 0.2f);
        co_await std::move(front);
    }
    // From here until the close step both infos are off.
    strengthen->GuideShowStrengInfo(false);
    window->GuideShowInfo(false);
    if (!Point(g, strengthen->starLevelUpBtnObj(), "star level-up button")) {
        strengthen->GuideShowStrengInfo(true);
        abandon();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 1, GetTranslationSafely("hunterGuide_008"));
        co_await std::move(line);
    }
    if (!g.canClick()) strengthen->GuideStartLevelUpBtnClick();
    // The two waits add up to about one second before the talent tab is pointed at, whether or not
    // the level-up was pressed here.
    co_await engine::WaitSeconds{0.5f};
    co_await engine::WaitSeconds{0.5f};
    // Index 1 here and in OnTapBtnClick below must stay the same, or the tour points at one tab
    // and opens another.
    if (!Point(g, window->tapBtn(1), "talent tab button")) {
        strengthen->GuideShowStrengInfo(true);
        abandon();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 2, GetTranslationSafely("hunterGuide_013"));
        co_await std::move(line);
    }
    if (!g.canClick()) window->OnTapBtnClick(1, true);
    auto* talent = window->talentObj() ? window->talentObj()->GetComponent<TalentSubPanel>() : nullptr;
    // The talent tab is looked up after the tab switch. The null test comes first, so Point never
    // sees a null tab. Point logs its own failure, which leaves just the absent tab to be logged
    // in the block.
    if (talent == nullptr || !Point(g, talent->uptalentpageBtn(), "talent page button")) {
        if (talent == nullptr) engine::Logger::Error("guide walkthrough: the character window has no talent tab");
        strengthen->GuideShowStrengInfo(true);
        abandon();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 2, GetTranslationSafely("hunterGuide_014"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        talent->OnGuideClickTalentpageBtn();
        // Gives the talent page half a second before its add button is looked up.
        co_await engine::WaitSeconds{0.5f};
    }
    if (!Point(g, talent->addBtn(), "talent add button")) {
        strengthen->GuideShowStrengInfo(true);
        abandon();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 2, GetTranslationSafely("hunterGuide_018"));
        co_await std::move(line);
    }
    // Pressed whatever the tap flag says.
    talent->OnClickAddBtn();
    if (!Point(g, talent->upgradeBtn(), "talent upgrade button")) {
        strengthen->GuideShowStrengInfo(true);
        abandon();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 2, GetTranslationSafely("hunterGuide_019"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        talent->OnUpGradeBtnClick();
        co_await engine::WaitSeconds{0.2f};
        g.HideHighlightEffect();
    }
    g.Highlight(nullptr);
    {
        engine::Routine line = Effect(g, 2, GetTranslationSafely("hunterGuide_020"), false);
        co_await std::move(line);
    }
    // Highlight is called directly, without Point's check, so an absent close button does not stop
    // the tour before the cleanup below.
    g.Highlight(window->closeBtn());
    if (!g.canClick()) {
        // Undoes the two hides from the start before the window closes.
        window->GuideShowInfo(true);
        strengthen->GuideShowStrengInfo(true);
        window->GuideAutoClickClose();
    }
    g.TalkItem(2).Hide(true);
    g.LogStep(kNewGameTalkGuideEvent, 10);
}

// The longest tour: summon window, ten-draw, card pool, collection, deck page, card box and back
// to the deck editor. Each window is fetched after the step that opens it, and the summon window
// is hidden before the collection opens.
engine::Routine CardBox(GuideNotification& g) {
    g.Face(0, kColdWaterFace);
    {
        engine::Routine line = Say(g, 0, GetTranslationSafely("ColdGuideTalk003"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        ShowSummonCardNotification();
        co_await engine::WaitSeconds{0.2f};
        g.GuideToFront();
    }
    g.ShowClickBlocker();
    auto* summon = Take<SummonCardNotification>("summon");
    if (summon == nullptr) co_return;
    g.Face(2, kColdWaterFace);
    g.Highlight(&summon->GetTenBtn());
    {
        engine::Routine line = Effect(g, 2, GetTranslationSafely("ColdGuideTalk004"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        summon->GuideOnClickTenBtn();
        g.LogStep(kNewGameTalkGuideEvent, 2);
    }
    co_await engine::WaitSeconds{0.5f};
    // Looks the pool up again on each poll instead of keeping a pointer, since the panel may
    // register or go away while the tour waits. The waits capture this lambda by reference, which
    // holds because it lives in the coroutine frame.
    const auto poolShown = [] {
        const auto* pool = UIPanelManager::GetPanel<SummonCardpoolNotification>();
        return pool != nullptr && pool->isShow();
    };
    // Passes at once if the pool is not on screen yet, for example while the draw is still on its
    // way. The half second after it and the second wait further down cover a pool that appears a
    // little later.
    co_await engine::WaitUntil{[&poolShown] { return !poolShown(); }};
    co_await engine::WaitSeconds{0.5f};
    // Tests registration, not visibility: a pool that was shown and closed during the waits still
    // passes, provided it stays registered.
    if (UIPanelManager::GetPanel<SummonCardpoolNotification>() == nullptr) {
        // The ten-draw never showed its cards (refused, or no reply): the tour ends here, and its
        // effect over the ten-draw button with it (no later step hides it).
        engine::Logger::Error("guide walkthrough: the card pool did not show after the ten-draw");
        g.HideHighlightEffect();
        // Unlike the other early exits, which just return, this one also has the overlay stop the
        // tour.
        g.StopUnlockTour();
        co_return;
    }
    // Holds the tour until a pool that is on screen has been closed, so the next talk does not
    // start over the drawn cards.
    co_await engine::WaitUntil{[&poolShown] { return !poolShown(); }};
    UINotificationUtil::HideNotification(UINotificationUtil::SummonCardNotification);
    g.HideHighlightEffect();
    g.Face(1, kColdWaterFace);
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("CaedGuide_000"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        UINotificationUtil::ShowNewCardPackageNotification();
        co_await engine::WaitSeconds{0.2f};
        // Raised after the collection has opened, so that the overlay lies above the new window.
        g.GuideToFront();
        g.LogStep(kNewGameTalkGuideEvent, 3);
    }
    auto* collection = Take<NewCardPackageNotification>("card collection");
    if (collection == nullptr) co_return;
    // The editor tab sits under the collection's editor holder, which the collection links.
    NewCardPackageEditorSubPanel* editor = collection->editorSubPanel();
    // The first deck page comes from the scroll panel, and all three conditions must hold before
    // front() may be called. The log names the editor tab if that is absent, otherwise the deck
    // page, which covers both a null panel and an empty list.
    ScrollPanel* strip = collection->scrollPanel();
    if (editor == nullptr || strip == nullptr || strip->Scrolls().empty()) {
        engine::Logger::Error(std::string("guide walkthrough: the card collection has no ") + (editor == nullptr ? "editor tab" : "deck page"));
        // What the walkthrough opened does not stay open behind the rest of the tour.
        collection->OnClickClose();
        co_return;
    }
    // Kept as a reference across the next line of talk, so the page object must live until
    // OnEditBtnClick below.
    Scroll& firstPage = *strip->Scrolls().front();
    g.Highlight(firstPage.go.Get());
    {
        engine::Routine line = Say(g, 2, GetTranslationSafely("CaedGuide_007"));
        co_await std::move(line);
    }
    if (!g.canClick()) firstPage.OnEditBtnClick();
    g.Highlight(collection->TempObj());
    {
        engine::Routine line = Finger(g, 1, GetTranslationSafely("CaedGuide_002"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        // This call is expected to bring up the card box that Take asks for below. If it does not,
        // the collection is closed and the tour ends.
        collection->OnClickCardItem();
        co_await engine::WaitSeconds{0.5f};
        g.GuideToFront();
        g.LogStep(kNewGameTalkGuideEvent, 4);
    }
    auto* box = Take<NewCardBoxNotification>("card box");
    if (box == nullptr) {
        collection->OnClickClose();
        co_return;
    }
    g.Highlight(box->GuideGetAddCardBtn());
    {
        engine::Routine line = Say(g, 2, GetTranslationSafely("CaedGuide_003"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        // The highlighted button belongs to the box, but the step goes through the collection. The
        // box is closed half a second later.
        collection->GetShowCard();
        co_await engine::WaitSeconds{0.5f};
        box->OnClickCloseBtn();
        g.LogStep(kNewGameTalkGuideEvent, 5);
    }
    co_await engine::WaitSeconds{0.5f};
    // Uses the editor pointer taken before the card box opened, so the collection must keep its
    // editor tab alive throughout.
    g.Highlight(editor->finishBtn());
    {
        engine::Routine first = Say(g, 2, GetTranslationSafely("CaedGuide_004"));
        co_await std::move(first);
        engine::Routine second = Say(g, 2, GetTranslationSafely("CaedGuide_005"));
        co_await std::move(second);
    }
    if (!g.canClick()) {
        editor->OnFinishBtnClick();
        g.LogStep(kNewGameTalkGuideEvent, 6);
    }
    // Closed whatever canClick() says, so the collection does not stay open at the end of the
    // tour.
    collection->OnClickClose();
    g.TalkItem(2).Hide(true);
    // Reached when the whole tour has run, so an early exit leaves the stone's map mark and talk
    // as they were. If no such holder is found, the tour ends without logging.
    if (battle::PropertyHolder* stone = GuideNotification::FindPropertyHolder("NPCLobbyCardStone")) {
        stone->miniMapShowType = battle::MiniMapShowType::AlwaysShow;
        g.InstallTalkTree(*stone, kCardStoneTree);
    }
}

// Covers two windows in turn: the factor backpack with its bag and astrolabe views, then the
// factor window. Until the switch an early exit closes the backpack, after it the factor window.
engine::Routine Factors(GuideNotification& g) {
    battle::PropertyHolder* npc = GuideNotification::FindPropertyHolder("NPCLobbyFactor");
    // The character is optional: without it the talk runs with no highlight.
    g.Highlight(npc ? &npc->GetGameObject() : nullptr);
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("FactorGuider_000"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        UINotificationUtil::ShowFactorBackpackNotification();
        co_await engine::WaitSeconds{0.2f};
        g.GuideToFront();
    }
    auto* backpack = Take<FactorBackpackNotification>("factor backpack");
    if (backpack == nullptr) co_return;
    g.Highlight(nullptr);
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("FactorGuider_001"));
        co_await std::move(line);
    }
    // The bag view registers as a panel of its own, but closing goes through the backpack that
    // contains the tour's tabs.
    auto* bag = Take<BackpackView>("factor bag");
    if (bag == nullptr) {
        backpack->OnClickClose();
        co_return;
    }
    // The bag gets half a second before its first cell is looked up.
    co_await engine::WaitSeconds{0.5f};
    if (!Point(g, bag->firstPlate(), "first cell of the factor bag")) {
        backpack->OnClickClose();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 1, GetTranslationSafely("FactorGuider_003"));
        co_await std::move(line);
    }
    if (!g.canClick()) bag->OnGuideCilckAddBtn();
    if (!Point(g, bag->decomposeBtn(), "decompose button")) {
        backpack->OnClickClose();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 0, GetTranslationSafely("FactorGuider_004"));
        co_await std::move(line);
    }
    // Tabs count from 0. The same index goes to OnClickBtn below, and the astrolabe view is
    // fetched after that press.
    if (!Point(g, backpack->tab(1), "astrolabe tab")) {
        backpack->OnClickClose();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 1, GetTranslationSafely("FactorGuider_005"));
        co_await std::move(line);
    }
    if (!g.canClick()) backpack->OnClickBtn(1);
    auto* astrolabe = Take<AstrolabeView>("astrolabe");
    // The null test runs first, so primeBtn() is never called on an absent view. Either failure
    // has been logged by Take or Point.
    if (astrolabe == nullptr || !Point(g, astrolabe->primeBtn(), "astrolabe's prime control")) {
        backpack->OnClickClose();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 1, GetTranslationSafely("FactorGuider_006"));
        co_await std::move(line);
    }
    // This tab is pointed at but not opened: the next step closes the backpack instead.
    if (!Point(g, backpack->tab(3), "fourth factor tab")) {
        backpack->OnClickClose();
        co_return;
    }
    {
        engine::Routine line = Effect(g, 1, GetTranslationSafely("FactorGuider_008"));
        co_await std::move(line);
    }
    // The order matters: the effect is hidden before the window under it closes, and the overlay
    // is raised last, once the factor window has had time to open.
    if (!g.canClick()) {
        co_await engine::WaitSeconds{0.2f};
        g.HideHighlightEffect();
        backpack->OnClickClose();
        Popups::ShowFactorNotification(false);
        co_await engine::WaitSeconds{0.2f};
        g.GuideToFront();
    }
    auto* factors = Take<FactorNotification>("factor");
    if (factors == nullptr) co_return;
    g.Highlight(nullptr);
    {
        engine::Routine line = Effect(g, 0, GetTranslationSafely("FactorGuider_010"), false);
        co_await std::move(line);
    }
    co_await engine::WaitSeconds{0.2f};
    g.HideHighlightEffect();
    if (!Point(g, factors->fixedBrilliance(0), "first fixed brilliance slot")) {
        factors->OnCloseClick();
        co_return;
    }
    // Turned on once the slot is known to exist, so the exit just above has no finger to hide.
    g.ShowMovingFinger(true);
    {
        engine::Routine line = Effect(g, 1, GetTranslationSafely("FactorGuider_012"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        g.ShowMovingFinger(false);
        co_await engine::WaitSeconds{0.2f};
        g.HideHighlightEffect();
    }
    if (!Point(g, factors->nightmareBg(), "nightmare background")) {
        // The block above turns the finger off just when canClick() is false, so this exit does it
        // too.
        g.ShowMovingFinger(false);
        factors->OnCloseClick();
        co_return;
    }
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("FactorGuider_014"));
        co_await std::move(line);
    }
    if (!g.canClick()) factors->OnCloseClick();
    g.TalkItem(1).Hide(true);
}

// Goes through the pet window and then the gem window opened on top of it. An early exit closes
// whichever of them the tour has reached.
engine::Routine Pets(GuideNotification& g) {
    battle::PropertyHolder* npc = GuideNotification::FindPropertyHolder("NPCPet");
    g.Highlight(npc ? &npc->GetGameObject() : nullptr);
    {
        engine::Routine first = Say(g, 1, GetTranslationSafely("PetsGuide_01"));
        co_await std::move(first);
        engine::Routine second = Say(g, 1, GetTranslationSafely("PetsGuide_02"));
        co_await std::move(second);
    }
    g.LogStep(kNewGuideLv8RecordEvent, 1);
    if (!g.canClick()) {
        UINotificationUtil::ShowNewPetsNotification();
        co_await engine::WaitSeconds{0.2f};
        g.GuideToFront();
    }
    auto* pets = Take<NewPetsNotification>("pets");
    if (pets == nullptr) co_return;
    // An empty list and a null first entry both become a null target, so Point reports either as
    // an absent first pet.
    const std::vector<pet::PetItem*> items = pets->GetPetItem();
    if (!Point(g, items.empty() || items.front() == nullptr ? nullptr : items.front()->game.Get(), "first pet")) {
        pets->Close();
        co_return;
    }
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("PetsGuide_03"));
        co_await std::move(line);
    }
    if (!Point(g, pets->carryBtn(), "pet carry button")) {
        pets->Close();
        co_return;
    }
    {
        engine::Routine line = Finger(g, 1, GetTranslationSafely("PetsGuide_04"));
        co_await std::move(line);
    }
    if (!g.canClick()) pets->OnCarryBtnClick();
    g.LogStep(kNewGuideLv8RecordEvent, 2);
    // Read after the carry press, not together with the pets, so the list reflects the window as
    // it stands at this step.
    const std::vector<engine::GameObject*> skills = pets->GetSkillItemList();
    if (!Point(g, skills.empty() ? nullptr : skills.front(), "first pet skill")) {
        pets->Close();
        co_return;
    }
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("PetsGuide_05"));
        co_await std::move(line);
    }
    g.LogStep(kNewGuideLv8RecordEvent, 3);
    if (!Point(g, pets->classGroup(0), "first pet stage")) {
        pets->Close();
        co_return;
    }
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("PetsGuide_06"));
        co_await std::move(line);
    }
    g.LogStep(kNewGuideLv8RecordEvent, 4);
    if (!Point(g, pets->equipBtn(), "pet gem button")) {
        pets->Close();
        co_return;
    }
    {
        engine::Routine line = Finger(g, 1, GetTranslationSafely("PetsGuide_07"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        pets->OnEquipBtnClick();
        co_await engine::WaitSeconds{0.2f};
        g.GuideToFront();
    }
    g.LogStep(kNewGuideLv8RecordEvent, 5);
    // Clears the target before the gem window's introduction, as the gem button belongs to the
    // window beneath.
    g.Highlight(nullptr);
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("PetsGuide_08"));
        co_await std::move(line);
    }
    auto* gems = Take<NewPetsGemEquipNotification>("gem equipment");
    // Two failures share this exit. If the gem window exists but has no first gem, it is closed
    // before the pet window; if it was never registered, just the pet window is closed.
    if (gems == nullptr || !Point(g, gems->clone(0), "first gem")) {
        if (gems != nullptr) gems->OnCloseBtnClick();
        pets->Close();
        co_return;
    }
    {
        engine::Routine finger = Finger(g, 1, GetTranslationSafely("PetsGuide_09"));
        co_await std::move(finger);
        engine::Routine line = Say(g, 1, GetTranslationSafely("PetsGuide_10"));
        co_await std::move(line);
    }
    g.LogStep(kNewGuideLv8RecordEvent, 6);
    if (!g.canClick()) {
        // Closed in the reverse order of opening.
        gems->OnCloseBtnClick();
        pets->Close();
    }
}

// The shortest tour: one window is opened, described and closed.
engine::Routine SigilExtraction(GuideNotification& g) {
    g.Face(0, "CommonUI/headBig_PetSigilSummonStone_on");
    battle::PropertyHolder* npc = GuideNotification::FindPropertyHolder("NPCPetSummoned");
    g.Highlight(npc ? &npc->GetGameObject() : nullptr);
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("PetsGuide_11"));
        co_await std::move(line);
    }
    if (!g.canClick()) {
        UINotificationUtil::ShowNewPetSigilExtractNotification();
        co_await engine::WaitSeconds{0.2f};
        g.GuideToFront();
        // Step 1 is logged when the tour opens the window itself, whereas step 2 below is logged
        // in either case.
        g.LogStep(kNewGuideLv9RecordEvent, 1);
    }
    g.Highlight(nullptr);
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("PetsGuide_12"));
        co_await std::move(line);
    }
    g.LogStep(kNewGuideLv9RecordEvent, 2);
    if (!g.canClick()) {
        // The window is fetched just for closing, so its absence is logged here and does not hold
        // up the talk before it.
        if (auto* extract = Take<NewPetSigilExtractNotification>("sigil extraction")) extract->OnClickCloseBtn();
    }
}

engine::Routine ShipEffects(GuideNotification& g) {
    if (!g.canClick()) {
        player::UserDataManager& account = player::UserDataManager::Instance();
        // The window needs the chosen hero's record, found by the position of the hero's name.
        // With four records, index 3 passes, while 4 or a negative index logs an error and ends
        // the tour before anything opens.
        const int index = player::UserDataManager::CharacterNameIndex(account.userChooseHero());
        const auto& roles = account.data().roleDataArray;
        if (index < 0 || static_cast<std::size_t>(index) >= roles.size()) {
            engine::Logger::Error("guide walkthrough: the account has no record of " + account.userChooseHero());
            co_return;
        }
        ShowNewArkEffectNotification(roles[static_cast<std::size_t>(index)]);
    }
    auto* ark = Take<NewArkEffectNotification>("ship effect");
    if (ark == nullptr) co_return;
    {
        engine::Routine front = ToFrontOf(g, ark, 0.2f);
        co_await std::move(front);
    }
    g.Face(1, "CommonUI/headBig_Seeya");
    // The tour uses the second ship, so the size test must come before index 1 is read. One ship
    // is not enough.
    if (ark->shipItemArray().size() < 2) {
        engine::Logger::Error("guide walkthrough: the ship effect panel has fewer than two ships");
        ark->ClosePanel();
        co_return;
    }
    // The reference is held across several lines of talk, so the panel must not rebuild its ship
    // list during the tour.
    auto& ship = *ark->shipItemArray()[1];
    if (!Point(g, ObjectOf(ship.btn.Get()), "second ship's button")) {
        ark->ClosePanel();
        co_return;
    }
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("ShipGuideTalk002"));
        co_await std::move(line);
    }
    // A ship's cells are bound when it is picked.
    if (!g.canClick()) ship.OnClickShipEffectItem();
    // Tested after the pick because the cells do not exist earlier. Fewer than two is taken to
    // mean that the pick did not happen.
    if (ship.decorateItem.size() < 2) {
        engine::Logger::Error("guide walkthrough: the second ship was not picked");
        ark->ClosePanel();
        co_return;
    }
    auto& decoration = ship.decorateItem[1];
    // A decoration entry may have no cell, which becomes a null target for Point.
    if (!Point(g, decoration.cell ? decoration.cell->Go.Get() : nullptr, "second decoration cell")) {
        ark->ClosePanel();
        co_return;
    }
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("ShipGuideTalk003"));
        co_await std::move(line);
    }
    if (!g.canClick()) decoration.OnClickDecorateItem();
    if (!Point(g, ark->previewBtn(), "ship preview button")) {
        ark->ClosePanel();
        co_return;
    }
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("ShipGuideTalk004"));
        co_await std::move(line);
    }
    if (!g.canClick()) ark->OnPrevewBtnClick();
    if (!Point(g, ark->previewEquipBtn(), "ship install button")) {
        ark->ClosePanel();
        co_return;
    }
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("ShipGuideTalk005"));
        co_await std::move(line);
    }
    if (!g.canClick()) ark->OnClickEquipBtn();
    // Half a second passes between the install press and the page change, which happens before the
    // closing line.
    co_await engine::WaitSeconds{0.5f};
    if (!g.canClick()) ark->ChooseBirthEffectPage();
    // The extra wait applies just while the panel reports its state as true.
    if (ark->GetPanelState()) co_await engine::WaitSeconds{0.2f};
    g.Highlight(nullptr);
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("ShipGuideTalk006"));
        co_await std::move(line);
    }
    if (!g.canClick()) ark->ClosePanel();
}

// Opens the pass window and describes three of its items, one line for each.
engine::Routine BattlePass(GuideNotification& g) {
    if (!g.canClick()) UINotificationUtil::ShowNewWarTokenNotification();
    auto* pass = Take<NewWarTokenNotification>("battle pass");
    if (pass == nullptr) co_return;
    {
        engine::Routine front = ToFrontOf(g, pass, 0.2f);
        co_await std::move(front);
    }
    g.Face(1, "GuideNotification/headBig_Alice");
    g.Highlight(nullptr);
    {
        engine::Routine line = Say(g, 1, GetTranslationSafely("TrialGuideTalk002"));
        co_await std::move(line);
    }
    // Declared outside the try block so that the loop below can use it. If the lookup throws, the
    // tour logs the reason, calls ClickPanel and ends before any item is shown.
    std::array<engine::GameObject*, 3> items{};
    try {
        items = pass->GetHeightLightItem();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("guide walkthrough: ") + e.what());
        pass->ClickPanel();
        co_return;
    }
    // Texts pair with items by index, so there must be as many texts as the array has elements:
    // items[2] goes with TrialGuideTalk005.
    const std::string texts[] = {GetTranslationSafely("TrialGuideTalk003"), GetTranslationSafely("TrialGuideTalk004"), GetTranslationSafely("TrialGuideTalk005")};
    for (std::size_t i = 0; i < items.size(); ++i) {
        // A null item does not end the tour: its line is still spoken.
        g.Highlight(items[i]);
        engine::Routine line = Say(g, 2, texts[i]);
        co_await std::move(line);
    }
}

}  // namespace

// Awaiting this runs the chosen tour to its end, including an early one. The overlay is passed on
// by reference and must stay alive until then.
engine::Routine UnlockWalkthrough(GuideNotification& overlay, int code) {
    engine::Routine (*walk)(GuideNotification&) = nullptr;
    // Code 14, for example, selects CardBox. A new tour needs a function with the same signature
    // and a case here.
    switch (code) {
        case 15: walk = &StrengthenAndTalent; break;
        case 14: walk = &CardBox; break;
        case 19: walk = &Factors; break;
        case 35: walk = &Pets; break;
        case 36: walk = &SigilExtraction; break;
        case 30: walk = &ShipEffects; break;
        case 31: walk = &BattlePass; break;
        // A code with no tour finishes at once and touches nothing, so walk is never null after
        // the switch.
        default: co_return;
    }
    engine::Routine running = walk(overlay);
    co_await std::move(running);
}

}  // namespace ui::tours
