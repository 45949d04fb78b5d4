/*
 * Sends chat lines and emojis, draws the room's chat history and lays out the HUD buttons around
 * it. UIChat and ChatNotification each own a ChatBox, which handles the input, the canned phrases
 * and the history cells. Sending goes through UIChat::SendChatProtocol, and a received line
 * reaches the panels' callbacks, which redraw an open box from RoomCustomDataManager's chatList.
 * Awake has to bind the box and build the tweens before the click handlers can work. The
 * isChatShow_ flags hold what was asked for, so a closing box is still active while its flag is
 * already false.
 */
#include "ui/social/Chat.h"

#include <algorithm>

#include "battle/match/CustomTandemManager.h"
#include "core/audio/AudioClipManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "battle/match/SingleCustomTandemManager.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "core/events/EventDispatcher.h"
#include "core/timers/VessaTimerManager.h"
#include "core/text/FilterSensitiveWords.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/log/UnfilledHook.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Fonts.h"
#include "platform/ui/TweenAnimation.h"
#include "player/store/UserDataManager.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/social/CellList.h"
#include "ui/bind/ChatNotification.h"
#include "ui/bind/UIChat.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;

// Null in gives null out, and so does a missing child or component, so callers need one test for
// the whole chain.
engine::Text* TextOf(engine::GameObject* go) {
    engine::GameObject* t = go ? go->Find("Text") : nullptr;
    return t ? t->GetComponent<engine::Text>() : nullptr;
}

// One history cell: the sender's head, name and line. A sender who has left the room is named
// "?" with the plain head.
void DrawChatCell(const ChatBox::Cell& cell, const net::C2S_Chat& chat) {
    // Looked up at each redraw, so a sender's earlier lines change to "?" once the lockstep no
    // longer lists that player.
    const std::optional<std::string> name = ChatBox::PlayerName(chat.id);
    cell.name.text = engine::NoParse(name.value_or("?"));
    cell.line.text = engine::NoParse(chat.content.value_or(""));
    engine::Image* icon = &cell.icon;
    const auto& roles = match::RoomCustomDataManager::Instance().playerRoleDataDic;
    const auto it = roles.find(chat.id);
    // The name is part of the test because role data can outlast the player: without it, a sender
    // shown as "?" could still wear a role's head.
    if (it != roles.end() && it->second && name) {
        HeadIconUtil::SetHeadIcon(*icon, it->second->role.value_or(""), it->second->curSkin, "CommonUI", std::nullopt, false);
    } else {
        // Set explicitly because cells are reused: a cell may still show the head of the line it
        // held before.
        social::SetSprite(*icon, "CommonUI/headIcon_default");
    }
}

// Both chat panels send on the input's end of editing and share the canned-phrase controls.
template <class Panel>
void WireChatBoxControls(Panel& panel, engine::InputField& input, engine::Button& shortCut, engine::Button& cancel,
                         engine::GameObject& phraseArea) {
    // An empty input also ends here when editing stops; ChatBox::OnSendBtnClick returns on it
    // without sending.
    input.onEndEdit.Connect(panel.WhileAlive([&panel](const std::string&) { panel.OnSendBtnClick(); }));
    panel.OnClick(shortCut, &Panel::OnShortCutClick);
    panel.OnClick(cancel, &Panel::OnCancelClick);
    // Objects are numbered from 1 and phrases from 0: FastItem1 sends phrase 0 and FastItem6
    // phrase 5. The first missing button ends the wiring.
    for (int i = 1; i <= ChatBox::kPhrases; ++i) {
        engine::GameObject* item = phraseArea.Find("FastItem" + std::to_string(i));
        auto* b = item ? item->GetComponent<engine::Button>() : nullptr;
        if (b == nullptr) break;
        panel.OnClick(*b, [&panel, i] { panel.OnShortCutBtnClick(i - 1); });
    }
}

// The chat box's child that carries its two tweens.
engine::GameObject* AnimatedChild(engine::GameObject& box) {
    // Looks at direct children and takes the first with two or more tweens. With no such child the
    // result is null, and OverlayTweens::Build then leaves the overlay to show and hide at once.
    for (std::size_t i = 0; i < box.ChildCount(); ++i) {
        engine::GameObject& child = box.Child(i);
        if (child.GetComponents<engine::TweenAnimation>().size() >= 2) return &child;
    }
    return nullptr;
}

}  // namespace

// ---- the overlays' tweens -----------------------------------------------------------------------

void UIChat::OverlayTweens::Build(engine::GameObject* animated, engine::GameObject& shown) {
    // Stored before the early return below, so Open and Close can still switch the overlay when
    // there are no tweens.
    overlay = shown;
    const auto anims = animated != nullptr ? animated->GetComponents<engine::TweenAnimation>() : std::vector<engine::TweenAnimation*>{};
    // Both handles are set together or not at all. Open and Close rely on this: each tests one
    // handle and then uses both.
    if (anims.size() < 2) return;
    for (engine::TweenAnimation* a : {anims[0], anims[1]}) {
        // The flags go in before CreateTween. The same two tweens are rewound and replayed at
        // every opening and closing, so they must neither start by themselves nor go away after
        // one run.
        a->autoPlay = false;
        a->autoKill = false;
    }
    anims[0]->CreateTween();
    anims[1]->CreateTween();
    open = anims[0]->tween;
    close = anims[1]->tween;
    // The handler holds a Ref to the overlay and not this struct, so it can test whether the
    // object still exists when the tween ends.
    engine::Ref<engine::GameObject> hide = shown;
    close->OnComplete([hide] {
        if (hide) hide->SetActive(false);
    });
}

// The overlay is activated first, so the opening tween plays on a visible object. Pausing the
// closing tween matters when the overlay is reopened halfway through closing: left running, it
// would reach its end and hide what was just opened.
void UIChat::OverlayTweens::Open() {
    if (overlay) overlay->SetActive(true);
    if (!open) return;
    close->Pause();
    open->Rewind();
    open->Play();
}

// With tweens the overlay stays active after this returns, until the closing tween's completion
// handler hides it. Code that needs the wanted state must read the panel's show flag, not
// ActiveSelf.
void UIChat::OverlayTweens::Close() {
    if (!close) {
        if (overlay) overlay->SetActive(false);
        return;
    }
    open->Pause();
    close->Rewind();
    close->Play();
}

// Clearing the handles makes a second Kill do nothing and sends later Open and Close calls down
// the path without tweens.
void UIChat::OverlayTweens::Kill() {
    for (auto* t : {&open, &close}) {
        if (*t) (*t)->Kill();
        t->reset();
    }
}

// ---- the shared chat box ------------------------------------------------------------------------

int ChatBox::LocalActor() {
    // The service, when set, is the sole source. Otherwise the room client's player gives the
    // number, and 0 stands for no player.
    if (services.localActor) return services.localActor();
    const auto self = room::NuvonNetwork::player();
    return self ? self->ID : 0;
}

// A set service has the last word: if it returns none, the lockstep's players are not searched.
// None also results when there is no player list at all.
std::optional<std::string> ChatBox::PlayerName(int id) {
    if (services.playerName) return services.playerName(id);
    if (const auto* players = sim::TandemManager::Players()) {
        for (const auto& p : *players) {
            if (p && p->id == id) return p->name;
        }
    }
    return std::nullopt;
}

// Must run before any other call on the box, since OnSendBtnClick uses input_ untested. The
// history cell is required and its absence throws, while phrase buttons may be missing.
void ChatBox::Bind(engine::GameObject& list, engine::GameObject& phraseArea, engine::InputField& input, CellBinder cell) {
    bindCell_ = std::move(cell);
    list_ = &list;
    viewport_ = list.Find("Viewport");
    phraseArea_ = &phraseArea;
    input_ = &input;
    chatItem_ = list.Find("Viewport/ChatItem");
    if (!viewport_ || !chatItem_) throw std::runtime_error(list.Name() + ": no \"Viewport/ChatItem\" cell");
    chatItem_->SetActive(false);
    for (int i = 1; i <= kPhrases; ++i) {
        engine::GameObject* item = phraseArea.Find("FastItem" + std::to_string(i));
        // The first gap in the numbering ends the search: with FastItem1, FastItem2 and FastItem4
        // present, two buttons are bound.
        if (item == nullptr) break;
        if (auto* b = item->GetComponent<engine::Button>()) phraseBtns_.emplace_back(b);
    }
}

// Read anew at each call, so the phrases follow the current scene and language. A missing row or
// an empty column gives an empty list, which callers treat as no phrases.
std::vector<std::string> ChatBox::PhraseTexts() {
    const std::string sceneName = engine::World::TryCurrent() ? engine::World::Current().ActiveScene().Name() : std::string();
    const auto row = config::BaseI2LocalizeConfig::Current().TryGet(sceneName == "DreamDramaMap" ? "DreamDramaShortcutStatement"
                                                                                                 : "ShortcutStatement");
    std::vector<std::string> out;
    if (!row || !row->value1_I2Localize) return out;
    for (const std::string& term : *row->value1_I2Localize) {
        out.push_back(GetTranslationSafely(config::BaseI2LocalizeConfig::GetI2LocalizeTerm(term)));
    }
    return out;
}

void ChatBox::OnSendBtnClick() {
    const std::string typed = input_->GetText();
    if (typed.empty()) return;
    // Measured on the typed text, before the filter changes it. A character outside the basic
    // plane takes two units: 15 of them make 30 and pass, 16 make 32 and are refused.
    if (social::Utf16Units(typed) > kMostUnits) {
        Popups::ShowWarningNotification(GetTranslationSafely("提示"), GetTranslationSafely("不能超过30个字符"));
        return;
    }
    net::C2S_Chat m;
    m.id = LocalActor();
    // Type 0 marks a text line and type 1 an emoji whose content is its index; OnChatCallBack
    // tells them apart by this.
    m.type = 0;
    m.content = core::FilterSensitiveWords::ChangeToSensitiveWords(typed);
    UIChat::SendChatProtocol(m);
    // Clearing the input also keeps one entry from going out twice: end of editing and the
    // keypad's enter key both lead here, and the second call finds an empty text.
    input_->SetText("");
}

// The phrases take the place of the history until OnCancelClick swaps them back. Labels are filled
// at each opening, up to the shorter of the two lists: with 6 buttons and 4 texts, the last two
// buttons keep their old labels.
void ChatBox::OnShortCutClick() {
    if (phraseArea_) phraseArea_->SetActive(true);
    if (viewport_) viewport_->SetActive(false);
    const std::vector<std::string> texts = PhraseTexts();
    for (std::size_t i = 0; i < phraseBtns_.size() && i < texts.size(); ++i) {
        if (engine::Text* t = TextOf(&phraseBtns_[i]->GetGameObject())) t->text = texts[i];
    }
}

void ChatBox::OnCancelClick() {
    if (phraseArea_) phraseArea_->SetActive(false);
    if (viewport_) viewport_->SetActive(true);
}

// The history comes back first, so a click closes the phrases even when no text belongs to the
// button. The range test covers a button beyond the table's texts: index 4 with 4 texts sends
// nothing.
void ChatBox::OnShortCutBtnClick(int index) {
    OnCancelClick();
    const std::vector<std::string> texts = PhraseTexts();
    if (index < 0 || static_cast<std::size_t>(index) >= texts.size()) return;
    net::C2S_Chat m;
    m.id = LocalActor();
    m.type = 0;
    m.content = texts[static_cast<std::size_t>(index)];
    UIChat::SendChatProtocol(m);
}

void ChatBox::RefreshHistory() {
    if (!chatItem_) return;
    const auto& lines = match::RoomCustomDataManager::Instance().chatList;
    // Cell i shows line i. FillCells reuses earlier copies and hides the surplus: going from 5
    // lines to 3 hides the last two cells and keeps them for later.
    const auto cells = social::FillCells(*chatItem_, cells_, lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i]) DrawChatCell(bindCell_(*cells[i]), *lines[i]);
    }
}

std::vector<engine::GameObject*> ChatBox::Cells() const { return social::ShownCells(cells_); }

// ---- the HUD's chat panel -----------------------------------------------------------------------

void UIChat::SendChatProtocol(net::C2S_Chat& protocol) {
    net::NetSystemManager& net = UIUtils::Account().net();
    // A set hook decides alone; otherwise a live SingleCustomTandemManager means single-player.
    const bool alone = isSinglePlayer ? isSinglePlayer()
                                      : match::CustomTandemManager::GetInstance<match::SingleCustomTandemManager>() != nullptr;
    if (!alone) {
        net.SendMessage(protocol, false);
        return;
    }
    // Alone there is no relay: the line comes back through the receive path at once.
    net.OnEvent(net::NetSystemManager::kServerEventCode, net::EventContent::Bytes(net::NetSystemManager::GetProtocolBytes(protocol)), 0);
}

void UIChat::Awake() {
    // In the lobby the panel switches itself off before anything is bound, so no listener, click
    // handler or tween exists there.
    if (engine::World::Current().ActiveScene().Name() == "Lobby") {
        GetGameObject().SetActive(false);
        return;
    }
    BaseUIPanel::Awake();
    bind::UIChat w;
    w.Bind(*this);
    chatBtn_ = w.ucChatBtn;
    typeText_ = w.ucType;
    msgText_ = w.ucMsg;
    emojiSelectObj_ = w.ucEmojiSelect;
    emojiGrid_ = w.ucEmojiGrid;
    emojiBtn_ = w.ucEmojiBtn;
    emojiBtnMask_ = w.ucEmojiMask;
    cardBoxBtn_ = w.ucCardBox;
    backpackBTn_ = w.ucBackpack;
    emojiMask_ = w.ucEmojiMaskRect->GetComponent<engine::RectTransform>();
    emojiArrow_ = w.ucEmojiArrow->GetComponent<engine::RectTransform>();
    chatArrow_ = w.ucChatArrow->GetComponent<engine::RectTransform>();
    newCardBoxBtn_ = w.ucNewCardBox;
    // Collects a group's three position markers. A missing marker becomes an empty reference,
    // which MoveTo skips, so that button stays where it is in that layout.
    auto places = [](engine::GameObject& group) {
        auto rect = [&group](const char* name) -> engine::RectTransform* {
            engine::GameObject* go = group.Find(name);
            return go ? go->GetComponent<engine::RectTransform>() : nullptr;
        };
        return Places{rect("uprect"), rect("downrect"), rect("moverect")};
    };
    chatPlaces_ = places(*w.ucBottom);
    emojiPlaces_ = places(*w.ucEmoji);
    backpackPlaces_ = places(*w.ucBackpackGroup);
    cardPlaces_ = places(*w.ucNewCard);
    cardBoxOpenEffect_ = newCardBoxBtn_->GetGameObject().Find("OpenEffect");
    cardBoxAperture_ = newCardBoxBtn_->GetGameObject().Find("Image");
    // The groups ShowBtn switches together. The chat box is not among them and is handled there
    // separately.
    for (engine::GameObject* g : {w.ucBottom.Get(), w.ucEmoji.Get(), w.ucCard.Get(), w.ucBackpackGroup.Get(), w.ucNewCard.Get()}) {
        groups_.emplace_back(g);
    }
    engine::GameObject& emojiGlide = *w.ucEmojiGlide;
    chatObj_ = &w.ucChat->GetGameObject();
    typeText_->text = GetTranslationSafely("队伍");
    box_.Bind(*w.ucList, *w.ucPhrases, *w.ucInput, [this](engine::GameObject& cell) {
        auto& c = CellWidgets<bind::UIChat_ChatItem>(cell);
        return ChatBox::Cell{*c.ucIcon, *c.ucName, *c.ucText};
    });
    // The HUD chat hears the room's lines from its creation on, shown or not.
    ListenReplyForLife(&UIChat::OnChatCallBack);
    // The emoji grid: cell i shows "Emoji/i_0" on its first child's button.
    std::vector<engine::Ref<engine::GameObject>> emojis;
    // The list of copies is local because the grid is filled once, here; the cells themselves stay
    // in the scene under the template's parent.
    const auto cells = social::FillCells(FindChild(*emojiGrid_, "EmojiItem"), emojis, kEmojis);
    for (int i = 0; i < kEmojis; ++i) {
        engine::GameObject& cell = *cells[static_cast<std::size_t>(i)];
        if (cell.ChildCount() > 0) {
            if (auto* image = cell.Child(0).GetComponent<engine::Image>()) social::SetSprite(*image, core::Format("Emoji/{0}_0", i));
        }
        if (auto* b = cell.GetComponentInChildren<engine::Button>(true)) OnClick(*b, [this, i] { OnEmojiCellClick(i); });
    }
    OnClick(*chatBtn_, &UIChat::OnChatBtnClick);
    OnClick(*emojiBtn_, &UIChat::OnEmojiBtnClick);
    OnClick(*cardBoxBtn_, &UIChat::OncardBoxBtnClick);
    OnClick(*newCardBoxBtn_, &UIChat::OncardBoxBtnClick);
    OnClick(*backpackBTn_, &UIChat::OnBackpackClick);
    WireChatBoxControls(*this, *w.ucInput, *w.ucShortCut, *w.ucCancel, *w.ucPhrases);
    // The emoji tweens sit on the glide object, while the object shown and hidden is the whole
    // selector around it.
    emojiTweens_.Build(&emojiGlide, *emojiSelectObj_);
    chatTweens_.Build(AnimatedChild(*chatObj_), *chatObj_);
    const std::string scene = engine::World::Current().ActiveScene().Name();
    // These scenes run without the message line and the emoji button, so the click sound is
    // connected only in the others.
    if (scene == "BeginnerGuideStage1" || scene == "prologueMap_001" || scene == "OrcSnow_test" || scene == "TrainingRoom1") {
        msgText_->GetGameObject().SetActive(false);
        if (engine::GameObject* parent = msgText_->GetGameObject().Parent()) parent->SetActive(false);
        emojiBtn_->GetGameObject().SetActive(false);
    } else {
        emojiBtn_->onClick.Connect([] { core::AudioClipManager::PlayEffectSound(kClickSound); });
    }
    // Drawn above the rest of the HUD, when the HUD has that layer.
    if (engine::GameObject* parent = GetGameObject().Parent()) {
        if (engine::GameObject* forward = parent->Find("DynamicCanvasForward/" + GetGameObject().Name())) {
            // The selector is its own group here (the panel's root holds it directly).
            msgText_->GetGameObject().SetParent(forward);
            emojiSelectObj_->SetParent(forward);
            chatObj_->SetParent(forward);
        }
    }
    // Matches the initial false of isEmojiShow_ and isChatShow_, so the first click on either
    // button opens its overlay.
    emojiSelectObj_->SetActive(false);
    chatObj_->SetActive(false);
    emojiBtnMask_->GetGameObject().SetActive(false);
    // The scene is asked for when the event arrives, not remembered from Awake. In
    // BeginnerGuideStage1 both events leave the buttons alone.
    AddListener("GameEventOnShowEye", [this] {
        if (engine::World::Current().ActiveScene().Name() != "BeginnerGuideStage1") ShowBtn(true);
    });
    AddListener("GameEventOnHideEye", [this] {
        if (engine::World::Current().ActiveScene().Name() != "BeginnerGuideStage1") ShowBtn(false);
    });
    // Three conditions together mark a first visit: the Room scene, hunter level 1 and no room
    // passed yet.
    if (scene == "Room" && UIUtils::Account().data().hunterLevel == 1 && UIUtils::Account().PassedRoom() == 0) {
        if (engine::RequiredHook(openRoomTour, "UIChat.openRoomTour", "ui::RegisterGuidePanels")) openRoomTour();
    }
}

void UIChat::OnShow() {
    BaseUIPanel::OnShow();
    SetBtnGreyByGuide();
}

void UIChat::OnDestroy() {
    emojiTweens_.Kill();
    chatTweens_.Kill();
    BaseUIPanel::OnDestroy();
}

void UIChat::OnChatBtnClick() {
    isChatShow_ = !isChatShow_;
    if (isChatShow_) chatTweens_.Open();
    else chatTweens_.Close();
    // The chat box and the emoji selector exclude each other: opening one closes the other, here
    // and in OnEmojiBtnClick. The flag is flipped directly, since calling the other handler would
    // bounce back.
    if (isChatShow_ && isEmojiShow_) {
        isEmojiShow_ = false;
        emojiTweens_.Close();
    }
    // Lines that came in while the box was inactive were not drawn by OnChatCallBack, so the
    // history catches up here.
    box_.RefreshHistory();
}

void UIChat::OnEmojiBtnClick() {
    // During the cool-down the selector can't be opened at all, so there is no cell to click
    // either.
    if (!canClickEmojiBtn_) return;
    isEmojiShow_ = !isEmojiShow_;
    if (isEmojiShow_) emojiTweens_.Open();
    else emojiTweens_.Close();
    if (isEmojiShow_ && isChatShow_) {
        isChatShow_ = false;
        chatTweens_.Close();
    }
}

void UIChat::OncardBoxBtnClick() {
    // Passes on the count UpdateCardBoxBtn last stored, 0 if it has not been called. The guide
    // scenes hear of the click after the hook has run.
    if (engine::RequiredHook(onCardBoxClick, "UIChat.onCardBoxClick", "ui::cards::RegisterCardPanels")) onCardBoxClick(cardactivation_);
    const std::string scene = engine::World::Current().ActiveScene().Name();
    if (scene == "BeginnerGuideStage1" || scene == "BeginnerGuideStage2") {
        core::EventDispatcher::Instance().Dispatcher("BeginnerGuideEventOnOpenCardMagicBox");
    }
}

void UIChat::OnBackpackClick() {
    if (engine::World::Current().ActiveScene().Name() == "BeginnerGuideStage1") {
        core::EventDispatcher::Instance().Dispatcher("BeginnerGuideEventOnOpenBackPack");
    }
    // The holder is null when no pick-up has been remembered or the remembered holder is gone, so
    // the hook must accept null.
    if (engine::RequiredHook(onBackpackClick, "UIChat.onBackpackClick", "ui::cards::RegisterCardPanels")) onBackpackClick(holder_.Get());
}

void UIChat::GetPickUpItem(battle::PropertyHolder& holder) {
    // When the hook takes the holder, holder_ keeps its earlier value.
    if (refreshBackpack && refreshBackpack(holder)) return;
    holder_ = holder;
}

void UIChat::OnEmojiCellClick(int index) {
    if (!canClickEmojiBtn_ || index < 0 || index >= kEmojis) return;
    // Closes the selector, and must come before canClickEmojiBtn_ turns false: OnEmojiBtnClick
    // returns at once during the cool-down, which would leave the selector open.
    OnEmojiBtnClick();
    net::C2S_Chat m;
    m.id = ChatBox::LocalActor();
    m.type = 1;
    m.content = std::to_string(index);
    SendChatProtocol(m);
    canClickEmojiBtn_ = false;
    // An end time on the panel's own clock: an emoji sent at now_ 12 frees the button at 17.
    nextCanClickEmojiBtnTime_ = now_ + CoolTime;
    emojiBtnMask_->GetGameObject().SetActive(true);
    emojiBtnMask_->fillAmount = 1.0f;
}

void UIChat::Update() {
    // Unscaled time lets the cool-down run on when the game is slowed or paused. The clock
    // advances before the early return below, so it also counts outside a cool-down.
    now_ += engine::World::Current().UnscaledDeltaTime();
    if (engine::Input::GetKeyDown("keypad enter")) OnSendBtnClick();
    if (canClickEmojiBtn_) return;
    // The share of the cool-down still left: with its end at 17, now_ 14 gives 3 / 5 = 0.6. A
    // frame that overshoots to 17.2 is clamped to 0, which ends the cool-down below.
    const float fill = std::clamp((nextCanClickEmojiBtnTime_ - now_) / CoolTime, 0.0f, 1.0f);
    emojiBtnMask_->fillAmount = fill;
    if (fill <= 0.0f) {
        emojiBtnMask_->GetGameObject().SetActive(false);
        canClickEmojiBtn_ = true;
    }
}

void UIChat::OnChatCallBack(const net::C2S_Chat& protocol) {
    // Emoji messages stop here; this panel draws text lines only.
    if (protocol.type != 0) return;
    const std::optional<std::string> name = ChatBox::PlayerName(protocol.id);
    // A line from an unknown sender is logged and the previous message stays on show. The history
    // is not redrawn for it either.
    if (!name) {
        engine::Logger::Error("OnChatCallBack找不到id " + std::to_string(protocol.id));
        return;
    }
    // Both the name and the line are the players' own words: literal inside the line's colours.
    msgText_->text = core::Format("{0}{1}<color=white>{2}</color>", engine::NoParse(*name), GetTranslationSafely("冒号"),
                                  engine::NoParse(protocol.content.value_or("")));
    // The cells are drawn from the room's stored lines, not from this message. A hidden box is
    // skipped and catches up when opened.
    if (chatObj_->ActiveSelf()) box_.RefreshHistory();
}

// Switches the two button objects themselves, whereas ShowBtn switches the groups in groups_.
void UIChat::HideOrShowBtn(bool IsShow) {
    chatBtn_->GetGameObject().SetActive(IsShow);
    emojiBtn_->GetGameObject().SetActive(IsShow);
}

void UIChat::HideOrShowCardBtn(bool IsShow) { cardBoxBtn_->GetGameObject().SetActive(IsShow); }
void UIChat::HideOrShowPackBtn(bool IsShow) { backpackBTn_->GetGameObject().SetActive(IsShow); }

namespace {

engine::RectTransform* RectOf(engine::Component& c) { return c.GetGameObject().GetComponent<engine::RectTransform>(); }

// Does nothing when the rect or the marker is missing. dy is added to the marker's height: a
// marker at y 40 with dy -50 puts the rect at y -10.
void MoveTo(engine::RectTransform* rect, const engine::Ref<engine::RectTransform>& place, float dy = 0) {
    if (rect && place) rect->anchoredPosition = {place->anchoredPosition.x, place->anchoredPosition.y + dy};
}

}  // namespace

void UIChat::ChangeBtnPos(bool IsMinMap) {
    // The return type is spelled out so that the lambda hands back the stored reference and not a
    // copy.
    auto place = [IsMinMap](const Places& p) -> const engine::Ref<engine::RectTransform>& { return IsMinMap ? p.down : p.up; };
    MoveTo(RectOf(*chatBtn_), place(chatPlaces_));
    MoveTo(RectOf(*emojiBtn_), place(emojiPlaces_));
    MoveTo(RectOf(*newCardBoxBtn_), place(cardPlaces_));
    MoveTo(RectOf(*backpackBTn_), place(backpackPlaces_));
    MoveTo(emojiMask_.Get(), place(emojiPlaces_));
    emojiArrow_->anchoredPosition = IsMinMap ? engine::Vector2{169, -128} : engine::Vector2{169, -37};
    chatArrow_->anchoredPosition = IsMinMap ? engine::Vector2{169, -78} : engine::Vector2{169, 20};
    // All five buttons are switched on first and the scene exceptions follow; in the other order
    // this loop would bring hidden buttons back.
    for (engine::Button* b : {chatBtn_.Get(), emojiBtn_.Get(), cardBoxBtn_.Get(), newCardBoxBtn_.Get(), backpackBTn_.Get()}) {
        b->GetGameObject().SetActive(true);
    }
    const std::string scene = engine::World::Current().ActiveScene().Name();
    if (scene == "prologueMap_001" || scene == "OrcSnow_test" || scene == "TrainingRoom1") HideOrShowBtn(false);
    // Overrides the placing above, so in these scenes both buttons use the backpack's lower marker
    // whatever IsMinMap says.
    if (scene == "OrcSnow_test" || scene == "TrainingRoom1") {
        // The card box goes where the backpack stood, the backpack 50 units lower.
        MoveTo(RectOf(*newCardBoxBtn_), backpackPlaces_.down);
        MoveTo(RectOf(*backpackBTn_), backpackPlaces_.down, -50);
    }
}

void UIChat::SetBtnPosAndActive() {
    // Leaves chat and emoji as the buttons in use; a later ChangeBtnPos switches these three on
    // again.
    for (engine::Button* b : {cardBoxBtn_.Get(), newCardBoxBtn_.Get(), backpackBTn_.Get()}) b->GetGameObject().SetActive(false);
    MoveTo(RectOf(*chatBtn_), chatPlaces_.move);
    MoveTo(RectOf(*emojiBtn_), emojiPlaces_.move);
    MoveTo(emojiMask_.Get(), emojiPlaces_.move);
}

void UIChat::ChangeArrowAndPosition() {
    emojiArrow_->anchoredPosition = {169, -128};
    chatArrow_->anchoredPosition = {169, -150};
    // Only x changes; the box keeps its height.
    if (auto* box = chatObj_->GetComponent<engine::RectTransform>()) box->anchoredPosition.x = -320.5f;
}

void UIChat::UpdateCardBoxBtn(int onActiveCardNum) {
    // Stored before the early return, so a count of 0 also reaches the next card-box click.
    cardactivation_ = onActiveCardNum;
    const bool any = onActiveCardNum >= 1;
    if (cardBoxOpenEffect_) cardBoxOpenEffect_->SetActive(any);
    if (cardBoxAperture_) cardBoxAperture_->SetActive(any);
    if (!any) return;
    // The timer holds a Ref to the ring and not the panel, so it can fire after the panel is gone.
    // It hides the ring alone; the open effect stays until a count below 1 arrives.
    engine::Ref<engine::GameObject> ring = cardBoxAperture_;
    core::VessaTimerManager::Instance().SetTimer([ring] {
        if (ring) ring->SetActive(false);
    }, 3.0f);
}

void UIChat::ShowBtn(bool IsShow) {
    for (const auto& g : groups_) {
        if (g) g->SetActive(IsShow);
    }
    // Showing the HUD again brings the chat box back only if it was open: hiding leaves
    // isChatShow_ as it is.
    chatObj_->SetActive(IsShow && isChatShow_);
}

void UIChat::SetBtnGreyByGuide() {
    // Checked at each OnShow, so reaching level 2 takes effect the next time the panel is shown.
    if (UIUtils::Account().data().hunterLevel < 2) {
        core::Utils::SetUIGreyBtn(*emojiBtn_, false);
        core::Utils::SetUIGreyBtn(*chatBtn_, false);
    } else {
        core::Utils::SetUINormalBtn(*emojiBtn_);
        core::Utils::SetUINormalBtn(*chatBtn_);
    }
}

// ---- the adventure map's chat area ----------------------------------------------------------------

void ChatNotification::Awake() {
    BaseUIPanel::Awake();
    bind::ChatNotification w;
    w.Bind(*this);
    chatObj_ = w.cnChat;
    // Unlike UIChat, this panel goes on binding in the lobby and is merely inactive.
    if (engine::World::Current().ActiveScene().Name() == "Lobby") GetGameObject().SetActive(false);
    box_.Bind(*w.cnList, *w.cnPhrases, *w.cnInput, [this](engine::GameObject& cell) {
        auto& c = CellWidgets<bind::ChatNotification_ChatItem>(cell);
        return ChatBox::Cell{*c.cnIcon, *c.cnName, *c.cnText};
    });
    WireChatBoxControls(*this, *w.cnInput, *w.cnShortCut, *w.cnCancel, *w.cnPhrases);
    chatTweens_.Build(AnimatedChild(*chatObj_), *chatObj_);
    if (chatTweens_.close) {
        // Hides the box as well as dropping the listener, so closing is complete whether or not
        // the handler from Build also runs.
        chatTweens_.close->OnComplete(WhileAlive([this] {
            if (chatObj_) chatObj_->SetActive(false);
            RemoveChatListener();
        }));
    }
    chatObj_->SetActive(false);
    // This listener stays while the box is hidden, since the event is what opens it. The handle is
    // kept for OnDestroy.
    showHandle_ = core::EventDispatcher::Instance().AddListener<>(kShowEvent, WhileAlive([this] { OnChatBtnClick(); }));
}

void ChatNotification::OnChatBtnClick() {
    if (!chatObj_) return;
    if (isChatShow_) {
        isChatShow_ = false;
        chatTweens_.Close();
        // With a closing tween the listener goes when the tween ends; without one nothing would
        // call back, so it is removed here.
        if (!chatTweens_.close) RemoveChatListener();
        return;
    }
    isChatShow_ = true;
    chatTweens_.Open();
    // The flag prevents a second registration. Reopening during the closing tween pauses that
    // tween before its end, so the listener from the first opening is still in place.
    if (!listening_) UIUtils::Account().net().AddListener<net::C2S_Chat>(this, &ChatNotification::OnChatProtocolCallBack);
    listening_ = true;
    // Draws the lines that arrived while the panel was not listening.
    box_.RefreshHistory();
}

void ChatNotification::OnChatProtocolCallBack(const net::C2S_Chat&) {
    // The message serves only as a signal; RefreshHistory reads the stored lines.
    if (chatObj_ && chatObj_->ActiveSelf()) box_.RefreshHistory();
}

void ChatNotification::OnBeginGame() {
    // The click handler is a toggle, so it is called only when open; otherwise starting a game
    // would open the box.
    if (isChatShow_) OnChatBtnClick();
}

// May be called repeatedly: the closing tween, OnHide and OnDestroy can each get here, and
// listening_ lets only the first remove anything.
void ChatNotification::RemoveChatListener() {
    if (listening_) UIUtils::Account().net().RemoveListener<net::C2S_Chat>(this, &ChatNotification::OnChatProtocolCallBack);
    listening_ = false;
}

void ChatNotification::OnHide() {
    RemoveChatListener();
    BaseUIPanel::OnHide();
}

void ChatNotification::OnDestroy() {
    // The tweens go first, so the closing tween, whose handler uses this panel, does not outlive
    // it.
    chatTweens_.Kill();
    RemoveChatListener();
    if (showHandle_) core::EventDispatcher::Instance().RemoveListener(kShowEvent, showHandle_);
    showHandle_ = {};
    BaseUIPanel::OnDestroy();
}

}  // namespace ui
