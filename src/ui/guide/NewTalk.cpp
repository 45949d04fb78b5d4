/*
 * Shows a spoken line in a speech bubble and the player's answers in a strip of three slots. A
 * line goes through SetSpeaker and TypeLine, which type the text and open the bubble, while Update
 * keeps the scroll moving towards the newest text. Choices enter through ShowChoices and are
 * filled in by ApplyChoices, either at once or after the hold that Select starts. Two timer
 * indexes, where -1 means none is running, decide when strip and bubble disappear. TalkEnd closes
 * both, at once or through those timers.
 */
#include "ui/guide/NewTalk.h"
#include "ui/guide/TypedText.h"

#include <algorithm>
#include <cstdlib>
#include <stdexcept>

#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "config/tables/CardConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "startup/bundles/AssetBundleManager.h"
#include "platform/bundle/Asset.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "player/store/UserDataManager.h"
#include "platform/ui/Text.h"
#include "ui/bind/UINewTalk.h"
#include "ui/framework/TemplateLabels.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/widgets/ListComponents.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/framework/FindChild.h"

namespace ui {
namespace {

// The member is emptied before Kill, so code that Kill sets off finds no tween there. With
// complete false the tween stops where it is and doesn't jump to its end.
void KillTween(std::shared_ptr<engine::Tween>& tween, bool complete) {
    if (!tween) return;
    auto running = std::move(tween);
    tween.reset();
    if (running->IsActive()) running->Kill(complete);
}

void SetSprite(engine::Image& image, const std::string& path) { image.sprite = SpriteManager::LoadSpriteForce(path); }

// An empty result makes SetData show no icon. It comes from a term without an id as well as from
// an id without a card row, and both are logged.
std::string CardIcon(const std::string& term) {
    const std::string id = UINewTalk::CardIdOfTerm(term);
    const auto row = id.empty() ? nullptr : config::CardConfig::Current().TryGet(id);
    if (!row) {
        engine::Logger::Error("talk choice \"" + term + "\": no card to show its price");
        return {};
    }
    return row->Icon;
}

}  // namespace

// Zero counts as positive: 5 gives "+5", -5 gives "-5" and 0 gives "+0". The value is widened
// before it is negated, because the smallest int has no positive counterpart.
std::string UINewTalk::SignedNumber(int value) {
    return value < 0 ? "-" + std::to_string(-static_cast<long long>(value)) : "+" + std::to_string(value);
}

// Takes the third part of a slash-separated term and removes "_Name" from it: "A/B/c7_Name" skips
// "A" and "B" and gives "c7". Fewer than two slashes give an empty string. Without a third slash
// the length passed to substr is far too large, and substr cuts it to the end of the text.
std::string UINewTalk::CardIdOfTerm(const std::string& term) {
    std::size_t start = 0;
    for (int part = 0; part < 2; ++part) {
        const std::size_t slash = term.find('/', start);
        if (slash == std::string::npos) return {};
        start = slash + 1;
    }
    std::string id = term.substr(start, term.find('/', start) - start);
    constexpr std::string_view kSuffix = "_Name";
    if (const std::size_t at = id.find(kSuffix); at != std::string::npos) id.erase(at, kSuffix.size());
    return id;
}

UINewTalk::SelectItem::SelectItem(engine::GameObject& slot, int index) : go_(&slot), index_(index) {
    text_ = &ui::FindChild<engine::Text>("UINewTalk::SelectItem", slot, "Text");
    textBgImage_ = &ui::FindChild<engine::Image>("UINewTalk::SelectItem", slot, "Image");
    costImage_ = &ui::FindChild<engine::Image>("UINewTalk::SelectItem", slot, "Image/CostImage");
    costNumText_ = &ui::FindChild<engine::Text>("UINewTalk::SelectItem", slot, "Image/CostImage/Text");
    lightObj_ = &ui::FindChild("UINewTalk::SelectItem", slot, "LightImage");
    lightRect_ = lightObj_->GetComponent<engine::RectTransform>();
    reduceNumObj_ = &ui::FindChild("UINewTalk::SelectItem", slot, "Image/CostImage/Text/ReduceGrid/ReduceItem1");
    reduceNumImage_ = &ui::FindChild<engine::Image>("UINewTalk::SelectItem", slot, "Image/CostImage/Text/ReduceGrid/ReduceItem1");
    reduceNumItemText_ = &ui::FindChild<engine::Text>("UINewTalk::SelectItem", slot, "Image/CostImage/Text/ReduceGrid/ReduceItem1/Text");
    reduceNumItemImage_ = &ui::FindChild<engine::Image>("UINewTalk::SelectItem", slot, "Image/CostImage/Text/ReduceGrid/ReduceItem1/Image");
    reducePercentNumObj_ = &ui::FindChild("UINewTalk::SelectItem", slot, "Image/CostImage/Text/ReduceGrid/ReduceItem2");
    reducePercentNumImage_ = &ui::FindChild<engine::Image>("UINewTalk::SelectItem", slot, "Image/CostImage/Text/ReduceGrid/ReduceItem2");
    reducePercentNumItemText_ = &ui::FindChild<engine::Text>("UINewTalk::SelectItem", slot, "Image/CostImage/Text/ReduceGrid/ReduceItem2/Text");
    // SetData and FadeOut change the alpha of the whole slot through this group, so one is added
    // when the template has none.
    canvasGroup_ = slot.GetComponent<engine::CanvasGroup>();
    if (!canvasGroup_) canvasGroup_ = &slot.AddComponent<engine::CanvasGroup>();
    autoSetTextSize_ = text_->GetGameObject().GetComponent<AutoSetTextSize>();
}

// Fills the slot from the entries at its own index. The lists beside strList may be shorter; a
// missing entry means no price, no discount or full alpha. With two strings, the slot with index 2
// is out of range: it stays in place at half alpha, with text, price and background hidden.
void UINewTalk::SelectItem::SetData(const SelectItemData& data) {
    const auto i = static_cast<std::size_t>(index_);
    lightObj_->SetActive(false);
    if (index_ < 0 || i >= data.strList.size()) {
        canvasGroup_->alpha = 0.5f;
        text_->GetGameObject().SetActive(false);
        costImage_->GetGameObject().SetActive(false);
        textBgImage_->GetGameObject().SetActive(false);
        return;
    }
    text_->GetGameObject().SetActive(true);
    textBgImage_->GetGameObject().SetActive(true);
    text_->text = core::Utils::GetTranslationSafely(data.strList[i]);
    if (autoSetTextSize_) autoSetTextSize_->AutoSet(true);

    const bool priced = i < data.costTypeList.size() && data.costTypeList[i] != kCostNone;
    costImage_->GetGameObject().SetActive(priced);
    if (priced) {
        const int type = data.costTypeList[i];
        switch (type) {
            case kCostGold: SetSprite(*costImage_, "CommonUI/iUI_iconGoldCoin"); break;
            case kCostWeapon: SetSprite(*costImage_, "CommonUI/iUI_iconWeapon"); break;
            case kCostCard: {
                const std::string icon = CardIcon(data.strList[i]);
                costImage_->sprite = icon.empty() ? nullptr : SpriteManager::LoadSpriteForce(icon);
                break;
            }
            default: SetSprite(*costImage_, "CommonUI/iUI_iconHp"); break;
        }
        costNumText_->text = i < data.costNumList.size() ? std::to_string(data.costNumList[i]) : std::string();
        const std::pair<int, int> cheap = i < data.cheapList.size() ? data.cheapList[i] : std::pair<int, int>{0, 0};
        reduceNumObj_->SetActive(cheap.first != 0);
        if (cheap.first != 0) {
            // The sign is turned round because the value is a reduction: 5 shows as "-5" on the
            // green bar, and -5, a surcharge, as "+5" on the red one.
            reduceNumItemText_->text = SignedNumber(-cheap.first);
            SetSprite(*reduceNumItemImage_, type == kCostGold ? "CommonUI/discountNumCoin" : "CommonUI/discountNumHP");
            SetSprite(*reduceNumImage_, cheap.first >= 1 ? "CommonUI/discountGreenBar" : "CommonUI/discountRedBar");
        }
        reducePercentNumObj_->SetActive(cheap.second != 0);
        if (cheap.second != 0) {
            // The percentage is held in tenths: 150 gives -150 / 10 = -15 and shows "-15%".
            reducePercentNumItemText_->text = SignedNumber(-cheap.second / 10) + "%";
            SetSprite(*reducePercentNumImage_, cheap.second >= 1 ? "CommonUI/discountGreenBar" : "CommonUI/discountRedBar");
        }
    }
    canvasGroup_->alpha = i < data.isSetHalfAlpha.size() && data.isSetHalfAlpha[i] ? 0.5f : 1.0f;
}

void UINewTalk::SelectItem::Highlight() {
    lightObj_->SetActive(true);
    const auto* bg = textBgImage_->GetGameObject().GetComponent<engine::RectTransform>();
    if (lightRect_ && bg) lightRect_->sizeDelta = bg->sizeDelta;
}

// The tween works on a reference to the canvas group, not on this item, and tests it at each step,
// so a slot destroyed during the fade isn't touched.
void UINewTalk::SelectItem::FadeOut(float seconds) {
    engine::Ref<engine::CanvasGroup> group = canvasGroup_;
    engine::Tweens::To<float>(
        [group] { return group ? group->alpha : 0.0f; },
        [group](float a) {
            if (group) group->alpha = a;
        },
        0.0f, seconds, [group] { return static_cast<bool>(group); });
}

float UINewTalk::SelectItem::Alpha() const { return canvasGroup_ ? canvasGroup_->alpha : 0.0f; }
bool UINewTalk::SelectItem::Highlighted() const { return lightObj_->ActiveSelf(); }

// ---- the box ----

UINewTalk& UINewTalk::Create(engine::World& world, engine::GameObject* parent) {
    const engine::GameObject* root = nullptr;
    // Holds the loaded asset until the end of the function, because root points into it and the
    // copy is made from root further down.
    engine::AssetPtr keep;
    if (BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance()) {
        keep = bundles->LoadSync(kTemplate, BundleWorks::UnloadChoice::UnloadWhenSceneChange);
        if (const auto* t = dynamic_cast<const engine::TemplateAsset*>(keep.get())) root = t->Root();
    } else {
        root = &world.LoadTemplate(kTemplate);
    }
    if (root == nullptr) throw std::runtime_error(std::string(kTemplate) + ": not a template");
    engine::GameObject& go = InstantiatePanelTemplate(world, *root, parent);
    auto* box = go.GetComponent<UINewTalk>();
    if (box == nullptr) throw std::runtime_error(std::string(kTemplate) + ": no talk box on it");
    return *box;
}

void UINewTalk::Awake() {
    BaseUIPanel::Awake();
    bind::UINewTalk w;
    w.Bind(*this);
    followObj_ = w.iFollow.Get();
    npcTalkObj_ = w.iNpcTalk.Get();
    playerSelectObj_ = &w.iCover->GetGameObject();
    npcHeadImage_ = w.iHead.Get();
    npcNameText_ = w.iName.Get();
    npcTalkText_ = w.iTalk.Get();
    npcSpeakObj_ = w.iSpeak.Get();
    npcScaleTra_ = w.iScale.Get();
    talkScrollRect_ = &w.iScroll->GetGameObject();
    scroll_ = talkScrollRect_->GetComponent<engine::ScrollRect>();
    // Sizes as the template gives them: the canvas lays rects out only when it draws.
    if (auto* view = talkScrollRect_->GetComponent<engine::RectTransform>()) scrollHight_ = view->sizeDelta.y;
    if (scroll_ && scroll_->content) {
        content_ = scroll_->content;
        contentHeight_ = content_->sizeDelta.y;
    }
    // The strip floats over the NPC the player talks with (its follow target, set with each
    // choice set); with none it keeps the template's place.
    follow_ = followObj_->GetComponent<UIFollow>();
    if (follow_ == nullptr) follow_ = &followObj_->AddComponent<UIFollow>();
    follow_->offset = kStripOverNpc;
    // Strip, cover and bubble start hidden. TypeLine relies on the hidden bubble to know that it
    // has to play the opening.
    followObj_->SetActive(false);
    playerSelectObj_->SetActive(false);
    npcSpeakObj_->SetActive(false);
    // The slots are children named "1" to "3", while the item indexes run from 0 to 2, the same as
    // the positions in the choice lists.
    for (int i = 0; i < 3; ++i) {
        engine::GameObject* slot = followObj_->Find(std::to_string(i + 1));
        if (slot == nullptr) throw std::runtime_error("UINewTalk: the choice strip has no slot " + std::to_string(i + 1));
        followItemArray_.emplace_back(*slot, i);
    }
}

// Tweens are stopped without completing and timers are removed, so they don't fire into a
// destroyed box. The waiting action captures this without a guard, so it is dropped too.
void UINewTalk::OnDestroy() {
    KillTween(npcTextTween_, false);
    KillTween(npcScaleTween_, false);
    CancelTimer(setNpcDisactiveTimerIndex_);
    CancelTimer(selectSetDisactiveTimerIndex_);
    selectSetDisactiveAction_ = nullptr;
    BaseUIPanel::OnDestroy();
}

void UINewTalk::CancelTimer(int& index) {
    if (index != -1) core::VessaTimerManager::Instance().RemoveTimer(index);
    index = -1;
}

void UINewTalk::SetSpeaker(const std::optional<NpcTalkRow>& row) {
    if (row) {
        npcNameText_->GetGameObject().SetActive(true);
        npcNameText_->text = core::Utils::GetTranslationSafely(row->Name_I2Localize);
        npcHeadImage_->sprite = SpriteManager::LoadSpriteForce(row->HeadSprite);
    } else {
        // No talker row: the local player's own hero speaks.
        npcNameText_->GetGameObject().SetActive(false);
        try {
            player::UserDataManager& account = player::UserDataManager::Instance();
            const std::string hero = account.GetCharacterCurSkin();
            const player::MyRoleData* role = hero.empty() ? nullptr : account.GetRole(hero);
            HeadIconUtil::SetHeadIcon(*npcHeadImage_, hero, role != nullptr ? role->curSkin : 0, "CommonUI", std::string("{1}/headBig_{0}"),
                                      false);
        } catch (const std::exception& e) {
            // The line still shows; only its head picture is missing.
            engine::Logger::Error(std::string("UINewTalk: no head picture for the player's hero: ") + e.what());
        }
    }
}

// Replaces the line being typed. The hide timer is cancelled first, or one started by an earlier
// TalkEnd would close the bubble during the new line. An open bubble just gets the new text. A
// closed one grows from scale 0 to 1, and with delayWhenOpening the typing waits for the same
// kOpenSeconds, so letters don't start in a bubble that is still growing.
void UINewTalk::TypeLine(const std::string& text, bool delayWhenOpening) {
    KillTween(npcTextTween_, false);
    CancelTimer(setNpcDisactiveTimerIndex_);
    auto typing = TypeText(npcTalkText_, text, kTypeSeconds);
    npcTextTween_ = typing;
    if (npcSpeakObj_->ActiveSelf()) return;
    npcSpeakObj_->SetActive(true);
    KillTween(npcScaleTween_, false);
    if (delayWhenOpening) typing->SetDelay(kOpenSeconds);
    engine::Transform& scaled = npcScaleTra_->GetTransform();
    scaled.SetLocalScale(engine::Vector3::Zero());
    npcScaleTween_ = engine::Tweens::Scale(scaled, engine::Vector3::One(), kOpenSeconds);
}

bool UINewTalk::Typing() const { return npcTextTween_ && npcTextTween_->IsActive() && npcTalkText_->text != message_; }

float UINewTalk::BubbleScale() const { return npcScaleTra_->GetTransform().LocalScale().x; }

void UINewTalk::Update() {
    if (!scroll_) return;
    // A hidden bubble starts its next line from the top, ready to scroll.
    if (talkScrollRect_->Parent() != nullptr && !talkScrollRect_->Parent()->ActiveInHierarchy()) {
        isPlay_ = true;
        scrollEndQueued_ = false;
        if (content_) content_->sizeDelta = {content_->sizeDelta.x, contentHeight_};
        scroll_->SetNormalizedPosition({scroll_->NormalizedPosition().x, 1.0f});
        return;
    }
    if (content_) {
        // The content grows with the typed text (never below its own height), as a size fitter would.
        float height = contentHeight_;
        // Measures the text typed so far. With a template height of 60, a measure of 40 keeps 60
        // and a measure of 95 gives 95; the text's rect and the content get the same height.
        if (auto* rect = npcTalkText_->GetComponent<engine::RectTransform>()) {
            try {
                const int width = static_cast<int>(rect->sizeDelta.x);
                height = std::max(height, static_cast<float>(engine::FontLibrary::Default()
                                                                 .Measure(npcTalkText_->font, npcTalkText_->fontSize, npcTalkText_->text, width)
                                                                 .height));
            } catch (const std::exception&) {
                // No font to measure with: the content keeps its height.
            }
            rect->sizeDelta = {rect->sizeDelta.x, height};
        }
        content_->sizeDelta = {content_->sizeDelta.x, height};
    }
    const engine::Vector2 at = scroll_->NormalizedPosition();
    if (at.y > 0.0f && isPlay_) {
        // Position 1 is the top and 0 the bottom. Each update covers a fifth of the remaining way,
        // 1.0, 0.8, 0.64 and so on, so the view glides down instead of jumping.
        scroll_->SetNormalizedPosition({at.x, at.y + (0.0f - at.y) * 0.2f});
        // The condition stays true in the updates after the last letter, so without
        // scrollEndQueued_ each of them would start another stop timer.
        if (npcTextTween_ && npcTalkText_->text == message_ && !scrollEndQueued_) {
            // The line is typed: the scroll stops half a second later.
            scrollEndQueued_ = true;
            // Called here or from the guarded tween's end, so only the timer needs its guard.
            const auto stop = [this] { core::VessaTimerManager::Instance().SetTimer(WhileAlive([this] { isPlay_ = false; }), 0.5f); };
            if (npcTextTween_->IsActive()) {
                npcTextTween_->OnComplete(WhileAlive([this, stop] {
                    npcTalkText_->text = message_;
                    stop();
                }));
            } else {
                stop();
            }
        }
    }
    // Turns scrolling back on for a line that is taller than the view and still being typed, for
    // example when the stop timer of an earlier line has just switched it off.
    if (content_ && content_->sizeDelta.y > scrollHight_ && npcTalkText_->text != message_) isPlay_ = true;
}

// message_ keeps the translated line because Typing and Update compare the shown text with it to
// tell when typing is over. With inTalk false the cover stays as it is; TalkEnd turns it off.
void UINewTalk::ShowNpcLine(const std::optional<NpcTalkRow>& row, const std::string& line, bool inTalk,
                            engine::GameObject* speaker) {
    lastIsNPCTalker_ = true;
    speaker_ = speaker;
    if (inTalk) playerSelectObj_->SetActive(true);
    SetSpeaker(row);
    message_ = core::Utils::GetTranslationSafely(line);
    TypeLine(message_, true);
}

void UINewTalk::ShowTimelineLine(const std::function<NpcTalkRow()>& row, const std::string& line, int lineIndex) {
    timelineTalkIndex_ = lineIndex;
    SetSpeaker(row());
    TypeLine(core::Utils::GetTranslationSafely(line), false);
}

void UINewTalk::EndTimelineLine(int lineIndex) {
    if (lineIndex == timelineTalkIndex_) npcSpeakObj_->SetActive(false);
}

// While a choice is still held on screen, the new set waits in selectSetDisactiveAction_,
// replacing one already waiting; otherwise it is shown at once. The data is copied because it may
// be used after the caller has returned, and the NPC is kept in a Ref because it can be destroyed
// during the wait.
void UINewTalk::ShowChoices(const SelectItemData& data, int npcHolder, engine::GameObject* npcObject) {
    engine::Ref<engine::GameObject> npc(npcObject);
    auto action = [this, data, npcHolder, npc, hadObject = npcObject != nullptr] {
        ApplyChoices(data, npcHolder, hadObject ? npc.Get() : nullptr);
    };
    if (selectSetDisactiveTimerIndex_ == -1) {
        followObj_->SetActive(true);
        action();
    } else {
        selectSetDisactiveAction_ = std::move(action);
    }
}

void UINewTalk::ApplyChoices(const SelectItemData& data, int npcHolder, engine::GameObject* npcObject) {
    // The event name ends in the holder's number, so holder 3 gets the prefix plus "3". A negative
    // number means no holder. TalkEnd later sends the same event with false.
    if (npcHolder >= 0) {
        lastNPCHolder_ = npcHolder;
        core::EventDispatcher::Instance().Dispatcher(std::string(kForceHideSpeakEvent) + std::to_string(npcHolder), true);
    }
    lastIsNPCTalker_ = false;
    // Without an object, the strip goes on following its earlier target, if it has one.
    if (npcObject) {
        followTarget_ = npcObject;
        follow_->target = npcObject;
        follow_->Refresh();
    }
    for (SelectItem& item : followItemArray_) item.SetData(data);
    // The talking character is the local player (these are its choices).
    battle::PropertyHolder* talker = nullptr;
    for (const auto& [index, holder] : battle::PropertyManager::Instance().propertyDic()) {
        if (holder && holder->isLocalPlayerHolder) talker = holder.Get();
    }
    core::EventDispatcher::Instance().Dispatcher(kPlayerTalkDelayEvent, talker, data);
}

// The chosen slot lights up, the others fade, and the strip is held for kSelectHoldSeconds.
// Choosing again restarts the hold. When it ends, a waiting set of choices takes over the strip,
// which then stays visible; with none waiting it is hidden.
void UINewTalk::Select(int index) {
    for (SelectItem& item : followItemArray_) {
        if (item.index() == index) {
            item.Highlight();
        } else {
            item.FadeOut(0.3f);
        }
    }
    CancelTimer(selectSetDisactiveTimerIndex_);
    selectSetDisactiveTimerIndex_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            // The index and the stored action are cleared before the action runs, so a ShowChoices
            // call made from inside it isn't queued behind a timer that has already fired.
            selectSetDisactiveTimerIndex_ = -1;
            if (selectSetDisactiveAction_) {
                auto action = std::move(selectSetDisactiveAction_);
                selectSetDisactiveAction_ = nullptr;
                action();
            } else {
                followObj_->SetActive(false);
            }
        }),
        kSelectHoldSeconds);
}

void UINewTalk::TalkEnd() {
    if (lastNPCHolder_ >= 0) {
        core::EventDispatcher::Instance().Dispatcher(std::string(kForceHideSpeakEvent) + std::to_string(lastNPCHolder_), false);
        lastNPCHolder_ = -1;
    }
    // A running hold hides the strip itself when it ends, so only the waiting choices are dropped
    // here; otherwise they would appear after the talk is over.
    if (selectSetDisactiveTimerIndex_ == -1) {
        followObj_->SetActive(false);
    } else {
        selectSetDisactiveAction_ = nullptr;
    }
    playerSelectObj_->SetActive(false);
    // After the player's choices the bubble goes at once. After an NPC line it stays for
    // kLineHoldSeconds so that the last words can be read, and a new line cancels that timer.
    if (!lastIsNPCTalker_) {
        npcSpeakObj_->SetActive(false);
        return;
    }
    CancelTimer(setNpcDisactiveTimerIndex_);
    setNpcDisactiveTimerIndex_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this] {
            setNpcDisactiveTimerIndex_ = -1;
            npcSpeakObj_->SetActive(false);
        }),
        kLineHoldSeconds);
}

bool UINewTalk::StripShown() const { return followObj_->ActiveSelf(); }
bool UINewTalk::BubbleShown() const { return npcSpeakObj_->ActiveSelf(); }
bool UINewTalk::CoverShown() const { return playerSelectObj_->ActiveSelf(); }
// Returns the text as typed so far, which can be just the beginning of the line.
const std::string& UINewTalk::ShownLine() const { return npcTalkText_->text; }
const std::string& UINewTalk::ShownName() const { return npcNameText_->text; }
bool UINewTalk::NameShown() const { return npcNameText_->GetGameObject().ActiveSelf(); }

}  // namespace ui
