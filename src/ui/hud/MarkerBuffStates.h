#pragma once
// The buff strip of a head-up marker: one timed slider per kind of buff with a state bar (its
// icon, fill and stack count in digit sprites) and one small icon per kind of buff with a single
// icon. Both are plain objects owned by the marker and recycled through its free lists.
//
// A slider or icon keeps pointers to the buffs' records (owned by the character's buff
// container); a record is reused for later buffs, so every use checks that the record still
// holds the buff with the index recorded, and the marker releases everything as soon as its
// character goes.

#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "ui/hud/UIFollowObj.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Slider;
}  // namespace engine
namespace battle::buffs {
struct BuffSkillData;
class BaseBuffSkill;
}  // namespace battle::buffs

namespace ui {

class UIFollowObj::StateSlider {
public:
    static constexpr const char* kDigitSprite = "CommonUI/statusIconNum_";

    StateSlider(engine::GameObject& go, UIFollowObj& panel);
    void Init(const battle::buffs::BuffSkillData& data);
    // Drops stacked entries whose buff has gone; false when none is left or the bar ran out.
    bool Update();
    void Clean();
    void UpdateBulletNum(int num);
    void Setanimation();
    // The latest end time of the stacked entries (0 when none).
    [[nodiscard]] float compare() const;

    int index = -1;
    const battle::buffs::BaseBuffSkill* buffSkill = nullptr;
    const battle::buffs::BuffSkillData* data = nullptr;
    engine::Ref<engine::Slider> slider;
    engine::Ref<engine::Image> iconImage, lineImage;
    engine::Ref<engine::GameObject> numbox;
    engine::Ref<engine::Image> hundredImage, tenImage, individualImage;
    float beginTime = 0, duration = 0;
    UIFollowObj* follow = nullptr;
    std::string UIStateSpritePath;
    engine::Ref<engine::GameObject> go;
    std::vector<int> skillIndexs;
    std::vector<const battle::buffs::BuffSkillData*> skillDatas;
    // The digit sprites shown, first to third slot ("" where hidden).
    std::vector<std::string> digitSprites{3};
};

class UIFollowObj::SpecialState {
public:
    SpecialState(engine::GameObject& go, UIFollowObj& panel);
    void Init(const battle::buffs::BuffSkillData& data);
    // True while the record still holds the buff it was set up with.
    bool Updata() const;
    void Clean();

    engine::Ref<engine::GameObject> go;
    UIFollowObj* panel = nullptr;
    engine::Ref<engine::Image> Icon;
    engine::Ref<engine::Animator> IconAniamtor;
    const battle::buffs::BaseBuffSkill* buffSkill = nullptr;
    const battle::buffs::BuffSkillData* data = nullptr;
    float beginTime = 0;
    int index = -1;
    float destroytime = 0;
    std::string sprite;
};

}  // namespace ui
