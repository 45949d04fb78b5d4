/*
 * Fills the party column: slot 0 for the local player, the later slots for the other players, with
 * name, head icon, health, connection badge, speech and emoji bubbles, and the chat box.
 * UpdateItemView rebuilds the two maps between slot and player index, and the health, chat, camera
 * and badge handlers find their slot through them, so an event for an unmapped player changes no
 * slot. Awake looks up the widgets before it registers listeners, then fills the column at once.
 * Chat lines that arrive before the lockstep runs are queued and handled from Update.
 */
#include "ui/hud/UITeamShow.h"

#include <algorithm>
#include <stdexcept>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/PlayerConnection.h"
#include "battle/characters/PropertyHolder.h"
#include "core/events/EventName.h"
#include "platform/log/UnfilledHook.h"
#include "ui/common/HudLinks.h"
#include "ui/bind/UITeamShow.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Scene.h"
#include "platform/engine/World.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "net/NetSystemManager.h"
#include "net/messages/SocialMessages.h"
#include "platform/render/Animator.h"
#include "platform/ui/Canvas.h"
#include "sim/lockstep/TandemManager.h"
#include "battle/characters/PropertyManager.h"
#include "ui/hud/HudGuard.h"
#include "ui/hud/HudShown.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "ui/widgets/Widgets.h"

namespace ui {
namespace {

using GE = core::EventName::GameEvent;

// An unset hook counts as false, so without it the column takes the branches for the ordinary map.
bool BigMap() { return UITeamShow::isBigMap && UITeamShow::isBigMap(); }

constexpr int kEmojis = 9;
constexpr float kDefaultCameraSize = 7.5f;

// The emoji set: the names "0" to "8"; any other name loads nothing.
bool IsEmojiName(const std::string& name) { return name.size() == 1 && name[0] >= '0' && name[0] < '0' + kEmojis; }

// The first units UTF-16 code units of a UTF-8 text, cut at a whole character.
std::string CutUtf16(const std::string& text, int units) {
    // Walks whole UTF-8 characters, reading each length from its lead byte. A four-byte character
    // is a surrogate pair in UTF-16 and costs two units; shorter ones cost one. With units = 2,
    // "a" followed by an emoji gives just "a", since 1 + 2 exceeds 2; with units = 3 both fit. A
    // sequence cut off at the end of the text is dropped.
    std::size_t i = 0;
    int used = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const int cost = length == 4 ? 2 : 1;
        if (used + cost > units || i + length > text.size()) break;
        used += cost;
        i += length;
    }
    return text.substr(0, i);
}

// The hook, when set, decides alone; the manager is asked only without it. A manager that has no
// lockstep object yet counts as not running.
bool LockstepRuns() {
    if (UITeamShow::lockstepRunning) return UITeamShow::lockstepRunning();
    const sim::TandemManager* m = sim::TandemManager::Instance();
    return m != nullptr && m->Lockstep() != nullptr;
}

// A plain function, so that Awake and OnDestroy can pass the same pointer to add and remove it. It
// looks the panel up for each message instead of holding on to one.
void ChatListener(const net::C2S_Chat& message) {
    if (auto* panel = UIPanelManager::GetPanel<UITeamShow>()) panel->OnChatCallBack(message);
}

}  // namespace

// Runs in a fixed order: the base panel, the bound widgets, the slots, the click handlers, the
// chat labels, the listeners, then a first fill. The listeners use slots_ and the labels, so they
// have to come after both.
void UITeamShow::Awake() {
    BaseUIPanel::Awake();
    bind::UITeamShow w;
    w.Bind(*this);
    engine::GameObject& chatShow = *w.chatShowObj;
    const auto builder_chatShow = [&chatShow]() -> engine::GameObject& { return chatShow; };
    shieldGridObj_ = w.shieldGridObj;
    shieldslider_ = &w.shieldslider->GetGameObject();
    powerslider_ = &w.powerslider->GetGameObject();
    engine::GameObject& playerInfoBtn = w.playerInfoBtn->GetGameObject();
    // The attribute sheet of the local character, when there is one.
    if (auto* button = playerInfoBtn.GetComponent<engine::Button>()) {
        // The local character is looked up at click time, because it may not exist yet when the
        // panel wakes. Without one the click does nothing.
        button->onClick.Connect([] {
            battle::PropertyHolder* local = battle::PropertyManager::Instance().localPlayer.Get();
            if (local != nullptr && engine::RequiredHook(showCharacterInfo, "UITeamShow.showCharacterInfo", "the client's battle view (app::BattleView)"))
                showCharacterInfo(*local);
        });
    }
    const std::string sceneName = GetGameObject().GetWorld().ActiveScene().Name();
    if (sceneName == "BeginnerGuideStage1" || sceneName == "BeginnerGuideStage2") playerInfoBtn.SetActive(false);
    for (int i = 0; i < kSlots; ++i) {
        engine::GameObject* holder = &FindChild(GetGameObject(), "HeadFrameBg" + std::to_string(i + 1));
        SlotWidgets& s = slots_[static_cast<std::size_t>(i)];
        s.holder = holder;
        s.headIcon = &FindChild<engine::Image>(*holder, "HeadIconImage");
        s.headFrame = &FindChild<engine::Image>(*holder, "HeadFrameBgImg");
        s.captain = holder->Find("CaptainText");
        s.name = &FindChild<engine::Text>(*holder, "NameText");
        s.playerIndex = &FindChild<engine::Image>(*holder, "PlayerIndex");
        s.slider = &FindChild<engine::Slider>(*holder, "HpSlider");
        s.hptext = &FindChild<engine::Text>(*holder, "HpSlider/Text");
        s.eye = &FindChild<engine::Image>(*holder, "EyeImage");
        s.connection = &FindChild<engine::Button>(*holder, "HandUpModeImage");
        // Slot 0 has no bubbles of its own. Its speakObj, emojiObj, chatText and emoji widgets
        // stay empty, so code that uses them must start at slot 1 or test them first.
        if (i == 0) continue;
        s.speakObj = holder->Find("SpeakObj");
        s.emojiObj = holder->Find("EmojiObj");
        s.chatText = &FindChild<engine::Text>(*holder, "SpeakObj/Image/ChatText");
        s.emojiAnimator = &FindChild<engine::Animator>(*holder, "EmojiObj/EmojiBgImage/EmojiImage");
        ImageFollowsAnimator::On(s.emojiAnimator->GetGameObject());
        s.emojiImage = &FindChild<engine::Image>(*holder, "EmojiObj/EmojiBgImage/EmojiImage");
        for (engine::GameObject* bubble : {s.speakObj.Get(), s.emojiObj.Get()}) {
            if (bubble == nullptr) continue;
            // Bubbles start hidden. Speak and HandleLine show them, and the end of their sequence
            // hides them again; a bubble without a GlideSequence gets no such handler and stays up
            // once shown.
            bubble->SetActive(false);
            if (auto* seq = bubble->GetComponent<GlideSequence>()) {
                seq->onComplete.Connect([b = engine::Ref<engine::GameObject>(bubble)] { SetShown(b.Get(), false); });
            }
        }
    }
    for (int i = 0; i < kSlots; ++i) {
        SlotWidgets& s = slots_[static_cast<std::size_t>(i)];
        // The slot number is captured by value, so each button keeps its own. The player behind a
        // slot is resolved on the click, which keeps these handlers valid when UpdateItemView
        // deals the slots out anew.
        FindChild<engine::Button>(*s.holder, "EyeImage").onClick.Connect([this, i] { OnEyeBtnClick(i); });
        s.connection->onClick.Connect([this, i] { OnConnectionBtnClick(i); });
    }
    if (engine::GameObject* box = &builder_chatShow()) {
        for (int n = 1;; ++n) {
            // The lines run from "ChatText1" to the first number the box lacks.
            engine::GameObject* line = box->Find("ChatText" + std::to_string(n));
            if (line == nullptr) break;
            engine::Text* label = &FindChild<engine::Text>(*box, line->Name());
            label->text.clear();
            // Labels are stored in number order, so "ChatText1" is entry 0 and takes the first
            // line UpdateChatInfo shows.
            chatContentTextArray_.emplace_back(label);
        }
    }
    AddListener(std::string("UserDataEventOnUserChooseHeroChange"), [this](const core::EventArgs&) { UpdateItemView(); });
    AddListener(std::string("RoomEventOnRoomPlayerChange"), [this](const core::EventArgs&) { UpdateItemView(); });
    AddListener(std::string("UserDataEventOnUserChangeSkin"), [this](const core::EventArgs&) { UpdateItemView(); });
    AddListener<battle::PropertyHolder*>(GE::OnCharacterCreate, [this](battle::PropertyHolder* h) {
        if (h != nullptr) HudGuarded("party column", [&] { OnCharacterCreate(*h); });
    });
    AddListener<battle::PropertyHolder*>(GE::OnPlayerStateChange, [this](battle::PropertyHolder* h) {
        if (h != nullptr) HudGuarded("party column", [&] { OnPlayerStateChange(*h); });
    });
    AddListener<battle::PropertyHolder*>(GE::OnUpdateConnectSteate, [this](battle::PropertyHolder* h) {
        if (h != nullptr) HudGuarded("party column", [&] { OnUpdateConnectState(*h); });
    });
    AddListener(GE::OnArbitrationPlayerChange, [this](const core::EventArgs&) { OnArbitrationPlayerChange(); });
    AddListener(GE::OnLocalCharacterDead, [this](const core::EventArgs&) { OnLocalCharacterDead(); });
    AddListener(GE::OnShowEye, [this](const core::EventArgs&) { OnShowEye(); });
    AddListener(GE::OnHideEye, [this](const core::EventArgs&) { OnHideEye(); });
    AddListener(GE::OnLocalCharcterReborn, [this](const core::EventArgs&) { OnLocalCharacterReborn(); });
    // This listener and the one below are registered directly with their dispatchers, not through
    // the panel's AddListener, so OnDestroy has to remove both by hand.
    net::NetSystemManager::Instance().AddListener<net::C2S_Chat>(&ChatListener);
    // Heard while hidden too.
    localPlayerCreate_ = core::EventDispatcher::Instance().AddListener("OnStateFrameLocalPlayerCreate", [this](const core::EventArgs&) {
        UpdateItemView();
        if (!BigMap()) {
            SetShown(shieldGridObj_.Get(), false);
            SetShown(shieldslider_.Get(), false);
        }
    });
    // A HUD built after the lockstep made its players.
    UpdateItemView();
}

void UITeamShow::OnDestroy() {
    BaseUIPanel::OnDestroy();
    // The stored lambda captures this, so it must not outlive the panel. The handle is cleared
    // afterwards, and it is tested first in case Awake never registered it.
    if (localPlayerCreate_) core::EventDispatcher::Instance().RemoveListener("OnStateFrameLocalPlayerCreate", localPlayerCreate_);
    localPlayerCreate_ = {};
    net::NetSystemManager::Instance().RemoveListener<net::C2S_Chat>(&ChatListener);
}

// Once the lockstep runs, a line still joins the queue if older ones are waiting there; handled
// directly, it would overtake them until the next Update. A full queue drops its oldest line to
// make room. The message is copied because it is only borrowed for the call.
void UITeamShow::OnChatCallBack(const net::C2S_Chat& message) {
    // Before the lockstep runs the lines wait, in order, in one bounded queue.
    if (!LockstepRuns() || !waiting_.empty()) {
        if (waiting_.size() >= kMostWaitingLines) waiting_.pop_front();
        waiting_.push_back(std::make_shared<net::C2S_Chat>(message));
        return;
    }
    HandleLine(message);
}

void UITeamShow::Update() {
    if (waiting_.empty() || !LockstepRuns()) return;
    std::deque<std::shared_ptr<const net::C2S_Chat>> lines;
    // The queue is emptied before any line is handled. A line that arrives during the loop then
    // finds waiting_ empty and is handled directly, instead of changing the deque being walked.
    lines.swap(waiting_);
    for (const auto& line : lines) HandleLine(*line);
}

// Goes from the message's player id to the player's trueIndex, and from there to the slot. Type 0
// is speech and type 1 an emoji. An unknown sender is logged and ends the call; a known sender
// without a slot gets no bubble, yet the chat box is still refreshed.
void UITeamShow::HandleLine(const net::C2S_Chat& message) {
    const std::vector<HudPlayer> players = HudPlayers::List();
    const auto sender = std::find_if(players.begin(), players.end(), [&](const HudPlayer& p) { return p.id == message.id; });
    if (sender == players.end()) {
        engine::Logger::Error(core::Format("聊天消息不包含protocol.id：{0}的players", message.id));
        return;
    }
    const auto slot = teammateDic_.find(sender->trueIndex);
    const std::string content = message.content.value_or("");
    if (slot != teammateDic_.end()) {
        if (message.type == 0) {
            // The local player's own line comes here with slot 0: Speak then shows no bubble but
            // still sends the event for the marker.
            Speak(slot->second, sender->trueIndex, content, true);
        } else if (message.type == 1 && slot->second != 0 && slot->second < kSlots) {
            SlotWidgets& s = slots_[static_cast<std::size_t>(slot->second)];
            // Only the emoji set's names become asset paths.
            if (IsEmojiName(content)) {
                if (s.emojiAnimator && emojiController)
                    s.emojiAnimator->SetController(emojiController(core::Format("Assets.Resources.Animation.UI.Emoji.{0}.{0}_Controller.controller", content)));
                // The still picture is set beside the controller, for example "Emoji/3_0" for the
                // name "3", so the bubble has an image even when no controller hook is set.
                s.emojiSprite = "Emoji/" + content + "_0";
                if (s.emojiImage) s.emojiImage->sprite = SpriteManager::LoadSpriteForce(s.emojiSprite);
                if (engine::GameObject* bubble = s.emojiObj.Get()) {
                    bubble->SetActive(true);
                    if (auto* seq = bubble->GetComponent<GlideSequence>()) {
                        // The running sequence is stopped before the new one starts, so that a
                        // second emoji in quick succession does not share the first one's timing.
                        seq->KillSequnce(false);
                        seq->Play();
                    }
                }
            }
        }
    }
    UpdateChatInfo();
}

// Serves two displays. The bubble in the column exists for slots from 1 up and takes the whole
// text; the marker that follows the character is reached by an event and is independent of the
// slot.
void UITeamShow::Speak(int index, int playerTrueIndex, const std::string& str, bool isShowOnFollowObj) {
    if (index >= 1 && index < kSlots) {
        SlotWidgets& s = slots_[static_cast<std::size_t>(index)];
        // Another player's line is plain text.
        if (s.chatText) s.chatText->text = str;
        if (engine::GameObject* bubble = s.speakObj.Get()) {
            bubble->SetActive(true);
            if (auto* seq = bubble->GetComponent<GlideSequence>()) {
                seq->KillSequnce(false);
                seq->Play();
            }
        }
    }
    if (isShowOnFollowObj) {
        // The player's index is part of the event name, so each listener hears a single player.
        // The text is cut to kMarkerLineUnits here, while the bubble above keeps its full length.
        core::EventDispatcher::Instance().Dispatcher(std::string(GE::OnSpeak) + std::to_string(playerTrueIndex), CutUtf16(str, kMarkerLineUnits), false);
    }
}

// Reads the room's own chat list, not the message that triggered the refresh, so the box shows
// what the list holds at this moment. Without the hook the list is empty and the labels are left
// as they are.
void UITeamShow::UpdateChatInfo() {
    const std::vector<std::shared_ptr<const net::C2S_Chat>> lines = roomChatList ? roomChatList() : std::vector<std::shared_ptr<const net::C2S_Chat>>{};
    const std::size_t n = chatContentTextArray_.size();
    std::vector<std::shared_ptr<const net::C2S_Chat>> shown;
    if (lines.size() > n) {
        if (lines.size() > 4) shown.assign(lines.end() - 4, lines.end());
    } else {
        shown = lines;
    }
    const std::vector<HudPlayer> players = HudPlayers::List();
    for (std::size_t i = 0; i < shown.size() && i < n; ++i) {
        std::string name;
        for (const HudPlayer& p : players) {
            // The list is matched by id for each line. A sender who is no longer in it leaves the
            // name empty, and the label then starts with ": ".
            if (p.id == shown[i]->id) name = p.name;
        }
        // Names and lines of other players are plain text: no markup around them.
        if (engine::Text* label = chatContentTextArray_[i].Get()) label->text = name + ": " + shown[i]->content.value_or("");
    }
    if (!lines.empty()) {
        for (const auto& label : chatContentTextArray_) {
            if (label) SetShown(&label.Get()->GetGameObject(), true);
        }
        core::VessaTimerManager::Instance().SetTimer(
            [labels = chatContentTextArray_] {
                for (const auto& label : labels) {
                    if (label) SetShown(&label.Get()->GetGameObject(), false);
                }
            },
            5.0f);
    }
}

void UITeamShow::SetEyes(bool shown) {
    for (SlotWidgets& s : slots_) {
        if (s.eye) SetShown(&s.eye->GetGameObject(), shown);
    }
}

// With no other player in the list there is nobody to watch, so the eyes stay away. Otherwise the
// view starts on slot 0, the local player.
void UITeamShow::OnLocalCharacterDead() {
    if (HudPlayers::List().size() <= 1) return;
    if (!isForceHideEye_) {
        SetEyes(true);
        OnEyeBtnClick(0);
    }
    // Set even when the eyes are forced hidden: OnShowEye does nothing without this flag, so it
    // could not bring them up later during the same death.
    isEyeShow_ = true;
}

void UITeamShow::OnLocalCharacterReborn() {
    if (!isEyeShow_) return;
    // Slot 0 is the local player, so this brings the camera back from whichever teammate was being
    // watched. While the eyes are forced hidden the camera is left alone.
    if (!isForceHideEye_) OnEyeBtnClick(0);
    SetEyes(false);
    isEyeShow_ = false;
}

// Hides the icons but leaves isEyeShow_ set, so that OnShowEye can restore them and a rebirth
// still runs its cleanup. Before the local character's death it has no effect.
void UITeamShow::OnHideEye() {
    if (!isEyeShow_) return;
    SetEyes(false);
    isForceHideEye_ = true;
}

void UITeamShow::OnShowEye() {
    if (!isEyeShow_) return;
    SetEyes(true);
    isForceHideEye_ = false;
}

// Goes from slot to player index to character. If the slot is empty or its character does not
// exist, it returns before touching the camera or the icons, so the two keep agreeing on who is
// being watched.
void UITeamShow::OnEyeBtnClick(int index) {
    const auto it = indexTrueIndexDic_.find(index);
    if (it == indexTrueIndexDic_.end()) return;
    battle::PropertyHolder* character = battle::PropertyManager::Instance().GetHolder(it->second);
    if (character == nullptr) return;
    if (followCamera) followCamera(*character, kDefaultCameraSize);
    else core::Utils::SetCamrigFollow(character->GetGameObject().GetTransform(), kDefaultCameraSize, true);
    curSeeTrueIndex_ = it->second;
    for (int i = 0; i < kSlots; ++i) {
        SlotWidgets& s = slots_[static_cast<std::size_t>(i)];
        // Only the watched slot gets its player's own icon; the rest fall back to 0. Clicking slot
        // 2 with player index 3 gives slot 2 "headLookEye_3" and every other slot "headLookEye_0".
        s.eyeSprite = "CommonUI/headLookEye_" + std::to_string(i == index ? curSeeTrueIndex_ : 0);
        if (s.eye) s.eye->sprite = SpriteManager::LoadSpriteForce(s.eyeSprite);
    }
}

void UITeamShow::SetSlotName(int slot, const std::string& name) {
    if (slot < 0 || static_cast<std::size_t>(slot) >= slots_.size()) return;
    if (engine::Text* text = slots_[static_cast<std::size_t>(slot)].name.Get()) text->text = name;
}

std::string UITeamShow::GetNickname() const { return slots_[0].name ? slots_[0].name->text : std::string(); }

// Rebuilds both maps from the current player list, keeping them inverse to each other. Without a
// local player it stops with both maps empty, and the widgets keep their last look. Slot numbers
// can change with every call, so a slot must not be remembered across events.
void UITeamShow::UpdateItemView() {
    teammateDic_.clear();
    indexTrueIndexDic_.clear();
    const std::optional<HudPlayer> local = HudPlayers::Local();
    if (!local) return;
    teammateDic_[local->trueIndex] = 0;
    indexTrueIndexDic_[0] = local->trueIndex;
    slots_[0].eyeSprite = "CommonUI/headLookEye_" + std::to_string(local->trueIndex);
    if (slots_[0].eye) slots_[0].eye->sprite = SpriteManager::LoadSpriteForce(slots_[0].eyeSprite);
    // The watched player is reset to the local one along with the icon, but the camera itself is
    // not moved here.
    curSeeTrueIndex_ = local->trueIndex;
    // Has to come before UpdateItem, which hides this slider again when the big map is off.
    if (slots_[0].slider) SetShown(&slots_[0].slider->GetGameObject(), true);
    UpdateItem(&*local, 0);
    const std::vector<HudPlayer> players = HudPlayers::List();
    int next = 1;
    for (int p = 0; p < kSlots; ++p) {
        // Here p is both a place in the player list and the number of the row to show or hide,
        // while next is the slot a teammate gets. With three players and the local one second in
        // the list, the first goes to slot 1 and the third to slot 2; rows 0 to 2 are shown and
        // row 3 is hidden.
        SlotWidgets& holderSlot = slots_[static_cast<std::size_t>(p)];
        if (p < static_cast<int>(players.size())) {
            SetShown(holderSlot.holder.Get(), true);
            const HudPlayer& player = players[static_cast<std::size_t>(p)];
            // Four slots: past them a player is not shown.
            if (player.id == local->id || next >= kSlots) continue;
            teammateDic_[player.trueIndex] = next;
            indexTrueIndexDic_[next] = player.trueIndex;
            if (slots_[static_cast<std::size_t>(next)].slider) SetShown(&slots_[static_cast<std::size_t>(next)].slider->GetGameObject(), true);
            UpdateItem(&player, next);
            ++next;
        } else {
            SetShown(holderSlot.holder.Get(), false);
            if (holderSlot.slider) SetShown(&holderSlot.slider->GetGameObject(), false);
        }
    }
}

// Writes one player's captain mark, number, head icon and name into a slot. It does not touch the
// maps, so the caller has to register the pair itself.
void UITeamShow::UpdateItem(const HudPlayer* player, int index) {
    if (player == nullptr) {
        engine::Logger::Error("player null");
        return;
    }
    if (index < 0 || index >= kSlots) return;
    SlotWidgets& s = slots_[static_cast<std::size_t>(index)];
    const std::string scene = GetGameObject().GetWorld().ActiveScene().Name();
    if (scene == "Lobby") {
        // The lobby shows neither captain nor player number; elsewhere the front player of the
        // list is marked as captain.
        SetShown(s.captain.Get(), false);
        if (s.playerIndex) SetShown(&s.playerIndex->GetGameObject(), false);
    } else {
        const std::vector<HudPlayer> players = HudPlayers::List();
        SetShown(s.captain.Get(), !players.empty() && players.front().id == player->id);
        // Slot 0 uses the big icon: room index 2 gives "CommonUI/PlayerIconBig_2" there and
        // "CommonUI/PlayerIconSmall_2" in the other slots.
        s.indexSprite = core::Format("CommonUI/{0}_{1}", index == 0 ? "PlayerIconBig" : "PlayerIconSmall", player->roomIndex);
        if (s.playerIndex) {
            SetShown(&s.playerIndex->GetGameObject(), true);
            s.playerIndex->sprite = SpriteManager::LoadSpriteForce(s.indexSprite);
        }
    }
    if (playerHero && s.headIcon) {
        if (const auto hero = playerHero(player->id)) HeadIconUtil::SetHeadIcon(*s.headIcon, hero->first, hero->second, "CommonUI", std::nullopt, true);
    }
    // Another player's name is plain text.
    if (s.name) s.name->text = player->name;
    if (index == 0 && !BigMap()) {
        if (s.slider) SetShown(&s.slider->GetGameObject(), false);
        SetShown(s.holder->Find("HpGrid"), false);
    }
}

void UITeamShow::RefreshPlayerHp(int index, int curHp, int maxHp) {
    if (index < 0 || index >= kSlots) return;
    // Health that is not set yet arrives as 0 of 0. Raising the maximum to 1 avoids dividing by
    // zero and shows an empty bar with "0/1".
    if (curHp == 0 && maxHp == 0) maxHp = 1;
    SlotWidgets& s = slots_[static_cast<std::size_t>(index)];
    // The casts keep the fraction: 30 of 120 gives 0.25, where integer division would give 0.
    if (s.slider) s.slider->SetValue(static_cast<float>(curHp) / static_cast<float>(maxHp));
    if (s.hptext) s.hptext->text = std::to_string(curHp) + "/" + std::to_string(maxHp);
}

// Shows the current health once, then follows each hit. The slot argument serves only that first
// display.
void UITeamShow::AttachHealth(battle::PropertyHolder& holder, int slot) {
    auto* health = holder.GetGameObject().GetComponent<battle::BaseHealth>();
    if (health == nullptr) return;
    RefreshPlayerHp(slot, health->curHP(), health->maxHP);
    // Also while the panel is hidden; ends with the character.
    health->onHurt.push_back(WhileAlive([this, h = engine::Ref<battle::PropertyHolder>(&holder)](battle::DamageParam&, int) {
        if (!h) return;
        // The slot is looked up again on every hit, because UpdateItemView may have moved the
        // player since the handler was attached. A player who has lost his slot is skipped.
        const auto it = teammateDic_.find(h->index);
        const auto* hp = h->GetGameObject().GetComponent<battle::BaseHealth>();
        if (it != teammateDic_.end() && hp != nullptr) HudGuarded("party column", [&] { RefreshPlayerHp(it->second, hp->curHP(), hp->maxHP); });
    }));
}

void UITeamShow::OnCharacterCreate(battle::PropertyHolder& holder) {
    // The local character is left out here and in OnPlayerStateChange, so slot 0's health is not
    // driven by these handlers.
    if (holder.isLocalPlayerHolder) return;
    const auto it = teammateDic_.find(holder.index);
    if (it == teammateDic_.end()) return;
    AttachHealth(holder, it->second);
}

void UITeamShow::OnPlayerStateChange(battle::PropertyHolder& holder) {
    if (holder.isLocalPlayerHolder) return;
    const auto it = teammateDic_.find(holder.index);
    const auto* health = holder.GetGameObject().GetComponent<battle::BaseHealth>();
    if (it != teammateDic_.end() && health != nullptr) RefreshPlayerHp(it->second, health->curHP(), health->maxHP);
}

// Turns the connection state into one Look, then applies it to the badge, the name and the head
// icon. Characters that are not players, or have no connection data, are passed over silently; a
// player without a slot is logged.
void UITeamShow::OnUpdateConnectState(battle::PropertyHolder& holder) {
    if (!holder.isPlayer()) return;
    const auto* input = holder.GetGameObject().GetComponent<battle::BaseInputController>();
    if (input == nullptr || !input->connection) return;
    const auto it = teammateDic_.find(holder.index);
    if (it == teammateDic_.end() || it->second < 0 || it->second >= kSlots) {
        engine::Logger::Error("OnUpdateConnectSteate没有 " + std::to_string(holder.index));
        return;
    }
    SlotWidgets& s = slots_[static_cast<std::size_t>(it->second)];
    // The plain name is fetched afresh because the label is rewritten whole below. Adding to the
    // label's present text would pile up prefixes from one state to the next.
    std::string owner;
    for (const HudPlayer& p : HudPlayers::List()) {
        if (p.trueIndex == holder.index) owner = p.name;
    }
    struct Look {
        bool badge;
        bool clickable;
        const char* sprite;
        const char* prefix;
        float alpha;
    };
    Look look{};
    switch (input->connection->playerConnectionState) {
        case battle::PlayerConnection::Normal:
        case battle::PlayerConnection::AI: look = {false, false, "", "", 1.0f}; break;
        case battle::PlayerConnection::Offline: look = {true, false, "CommonUI/headSmall_disconnect", "离线标识", 0.5f}; break;
        // The only state whose badge takes clicks; HandUp shows the same robot sprite but is not
        // clickable.
        case battle::PlayerConnection::OfflineHandUp: look = {true, true, "CommonUI/headSmall_robot", "托管标识", 1.0f}; break;
        case battle::PlayerConnection::KickOut: look = {true, false, "CommonUI/headSmall_delect", "移除标识", 0.5f}; break;
        case battle::PlayerConnection::HandUp: look = {true, false, "CommonUI/headSmall_robot", "挂机模式标识", 1.0f}; break;
        default:
            engine::Logger::Error(holder.GetGameObject().Name() + "没有这种状态" +
                                  std::to_string(static_cast<int>(input->connection->playerConnectionState)) + " " +
                                  std::to_string(input->connection->disconnectTotalTime.AsFloat()));
            // An unknown state leaves the slot's previous look in place, since nothing has been
            // written yet.
            return;
    }
    if (engine::Button* b = s.connection.Get()) {
        SetShown(&b->GetGameObject(), look.badge);
        if (auto* image = b->GetComponent<engine::Image>()) {
            // This follows the teammate's state, while interactable, set in
            // OnArbitrationPlayerChange, follows the local player's role. A click needs both, so
            // neither handler should write the other's flag.
            image->raycastTarget = look.clickable;
            if (look.badge) image->sprite = SpriteManager::LoadSpriteForce(look.sprite);
        }
    }
    s.badgeSprite = look.sprite;
    // Normal and AI have an empty prefix, which skips the translation and restores the bare name
    // after an offline spell.
    if (s.name) s.name->text = (look.prefix[0] != '\0' ? core::Utils::GetTranslationSafely(look.prefix) : std::string()) + owner;
    if (engine::Image* icon = s.headIcon.Get()) icon->color.a = look.alpha;
}

// The badge of a teammate the computer plays offers to remove him (only the arbitration player's
// badge is interactable, and only the arbitration player's request is acted on).
void UITeamShow::OnConnectionBtnClick(int slot) {
    // Searches the map backwards, from slot to player index. UpdateItemView gives each slot to one
    // player, so the first match is the right one; a slot without a player falls through and opens
    // nothing.
    for (const auto& [holderIndex, at] : teammateDic_) {
        if (at != slot) continue;
        const SlotWidgets& s = slots_[static_cast<std::size_t>(slot)];
        std::string name;
        for (const HudPlayer& p : HudPlayers::List()) {
            if (p.trueIndex == holderIndex) name = p.name;
        }
        if (engine::RequiredHook(HudLinks::openKickOut, "HudLinks.openKickOut", "ui::RegisterModePanels")) {
            HudLinks::openKickOut(holderIndex, s.headIcon ? s.headIcon->sprite : nullptr, s.playerIndex ? s.playerIndex->sprite : nullptr, name);
        }
        return;
    }
}

void UITeamShow::OnArbitrationPlayerChange() {
    if (BigMap()) {
        // On the big map nobody may use the badges, whoever the arbitration player is, and the
        // captain marks are left untouched.
        for (SlotWidgets& s : slots_) {
            if (s.connection) s.connection->interactable = false;
        }
        return;
    }
    const bool arbitration = HudPlayers::IsArbitrationPlayer();
    const int captain = HudPlayers::SmallestAndActiveId();
    for (const HudPlayer& p : HudPlayers::List()) {
        // A player beyond the last slot has no entry here; he is logged and the loop goes on with
        // the others.
        const auto it = teammateDic_.find(p.trueIndex);
        if (it == teammateDic_.end() || it->second < 0 || it->second >= kSlots) {
            engine::Logger::Error("OnArbitrationPlayerChange不存在TrueIndex " + std::to_string(p.trueIndex));
            continue;
        }
        SlotWidgets& s = slots_[static_cast<std::size_t>(it->second)];
        if (s.connection) s.connection->interactable = arbitration;
        // The mark follows the id from SmallestAndActiveId, so it can pass to another slot without
        // the column being rebuilt.
        SetShown(s.captain.Get(), p.id == captain);
    }
}

// A slot outside the array throws from at(), negative numbers included, since the cast turns them
// into huge ones. A missing icon counts as fully opaque.
float UITeamShow::headAlpha(int slot) const {
    const engine::Image* icon = slots_.at(static_cast<std::size_t>(slot)).headIcon.Get();
    return icon != nullptr ? icon->color.a : 1.0f;
}

// Reports only the interactable flag. A true result does not mean the badge is visible or takes
// clicks, as those depend on the connection state.
bool UITeamShow::badgeInteractable(int slot) const {
    const engine::Button* b = slots_.at(static_cast<std::size_t>(slot)).connection.Get();
    return b != nullptr && b->interactable;
}

}  // namespace ui
