#pragma once
// The character and skin window: hero tabs, the selected hero's name, level stars, four
// property bars, level introductions, the unlock or level-up button with its price, the talent
// button and a skin viewer that steps through the hero's skins, buys one or puts one on. Every
// change is the game server's answer, shown once the account store has taken the reply.

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "net/messages/AllMessages.h"
#include "platform/engine/Object.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "player/rules/RoleRecords.h"
#include "ui/framework/BaseUIPanel.h"

namespace config {
struct PropertyConfigRow;
}  // namespace config
namespace engine {
class Popup;
class Tween;
class Transform;
}  // namespace engine

namespace ui {

class UIRedImageHelper;

class CharacterNotification : public BaseUIPanel {
public:
    static constexpr const char* kPath = "Assets.Resources.Prefab.UI.Notification.CharacterNotification.prefab";
    static constexpr int kIntroduceLevels = 10;
    static void DescribeFields(engine::FieldList<CharacterNotification>& f) {
        f.Add("skinImagePosY", &CharacterNotification::skinImagePosY);
    }
    // Per character index, the picture's height for a numbered skin (from the template).
    std::vector<float> skinImagePosY;

    // One property bar: the value at a level as a number and a filled slider, the next level's
    // value beside it, and the question button's tip.
    class PropertyObjDataBase {
    public:
        virtual ~PropertyObjDataBase() = default;
        [[nodiscard]] virtual std::string tipsTitle() const = 0;
        [[nodiscard]] virtual std::string tipsMsg() const = 0;
        virtual void Set(int characterIndex, int roleLevel, bool isTween) = 0;
        void Init(engine::Transform& tra);

        engine::Ref<engine::Slider> slider;
        engine::Ref<engine::Text> numText;
        engine::Ref<engine::GameObject> addObj;
        engine::Ref<engine::Text> addText;
        engine::Ref<engine::Button> questionBtn;
    };

    class PropertyObjData : public PropertyObjDataBase {
    public:
        [[nodiscard]] virtual float maxValueMax() const = 0;
        [[nodiscard]] int GetCurNumTextValue(int characterIndex, int roleLevel) const;
        bool TryGetNextNumTextValue(int characterIndex, int roleLevel, int& nextValue) const;
        void Set(int characterIndex, int roleLevel, bool isTween) override;
        [[nodiscard]] bool tweening() const;

    protected:
        // The bar's figure in a level's row.
        [[nodiscard]] virtual int ValueOf(const config::PropertyConfigRow& row) const = 0;

    private:
        std::shared_ptr<engine::Tween> tween_;
    };

    class HealthPropertyObjData;
    class ShieldPropertyObjData;
    class SpeedPropertyObjData;
    class CardPropertyObjData;

    struct BuffSkillObjData {
        engine::Ref<engine::GameObject> obj;
        engine::Ref<engine::Text> levelText, introduceText;
    };

    void ShowCharacter(int characterIndex);
    void OnCharacterBtnClick(int index);
    void OnCharacterBtnClick();
    void OnUnlockSkinBtnClick();
    void OnUseSkinBtnClick();
    void OnLeftChangeModelBtnClick();
    void OnRightChangeModelBtnClick();
    void OnCloseBtnClick();

    void OnPowerupBack(const net::S2C_Powerup& reply);
    void OnUnlockRoleBack(const net::S2C_UnlockRole& reply);
    void OnUseSkinBack(const net::S2C_UseSkin& reply);
    void OnUnlockSkinBack(const net::S2C_UnlockSkin& reply);

    void UpdateView(int characterIndex);
    void UpdateSkinImage();
    void UpdateCharacterBtns();

    [[nodiscard]] int curSelectCharacter() const { return curSelectCharacter_; }
    [[nodiscard]] int curSkin() const { return curSkin_; }
    [[nodiscard]] PropertyObjData& propertyBar(std::size_t i) const { return *propertyObjDataArray_.at(i); }
    [[nodiscard]] int litStars() const;
    // Per character index, the highest skin number the viewer steps to (built once a process).
    static const std::map<int, int>& characterSkinNumDic();
    static void ResetSkinCountsForTesting();

protected:
    void Awake() override;
    void OnShow() override;

private:
    void SetStars(int lit);
    // The price row of the button: the current row when the hero is locked, else the next one.
    [[nodiscard]] std::shared_ptr<config::PropertyConfigRow> PriceRow() const;
    [[nodiscard]] const std::string& HeroName() const;

    engine::Ref<engine::Button> closeBtn_, characterBtn_, rightChangeModelBtn_, leftChangeModelBtn_, talentBtn_, unlockSkinBtn_,
        useSkinBtn_;
    engine::Ref<engine::Text> characterNameText_, characterBtnText_, characterBtnNumText_, modelNameText_, heroIntroduceText_,
        heroSkillIntroduceText_, starText_;
    engine::Ref<engine::Image> skinImage_, moneyImage_;
    engine::Ref<engine::GameObject> starLightImageObj_, characterBtnRedImageObj_, talentBtnRedImageObj_;
    std::vector<engine::Ref<engine::GameObject>> charachterBtnHighLightObjArray_, starObjArray_;
    std::vector<engine::Ref<engine::Button>> characterBtnArray_;
    std::vector<engine::Ref<UIRedImageHelper>> characterBtnRedArray_;
    std::vector<std::unique_ptr<PropertyObjData>> propertyObjDataArray_;
    std::vector<BuffSkillObjData> buffSkillObjDataArray_;
    engine::Ref<engine::Popup> notification_;
    engine::Vector2 baseSkinImagePos_{};
    int curSelectCharacter_ = -1;
    player::RolePtr myRoleData_;
    int curSkin_ = 0;
    std::shared_ptr<config::PropertyConfigRow> curRow_, nextRow_;
    std::string characterBtnClickSound_ = "UI/CommonBtn03";
};

// Opens the window from the scene's popup cache on a hero (the catalogue's opener and a hero).
CharacterNotification* ShowCharacterNotification(int characterIndex);

}  // namespace ui
