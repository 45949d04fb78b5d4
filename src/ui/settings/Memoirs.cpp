// The memoirs panel, its summary page and the scripted sequence that opens it.

#include "ui/settings/Memoirs.h"

#include <algorithm>
#include <stdexcept>

#include "config/tables/NewCardTypeConfig.h"
#include "config/tables/NewHonorTypeConfig.h"
#include "config/tables/NewHunterConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PlayerHeadConfig.h"
#include "config/tables/PlayerHeadFrameConfig.h"
#include "config/tables/SkinConfig.h"
#include "core/audio/AudioClipManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "net/ApiMessage.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "platform/room/NuvonNetwork.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenAnimation.h"
#include "player/store/UserDataManager.h"
#include "ui/bind/NewMemoirsNotification.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/UIRoot.h"
#include "config/tables/BaseSettingConfig.h"
#include "ui/settings/SettingsParts.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

using core::Utils::GetTranslationSafely;
constexpr const char* kMusic = "MemoirsBGM";
constexpr const char* kClickSound = "UI/CommonBtn03";
// Speakers are 0 (left) and 1 (right). This third value makes ShowHeightLightCoroutine leave the
// talk box alone and only wait for a tap.
constexpr int kNoLine = 3;

MemoirsServices& S() { return NewMemoirsNotification::services; }

// Translates a table's localisation cell: the table turns the cell into its term, and the term is
// then looked up. Inside the panel's methods it has to be written ui::Tr, because the member Tr,
// which takes a plain key, hides this one.
template <class Table>
std::string Tr(std::string_view cell) {
    return GetTranslationSafely(Table::GetI2LocalizeTerm(cell));
}

// An exception from the audio manager ends here as a warning. Without the catch, a missing track
// would abort Awake or the running sequence.
void PlayMusic(const char* track) {
    try {
        core::AudioClipManager::PlayBGM(track, true);
    } catch (const std::exception& e) {
        engine::Logger::Warning(std::string("NewMemoirsNotification: no music \"") + track + "\": " + e.what());
    }
}

SpritePtr Load(const std::string& path) { return path.empty() ? nullptr : SpriteManager::LoadSpriteForce(path); }

void SetScale(engine::Component& c, float s) { c.GetGameObject().GetTransform().SetLocalScale({s, s, 1.0f}); }

// An empty path clears the sprite and leaves the image's size as it was; the native size is taken
// only when a sprite was loaded.
void Native(engine::Image& image, const std::string& path) {
    image.sprite = Load(path);
    if (image.sprite) image.SetNativeSize();
}

// Returns the '$'-separated part at index, counted from 0. For "a$b", index 0 gives "a", index 1
// gives "b", and index 2 finds no further separator and gives an empty string. For the last part
// find returns npos, and npos - start is still longer than the rest, so substr runs to the end.
std::string FirstPart(const std::string& id, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        const std::size_t at = id.find('$', start);
        if (at == std::string::npos) return {};
        start = at + 1;
    }
    return id.substr(start, id.find('$', start) - start);
}

// Callers raise the account's own level to at least 1 before asking; a recap's level is passed on
// as it stands.
const config::NewHunterConfig::RowPtr& HunterRow(int level) { return config::NewHunterConfig::Current().Get(level); }

// The sprite list may be absent or empty. Both give an empty path, which SetPicture turns into an
// image without a sprite.
std::string FirstIcon(const config::NewHunterConfigRow& row) {
    return row.IconBgSprite && !row.IconBgSprite->empty() ? (*row.IconBgSprite)[0] : std::string();
}

}  // namespace

// ---- dialogue box ---------------------------------------------------------------------------

MemoirsTalkItem& MemoirsTalkItem::Shared() {
    // One box for the whole process. It outlives a panel, so each panel's Awake binds it again
    // with Init, and the object references are Refs that can be tested.
    static MemoirsTalkItem item;
    return item;
}

// Copies the panel's two speaker animators, so they must already be set: Awake creates them before
// it calls this. A box without its text object, side images or two animations is refused with an
// exception.
void MemoirsTalkItem::Init(engine::GameObject& go, NewMemoirsNotification& panel) {
    gameObject_ = engine::Ref<engine::GameObject>(&go);
    engine::GameObject* text = go.Find("Text");
    leftImg_ = engine::Ref<engine::GameObject>(go.Find("leftImage"));
    rightImg_ = engine::Ref<engine::GameObject>(go.Find("rightImage"));
    if (text == nullptr || !leftImg_ || !rightImg_) throw std::runtime_error("MemoirsTalkItem: the box lacks Text, leftImage or rightImage");
    // A fresh bubble drops whatever the box still held from an earlier panel.
    bubble_ = TalkBubble{};
    bubble_.content = engine::Ref<engine::Text>(text->GetComponent<engine::Text>());
    bubble_.completeStopped = false;
    leftHeadAnim_ = panel.leftAnim_;
    rightHeadAnim_ = panel.rightAnim_;
    // The order of the components on the box decides their roles: the first animation shows the
    // box and the second hides it. The bubble's delay is the length of the show animation.
    const auto tweens = go.GetComponents<engine::TweenAnimation>();
    if (tweens.size() < 2) throw std::runtime_error("MemoirsTalkItem: the box needs its show and hide animations");
    bubble_.showTween = engine::Ref<engine::TweenAnimation>(tweens[0]);
    bubble_.hideTween = engine::Ref<engine::TweenAnimation>(tweens[1]);
    bubble_.delayTime = tweens[0]->duration;
}

// The exact comparison with 1 counts the box as shown only at full scale. While it is still
// growing this is false, and the sequence waits a little longer.
bool MemoirsTalkItem::isShowed() const { return gameObject_ && gameObject_->GetTransform().LocalScale().x == 1.0f; }

void MemoirsTalkItem::Show(const std::string& str, int type) {
    if (!gameObject_) return;
    const bool right = type != 0;
    leftImg_->SetActive(!right);
    rightImg_->SetActive(right);
    // The callback given to the bubble keeps its own Ref and tests it, because the speaker may be
    // destroyed before the line has finished.
    engine::Ref<engine::Animator> speaker = right ? rightHeadAnim_ : leftHeadAnim_;
    if (speaker) speaker->SetEnabled(true);
    bubble_.Show(str, gameObject_->GetTransform(), [speaker] {
        if (speaker) speaker.Get()->SetEnabled(false);
    });
}

void MemoirsTalkItem::Hide(bool instant) { bubble_.Hide(instant); }

// ---- honour cells ---------------------------------------------------------------------------

HonorItem::HonorItem(engine::GameObject& cell, NewMemoirsNotification& view, int index) : cell_(&cell), view_(&view), index_(index) {
    bind::NewMemoirsNotification_HonorItem w;
    w.Bind(cell, "HonorItem");
    medalImg_ = w.hMedal;
    nameTxt_ = w.hName;
    iconImg_ = w.hIcon;
    percentTxt_ = w.hPercent;
    // The lists are taken over once, when the cell is made. Later updates of the cell read these
    // copies and not the recap.
    if (view.HasRecap()) {
        if (view.mData()->honorIDArray) honorIdList_ = *view.mData()->honorIDArray;
        if (view.mData()->honorPecentageArray) honorPercentageList_ = *view.mData()->honorPecentageArray;
    }
    // Comes last, since it needs the widgets and the lists set above.
    UpdateHonorItemInfo(index);
}

// Fills the cell for position i, from the recap's honours or, without a recap, from the built-in
// starter entries. With a recap, an index past the list returns early and leaves the cell's
// contents as they were.
void HonorItem::UpdateHonorItemInfo(int i) {
    index_ = i;
    int medal = 1;
    const std::size_t at = static_cast<std::size_t>(i);
    if (view_->HasRecap()) {
        if (at >= honorIdList_.size()) return;
        const auto& row = *config::NewHonorTypeConfig::Current().Get(honorIdList_[at]);
        // A percentage the recap lacks reads as 0 (the lists come from one reply and are equal).
        const int p = at < honorPercentageList_.size() ? honorPercentageList_[at] : 0;
        Native(*iconImg_, row.Sprite);
        // The grades split at 99 and 90: p = 99 gives 高级 and medal 4, p = 95 gives 中级 and medal 3,
        // p = 40 gives 初级 and medal 2. Medal 1 is left for cells without a recap. The words are
        // passed as translation keys.
        const char* grade = p >= 99 ? "高级" : p >= 90 ? "中级" : "初级";
        medal = p >= 99 ? 4 : p >= 90 ? 3 : 2;
        nameTxt_->text = GetTranslationSafely(grade) + Tr<config::NewHonorTypeConfig>(row.Name_I2Localize);
        percentTxt_->text = core::Format(GetTranslationSafely("OverPlayer"), p);
    } else {
        // The bound protects the name array; four is also the number of cells CreateHonorItem
        // makes without a recap.
        if (i < 4) nameTxt_->text = GetTranslationSafely(defaultNameArray[i]);
        social::SetSprite(*iconImg_, core::Format("NewMemoirsNotification/NightPatrolBook_rookieTrophyIcon_{0}", i + 1));
        percentTxt_->text = core::Format(GetTranslationSafely("OverPlayer"), 1);
    }
    social::SetSprite(*medalImg_, core::Format("NewMemoirsNotification/NightPatrolBook_trophy_{0}", medal));
}

// ---- the panel ------------------------------------------------------------------------------

void NewMemoirsNotification::Awake() {
    // The order in this method matters: widgets are bound first, the speakers get their animators
    // before the talk box copies them, and the player data is filled in before the buttons get
    // their handlers.
    BaseUIPanel::Awake();
    const std::string me = "NewMemoirsNotification";
    bind::NewMemoirsNotification w;
    w.Bind(*this);  // the tips text is bound only
    // Every object of a UI template has its rectangle.
    const auto rect = [](engine::Component& c) { return engine::Ref<engine::RectTransform>(c.GetComponent<engine::RectTransform>()); };
    BookObj_ = &w.mBook->GetGameObject();
    bookIcon_ = w.mBookIcon;
    bookNameTxt_ = w.mBookName;
    posterImg_ = w.mPoster;
    leftDoorRect_ = rect(*w.mLeftDoor);
    rightDoorRect_ = rect(*w.mRightDoor);
    leftTalkIcon_ = w.mLeftTalkIcon;
    rightTalkIcon_ = w.mRightTalkIcon;
    FirstTips_ = &w.mFirstTips->GetGameObject();
    leftTalkobj_ = &w.mTalk->GetGameObject();
    OpenBookObj_ = &w.mOpenBook->GetGameObject();
    normalPageObj_ = w.mNormalPage;
    LastPageObj_ = w.mLastPage;
    pageNumTxt_ = w.mPageNum;
    normalHeadImg_ = w.mNormalHead;
    playerNameTxt_ = w.mPlayerName;
    contentTxt1_ = w.mContent1;
    contentTxt2_ = w.mContent2;
    lastHeadImg_ = w.mLastHead;
    lastNameTxt_ = w.mLastName;
    leftItemGroup_ = w.mItems->GetComponent<engine::RectTransform>();
    starFillImg_ = w.mStarFill;
    starNumTxt_ = w.mStarNum;
    cardFillImg_ = w.mCardFill;
    cardNumTxt_ = w.mCardNum;
    achieveFillImg_ = w.mAchieveFill;
    achieveNumTxt_ = w.mAchieveNum;
    honorItem_ = w.mHonor;
    shareBtn_ = w.mShare;
    mask_ = &w.mMask->GetGameObject();
    clickMask_ = &w.mClickMask->GetGameObject();
    lastFrameImg_ = w.mLastFrame;
    norFrameImg_ = w.mNorFrame;
    musicBtn_ = w.mMusic;
    closeBtn_ = w.mClose;
    shareTipObj_ = &w.mShareTip->GetGameObject();
    shareCloseBtn_ = w.mShareClose;
    photoObj_ = w.mPhoto;
    hideObj_ = w.mHide;
    shareBtnObj_ = w.mShareBtns->GetComponent<engine::RectTransform>();
    social::PopupOf(*this).SetData(this);

    musicSprite_ = engine::Ref<engine::Image>(musicBtn_->GetGameObject().GetComponent<engine::Image>());
    // Templates cannot author an animator: the speakers get one here.
    for (auto [icon, anim] : {std::pair{leftTalkIcon_, &leftAnim_}, std::pair{rightTalkIcon_, &rightAnim_}}) {
        engine::GameObject& go = icon->GetGameObject();
        // An animator already on the icon is reused, so a second one is never added.
        auto* a = go.GetComponent<engine::Animator>();
        *anim = engine::Ref<engine::Animator>(a ? a : &go.AddComponent<engine::Animator>());
    }
    // The canvas is found by name under the UI root and is not a child of this panel, so a later
    // panel finds the one made here.
    if (engine::GameObject* root = UIRoot::Get().GetGameObject().Find("CaptureCanvas")) {
        captureCanvas_ = engine::Ref<engine::GameObject>(root);
    } else {
        // The popup system's capture canvas, made the first time a photo is needed.
        engine::GameObject& canvas = GetWorld().CreateObject("CaptureCanvas");
        canvas.SetParent(&UIRoot::Get().GetGameObject(), false);
        canvas.AddComponent<engine::RectTransform>().Stretch();
        captureCanvas_ = engine::Ref<engine::GameObject>(&canvas);
    }
    MemoirsTalkItem::Shared().Init(*leftTalkobj_, *this);
    SetPlayerInfo();

    // The tween lambdas hold their own Refs to the doors instead of going through this, and each
    // one tests its Ref. The last lambda reports whether the door still exists.
    engine::Ref<engine::RectTransform> left = leftDoorRect_, right = rightDoorRect_;
    const auto slide = [](engine::Ref<engine::RectTransform> r, float x) {
        return engine::Tweens::To<float>([r] { return r ? r->anchoredPosition.x : 0.0f; },
                                         [r](float v) {
                                             if (r) r.Get()->anchoredPosition.x = v;
                                         },
                                         x, 1.0f, [r] { return static_cast<bool>(r); });
    };
    openDoorSeq_ = engine::Tweens::MakeSequence();
    // Inserting at time 0 places the right door's slide beside the left one's and not after it, so
    // both doors move during the same second.
    openDoorSeq_->Append(slide(left, -728.0f)).Insert(0.0f, slide(right, 737.0f));
    // Both door sequences are replayed with Restart for one poster after another, so they must
    // survive their own end. They start paused, and OnDestroy kills them.
    openDoorSeq_->SetAutoKill(false);
    openDoorSeq_->Pause();
    closeDoorSeq_ = engine::Tweens::MakeSequence();
    // Closing ends at the same rest positions that PlayOpenDoorAnim and ResetMemoirsInfo set
    // directly, so a replay does not make the doors jump.
    closeDoorSeq_->Append(slide(left, kLeftDoorRestX)).Insert(0.0f, slide(right, kRightDoorRestX));
    closeDoorSeq_->SetAutoKill(false);
    closeDoorSeq_->Pause();

    int k = 0;
    // A link's index is its place among the numbered buttons, counted from 0. It is captured by
    // value, and OnQQBtnClick picks the address with it.
    for (engine::GameObject* b : settings::Numbered(shareBtnObj_->GetGameObject(), "Btn", 1000)) {
        auto* btn = b->GetComponent<engine::Button>();
        if (btn == nullptr) throw std::runtime_error(me + ": link " + b->Name() + " is no button");
        btnArray_.emplace_back(btn);
        const int index = k++;
        OnClick(*btn, [this, index] { OnQQBtnClick(index); });
    }
    PlayMusic(kMusic);
    // The volume belongs to the shared audio manager, and the music button can leave it at 0, so
    // it is set back to full here.
    core::AudioClipManager::ChangeBGMVolume(1.0f);
    OnClick(*shareBtn_, &NewMemoirsNotification::OnShareBtnClick);
    OnClick(*musicBtn_, &NewMemoirsNotification::OnMusicBtnClick);
    OnClick(*closeBtn_, &NewMemoirsNotification::OnCloseBtnClick);
    OnClick(*shareCloseBtn_, &NewMemoirsNotification::OnShareCloseBtnClick);
    ListenReply(&NewMemoirsNotification::OnMemoirsShareReward);
}

void NewMemoirsNotification::OnDestroy() {
    // The routine goes first, because it restarts the door sequences. These do not kill themselves
    // on completion, so they have to be killed by hand.
    StopSequence();
    for (auto* seq : {&openDoorSeq_, &closeDoorSeq_}) {
        if (*seq) (*seq)->Kill(false);
        seq->reset();
    }
    BaseUIPanel::OnDestroy();
}

std::string NewMemoirsNotification::Tr(const std::string& key) const { return GetTranslationSafely(key); }

// Fills the book cover, the head pictures and the summary page. With a recap the figures come from
// the server's data; without one d stays null and starter values are shown. mData_ is set first
// because d, the honour cells and later the sequence read it.
void NewMemoirsNotification::SetPlayerInfo() {
    mData_ = UIUtils::Account().data().memoirsInfoData;
    const std::string name = S().localNickName ? S().localNickName() : room::NuvonNetwork::playerName();
    std::string avatar, frame;
    int rank = 0;
    const net::S2C_MemoirsInfoData* d = HasRecap() ? mData_.get() : nullptr;
    if (d) {
        // An id the table lacks leaves the path empty and does not throw.
        if (const auto row = config::PlayerHeadConfig::Current().TryGet(d->smallHeadId.value_or(""))) avatar = row->SpritePath;
        if (const auto row = config::PlayerHeadFrameConfig::Current().TryGet(d->playerHeadFrame.value_or(""))) frame = row->SpritePath;
        rank = d->hunterLevel;
        // The cast comes before the division, so the fill is a fraction: 15 stars of 30 fill 0.5
        // of the bar.
        starFillImg_->fillAmount = static_cast<float>(d->starLevel) / 30.0f;
        starNumTxt_->text = core::Format("{0}/30", d->starLevel);
        cardFillImg_->fillAmount = static_cast<float>(d->cardLevel) / 843.0f;
        cardNumTxt_->text = core::Format("{0}/843", d->totalCardLevel);
        achieveFillImg_->fillAmount = static_cast<float>(d->unlockAchieveNum) / 95.0f;
        achieveNumTxt_->text = core::Format("{0}/{1}", d->unlockAchieveNum, d->totalAchieveNum);
    } else {
        avatar = "CommonUI/headSmall_0";
        frame = "CommonUI/headBigFrame_nomal";
        rank = UIUtils::Account().data().hunterLevel;
        for (engine::Image* fill : {starFillImg_.Get(), cardFillImg_.Get(), achieveFillImg_.Get()}) fill->fillAmount = 0.0f;
        starNumTxt_->text = "0/30";
        cardNumTxt_->text = "0/843";
        achieveNumTxt_->text = "0/95";
    }
    // The icons are numbered from 1 and end at 18: rank 0 shows icon 1, rank 5 shows icon 6, and
    // ranks from 17 upwards share icon 18.
    social::SetSprite(*bookIcon_, core::Format("PlayerLevel/levelprogressiconNew_{0}", std::min(rank + 1, 18)));
    for (engine::Text* t : {bookNameTxt_.Get(), playerNameTxt_.Get(), lastNameTxt_.Get()}) t->text = name;
    for (engine::Image* i : {normalHeadImg_.Get(), lastHeadImg_.Get()}) social::SetSprite(*i, avatar);
    for (engine::Image* i : {norFrameImg_.Get(), lastFrameImg_.Get()}) social::SetSprite(*i, frame);

    // Collected afresh, so that a repeated call does not list the items twice.
    leftObjArray_.clear();
    for (engine::GameObject* item : settings::Numbered(leftItemGroup_->GetGameObject(), "Item", 1000)) leftObjArray_.emplace_back(item);
    for (std::size_t i = 0; i < leftObjArray_.size(); ++i) {
        engine::GameObject& item = *leftObjArray_[i];
        engine::GameObject* iconGo = item.Find("Icon");
        engine::GameObject* nameGo = item.Find("Name");
        if (iconGo == nullptr || nameGo == nullptr) throw std::runtime_error("NewMemoirsNotification: " + item.Name() + " lacks Icon or Name");
        engine::Image& icon = *iconGo->GetComponent<engine::Image>();
        engine::Text& label = *nameGo->GetComponent<engine::Text>();
        // Only the first item, the hero's portrait, can carry a frame, and a template without one
        // is accepted.
        if (i == 0) {
            if (engine::GameObject* f = item.Find("Frame")) social::SetSprite(*f->GetComponent<engine::Image>(), frame);
        }
        // The try block sits inside the loop, so an item that fails does not keep the following
        // items or the honour cells from being filled.
        try {
            // An item's meaning comes from its position: hero, rank, card package, pet, summons,
            // days. std::min sends the sixth item and any further one to the default case.
            switch (std::min<std::size_t>(i, 5)) {
                case 0: {
                    // The id can hold more than the hero, separated by '$'. The first part serves
                    // both as the head icon's id and as the key into SkinConfig.
                    const std::string hero = d ? FirstPart(d->characterID.value_or(""), 0) : std::string("BloodMage");
                    HeadIconUtil::SetHeadIcon(icon, hero, d ? d->skinIndex : 0, "CommonUI", std::nullopt, false);
                    label.text = ui::Tr<config::SkinConfig>(config::SkinConfig::Current().Get(hero)->Name_I2Localize);
                    break;
                }
                case 1: {
                    // A recap's level is used directly, while the account's level is raised to at
                    // least 1, so a level of 0 reads row 1.
                    const auto& row = *HunterRow(d ? d->hunterLevel : std::max(UIUtils::Account().data().hunterLevel, 1));
                    social::SetSprite(icon, FirstIcon(row));
                    label.text = ui::Tr<config::NewHunterConfig>(row.Name_I2Localize);
                    break;
                }
                case 2: {
                    // The package shown without a recap is the same one that the summons page of
                    // the sequence falls back to.
                    const auto& row = *config::NewCardTypeConfig::Current().Get(d ? d->cardPackageID : 1001);
                    social::SetSprite(icon, row.Sprite);
                    label.text = ui::Tr<config::NewCardTypeConfig>(row.Name_I2Localize);
                    break;
                }
                case 3:
                    if (d) {
                        const auto& pet = *config::PetConfig::Current().Get(d->petID.value_or(""));
                        label.text = ui::Tr<config::PetConfig>(pet.Name_I2Localize);
                        Native(icon, pet.PetSpritePath);
                        // Native has just set the image to the sprite's own size, so this factor
                        // alone decides how large the pet appears. The placeholder below is a
                        // different picture and has its own factor.
                        SetScale(icon, 0.45f);
                    } else {
                        label.text = GetTranslationSafely("待解锁");
                        Native(icon, "NPCCharacter/PetNPC_4");
                        SetScale(icon, 0.16f);
                    }
                    break;
                case 4: label.text = std::to_string(d ? d->totalSummonCardNum : 2) + GetTranslationSafely("次"); break;
                default: label.text = std::to_string(d ? d->day : 1) + GetTranslationSafely("天"); break;
            }
        } catch (const std::exception& e) {
            // A recap naming a row the tables lack leaves that item as authored.
            engine::Logger::Error("NewMemoirsNotification: summary item " + std::to_string(i + 1) + ": " + e.what());
        }
    }
    CreateHonorItem();
}

void NewMemoirsNotification::CreateHonorItem() {
    // Without a recap there are four starter cells; a recap without an honour list gives none.
    // Existing cells are updated in place, and further ones are cloned from the template.
    const std::size_t n = HasRecap() ? (mData_->honorIDArray ? mData_->honorIDArray->size() : 0) : 4;
    // The template itself stays hidden, so each copy has to be switched on explicitly.
    honorItem_->SetActive(false);
    for (std::size_t i = 0; i < n; ++i) {
        try {
            if (i < honorItemList_.size()) {
                honorItemList_[i]->UpdateHonorItemInfo(static_cast<int>(i));
                // The clone may have been hidden by an earlier call that needed fewer cells.
                cloneList_[i]->SetActive(true);
                continue;
            }
            engine::GameObject& copy = GetWorld().Instantiate(*honorItem_, honorItem_->Parent());
            copy.SetActive(true);
            copy.GetTransform().SetLocalScale({1, 1, 1});
            cloneList_.emplace_back(&copy);
            honorItemList_.push_back(std::make_unique<HonorItem>(copy, *this, static_cast<int>(i)));
        } catch (const std::exception& e) {
            engine::Logger::Error("NewMemoirsNotification: honour " + std::to_string(i) + ": " + e.what());
        }
    }
    // Surplus clones are hidden and kept, so a later call with more honours can use them again. If
    // five exist and n is 3, the cells at 3 and 4 go dark.
    for (std::size_t i = n; i < cloneList_.size(); ++i) cloneList_[i]->SetActive(false);
    engine::Canvas::ForceUpdateCanvases();
}

void NewMemoirsNotification::Show() {
    social::PopupOf(*this).Show();
    // A sequence still running is stopped first. Two at once would write to the same widgets and
    // react to the same canClick_.
    StopSequence();
    sequence_ = StartRoutine(FirstCoroutine());
}

// ---- sharing, music, closing ----------------------------------------------------------------

void NewMemoirsNotification::OnShareBtnClick() {
    // Prepares a copy of the photo object under the capture canvas, hands the canvas to the
    // screenshot service and opens the share tip. What is hidden here comes back in
    // OnShareCloseBtnClick.
    hideObj_->SetActive(false);
    engine::GameObject* photo = captureCanvas_->Find("PhotoObj");
    if (photo == nullptr) photo = &GetWorld().Instantiate(*photoObj_, captureCanvas_.Get());
    // The search above and the clean-up in OnCloseBtnClick both find the copy by this name,
    // whatever name the clone was given.
    photo->SetName("PhotoObj");
    const int ui = 5;  // the "UI" layer
    // Walks down through the descendants. The lambda calls itself, which is why it is a named
    // std::function and not an auto variable.
    std::function<void(engine::GameObject&)> relayer = [&](engine::GameObject& go) {
        for (engine::GameObject* child : go.Children()) {
            relayer(*child);
            child->SetLayer(ui);
        }
    };
    relayer(*photo);
    photo->GetTransform().SetLocalScale({1, 1, 1});
    // The service is optional; without it the tip still opens, but no picture is taken.
    if (S().takeScreenshot) S().takeScreenshot(*captureCanvas_);
    shareTipObj_->SetActive(true);
}

void NewMemoirsNotification::OnShareCloseBtnClick() {
    shareTipObj_->SetActive(false);
    hideObj_->SetActive(true);
}

// Opens the link of button k and asks for the share reward. Button 3 takes the store address from
// the services; the others index into the Value2 list of the settings row. A missing row, an
// absent list or an index outside it leaves the address empty, which is logged and opens nothing.
// The reward request below does not depend on whether a link was opened.
void NewMemoirsNotification::OnQQBtnClick(int k) {
    std::string url;
    if (k == 3) {
        url = S().appStoreUrl;
    } else if (const auto row = config::BaseSettingConfig::Current().TryGet("QQOfficialUrl"); row && row->Value2 &&
                                                                                              k >= 0 && static_cast<std::size_t>(k) < row->Value2->size()) {
        url = (*row->Value2)[static_cast<std::size_t>(k)];
    }
    if (url.empty()) engine::Logger::Warning("NewMemoirsNotification: link " + std::to_string(k) + " has no address");
    else if (S().openUrl) S().openUrl(url);
    // Nothing is requested once the account records the reward as taken. Without anniversary data
    // the request is sent, and the reply's code decides.
    const auto& anniversary = UIUtils::Account().data().anniversaryInfoData;
    if (anniversary && anniversary->isGetMemoirsShareReward) return;
    UIUtils::Account().ClaimMemoirShareReward();
}

void NewMemoirsNotification::OnMemoirsShareReward(const net::S2C_MemoirsShareReward& m) {
    // A refused claim, or a reply without items, shows no reward window.
    if (m.rtCode != net::ApiMessage::kSuccess || !m.itemData) return;
    const net::S2C_OpenBox& box = *m.itemData;
    UIUtils::NewOpenBox(box.boxID, box.typeArray, box.configArray, box.numArray, true, true);
    if (S().logMaterials && box.typeArray && box.numArray) S().logMaterials(*box.typeArray, *box.numArray, {-1, -1, -1, 5});
}

void NewMemoirsNotification::OnMusicBtnClick() {
    // The flag still holds the state before the click, so this branch switches the music on, and
    // the flag is flipped at the end. Switching off both pauses the track and sets the volume to
    // 0, so switching on has to start the track and restore the volume.
    if (!isPlayMusic_) {
        social::SetSprite(*musicSprite_, "NewMemoirsNotification/NightPatrolBookMusicIcon_1");
        PlayMusic(kMusic);
        core::AudioClipManager::ChangeBGMVolume(1.0f);
    } else {
        social::SetSprite(*musicSprite_, "NewMemoirsNotification/NightPatrolBookMusicIcon_0");
        core::AudioClipManager::PauseBGM();
        core::AudioClipManager::ChangeBGMVolume(0.0f);
    }
    isPlayMusic_ = !isPlayMusic_;
}

// Puts the panel back to where the sequence begins: doors closed, poster visible, book and tips
// hidden, and the normal page selected inside the closed book.
void NewMemoirsNotification::ResetMemoirsInfo() {
    StopSequence();
    // Paused and not killed, since the next run restarts them. A slide still in progress would
    // otherwise move the doors away from the positions set below.
    for (auto* seq : {&openDoorSeq_, &closeDoorSeq_}) {
        if (*seq) (*seq)->Pause();
    }
    leftDoorRect_->anchoredPosition = {kLeftDoorRestX, kDoorRestY};
    rightDoorRect_->anchoredPosition = {kRightDoorRestX, kDoorRestY};
    OpenBookObj_->SetActive(false);
    normalPageObj_->SetActive(true);
    LastPageObj_->SetActive(false);
    posterImg_->GetGameObject().SetActive(true);
    BookObj_->SetActive(false);
    FirstTips_->SetActive(false);
}

void NewMemoirsNotification::OnCloseBtnClick() {
    // Stops the sequence before the lobby track starts, so it can no longer change the doors,
    // pages or music behind the closing panel.
    ResetMemoirsInfo();
    PlayMusic("lobby");
    // The photo lives under the shared capture canvas and would outlast this panel, so it is
    // removed here.
    if (engine::GameObject* photo = captureCanvas_ ? captureCanvas_->Find("PhotoObj") : nullptr) GetWorld().Destroy(*photo);
    social::PopupOf(*this).Hide();
}

// ---- doors and speakers ---------------------------------------------------------------------

void NewMemoirsNotification::SetExpressionAnim(const std::string& leftName, const std::string& rightName) {
    // The talk box's callback may have switched a speaker's animator off after the previous line,
    // so both are switched on before the triggers are set.
    EnableAnimators();
    leftAnim_->SetTrigger(leftName);
    rightAnim_->SetTrigger(rightName);
}

void NewMemoirsNotification::EnableAnimators() {
    leftAnim_->SetEnabled(true);
    rightAnim_->SetEnabled(true);
}

void NewMemoirsNotification::PlayOpenDoorAnim() {
    // Both doors jump to the closed position first, so the opening looks the same wherever an
    // earlier slide was interrupted.
    leftDoorRect_->anchoredPosition = {kLeftDoorRestX, kDoorRestY};
    rightDoorRect_->anchoredPosition = {kRightDoorRestX, kDoorRestY};
    openDoorSeq_->Restart();
}

void NewMemoirsNotification::PlayCloseDoorAnim(const std::string& posterPath, bool isShowBook) {
    // Closes the doors, changes the poster while they cover it, and opens them again. The change
    // hangs on the end of the closing sequence, so this method returns at once and the talk line
    // runs alongside the doors.
    closeDoorSeq_->Restart();
    clickMask_->SetActive(false);
    // The callback runs about a second later. posterPath is a reference to the caller's string, so
    // the lambda captures a copy of it. Setting the callback anew on each call gives each closing
    // its own poster.
    closeDoorSeq_->OnComplete(WhileAlive([this, posterPath, isShowBook] {
        posterImg_->texture = S().posterLoader ? S().posterLoader(posterPath) : nullptr;
        openDoorSeq_->Restart();
        // FirstCoroutine asks for this only with its last poster, so the book appears as the doors
        // open for the final time.
        if (isShowBook) BookObj_->SetActive(true);
    }));
}

// ---- the sequence ---------------------------------------------------------------------------

void NewMemoirsNotification::Tap() {
    // Lowering canClick_ is what ends the wait in the coroutines. A tap that arrives while it is
    // down is ignored, so one tap moves the sequence on by one step at most.
    if (!canClick_) return;
    canClick_ = false;
    if (clickHideHeightLight && onHideHeightLightBtnClickAction) {
        // The handler is moved out and cleared before it is called. It therefore runs once, and it
        // may install a new handler without having it wiped afterwards.
        auto action = std::move(onHideHeightLightBtnClickAction);
        onHideHeightLightBtnClickAction = nullptr;
        action();
    }
}

void NewMemoirsNotification::Update() {
    // Touches are looked at only while a step is waiting. Several touches that begin in the same
    // frame still give a single Tap.
    if (canClick_) {
        bool tapped = false;
        const bool login = settings::SceneName() == "Login";
        const auto& touches = engine::Input::Touches();
        for (const engine::Touch& t : touches) {
            if (t.phase != engine::TouchPhase::Began) continue;
            // In the login scene only a tap on the UI counts.
            if (login && engine::EventSystem::Raycast(touches.front().position) == nullptr) continue;
            tapped = true;
        }
        if (tapped) Tap();
    }
}

// Can be called with no sequence running. Lowering canClick_ also keeps a late tap from firing a
// handler after the stop.
void NewMemoirsNotification::StopSequence() {
    if (sequence_.IsValid()) StopRoutine(sequence_);
    sequence_ = {};
    step_ = -1;
    canClick_ = false;
}

// Plays one talk step: sound, speakers on, the line, a pause, then the wait for a tap. The pause
// is 1 second, or 1.5 with isplay, and the half second for a box still opening comes on top, so a
// long step can take 2 seconds. Taps during the pause do nothing, because canClick_ goes up only
// after it.
engine::Routine NewMemoirsNotification::ShowHeightLightCoroutine(std::string showStr, int type, bool isplay) {
    core::AudioClipManager::PlayEffectSound(kClickSound);
    EnableAnimators();
    if (type != kNoLine) MemoirsTalkItem::Shared().Show(showStr, type);
    // A box still opening gets half a second more.
    if (!MemoirsTalkItem::Shared().isShowed()) co_await engine::WaitSeconds{0.5f};
    co_await engine::WaitSeconds{isplay ? 1.5f : 1.0f};
    canClick_ = true;
    // Polls frame by frame because the animators are switched on again each time. This keeps both
    // speakers moving even after the talk box's callback has disabled one of them.
    while (canClick_) {
        EnableAnimators();
        co_await engine::WaitFrames{1};
    }
}

// The book pages' counterpart of the talk step: it sets the page's text, waits a second and then
// waits for a tap. The first page calls it with an empty text while contentTxt2_ is hidden, just
// for the sound and the waiting.
engine::Routine NewMemoirsNotification::ShowContentCoroutine(std::string showStr) {
    core::AudioClipManager::PlayEffectSound(kClickSound);
    contentTxt2_->text = std::move(showStr);
    co_await engine::WaitSeconds{1.0f};
    canClick_ = true;
    // Only Tap or StopSequence lowers the flag; StopSequence ends the routine as well, so the next
    // page follows a tap.
    co_await engine::WaitUntil{[this] { return !canClick_; }};
}

engine::Routine NewMemoirsNotification::Line(int step, int speaker, const char* expression, std::string key, bool longPause) {
    // The speaker gets the expression and the other side returns to "Normal", so only one of them
    // appears to talk.
    step_ = step;
    SetExpressionAnim(speaker == 0 ? expression : "Normal", speaker == 0 ? "Normal" : expression);
    std::string line = GetTranslationSafely(key);
    co_await ShowHeightLightCoroutine(line, speaker, longPause);
}

void NewMemoirsNotification::NextPage() {
    // FirstCoroutine starts page_ at 1 and writes that number itself, so the first call here shows
    // 2.
    ++page_;
    pageNumTxt_->text = std::to_string(page_);
}

void NewMemoirsNotification::SetPicture(const std::string& path, float scale) {
    // The head frame's image doubles as the page's picture: a frame on the first and fourth pages;
    // rank, skin, card or pet art on the others. The scale is set on each call, because the
    // previous page's factor would otherwise remain.
    Native(*norFrameImg_, path);
    norFrameImg_->GetGameObject().GetTransform().SetLocalScale({scale, scale, 1.0f});
}

// GCC 12 destroys temporaries of a co_await expression twice when the frame ends at that wait:
// every argument with a destructor is a named local first.
engine::Routine NewMemoirsNotification::FirstCoroutine() {
    // Runs the whole script; each awaited step ends with a tap. step_ is 1 to 7 for the opening
    // lines, 8 to 16 for the posters, 17 for the tips and 18 for the first page. Pages two to six
    // are 25 to 29 with a recap and 19 to 23 without, and the last page is 30 or 24.
    page_ = 1;
    step_ = 0;
    PlayMusic(kMusic);
    clickMask_->SetActive(true);
    co_await engine::WaitFrames{1};
    step_ = 1;
    EnableAnimators();
    // Speaker and expression for each line. The text key comes from the position, so rows cannot
    // be moved without moving the translations too: the first row speaks MemoirsTalk1.
    static constexpr struct {
        int speaker;
        const char* expression;
    } kShort[] = {{0, "Talk1"}, {1, "Talk1"}, {0, "Talk2"}, {1, "Talk2"}, {0, "Talk3"}, {1, "Talk3"}, {0, "Talk3"}};
    for (int i = 0; i < 7; ++i) {
        std::string key = core::Format("MemoirsTalk{0}", i + 1);
        co_await Line(i + 1, kShort[i].speaker, kShort[i].expression, key, false);
    }
    static constexpr struct {
        const char* poster;
        int speaker;
        const char* expression;
    } kLong[] = {{"Assets.Resources.BigPicture_UI.giftPoster_DevilJudgesCouncilFestival.png", 1, "Talk2"},
                 {"Assets.Resources.BigPicture_UI.giftPoster_IronFortress.png", 0, "Talk2"},
                 {"Assets.Resources.BigPicture_UI.giftPoster_theatre.png", 1, "Talk4"},
                 {"Assets.Resources.BigPicture_UI.giftPoster_Immortal.png", 0, "Talk4"},
                 {"Assets.Resources.BigPicture_UI.giftPoster_Dark.png", 1, "Talk3"},
                 {"Assets.Resources.BigPicture_UI.giftPoster_three.png", 0, "Talk2"},
                 {"Assets.Resources.BigPicture_UI.giftPoster_TheSevenDeadlySins.png", 1, "Talk2"},
                 {"Assets.Resources.BigPicture_UI.giftPoster_Anniversary.png", 0, "Talk3"},
                 {"Assets.Resources.BigPicture_UI.NightPatrolBookFrameBar.png", 1, "Talk4"}};
    for (int i = 0; i < 9; ++i) {
        const std::string poster = kLong[i].poster;
        // The doors are still closed for the first poster, so it is set directly and they only
        // have to open. Later posters need the full close, change and open.
        if (i == 0) {
            posterImg_->texture = S().posterLoader ? S().posterLoader(poster) : nullptr;
            PlayOpenDoorAnim();
        } else {
            PlayCloseDoorAnim(poster, i == 8);
        }
        // The numbering continues after the seven opening lines: i = 0 gives MemoirsTalk8 and i =
        // 8 gives MemoirsTalk16.
        std::string key = core::Format("MemoirsTalk{0}", i + 8);
        co_await Line(i + 8, kLong[i].speaker, kLong[i].expression, key, true);
    }
    step_ = 17;
    // The tips step has no spoken line, so the box is put away and kNoLine keeps it from being
    // shown again.
    MemoirsTalkItem::Shared().Hide(true);
    FirstTips_->SetActive(true);
    SetExpressionAnim("Normal", "Normal");
    {
        std::string none;
        co_await ShowHeightLightCoroutine(none, kNoLine, false);
    }

    // Decided once for the rest of the sequence, so the pages cannot mix recap and starter texts.
    // d is a plain pointer into mData_, which must not be replaced until the last page is reached.
    const bool recap = HasRecap();
    const net::S2C_MemoirsInfoData* d = recap ? mData_.get() : nullptr;
    step_ = 18;
    OpenBookObj_->SetActive(true);
    normalPageObj_->SetActive(true);
    // The first page shows its text in contentTxt1_ beside the player's head; the pages after it
    // use contentTxt2_.
    contentTxt1_->GetGameObject().SetActive(true);
    normalHeadImg_->GetGameObject().SetActive(true);
    contentTxt2_->GetGameObject().SetActive(false);
    pageNumTxt_->text = "1";
    SetPicture("CommonUI/headBigFrame_8", 1.0f);
    if (d) {
        const UIUtils::DateTime date = UIUtils::ConvertLongToDateTime(d->registerTime);
        // Formatted in two stages: the date goes into its own translated pattern first, and the
        // result becomes the first argument of the page's text, followed by the number of days.
        const std::string when = core::Format(GetTranslationSafely("MemoirsTime"), date.year, date.month, date.day);
        contentTxt1_->text = core::Format(GetTranslationSafely("MemoirsTalk17"), when, d->day);
    } else {
        contentTxt1_->text = GetTranslationSafely("MemoirsDefTalk1");
    }
    {
        std::string text = "";
        co_await ShowContentCoroutine(text);
    }

    const int first = recap ? 25 : 19;
    // Raised to at least 1 because it is used as a row key for the rank page.
    const int account = std::max(UIUtils::Account().data().hunterLevel, 1);
    // Page 2: the rank.
    step_ = first;
    NextPage();
    // The widgets that belong to the first page go dark here, and contentTxt2_ takes over for the
    // remaining pages.
    playerNameTxt_->GetGameObject().SetActive(false);
    contentTxt1_->GetGameObject().SetActive(false);
    normalHeadImg_->GetGameObject().SetActive(false);
    contentTxt2_->GetGameObject().SetActive(true);
    {
        const auto& row = *HunterRow(d ? d->hunterLevel : account);
        SetPicture(FirstIcon(row), 1.2f);
        {
            std::string text = d ? core::Format(GetTranslationSafely("MemoirsTalk18"), ui::Tr<config::NewHunterConfig>(row.Name_I2Localize),
                                                       d->unlockAchieveNum, d->achievePecentage)
                                        : GetTranslationSafely("MemoirsDefTalk2");
            co_await ShowContentCoroutine(text);
        }
    }
    // Page 3: heroes and skins.
    step_ = first + 1;
    NextPage();
    SetPicture("NewMemoirsNotification/NightPatrolBook_spICON_1", 0.8f);
    {
        std::string text = d ? core::Format(GetTranslationSafely("MemoirsTalk19"), d->unlockCharacterNum, d->unlockSkinNum,
                                                   d->unlockLegSkinNum, d->unlockSkinPecentage)
                                    : GetTranslationSafely("MemoirsDefTalk3");
        co_await ShowContentCoroutine(text);
    }
    // Page 4: the favourite hero.
    step_ = first + 2;
    NextPage();
    {
        // The head is needed again for this page only; the summons page hides it once more.
        normalHeadImg_->GetGameObject().SetActive(true);
        // The id is split at '$': for "a$b" the hero is "a", and "b" is put into the page's text
        // as it stands.
        const std::string id = d ? d->characterID.value_or("") : std::string();
        const std::string hero = d ? FirstPart(id, 0) : std::string("BloodMage");
        // This page passes the headBig pattern for a large picture, where the summary item passes
        // none.
        HeadIconUtil::SetHeadIcon(*normalHeadImg_, hero, d ? d->skinIndex : 0, "CommonUI", std::string("{1}/headBig_{0}"), false);
        if (normalHeadImg_->sprite) normalHeadImg_->SetNativeSize();
        const std::string frameId = d ? d->playerHeadFrame.value_or("") : UIUtils::Account().data().playerHeadFrame;
        // Without a recap the frame is the one the account wears now. An id the table lacks gives
        // an empty path, so the page shows no frame.
        const auto frame = config::PlayerHeadFrameConfig::Current().TryGet(frameId);
        SetPicture(frame ? frame->SpritePath : std::string(), 1.0f);
        {
            std::string text = 
            d ? core::Format(GetTranslationSafely("MemoirsTalk20"), ui::Tr<config::SkinConfig>(config::SkinConfig::Current().Get(hero)->Name_I2Localize),
                             FirstPart(id, 1), d->talentNum, d->skinNum)
              : GetTranslationSafely("MemoirsDefTalk4");
            co_await ShowContentCoroutine(text);
        }
    }
    // Page 5: card summons.
    step_ = first + 3;
    NextPage();
    {
        normalHeadImg_->GetGameObject().SetActive(false);
        // The row supplies the picture in both cases, but its name is used only in the recap text.
        const auto& type = *config::NewCardTypeConfig::Current().Get(d ? d->cardPackageID : 1001);
        SetPicture(type.Sprite, 2.0f);
        {
            std::string text = d ? core::Format(GetTranslationSafely("MemoirsTalk21"), d->totalSummonCardNum, d->orangeCardNum,
                                                       d->prupleCardNum, d->orangePecentage, d->purplePecentage,
                                                       ui::Tr<config::NewCardTypeConfig>(type.Name_I2Localize))
                                        : GetTranslationSafely("MemoirsDefTalk5");
            co_await ShowContentCoroutine(text);
        }
    }
    // Page 6: the pet, or its placeholder.
    step_ = first + 4;
    NextPage();
    // The pet's row is read only when the recap counts at least one pet. A recap without pets and
    // a run without a recap share the placeholder picture and text.
    if (d && d->unlockPetNum >= 1) {
        const auto& row = *config::PetConfig::Current().Get(d->petID.value_or(""));
        SetPicture(row.PetSpritePath, 0.8f);
        {
            std::string text = core::Format(GetTranslationSafely("MemoirsTalk22"), d->unlockPetNum,
                                                   ui::Tr<config::PetConfig>(row.Name_I2Localize), d->petStarLevel, d->petLevel);
            co_await ShowContentCoroutine(text);
        }
    } else {
        SetPicture("NPCCharacter/PetNPC_4", 0.3f);
        {
            std::string text = GetTranslationSafely("MemoirsTalk23");
            co_await ShowContentCoroutine(text);
        }
    }
    step_ = recap ? 30 : 24;
    // The last page needs no filling here, since SetPlayerInfo already did that when the panel
    // awoke.
    normalPageObj_->SetActive(false);
    LastPageObj_->SetActive(true);
    // The final tap has lowered canClick_, so the mask goes and the buttons beneath can be
    // reached.
    if (!canClick_) clickMask_->SetActive(false);
}

}  // namespace ui
