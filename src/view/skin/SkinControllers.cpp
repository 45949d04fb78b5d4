/*
 * Supplies the column choices that turn the shared skinning code of BaseSkinController into
 * concrete controllers. Each class answers spriteGetFunc and animatorGetFunc with a selector that
 * picks a list out of a skin row; the base Init asks the sprite selector whether the row covers
 * the object, then applies sprites and after them animator controllers. The selectors are
 * stateless function-local statics, shared by the objects of a class. The numbered bullet classes
 * also redirect the muzzle flash and hit paths, the weapon and big map classes depart from the
 * pattern, and RegisterSkinControllers hands the classes to the global component registry.
 */
#include "view/skin/SkinControllers.h"

#include <stdexcept>

#include "platform/engine/ComponentRegistry.h"

namespace view {
namespace {

// Selector for a controller whose row has no matching list. The null result makes ApplyLook return
// before its animator loop, so listed animators keep the controllers they have.
SkinList NoColumn(const config::SkinConfig::Row&) { return nullptr; }

}  // namespace

// The static is built on the first call and lives until the program ends, which is what makes
// returning a reference valid. It captures nothing, so one copy serves all objects of the class.
const SkinColumn& PlayerSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.PlayerSpritePath; };
    return f;
}
// Asked for only when the template lists at least one animator, since ApplyLook returns on an
// empty animatorArray before it gets here.
const SkinColumn& PlayerSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.PlayerAnimatorPath; };
    return f;
}

// A null list here makes Init drop the row for this object even if the row fills
// SkillAnimatorPath: the sprite list alone decides whether the skin covers the object.
const SkinColumn& SkillSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SkillSpritePath; };
    return f;
}
// A null list is allowed. The sprites are already set by then, and the animators keep their
// controllers.
const SkinColumn& SkillSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SkillAnimatorPath; };
    return f;
}

// With three renderers and two names, entries 0 and 1 go to the first two renderers and the third
// keeps the sprite it had.
const SkinColumn& Skill2SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Skill2SpritePath; };
    return f;
}
// With a single name and three animators, GetListItem returns that name for indices 0, 1 and 2, so
// all three get the same controller.
const SkinColumn& Skill2SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Skill2AnimatorPath; };
    return f;
}

// The single-name rule does not spread sprites: with one entry and three renderers the loop ends
// at i = 1, and only the first renderer changes.
const SkinColumn& Skill3SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Skill3SpritePath; };
    return f;
}
// With two names and three animators the first two are set, then index 2 raises std::out_of_range.
// Init logs it and the row stays in use.
const SkinColumn& Skill3SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Skill3AnimatorPath; };
    return f;
}

// Init uses this selector twice for one row, once to accept the row and once in ApplyLook, so it
// must give the same answer both times.
const SkinColumn& Skill4SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Skill4SpritePath; };
    return f;
}
// A null animator slot still uses up its index: with three names and the middle slot null, the
// last animator takes entry 2, not entry 1.
const SkinColumn& Skill4SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Skill4AnimatorPath; };
    return f;
}

// Accumlate is spelled alike in the class and in both row columns; renaming the columns means
// changing the two selectors with them.
const SkinColumn& SkillAccumlateSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SkillAccumlateSpritePath; };
    return f;
}
const SkinColumn& SkillAccumlateSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SkillAccumlateAnimatorPath; };
    return f;
}

// Init calls the sprite selector outside its try block, so an exception thrown here would reach
// the spawner. Keep it to a plain field read.
const SkinColumn& SummonSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonSpritePath; };
    return f;
}
// Runs inside Init's try block, unlike the sprite selector: a failure here or in the loading that
// follows is logged, and sprites already set remain.
const SkinColumn& SummonSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonAnimatorPath; };
    return f;
}

// Nothing falls back to SummonSpritePath when Summon2SpritePath is null; the object then keeps the
// look it has and holds no row.
const SkinColumn& Summon2SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2SpritePath; };
    return f;
}
// ResetObj undoes what this column put in place. It compares each controller with the recorded one
// and sets only those that differ.
const SkinColumn& Summon2SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2AnimatorPath; };
    return f;
}

// The answer depends on the row alone. Init runs on every peer, and a selector that looked at
// local state could leave peers holding different rows.
const SkinColumn& Summon3SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon3SpritePath; };
    return f;
}
// In a list of several names position is what counts: entry i goes to animatorArray[i], so
// reordering a template's animators changes which controller each one gets.
const SkinColumn& Summon3SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon3AnimatorPath; };
    return f;
}

// A non-null list without entries still lets Init accept the row; the sprite loop then has nothing
// to do and the renderers stay as they were.
const SkinColumn& Summon4SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon4SpritePath; };
    return f;
}
// A non-null list without entries is not the same as a null one: the first animator asks for entry
// 0 of 0, and the resulting std::out_of_range is logged.
const SkinColumn& Summon4SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon4AnimatorPath; };
    return f;
}

// Names beyond the renderers are ignored: five names for two renderers load only entries 0 and 1.
const SkinColumn& Summon5SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon5SpritePath; };
    return f;
}
// The animator loop is bounded by animatorArray, so four names for two animators use entries 0 and
// 1 and raise no error.
const SkinColumn& Summon5SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon5AnimatorPath; };
    return f;
}

// These columns are separate from the Summon pair. A row may fill one pair and leave the other
// null, and Init judges each object by its own sprite column.
const SkinColumn& SummonAttackEffectSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonAttackEffectSpritePath; };
    return f;
}
const SkinColumn& SummonAttackEffectSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonAttackEffectAnimatorPath; };
    return f;
}

// The 2 follows Summon, as in the class name. Reading the unnumbered list instead would still
// compile, since both convert to SkinList.
const SkinColumn& Summon2AttackEffectSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2AttackEffectSpritePath; };
    return f;
}
// Both selectors name their static f, but each function has its own, so the sprite and animator
// columns can't overwrite each other.
const SkinColumn& Summon2AttackEffectSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2AttackEffectAnimatorPath; };
    return f;
}

// SummonSkill, SummonSkill2, Summon2Skill and Summon2Skill2 are four different column pairs; only
// the place of the digit tells them apart.
const SkinColumn& SummonSkillSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonSkillSpritePath; };
    return f;
}
const SkinColumn& SummonSkillSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonSkillAnimatorPath; };
    return f;
}

// Here the digit follows Skill. A mix-up with Summon2SkillSpritePath shows only at run time, as a
// wrong or absent skin.
const SkinColumn& SummonSkill2SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonSkill2SpritePath; };
    return f;
}
// Belongs with the sprite column of the same class: Init accepts the row by
// SummonSkill2SpritePath, then takes the animator names from here.
const SkinColumn& SummonSkill2SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonSkill2AnimatorPath; };
    return f;
}

// The template's sprites are recorded in the first Init that finds this list non-null, before an
// entry of it is applied.
const SkinColumn& SummonSkill3SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonSkill3SpritePath; };
    return f;
}
// The template's controllers are saved in that same first Init, for all animator slots, even if
// this column turns out null.
const SkinColumn& SummonSkill3SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.SummonSkill3AnimatorPath; };
    return f;
}

// A null list also clears a row left from an earlier use of the pooled object, because Init
// assigns nullptr before it returns.
const SkinColumn& Summon2SkillSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2SkillSpritePath; };
    return f;
}
const SkinColumn& Summon2SkillSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2SkillAnimatorPath; };
    return f;
}

// Both digits count: this pair has a 2 after Summon and another after Skill.
const SkinColumn& Summon2Skill2SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2Skill2SpritePath; };
    return f;
}
// The list holds names, not controllers; ApplyLook loads each through ViewAssets while the object
// is being initialised.
const SkinColumn& Summon2Skill2SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2Skill2AnimatorPath; };
    return f;
}

// Sprite entries are names as well. A name is loaded only for a renderer slot that is not null, as
// the slot is tested before LoadSprite.
const SkinColumn& Summon3SkillSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon3SkillSpritePath; };
    return f;
}
const SkinColumn& Summon3SkillSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon3SkillAnimatorPath; };
    return f;
}

// Changing this list in the row affects objects at their next Init; those already initialised keep
// the sprites assigned to them.
const SkinColumn& Summon3Skill2SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon3Skill2SpritePath; };
    return f;
}
const SkinColumn& Summon3Skill2SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon3Skill2AnimatorPath; };
    return f;
}

// Init reaches this through a virtual call, so it must run on a finished object: during the base
// constructor the selectors are still pure virtual.
const SkinColumn& Summon4SkillSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon4SkillSpritePath; };
    return f;
}
const SkinColumn& Summon4SkillSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon4SkillAnimatorPath; };
    return f;
}

// The row is passed in by reference and only read, so objects initialised from the same row do not
// disturb one another.
const SkinColumn& Summon5SkillSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon5SkillSpritePath; };
    return f;
}
const SkinColumn& Summon5SkillSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon5SkillAnimatorPath; };
    return f;
}

// Summon2Effect and Summon2AttackEffect are different pairs; this class does not look at the
// AttackEffect lists.
const SkinColumn& Summon2EffectSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2EffectSpritePath; };
    return f;
}
const SkinColumn& Summon2EffectSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon2EffectAnimatorPath; };
    return f;
}

// A row that fills only the Summon2Effect pair is rejected here, and skinRow ends up null for this
// object.
const SkinColumn& Summon3EffectSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon3EffectSpritePath; };
    return f;
}
const SkinColumn& Summon3EffectSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Summon3EffectAnimatorPath; };
    return f;
}

// Row columns and class share the long name in full. Sprite and animator lists differ only in the
// ending, which is the part to watch when copying a selector.
const SkinColumn& BowmanSpecialForBowmanBlessCardSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.BowmanSpecialForBowmanBlessCardSpritePath; };
    return f;
}
const SkinColumn& BowmanSpecialForBowmanBlessCardSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.BowmanSpecialForBowmanBlessCardAnimatorPath; };
    return f;
}

// The muzzle flash and hit paths need no override beside these selectors: the base versions
// already read the unnumbered BulletMuzzleFlashObjPath and BulletHitObjPath.
const SkinColumn& BulletSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.BulletSpritePath; };
    return f;
}
const SkinColumn& BulletSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.BulletAnimatorPath; };
    return f;
}

// Besides the look, this list controls the two paths below: when it is null, Init leaves no row
// for them to read.
const SkinColumn& Bullet2SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet2SpritePath; };
    return f;
}
const SkinColumn& Bullet2SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet2AnimatorPath; };
    return f;
}
// Replaces the base version, which would answer with the unnumbered BulletMuzzleFlashObjPath.
// Being virtual, it also serves callers that know the object only as a BaseSkinController.
std::optional<std::string> Bullet2SkinController::BulletMuzzleFlashObjPath() const {
    // Init leaves skinRow null when the row is missing or has no Bullet2SpritePath, so this test
    // protects the dereference below.
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet2MuzzleFlashObjPath;
}
// The override is separate from the muzzle flash one; without it a Bullet2 would flash with its
// own template but hit with the first bullet's.
std::optional<std::string> Bullet2SkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet2HitObjPath;
}

const SkinColumn& Bullet3SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet3SpritePath; };
    return f;
}
const SkinColumn& Bullet3SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet3AnimatorPath; };
    return f;
}
// A row with a Bullet3MuzzleFlashObjPath but a null Bullet3SpritePath yields nullopt, because Init
// has already dropped that row.
std::optional<std::string> Bullet3SkinController::BulletMuzzleFlashObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet3MuzzleFlashObjPath;
}
// Still answers after a failed look: Init stores the row before ApplyLook runs, so a sprite load
// that throws does not cost the bullet its hit path.
std::optional<std::string> Bullet3SkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet3HitObjPath;
}

const SkinColumn& Bullet4SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet4SpritePath; };
    return f;
}
const SkinColumn& Bullet4SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet4AnimatorPath; };
    return f;
}
// The result owns its string, so the caller may keep it after this object drops the row.
std::optional<std::string> Bullet4SkinController::BulletMuzzleFlashObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet4MuzzleFlashObjPath;
}
std::optional<std::string> Bullet4SkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet4HitObjPath;
}

// An animator list is not needed for the paths below: a row with this list and a null
// Bullet5AnimatorPath is still kept.
const SkinColumn& Bullet5SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet5SpritePath; };
    return f;
}
const SkinColumn& Bullet5SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet5AnimatorPath; };
    return f;
}
// ResetObj restores the look but does not touch skinRow, so until the next Init this answers from
// the last row held.
std::optional<std::string> Bullet5SkinController::BulletMuzzleFlashObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet5MuzzleFlashObjPath;
}
// Reads the row at the time of the call. When Init takes another row the answer follows, with no
// cached path to refresh.
std::optional<std::string> Bullet5SkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet5HitObjPath;
}

const SkinColumn& Bullet6SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet6SpritePath; };
    return f;
}
const SkinColumn& Bullet6SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet6AnimatorPath; };
    return f;
}
// The number must agree in all four functions of a bullet class; otherwise it would show one
// bullet's sprite with another's flash.
std::optional<std::string> Bullet6SkinController::BulletMuzzleFlashObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet6MuzzleFlashObjPath;
}
std::optional<std::string> Bullet6SkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet6HitObjPath;
}

const SkinColumn& Bullet7SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet7SpritePath; };
    return f;
}
const SkinColumn& Bullet7SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet7AnimatorPath; };
    return f;
}
// No fallback to the unnumbered path exists: with a row in use, the result comes from the Bullet7
// column alone.
std::optional<std::string> Bullet7SkinController::BulletMuzzleFlashObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet7MuzzleFlashObjPath;
}
// Without a row the result is nullopt rather than an empty string, which lets a caller tell "no
// skin" from a value the row supplied.
std::optional<std::string> Bullet7SkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet7HitObjPath;
}

const SkinColumn& Bullet8SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet8SpritePath; };
    return f;
}
const SkinColumn& Bullet8SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet8AnimatorPath; };
    return f;
}
// The same row gives different answers by class: a Bullet7 object and a Bullet8 object holding it
// read separate muzzle flash columns.
std::optional<std::string> Bullet8SkinController::BulletMuzzleFlashObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet8MuzzleFlashObjPath;
}
std::optional<std::string> Bullet8SkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet8HitObjPath;
}

const SkinColumn& Bullet9SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet9SpritePath; };
    return f;
}
const SkinColumn& Bullet9SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet9AnimatorPath; };
    return f;
}
// Independent of the sprite entries themselves: an empty but non-null Bullet9SpritePath keeps the
// row, and the path with it.
std::optional<std::string> Bullet9SkinController::BulletMuzzleFlashObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet9MuzzleFlashObjPath;
}
std::optional<std::string> Bullet9SkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet9HitObjPath;
}

const SkinColumn& Bullet10SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet10SpritePath; };
    return f;
}
const SkinColumn& Bullet10SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.Bullet10AnimatorPath; };
    return f;
}
// Bullet10 follows the same rule as its siblings; the classes further down define no path
// overrides.
std::optional<std::string> Bullet10SkinController::BulletMuzzleFlashObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet10MuzzleFlashObjPath;
}
std::optional<std::string> Bullet10SkinController::BulletHitObjPath() const {
    if (!skinRow) return std::nullopt;
    return skinRow->Bullet10HitObjPath;
}

// The unnumbered Effect pair has the usual column names; the numbered ones that follow place their
// digit differently.
const SkinColumn& EffectSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSpritePath; };
    return f;
}
const SkinColumn& EffectSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimatorPath; };
    return f;
}

// The number moves here: Effect2 reads EffectSprite2Path, not Effect2SpritePath as the Bullet2
// pattern would suggest.
const SkinColumn& Effect2SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite2Path; };
    return f;
}
const SkinColumn& Effect2SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator2Path; };
    return f;
}

// Two renderers and two names, traced: Init sees a non-null list, stores the row, records both
// template sprites, then assigns entry 0 to slot 0 and entry 1 to slot 1.
const SkinColumn& Effect3SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite3Path; };
    return f;
}
const SkinColumn& Effect3SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator3Path; };
    return f;
}

// After the return to the pool ResetObj puts the recorded sprites back, so a next use without a
// skin shows the template's look.
const SkinColumn& Effect4SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite4Path; };
    return f;
}
const SkinColumn& Effect4SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator4Path; };
    return f;
}

// If loading entry 1 of three throws, slot 0 already shows its new sprite, slots 1 and 2 keep
// theirs, and the animators are not reached.
const SkinColumn& Effect5SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite5Path; };
    return f;
}
const SkinColumn& Effect5SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator5Path; };
    return f;
}

// A null renderer slot is skipped without shifting the rest: with slot 1 empty, slot 2 still takes
// entry 2.
const SkinColumn& Effect6SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite6Path; };
    return f;
}
const SkinColumn& Effect6SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator6Path; };
    return f;
}

// Acceptance is decided per object: of two controllers given the same row, one may keep it while
// the other ends with none.
const SkinColumn& Effect7SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite7Path; };
    return f;
}
const SkinColumn& Effect7SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator7Path; };
    return f;
}

// A template that lists no renderers still needs this list non-null, because Init tests the column
// and not spriteRendererArray before it accepts the row.
const SkinColumn& Effect8SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite8Path; };
    return f;
}
const SkinColumn& Effect8SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator8Path; };
    return f;
}

// Uses the row passed in, never the skinRow member: Init asks before it assigns skinRow, which may
// still hold the previous row.
const SkinColumn& Effect9SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite9Path; };
    return f;
}
const SkinColumn& Effect9SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator9Path; };
    return f;
}

// One selector serves both questions, whether the row fits and which sprites to load, so the two
// cannot drift apart.
const SkinColumn& Effect10SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite10Path; };
    return f;
}
const SkinColumn& Effect10SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator10Path; };
    return f;
}

// Each class's static is built only when that class is first asked, so controllers that are never
// initialised cost no setup here.
const SkinColumn& Effect11SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite11Path; };
    return f;
}
const SkinColumn& Effect11SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator11Path; };
    return f;
}

// The selector does not check lengths or names; ApplyLook bounds the sprite loop, and GetListItem
// checks the animator entries.
const SkinColumn& Effect12SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite12Path; };
    return f;
}
const SkinColumn& Effect12SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator12Path; };
    return f;
}

const SkinColumn& Effect13SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectSprite13Path; };
    return f;
}
const SkinColumn& Effect13SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectAnimator13Path; };
    return f;
}

// These lists restyle the object's own renderers, unlike BulletHitObjPath, which names an effect
// template for a bullet.
const SkinColumn& EffectHitSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSpritePath; };
    return f;
}
const SkinColumn& EffectHitSkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimatorPath; };
    return f;
}

// As with Effect2, the number stands before Path: EffectHitSprite2Path.
const SkinColumn& EffectHit2SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite2Path; };
    return f;
}
const SkinColumn& EffectHit2SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator2Path; };
    return f;
}

// Returns the function, not the list: Init calls spriteGetFunc() and then applies the result to
// the row, hence the two pairs of parentheses there.
const SkinColumn& EffectHit3SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite3Path; };
    return f;
}
const SkinColumn& EffectHit3SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator3Path; };
    return f;
}

// Sprite and animator lists are matched separately against their own arrays, so three sprite names
// and one controller name suit three renderers and three animators.
const SkinColumn& EffectHit4SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite4Path; };
    return f;
}
const SkinColumn& EffectHit4SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator4Path; };
    return f;
}

// Repeating a name is how several renderers share one sprite: three equal entries fill slots 0 to
// 2, where a single entry fills slot 0 only.
const SkinColumn& EffectHit5SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite5Path; };
    return f;
}
const SkinColumn& EffectHit5SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator5Path; };
    return f;
}

// C++ builds a local static once even if two threads make the first call together.
const SkinColumn& EffectHit6SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite6Path; };
    return f;
}
const SkinColumn& EffectHit6SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator6Path; };
    return f;
}

// Building on first use also avoids relying on the order in which statics of different source
// files are initialised.
const SkinColumn& EffectHit7SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite7Path; };
    return f;
}
const SkinColumn& EffectHit7SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator7Path; };
    return f;
}

// The static is declared as SkinColumn, not auto: a lambda object would be converted on return,
// and the reference would bind to a temporary that is already gone.
const SkinColumn& EffectHit8SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite8Path; };
    return f;
}
const SkinColumn& EffectHit8SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator8Path; };
    return f;
}

// Without ResetObj in between, a row with one entry after a row with three leaves slots 1 and 2
// showing the earlier sprites.
const SkinColumn& EffectHit9SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite9Path; };
    return f;
}
// The same sequence ends differently for animators: a one-name list after a three-name list
// replaces all three controllers.
const SkinColumn& EffectHit9SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator9Path; };
    return f;
}

const SkinColumn& EffectHit10SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite10Path; };
    return f;
}
const SkinColumn& EffectHit10SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator10Path; };
    return f;
}

// Recording happens once per object and not per row, so a second row accepted here is still undone
// to the template's own sprites.
const SkinColumn& EffectHit11SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite11Path; };
    return f;
}
const SkinColumn& EffectHit11SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator11Path; };
    return f;
}

const SkinColumn& EffectHit12SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite12Path; };
    return f;
}
const SkinColumn& EffectHit12SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator12Path; };
    return f;
}

// A further sibling needs both selectors, a pair of row columns and its own Register line below.
const SkinColumn& EffectHit13SkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitSprite13Path; };
    return f;
}
const SkinColumn& EffectHit13SkinController::animatorGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.EffectHitAnimator13Path; };
    return f;
}

// For the weapon this list decides only whether the look changes. A null list makes the base Init
// clear the row, and the override below puts it back.
const SkinColumn& WeaponSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.BaseWeaponSpritePath; };
    return f;
}
// The weapon holds on to its row even when the row has no weapon sprites, since its serialized
// form carries the row's id and needs the row to survive the look check.
void WeaponSkinController::Init(const battle::BaseCloneData& cloneData) {
    BaseSkinController::Init(cloneData);
    // Must follow the base call. With a row whose BaseWeaponSpritePath is null, the base sets
    // skinRow to nullptr and this line restores it; with no row at all both leave it null.
    skinRow = cloneData.skinRow;
}
// Not reached for a template without animators, as ApplyLook returns on an empty animatorArray. If
// one were listed, the throw would land in Init's catch after the sprites are set: the error is
// logged and the row stays.
const SkinColumn& WeaponSkinController::animatorGetFunc() const {
    // The weapon has no animator column; weapon templates list no animators.
    throw std::logic_error("WeaponSkinController has no animator column");
}

// Unlike the weapon, the big map object follows the base rule: with this list null it holds no
// row.
const SkinColumn& BigMapSkinController::spriteGetFunc() const {
    static const SkinColumn f = [](const config::SkinConfig::Row& r) { return r.BigMapSpritePath; };
    return f;
}
// Answers with a null list where the weapon throws, so a template may list animators here and they
// simply keep their controllers.
const SkinColumn& BigMapSkinController::animatorGetFunc() const {
    static const SkinColumn f = NoColumn;
    return f;
}

// Adds the concrete controllers to the engine's global registry, in the order they are defined
// above. Registration happens only when this is called, not through static objects.
// BaseSkinController is left out because its pure virtual selectors make it abstract.
void RegisterSkinControllers() {
    auto& registry = engine::ComponentRegistry::Global();
    registry.Register<PlayerSkinController>();
    registry.Register<SkillSkinController>();
    registry.Register<Skill2SkinController>();
    registry.Register<Skill3SkinController>();
    registry.Register<Skill4SkinController>();
    registry.Register<SkillAccumlateSkinController>();
    registry.Register<SummonSkinController>();
    registry.Register<Summon2SkinController>();
    registry.Register<Summon3SkinController>();
    registry.Register<Summon4SkinController>();
    registry.Register<Summon5SkinController>();
    registry.Register<SummonAttackEffectSkinController>();
    registry.Register<Summon2AttackEffectSkinController>();
    registry.Register<SummonSkillSkinController>();
    registry.Register<SummonSkill2SkinController>();
    registry.Register<SummonSkill3SkinController>();
    registry.Register<Summon2SkillSkinController>();
    registry.Register<Summon2Skill2SkinController>();
    registry.Register<Summon3SkillSkinController>();
    registry.Register<Summon3Skill2SkinController>();
    registry.Register<Summon4SkillSkinController>();
    registry.Register<Summon5SkillSkinController>();
    registry.Register<Summon2EffectSkinController>();
    registry.Register<Summon3EffectSkinController>();
    registry.Register<BowmanSpecialForBowmanBlessCardSkinController>();
    // Each numbered bullet is a type of its own and needs its own line; registering
    // BulletSkinController does not cover Bullet2 to Bullet10.
    registry.Register<BulletSkinController>();
    registry.Register<Bullet2SkinController>();
    registry.Register<Bullet3SkinController>();
    registry.Register<Bullet4SkinController>();
    registry.Register<Bullet5SkinController>();
    registry.Register<Bullet6SkinController>();
    registry.Register<Bullet7SkinController>();
    registry.Register<Bullet8SkinController>();
    registry.Register<Bullet9SkinController>();
    registry.Register<Bullet10SkinController>();
    registry.Register<EffectSkinController>();
    registry.Register<Effect2SkinController>();
    registry.Register<Effect3SkinController>();
    registry.Register<Effect4SkinController>();
    registry.Register<Effect5SkinController>();
    registry.Register<Effect6SkinController>();
    registry.Register<Effect7SkinController>();
    registry.Register<Effect8SkinController>();
    registry.Register<Effect9SkinController>();
    registry.Register<Effect10SkinController>();
    registry.Register<Effect11SkinController>();
    registry.Register<Effect12SkinController>();
    registry.Register<Effect13SkinController>();
    registry.Register<EffectHitSkinController>();
    registry.Register<EffectHit2SkinController>();
    registry.Register<EffectHit3SkinController>();
    registry.Register<EffectHit4SkinController>();
    registry.Register<EffectHit5SkinController>();
    registry.Register<EffectHit6SkinController>();
    registry.Register<EffectHit7SkinController>();
    registry.Register<EffectHit8SkinController>();
    registry.Register<EffectHit9SkinController>();
    registry.Register<EffectHit10SkinController>();
    registry.Register<EffectHit11SkinController>();
    registry.Register<EffectHit12SkinController>();
    registry.Register<EffectHit13SkinController>();
    registry.Register<WeaponSkinController>();
    registry.Register<BigMapSkinController>();
}

}  // namespace view
