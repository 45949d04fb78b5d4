/*
 * Fills the static id fields by hashing each field's own name, through the installed StringToHash
 * or the built-in default.
 */
#include "core/utils/AnimatorParamName.h"

namespace core {

int AnimatorParamName::DefaultStringToHash(std::string_view name) {
    std::uint32_t h = 2166136261U;
    for (char c : name) {
        // Without the cast, a byte of 0x80 or more would sign-extend where char is signed and flip
        // the upper bits of the hash.
        h ^= static_cast<unsigned char>(c);
        h *= 16777619U;
    }
    // Hashes of 2^31 and above come out negative, so the sign of an id means nothing.
    return static_cast<int>(h);
}

void AnimatorParamName::Init() {
    auto id = [](std::string_view name) { return StringToHash ? StringToHash(name) : DefaultStringToHash(name); };
// The macro takes the string from the field's identifier, so renaming a field also changes the
// parameter it looks up.
#define CORE_ANIMATOR_PARAM(name) name = id(#name)
    CORE_ANIMATOR_PARAM(param);
    CORE_ANIMATOR_PARAM(param2);
    CORE_ANIMATOR_PARAM(autoTrue);
    CORE_ANIMATOR_PARAM(beHit);
    CORE_ANIMATOR_PARAM(Default);
    CORE_ANIMATOR_PARAM(triggerToNextStage);
    CORE_ANIMATOR_PARAM(dayNightParam);
    CORE_ANIMATOR_PARAM(isNormal2);
    CORE_ANIMATOR_PARAM(toDisappear);
    CORE_ANIMATOR_PARAM(play);
    CORE_ANIMATOR_PARAM(broken);
    CORE_ANIMATOR_PARAM(aim);
    CORE_ANIMATOR_PARAM(playBack);
    CORE_ANIMATOR_PARAM(Active);
    CORE_ANIMATOR_PARAM(PlayAccumlateSkill);
    CORE_ANIMATOR_PARAM(AccumlateEnd);
    CORE_ANIMATOR_PARAM(NormalAttack);
    CORE_ANIMATOR_PARAM(AccumlateStart);
    CORE_ANIMATOR_PARAM(AccumlateSkillEnd);
    CORE_ANIMATOR_PARAM(NormalSkill);
    CORE_ANIMATOR_PARAM(AccumlateSkillStart);
    CORE_ANIMATOR_PARAM(Stop);
    CORE_ANIMATOR_PARAM(BeHit);
    CORE_ANIMATOR_PARAM(NormalAttackSpeed);
    CORE_ANIMATOR_PARAM(NormalSkillSpeed);
    CORE_ANIMATOR_PARAM(onHpZero);
    CORE_ANIMATOR_PARAM(TalkAnimatorParam);
#undef CORE_ANIMATOR_PARAM
}

}  // namespace core
