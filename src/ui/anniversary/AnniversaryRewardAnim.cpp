// The reward reveal: a row of cards over the cake's fireworks. Its canvas is made once and shown
// again for every later reveal; the music it silences comes back when it closes.

#include <stdexcept>

#include "config/tables/CardConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/NewCardTypeConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "ui/anniversary/Anniversary.h"
#include "ui/anniversary/AnniversaryCommon.h"
#include "ui/bind/AnniversaryRewardCanvas.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/DesignSize.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/framework/UIRoot.h"
#include "ui/social/CellList.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/Widgets.h"

namespace ui {
namespace {

using namespace anniversary;
using core::Utils::GetTranslationSafely;

// The tween runs on after this call returns, so it holds an engine::Ref instead of a bare pointer,
// and both the reader and the writer test it before touching the group. The last callback reports
// the same test.
void FadeTo(engine::CanvasGroup& group, float alpha, float duration) {
    engine::Ref<engine::CanvasGroup> ref(&group);
    engine::Tweens::To<float>([ref] { return ref ? ref->alpha : 0.0f; },
                              [ref](float v) {
                                  if (ref) ref->alpha = v;
                              },
                              alpha, duration, [ref] { return static_cast<bool>(ref); });
}

// Works like FadeTo but on a single image, and writes the alpha channel alone, so the image keeps
// its tint.
void FadeImage(engine::Image& image, float alpha, float duration) {
    engine::Ref<engine::Image> ref(&image);
    engine::Tweens::To<float>([ref] { return ref ? ref->color.a : 0.0f; },
                              [ref](float v) {
                                  if (ref) ref->color.a = v;
                              },
                              alpha, duration, [ref] { return static_cast<bool>(ref); });
}

// Sets the alpha at once, without a tween, on the graphics found under the object. Reset uses it
// to bring the cake back after FullSequence has faded it out.
void SetAlphaUnder(engine::GameObject& go, float alpha) {
    for (engine::Graphic* g : go.GetComponentsInChildren<engine::Graphic>(true)) g->color.a = alpha;
}

}  // namespace

// ---- one card ------------------------------------------------------------------------------------

AnniversaryRewardCard::AnniversaryRewardCard(AnniversaryRewardAnimNotification& view, engine::GameObject& go, int index)
    : view_(&view),
      go_(&go),
      index_(index) {
    bind::AnniversaryRewardCanvas_RewardItem w;
    w.Bind(go, "AnniversaryRewardCard");
    effect_ = &w.aGlow->GetGameObject();
    cardObj_ = w.aCard;
    loader_ = w.aLoader;
    animObj_ = w.aAnim;
    rarityTxt_ = w.aRarity;
    nameTxt_ = w.aName;
    cardNameTxt_ = w.aCardName;
    numTxt_ = w.aNum;
    cardBg_ = w.aCardBg;
    cardTypeImg_ = w.aCardType;
    fade_ = w.aFade->GetComponent<engine::CanvasGroup>();
    // Grow and Reset dereference the fade group without a test, so a cell lacking one is refused
    // here, when the card is built.
    if (!fade_) throw std::runtime_error("AnniversaryRewardCard: \"" + w.aFade->Name() + "\" has no CanvasGroup");
    effectAnim_ = &Ensure<engine::Animator>(*effect_);
    ImageFollowsAnimator::On(*effect_);
    goods_ = std::make_unique<UIGoodsItem>(*w.aSlot);
    // A card starts at scale zero and stays unseen until Grow enlarges it. Reset shrinks it back
    // to zero, so a reused card begins its next reveal the same way.
    animObj_->GetTransform().SetLocalScale({0, 0, 0});
}

AnniversaryRewardCard::~AnniversaryRewardCard() = default;

// Cards are reused from one reveal to the next, so this has to overwrite what the previous reward
// left behind. The rarity found here drives three things: the label's colour, its text and the
// glow's controller.
void AnniversaryRewardCard::Refresh(int index, int type, const std::string& config, int num) {
    index_ = index;
    cardObj_->SetActive(type == 7);
    const int rarity = UIUtils::GetMaterialRarity(type, config);
    UIUtils::SetItemName(config, type, *nameTxt_, false);
    rarityTxt_->color = UIUtils::GetGameItemColor(rarity);
    rarityTxt_->text = UIUtils::GetGameItemColorStr(rarity);
    if (type == 7) {
        // A type 7 reward sits 25 units higher than the others. The other branch puts the loader
        // back to the origin, because the same cell may have shown a card before.
        loader_->GetTransform().SetLocalPosition({0, 25, 0});
        // For type 7 the config must name a row in NewCardPackageConfig, whose fields are read
        // without a test. The CardConfig row may be absent, and is tested before each use.
        const auto package = config::NewCardPackageConfig::Current().Get(config);
        const auto cardType = config::NewCardTypeConfig::Current().Get(package->NewCardTypeConfig);
        social::SetSprite(*cardTypeImg_, cardType->CardBackSprite);
        const auto card = config::CardConfig::Current().TryGet(config);
        // Either table can mark the card as a collector's one, so a package flagged IsCollect gets
        // that back even when no card row exists.
        if ((card && card->IsCollect) || package->IsCollect) {
            social::SetSprite(*cardBg_, kCollectBack);
            // Appended to the rarity text assigned above, so that assignment has to come first.
            // Because it replaces the whole text, the suffix doesn't pile up over repeated
            // refreshes.
            rarityTxt_->text += GetTranslationSafely("典藏卡牌");
        } else {
            social::SetSprite(*cardBg_, kNormalBack);
        }
        if (card) cardNameTxt_->text = GetTranslationSafely(config::CardConfig::GetI2LocalizeTerm(card->Name_I2Localize));
    } else {
        loader_->GetTransform().SetLocalPosition({0, 0, 0});
    }
    // A single item carries no count: num 1 hides the label, while num 3 shows "x3".
    numTxt_->GetGameObject().SetActive(num > 1);
    if (num > 1) numTxt_->text = core::Format("x{0}", num);
    UIGoodsItemData slot;
    slot.index = index;
    slot.type = type;
    slot.config = config;
    goods_->InitGoodsItem(slot, 0);
    goods_->SetGoodsItemBgImg(false);
    effectAnim_->SetController(
        AnniversaryRewardAnimNotification::LoadController(core::Format(AnniversaryRewardAnimNotification::kGlowController, rarity)));
}

// ---- the reveal ----------------------------------------------------------------------------------

std::shared_ptr<const engine::AnimatorController> AnniversaryRewardAnimNotification::LoadController(const std::string& path) {
    // The panel's own loader wins over the one set on UIGoodsItem. With neither set the result is
    // null, which the callers pass straight to SetController.
    if (controllerLoader) return controllerLoader(path);
    return UIGoodsItem::controllerLoader ? UIGoodsItem::controllerLoader(path) : nullptr;
}

// Reuses the canvas if it can, builds it from the template if not, then hands the box to the
// panel. Throws when the template is missing or holds no panel, as there would be nothing to show.
AnniversaryRewardAnimNotification& AnniversaryRewardAnimNotification::Open(const net::S2C_OpenBox& box, bool skip) {
    engine::World& world = engine::World::Current();
    // Found by name while shown, and kept while hidden (a search by name skips hidden objects).
    static engine::Ref<engine::GameObject> made;
    engine::GameObject* canvas = world.Find(std::string(kCanvasName) + "(Clone)");
    // The static reference outlives a world, so a canvas kept from another world is turned down
    // and a new one is made in the current world.
    if (canvas == nullptr && made && &made->GetWorld() == &world) canvas = made.Get();
    if (canvas == nullptr) {
        const UINotificationUtil::LoadedTemplate loaded = UINotificationUtil::DefaultTemplateSource(kCanvasTemplate);
        if (loaded.root == nullptr) throw std::runtime_error(std::string(kCanvasTemplate) + ": no template");
        canvas = &world.Instantiate(*loaded.root);
        // In front of the popups' root: the hub it opens from is a popup, and the reveal takes the
        // whole screen and its presses until it closes.
        if (auto* own = canvas->GetComponent<engine::Canvas>()) own->sortingOrder = UIRoot::kSortingOrder + 1;
        UseDesignSize(*canvas);
    }
    // Stored whichever way the canvas was found, so the next call can reach it after it has been
    // hidden.
    made = canvas;
    // The screen fit of the popups' root, which the start-up may have chosen since the last showing.
    if (UIRoot* root = UIRoot::Find()) {
        const auto* master = root->GetGameObject().GetComponent<engine::CanvasScaler>();
        auto* own = canvas->GetComponent<engine::CanvasScaler>();
        if (master != nullptr && own != nullptr) own->matchWidthOrHeight = master->matchWidthOrHeight;
    }
    // OnCloseBtnClick switches off the canvas object, so it is switched on again here, and the
    // panel below it too, before Show starts the routine.
    canvas->SetActive(true);
    auto* panel = UIPanelManager::GetPanel<AnniversaryRewardAnimNotification>();
    if (panel == nullptr) panel = canvas->GetComponentInChildren<AnniversaryRewardAnimNotification>(true);
    if (panel == nullptr) throw std::runtime_error(std::string(kCanvasTemplate) + ": no AnniversaryRewardAnimNotification");
    panel->GetGameObject().SetActive(true);
    panel->Show(box, skip);
    return *panel;
}

void ShowAnniversaryRewardAnimNotification(const net::S2C_OpenBox& data, bool isDontPlayOpenTreasureAnimation) {
    AnniversaryRewardAnimNotification::Open(data, isDontPlayOpenTreasureAnimation);
}

void AnniversaryRewardAnimNotification::Awake() {
    BaseUIPanel::Awake();
    bind::AnniversaryRewardCanvas_AnniversaryRewardAnimNotification w;
    w.Bind(*this);
    btn_ = w.aClose;
    rewardItem_ = w.aItem;
    cakeAnim_ = &Ensure<engine::Animator>(w.aCake->GetGameObject());
    ImageFollowsAnimator::On(cakeObj());
    rewardObj_ = w.aRewards;
    fireworkEffect_ = &w.aFirework->GetGameObject();
    fireworkPs_ = &Ensure<engine::ParticleSystem>(*fireworkEffect_);
    // The firework waits for FullSequence to switch it on. The reward item is only the template
    // that BuildCards fills cells from, so it stays hidden itself.
    fireworkEffect_->SetActive(false);
    rewardItem_->SetActive(false);
    OnClick(*btn_, &AnniversaryRewardAnimNotification::OnCloseBtnClick);
}

engine::GameObject& AnniversaryRewardAnimNotification::cakeObj() const { return cakeAnim_->GetGameObject(); }

void AnniversaryRewardAnimNotification::Show(const net::S2C_OpenBox& rewardData, bool isDontPlayOpenTreasureAnimation) {
    // Cleared for each showing, so that OnHide does its own clean-up unless the close button has
    // been pressed since.
    closed_ = false;
    // A reveal still running would go on animating the same cards, so it ends before the lists
    // change.
    StopSequence();
    const auto types = ListOf(rewardData.typeArray);
    const auto nums = ListOf(rewardData.numArray);
    std::vector<std::string> configs;
    if (rewardData.configArray) {
        // A missing entry still takes its place in the list, which keeps config i lined up with
        // type i and number i.
        for (const auto& c : *rewardData.configArray) configs.push_back(c.value_or(""));
    }
    // BuildCards indexes the three lists together, so 3 types with 2 configs throws here. The
    // members are assigned only after this test, so a refused box leaves the earlier lists as they
    // were.
    if (types.size() != nums.size() || types.size() != configs.size()) {
        throw std::runtime_error("AnniversaryRewardAnimNotification: the box's lists differ in length");
    }
    rewardTypeList_ = types;
    rewardConfigList_ = configs;
    rewardNumList_ = nums;
    BuildCards();
    // Exactly one of the two starts visible. In the full reveal the rewards stay hidden until
    // FullSequence turns them on, 1.3 seconds in.
    rewardObj_->SetActive(isDontPlayOpenTreasureAnimation);
    cakeObj().SetActive(!isDontPlayOpenTreasureAnimation);
    sequence_ = StartRoutine(isDontPlayOpenTreasureAnimation ? ShortSequence() : FullSequence());
}

void AnniversaryRewardAnimNotification::BuildCards() {
    const auto cells = social::FillCells(*rewardItem_, cloneList_, rewardTypeList_.size());
    // Cards are added only for cells that have none yet. After a box of 3, a box of 5 makes cards
    // 3 and 4 and keeps the first three; a later box of 2 refreshes cards 0 and 1 and makes none.
    // FillCells must return at least one cell per reward, or the loop below would index past the
    // cards.
    while (rewardItemList_.size() < cells.size()) {
        rewardItemList_.push_back(
            std::make_unique<AnniversaryRewardCard>(*this, *cells[rewardItemList_.size()], static_cast<int>(rewardItemList_.size())));
    }
    for (std::size_t i = 0; i < rewardTypeList_.size(); ++i) {
        rewardItemList_[i]->Refresh(static_cast<int>(i), rewardTypeList_[i], rewardConfigList_[i], rewardNumList_[i]);
    }
}

// Sound and cake start at 0.2 seconds, the fireworks at 1.2, the rewards at 1.3, and Grow's last
// step comes 0.95 later, at about 2.25. The cake's fade runs from 1.2 to 3.2, so it outlasts the
// routine.
engine::Routine AnniversaryRewardAnimNotification::FullSequence() {
    co_await engine::WaitSeconds{0.2f};
    core::AudioClipManager::PlayEffectSound("UI/rewardFireworks");
    // Reset takes the controller away, so each full reveal has to assign it again.
    cakeAnim_->SetController(LoadController(kCakeController));
    cakeAnim_->speed = 1;
    co_await engine::WaitSeconds{1.0f};
    fireworkEffect_->SetActive(true);
    fireworkPs_->Play();
    if (auto* image = cakeObj().GetComponent<engine::Image>()) FadeImage(*image, 0, 2.0f);
    co_await engine::WaitSeconds{0.1f};
    rewardObj_->SetActive(true);
    co_await Grow();
}

engine::Routine AnniversaryRewardAnimNotification::ShortSequence() {
    co_await engine::WaitSeconds{0.2f};
    co_await Grow();
}

// The last stage of both sequences. It runs over the whole card pool, including cards beyond the
// current box's rewards.
engine::Routine AnniversaryRewardAnimNotification::Grow() {
    for (auto& card : rewardItemList_) engine::Tweens::Scale(card->animObj().GetTransform(), {1.3f, 1.3f, 1.3f}, 0.7f);
    co_await engine::WaitSeconds{0.6f};
    // The settling tween starts 0.1 seconds before the 0.7 second growth to 1.3 is due to end,
    // which gives the overshoot and return without a pause at the peak.
    for (auto& card : rewardItemList_) engine::Tweens::Scale(card->animObj().GetTransform(), {1, 1, 1}, 0.7f);
    co_await engine::WaitSeconds{0.35f};
    for (auto& card : rewardItemList_) FadeTo(card->fade(), 1, 0.5f);
    // Both sequences end here, so the handle is dropped and StopSequence won't try to stop a
    // finished routine.
    sequence_ = {};
}

// Stops the routine only; tweens it has already started are not cancelled here. With the handle
// cleared, a second call does nothing.
void AnniversaryRewardAnimNotification::StopSequence() {
    if (sequence_.IsValid()) GetGameObject().GetWorld().StopRoutine(sequence_);
    sequence_ = {};
}

void AnniversaryRewardAnimNotification::Reset() {
    rewardObj_->SetActive(false);
    cakeAnim_->SetController(nullptr);
    // Undoes the fade to 0 from FullSequence, without which the next full reveal would open with
    // an invisible cake.
    SetAlphaUnder(cakeObj(), 1);
    for (auto& card : rewardItemList_) {
        engine::Tweens::Scale(card->animObj().GetTransform(), {0, 0, 0}, 0.1f);
        FadeTo(card->fade(), 0, 0.1f);
    }
    // The reveal is silent; what it silenced is kept to give back when it closes.
    if (!musicVolume_) {
        // Saved only while nothing is held. A second Reset before RestoreMusic would otherwise
        // record the volume 0 set below as the one to return to.
        musicVolume_ = core::AudioClipManager::bgmVolume();
        musicWasPaused_ = core::AudioClipManager::isBGMPaused();
    }
    core::AudioClipManager::PauseBGM();
    core::AudioClipManager::ChangeBGMVolume(0);
}

// An empty saved volume means there is nothing to give back, so repeated calls are harmless. Music
// that was already paused gets its volume back but stays paused.
void AnniversaryRewardAnimNotification::RestoreMusic() {
    if (!musicVolume_) return;
    core::AudioClipManager::ChangeBGMVolume(*musicVolume_);
    if (!musicWasPaused_) core::AudioClipManager::ResumeBGM();
    musicVolume_.reset();
}

// The flag goes up first, so an OnHide that follows from switching off the canvas skips the
// clean-up done here. The canvas goes last, while it is still active and can be found by name.
void AnniversaryRewardAnimNotification::OnCloseBtnClick() {
    closed_ = true;
    Reset();
    StopSequence();
    RestoreMusic();
    if (BaseUIPanel* hub = UIPanelManager::GetPanel(AnniversaryHub::kPanel)) hub->GetGameObject().SetActive(true);
    if (engine::GameObject* canvas = GetGameObject().GetWorld().Find(std::string(kCanvasName) + "(Clone)")) canvas->SetActive(false);
}

// Covers a panel hidden by some way other than its close button, which needs the same clean-up.
void AnniversaryRewardAnimNotification::OnHide() {
    // Closing has reset already.
    if (!closed_) {
        StopSequence();
        Reset();
        RestoreMusic();
    }
    BaseUIPanel::OnHide();
}

}  // namespace ui
