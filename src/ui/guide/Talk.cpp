/*
 * Drives a dialogue box that shows either a typed message or a column of answer buttons, and turns
 * the player's tap into one select key. A Show call opens the box, hides the on-screen controls
 * and rearms isSetTalkSelect_, the latch that lets a single answer through per line. Message taps
 * and answer taps both check and set that latch before sendSelectKey gets the key. TalkEnd closes
 * the box and brings the controls back.
 */
#include "ui/guide/Talk.h"

#include <stdexcept>

#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/bind/UITalk.h"
#include "ui/framework/TemplateLabels.h"
#include "ui/guide/TypedText.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

constexpr const char* kControlsPanel = "UIMobileControl";

// Does nothing when no panel is registered under that name, so the box also works where the
// controls don't exist.
void SetControlsShown(bool shown) {
    if (BaseUIPanel* pad = UIPanelManager::GetPanel(kControlsPanel)) pad->GetGameObject().SetActive(shown);
}

// The group lets one alpha value fade a button together with its label and background; it is added
// on first use and reused afterwards.
engine::CanvasGroup& GroupOf(engine::GameObject& go) {
    auto* group = go.GetComponent<engine::CanvasGroup>();
    return group ? *group : go.AddComponent<engine::CanvasGroup>();
}

}  // namespace

UITalk& UITalk::Create(engine::World& world, engine::GameObject* parent) {
    const engine::GameObject* root = nullptr;
    // Holds the loaded asset until the function returns, because root points into it while the
    // panel is instantiated.
    engine::AssetPtr keep;
    if (BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance()) {
        keep = bundles->LoadSync(kTemplate, BundleWorks::UnloadChoice::UnloadWhenSceneChange);
        if (const auto* t = dynamic_cast<const engine::TemplateAsset*>(keep.get())) root = t->Root();
    } else {
        root = &world.LoadTemplate(kTemplate);
    }
    // Covers a failed bundle load as well as an asset of another kind: in both cases the cast
    // leaves root null.
    if (root == nullptr) throw std::runtime_error(std::string(kTemplate) + ": not a template");
    engine::GameObject& go = InstantiatePanelTemplate(world, *root, parent);
    auto* box = go.GetComponent<UITalk>();
    if (box == nullptr) throw std::runtime_error(std::string(kTemplate) + ": no talk box on it");
    go.SetActive(false);
    return *box;
}

void UITalk::Awake() {
    BaseUIPanel::Awake();
    bind::UITalk w;
    w.Bind(*this);
    npcImage_ = w.iNpcImg.Get();
    npcNameText_ = w.iNpcName.Get();
    playerImage_ = w.iPlayerImg.Get();
    playerNameText_ = w.iPlayerName.Get();
    messageText_ = w.iMsg.Get();
    triangleImage_ = w.iTri.Get();
    playerSelectTra_ = w.iSelect.Get();
    npcTalkObj_ = w.iNpcSide.Get();
    playerTalkObj_ = w.iPlayerSide.Get();
    messageTextBtn_ = w.iMsgBtn.Get();
    talkBg_ = w.iBg.Get();
    OnClick(*messageTextBtn_, &UITalk::OnMessageClick);
    // The child order defines the answer index. The three arrays grow together, and a child
    // lacking a part throws before anything is pushed, so one index fits all of them.
    for (std::size_t i = 0; i < playerSelectTra_->ChildCount(); ++i) {
        engine::GameObject& button = playerSelectTra_->Child(i);
        engine::GameObject* label = button.Find("Label");
        engine::GameObject* background = button.Find("Background");
        auto* click = button.GetComponent<engine::Button>();
        if (!label || !label->GetComponent<engine::Text>() || !background || !background->GetComponent<engine::Image>() || !click) {
            throw std::runtime_error("UITalk: answer " + std::to_string(i) + " lacks its button, \"Label\" or \"Background\"");
        }
        playerSelectTextArray_.emplace_back(label->GetComponent<engine::Text>());
        playerSelectImageArray_.emplace_back(background->GetComponent<engine::Image>());
        playerSelectButtonArray_.emplace_back(click);
        const int index = static_cast<int>(i);
        OnClick(*click, [this, index] { OnAnswerClick(index); });
    }
}

// The first match wins, and a scene name with none of the three words keeps the template's own
// background.
void UITalk::Start() {
    BaseUIPanel::Start();
    const std::string scene = GetGameObject().GetWorld().ActiveScene().Name();
    const char* bg = nullptr;
    if (scene.find("Snow") != std::string::npos) {
        bg = "CommonUI/dialogboxFSnow";
    } else if (scene.find("Blood") != std::string::npos) {
        bg = "CommonUI/dialogboxFBlood";
    } else if (scene.find("Sea") != std::string::npos) {
        bg = "CommonUI/dialogboxFSea";
    }
    if (bg) talkBg_->sprite = SpriteManager::LoadSpriteForce(bg);
}

void UITalk::OnDestroy() {
    KillTyping(false);
    // -1 means no answer is pending. Removing the timer here keeps a delayed answer from firing
    // after the box is gone.
    if (answerTimer_ != -1) core::VessaTimerManager::Instance().RemoveTimer(answerTimer_);
    answerTimer_ = -1;
    BaseUIPanel::OnDestroy();
}

void UITalk::OnHide() {
    BaseUIPanel::OnHide();
    if (triangleImage_) triangleImage_->color.a = 1.0f;
}

void UITalk::ShowBox() {
    GetGameObject().SetActive(true);
    SetControlsShown(false);
}

void UITalk::KillTyping(bool complete) {
    if (messageTween_) {
        // The member is emptied before Kill, so a completion handler run by it finds no current
        // tween to clear.
        auto tween = std::move(messageTween_);
        messageTween_.reset();
        tween->Kill(complete);
    }
}

bool UITalk::Typing() const { return messageTween_ && messageTween_->IsPlaying(); }

void UITalk::TypeMessage(const std::string& text) {
    messageText_->GetGameObject().SetActive(true);
    messageTextBtn_->GetGameObject().SetActive(true);
    playerSelectTra_->SetActive(false);
    // The previous line must be finished before the new tween is stored; otherwise its handler
    // could write the old text over the new line and clear the new messageTween_.
    KillTyping(true);
    engine::Ref<engine::Text> target = messageText_;
    auto tween = TypeText(target, text, kTypeSeconds);
    tween->OnComplete(WhileAlive([this, target, text] {
        if (target) target->text = text;
        messageTween_.reset();
        ShowTriangle();
    }));
    messageTween_ = tween;
    // A tap on a typed message sends key 0, as there is only one way on.
    talkSelect_ = 0;
}

void UITalk::ShowNpcLine(const std::optional<battle::talk::NpcTalkRow>& row, const std::string& line) {
    ShowBox();
    npcTalkObj_->SetActive(true);
    playerTalkObj_->SetActive(false);
    triangleImage_->GetGameObject().SetActive(false);
    // Without a talker row both are hidden, so the previous speaker's name and head don't stay
    // beside the new line.
    npcNameText_->GetGameObject().SetActive(row.has_value());
    npcImage_->GetGameObject().SetActive(row.has_value());
    if (row) {
        npcNameText_->text = core::Utils::GetTranslationSafely(row->Name_I2Localize);
        npcImage_->sprite = SpriteManager::LoadSpriteForce(row->HeadSprite);
    }
    TypeMessage(core::Utils::GetTranslationSafely(line));
    isSetTalkSelect_ = false;
}

void UITalk::ShowPlayerTalk(const std::string& playerName, const std::vector<std::string>& texts, const std::vector<bool>& greyed) {
    ShowBox();
    playerTalkObj_->SetActive(true);
    npcTalkObj_->SetActive(false);
    triangleImage_->GetGameObject().SetActive(false);
    playerNameText_->text = playerName;
    isSetTalkSelect_ = false;
    // A single text needs no choice: it is typed like an NPC line and a tap on it answers with key
    // 0. The greyed flags aren't read on this path.
    if (texts.size() == 1) {
        TypeMessage(core::Utils::GetTranslationSafely(texts[0]));
        return;
    }
    KillTyping(false);
    messageText_->GetGameObject().SetActive(false);
    messageTextBtn_->GetGameObject().SetActive(false);
    playerSelectTra_->SetActive(true);
    // Kept because OnAnswerClick must refuse greyed answers later, when the caller's list is no
    // longer at hand.
    isSetGreyArray_ = greyed;
    // Buttons are reused between questions. With four buttons and two texts, buttons 0 and 1 are
    // filled and faded in, while 2 and 3 are switched off.
    for (std::size_t i = 0; i < playerSelectButtonArray_.size(); ++i) {
        engine::GameObject& button = playerSelectButtonArray_[i]->GetGameObject();
        if (i >= texts.size()) {
            button.SetActive(false);
            continue;
        }
        button.SetActive(true);
        engine::CanvasGroup& group = GroupOf(button);
        group.alpha = 0.0f;
        // The tween may outlive the button, so its lambdas hold a checked reference instead of the
        // group itself.
        engine::Ref<engine::CanvasGroup> g(&group);
        engine::Tweens::To<float>([g] { return g ? g->alpha : 1.0f; }, [g](float a) { if (g) g->alpha = a; }, 1.0f,
                                  kFadeSeconds, [g] { return static_cast<bool>(g); });
        playerSelectTextArray_[i]->text = core::Utils::GetTranslationSafely(texts[i]);
        // Undoes the lock that OnAnswerClick put on the button picked last time.
        playerSelectButtonArray_[i]->interactable = true;
        if (i < greyed.size() && greyed[i]) {
            core::Utils::SetUIGrey(button);
        } else {
            core::Utils::SetUINormal(button);
        }
    }
}

// The first tap during typing only completes the line; the next one answers. Further taps are
// ignored until a new line clears the latch.
void UITalk::OnMessageClick() {
    if (Typing()) {
        messageTween_->Complete();
        return;
    }
    if (isSetTalkSelect_) return;
    isSetTalkSelect_ = true;
    if (engine::RequiredHook(sendSelectKey, "UITalk.sendSelectKey", "the client's run talk (app::RunTalkPanels)")) sendSelectKey(talkSelect_);
}

void UITalk::OnAnswerClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= playerSelectButtonArray_.size()) return;
    const auto at = static_cast<std::size_t>(index);
    // An index past the end of the grey list counts as not greyed, matching how ShowPlayerTalk
    // draws it.
    if ((at < isSetGreyArray_.size() && isSetGreyArray_[at]) || isSetTalkSelect_) return;
    playerSelectButtonArray_[at]->interactable = false;
    for (std::size_t i = 0; i < playerSelectButtonArray_.size(); ++i) {
        engine::GameObject& button = playerSelectButtonArray_[i]->GetGameObject();
        // Skips the picked button, which stays visible, and those without a text, which are
        // already off.
        if (i == at || !button.ActiveSelf()) continue;
        engine::Ref<engine::CanvasGroup> g(&GroupOf(button));
        engine::Ref<engine::GameObject> go(&button);
        engine::Tweens::To<float>([g] { return g ? g->alpha : 0.0f; }, [g](float a) { if (g) g->alpha = a; }, 0.0f,
                                  kFadeSeconds, [g] { return static_cast<bool>(g); })
            ->OnComplete([go] {
                if (go) go->SetActive(false);
            });
    }
    // Set at the tap, not when the key leaves, so a second tap during the delay can't pick another
    // answer.
    isSetTalkSelect_ = true;
    // The delay lets the fade be seen first. With answers 0 to 2 and a tap on 1, buttons 0 and 2
    // fade out in 0.3 s and key 1 is sent after 1 s.
    answerTimer_ = core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this, index] {
            // Cleared first, so OnDestroy won't try to remove a timer that has already fired.
            answerTimer_ = -1;
            if (engine::RequiredHook(sendSelectKey, "UITalk.sendSelectKey", "the client's run talk (app::RunTalkPanels)")) sendSelectKey(index);
        }),
        kAnswerDelaySeconds);
}

void UITalk::ShowTriangle() {
    triangleImage_->GetGameObject().SetActive(true);
    triangleImage_->color.a = 1.0f;
}

// Counterpart of ShowBox: the controls stay hidden across all lines of a talk until this runs.
void UITalk::TalkEnd() {
    GetGameObject().SetActive(false);
    SetControlsShown(true);
}

bool UITalk::BoxShown() const { return GetGameObject().ActiveSelf(); }

}  // namespace ui
