#pragma once
// The profile picture popups: the head icon and frame popup (every row of both tables, owned
// ones first as the server lists them; only an owned, unworn one can be worn) and the older head
// chooser (every head row; the server refuses one the account does not own). An id without a
// row is drawn with the table's first row and logged; the list goes on.

#include <functional>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace ui {

class NewHeadIconInfoNotification : public BaseUIPanel {
public:
    // Owned ids past this many in one reply are not shown.
    static constexpr std::size_t kMostOwned = 1000;
    // What else shows the worn frame (the lobby's party display) and draws the hero inside the
    // frame preview (the local lockstep player's hero and skin). Optional, each: only this panel
    // shows the frame, and the preview has no hero, without them.
    struct Services {
        std::function<void(const std::string& frame)> showWornFrame;
        std::function<void(engine::Image& headIconImg)> drawHeroHead;
    };
    static inline Services services;

    void Show() override;
    void SelectPage(int page);
    void OnHeadCellClick(int index);
    void OnFrameCellClick(int index);
    void OnSaveBtnClick();
    void OnCloseBtnClick();
    void OnHeadInfoRefreshViewCallBack(const net::S2C_HeadInfoRefreshView& protocol);
    void OnChangePlayerHeadCallBack(const net::S2C_ChangePlayerHead& protocol);
    void OnChangePlayerHeadFrameCallBack(const net::S2C_ChangePlayerHeadFrame& protocol);

    [[nodiscard]] int pageIndex() const { return pageIndex_; }
    [[nodiscard]] const std::vector<std::string>& showHeadList() const { return showHeadList_; }
    [[nodiscard]] const std::vector<std::string>& showHeadFrameList() const { return showHeadFrameList_; }
    [[nodiscard]] const std::string& clickHeadId() const { return clickHeadId_; }
    [[nodiscard]] const std::string& clickHeadFrameId() const { return clickHeadFrameId_; }
    [[nodiscard]] std::vector<engine::GameObject*> HeadCells() const;
    [[nodiscard]] std::vector<engine::GameObject*> FrameCells() const;

protected:
    void Awake() override;
    void OnHide() override;

private:
    void DrawCells(bool frames);
    void UpdateHeadInfo(const std::string& id);
    void UpdateHeadFrameInfo(const std::string& id);
    void SetStateShow();

    engine::Ref<engine::Image> frameIconImg_, headIconImg_, iconImg_;
    engine::Ref<engine::Text> iconNameTxt_, introduceTxt_, headStateTxt_;
    engine::Ref<engine::GameObject> headIconObj_, headFrameObj_, headFrameItem_, headItem_;
    engine::Ref<engine::Button> saveBtn_, closeBtn_;
    std::vector<engine::Ref<engine::GameObject>> pageBtnArray_;
    int pageIndex_ = 0;
    std::string curUseHeadID_, curUseHeadFrameID_, clickHeadId_, clickHeadFrameId_;
    std::vector<std::string> ownedHeadList_, ownedHeadFrameList_, showHeadList_, showHeadFrameList_;
    std::vector<engine::Ref<engine::GameObject>> headCloneList_, headFrameCloneList_;
};

class SelectPlayerHeadNotification : public BaseUIPanel {
public:
    void OnCellSelect(int index);
    void OnUseHeadBtnClick();
    void OnChangePlayerHeadCallBack(const net::S2C_ChangePlayerHead& protocol);
    void UpdateView();

    [[nodiscard]] const std::string& curSelect() const { return curSelect_; }
    [[nodiscard]] std::vector<engine::GameObject*> Cells() const;

protected:
    void Awake() override;
    void OnShow() override;

private:
    void SetNameLine();

    engine::Ref<engine::Button> useHeadBtn_;
    engine::Ref<engine::Text> headImageNameText_;
    engine::Ref<engine::GameObject> headItem_;
    std::vector<engine::Ref<engine::GameObject>> cells_;
    std::vector<std::string> ids_;
    std::string curSelect_;
};

}  // namespace ui
