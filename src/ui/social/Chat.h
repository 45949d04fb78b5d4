#pragma once
// Room chat: the HUD's chat panel (chat box with history, typed lines and six canned phrases,
// nine emojis with a 5 s cool-down, the newest line above the HUD) and the adventure map's chat
// area. Both send through UIChat::SendChatProtocol: to the game server in a networked room
// (which relays a line to the sender's room under the sender's own actor number), looped back
// into the client's own receive path in single-player. Senders are named by the lockstep's
// players; their names and lines show as plain text.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/characters/PropertyHolder.h"
#include "core/events/EventDispatcher.h"
#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/InputField.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/common/HudLinks.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

// What the chat box and chat area share: the input, the canned phrases and the history list.
class ChatBox {
public:
    static constexpr std::size_t kMostUnits = 30;
    static constexpr int kPhrases = 6;
    // The lockstep player's name of an actor number (none when no such player) and the local
    // player's actor number. Optional, each: the live lockstep and room client without it.
    struct Services {
        std::function<std::optional<std::string>(int id)> playerName;
        std::function<int()> localActor;
    };
    static inline Services services;
    [[nodiscard]] static std::optional<std::string> PlayerName(int id);
    [[nodiscard]] static int LocalActor();

    // A history cell's head, name and line; the two chat templates give them their own ids.
    struct Cell {
        engine::Image& icon;
        engine::Text& name;
        engine::Text& line;
    };
    using CellBinder = std::function<Cell(engine::GameObject& cell)>;

    // Binds the phrase buttons ("FastItem1" to "FastItem6" below phraseArea) and the history
    // cell template ("ChatItem" below the list), whose copies bind through cell.
    void Bind(engine::GameObject& list, engine::GameObject& phraseArea, engine::InputField& input, CellBinder cell);
    // The typed line: refused over 30 UTF-16 units (warning, kept), masked by the word filter.
    void OnSendBtnClick();
    void OnShortCutClick();
    void OnCancelClick();
    void OnShortCutBtnClick(int index);
    // The history list set to the room's lines.
    void RefreshHistory();
    [[nodiscard]] std::vector<engine::GameObject*> Cells() const;
    [[nodiscard]] static std::vector<std::string> PhraseTexts();

private:
    engine::Ref<engine::GameObject> list_, viewport_, phraseArea_, chatItem_;
    engine::Ref<engine::InputField> input_;
    std::vector<engine::Ref<engine::Button>> phraseBtns_;
    std::vector<engine::Ref<engine::GameObject>> cells_;
    CellBinder bindCell_;
};

class UIChat : public BaseUIPanel, public HudChat {
public:
    static constexpr float CoolTime = 5.0f;
    static constexpr int kEmojis = 9;
    static constexpr const char* kClickSound = "UI/CommonBtn03";
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Social.UIChat.prefab";

    static void SendChatProtocol(net::C2S_Chat& protocol);
    // Whether the run is single-player (no relay). Optional: whether a single-player mode manager
    // runs, without it.
    static inline std::function<bool()> isSinglePlayer;
    // The card box opens the card activation popup with the count last received; the backpack
    // button the card backpack (set by the card panels). Required: called empty they report
    // themselves unfilled.
    static inline std::function<void(int activations)> onCardBoxClick;
    static inline std::function<void(battle::PropertyHolder* holder)> onBackpackClick;
    // Re-reads the backpack popup's grid when the popup exists (false: none; set by the card
    // panels). Optional: the holder is kept for the next backpack click without it.
    static inline std::function<bool(battle::PropertyHolder& holder)> refreshBackpack;
    // The room tour, the first time a hunter of level 1 waits in a room (set by the guide).
    // Required: called empty it reports itself unfilled.
    static inline std::function<void()> openRoomTour;

    void OnSendBtnClick() { box_.OnSendBtnClick(); }
    void OnShortCutClick() { box_.OnShortCutClick(); }
    void OnCancelClick() { box_.OnCancelClick(); }
    void OnShortCutBtnClick(int index) { box_.OnShortCutBtnClick(index); }
    void OnChatBtnClick();
    void OnEmojiBtnClick();
    void OnEmojiCellClick(int index);
    void OncardBoxBtnClick();
    void OnBackpackClick();
    // A character picked something up: the backpack popup follows it, else it is remembered for
    // the backpack button.
    void GetPickUpItem(battle::PropertyHolder& holder) override;
    void OnChatCallBack(const net::C2S_Chat& protocol);
    void HideOrShowBtn(bool IsShow) override;
    void HideOrShowCardBtn(bool IsShow);
    void HideOrShowPackBtn(bool IsShow);
    void ShowBtn(bool IsShow);
    void SetBtnGreyByGuide();
    // Button layouts the HUD asks for: beside the minimap or not, and the room scenes' places.
    void ChangeBtnPos(bool IsMinMap) override;
    void SetBtnPosAndActive() override;
    void ChangeArrowAndPosition() override;
    // Cards that can be activated now: both card-box effects while any, the ring for 3 s.
    void UpdateCardBoxBtn(int onActiveCardNum);
    [[nodiscard]] int cardactivation() const { return cardactivation_; }

    [[nodiscard]] bool isChatShow() const { return isChatShow_; }
    [[nodiscard]] bool isEmojiShow() const { return isEmojiShow_; }
    [[nodiscard]] bool canClickEmojiBtn() const { return canClickEmojiBtn_; }
    [[nodiscard]] engine::Text* msgText() const { return msgText_.Get(); }
    [[nodiscard]] const ChatBox& box() const { return box_; }
    [[nodiscard]] battle::PropertyHolder* Holder() const { return holder_.Get(); }

    // An overlay opened and closed by the two authored tweens of one of its objects ([0] opens,
    // [1] closes; the end of the closing one hides the overlay). Without them it shows and hides
    // at once.
    struct OverlayTweens {
        std::shared_ptr<engine::Tween> open, close;
        engine::Ref<engine::GameObject> overlay;
        void Build(engine::GameObject* animated, engine::GameObject& shown);
        void Open();
        void Close();
        void Kill();
    };

protected:
    void Awake() override;
    void OnShow() override;
    void Update() override;
    void OnDestroy() override;

private:
    ChatBox box_;
    OverlayTweens emojiTweens_, chatTweens_;
    engine::Ref<battle::PropertyHolder> holder_;
    engine::Ref<engine::Button> chatBtn_, emojiBtn_, cardBoxBtn_, backpackBTn_, newCardBoxBtn_;
    engine::Ref<engine::RectTransform> emojiMask_, emojiArrow_, chatArrow_;
    // "uprect", "downrect" and "moverect" of the chat, emoji, new card and backpack groups.
    struct Places {
        engine::Ref<engine::RectTransform> up, down, move;
    };
    Places chatPlaces_, emojiPlaces_, cardPlaces_, backpackPlaces_;
    engine::Ref<engine::GameObject> cardBoxOpenEffect_, cardBoxAperture_;
    int cardactivation_ = 0;
    engine::Ref<engine::Text> typeText_, msgText_;
    engine::Ref<engine::GameObject> emojiSelectObj_, emojiGrid_, chatObj_;
    engine::Ref<engine::Image> emojiBtnMask_;
    std::vector<engine::Ref<engine::GameObject>> groups_;
    bool isChatShow_ = false;
    bool isEmojiShow_ = false;
    bool canClickEmojiBtn_ = true;
    float nextCanClickEmojiBtnTime_ = 0;
    float now_ = 0;
};

class ChatNotification : public BaseUIPanel {
public:
    static constexpr const char* kShowEvent = "BigMapEventOnShowChatView";

    void OnChatBtnClick();
    void OnSendBtnClick() { box_.OnSendBtnClick(); }
    void OnShortCutClick() { box_.OnShortCutClick(); }
    void OnCancelClick() { box_.OnCancelClick(); }
    void OnShortCutBtnClick(int index) { box_.OnShortCutBtnClick(index); }
    void OnChatProtocolCallBack(const net::C2S_Chat& protocol);
    void OnBeginGame();
    void RemoveChatListener();

    [[nodiscard]] bool isChatShow() const { return isChatShow_; }
    [[nodiscard]] const ChatBox& box() const { return box_; }

protected:
    void Awake() override;
    void OnHide() override;
    void OnDestroy() override;

private:
    ChatBox box_;
    UIChat::OverlayTweens chatTweens_;
    engine::Ref<engine::GameObject> chatObj_;
    bool isChatShow_ = false;
    bool listening_ = false;
    core::EventHandle showHandle_{};
};

}  // namespace ui
