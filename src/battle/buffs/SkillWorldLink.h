#pragma once
// Services of this library that the skills it defines reach from their SkillWorld (one per
// simulation): set by the match set-up, looked up by the skill when it runs, never iterated.

#include <map>

#include "battle/skills/SkillServices.h"

namespace battle::buffs {

template <class T>
class SkillWorldLink {
public:
    // null removes the link.
    static void Set(const skills::SkillWorld& world, T* service) {
        if (service == nullptr) {
            Links().erase(&world);
        } else {
            Links()[&world] = service;
        }
    }
    [[nodiscard]] static T* Get(const skills::SkillWorld* world) {
        const auto it = Links().find(world);
        return it == Links().end() ? nullptr : it->second;
    }

private:
    static std::map<const skills::SkillWorld*, T*>& Links() {
        static std::map<const skills::SkillWorld*, T*> links;
        return links;
    }
};

}  // namespace battle::buffs
