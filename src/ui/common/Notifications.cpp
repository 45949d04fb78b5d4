/*
 * Drives the shared popups: widgets are looked up in Awake, and later requests only rewrite texts,
 * sizes and button handlers before showing the engine popup. Toasts run side by side on a pool of
 * cloned items, whereas warnings and confirms hold one request on screen and a queue that moves on
 * when the popup starts to hide. Tips bubbles store their request first and lay themselves out in
 * the show-started handler, beside a target that may sit on another canvas. The delayed tips keep
 * one timer handle in static members, shared by all tips popups, so a new request replaces the
 * pending one.
 */
#include "ui/common/Notifications.h"

#include <algorithm>
#include <utility>
#include <stdexcept>
#include <tuple>
#include <typeinfo>

#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "ui/bind/BaseConfirmNotification.h"
#include "ui/bind/BaseNotification.h"
#include "ui/bind/CommonRuleNotification.h"
#include "ui/bind/MultiButtonNotification.h"
#include "ui/bind/TipsNotification.h"
#include "ui/framework/FindChild.h"
#include "ui/widgets/GlideSequence.h"
#include "ui/widgets/ListComponents.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/framework/WhileAlive.h"

namespace ui {

namespace {

// A tips bubble's background sized to its text: at most maxWidth wide plus the frame's margins.
std::pair<float, float> FitBubble(engine::RectTransform& bg, engine::Text& tips, float preferredWidth, float maxWidth,
                                  float offsetWidth, float offsetHeight) {
    // With maxWidth 220, offsetWidth 20 and a preferred width of 300, w is 240 and the text gets
    // 220; with a preferred width of 100 they are 120 and 100.
    const float w = std::min(maxWidth, preferredWidth) + offsetWidth;
    bg.sizeDelta = {w, bg.sizeDelta.y};
    tips.Rect().sizeDelta.x = w - offsetWidth;
    // Read only after the text's width is set, because the height depends on where the lines wrap
    // at that width.
    const float textHeight = static_cast<float>(tips.PreferredHeight());
    const float h = textHeight + offsetHeight;
    bg.sizeDelta = {w, h};
    // The text keeps its margin from the title above it: it is only as tall as its lines.
    tips.Rect().sizeDelta.y = textHeight;
    return {w, h};
}

// The widget a bubble points at, its canvas and the bubble's own canvas; a target that is no
// widget on a canvas is refused.
struct TargetWidget {
    engine::RectTransform* rect;
    engine::Canvas* canvas;
    engine::Canvas* root;
};
// The pointers are borrowed and meant for one layout pass; both tips classes look them up again
// each time they place a bubble. A bubble without a canvas of its own is refused too, and the
// message names the target in that case as well.
TargetWidget WidgetOnCanvas(engine::GameObject& target, engine::GameObject& bubble, const char* who) {
    TargetWidget t{target.GetComponent<engine::RectTransform>(), engine::Canvas::Of(target), engine::Canvas::Of(bubble)};
    if (t.rect == nullptr || t.canvas == nullptr || t.root == nullptr) {
        throw std::invalid_argument(std::string(who) + ": the target " + target.Name() + " is no widget on a canvas");
    }
    return t;
}

// The component T on the object itself, required.
template <class T>
T& Own(engine::GameObject& object) {
    // A missing component stops the setup with the object's name and the type, so callers can use
    // the reference without a null test.
    T* c = object.GetComponent<T>();
    if (c == nullptr) throw std::runtime_error(object.Name() + ": no " + engine::UnqualifiedTypeName(typeid(T)));
    return *c;
}

// The popup has to sit on the same object as the component. Storing the component as the popup's
// data is what lets code holding only the popup get back to it.
engine::Popup& OwnPopup(engine::Component& self) {
    auto& popup = Own<engine::Popup>(self.GetGameObject());
    popup.SetData(&self);
    return popup;
}

// Popups are reused, so the old handlers must go first: otherwise one click would also run the
// action of an earlier request.
void Rewire(engine::Button& button, std::function<void()> action) {
    button.onClick.Clear();
    button.onClick.Connect(std::move(action));
}

}  // namespace

// ---------------- toast ----------------

void ToastNotification::Awake() {
    notification_ = &OwnPopup(*this);
    engine::GameObject* layout = GetGameObject().Find("Layout");
    engine::GameObject* item = GetGameObject().Find("Layout/Item");
    if (!layout || !item) throw std::runtime_error("ToastNotification: no Layout/Item");
    layoutTra_ = layout;
    itemObj_ = item;
}

// Clones the template item under the layout and gathers its parts once, so that a reused item
// needs no further lookups. autoSetTextSize may stay null, which is why its users test it.
ToastNotification::ItemData ToastNotification::MakeItem() {
    engine::GameObject& go = GetGameObject().GetWorld().Instantiate(*itemObj_, layoutTra_.Get());
    ItemData d;
    d.go = &go;
    d.tra = &Own<engine::RectTransform>(go);
    d.text = &ui::FindChild<engine::Text>("ToastNotification", go, "Notification Title");
    d.autoSetTextSize = go.Find("Notification Title")->GetComponent<AutoSetTextSize>();
    d.sequence = &Own<GlideSequence>(go);
    d.image1 = &ui::FindChild<engine::Image>("ToastNotification", go, "Notification Title/Image1");
    d.image2 = &ui::FindChild<engine::Image>("ToastNotification", go, "Notification Title/Image1/Image2");
    ++created_;
    // Connected once per item, at creation. Connecting at each Show instead would make a reused
    // item lower curShowNum_ several times and enter the free list more than once. The lambda
    // holds its own copy of the item's references.
    d.sequence->onComplete.Connect([this, d] {
        // The item is free again: the most recently freed is reused first.
        --curShowNum_;
        unusedItemList_.push_back(d);
        if (d.go) d.go->SetActive(false);
    });
    return d;
}

void ToastNotification::Prepare(std::size_t items) {
    // A request for 20 items makes 11 at most, since Show never plays more than that. Items that
    // already exist count too, so a second call with the same number makes nothing.
    items = std::min(items, static_cast<std::size_t>(kMaxPlaying));
    unusedItemList_.reserve(kMaxPlaying);
    // Two lines of the widest glyphs: the measures keep room for a long toast.
    std::string line;
    // 48 glyphs of 3 bytes each make 144 bytes, which fits the kTextRoom of 256 reserved below.
    for (int i = 0; i < 48; ++i) line += "\xe8\x8e\xb7";
    while (created_ < items) {
        ItemData d = MakeItem();
        d.go->SetActive(true);
        d.text->text.reserve(kTextRoom);
        d.text->text = line;
        if (d.autoSetTextSize) d.autoSetTextSize->AutoSet(true);
        d.text->text.clear();
        // Counted as playing before the run, because the completion handler subtracts one; without
        // this the count would drop below zero and let Show exceed its limit.
        ++curShowNum_;
        d.sequence->Play();
        // Its end gives the item back to the free list, inactive, as a toast's end does.
        d.sequence->CompleteSequence(true);
        // The completion handler deactivates the item, so one that is still active was not given
        // back and needs the same three steps done by hand.
        if (d.go->ActiveSelf()) {
            // No sequence ended (an item without animations): freed here.
            d.sequence->KillSequnce(false);
            --curShowNum_;
            unusedItemList_.push_back(d);
            d.go->SetActive(false);
        }
    }
}

void ToastNotification::Show(const std::string& str, const std::string& sprite1Path, const std::string& sptire2Path) {
    // With 10 playing the request goes through and becomes the eleventh; with 11 it is dropped
    // without a queue or an error.
    if (curShowNum_ >= kMaxPlaying) return;
    notification_->Show();
    // Still shown from an earlier toast, it would stay under a popup shown since: a toast stands
    // over them all.
    notification_->GetGameObject().SetAsLastSibling();
    // A new item passes through the free list as well, so the code below takes new and reused
    // items in the same way.
    if (unusedItemList_.empty()) unusedItemList_.push_back(MakeItem());
    ItemData d = unusedItemList_.back();
    unusedItemList_.pop_back();
    d.go->SetActive(true);
    d.text->text = str;
    if (d.autoSetTextSize) d.autoSetTextSize->AutoSet(true);
    d.sequence->Play();
    // Moves the item to the end of the layout, since a reused one would otherwise keep the place
    // of its earlier toast.
    d.go->SetAsLastSibling();
    const bool a = SetItemImage(*d.image1, sprite1Path);
    // Image2 is a child of Image1, so the second sprite can be seen only when the first path is
    // given too.
    const bool b = SetItemImage(*d.image2, sptire2Path);
    // One kIconWidth covers both images: two sprites widen the item by the same 342.3 as one.
    if (a || b) d.tra->sizeDelta.x += kIconWidth;
    ++curShowNum_;
}

// Returns whether the image is in use. An empty path has to hide it actively, because a reused
// item may still show the icon of its previous toast.
bool ToastNotification::SetItemImage(engine::Image& image, const std::string& spritePath) {
    if (spritePath.empty()) {
        image.GetGameObject().SetActive(false);
        return false;
    }
    image.GetGameObject().SetActive(true);
    image.sprite = SpriteManager::LoadSpriteForce(spritePath);
    image.SetNativeSize();
    return true;
}

// ---------------- warning ----------------

void WarningNotification::Awake() {
    bind::BaseNotification w;
    w.Bind(*this);
    titleText_ = w.wTitle.Get();
    messageText = w.wMessage.Get();
    closeBtn_ = w.wClose.Get();
    scrollRect_ = w.wScroll.Get();
    notification_ = &OwnPopup(*this);
    // Runs as the hide starts, whatever caused it, so the queue moves on after a button click and
    // after TakeDown alike.
    notification_->onHideStarted.Connect([this] { UpdateOnHide(); });
    Instance = this;
    // Taken from the template before any message resizes the text; UpdateView uses it as the limit
    // above which a message scrolls.
    baseTextSize_ = messageText->Rect().sizeDelta;
}

void WarningNotification::Show(const std::string& title, const std::string& message, bool canClickHide, bool cannotHide,
                               std::function<void()> clickAction) {
    Data d{title, message, canClickHide, cannotHide, std::move(clickAction)};
    // isFirst_ lets the first request through even if the popup already counts as visible; queued,
    // it would wait for a hide that no earlier request is there to bring.
    if (!notification_->IsVisible() || isFirst_) {
        isFirst_ = false;
        UpdateView(d);
    } else {
        dataList.push_back(std::move(d));
    }
}

bool WarningNotification::TakeDown(const std::string& title, const std::string& message) {
    const auto same = [&](const Data& d) { return d.title == title && d.message == message && !d.cannotHide; };
    // Waiting duplicates are all erased together, and the shown warning is then not looked at.
    // Entries marked cannotHide stay in the queue.
    if (std::erase_if(dataList, same) > 0) return true;
    // notHideable holds the cannotHide of the warning on screen, as UpdateView last set it.
    if (!notification_->IsVisible() || notification_->notHideable) return false;
    if (titleText_->text != title || messageText->text != message) return false;
    notification_->Hide(false, true);
    return true;
}

bool WarningNotification::UpdateOnHide() {
    if (dataList.empty()) return false;
    // Moved out before pop_front destroys the entry; UpdateView then shows the popup again from
    // within the hide.
    Data d = std::move(dataList.front());
    dataList.pop_front();
    UpdateView(d);
    return true;
}

void WarningNotification::UpdateView(const Data& d) {
    titleText_->text = d.title;
    messageText->text = d.message;
    engine::RectTransform& rect = messageText->Rect();
    // Measured after the text is assigned, so it belongs to the new message. With a base height of
    // 200, a preferred height of 260 gives a rect of 280 and scrolling, while 150 turns scrolling
    // off.
    const float preferred = static_cast<float>(messageText->PreferredHeight());
    if (preferred > baseTextSize_.y) {
        rect.sizeDelta = {baseTextSize_.x, preferred + TextMoreHeight};
        scrollRect_->vertical = true;
    } else {
        scrollRect_->vertical = false;
    }
    // The scroll area's background takes pointer hits only while there is something to scroll.
    if (auto* bg = scrollRect_->GetComponent<engine::Graphic>()) bg->raycastTarget = preferred > baseTextSize_.y;
    // Drops the scroll offset the previous message may have left.
    rect.anchoredPosition = {0, 0};
    notification_->notHideable = d.cannotHide;
    // Cleared even when no handler follows, so that the previous warning's action cannot stay on
    // the button.
    closeBtn_->onClick.Clear();
    // A warning its button does not close (the reconnection's) shows the button as inactive.
    closeBtn_->interactable = d.canClickHide;
    if (d.canClickHide) {
        closeBtn_->onClick.Connect([this, action = d.clickAction] {
            // The action runs before the hide. A warning it raises finds the popup still visible,
            // waits in dataList, and is shown by the Hide that follows.
            if (action) action();
            notification_->Hide();
        });
    }
    notification_->Show();
}

// ---------------- confirm ----------------

void ConfirmNotification::Awake() {
    // The confirm and the multi-button templates list the same ids.
    const auto take = [this](auto& w) {
        // The two binding classes are separate types, hence a generic lambda: it needs only that
        // both offer these member names.
        w.Bind(*this);
        titleText_ = w.cTitle.Get();
        messageText_ = w.cMessage.Get();
        confirmBtn_ = w.cConfirm.Get();
        cancelBtn_ = w.cCancel.Get();
        confirmBtnText_ = w.cConfirmLabel.Get();
        scrollRect_ = w.cScroll.Get();
    };
    // Awake runs on the finished object, so the cast sees the real class even when called through
    // MultiConfirmNotification::Awake.
    if (dynamic_cast<MultiConfirmNotification*>(this) != nullptr) {
        bind::MultiButtonNotification w;
        take(w);
    } else {
        bind::BaseConfirmNotification w;
        take(w);
    }
    notification_ = &OwnPopup(*this);
    // The template's content size, kept unchanged so that each UpdateView starts from it and not
    // from the previous request's size.
    if (scrollRect_->content) baseContentSizeDelta_ = scrollRect_->content->sizeDelta;
    notification_->onHideStarted.Connect([this] {
        if (dataQueue_.empty()) return;
        // The copied shared_ptr keeps the request alive after pop_front. UpdateView is virtual, so
        // a multi-button request reaches its own version.
        auto next = dataQueue_.front();
        dataQueue_.pop_front();
        UpdateView(next);
    });
}

void ConfirmNotification::Show(const std::string& title, const std::string& content, std::function<void()> onDone,
                               std::function<void()> onCancel, const std::string& confirmText) {
    auto d = std::make_shared<Data>();
    d->title = title;
    d->content = content;
    d->onDone = std::move(onDone);
    d->onCancel = std::move(onCancel);
    d->confirmText = confirmText;
    AddToQueue(std::move(d));
}

// Requests travel as shared_ptr so that a MultiData stays one while it waits; a queue of plain
// Data values would cut off its button count, labels and index action.
void ConfirmNotification::AddToQueue(std::shared_ptr<Data> data) {
    // As with warnings, isFirst_ sends the first request straight to the view even if the popup
    // already counts as visible.
    if (notification_->IsVisible() && !isFirst_) {
        dataQueue_.push_back(std::move(data));
        return;
    }
    isFirst_ = false;
    UpdateView(data);
}

void ConfirmNotification::Hide() { notification_->Hide(); }

void ConfirmNotification::UpdateView(const std::shared_ptr<Data>& data) {
    titleText_->text = data->title;
    if (engine::RectTransform* content = scrollRect_->content.Get()) {
        content->anchoredPosition = {0, 0};
        messageText_->text = data->content;
        const float preferred = static_cast<float>(messageText_->PreferredHeight());
        const bool scrolls = preferred > baseContentSizeDelta_.y;
        // The 14 is added in both cases. With a base height of 300, a text of 420 gives 434 and
        // scrolls; a text of 120 gives 314 and does not.
        content->sizeDelta = {baseContentSizeDelta_.x, (scrolls ? preferred : baseContentSizeDelta_.y) + 14.0f};
        scrollRect_->vertical = scrolls;
    } else {
        messageText_->text = data->content;
    }
    // The handler owns a copy of the action and does not depend on the request's lifetime. As the
    // action runs before Hide, a confirm opened by it is queued first and then shown by that hide.
    Rewire(*confirmBtn_, [this, action = data->onDone] {
        if (action) action();
        Hide();
    });
    Rewire(*cancelBtn_, [this, action = data->onCancel] {
        if (action) action();
        Hide();
    });
    confirmBtnText_->text =
        data->confirmText.empty() ? core::Utils::GetTranslationSafely("确定") : data->confirmText;
    notification_->Show();
}

void MultiConfirmNotification::Awake() {
    // The base step comes first: it binds the widgets and the popup that the inherited UpdateView
    // needs.
    ConfirmNotification::Awake();
    for (int i = 1; i <= 4; ++i) {
        engine::GameObject* o = nullptr;
        const std::string name = "ConfirmBtn" + std::to_string(i);
        // Searches the whole hierarchy, at any depth, and keeps the first object of that name.
        GetGameObject().VisitHierarchy([&](engine::GameObject& g) {
            if (o == nullptr && g.Name() == name) o = &g;
        });
        // The numbering has to be unbroken: with buttons 1, 2 and 4 only the first two are taken.
        // Position i in both arrays therefore belongs to button i + 1.
        if (o == nullptr) break;
        confirmButtonArray_.push_back(&Own<engine::Button>(*o));
        confirmButtonTextArray_.push_back(&ui::FindChild<engine::Text>("MultiConfirmNotification", *o, "Label"));
    }
}

// onDone receives the zero-based position of the chosen button. The inherited onDone and
// confirmText stay empty, so the ordinary confirm button only hides the popup and carries the
// default label.
void MultiConfirmNotification::Show2(const std::string& title, const std::string& content, std::function<void(int)> onDone,
                                     int btnLength, std::function<void()> onCancel, std::vector<std::string> confirmText) {
    auto d = std::make_shared<MultiData>();
    d->title = title;
    d->content = content;
    d->onCancel = std::move(onCancel);
    d->btnLength = btnLength;
    d->indexAction = std::move(onDone);
    d->confirmTextArray = std::move(confirmText);
    AddToQueue(std::move(d));
}

void MultiConfirmNotification::UpdateView(const std::shared_ptr<Data>& data) {
    // Fills the common widgets and shows the popup; the numbered buttons are set right after, in
    // the same call.
    ConfirmNotification::UpdateView(data);
    const auto* multi = dynamic_cast<const MultiData*>(data.get());
    // A request made through the inherited Show carries plain Data and needs no more than the base
    // part.
    if (multi == nullptr) return;
    // Bounded by the buttons found, so a larger btnLength offers no more than those. With four
    // buttons, btnLength 2 and one label "A", the first two read "A" and "2" and pass 0 and 1; the
    // others are hidden.
    for (std::size_t i = 0; i < confirmButtonArray_.size(); ++i) {
        engine::Button& button = *confirmButtonArray_[i];
        const int index = static_cast<int>(i);
        // A shorter request earlier in the scene may have hidden this button: the offered
        // buttons are shown again.
        button.GetGameObject().SetActive(index < multi->btnLength);
        if (index >= multi->btnLength) continue;
        Rewire(button, [this, index, action = multi->indexAction] {
            if (action) action(index);
            Hide();
        });
        confirmButtonTextArray_[i]->text =
            i < multi->confirmTextArray.size() ? multi->confirmTextArray[i] : std::to_string(index + 1);
    }
}

// ---------------- tips ----------------

void TipsNotification::Awake() {
    // Virtual, and first, because the margins below are read from the widgets it sets.
    BindWidgets();
    notification_ = &OwnPopup(*this);
    // The margins are the template's background size minus its text size, read before any layout
    // changes either.
    offsetWidth_ = bgRect_->sizeDelta.x - tipsText_->Rect().sizeDelta.x;
    offsetHeight_ = bgRect_->sizeDelta.y - tipsText_->Rect().sizeDelta.y;
    // The request's fields must be in place before the popup is shown, since this handler lays the
    // bubble out from them.
    notification_->onShowStarted.Connect([this] {
        OnInAnimationsStart();
        // The short delay keeps the touch that opened the bubble from closing it. Unscaled time
        // keeps it the same while the game is slowed or paused.
        closeCheckFrom_ = GetGameObject().GetWorld().UnscaledTime() + 0.1;
    });
    notification_->onHidden.Connect([this] { closeCheckFrom_ = -1; });
    // The world's signal is not owned by this popup, so the connection is kept in beforeLoad_ for
    // OnDestroy to remove.
    beforeLoad_ = GetGameObject().GetWorld().beforeSceneLoad.Connect(
        WhileAlive(*this, [this](const std::string&, engine::LoadMode) {
            notification_->Hide();
        }));
    CreateRectArray();
    if (typeid(*this) == typeid(TipsNotification)) Instance = this;
}

void TipsNotification::BindWidgets() {
    bind::TipsNotification w;
    w.Bind(*this);
    SetBubbleWidgets(*w.tTitle, *w.tText, w.tBg->Rect());
}

void TipsNotification::SetBubbleWidgets(engine::Text& title, engine::Text& text, engine::RectTransform& bg) {
    tipsTitleText_ = &title;
    tipsText_ = &text;
    bgRect_ = &bg;
}

// An override must leave at least one entry, because the layout writes the bubble's area to
// front().
void TipsNotification::CreateRectArray() { rectArray_.assign(1, engine::Rect{}); }

void TipsNotification::OnDestroy() {
    GetGameObject().GetWorld().beforeSceneLoad.Disconnect(beforeLoad_);
    // Cleared only if it still refers to this object; destroying a subclass's popup leaves the
    // plain one registered.
    if (Instance.Get() == this) Instance = nullptr;
}

void TipsNotification::SetTips(engine::GameObject& targetObj, const std::string& title, const std::string& tips,
                               TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align,
                               TipsCloseType closeType) {
    // Handles above zero are the ones passed on for removal; 0 is the initial value and -1 means
    // none.
    if (vessaTimerIndex_ > 0) core::VessaTimerManager::Instance().RemoveTimer(vessaTimerIndex_);
    targetObj_ = &targetObj;
    title_ = title;
    tips_ = tips;
    anchorPoint_ = anchorPoint;
    align_ = align;
    closeType_ = closeType;
    if (notification_->IsVisible()) {
        OnInAnimationsStart();  // already shown: the show event does not come again
    } else {
        notification_->Show();
    }
    // A direct call forgets the handle, so a later Hide with it does nothing. The delayed show
    // sets the flag to keep it, so that the same handle can then hide the bubble.
    if (!dontResetVessaTimerIndex_) vessaTimerIndex_ = -1;
    dontResetVessaTimerIndex_ = false;
}

int TipsNotification::SetTipsDelayHalf(engine::GameObject& targetObj, const std::string& title, const std::string& tips,
                                       TipsInit::TipsAndTargetAnchorPoint anchorPoint, TipsInit::Align align,
                                       TipsCloseType closeType) {
    core::VessaTimerManager& timers = core::VessaTimerManager::Instance();
    if (vessaTimerIndex_ > 0) timers.RemoveTimer(vessaTimerIndex_);
    vessaTimerIndex_ = timers.SetTimer(
        [target = engine::Ref<engine::GameObject>(&targetObj), title, tips, anchorPoint, align, closeType] {
            if (!target) return;
            dontResetVessaTimerIndex_ = true;
            Popups::ShowTips(*target, title, tips, anchorPoint, align, closeType);
            // SetTips lowers the flag itself; lowering it here too keeps it from leaking into a
            // later direct call if ShowTips did not get that far.
            dontResetVessaTimerIndex_ = false;
        },
        0.5f);
    return vessaTimerIndex_;
}

void TipsNotification::Hide(int index) {
    TipsNotification* tips = Instance.Get();
    // Only the latest handle counts: if 7 has been replaced by 8, Hide(7) leaves the newer tips
    // alone.
    if (tips == nullptr || index != vessaTimerIndex_ || index < 0) return;
    core::VessaTimerManager::Instance().RemoveTimer(index);
    tips->notification_->Hide();
    vessaTimerIndex_ = -1;
}

void TipsNotification::Update() {
    // A touch outside the bubble closes it, from 0.1 s after it showed.
    const bool down = engine::EventSystem::Current().IsPointerDown();
    // Only the frame in which the pointer goes down counts. The state is stored before the early
    // returns, so a touch held since before the check began is not mistaken for a new one.
    const bool began = down && !wasPointerDown_;
    wasPointerDown_ = down;
    if (!began || closeCheckFrom_ < 0 || closeType_ != TipsCloseType::ClickOutSideClose) return;
    if (GetGameObject().GetWorld().UnscaledTime() < closeCheckFrom_) return;
    engine::Canvas* root = engine::Canvas::Of(GetGameObject());
    if (root == nullptr) return;
    // Converted to the bubble canvas's units, the ones rectArray_ is stored in.
    const engine::Vector2 p = root->ScreenToCanvas(engine::EventSystem::Current().PointerPosition());
    for (const engine::Rect& r : rectArray_) {
        if (r.width <= 0 || r.height <= 0) continue;  // an area a subclass left empty
        // Edges count as inside: for x = -100 and width 200, a touch at 100 keeps the bubble open
        // and one at 101 does not. One matching area is enough.
        if (p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height) return;
    }
    notification_->Hide();
}

void TipsNotification::OnInAnimationsStart() {
    using Anchor = TipsInit::TipsAndTargetAnchorPoint;
    using Align = TipsInit::Align;
    tipsTitleText_->text = title_;
    tipsText_->text = tips_;
    float w = hookTipsSizeDelta.x;
    float h = hookTipsSizeDelta.y;
    // An exact comparison works here because 2^31 is representable as a float and the field is set
    // from the same constant.
    if (hookTipsSizeDelta.x == kUnsetSize) {
        std::tie(w, h) = FitBubble(*bgRect_, *tipsText_,
                                   static_cast<float>(std::max(tipsText_->PreferredWidth(), tipsTitleText_->PreferredWidth())),
                                   textMaxWidth, offsetWidth_, offsetHeight_);
    } else {
        bgRect_->sizeDelta = hookTipsSizeDelta;
    }
    engine::GameObject* target = targetObj_.Get();
    // The texts and size are already updated; without a target the bubble just keeps its place and
    // its old inside area.
    if (target == nullptr) return;
    const auto [targetRect, canvas, root] = WidgetOnCanvas(*target, GetGameObject(), "TipsNotification");
    // Target and bubble may be on canvases of different scale, so positions and sizes are brought
    // to screen units, combined there and converted back at the end.
    engine::Vector2 p = canvas->CanvasToScreen(targetRect->Position());
    const engine::Vector2 T = canvas->CanvasToScreen(targetRect->Size());
    const engine::Vector2 B = root->CanvasToScreen({w, h});
    switch (anchorPoint_) {
        // Half of both heights separates the centres so that the edges meet: for a target 40 high
        // and a bubble 60 high, the step is 50.
        case Anchor::TipsDownAndTargetUp: p.y += (T.y + B.y) * 0.5f; break;
        case Anchor::TipsUpAndTargetDown: p.y += (T.y + B.y) * -0.5f; break;
        case Anchor::Middle: break;
    }
    switch (align_) {
        case Align::TipsLeftAndTargetRight: p.x += (T.x + B.x) * 0.5f; break;
        case Align::TipsRightAndTargetLeft: p.x += (T.x + B.x) * -0.5f; break;
        case Align::Middle: break;
        // Half the bubble's width alone puts its left edge on the target's centre line.
        case Align::TipsLeftAndTargetMiddle: p.x += B.x * 0.5f; break;
        case Align::TipsRightAndTargetMiddle: p.x += B.x * -0.5f; break;
    }
    const engine::Vector2 q = root->ScreenToCanvas(p);
    bgRect_->SetPosition(q);
    // q is the bubble's centre, so half the size is subtracted to get the corner that Update
    // compares with. w and h are still in canvas units here.
    rectArray_.front() = {q.x - w * 0.5f, q.y - h * 0.5f, w, h};
}

// ---------------- start-up tips ----------------

void TipsInit::Awake() {
    notification_ = GetGameObject().GetComponent<engine::Popup>();
    // These widgets are assigned in the scene and not looked up by id, so a forgotten one is
    // caught here and not at the first show.
    if (!notification_ || !tipsTitleText || !tipsText || !bgRect) {
        throw std::runtime_error("TipsInit " + GetGameObject().Name() +
                                 ": needs a Popup and its title text, tips text and background in the scene");
    }
    offsetWidth_ = bgRect->sizeDelta.x - tipsText->Rect().sizeDelta.x;
    offsetHeight_ = bgRect->sizeDelta.y - tipsText->Rect().sizeDelta.y;
    notification_->onShowStarted.Connect([this] { OnInAnimationsStart(); });
}

void TipsInit::SetTips(engine::GameObject& targetObj, const std::string& title, const std::string& tips,
                       TipsAndTargetAnchorPoint anchorPoint, Align align) {
    // Stored before the popup is shown, because the show-started handler reads these fields.
    targetObj_ = &targetObj;
    title_ = title;
    tips_ = tips;
    anchorPoint_ = anchorPoint;
    align_ = align;
    if (notification_->IsVisible()) {
        OnInAnimationsStart();  // already shown: the show event does not come again
    } else {
        notification_->Show();
    }
}

void TipsInit::OnInAnimationsStart() {
    tipsTitleText->text = title_;
    tipsText->text = tips_;
    // The width measures the text alone, not the title.
    const auto [w, h] = FitBubble(*bgRect, *tipsText, static_cast<float>(tipsText->PreferredWidth()), textMaxWidth,
                                  offsetWidth_, offsetHeight_);
    engine::GameObject* target = targetObj_.Get();
    // The bubble has its new text and size by now, but without a target it stays where it was.
    if (target == nullptr) return;
    const auto [targetRect, canvas, root] = WidgetOnCanvas(*target, GetGameObject(), "TipsInit");
    engine::Vector2 at = root->ScreenToCanvas(canvas->CanvasToScreen(targetRect->Position()));
    // The target's size in the bubble canvas's units for the vertical step; the horizontal one
    // takes the target's own width as it stands.
    const engine::Vector2 S = root->ScreenToCanvas(canvas->CanvasToScreen(targetRect->Size()));
    const float targetWidth = targetRect->Size().x;
    switch (anchorPoint_) {
        // Works in the bubble canvas's units: h 60 and S.y 40 move the centre up by 50, so the
        // bubble stands on the target's upper edge.
        case TipsAndTargetAnchorPoint::TipsDownAndTargetUp: at.y += (h + S.y) * 0.5f; break;
        case TipsAndTargetAnchorPoint::TipsUpAndTargetDown: at.y += (h + S.y) * -0.5f; break;
        case TipsAndTargetAnchorPoint::Middle: break;
    }
    switch (align_) {
        case Align::TipsLeftAndTargetRight: at.x += (targetWidth + w) * 0.5f; break;
        case Align::TipsRightAndTargetLeft: at.x += (targetWidth + w) * -0.5f; break;
        case Align::TipsLeftAndTargetMiddle: at.x += targetWidth * 0.5f; break;
        case Align::TipsRightAndTargetMiddle: at.x += targetWidth * -0.5f; break;
        case Align::Middle: break;
    }
    bgRect->SetPosition(at);
}

// ---------------- rules ----------------

void CommonRuleNotification::Awake() {
    // The base panel's own setup runs before this class binds its widgets.
    BaseUIPanel::Awake();
    bind::CommonRuleNotification w;
    w.Bind(*this);
    leftTitleIcon_ = w.ruleLeft;
    rightTitleIcon_ = w.ruleRight;
    titleText_ = w.ruleTitle;
    closeBtn_ = w.ruleClose;
    ruleItem_ = w.ruleItem;
    content_ = &FindChild<engine::RectTransform>(w.ruleScroll->GetGameObject(), "Viewport/Content");
    // Called for its effects: it requires the Popup and registers this component as its data. The
    // class keeps no reference to it, so the close handler looks the popup up again.
    OwnPopup(*this);
    OnClick(*closeBtn_, [this] { Own<engine::Popup>(GetGameObject()).Hide(); });
}

}  // namespace ui
