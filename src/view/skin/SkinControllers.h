/*
 * Gives each kind of skinned object its own final subclass of BaseSkinController, so that shared
 * base code can ask, through virtual calls, which column of the skin row supplies the sprite and
 * which the animator. The subclasses declare no data members, so what state they have comes from
 * the base and they differ only in their overrides. Bullet2 to Bullet10 also override two object
 * path getters, and the weapon class replaces Init. DescribeFields passes on the base's field
 * description for each concrete type, and RegisterSkinControllers, declared last, covers the whole
 * family, so adding a class here means extending the registration too.
 */
#pragma once
// The skin controller family: one class per kind of skinned object, each answering with its own
// columns of the skin row (the bullet kinds also with their own muzzle-flash and hit effects).

#include "view/skin/BaseSkinController.h"

namespace view {

// Shows the minimal pattern that most classes below repeat: a field description plus two column
// getters. Being final, it cannot serve as a base for a variant; a new kind of object gets a
// sibling class deriving from BaseSkinController instead.
class PlayerSkinController final : public BaseSkinController {
public:
    // Adds no fields of its own and takes over those the base describes. The function is static,
    // so it is chosen by type and not by virtual dispatch, which is why every class has its own
    // version. The list type names the enclosing class; a copied class that keeps the old name
    // here still compiles, but describes the wrong type.
    static void DescribeFields(engine::FieldList<PlayerSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    // Returns a reference, so the column object must outlive the call: a definition that built a
    // temporary column and returned it would leave the caller with a dangling reference.
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    // Protected, so outside code cannot call it through this type; the call arrives through the
    // base class's virtual function. The sprite and animator columns are separate answers, so
    // changing one getter leaves the other as it was.
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Separate from Skill2 to Skill4, which are siblings and not subclasses of this one. A change to
// the columns chosen here therefore does not carry over to them.
class SkillSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<SkillSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// The number is part of the type name, not a runtime index. The slot is fixed when an object is
// given this controller type, and no member here holds or checks it.
class Skill2SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Skill2SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Skill3SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Skill3SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Highest numbered plain skill controller. A further one needs its own class with both getters,
// since no class in the family takes a slot number as a parameter.
class Skill4SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Skill4SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Stands apart from the numbered skill controllers and inherits nothing from them, so its sprite
// and animator columns are chosen independently of theirs.
class SkillAccumlateSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<SkillAccumlateSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// First of five plain summon controllers. The skill and effect controllers for summons that follow
// are separate types, so one controller answers for one object and never for a summon together
// with its skills.
class SummonSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<SummonSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// The digit directly after Summon picks the summon, while a digit after a later word picks among
// that summon's objects. Summon2SkillSkinController and SummonSkill2SkinController are thus two
// different types, easy to swap by mistake.
class Summon2SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon2SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Summon3SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon3SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Summon4SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon4SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Last of the plain summon controllers. The later summon groups do not all reach up to five: skill
// controllers exist for all five summons, but attack effect controllers only for the first two.
class Summon5SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon5SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Covers the attack effect of the unnumbered summon, apart from the summon's own controller, so
// the effect can use other columns than the body.
class SummonAttackEffectSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<SummonAttackEffectSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Counterpart for the second summon; there is no such class for summons three to five.
class Summon2AttackEffectSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon2AttackEffectSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// First of three skill controllers for the unnumbered summon, which has more of them than any
// other summon: the second and third have two each, the fourth and fifth one each.
class SummonSkillSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<SummonSkillSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Second skill of the first summon, not the first skill of the second summon; that one is
// Summon2SkillSkinController below.
class SummonSkill2SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<SummonSkill2SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Third skill of the first summon. No other summon has a third skill controller here.
class SummonSkill3SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<SummonSkill3SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// First skill of the second summon; here the digit belongs to the summon and the missing digit
// after Skill means the first.
class Summon2SkillSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon2SkillSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Both digits are in use: second summon, second skill. Each combination is a class of its own, so
// supporting another one takes a new type and not a new argument.
class Summon2Skill2SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon2Skill2SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Summon3SkillSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon3SkillSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Third summon, second skill. This is the last class in the group with a digit in both places, as
// the fourth and fifth summons have a single skill controller.
class Summon3Skill2SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon3Skill2SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Summon4SkillSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon4SkillSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Summon5SkillSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon5SkillSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Distinct from Summon2AttackEffectSkinController, which also belongs to the second summon. Both
// can exist side by side with different columns, so check which of the two an object carries
// before changing its art.
class Summon2EffectSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon2EffectSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Only the second and third summons have a controller of this plain effect kind.
class Summon3EffectSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Summon3EffectSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// A single-purpose controller outside the numbered groups. It follows the same pattern as the
// rest, so it needs no special handling by code that works through the base class.
class BowmanSpecialForBowmanBlessCardSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<BowmanSpecialForBowmanBlessCardSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Unlike Bullet2 to Bullet10, this class overrides neither BulletMuzzleFlashObjPath nor
// BulletHitObjPath, so calls to them get the base class's behaviour. Changes made to the path
// getters of the numbered bullets do not reach it.
class BulletSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<BulletSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// First bullet controller to supply its own muzzle flash and hit paths besides the sprite and
// animator columns. Bullet3 to Bullet10 declare exactly the same set of overrides.
class Bullet2SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Bullet2SkinController>& f) { f.Inherit<BaseSkinController>(); }
    // Public, unlike the column getters, so other code can ask the controller for the path
    // directly. The optional lets the answer be no path at all, which is distinct from an empty
    // string; callers must test for a value before using it.
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override;
    // Independent of the muzzle flash getter: either one may hold a value while the other is
    // empty, so a caller has to check each result separately. The string is returned by value, so
    // the caller owns it and it stays valid after the controller is gone.
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override;

protected:
    // Overriding the two path getters does not replace the column getters; a numbered bullet still
    // answers for its own sprite and animator as every other kind does.
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Repeats the Bullet2 set of overrides for the third slot. As the classes share no intermediate
// bullet base, a change in the signature of either path getter has to be made in all nine numbered
// bullet classes, and override makes the compiler reject any that is missed.
class Bullet3SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Bullet3SkinController>& f) { f.Inherit<BaseSkinController>(); }
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override;
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override;

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Bullet4SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Bullet4SkinController>& f) { f.Inherit<BaseSkinController>(); }
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override;
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override;

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Bullet5SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Bullet5SkinController>& f) { f.Inherit<BaseSkinController>(); }
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override;
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override;

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Bullet6SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Bullet6SkinController>& f) { f.Inherit<BaseSkinController>(); }
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override;
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override;

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Bullet7SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Bullet7SkinController>& f) { f.Inherit<BaseSkinController>(); }
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override;
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override;

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Bullet8SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Bullet8SkinController>& f) { f.Inherit<BaseSkinController>(); }
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override;
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override;

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Bullet9SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Bullet9SkinController>& f) { f.Inherit<BaseSkinController>(); }
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override;
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override;

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Last bullet class, and the last in the family to override the object path getters; the effect
// and hit controllers below only choose columns.
class Bullet10SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Bullet10SkinController>& f) { f.Inherit<BaseSkinController>(); }
    [[nodiscard]] std::optional<std::string> BulletMuzzleFlashObjPath() const override;
    [[nodiscard]] std::optional<std::string> BulletHitObjPath() const override;

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// First of thirteen plain effect controllers. They differ from one another only in the columns
// their getters return.
class EffectSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect2SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect2SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect3SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect3SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect4SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect4SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect5SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect5SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect6SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect6SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect7SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect7SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect8SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect8SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect9SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect9SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect10SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect10SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect11SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect11SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class Effect12SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect12SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Last plain effect controller. The hit group that follows has the same count, thirteen, but its
// classes are unrelated types and nothing here ties a hit controller to the effect with the same
// number.
class Effect13SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<Effect13SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Skins a hit effect object itself, whereas BulletHitObjPath on the numbered bullets only yields a
// path. The two are separate mechanisms, and changing the columns here does not alter that path.
class EffectHitSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHitSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// As elsewhere, the numbering starts at two because the class without a digit is the first.
class EffectHit2SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit2SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit3SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit3SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit4SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit4SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit5SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit5SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit6SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit6SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit7SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit7SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit8SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit8SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit9SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit9SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit10SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit10SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit11SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit11SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

class EffectHit12SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit12SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Last of the hit effect controllers, numbered to thirteen like the plain effects.
class EffectHit13SkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<EffectHit13SkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// The only class in the family that overrides Init; the others use the one from the base. A change
// to the base's Init therefore does not automatically reach weapons, and this override has to be
// checked along with it.
class WeaponSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<WeaponSkinController>& f) { f.Inherit<BaseSkinController>(); }
    // The weapon keeps the row it was made with, art or not: the weapon's entry carries its id
    // and the equipment re-creates weapons from it (the look changes only with weapon art).
    void Init(const battle::BaseCloneData& cloneData) override;

protected:
    // Still needed although Init is replaced: the override settles which row the weapon keeps,
    // while this getter settles which column of a row holds its sprite.
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Handles the big map through the same two getters as the battle objects, and keeps the base's
// Init, so the weapon's rule of keeping its row does not apply here.
class BigMapSkinController final : public BaseSkinController {
public:
    static void DescribeFields(engine::FieldList<BigMapSkinController>& f) { f.Inherit<BaseSkinController>(); }

protected:
    [[nodiscard]] const SkinColumn& spriteGetFunc() const override;
    [[nodiscard]] const SkinColumn& animatorGetFunc() const override;
};

// Registers the 63 classes for template files.
void RegisterSkinControllers();

}  // namespace view
