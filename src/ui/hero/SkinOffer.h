#pragma once
// The skin offer tab: five fixed hero skins for sale, each shown with its head icon, skin and
// hero names and either its price (stepping with how many other heroes own the same skin number)
// or an "owned" mark. A purchase is the game server's: it prices the skin and checks the balance.

#include <array>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/BaseUIPanel.h"

namespace config {
struct SkinConfigRow;
}  // namespace config
namespace engine {
class RecyclingList;
class ScrollRect;
}  // namespace engine

namespace ui {

class RewardChangeSubPanel : public BaseUIPanel {
public:
    static constexpr std::array<const char*, 5> kOfferedSkins = {"BloodMage1", "Bowman1", "Scat1", "Old1", "Bubble1"};

    // One list item, bound once per item object.
    class RewardItemView {
    public:
        void Init(engine::GameObject& go, RewardChangeSubPanel& panel);
        void UpdateView(const std::shared_ptr<config::SkinConfigRow>& row);

        engine::Ref<engine::Image> headIconImage, costImage;
        engine::Ref<engine::Text> contentText, costNumText;
        engine::Ref<engine::Button> btn;
        engine::Ref<engine::GameObject> costObj, ownedObj;

    private:
        RewardChangeSubPanel* panel_ = nullptr;
    };

    void OnGetItemByIndex(engine::GameObject& item, int index);
    void OnUnlockSkinCallBack(const net::S2C_UnlockSkin& reply);
    void OnLoginCallBack(const net::S2C_Login& reply);
    // Redraws every item shown.
    void RefreshShown();
    void SendUnlock(const std::string& hero, int skin);

    [[nodiscard]] engine::RecyclingList& list() const { return *loopListView2_; }
    // The widgets of an item object the list has shown.
    [[nodiscard]] const RewardItemView& ItemView(const engine::GameObject& item) const { return views_.at(&item); }

protected:
    void Awake() override;
    void OnShow() override;

private:

    engine::Ref<engine::ScrollRect> scrollView_;
    engine::Ref<engine::RecyclingList> loopListView2_;
    std::array<std::shared_ptr<config::SkinConfigRow>, kOfferedSkins.size()> scrollViewData_;
    std::map<const engine::GameObject*, RewardItemView> views_;
    std::multiset<std::string> pending_;
};

}  // namespace ui
