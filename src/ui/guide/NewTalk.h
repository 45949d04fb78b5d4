#pragma once
// The NPC talk box of a run's HUD: the speech bubble with the speaker's head, name and line, and
// the strip of up to three choice slots that floats over the NPC. A slot shows one answer of the
// talk's choice set: its text, its price (gold, health, the weapon or a card) and the discounts
// already taken off that price. Slots past the set's answers stay on the strip at half opacity
// with nothing in them. Only view code: the pick itself travels through the lockstep input, and
// the talk announces it back (Select).
//
// After a pick is highlighted the strip stays 0.5 s (real time); a choice set arriving meanwhile
// waits for that and only the latest one is shown. A talk that ends on an NPC line keeps the
// bubble 3 s. Widgets, in the template list's order: 0 choice strip (slots "1", "2", "3"), 1 NPC talk group,
// 2 full-screen cover, 3 head, 4 name, 5 line, 6 bubble, 7 bubble's scaling part, 8 scroll view.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/talk/Talk.h"
#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class CanvasGroup;
class GameObject;
class Image;
class World;
class RectTransform;
class ScrollRect;
class Text;
class Tween;
}  // namespace engine

namespace ui {

class AutoSetTextSize;
class UIFollow;

class UINewTalk : public BaseUIPanel {
public:
    using SelectItemData = battle::talk::SelectItemData;
    using NpcTalkRow = battle::talk::NpcTalkRow;

    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UINewTalk.prefab";
    static constexpr const char* kForceHideSpeakEvent = "GameEventOnForceHideSpeak";  // + holder index, bool
    static constexpr const char* kPlayerTalkDelayEvent = "GameEventOnNewPlayerTalkDelay";  // talking character, SelectItemData
    static constexpr float kSelectHoldSeconds = 0.5f;
    // Where the choice strip floats, in canvas units from the NPC's foot point: above its head.
    static constexpr engine::Vector2 kStripOverNpc{0.0f, 110.0f};
    static constexpr float kLineHoldSeconds = 3.0f;
    // A line types itself in over kTypeSeconds; a bubble that opens scales in over kOpenSeconds
    // and its line starts typing once it is open.
    static constexpr float kTypeSeconds = 0.5f;
    static constexpr float kOpenSeconds = 0.5f;

    // The box from its template under parent (a HUD canvas): from the open bundles when the
    // asset-bundle manager runs, else from the world's asset store.
    static UINewTalk& Create(engine::World& world, engine::GameObject* parent);

    // An NPC line of the local player's talk; row: the speaker's talker row (none: the name is
    // hidden). inTalk: the player's talk controller is inside a talk (the cover goes up).
    // speaker: the NPC's scene object (null: none known).
    void ShowNpcLine(const std::optional<NpcTalkRow>& row, const std::string& line, bool inTalk,
                     engine::GameObject* speaker = nullptr);
    // A scripted line of a timeline set piece; the row is the talker's (a missing one throws
    // before anything changes but the line index).
    void ShowTimelineLine(const std::function<NpcTalkRow()>& row, const std::string& line, int lineIndex);
    // Hides the bubble when lineIndex is the line now shown.
    void EndTimelineLine(int lineIndex);
    // A choice set of the local player's talk with the NPC of holder index npcHolder (-1: none)
    // whose scene object the strip follows (null: kept).
    void ShowChoices(const SelectItemData& data, int npcHolder, engine::GameObject* npcObject);
    // The talk announced the pick: the other slots fade, the pick lights up.
    void Select(int index);
    // The local player's talk ended.
    void TalkEnd();

    [[nodiscard]] bool StripShown() const;
    [[nodiscard]] bool BubbleShown() const;
    [[nodiscard]] bool CoverShown() const;
    [[nodiscard]] const std::string& Message() const { return message_; }
    [[nodiscard]] const std::string& ShownLine() const;
    [[nodiscard]] const std::string& ShownName() const;
    [[nodiscard]] bool NameShown() const;
    [[nodiscard]] engine::GameObject* FollowTarget() const { return followTarget_.Get(); }
    // The NPC whose line the bubble shows (null: the player's own hero or none known).
    [[nodiscard]] engine::GameObject* Speaker() const { return speaker_.Get(); }
    [[nodiscard]] int timelineTalkIndex() const { return timelineTalkIndex_; }
    [[nodiscard]] bool HighlightTimerRunning() const { return selectSetDisactiveTimerIndex_ != -1; }
    [[nodiscard]] bool Typing() const;
    // The bubble's scaling part (0 closed, 1 open).
    [[nodiscard]] float BubbleScale() const;
    [[nodiscard]] const engine::Image& HeadImage() const { return *npcHeadImage_; }
    // A long line scrolls down while it types.
    [[nodiscard]] bool AutoScrolling() const { return isPlay_; }

    // One choice slot, bound by child path under the slot's object; a missing part throws
    // std::runtime_error naming it.
    class SelectItem {
    public:
        SelectItem(engine::GameObject& slot, int index);
        void SetData(const SelectItemData& data);
        // The pick: the highlight shown, sized like the text background.
        void Highlight();
        // Not the pick: the slot fades out.
        void FadeOut(float seconds);
        [[nodiscard]] float Alpha() const;
        [[nodiscard]] bool Highlighted() const;

        [[nodiscard]] int index() const { return index_; }
        [[nodiscard]] engine::GameObject& gameObject() const { return *go_; }

    private:
        engine::Ref<engine::GameObject> go_;
        int index_ = 0;
        engine::Ref<engine::Text> text_;
        engine::Ref<engine::Image> textBgImage_;
        engine::Ref<engine::Image> costImage_;
        engine::Ref<engine::Text> costNumText_;
        engine::Ref<engine::GameObject> lightObj_;
        engine::Ref<engine::RectTransform> lightRect_;
        engine::Ref<engine::GameObject> reduceNumObj_;
        engine::Ref<engine::Image> reduceNumImage_;
        engine::Ref<engine::Text> reduceNumItemText_;
        engine::Ref<engine::Image> reduceNumItemImage_;
        engine::Ref<engine::GameObject> reducePercentNumObj_;
        engine::Ref<engine::Image> reducePercentNumImage_;
        engine::Ref<engine::Text> reducePercentNumItemText_;
        engine::Ref<engine::CanvasGroup> canvasGroup_;
        engine::Ref<AutoSetTextSize> autoSetTextSize_;
    };

    // Price types of a choice.
    static constexpr int kCostGold = 0;
    static constexpr int kCostNone = 2;
    static constexpr int kCostWeapon = 3;
    static constexpr int kCostCard = 4;

    // A discount as its badge reads: "-5" for a reduction of 5, "+5" for a surcharge, "+0" for none.
    [[nodiscard]] static std::string SignedNumber(int value);
    // The card a card-priced choice names: its text term is "Config/CardConfig/<id>_Name"; empty
    // when the term has no third part.
    [[nodiscard]] static std::string CardIdOfTerm(const std::string& term);

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    void SetSpeaker(const std::optional<NpcTalkRow>& row);
    void TypeLine(const std::string& text, bool delayWhenOpening);
    void CancelTimer(int& index);
    void ApplyChoices(const SelectItemData& data, int npcHolder, engine::GameObject* npcObject);

    engine::Ref<engine::GameObject> followObj_, npcTalkObj_, playerSelectObj_, npcSpeakObj_, npcScaleTra_, talkScrollRect_;
    engine::Ref<engine::Image> npcHeadImage_;
    engine::Ref<engine::Text> npcNameText_, npcTalkText_;
    std::vector<SelectItem> followItemArray_;
    engine::Ref<engine::GameObject> followTarget_;
    engine::Ref<engine::GameObject> speaker_;
    engine::Ref<UIFollow> follow_;
    int setNpcDisactiveTimerIndex_ = -1;
    bool lastIsNPCTalker_ = false;
    int lastNPCHolder_ = -1;
    int selectSetDisactiveTimerIndex_ = -1;
    std::function<void()> selectSetDisactiveAction_;
    int timelineTalkIndex_ = 0;
    std::string message_;
    std::shared_ptr<engine::Tween> npcTextTween_;
    std::shared_ptr<engine::Tween> npcScaleTween_;
    engine::Ref<engine::ScrollRect> scroll_;
    engine::Ref<engine::RectTransform> content_;
    float scrollHight_ = 0.0f;
    float contentHeight_ = 0.0f;
    bool isPlay_ = false;
    bool scrollEndQueued_ = false;
};

}  // namespace ui
