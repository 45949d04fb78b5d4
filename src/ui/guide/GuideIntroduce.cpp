/*
 * Shows one guide tip as a run of pictures that the player turns page by page.
 * ShowGuideIntroduceNotification reaches the panel through the popup's data slot, which Awake
 * fills; Show then picks the layout and hands over to UpdateGuideImgShow, which matches the
 * picture and the page buttons to curIndex_. The page buttons move that index within the tip's
 * picture list and draw again. OnShow and OnHide form a pair that stops and restarts a
 * single-player run, tied together by stoppedRun_.
 */
#include "ui/guide/GuideIntroduce.h"

#include <stdexcept>

#include "config/tables/BaseSettingConfig.h"
#include "platform/bundle/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/replay/ReplayRecord.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/bind/GuideIntroduceNotification.h"
#include "ui/framework/UINotificationUtil.h"

namespace ui {
namespace {

// Null stands for no picture in three cases: no bundle manager is running, the load threw (logged
// with the path), or the asset is of another class (not logged). The caller assigns the result as
// it is, so a failed load also takes the old picture away.
std::shared_ptr<const engine::Texture> LoadTexture(const std::string& path) {
    BundleWorks::AssetBundleManager* bundles = BundleWorks::AssetBundleManager::Instance();
    if (bundles == nullptr) return nullptr;
    try {
        const engine::AssetPtr asset = bundles->LoadSync(path, BundleWorks::UnloadChoice::UnloadImmediately);
        if (const auto* texture = dynamic_cast<const engine::TextureAsset*>(asset.get())) return texture->GetTexture();
    } catch (const std::exception& e) {
        engine::Logger::Error(path + ": " + e.what());
    }
    return nullptr;
}

}  // namespace

void GuideIntroduceNotification::Awake() {
    BaseUIPanel::Awake();
    bind::GuideIntroduceNotification w;
    w.Bind(*this);
    closeBtn1_ = w.iClose1.Get();
    guideImg_ = w.iImg.Get();
    nextBtn_ = w.iNext.Get();
    lastBtn_ = w.iLast.Get();
    closeBtn_ = w.iClose.Get();
    tipTxt_ = w.iTip.Get();
    group_ = w.iGroup.Get();
    auto* popup = GetGameObject().GetComponent<engine::Popup>();
    // Without a Popup there is nothing to show or hide, and no data slot in which PanelOf could
    // find this panel.
    if (popup == nullptr) throw std::runtime_error("GuideIntroduceNotification: no popup on " + GetGameObject().Name());
    notification_ = popup;
    popup->SetData(this);
    OnClick(*closeBtn_, &GuideIntroduceNotification::OnCloseBtnClick);
    OnClick(*closeBtn1_, &GuideIntroduceNotification::OnCloseBtn1Click);
    OnClick(*nextBtn_, &GuideIntroduceNotification::OnNextBtnClick);
    OnClick(*lastBtn_, &GuideIntroduceNotification::OnLastBtnClick);
}

void GuideIntroduceNotification::Show(const std::string& ID) {
    BaseUIPanel::Show();
    // The qualified call runs PopupElement's own Show, whatever a class derived from it overrides.
    notification_->PopupElement::Show();
    showID_ = ID;
    const bool paged = ID == kPagedTip;
    lastBtn_->GetGameObject().SetActive(false);
    // A first setting by layout. When the tip has a settings row, UpdateGuideImgShow sets next and
    // previous again from the page index; without a row these values stay.
    nextBtn_->GetGameObject().SetActive(paged);
    closeBtn1_->GetGameObject().SetActive(paged);
    closeBtn_->GetGameObject().SetActive(!paged);
    tipTxt_->SetActive(!paged);
    if (auto* rect = group_->GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition = {0.0f, paged ? 36.0f : 23.0f};
    } else {
        group_->GetTransform().SetLocalPosition({0.0f, paged ? 36.0f : 23.0f, 0.0f});
    }
    UpdateGuideImgShow(ID);
}

std::vector<std::string> GuideIntroduceNotification::Pictures(const std::string& ID) {
    const auto row = config::BaseSettingConfig::Current().TryGet(ID);
    // A missing row and a row without Value2 both give an empty list, so callers need no test of
    // their own.
    if (!row || !row->Value2) return {};
    return *row->Value2;
}

void GuideIntroduceNotification::UpdateGuideImgShow(const std::string& ID) {
    const std::string id = ID.empty() ? std::string("GuideTips1") : ID;
    if (!config::BaseSettingConfig::Current().TryGet(id)) {
        engine::Logger::Error("BaseSettingConfig " + id + " 找不到");
        return;
    }
    const std::vector<std::string> pictures = Pictures(id);
    if (curIndex_ >= 0 && static_cast<std::size_t>(curIndex_) < pictures.size()) {
        // A tip left on a later page than the next tip has: that tip's last page.
        shownPicture_ = pictures[static_cast<std::size_t>(curIndex_)];
    } else if (!pictures.empty()) {
        shownPicture_ = pictures.back();
    } else {
        shownPicture_.clear();
    }
    guideImg_->texture = shownPicture_.empty() ? nullptr : LoadTexture(shownPicture_);
    // The size is made signed so that an empty list gives n - 1 = -1 rather than a huge number.
    // With three pictures, page 0 shows only next (0 < 2), page 1 shows both buttons and page 2
    // only previous.
    const int n = static_cast<int>(Pictures(showID_).size());
    nextBtn_->GetGameObject().SetActive(curIndex_ < n - 1);
    lastBtn_->GetGameObject().SetActive(curIndex_ > 0);
}

void GuideIntroduceNotification::OnNextBtnClick() {
    // The same bound as the next button's visibility: a click that still arrives on the last page
    // changes nothing.
    if (curIndex_ < static_cast<int>(Pictures(showID_).size()) - 1) {
        ++curIndex_;
        UpdateGuideImgShow(showID_);
    }
}

void GuideIntroduceNotification::OnLastBtnClick() {
    if (curIndex_ > 0) {
        --curIndex_;
        UpdateGuideImgShow(showID_);
    }
}

void GuideIntroduceNotification::OnCloseBtnClick() { notification_->Hide(); }
void GuideIntroduceNotification::OnCloseBtn1Click() { notification_->Hide(); }

bool GuideIntroduceNotification::InDreamDrama() const {
    // A substring test, so a scene name with something before or after the word counts too.
    return GetGameObject().GetWorld().ActiveScene().Name().find("DreamDramaMap") != std::string::npos;
}

void GuideIntroduceNotification::OnShow() {
    BaseUIPanel::OnShow();
    // The stoppedRun_ test keeps a second OnShow, with no hide between, from stopping the run
    // again.
    if (InDreamDrama() || stoppedRun_) return;
    // Only a single-player run stands still; its replay mode stays what it was.
    sim::TandemManager* manager = sim::TandemManager::Instance();
    if (manager == nullptr || sim::ReplayRecord::replayMode != sim::ReplayMode::SINGLE_PLAYER) return;
    manager->IsStopInSinglePlayerMode(true);
    stoppedRun_ = true;
}

void GuideIntroduceNotification::OnHide() {
    BaseUIPanel::OnHide();
    if (!stoppedRun_) return;
    // The mark goes before the manager is looked up, because the manager may be gone by now; the
    // next OnShow then starts afresh either way.
    stoppedRun_ = false;
    if (sim::TandemManager* manager = sim::TandemManager::Instance()) manager->IsStopInSinglePlayerMode(false);
}

namespace Popups {
void ShowGuideIntroduceNotification(const std::string& ID) {
    UINotificationUtil::Open<GuideIntroduceNotification>(UINotificationUtil::GuideIntroduceNotification, ID);
}
}  // namespace Popups

}  // namespace ui
