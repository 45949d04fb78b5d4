#pragma once
// The local player's special buffs in the head-up layer: one icon per special sprite with a
// press-and-hold tip. Timed buffs vanish when they run out; buffs a potion grants for a number
// of levels carry their remaining level count in the tip. Icons are recycled, never destroyed.
//
// An icon keeps pointers to buff records owned by the character's buff container, and checks on
// every use that a record still holds the buff it was shown for (records are reused).

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class Button;
class GameObject;
class Image;
}  // namespace engine
namespace battle {
class PropertyHolder;
}
namespace battle::buffs {
struct BuffSkillData;
class BaseBuffSkill;
}  // namespace battle::buffs

namespace ui {

class BuffGridSubPanel : public BaseUIPanel {
public:
    static constexpr const char* kExtraSceneNumRow = "ExtraSceneNum";

    class BuffItem {
    public:
        BuffItem(engine::GameObject& go, BuffGridSubPanel& panel);
        void Init(const battle::buffs::BuffSkillData& data, int total, int last);
        // Timed form: drops gone records; false when none is left or the time ran out.
        bool UpdateTimeBuff(float now);
        // Level-count form: false when the last record's buff has gone or no level is left.
        bool Updata();
        void Clean();

        engine::Ref<engine::GameObject> go;
        BuffGridSubPanel* panel = nullptr;
        [[nodiscard]] bool StillHolds(const battle::buffs::BuffSkillData* record, int at) const;
        engine::Ref<engine::Image> Icon, mask;
        engine::Ref<engine::Button> buffbtn;
        const battle::buffs::BaseBuffSkill* buffSkill = nullptr;
        const battle::buffs::BuffSkillData* data = nullptr;
        int index = -1;
        float duration = 0;
        std::vector<int> skillIndexs;
        std::vector<const battle::buffs::BuffSkillData*> skillDatas;
        int totalnum = 0, lastnum = 0;
        std::string explanation;
        // The text the tip shows (translated).
        std::string tipText;
        std::string sprite;
    };

    // Every character the head-up layer creates: the grid hears that character's special buffs.
    void Init(battle::PropertyHolder& holder);
    void OnSpecialBuffSkillUIInit(const battle::buffs::BuffSkillData* buffSkill, battle::PropertyHolder* holder);
    void SpecialBuffExSceneNum(const battle::buffs::BuffSkillData& buffSkill, int MaxExSceneNum, int LastNum);
    void SpecialBuffExSceneNum(const battle::buffs::BuffSkillData& buffSkill);
    [[nodiscard]] std::shared_ptr<BuffItem> GetSpecialState();
    void UpdateTimeSpecialState();
    void UpdateUsingSpecialState();

    [[nodiscard]] const std::map<std::string, std::shared_ptr<BuffItem>>& timedIcons() const { return usespecialstatedic_; }
    [[nodiscard]] const std::map<std::string, std::shared_ptr<BuffItem>>& levelIcons() const { return UseScenesDic_; }
    [[nodiscard]] std::size_t freeIcons() const { return unusespecialstatelist_.size(); }

protected:
    void Awake() override;
    void Update() override;

private:
    void Place(std::map<std::string, std::shared_ptr<BuffItem>>& dic, const battle::buffs::BuffSkillData& data, int total, int last);
    [[nodiscard]] float Now() const;

    std::map<std::string, std::shared_ptr<BuffItem>> usespecialstatedic_;
    std::map<std::string, std::shared_ptr<BuffItem>> UseScenesDic_;
    std::vector<std::shared_ptr<BuffItem>> unusespecialstatelist_;
    engine::Ref<engine::GameObject> SpecialBuff_;
    // The character whose records the icons hold; when it goes, so do they.
    engine::Ref<battle::PropertyHolder> owner_;
    bool hasOwner_ = false;
    void ReleaseAll();
    [[nodiscard]] bool StillOwned(const battle::buffs::BuffSkillData* data) const;
};

}  // namespace ui
