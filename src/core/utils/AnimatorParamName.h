#pragma once
// Animator parameter ids of the names the views use, looked up once at start-up so that views
// pass ids instead of hashing a name on every set. Names compare case-sensitively: beHit and
// BeHit are two parameters.
//
// The id of a name comes from StringToHash, the engine animator's string-to-id function. Until
// the animator model installs its own, it is DefaultStringToHash (FNV-1a over the UTF-8 bytes, as
// a signed 32-bit int); whichever is used, Init must run after it is installed.

#include <cstdint>
#include <functional>
#include <string_view>

namespace core {

class AnimatorParamName {
public:
    static inline std::function<int(std::string_view)> StringToHash;
    static int DefaultStringToHash(std::string_view name);

    // Fills every property with the id of its own name, in declaration order.
    static void Init();

    static inline int param = 0;
    static inline int param2 = 0;
    static inline int autoTrue = 0;
    static inline int beHit = 0;
    static inline int Default = 0;
    static inline int triggerToNextStage = 0;
    static inline int dayNightParam = 0;
    static inline int isNormal2 = 0;
    static inline int toDisappear = 0;
    static inline int play = 0;
    static inline int broken = 0;
    static inline int aim = 0;
    static inline int playBack = 0;
    static inline int Active = 0;
    static inline int PlayAccumlateSkill = 0;
    static inline int AccumlateEnd = 0;
    static inline int NormalAttack = 0;
    static inline int AccumlateStart = 0;
    static inline int AccumlateSkillEnd = 0;
    static inline int NormalSkill = 0;
    static inline int AccumlateSkillStart = 0;
    static inline int Stop = 0;
    static inline int BeHit = 0;
    static inline int NormalAttackSpeed = 0;
    static inline int NormalSkillSpeed = 0;
    static inline int onHpZero = 0;
    static inline int TalkAnimatorParam = 0;
};

}  // namespace core
