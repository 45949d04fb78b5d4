/*
 * Enters the hero, pet, sigil and talent panels in the global component registry, so that a
 * template naming one of these classes can be turned into an object. It has to run before the
 * first such template is instantiated.
 */
#include "ui/hero/RegisterHero.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/render/Animator.h"
#include "ui/hero/ArkEffect.h"
#include "ui/hero/CharacterSheet.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/hero/LoadoutPresets.h"
#include "ui/hero/PetLevelUp.h"
#include "ui/hero/PetUpgrade.h"
#include "ui/hero/PetWindow.h"
#include "ui/hero/SigilCollection.h"
#include "ui/hero/SigilCraft.h"
#include "ui/hero/SigilEquip.h"
#include "ui/hero/SigilExtract.h"
#include "ui/hero/SkinOffer.h"
#include "ui/hero/SkinWindow.h"
#include "ui/hero/TalentExperience.h"
#include "ui/hero/TalentPages.h"
#include "ui/hero/TalentTree.h"

namespace ui {

void RegisterHeroPanels() {
    auto& r = engine::ComponentRegistry::Global();
    // The results of these calls are not used; they are made for the registration itself. A new
    // panel class in this group needs its own line here. The engine's Animator below is registered
    // under an explicit name, which must match the spelling used in the templates.
    r.TypeOf<NewCharacterNotification>();
    r.TypeOf<StrengthenSubPanel>();
    r.TypeOf<NewShortcutApplicationNotification>();
    r.TypeOf<NewShortcutApplicationInfoNotification>();
    r.TypeOf<DiamondToTalentExperienceNotification>();
    r.TypeOf<NewPetsUpgradeNotification>();
    r.TypeOf<NewPetsSigilCraftNotification>();
    r.TypeOf<NewPetsNotification>();
    r.TypeOf<NewPetsLevelUpNotification>();
    r.TypeOf<NewPetsGemEquipNotification>();
    r.TypeOf<TalentSubPanel>();
    r.TypeOf<NewPetSigilCollectionNotification>();
    r.TypeOf<NewPetSigilExtractNotification>();
    r.TypeOf<NewArkEffectNotification>();
    r.TypeOf<TalentNotification>();
    r.TypeOf<TalentScrollView>();
    r.TypeOf<CharacterNotification>();
    r.TypeOf<RewardChangeSubPanel>();
    r.TypeOf<NewCharacterInfoNotification>();
    // The pet window's and the sigil panel's pet pictures (the HUD and the claw machine register it too).
    r.Register<engine::Animator>("Animator");
}

}  // namespace ui
