/*
 * Feeds two panels with operators' texts. The loudspeaker strip is driven by UpdateView, which
 * shows the front of the account's speaker queue, scrolls it with one tween and is called again
 * when that tween completes, until the queue is empty and the strip hides. The board turns a JSON
 * document into pages: ReadJsonData checks it, Show rebuilds the tabs through DestroyTabs and
 * CloneBtn, and UpdateAnnouncement fills in the chosen page. Tabs and pages are matched by index
 * alone, so both lists must keep the same order and length.
 */
#include "ui/social/Announcement.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Fonts.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/AnnouncementNotification.h"
#include "ui/bind/SpeakerSubPanel.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/social/SocialWidgets.h"

namespace ui {

// ---- loudspeaker ----------------------------------------------------------------------------

void SpeakerSubPanel::Awake() {
    BaseUIPanel::Awake();
    bind::SpeakerSubPanel w;
    w.Bind(*this);
    // Every object of a UI template has its rectangle: a missing one fails right here.
    viewRect_ = w.spView->GetComponent<engine::RectTransform>();
    speakerText_ = w.spText;
    speakerImageRect_ = w.spIcon->GetComponent<engine::RectTransform>();
    auto* textRect = speakerText_->GetGameObject().GetComponent<engine::RectTransform>();
    // The resting height and y are kept here because UpdateView overwrites the text's size and
    // position for each line.
    textPosY_ = textRect ? textRect->anchoredPosition.y : 0.0f;
    textHeight_ = textRect ? textRect->sizeDelta.y : 0.0f;
    speakerImageWidth_ = speakerImageRect_->sizeDelta.x;
    viewWidth_ = viewRect_->sizeDelta.x;
    // The strip hears the loudspeaker from its creation on, shown or not.
    ListenReplyForLife(&SpeakerSubPanel::OnServerSpeakerCallBack);
    // Lines already queued start scrolling now; with none queued the strip hides itself.
    UpdateView();
}

void SpeakerSubPanel::OnDestroy() {
    if (tween_) tween_->Kill(false);
    tween_.reset();
    BaseUIPanel::OnDestroy();
}

// The message itself is not read: the lines come from the account's queue. During a scroll this
// call does nothing, and the running line's completion picks up what was added.
void SpeakerSubPanel::OnServerSpeakerCallBack(const net::S2C_ServerSpeaker&) { UpdateView(); }

float SpeakerSubPanel::ScrollSeconds(const std::string& text) {
    // 44 units take 8 seconds; 22 or fewer take the minimum of 4.
    return std::max(4.0f, static_cast<float>(social::Utf16Units(text)) / 5.5f);
}

void SpeakerSubPanel::UpdateView() {
    // A held tween means the front line is still crossing, so a call in between must not restart
    // it.
    if (tween_) return;
    std::deque<std::string>& queue = UIUtils::Account().speakerQueue();
    if (queue.empty()) {
        GetGameObject().SetActive(false);
        return;
    }
    GetGameObject().SetActive(true);
    // A line that is a term shows in the language chosen (the server does not know the player's);
    // any other line as the operators wrote it, and no markup of theirs takes effect.
    const std::string head = core::Utils::GetTranslationSafely(queue.front());
    engine::Text& text = *speakerText_;
    text.text = engine::NoParse(head);
    auto* rect = text.GetGameObject().GetComponent<engine::RectTransform>();
    if (rect == nullptr) return;
    // The width is measured after the new text is set, since both the rectangle and the end of the
    // scroll depend on it.
    const float width = static_cast<float>(text.PreferredWidth());
    rect->sizeDelta = {width, textHeight_};
    rect->anchoredPosition = {speakerImageWidth_, textPosY_};
    engine::Ref<engine::RectTransform> target(rect);
    // With an icon 40 wide, a view of 600 and a text of 300, x runs from 40 to -900. The time
    // comes from the text's length, not from this distance. The callbacks hold a Ref and test it,
    // as the text object can be gone before the tween ends.
    auto tween = engine::Tweens::To<engine::Vector2>(
        [target] { return target ? target->anchoredPosition : engine::Vector2{}; },
        [target](const engine::Vector2& v) {
            if (target) target->anchoredPosition = v;
        },
        engine::Vector2{-width - viewWidth_, textPosY_}, ScrollSeconds(head), [target] { return static_cast<bool>(target); });
    tween->SetEase(engine::Ease::Linear);
    tween->OnComplete(WhileAlive([this] {
        // The line leaves the queue only once it has scrolled through. The queue belongs to the
        // account, so it is checked again before the pop. tween_ must be reset before UpdateView,
        // which would otherwise return at once and leave the next line waiting.
        std::deque<std::string>& q = UIUtils::Account().speakerQueue();
        if (!q.empty()) q.pop_front();
        tween_.reset();
        UpdateView();
    }));
    tween_ = tween;
}

// ---- announcement board ---------------------------------------------------------------------

void AnnouncementNotification::Awake() {
    BaseUIPanel::Awake();
    bind::AnnouncementNotification w;
    w.Bind(*this);
    closebtn_ = w.anClose;
    rootbtn_ = &w.anTab->GetGameObject();
    title_ = w.anTitle;
    Content_ = w.anContent;
    OnClick(*closebtn_, &AnnouncementNotification::OnClickCloseBtn);
}

// One bad page refuses the whole board. An empty array is valid and gives an empty list, which is
// different from no result.
std::optional<std::vector<AnnouncementNotification::ViewContent>> AnnouncementNotification::ReadJsonData(const std::string& data) {
    auto refuse = [](const std::string& why) {
        engine::Logger::Error("AnnouncementNotification: the board is refused: " + why);
        return std::nullopt;
    };
    // With exceptions turned off, a syntax error comes back as a discarded value instead of being
    // thrown.
    const nlohmann::json doc = nlohmann::json::parse(data, nullptr, false);
    if (doc.is_discarded()) return refuse("it is not JSON");
    if (!doc.is_array()) return refuse("it is not an array");
    std::vector<ViewContent> pages;
    for (std::size_t i = 0; i < doc.size(); ++i) {
        const nlohmann::json& page = doc[i];
        const std::string at = "page " + std::to_string(i);
        if (!page.is_object()) return refuse(at + " is not an object");
        ViewContent v;
        for (auto [key, into] : {std::pair{"btn", &v.BtnName}, std::pair{"title", &v.Title}, std::pair{"content", &v.Content}}) {
            const auto it = page.find(key);
            if (it == page.end() || !it->is_string()) return refuse(at + " has no text \"" + key + "\"");
            *into = it->get<std::string>();
        }
        // The limit is tested after the page has been checked. Of 25 pages, 0 to 19 are kept, page
        // 20 is still validated and can refuse the board, and 21 to 24 are not looked at.
        if (pages.size() == kMostPages) {
            engine::Logger::Error("AnnouncementNotification: only the first " + std::to_string(kMostPages) + " of " +
                                  std::to_string(doc.size()) + " pages are shown");
            break;
        }
        pages.push_back(std::move(v));
    }
    return pages;
}

void AnnouncementNotification::Show(const std::string& data) {
    BaseUIPanel::Show();
    std::optional<std::vector<ViewContent>> pages = ReadJsonData(data);
    if (!pages) {
        social::PopupOf(*this).Hide();
        return;
    }
    // CloneBtn appends to allBtns_, so tabs of an earlier document must go first or the indices
    // would no longer match the pages.
    DestroyTabs();
    datastr_ = data;
    ViewContents_ = std::move(*pages);
    CloneBtn();
    UpdateAnnouncement(0);
    social::PopupOf(*this).Show();
}

// The copies become siblings of the template, which itself stays out of allBtns_.
void AnnouncementNotification::CloneBtn() {
    engine::GameObject& tmpl = *rootbtn_;
    for (std::size_t i = 0; i < ViewContents_.size(); ++i) {
        engine::GameObject& copy = GetGameObject().GetWorld().Instantiate(tmpl, tmpl.Parent());
        copy.SetName(std::to_string(i));
        copy.GetTransform().SetLocalScale({1, 1, 1});
        copy.SetActive(true);
        if (engine::GameObject* label = copy.Find("Text")) {
            if (auto* t = label->GetComponent<engine::Text>()) t->text = engine::NoParse(ViewContents_[i].BtnName);
        }
        allBtns_.emplace_back(&copy);
    }
    for (std::size_t i = 0; i < allBtns_.size(); ++i) {
        auto* button = allBtns_[i]->GetComponent<engine::Button>();
        if (button == nullptr) continue;
        // Clearing first leaves the page switch as the tab's one click handler. It captures the
        // index by value, so each tab keeps its own page.
        button->onClick.Clear();
        OnClick(*button, [this, i] { UpdateAnnouncement(static_cast<int>(i)); });
    }
}

void AnnouncementNotification::UpdateAnnouncement(int index) {
    // An empty board has no page 0, so the call from Show ends here and shownPage_ stays -1.
    if (index < 0 || static_cast<std::size_t>(index) >= ViewContents_.size()) return;
    const ViewContent& v = ViewContents_[static_cast<std::size_t>(index)];
    title_->text = engine::NoParse(v.Title);
    Content_->text = engine::NoParse(v.Content);
    shownPage_ = index;
    // Every tab is repainted, so the previous selection need not be remembered: for index 1 of
    // three, tab 1 gets the selected sprite and tabs 0 and 2 the plain one.
    for (std::size_t i = 0; i < allBtns_.size(); ++i) {
        if (!allBtns_[i]) continue;
        if (auto* image = allBtns_[i]->GetComponent<engine::Image>()) {
            social::SetSprite(*image, static_cast<int>(i) == index ? "HuntingInfoNotification/navWoodenBarMid_select"
                                                                    : "HuntingInfoNotification/navWoodenBarMid");
        }
    }
}

void AnnouncementNotification::OnClickCloseBtn() { social::PopupOf(*this).Hide(); }

void AnnouncementNotification::OnHide() {
    BaseUIPanel::OnHide();
    DestroyTabs();
}

// Safe to call with no tabs. The template survives for the next CloneBtn, and ViewContents_ is
// left alone.
void AnnouncementNotification::DestroyTabs() {
    for (auto it = allBtns_.rbegin(); it != allBtns_.rend(); ++it) {
        if (*it) GetGameObject().GetWorld().Destroy(**it);
    }
    allBtns_.clear();
    shownPage_ = -1;
}

std::vector<engine::GameObject*> AnnouncementNotification::allBtns() const {
    std::vector<engine::GameObject*> out;
    for (const auto& b : allBtns_) out.push_back(b.Get());
    return out;
}

namespace Popups {

bool ShowAnnouncementNotification(const std::string& data) {
    // Parsed here only as a test, before any popup is opened; the panel's Show parses the text
    // again for its pages.
    if (!AnnouncementNotification::ReadJsonData(data)) return false;
    UINotificationUtil::Open<AnnouncementNotification>(UINotificationUtil::AnnouncementNotification, data);
    return true;
}

}  // namespace Popups

}  // namespace ui
