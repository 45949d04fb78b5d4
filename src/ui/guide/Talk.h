#pragma once
// The second dialogue box: one panel with an NPC side and a player side, a typed message with a
// "continue" triangle, and a column of answer buttons the player taps. The card shop's talk uses
// its answers. Only the local player's talks reach it; an answer leaves through the synced input
// (sendSelectKey), from which the talk tree takes it on every peer.
//
// Widgets, in the template list's order: 0 NPC head, 1 NPC name, 2 player head, 3 player name, 4 message text,
// 5 triangle, 6 answer container (one button per child, each with "Label" and "Background"),
// 7 NPC side, 8 player side, 9 message button, 10 and 11 head frames, 12 box background.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/talk/Talk.h"
#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Tween;
class World;
}  // namespace engine

namespace ui {

class UITalk : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UITalk.prefab";
    static constexpr float kTypeSeconds = 1.0f;
    static constexpr float kFadeSeconds = 0.3f;
    static constexpr float kAnswerDelaySeconds = 1.0f;

    // The box from its template under parent, hidden.
    static UITalk& Create(engine::World& world, engine::GameObject* parent);

    // Where an answer goes: the select key of the local player's next input record. Required: the
    // client's run talk fills it before it offers answers; called empty it reports itself
    // unfilled and the answer reaches no one.
    std::function<void(int key)> sendSelectKey;

    // An NPC line; row: the NPC's talker row (none: name and head hidden).
    void ShowNpcLine(const std::optional<battle::talk::NpcTalkRow>& row, const std::string& line);
    // The player's side: one text is typed as a message, more become answer buttons.
    void ShowPlayerTalk(const std::string& playerName, const std::vector<std::string>& texts, const std::vector<bool>& greyed);
    void OnMessageClick();
    void OnAnswerClick(int index);
    // The local player's talk ended: the box goes and the on-screen controls come back.
    void TalkEnd();

    [[nodiscard]] bool Typing() const;
    [[nodiscard]] bool isSetTalkSelect() const { return isSetTalkSelect_; }
    [[nodiscard]] bool BoxShown() const;

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;
    void OnHide() override;

private:
    void ShowBox();
    void TypeMessage(const std::string& text);
    void ShowTriangle();
    void KillTyping(bool complete);

    engine::Ref<engine::Image> npcImage_, playerImage_, triangleImage_, talkBg_;
    engine::Ref<engine::Text> npcNameText_, playerNameText_, messageText_;
    engine::Ref<engine::GameObject> playerSelectTra_, npcTalkObj_, playerTalkObj_;
    engine::Ref<engine::Button> messageTextBtn_;
    std::vector<engine::Ref<engine::Text>> playerSelectTextArray_;
    std::vector<engine::Ref<engine::Button>> playerSelectButtonArray_;
    std::vector<engine::Ref<engine::Image>> playerSelectImageArray_;
    std::shared_ptr<engine::Tween> messageTween_;
    int talkSelect_ = 0;
    bool isSetTalkSelect_ = false;
    std::vector<bool> isSetGreyArray_;
    int answerTimer_ = -1;
};

}  // namespace ui
