#pragma once
// The party column of the HUD: four head slots, the local player always in the first, the others
// in lockstep list order; each with its name, captain mark, room-position badge, health bar and
// connection-state badge. It keeps the mapping between players and slots that the chat and
// spectating side uses. A party of more than four shows the local player and the first three
// others; a player without a slot is not shown.

#include <array>
#include <deque>
#include <memory>
#include <vector>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>

#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/hud/HudPlayers.h"

namespace engine {
class Animator;
struct AnimatorController;
class Button;
class GameObject;
class Image;
class Slider;
class Text;
}  // namespace engine
namespace battle {
class PropertyHolder;
}
namespace net {
class C2S_Chat;
}

namespace ui {

class UITeamShow : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.UITeamShow.prefab";
    static constexpr int kSlots = 4;

    // A player's hero and skin (the room's role data), or none. Optional: no head icon without it.
    static inline std::function<std::optional<std::pair<std::string, int>>(int playerId)> playerHero;
    // The adventure map is on (its health comes from the room). Optional: off without it.
    static inline std::function<bool()> isBigMap;
    // The room's chat lines, oldest first (the room data manager's list). Optional: no lines
    // without it.
    static inline std::function<std::vector<std::shared_ptr<const net::C2S_Chat>>()> roomChatList;
    // Whether the lockstep engine runs (lines wait for it). Optional: the running lockstep's
    // without it.
    static inline std::function<bool()> lockstepRunning;
    // Points the follow camera at a character with a camera size. Optional: the camera rig's
    // own follow without it.
    static inline std::function<void(battle::PropertyHolder&, float)> followCamera;
    // The animator controller of an emoji (by asset path), or none. Optional: emojis stay still
    // without it.
    static inline std::function<std::shared_ptr<const engine::AnimatorController>(const std::string&)> emojiController;
    // Opens the attribute sheet of a character (the hero panels' opener). Required: the client's
    // battle view fills it; called empty it reports itself unfilled.
    static inline std::function<void(battle::PropertyHolder&)> showCharacterInfo;
    // Lines held until the lockstep engine runs, at most this many (the oldest go first).
    static constexpr std::size_t kMostWaitingLines = 32;
    static constexpr int kMarkerLineUnits = 20;

    // A line of the room (the protocol listener's handler).
    void OnChatCallBack(const net::C2S_Chat& message);
    void Speak(int index, int playerTrueIndex, const std::string& str, bool isShowOnFollowObj);
    void UpdateChatInfo();
    void OnLocalCharacterDead();
    void OnLocalCharacterReborn();
    void OnHideEye();
    void OnShowEye();
    void OnEyeBtnClick(int index);
    [[nodiscard]] std::size_t WaitingLines() const { return waiting_.size(); }
    [[nodiscard]] bool isEyeShow() const { return isEyeShow_; }
    [[nodiscard]] const std::string& eyeSprite(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).eyeSprite; }
    [[nodiscard]] const std::string& emojiSprite(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).emojiSprite; }

    void UpdateItemView();
    void UpdateItem(const HudPlayer* player, int index);
    void RefreshPlayerHp(int index, int curHp, int maxHp);
    void OnCharacterCreate(battle::PropertyHolder& holder);
    void OnPlayerStateChange(battle::PropertyHolder& holder);
    void OnUpdateConnectState(battle::PropertyHolder& holder);
    void OnConnectionBtnClick(int slot);
    void OnArbitrationPlayerChange();

    [[nodiscard]] const std::map<int, int>& teammateDic() const { return teammateDic_; }
    [[nodiscard]] const std::map<int, int>& indexTrueIndexDic() const { return indexTrueIndexDic_; }
    [[nodiscard]] int curSeeTrueIndex() const { return curSeeTrueIndex_; }
    [[nodiscard]] engine::GameObject& Slot(int slot) const { return *slots_.at(static_cast<std::size_t>(slot)).holder.Get(); }
    // Writes a slot's name text (nothing past the slots).
    void SetSlotName(int slot, const std::string& name);
    // The head frame image of a slot (null past the slots).
    [[nodiscard]] engine::Image* HeadFrame(int slot) const {
        return slot >= 0 && static_cast<std::size_t>(slot) < slots_.size() ? slots_[static_cast<std::size_t>(slot)].headFrame.Get() : nullptr;
    }
    [[nodiscard]] std::string GetNickname() const;
    [[nodiscard]] const std::string& badgeSprite(int slot) const { return slots_.at(static_cast<std::size_t>(slot)).badgeSprite; }
    [[nodiscard]] float headAlpha(int slot) const;
    [[nodiscard]] bool badgeInteractable(int slot) const;

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct SlotWidgets {
        engine::Ref<engine::GameObject> holder;
        engine::Ref<engine::Image> headIcon, headFrame, playerIndex, eye;
        engine::Ref<engine::GameObject> captain;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Slider> slider;
        engine::Ref<engine::Text> hptext;
        engine::Ref<engine::Button> connection;
        std::string badgeSprite;
        std::string indexSprite;
        std::string eyeSprite;
        std::string emojiSprite;
        engine::Ref<engine::GameObject> speakObj, emojiObj;
        engine::Ref<engine::Text> chatText;
        engine::Ref<engine::Animator> emojiAnimator;
        engine::Ref<engine::Image> emojiImage;
    };
    void HandleLine(const net::C2S_Chat& message);
    void SetEyes(bool shown);
    void AttachHealth(battle::PropertyHolder& holder, int slot);

    std::array<SlotWidgets, kSlots> slots_;
    engine::Ref<engine::GameObject> shieldGridObj_, shieldslider_, powerslider_;
    std::map<int, int> teammateDic_;
    std::map<int, int> indexTrueIndexDic_;
    int curSeeTrueIndex_ = 0;
    core::EventHandle localPlayerCreate_{};
    std::vector<engine::Ref<engine::Text>> chatContentTextArray_;
    std::deque<std::shared_ptr<const net::C2S_Chat>> waiting_;
    bool isEyeShow_ = false;
    bool isForceHideEye_ = false;
};

}  // namespace ui
