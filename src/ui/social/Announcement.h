#pragma once
// The operators' two read-only channels: the loudspeaker strip that scrolls the server's
// broadcast lines one after another (the account's queue), and the announcement board, one tab
// per page of a downloaded JSON document. Both show their texts as plain text; a loudspeaker line
// that is a term shows its text in the language chosen.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/tween/Tween.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class SpeakerSubPanel : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Social.SpeakerSubPanel.prefab";
    void UpdateView();
    void OnServerSpeakerCallBack(const net::S2C_ServerSpeaker& protocol);

    [[nodiscard]] bool Scrolling() const { return tween_ != nullptr; }
    [[nodiscard]] engine::Text* speakerText() const { return speakerText_.Get(); }
    // Seconds a text takes to cross the strip: at least 4, one per 5.5 characters past that.
    [[nodiscard]] static float ScrollSeconds(const std::string& text);

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    engine::Ref<engine::RectTransform> viewRect_;
    engine::Ref<engine::Text> speakerText_;
    engine::Ref<engine::RectTransform> speakerImageRect_;
    float textPosY_ = 0;
    float textHeight_ = 0;
    float speakerImageWidth_ = 0;
    float viewWidth_ = 0;
    std::shared_ptr<engine::Tween> tween_;
};

class AnnouncementNotification : public BaseUIPanel {
public:
    struct ViewContent {
        std::string BtnName;
        std::string Title;
        std::string Content;
    };
    // Pages past this many are not shown (the document is downloaded).
    static constexpr std::size_t kMostPages = 20;

    using BaseUIPanel::Show;
    // A document that is not a board is logged and nothing shows.
    void Show(const std::string& data);
    void UpdateAnnouncement(int index);
    void OnClickCloseBtn();

    // The pages of a board document: a JSON array of objects whose "btn", "title" and "content"
    // are strings. Anything else is logged (naming what is wrong) and gives none.
    static std::optional<std::vector<ViewContent>> ReadJsonData(const std::string& data);

    [[nodiscard]] const std::vector<ViewContent>& ViewContents() const { return ViewContents_; }
    [[nodiscard]] std::vector<engine::GameObject*> allBtns() const;
    [[nodiscard]] int shownPage() const { return shownPage_; }

protected:
    void Awake() override;
    void OnHide() override;

private:
    void CloneBtn();
    void DestroyTabs();

    engine::Ref<engine::Button> closebtn_;
    engine::Ref<engine::GameObject> rootbtn_;
    engine::Ref<engine::Text> title_;
    engine::Ref<engine::Text> Content_;
    std::string datastr_;
    std::vector<ViewContent> ViewContents_;
    std::vector<engine::Ref<engine::GameObject>> allBtns_;
    int shownPage_ = -1;
};

namespace Popups {
// Opens the board for a downloaded document; false (logged, nothing opened) when it is not one.
bool ShowAnnouncementNotification(const std::string& data);
}  // namespace Popups

}  // namespace ui
