#pragma once
// Effects that stay with a moving object: FollowEffect is parented to its character (to the
// render root when mirrored, so it flips with the facing) and listed in the character's follow
// set, which returns it when the character goes; FollowEffect2 copies a transform's position
// plus an offset each frame, without parenting.

#include <cstddef>
#include <map>
#include <string>

#include "battle/characters/CloneData.h"
#include "core/events/IPoolObj.h"
#include "platform/engine/Component.h"
#include "platform/engine/Fields.h"
#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

namespace battle {
class PropertyHolder;
}

namespace view {

// What a floating marker follows.
class FollowEffect2CloneData : public battle::BaseCloneData {
public:
    engine::Ref<engine::Transform> followTra;
    engine::Vector3 offset{};
};

class FollowEffect : public engine::Behaviour, public battle::ICloneObj, public core::IPoolObj {
public:
    static void DescribeFields(engine::FieldList<FollowEffect>& f);
    // Chat texts of the "love chat" bubbles, by the speaking character's object name. They come
    // from other players, so the bubble shows them as plain text, cut to kLoveChatMaxChars.
    static inline std::map<std::string, std::string> loveChat;
    static constexpr std::size_t kLoveChatMaxChars = 30;
    // The text as the bubble shows it: at most kLoveChatMaxChars characters, line breaks and
    // other control characters as spaces.
    static std::string LoveChatShown(const std::string& text);
    bool isMirror = false;
    void Awake() override;
    // Takes a record that carries the character; logs and ignores any other.
    void Init(const battle::BaseCloneData& cloneData) override;
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override;
    [[nodiscard]] battle::PropertyHolder* holder() const { return holder_.Get(); }

private:
    void FillLoveChat(const battle::PropertyHolder& h);
    engine::Vector3 localScale_{1, 1, 1};
    engine::Ref<battle::PropertyHolder> holder_;
};

class FollowEffect2 : public engine::Behaviour, public battle::ICloneObj, public core::IPoolObj {
public:
    void Init(const battle::BaseCloneData& cloneData) override;
    void OnEnable() override { Follow(); }
    void LateUpdate() override { Follow(); }
    void PoolStartImmediately() override {}
    void PoolStart() override {}
    void ResetObj() override { followTra_ = engine::Ref<engine::Transform>(); }

private:
    void Follow();
    engine::Ref<engine::Transform> followTra_;
    engine::Vector3 offset_{};
};

void RegisterFollowEffectClasses();

}  // namespace view
