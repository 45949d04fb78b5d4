#pragma once
// A guide tip: a short picture sequence explaining a feature, page by page. The tip's pictures
// are the Value2 list of its BaseSettingConfig row. "DreamGuideTips1" is the paged layout (next
// and close buttons), every other tip the single-picture one (close button and hint).
//
// While it is shown outside the dream-drama maps a single-player run stands still; a room match,
// or a run in another replay mode, is left as it is, and the replay mode is never changed.
// Widgets, in the template list's order: 0 paged close, 1 picture, 2 next, 3 previous, 4 single close, 5 hint,
// 6 the group holding them.

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class Popup;
class RawImage;
}  // namespace engine

namespace ui {

class GuideIntroduceNotification : public BaseUIPanel {
public:
    static constexpr const char* kPagedTip = "DreamGuideTips1";

    using BaseUIPanel::Show;
    void Show(const std::string& ID);
    // Shows page curIndex of the tip and sets the page buttons; a tip without a settings row is
    // logged and changes nothing.
    void UpdateGuideImgShow(const std::string& ID);
    void OnCloseBtnClick();
    void OnCloseBtn1Click();
    void OnNextBtnClick();
    void OnLastBtnClick();

    [[nodiscard]] int curIndex() const { return curIndex_; }
    [[nodiscard]] const std::string& showID() const { return showID_; }
    // The picture path shown (empty before the first).
    [[nodiscard]] const std::string& shownPicture() const { return shownPicture_; }
    // The pictures of a tip, in page order (empty without a row).
    [[nodiscard]] static std::vector<std::string> Pictures(const std::string& ID);

protected:
    void Awake() override;
    void OnShow() override;
    void OnHide() override;

private:
    [[nodiscard]] bool InDreamDrama() const;

    engine::Ref<engine::Button> closeBtn1_, nextBtn_, lastBtn_, closeBtn_;
    engine::Ref<engine::RawImage> guideImg_;
    engine::Ref<engine::GameObject> tipTxt_, group_;
    engine::Ref<engine::Popup> notification_;
    std::string showID_;
    std::string shownPicture_;
    int curIndex_ = 0;
    // This popup stopped the single-player run and is the one to start it again.
    bool stoppedRun_ = false;
};

namespace Popups {
// The guide tip of the id, on the scene's introduction popup.
void ShowGuideIntroduceNotification(const std::string& ID);
}  // namespace Popups

}  // namespace ui
