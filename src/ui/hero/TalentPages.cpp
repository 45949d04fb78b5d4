/*
 * Drives the talent tab of a hero window, where the player plans points on a page of talent nodes
 * and then confirms or drops the plan. OnShow copies the role into temproledata_, but the copied
 * page list points at the same page objects, so a plan changes levels the account's record also
 * sees. Simulation::TalentLeveldic therefore keeps the levels from before the plan, and leaving
 * the page, hiding the tab or a refusal writes them back. Clicks change the working copy and
 * redraw through UpdateView. In the editor a confirm is applied locally, while otherwise a request
 * goes out and the matching reply handler redraws from the account's record.
 */
#include "ui/hero/TalentPages.h"

#include <algorithm>
#include <stdexcept>

#include "net/ApiMessage.h"
#include "config/tables/BaseI2LocalizeConfig.h"
#include "config/tables/BaseSettingConfig.h"
#include "config/tables/MaterialConfig.h"
#include "config/tables/NewTalentLevelConfig.h"
#include "config/tables/TalentConfig.h"
#include "config/tables/TalentPageConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "net/NetSystemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TweenAnimation.h"
#include "player/rules/TalentUtil.h"
#include "player/store/UserDataManager.h"
#include "ui/common/Popups.h"
#include "ui/common/UIEffects.h"
#include "ui/common/UIUtils.h"
#include "ui/framework/FindChild.h"
#include "ui/hero/CharacterWindow.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/PanelValues.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/bind/NewCharacterNotification.h"

namespace ui {
namespace {

// These two reply codes get a toast of their own in OnLevelUpNewTalentCallBack; another failure
// code there passes without a message.
constexpr int kHeroLocked = 4055;
constexpr int kPageLocked = 4057;
// Event ids handed to the logEvent service after a successful reply: this one when the talent
// level rises, the next one when planned points are learned.
constexpr int kNewTalentLevelEvent = 30003;
constexpr int kNewTalentPointEvent = 30004;
// Looked up in the account's unlockItemSet to decide whether the second page may be opened; the
// editor passes without it.
constexpr int kSecondTalent = static_cast<int>(player::UnlockItem::SecondTalent);
constexpr int kPageTipsDownAndTargetUp = static_cast<int>(TipsInit::TipsAndTargetAnchorPoint::TipsDownAndTargetUp);
constexpr int kPageTipsRightAndTargetLeft = static_cast<int>(TipsInit::Align::TipsRightAndTargetLeft);
using core::Utils::GetTranslationSafely;
using TP = TalentSubPanel;

std::string BaseText(const std::string& rowId, int entry) { return UIUtils::FastGetBaseI2LocalizeConfigLocalize(rowId, entry); }

void Toast(const std::string& rowId) { Popups::ShowToast(BaseText(rowId, 0)); }

std::string TalentText(const std::string& term) { return GetTranslationSafely(config::TalentConfig::GetI2LocalizeTerm(term)); }

// A missing child is skipped without an error, so prefabs may leave out optional parts such as a
// highlight or hook image.
void SetChildActive(engine::GameObject& root, std::string_view path, bool on) {
    if (engine::GameObject* go = root.Find(path)) go->SetActive(on);
}

// Returns a reference, so it is meant for labels the prefab must have; use SetChildActive or
// SpriteAt for a part that may be absent.
engine::Text& TextAt(engine::GameObject& root, std::string_view path) { return ui::FindChild<engine::Text>("TalentSubPanel", root, path); }

// Does nothing when the child is missing or carries no Image, so callers need no check of their
// own.
void SpriteAt(engine::GameObject& root, std::string_view path, const std::string& sprite) {
    engine::GameObject* go = root.Find(path);
    if (auto* image = go ? go->GetComponent<engine::Image>() : nullptr) social::SetSprite(*image, sprite);
}

engine::RectTransform* PageRectOf(engine::GameObject& go) { return go.GetComponent<engine::RectTransform>(); }

int LevelOn(const player::MyTalentPageData& page, int talentId) { return page.GetLevel(talentId); }

}  // namespace

// ---- the node and page views -------------------------------------------------------------------

TalentItemView::TalentItemView(engine::GameObject& gameObject, TalentSubPanel& panel, int index, bool hasNum)
    : gameObject_(&gameObject), panel_(&panel), index_(index) {
    group_ = gameObject.GetComponent<engine::CanvasGroup>();
    // Node buttons of a page built with hasNum false have no number label; talentNum_ then stays
    // null and UpdateSelect skips the text.
    if (hasNum) talentNum_ = &TextAt(gameObject, "Num/Text");
    effect_ = gameObject.Find("effect");
    if (auto* button = gameObject.GetComponent<engine::Button>()) {
        // The index is captured by value and is the node's place in the page's TalentID list. The
        // panel works with this index and looks up the talent's row from it when it needs one.
        panel.OnClick(*button, [p = &panel, index] { p->OnTalentItemBtnClick(index); });
    }
}

void TalentItemView::OnBtnClick() { panel_->OnTalentItemBtnClick(index_); }

void TalentItemView::UpdateView() {
    // Reads the panel's working copy, not the account's record, so a node shows the page the
    // player is planning on.
    const auto& copy = panel_->temproledata();
    const int page = panel_->curPageIndex();
    // The negative test has to come before the cast: -1 is the panel's mark for no page and would
    // turn into a huge unsigned index.
    if (!copy || page < 0 || static_cast<std::size_t>(page) >= copy->myTalentPageDataList.size()) {
        gameObject_->SetActive(false);
        return;
    }
    pageData_ = copy->myTalentPageDataList[static_cast<std::size_t>(page)];
    pageRow_ = pageData_->row;
    const auto& ids = ListOf(pageRow_->TalentID);
    // A page may list fewer talents than it has node objects. With 14 ids, the nodes at index 14
    // and above are hidden and keep their old talentRow_.
    const bool shown = pageRow_->TalentID && static_cast<std::size_t>(index_) < ids.size();
    gameObject_->SetActive(shown);
    if (shown) talentRow_ = config::TalentConfig::Current().Get(ids[static_cast<std::size_t>(index_)]);
}

void TalentItemView::UpdateSelect(bool isSelect, int alphavalue, const std::string& talentlevel) {
    // Selection is shown by the one light object the panel moves around, so the node's own
    // highlight stays off.
    SetChildActive(*gameObject_, "HighLightImage", false);
    if (isSelect) panel_->SetOnClickTanlentLight(*gameObject_);
    // alphavalue is the code from TalentUtil::CanLevelUpTalent. Codes 0 and 7 draw the node at
    // full strength, others dim it to 0.3.
    if (group_) group_->alpha = alphavalue == 0 || alphavalue == 7 ? 1.0f : 0.3f;
    if (talentNum_) talentNum_->text = talentlevel;
}

void TalentItemView::ShowOrHideEffect() {
    if (!effect_) return;
    // Despite the method's name it does not toggle: the effect is switched on here and the timer
    // below switches it off.
    effect_->SetActive(true);
    // The timer holds a Ref instead of the raw pointer, because the node may be destroyed before
    // the timer fires; the callback then finds the Ref empty and does nothing.
    engine::Ref<engine::GameObject> ref(effect_.Get());
    core::VessaTimerManager::Instance().SetTimer(
        [ref] {
            if (ref) ref->SetActive(false);
        },
        0.75f, 1, 0.0f);
}

TalentPageView::TalentPageView(engine::GameObject& gameObject, TalentSubPanel& panel) : gameObject_(&gameObject) {
    // The nodes under the object named TalentPage3 are built without a number label, so looking
    // for "Num/Text" there must be avoided.
    const bool hasNum = gameObject.Name() != "TalentPage3";
    const auto nodes = core::Utils::FindComponentArray<engine::GameObject>(gameObject.GetTransform(), "TalentBtn", -1);
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        // The position in this array becomes the node's index, which must match the order of the
        // page's TalentID list and of the layout in getTalentBtnPos.
        talentItemViewArray_.push_back(std::make_unique<TalentItemView>(*nodes[i], panel, static_cast<int>(i), hasNum));
    }
}

void TalentPageView::Show() {
    gameObject_->SetActive(true);
    // Nodes are refreshed after the page object is switched on, and each decides for itself
    // whether it has a talent to show.
    for (auto& node : talentItemViewArray_) node->UpdateView();
}

void TalentPageView::Hide() { gameObject_->SetActive(false); }

// ---- the plan's bookkeeping --------------------------------------------------------------------

int TP::Simulation::GetAddTalentNum(const player::MyRoleData& data, int pageindex, int talentindex) {
    // Both indexes are checked by at(), which throws on a bad one, so callers first make sure
    // through NodeRow that the node exists.
    const auto& page = data.myTalentPageDataList.at(static_cast<std::size_t>(pageindex));
    const auto& row = config::TalentConfig::Current().Get(ListOf(page->row->TalentID).at(static_cast<std::size_t>(talentindex)));
    // CanLevelUpTalent fills in a reason text, which is dropped here because the callers act on
    // the returned code alone. Code 0 makes UpdateAddAndReduceBtn offer the add and max buttons.
    std::string reason;
    return player::TalentUtil::CanLevelUpTalent(*row, data, pageindex, reason);
}

int TP::Simulation::GetReduceTalentNum(const player::MyRoleData& data, int pageindex, int talentindex) {
    const auto& page = data.myTalentPageDataList.at(static_cast<std::size_t>(pageindex));
    const auto& row = config::TalentConfig::Current().Get(ListOf(page->row->TalentID).at(static_cast<std::size_t>(talentindex)));
    // A result of 0 means a point may be taken back; OnClickReduceBtn treats any other value as a
    // refusal.
    return player::TalentUtil::CanReduceTalent(data, pageindex, *row);
}

// Keeps a list of node indexes for each talent ID, so the lock on a maxed talent can be checked
// for one node. The first push for an ID creates its list.
void TP::Simulation::AddMaxdic(int ID, int index) { MaxIndexdic[ID].push_back(index); }

// Node layouts keyed by the ID of the TalentPageConfig row, with the entries in node order. The
// points are measured from the top left of a 1280 by 720 design, y growing downwards, and
// PositionToAnchored turns them into canvas positions. A new talent page needs an entry here, or
// ChangedTalentBgSprite logs an error and leaves its nodes unplaced.
const std::map<int, std::array<engine::Vector2, TP::kNodes>>& TP::getTalentBtnPos() {
    static const std::map<int, std::array<engine::Vector2, kNodes>> positions = {
        {1000, {{{505, 470}, {394, 465}, {606, 398}, {476, 369}, {559, 296}, {364, 377}, {432, 286}, {314, 317}, {220, 290}, {343, 222}, {246, 185}, {524, 218}, {555, 127}, {438, 180}, {435, 87}, {316, 102}}}},
        {1001, {{{419, 386}, {329, 445}, {508, 446}, {419, 276}, {377, 180}, {461, 180}, {508, 323}, {596, 370}, {539, 217}, {626, 260}, {626, 110}, {329, 323}, {236, 370}, {291, 217}, {211, 260}, {211, 110}}}},
        {2000, {{{510, 322}, {510, 204}, {602, 256}, {602, 362}, {535, 452}, {415, 256}, {415, 156}, {317, 322}, {223, 362}, {208, 259}, {223, 156}, {317, 211}, {317, 99}, {415, 362}, {415, 471}, {303, 445}}}},
        {2001, {{{414, 465}, {503, 409}, {610, 375}, {414, 364}, {323, 409}, {218, 375}, {414, 272}, {289, 317}, {234, 249}, {273, 157}, {365, 110}, {538, 317}, {557, 157}, {594, 249}, {487, 217}, {465, 110}}}},
        {3000, {{{415, 404}, {484, 473}, {324, 390}, {231, 380}, {213, 210}, {415, 284}, {347, 473}, {297, 288}, {529, 288}, {415, 186}, {597, 380}, {613, 210}, {513, 164}, {508, 392}, {313, 164}, {415, 96}}}},
        {3001, {{{413, 410}, {321, 443}, {505, 443}, {413, 310}, {517, 351}, {530, 254}, {613, 197}, {617, 313}, {596, 406}, {309, 351}, {213, 304}, {283, 254}, {213, 164}, {313, 162}, {413, 210}, {413, 110}}}},
        {4000, {{{411, 401}, {343, 470}, {479, 470}, {500, 362}, {561, 437}, {603, 339}, {326, 332}, {260, 404}, {222, 308}, {256, 218}, {411, 299}, {350, 230}, {500, 281}, {452, 184}, {561, 218}, {384, 110}}}},
        {4001, {{{411, 401}, {343, 470}, {479, 470}, {328, 338}, {260, 404}, {222, 308}, {336, 246}, {252, 183}, {411, 192}, {360, 103}, {479, 246}, {513, 132}, {579, 217}, {493, 338}, {561, 404}, {606, 308}}}},
        {5000, {{{360, 364}, {292, 425}, {410, 472}, {410, 291}, {510, 291}, {312, 291}, {460, 216}, {563, 175}, {476, 110}, {360, 216}, {273, 158}, {211, 250}, {460, 364}, {529, 425}, {606, 337}, {360, 98}}}},
        {5001, {{{415, 302}, {389, 396}, {478, 234}, {487, 396}, {585, 396}, {612, 303}, {581, 210}, {299, 335}, {299, 437}, {211, 350}, {292, 248}, {399, 188}, {508, 133}, {211, 235}, {276, 145}, {381, 101}}}},
        {6000, {{{414, 456}, {414, 347}, {496, 389}, {577, 239}, {582, 330}, {219, 146}, {331, 263}, {493, 263}, {331, 389}, {251, 239}, {414, 215}, {249, 330}, {505, 156}, {609, 146}, {319, 156}, {414, 111}}}},
        {6001, {{{414, 468}, {417, 369}, {342, 419}, {482, 419}, {414, 273}, {567, 250}, {226, 374}, {308, 192}, {517, 192}, {320, 335}, {259, 250}, {600, 374}, {414, 121}, {505, 335}, {252, 134}, {581, 134}}}},
        {7000, {{{416, 448}, {530, 419}, {297, 419}, {416, 350}, {297, 332}, {222, 274}, {218, 366}, {543, 328}, {415, 259}, {269, 217}, {561, 217}, {352, 178}, {479, 180}, {415, 132}, {487, 93}, {343, 93}}}},
        {7001, {{{416, 478}, {416, 386}, {324, 350}, {509, 350}, {232, 287}, {573, 396}, {416, 309}, {262, 396}, {600, 287}, {416, 210}, {305, 235}, {530, 235}, {362, 137}, {470, 137}, {262, 156}, {572, 156}}}},
    };
    return positions;
}

// ---- creation, show and hide -------------------------------------------------------------------

player::RolePtr TP::myRoleData() const { return window_ ? window_->myRoleData() : nullptr; }

// False when the tab sits under no hero window, so the code then takes the server path.
bool TP::isEditor() const { return window_ && window_->isEditor(); }

// Binds widgets and click handlers once, before any show. A missing required part throws here with
// its name, instead of failing later on a null pointer in the middle of a click.
void TP::Awake() {
    BaseUIPanel::Awake();
    ListenReply(&TP::OnWearTalentPageCallBack);
    ListenReply(&TP::OnLearnNewTalentCallBack);
    ListenReply(&TP::OnResetNewTalentCallBack);
    ListenReply(&TP::OnLevelUpNewTalentCallBack);
    const std::string me = "TalentSubPanel";
    // The binding object lives only for this call; what the panel needs later is copied out of it
    // into members.
    bind::NewCharacterNotification_TalentObj w;
    w.Bind(*this);
    nokText_ = w.t0.Get();
    introduceText_ = w.t1.Get();
    upgradeBtn_ = w.t2.Get();
    flowerImg_ = w.t3.Get();
    flowerlineImg_ = w.t4.Get();
    talentpagename_ = w.t5.Get();
    talentIcon_ = w.t6.Get();
    talentName_ = w.t7.Get();
    resetBtn_ = w.t8.Get();
    rechargeBtn_ = w.t9.Get();
    reduceBtn_ = w.t10.Get();
    addBtn_ = w.t11.Get();
    maxBtn_ = w.t12.Get();
    leveltext_ = w.t13.Get();
    uptalentpageBtn_ = w.t14.Get();
    talentleveltext_ = w.t15.Get();
    allmoney_ = w.t16.Get();
    fullscale_ = w.t17.Get();
    questionbtn_ = w.t18.Get();
    onclicktalentlight_ = &w.t19->GetGameObject();
    content_ = w.t20.Get();
    unshowTxt_ = &w.t21->GetGameObject();
    downObj_ = w.t22.Get();
    rightObj_ = w.t23.Get();
    talentScrollObj_ = w.t24->GetComponent<engine::CanvasGroup>();
    // The canvas group is needed right below and by the fade in SetStartAnim, so its absence stops
    // the setup.
    if (!talentScrollObj_) throw std::runtime_error(me + ": element 24 lacks its canvas group");

    // "Money" is the template for a cost item. It is hidden below and GetTalentPageType clones it
    // for each kind of money a level costs.
    engine::GameObject* money = allmoney_->Find("Money");
    if (money == nullptr || money->GetComponent<engine::Image>() == nullptr) throw std::runtime_error(me + ": no cost item \"Money\"");
    MoneyTypeImage_ = money->GetComponent<engine::Image>();
    money->SetActive(false);
    // The confirm button and the icon are shown and hidden through their parents, so that whatever
    // sits beside them goes along.
    UpgradeDetermine_ = upgradeBtn_->GetGameObject().Parent();
    iconHolder_ = talentIcon_->GetGameObject().Parent();
    if (!UpgradeDetermine_ || !iconHolder_) throw std::runtime_error(me + ": the confirm button and the icon need parents");
    window_ = GetGameObject().GetComponentInParent<NewCharacterNotification>(true);
    if (engine::Canvas* canvas = engine::Canvas::Of(GetGameObject())) {
        // Ratio of the real screen to the 1280 by 720 design: a 1920 by 1080 screen gives 1.5 for
        // both. PositionToAnchored divides by these values.
        width_ = static_cast<float>(canvas->ScreenWidth()) / 1280.0f;
        hight_ = static_cast<float>(canvas->ScreenHeight()) / 720.0f;
        if (auto* rect = PageRectOf(canvas->GetGameObject())) {
            // The canvas's anchored position is its centre, as for a screen canvas.
            const engine::Vector2 centre = rect->Position();
            // The design's centre is at 640, 360, so a canvas centred at 960, 540 gives 1.5 on
            // both axes. A zero centre would give a zero divisor, so the member then keeps its
            // earlier value.
            if (centre.x != 0) canvasxscale_ = centre.x / 640.0f;
            if (centre.y != 0) canvasyscasle_ = centre.y / 360.0f;
        }
        const engine::Vector3 scale = canvas->GetTransform().LocalScale();
        // The scale is a divisor in PositionToAnchored, so zero is replaced by 1.
        canvasloscalex_ = scale.x != 0 ? scale.x : 1.0f;
        canvasloscaley_ = scale.y != 0 ? scale.y : 1.0f;
    }
    // Covers a missing canvas as well as one reporting a zero size, since both members are divided
    // by later.
    if (width_ == 0) width_ = 1;
    if (hight_ == 0) hight_ = 1;
    // The tree starts invisible and SetStartAnim fades it in on show.
    talentScrollObj_->alpha = 0;

    for (engine::GameObject* page : core::Utils::FindComponentArray<engine::GameObject>(content_->GetTransform(), "TalentPage", -1)) {
        // The position in this array is the page index that curPageIndex_ refers to, and it is
        // also used to pick the matching entry of pageBtnArray_.
        pageViewArray_.push_back(std::make_unique<TalentPageView>(*page, *this));
    }
    engine::GameObject* down = GetGameObject().Find("DownObj/down");
    if (down == nullptr) throw std::runtime_error(me + ": no \"DownObj/down\"");
    const auto buttons = core::Utils::FindComponentArray<engine::Button>(down->GetTransform(), "TalentPageBtn", -1);
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::Button* wear = nullptr;
        if (buttons[i] != nullptr) {
            engine::GameObject* wearObj = buttons[i]->GetGameObject().Find("WearBtnObj");
            wear = wearObj ? wearObj->GetComponent<engine::Button>() : nullptr;
        }
        // Both array entries are checked before either is stored, so pageBtnArray_ and
        // wearBtnArray_ stay the same length and one index fits both.
        if (buttons[i] == nullptr || wear == nullptr) {
            // The message counts from 1 while the loop counts from 0, so a fault in the first
            // button is reported as "TalentPageBtn1".
            throw std::runtime_error(me + ": \"TalentPageBtn" + std::to_string(i + 1) + "\" needs a button and a wear button");
        }
        // Copied into an int of its own so that each handler captures its button's number by
        // value.
        const int index = static_cast<int>(i);
        OnClick(*buttons[i], [this, index] { OnTalentPageBtnClick(index); });
        OnClick(*wear, [this, index] { OnWearBtnClick(index); });
        pageBtnArray_.emplace_back(buttons[i]);
        wearBtnArray_.emplace_back(wear);
    }
    OnClick(*upgradeBtn_, &TP::OnUpGradeBtnClick);
    OnClick(*resetBtn_, &TP::OnClickRestBtn);
    OnClick(*reduceBtn_, &TP::OnClickReduceBtn);
    OnClick(*addBtn_, &TP::OnClickAddBtn);
    OnClick(*maxBtn_, &TP::OnClickMaxBtn);
    OnClick(*rechargeBtn_, &TP::OnClickRechargeBtn);
    OnClick(*uptalentpageBtn_, &TP::OnClickTalentpageBtn);
    // The help button gets its tip only when the text row exists and has content; otherwise it is
    // left without one.
    if (const auto row = config::BaseI2LocalizeConfig::Current().TryGet("TalentedGoldenDust"); row && row->value1_I2Localize && !row->value1_I2Localize->empty()) {
        UIUtils::FastSetTipsBtn(*questionbtn_, *row, kPageTipsDownAndTargetUp, kPageTipsRightAndTargetLeft, 0, "提示");
    }
    // Places for three page buttons. All rows hold the same points, so a selected button stays
    // where it was; UpdateView picks the row by whether the page is shown.
    for (auto& row : Talentbookpos_) row = {{{-480, 8}, {-240, 8}, {0, 8}}};
    if (window_) {
        // Closing the window must undo an unconfirmed plan, because the planned levels sit on page
        // objects shared with the account.
        window_->onCloseBtnClick.push_back(WhileAlive([this] { OnCloseBtnClick(); }));
    }
}

void TP::OnShow() {
    BaseUIPanel::OnShow();
    const player::RolePtr record = myRoleData();
    if (!record) return;
    // A copy of the role, so its own fields can change freely. The page list is copied as shared
    // pointers, so a level changed on a page here changes on the record's page too.
    temproledata_ = std::make_shared<player::MyRoleData>(*record);
    // Cleared before UpdateBtnShow fills it again, so a lock from an earlier show or another hero
    // does not carry over.
    Simulation::MaxIndexdic.clear();
    // The value -1 means no page was chosen yet; otherwise the tab reopens on the page it last
    // showed.
    if (curPageIndex_ == -1) {
        curPageIndex_ = 0;
        curTalentIndex_ = 0;
    }
    // A role may have page ids but no page data yet. Pages are then made up in the working copy
    // alone, so the tab can be drawn while the account's record stays empty.
    if (temproledata_->myTalentPageDataList.empty()) {
        const std::vector<int> ids = temproledata_->GetTalentPage();
        if (ids.empty()) {
            // Without ids there is nothing to draw: the views and page buttons are hidden, and -1
            // makes the next show start over and keeps OnHide from a roll back.
            curPageIndex_ = -1;
            for (auto& view : pageViewArray_) view->Hide();
            SetChildActive(GetGameObject(), "IsWearingText", false);
            for (auto& btn : pageBtnArray_) btn->GetGameObject().SetActive(false);
            return;
        }
        for (std::size_t j = 0; j < ids.size(); ++j) {
            net::TalentPageData page;
            page.id = ids[j];
            // Marks the first and third made-up pages as worn, the second as not worn.
            page.isWear = j == 0 || j == 2;
            temproledata_->myTalentPageDataList.push_back(std::make_shared<player::MyTalentPageData>(page));
        }
    }
    const int pages = static_cast<int>(temproledata_->myTalentPageDataList.size());
    // The remembered page can be beyond the end when another hero with fewer pages is shown, so
    // the view falls back to the first.
    if (curPageIndex_ >= pages) {
        curPageIndex_ = 0;
        curTalentIndex_ = 0;
    }
    // Has to run before any planning: through ChangedTalentBgSprite it records the levels a roll
    // back returns to.
    UpdateView(*temproledata_);
    for (std::size_t i = 0; i < pageBtnArray_.size(); ++i) pageBtnArray_[i]->GetGameObject().SetActive(static_cast<int>(i) < pages);
    // Finds the maxed talents of the page; OnTalentItemBtnClick below reads that result, so it
    // must follow.
    UpdateBtnShow();
    GetTalentPageLevel(*temproledata_);
    RefreshTotal();
    GetTalentPageType(*temproledata_);
    CanLevelUpTotalTalentNum_ = temproledata_->GetTalentPageCanLevelUpNum(curPageIndex_);
    SetResetBtn(true);
    // Selects the first node, which fills the detail panel, moves the light and settles the
    // buttons.
    OnTalentItemBtnClick(0);
    SetStartAnim();
}

void TP::OnHide() {
    // The plan is rolled back while TalentLeveldic still holds the old levels. With the map
    // cleared first, RefreshTalentpoint would find no record and set all levels on the page to 0.
    if (temproledata_ && curPageIndex_ >= 0) {
        curTalentIndex_ = 0;
        RefreshTalentpoint();
    }
    curTalentIndex_ = 0;
    TalentNumColor_ = ColorEnum::white;
    simulationAddTalentID_.clear();
    simulationAddTalent_.clear();
    Simulation::TalentLeveldic.clear();
    Simulation::MaxIndexdic.clear();
    Totaltalent_ = 0;
    // Running tweens are stopped before the parts are put back, or they would go on moving them
    // after the reset.
    for (auto& t : startTweens_) {
        if (t) t->Kill(false);
    }
    startTweens_.clear();
    // Start places for the next show: the right part slides in from x 849.5 to 348.5 and the lower
    // part from y -105 to 97.
    if (auto* r = PageRectOf(*rightObj_)) r->anchoredPosition = {849.5f, 91.0f};
    if (auto* r = PageRectOf(*downObj_)) r->anchoredPosition = {r->anchoredPosition.x, -105.0f};
}

// Moves one axis and leaves the other alone, keeping the tween in startTweens_ so that hiding or a
// new show can stop it. A null rect is skipped.
void TP::Slide(engine::RectTransform* rect, bool xAxis, float to, float duration) {
    if (rect == nullptr) return;
    // The lambdas outlive this call and the widget may not, so each goes through a Ref and checks
    // it before touching the rect.
    engine::Ref<engine::RectTransform> r(rect);
    startTweens_.push_back(engine::Tweens::To<float>([r, xAxis] { return r ? (xAxis ? r->anchoredPosition.x : r->anchoredPosition.y) : 0.0f; },
                                                     [r, xAxis](float v) {
                                                         if (!r) return;
                                                         if (xAxis) r->anchoredPosition.x = v;
                                                         else r->anchoredPosition.y = v;
                                                     },
                                                     to, duration, [r] { return static_cast<bool>(r); }));
}

void TP::SetStartAnim() {
    // Tweens from an earlier show are stopped first; two of them on one rect would fight over its
    // position.
    for (auto& t : startTweens_) {
        if (t) t->Kill(false);
    }
    startTweens_.clear();
    Slide(PageRectOf(*downObj_), false, 97.0f, 0.7f);
    Slide(PageRectOf(*rightObj_), true, 348.5f, 0.7f);
    // The tree fades in over 1.2 while the two parts slide for 0.7, and a vanished canvas group
    // reads as already fully visible.
    engine::Ref<engine::CanvasGroup> g(talentScrollObj_.Get());
    startTweens_.push_back(engine::Tweens::To<float>([g] { return g ? g->alpha : 1.0f; },
                                                     [g](float a) {
                                                         if (g) g->alpha = a;
                                                     },
                                                     1.0f, 1.2f, [g] { return static_cast<bool>(g); }));
}

// The reset button is hidden while a plan is open and comes back once the plan is confirmed or
// empty.
void TP::SetResetBtn(bool IsActive) { resetBtn_->GetGameObject().SetActive(IsActive); }

void TP::OnCloseBtnClick() { RefreshInterface(); }

// ---- the page refreshes ------------------------------------------------------------------------

player::TalentPagePtr TP::ShownPage() const {
    // Gives null for a missing working copy, a negative index or one past the end. NodeRow builds
    // on this, so a non-null row also proves that temproledata_ is set.
    if (!temproledata_ || curPageIndex_ < 0 || static_cast<std::size_t>(curPageIndex_) >= temproledata_->myTalentPageDataList.size()) {
        return nullptr;
    }
    return temproledata_->myTalentPageDataList[static_cast<std::size_t>(curPageIndex_)];
}

player::TalentRow TP::NodeRow(int node) const {
    const player::TalentPagePtr page = ShownPage();
    if (!page) return nullptr;
    const auto& ids = ListOf(page->row->TalentID);
    // A node beyond the page's talent list has no row; callers take null as nothing to do.
    if (node < 0 || static_cast<std::size_t>(node) >= ids.size()) return nullptr;
    return config::TalentConfig::Current().Get(ids[static_cast<std::size_t>(node)]);
}

int TP::NodeLevel(const player::MyRoleData& roleData, int node) const {
    const player::TalentRow row = NodeRow(node);
    // The row comes from the working copy's page but the level from the role passed in, so that
    // role needs its own bounds check. It may have fewer pages, and the level is then 0.
    if (!row || curPageIndex_ < 0 || static_cast<std::size_t>(curPageIndex_) >= roleData.myTalentPageDataList.size()) return 0;
    return LevelOn(*roleData.myTalentPageDataList[static_cast<std::size_t>(curPageIndex_)], row->ID);
}

std::vector<std::unique_ptr<TalentItemView>>* TP::ShownNodes() {
    // Checks against the page objects in the prefab, which need not be as many as the pages in the
    // data.
    if (curPageIndex_ < 0 || static_cast<std::size_t>(curPageIndex_) >= pageViewArray_.size()) return nullptr;
    return &pageViewArray_[static_cast<std::size_t>(curPageIndex_)]->talentItemViewArray();
}

std::string TP::Colored(int lv) const {
    // Used for nodes that are part of the plan. TalentNumColor_ turns yellow when a point is
    // planned and white again when the plan ends.
    const char* name = TalentNumColor_ == ColorEnum::yellow ? "yellow" : "white";
    return std::string("<color=") + name + ">" + std::to_string(lv) + "</color>";
}

player::RolePtr TP::AccountRole(const std::string& role) const {
    // Replies name a hero by role, which is turned into an index into the account's array. An
    // unknown name, an index out of range or an empty slot is logged and gives null.
    const int index = player::UserDataManager::CharacterNameIndex(role);
    const auto& roles = UIUtils::Account().data().roleDataArray;
    if (index < 0 || static_cast<std::size_t>(index) >= roles.size() || !roles[static_cast<std::size_t>(index)]) {
        engine::Logger::Error("TalentSubPanel: a reply for \"" + role + "\", a hero the account does not hold");
        return nullptr;
    }
    return roles[static_cast<std::size_t>(index)];
}

// Redraws the tab from roleData, which is the working copy while planning and the account's record
// after a reply. The order counts: UpdateDetailPanel may set curTalentIndex_ back to 0, and
// UpdateTalentLevel then prints the level of the node that is really selected.
void TP::UpdateView(const player::MyRoleData& roleData) {
    for (std::size_t i = 0; i < pageViewArray_.size(); ++i) {
        const bool shown = static_cast<int>(i) == curPageIndex_;
        if (shown) pageViewArray_[i]->Show();
        else pageViewArray_[i]->Hide();
        if (i < pageBtnArray_.size()) {
            engine::GameObject& btn = pageBtnArray_[i]->GetGameObject();
            SetChildActive(btn, "HighLightImage", shown);
            // Talentbookpos_ has three columns, so further page buttons keep the place the prefab
            // gave them.
            if (i < 3) {
                const engine::Vector2 p = Talentbookpos_[shown ? 0 : 1][i];
                btn.GetTransform().SetLocalPosition({p.x, p.y, 0});
            }
        }
    }
    UpdateIsWear(roleData);
    UpdateDetailPanel(roleData);
    ChangedTalentBgSprite(roleData);
    UpdateTalentLevel();
}

void TP::UpdateIsWear(const player::MyRoleData& roleData) {
    // A record without pages leaves the wear marks and names as they were drawn before.
    if (roleData.myTalentPageDataList.empty()) return;
    const std::vector<int> ids = temproledata_ ? temproledata_->GetTalentPage() : roleData.GetTalentPage();
    for (std::size_t i = 0; i < pageViewArray_.size() && i < pageBtnArray_.size(); ++i) {
        engine::GameObject& btn = pageBtnArray_[i]->GetGameObject();
        SetChildActive(btn, "WearBtnObj", true);
        // The first two pages can be worn and show their mark; from the third on the button has a
        // warning text in place of name and count.
        if (i < 2) {
            const bool worn = i < roleData.myTalentPageDataList.size() && roleData.myTalentPageDataList[i]->isWear;
            SetChildActive(btn, "WearBtnObj/Hook", worn);
            SetChildActive(btn, "WearBtnObj/wearText", worn);
        } else {
            SetChildActive(btn, "WearBtnObj", false);
        }
        const bool warn = i >= 2;
        SetChildActive(btn, "nameText", !warn);
        SetChildActive(btn, "numText", !warn);
        SetChildActive(btn, "WarnText", warn);
        if (warn || i >= roleData.myTalentPageDataList.size()) continue;
        if (i < ids.size()) {
            TextAt(btn, "nameText").text = GetTranslationSafely(
                config::TalentPageConfig::GetI2LocalizeTerm(config::TalentPageConfig::Current().Get(ids[i])->Name_I2Localize));
        }
        // Points spent on the page, worked out from the free ones: level 30 with 12 free shows
        // "18/30".
        const int used = roleData.talentLevel - roleData.GetTalentPageCanLevelUpNum(static_cast<int>(i));
        TextAt(btn, "numText").text = std::to_string(used) + "/" + std::to_string(roleData.talentLevel);
        // Only a strengthen tab that has been created (its widgets bound).
        if (auto* strengthen = UIPanelManager::GetPanel<StrengthenSubPanel>()) strengthen->UpdateTalentInfo(roleData);
    }
}

void TP::UpdateDetailPanel(const player::MyRoleData& roleData) {
    if (roleData.myTalentPageDataList.empty() || curPageIndex_ < 0 ||
        static_cast<std::size_t>(curPageIndex_) >= roleData.myTalentPageDataList.size()) {
        return;
    }
    const auto& page = *roleData.myTalentPageDataList[static_cast<std::size_t>(curPageIndex_)];
    // A page without a talent list hides the plan's cost text, the help button and the
    // introduction.
    if (!page.row->TalentID) {
        nokText_->GetGameObject().SetActive(false);
        questionbtn_->GetGameObject().SetActive(false);
        introduceText_->GetGameObject().SetActive(false);
        return;
    }
    const auto& ids = *page.row->TalentID;
    // The selection may come from a page with more nodes. A negative index becomes huge in the
    // cast, so it is caught by the same test and also falls back to 0.
    if (static_cast<std::size_t>(curTalentIndex_) >= ids.size()) curTalentIndex_ = 0;
    if (ids.empty()) return;
    const auto& row = config::TalentConfig::Current().Get(ids[static_cast<std::size_t>(curTalentIndex_)]);
    const int cur = LevelOn(page, row->ID);
    // A level above the row's maximum has no matching text, so the panel keeps what it showed
    // before.
    if (cur > row->Level) return;
    const auto& intro = ListOf(row->Introduce_I2Localize);
    // There is one introduction per level starting at level 1. Level 3 reads entry 2, while level
    // 0 reads entry 0 as a preview of the first level.
    const std::size_t at = cur >= 1 ? static_cast<std::size_t>(cur - 1) : 0;
    if (at < intro.size()) introduceText_->text = TalentText(intro[at]);
    if (auto* nodes = ShownNodes()) {
        for (std::size_t i = 0; i < nodes->size() && i < ids.size(); ++i) {
            const auto& talent = config::TalentConfig::Current().Get(ids[i]);
            std::string reason;
            // The code is worked out afresh for all nodes on each redraw, because one planned
            // point can change what the others allow.
            const int code = player::TalentUtil::CanLevelUpTalent(*talent, roleData, curPageIndex_, reason);
            const int lv = LevelOn(page, talent->ID);
            const bool planned = std::find(simulationAddTalent_.begin(), simulationAddTalent_.end(), static_cast<int>(i)) !=
                                 simulationAddTalent_.end();
            // A node in the plan gets its number coloured, for example a yellow 2 in "2/5", while
            // the others print plain digits.
            const std::string label = (planned ? Colored(lv) : std::to_string(lv)) + "/" + std::to_string(talent->Level);
            (*nodes)[i]->UpdateSelect(static_cast<int>(i) == curTalentIndex_, code, label);
        }
    }
    talentIcon_->sprite = SpriteManager::LoadSpriteForce(row->SpritePath);
    talentName_->text = TalentText(row->Name_I2Localize);
}

void TP::ChangedTalentBgSprite(const player::MyRoleData& roleData) {
    // Emptied before the early returns, so that RecordCommittedLevels never matches against the
    // ids of another page.
    TalentIDList_.clear();
    // Page ids are taken from the working copy even when roleData is the account's record.
    const std::vector<int> ids = temproledata_->GetTalentPage();
    if (curPageIndex_ < 0 || static_cast<std::size_t>(curPageIndex_) >= ids.size()) {
        engine::Logger::Error("TalentSubPanel: page " + std::to_string(curPageIndex_) + " has no page id");
        return;
    }
    const auto& p = config::TalentPageConfig::Current().Get(ids[static_cast<std::size_t>(curPageIndex_)]);
    GetTalentID_ = ListOf(p->TalentID);
    social::SetSprite(*flowerImg_, p->SpritePath);
    social::SetSprite(*flowerlineImg_, p->LineSpritePath);
    const std::string name = GetTranslationSafely(config::TalentPageConfig::GetI2LocalizeTerm(p->Name_I2Localize));
    talentpagename_->text = name;
    TextAt(talentpagename_->GetGameObject(), "Text").text = name;
    if (!p->TalentSpritePath) return;
    const bool unlocked = UIUtils::Account().data().unlockItemSet.contains(kSecondTalent) || isEditor();
    // Bounded by the list of the shown page and by the number of buttons, while the sprites
    // themselves come from each button's own page.
    for (std::size_t j = 0; j < p->TalentSpritePath->size() && j < pageBtnArray_.size(); ++j) {
        engine::GameObject& btn = pageBtnArray_[j]->GetGameObject();
        // The second page is the one that can be locked; its button then loses the flower and gets
        // the lock picture.
        if (j != 1 || unlocked) {
            SetChildActive(btn, "flower", true);
            if (j < ids.size()) {
                const auto& own = ListOf(config::TalentPageConfig::Current().Get(ids[j])->TalentSpritePath);
                // The list holds the background first and the flower second, so a shorter one is
                // left alone.
                if (own.size() > 1) {
                    SpriteAt(btn, "Background", own[0]);
                    SpriteAt(btn, "flower", own[1]);
                }
            }
        } else {
            SetChildActive(btn, "flower", false);
            SpriteAt(btn, "Background", "NewCharacterNotification/talentBookIconBook_lock");
        }
    }
    auto* nodes = ShownNodes();
    const auto& all = getTalentBtnPos();
    const auto positions = all.find(p->ID);
    // Without a page object or a layout the nodes cannot be placed, and the old levels are not
    // recorded either.
    if (nodes == nullptr || positions == all.end()) {
        engine::Logger::Error("TalentSubPanel: talent page " + std::to_string(p->ID) + " has no node layout");
        return;
    }
    engine::Canvas* canvas = engine::Canvas::Of(GetGameObject());
    engine::RectTransform* canvasRect = canvas ? PageRectOf(canvas->GetGameObject()) : nullptr;
    // The account's record has no pages until the game server lays them out at the first talent
    // request (a page level bought before that): its talents then count as not learned.
    const auto& list = roleData.myTalentPageDataList;
    const player::MyTalentPageData* page =
        static_cast<std::size_t>(curPageIndex_) < list.size() ? list[static_cast<std::size_t>(curPageIndex_)].get() : nullptr;
    // A page listing fewer talents (or a page object with fewer nodes) lays out what both have.
    const std::size_t count = std::min({static_cast<std::size_t>(kNodes), GetTalentID_.size(), nodes->size()});
    for (std::size_t i = 0; i < count; ++i) {
        TalentItemView& node = *(*nodes)[i];
        const int id = GetTalentID_[i];
        SpriteAt(node.gameObject(), "flower", config::TalentConfig::Current().Get(id)->SpritePath);
        if (auto* rect = PageRectOf(node.gameObject()); rect && canvasRect) {
            // Positions are given in node order, so node i takes entry i of the layout.
            rect->anchoredPosition = PositionToAnchored(*canvasRect, *rect, positions->second[i]);
        }
        TalentIDList_.push_back(id);
        // Recorded once per talent and not overwritten. This method runs again after each planned
        // point, so with 1 recorded and 3 planned the map must still say 1 for a roll back to
        // work.
        if (!Simulation::TalentLeveldic.contains(id)) Simulation::TalentLeveldic[id] = page ? LevelOn(*page, id) : 0;
    }
}

void TP::UpdateTalentLevel() {
    // Only the first two pages have a level line for the selected node.
    if (curPageIndex_ != 0 && curPageIndex_ != 1) return;
    const player::TalentRow row = NodeRow(curTalentIndex_);
    if (!row) return;
    // The level comes from the working copy, so it includes planned points. NodeRow gave a row
    // above, which means temproledata_ is set.
    const int lv = NodeLevel(*temproledata_, curTalentIndex_);
    const bool planned = std::find(simulationAddTalent_.begin(), simulationAddTalent_.end(), curTalentIndex_) != simulationAddTalent_.end();
    leveltext_->text = "LV " + (planned ? Colored(lv) : std::to_string(lv)) + "/" + std::to_string(row->Level);
}

engine::Vector2 TP::PositionToAnchored(const engine::RectTransform& canvasRect, const engine::RectTransform& rect,
                                      engine::Vector2 axurePos) const {
    // Turns a layout point, which marks the top left corner of a node, into an anchored position.
    // For a node of 80 by 80 with its pivot in the middle on a 1280 by 720 screen, point 414, 465
    // becomes 454, 505 and the result is -186, -145, so left of and below the centre.
    const engine::Vector2 size = rect.sizeDelta;
    const float vx = axurePos.x + rect.pivot.x * size.x;
    // Layout y grows downwards and the pivot counts from the bottom, hence 1 minus the pivot.
    const float vy = axurePos.y + (1.0f - rect.pivot.y) * size.y;
    engine::Canvas* canvas = engine::Canvas::Of(canvasRect.GetGameObject());
    const float screenW = canvas ? static_cast<float>(canvas->ScreenWidth()) : 1280.0f * width_;
    const float screenH = canvas ? static_cast<float>(canvas->ScreenHeight()) : 720.0f * hight_;
    // Brings the screen back to design units, which gives 1280 by 720 as long as the size is the
    // one measured in Awake.
    const float W = screenW / width_;
    const float H = screenH / hight_;
    const engine::Vector3 scale = canvasRect.GetTransform().LocalScale();
    const float dx = (W * 0.5f - vx) * (scale.x / canvasloscalex_);
    const float dy = (vy - H * 0.5f) * (scale.y / canvasloscaley_);
    const engine::Vector2 centre = canvasRect.Position();
    // The centre is added and taken away again, so apart from rounding the result is the negated
    // offset from the middle.
    return {centre.x / canvasxscale_ - dx - centre.x / canvasxscale_, centre.y / canvasyscasle_ - dy - centre.y / canvasyscasle_};
}

void TP::OnTalentItemBtnClick(int index) {
    // Stored before the check for a page, since the methods called below read the selection from
    // this member.
    curTalentIndex_ = index;
    if (!temproledata_ || !ShownPage()) return;
    UpdateDetailPanel(*temproledata_);
    UpdateTalentLevel();
    if (auto* anim = onclicktalentlight_->GetComponent<engine::TweenAnimation>()) anim->SetEnabled(true);
    if (const player::TalentRow row = NodeRow(index)) {
        // A talent listed here is at its maximum. Its buttons are switched off for the node
        // indexes in its list.
        const auto it = Simulation::MaxIndexdic.find(row->ID);
        if (it == Simulation::MaxIndexdic.end()) {
            SetBtnInteractable(true);
        } else if (std::find(it->second.begin(), it->second.end(), index) != it->second.end()) {
            SetBtnInteractable(false);
        }
    }
    // Comes last because it sets the same five objects as SetBtnInteractable, this time from the
    // working copy's levels, so its result is the one that stays.
    UpdateAddAndReduceBtn();
}

// One light serves all nodes. It is moved under the selected node's parent first and positioned
// afterwards, because the node's local position counts from that parent.
void TP::SetOnClickTanlentLight(engine::GameObject& tf) {
    engine::Transform& light = onclicktalentlight_->GetTransform();
    light.SetLocalScale({1, 1, 1});
    light.SetParent(&tf.Parent()->GetTransform(), true);
    light.SetLocalPosition(tf.GetTransform().LocalPosition());
    if (auto* mine = PageRectOf(*onclicktalentlight_)) {
        if (auto* theirs = PageRectOf(tf)) mine->anchoredPosition = theirs->anchoredPosition;
    }
    onclicktalentlight_->SetActive(true);
}

void TP::OnTalentPageBtnClick(int index) {
    const bool unlocked = UIUtils::Account().data().unlockItemSet.contains(kSecondTalent) || isEditor();
    // Pages from the third on are refused with a toast, and so is the second one until it is
    // unlocked or in the editor.
    if (index > 1 || (index == 1 && !unlocked)) {
        Toast("TalentPageNotUnlockedYet");
        return;
    }
    if (!temproledata_ || static_cast<std::size_t>(index) >= temproledata_->myTalentPageDataList.size()) return;
    if (static_cast<std::size_t>(index) < pageBtnArray_.size()) {
        const engine::Vector3 at = pageBtnArray_[static_cast<std::size_t>(index)]->GetTransform().LocalPosition();
        const engine::Vector3 own = resetBtn_->GetTransform().LocalPosition();
        // Keeps the reset button beside the chosen page button: with that button at x -240 it
        // moves to x -154, while its own y and z stay.
        resetBtn_->GetTransform().SetLocalPosition({at.x + 86.0f, own.y, own.z});
    }
    // Must run before curPageIndex_ changes: it restores the recorded levels on the shown page,
    // which has to be the one the player is leaving.
    RefreshInterface();
    curPageIndex_ = index;
    curTalentIndex_ = 0;
    TalentNumColor_ = ColorEnum::white;
    // The plan belongs to the old page, and its node indexes would point at other talents on the
    // new one.
    simulationAddTalent_.clear();
    simulationAddTalentID_.clear();
    // Adds the new page's maxed talents to MaxIndexdic before the node selection at the end asks
    // for them.
    UpdateBtnShow();
    UpdateView(*temproledata_);
    Totaltalent_ = 0;
    RefreshTotal();
    GetTalentPageType(*temproledata_);
    CanLevelUpTotalTalentNum_ = temproledata_->GetTalentPageCanLevelUpNum(curPageIndex_);
    GetTalentPageLevel(*temproledata_);
    SetResetBtn(true);
    // Selecting the first node also redraws the detail panel and the buttons for the new page.
    OnTalentItemBtnClick(0);
}

void TP::OnWearBtnClick(int index) {
    if (!temproledata_ || index < 0 || static_cast<std::size_t>(index) >= temproledata_->myTalentPageDataList.size()) return;
    const auto& pages = temproledata_->myTalentPageDataList;
    const auto& target = pages[static_cast<std::size_t>(index)];
    if (isEditor()) {
        for (const auto& page : pages) {
            // One page per Type can be worn, so wearing this one takes the mark off the others of
            // its type and leaves other types alone.
            if (page != target && page->row->Type == target->row->Type) page->isWear = false;
        }
        target->isWear = true;
        UpdateIsWear(*temproledata_);
        return;
    }
    // The marks are shared with the account's record: they change when the server agrees (the
    // account store marks them from the reply), so a refusal leaves them as they were.
    net::C2S_WearTalenPage m;
    m.uid = UIUtils::Account().userId();
    m.role = temproledata_->role;
    m.talentPageId = target->row->ID;
    UIUtils::Account().net().SendMessage(m, false);
}

void TP::OnWearTalentPageCallBack(const net::S2C_WearTalenPage& reply) {
    if (reply.rtCode != net::ApiMessage::kSuccess) {
        engine::Logger::Info("穿戴失败！！！！");
        return;
    }
    const player::RolePtr record = AccountRole(reply.role.value_or(""));
    // Draws from the account's record, whose wear marks reflect the server's answer.
    if (record) UpdateView(*record);
}

// ---- planning and learning ---------------------------------------------------------------------

void TP::UpdateAddAndReduceBtn() {
    const player::TalentRow row = NodeRow(curTalentIndex_);
    if (!row) return;
    const int add = Simulation::GetAddTalentNum(*temproledata_, curPageIndex_, curTalentIndex_);
    const int red = Simulation::GetReduceTalentNum(*temproledata_, curPageIndex_, curTalentIndex_);
    const int lv = NodeLevel(*temproledata_, curTalentIndex_);
    // A talent without a recorded level counts as recorded at 0.
    const auto rec = Simulation::TalentLeveldic.find(row->ID);
    const int recorded = rec == Simulation::TalentLeveldic.end() ? 0 : rec->second;
    const int tl = temproledata_->talentLevel;
    // A point can be taken back when it belongs to the plan. With 2 recorded, level 3 offers the
    // reduce button and level 2 does not, since learned points are returned by a reset instead.
    const bool canReduce = lv > recorded || (lv != recorded && red == 0);
    reduceBtn_->GetGameObject().SetActive(tl > 0 && canReduce);
    addBtn_->GetGameObject().SetActive(tl > 0 && add == 0);
    maxBtn_->GetGameObject().SetActive(tl > 0 && add == 0);
    // With talent level 0, or when nothing can be added or taken back, the icon gives way to the
    // text object.
    const bool holder = tl > 0 && (add == 0 || canReduce);
    iconHolder_->SetActive(holder);
    unshowTxt_->SetActive(!holder);
}

// Switches the three plan buttons and the icon together, and the replacement text the opposite
// way.
void TP::SetBtnInteractable(bool IsInter) {
    reduceBtn_->GetGameObject().SetActive(IsInter);
    addBtn_->GetGameObject().SetActive(IsInter);
    maxBtn_->GetGameObject().SetActive(IsInter);
    iconHolder_->SetActive(IsInter);
    unshowTxt_->SetActive(!IsInter);
}

void TP::UpdateBtnShow() {
    const player::TalentPagePtr page = ShownPage();
    if (!page || !page->row) return;
    const auto& ids = ListOf(page->row->TalentID);
    if (auto* nodes = ShownNodes()) {
        for (std::size_t i = 0; i < nodes->size() && i < ids.size(); ++i) {
            const auto& row = config::TalentConfig::Current().Get(ids[i]);
            // The check for an existing entry keeps repeated calls from adding the same node
            // again.
            if (LevelOn(*page, row->ID) == row->Level && !Simulation::MaxIndexdic.contains(row->ID)) {
                Simulation::AddMaxdic(row->ID, static_cast<int>(i));
            }
        }
    }
    const player::TalentRow selected = NodeRow(curTalentIndex_);
    if (!selected) return;
    const auto it = Simulation::MaxIndexdic.find(selected->ID);
    if (it != Simulation::MaxIndexdic.end()) {
        // A maxed selection loses its buttons, and the return below keeps the defaults for an open
        // node from switching them on again.
        if (std::find(it->second.begin(), it->second.end(), curTalentIndex_) != it->second.end()) SetBtnInteractable(false);
        return;
    }
    SetBtnInteractable(true);
    // Nothing is planned on a freshly opened page, so there is no point to take back.
    reduceBtn_->GetGameObject().SetActive(false);
    if (curTalentIndex_ == 0) iconHolder_->SetActive(true);
    unshowTxt_->SetActive(curTalentIndex_ != 0);
}

void TP::OnClickAddBtn() {
    const player::TalentRow row = NodeRow(curTalentIndex_);
    if (!row) return;
    const int add = Simulation::GetAddTalentNum(*temproledata_, curPageIndex_, curTalentIndex_);
    TalentNumColor_ = ColorEnum::yellow;
    if (NodeLevel(*temproledata_, curTalentIndex_) >= row->Level) return;
    // Running out of free points does not stop the planning: the total then turns red in
    // RefreshTotal and the confirm is refused with a toast.
    if (add == player::TalentUtil::kCanLevelUp || add == player::TalentUtil::kNoFreePoint) {
        if (std::find(simulationAddTalent_.begin(), simulationAddTalent_.end(), curTalentIndex_) == simulationAddTalent_.end()) {
            // Holds each planned node once, for colours and effects, while simulationAddTalentID_
            // holds one entry per point. Two points on node 3 give one index, two equal IDs and a
            // Totaltalent_ of 2. The index must be in before UpdateView, which colours by it.
            simulationAddTalent_.push_back(curTalentIndex_);
        }
        player::TalentUtil::AddTalent(*temproledata_, curPageIndex_, row);
        simulationAddTalentID_.push_back(row->ID);
        ++Totaltalent_;
        UpdateView(*temproledata_);
    }
    RefreshTotal();
    SetResetBtn(false);
    // Shows the confirm button after RefreshTotal, which hides it when the total is below 1.
    UpgradeDetermine_->SetActive(true);
    UpdateAddAndReduceBtn();
}

void TP::OnClickMaxBtn() {
    TalentNumColor_ = ColorEnum::yellow;
    const player::TalentRow row = NodeRow(curTalentIndex_);
    if (!row) return;
    const int add = Simulation::GetAddTalentNum(*temproledata_, curPageIndex_, curTalentIndex_);
    const int lv = NodeLevel(*temproledata_, curTalentIndex_);
    if (lv >= row->Level) return;
    if (add == player::TalentUtil::kCanLevelUp) {
        if (std::find(simulationAddTalent_.begin(), simulationAddTalent_.end(), curTalentIndex_) == simulationAddTalent_.end()) {
            simulationAddTalent_.push_back(curTalentIndex_);
        }
        // The first step alone is checked for free points; the loop then plans all the way to the
        // maximum. At level 1 of 5 with 2 points free it plans 4, which shows in red and is
        // refused on confirm.
        for (int k = lv; k < row->Level; ++k) {
            player::TalentUtil::AddTalent(*temproledata_, curPageIndex_, row);
            simulationAddTalentID_.push_back(row->ID);
            ++Totaltalent_;
            UpdateView(*temproledata_);
        }
    }
    RefreshTotal();
    SetResetBtn(false);
    UpgradeDetermine_->SetActive(true);
    UpdateAddAndReduceBtn();
}

void TP::OnClickReduceBtn() {
    const player::TalentRow row = NodeRow(curTalentIndex_);
    if (!row) return;
    const int red = Simulation::GetReduceTalentNum(*temproledata_, curPageIndex_, curTalentIndex_);
    const int lv = NodeLevel(*temproledata_, curTalentIndex_);
    const auto rec = Simulation::TalentLeveldic.find(row->ID);
    const int recorded = rec == Simulation::TalentLeveldic.end() ? 0 : rec->second;
    // Takes the node out of the coloured set; the IDs of single points are handled separately
    // further down.
    auto unplan = [this] {
        const auto it = std::find(simulationAddTalent_.begin(), simulationAddTalent_.end(), curTalentIndex_);
        if (it != simulationAddTalent_.end()) simulationAddTalent_.erase(it);
    };
    // At the recorded level there is no planned point on this node, so nothing is taken away.
    if (lv == 0 || lv == recorded) {
        unplan();
        UpgradeDetermine_->SetActive(false);
        return;
    }
    // TalentUtil refuses to lower this talent at the moment, so the plan stays as it is and the
    // total is drawn again.
    if (red != 0) {
        RefreshTotal();
        return;
    }
    if (recorded < lv) player::TalentUtil::ReduceTalent(*temproledata_, curPageIndex_, *row);
    const int now = NodeLevel(*temproledata_, curTalentIndex_);
    // Planned points remain on this node, so it stays in the plan and the confirm button stays up.
    if (now != recorded && now != 0) {
        UpgradeDetermine_->SetActive(true);
    } else {
        unplan();
        // The tab leaves planning only when no other node has planned points either; the colour,
        // confirm and reset buttons then go back to their resting state.
        if (simulationAddTalent_.empty()) {
            TalentNumColor_ = ColorEnum::white;
            UpgradeDetermine_->SetActive(false);
            SetResetBtn(true);
        }
    }
    if (const auto it = std::find(simulationAddTalentID_.begin(), simulationAddTalentID_.end(), row->ID); it != simulationAddTalentID_.end()) {
        // One entry goes for the one point taken back; further points planned on the same talent
        // keep theirs.
        simulationAddTalentID_.erase(it);
    }
    --Totaltalent_;
    UpdateView(*temproledata_);
    UpdateAddAndReduceBtn();
    RefreshTotal();
}

void TP::RefreshTotal() {
    // With no planned points the cost text, the help button and the confirm button are hidden
    // together.
    if (Totaltalent_ < 1) {
        nokText_->GetGameObject().SetActive(false);
        questionbtn_->GetGameObject().SetActive(false);
        UpgradeDetermine_->SetActive(false);
        return;
    }
    nokText_->GetGameObject().SetActive(true);
    questionbtn_->GetGameObject().SetActive(true);
    // CanLevelUpTotalTalentNum_ is not recounted while planning, so it is the number of points
    // free before the plan. With 3 free, a plan of 4 is shown in red.
    const std::string value = CanLevelUpTotalTalentNum_ < Totaltalent_ ? "<color=red>" + std::to_string(Totaltalent_) + "</color>"
                                                                        : std::to_string(Totaltalent_);
    nokText_->text = core::Format(BaseText("ConsumeTalentDust", 0), value);
}

// Makes the levels in roleData the new base for a roll back, and locks talents that have reached
// their maximum. It relies on TalentIDList_ from the last ChangedTalentBgSprite, so it has to run
// with the same page shown.
void TP::RecordCommittedLevels(const player::MyRoleData& roleData) {
    const auto* nodes = ShownNodes();
    if (!nodes || curPageIndex_ < 0 || static_cast<std::size_t>(curPageIndex_) >= roleData.myTalentPageDataList.size()) return;
    const auto& page = *roleData.myTalentPageDataList[static_cast<std::size_t>(curPageIndex_)];
    const auto& ids = ListOf(page.row->TalentID);
    for (std::size_t i = 0; i < nodes->size() && i < ids.size(); ++i) {
        const auto& row = config::TalentConfig::Current().Get(ids[i]);
        const int lv = LevelOn(page, row->ID);
        // Overwrites on purpose, unlike ChangedTalentBgSprite: a confirmed plan must not be undone
        // when the page is left.
        Simulation::TalentLeveldic[row->ID] = lv;
        if (lv != row->Level) continue;
        for (std::size_t k = 0; k < TalentIDList_.size(); ++k) {
            if (TalentIDList_[k] == row->ID) Simulation::AddMaxdic(row->ID, static_cast<int>(k));
        }
        const auto& locked = Simulation::MaxIndexdic[row->ID];
        if (std::find(locked.begin(), locked.end(), curTalentIndex_) != locked.end()) SetBtnInteractable(false);
    }
}

void TP::OnUpGradeBtnClick() {
    if (!ShownPage()) return;
    TalentNumColor_ = ColorEnum::white;
    // One ID is stored per planned point, so the size of the list is the price of the plan.
    const bool shortOfPoints = CanLevelUpTotalTalentNum_ < static_cast<int>(simulationAddTalentID_.size());
    if (isEditor()) {
        if (!shortOfPoints) RecordCommittedLevels(*temproledata_);
        // In the editor there is no server to ask, so the working copy is written straight to the
        // window's role.
        TaskMyRoData();
        UpdateView(*temproledata_);
        GetTalentPageLevel(*temproledata_);
        Totaltalent_ = 0;
        RefreshTotal();
        if (auto* nodes = ShownNodes()) {
            for (int i : simulationAddTalent_) {
                if (static_cast<std::size_t>(i) < nodes->size()) (*nodes)[static_cast<std::size_t>(i)]->ShowOrHideEffect();
            }
        }
        simulationAddTalent_.clear();
    } else if (shortOfPoints) {
        Toast("LackofTalent");
        curTalentIndex_ = 0;
        Totaltalent_ = 0;
        // Takes the whole plan back to the recorded levels and redraws, so the player starts again
        // from what is really learned.
        RefreshTalentpoint();
    } else if (!simulationAddTalentID_.empty()) {
        // An empty plan is nothing to learn: the server would refuse it.
        net::C2S_LearnNewTalent m;
        m.uid = UIUtils::Account().userId();
        m.role = temproledata_->role;
        m.talentPageId = ShownPage()->row->ID;
        // A talent planned for two levels appears twice, which is how the request says how many
        // points it gets.
        m.talentIdArray = std::vector<int32_t>(simulationAddTalentID_.begin(), simulationAddTalentID_.end());
        UIUtils::Account().net().SendMessage(m, false);
    }
    CanLevelUpTotalTalentNum_ = temproledata_->GetTalentPageCanLevelUpNum(curPageIndex_);
    // The IDs are already in the message. simulationAddTalent_ is kept on this path, because the
    // reply handler needs it to play the effect on the learned nodes.
    simulationAddTalentID_.clear();
    SetResetBtn(true);
    UpgradeDetermine_->SetActive(false);
    nokText_->GetGameObject().SetActive(false);
    questionbtn_->GetGameObject().SetActive(false);
}

void TP::OnLearnNewTalentCallBack(const net::S2C_LearnNewTalent& reply) {
    const player::RolePtr record = AccountRole(reply.role.value_or(""));
    if (!record || !temproledata_) return;
    if (reply.rtCode == net::ApiMessage::kSuccess) {
        if (CanLevelUpTotalTalentNum_ >= static_cast<int>(simulationAddTalentID_.size())) RecordCommittedLevels(*record);
        // Brings the window's role in line with the working copy before the redraw.
        TaskMyRoData();
        UpdateView(*record);
        GetTalentPageLevel(*record);
        UpdateAddAndReduceBtn();
        Totaltalent_ = 0;
        if (auto* nodes = ShownNodes()) {
            for (int i : simulationAddTalent_) {
                // Plays the effect on the planned nodes and checks each index, since the shown
                // page may have changed since the request.
                if (static_cast<std::size_t>(i) < nodes->size()) (*nodes)[static_cast<std::size_t>(i)]->ShowOrHideEffect();
            }
        }
        simulationAddTalent_.clear();
        std::string ids;
        // Joins the learned IDs with semicolons for the log, for example "12;12;15"; a reply
        // without a list gives an empty text.
        for (int id : reply.talentIdArray.value_or(std::vector<int32_t>{})) ids += (ids.empty() ? "" : ";") + std::to_string(id);
        if (CharacterServices().logEvent) CharacterServices().logEvent(kNewTalentPointEvent, {"0", ids});
        return;
    }
    // Refused: the plan put on the shared page goes back to the recorded levels, and the tab goes
    // on with the account's record.
    if (const player::RolePtr window = myRoleData();
        window && curPageIndex_ >= 0 && static_cast<std::size_t>(curPageIndex_) < window->myTalentPageDataList.size()) {
        auto& list = window->myTalentPageDataList[static_cast<std::size_t>(curPageIndex_)]->myTalentDataList;
        for (const auto& [id, level] : Simulation::TalentLeveldic) {
            for (const auto& t : list) {
                if (t->talentId == id) t->level = level;
            }
        }
        // A talent the plan brought onto the page had no level before it.
        std::erase_if(list, [](const player::TalentPtr& t) { return t->level <= 0; });
    }
    CanLevelUpTotalTalentNum_ = curPageIndex_ >= 0 && static_cast<std::size_t>(curPageIndex_) < record->myTalentPageDataList.size()
                                    ? record->GetTalentPageCanLevelUpNum(curPageIndex_)
                                    : 0;
    Totaltalent_ = 0;
    // From here the tab works on the account's record itself, not on a copy, until the next show
    // makes a new one.
    temproledata_ = record;
    simulationAddTalentID_.clear();
    // Cleared before the redraw, so that UpdateView records the levels of the account's record as
    // the new base.
    Simulation::TalentLeveldic.clear();
    Simulation::MaxIndexdic.clear();
    UpdateView(*record);
    GetTalentPageLevel(*record);
    GetTotalTalent();
}

// Drops the plan completely: levels go back to the recorded ones, talents that fall to 0 leave the
// page, and the tab is redrawn. TalentLeveldic must still be filled when this runs.
void TP::RefreshTalentpoint() {
    const player::TalentPagePtr page = ShownPage();
    if (!page) return;
    auto& list = page->myTalentDataList;
    for (const auto& t : list) {
        const auto rec = Simulation::TalentLeveldic.find(t->talentId);
        t->level = rec == Simulation::TalentLeveldic.end() ? 0 : rec->second;
    }
    // Runs from the back, so erasing an entry does not shift those still to be visited.
    for (std::size_t i = list.size(); i-- > 0;) {
        if (list[i]->level == 0) list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    UpdateView(*temproledata_);
    RefreshTotal();
    UpdateAddAndReduceBtn();
    // Forgotten last, after the redraw above has read it.
    simulationAddTalent_.clear();
}

// The quiet form of the roll back: it restores levels but neither redraws nor removes talents at
// 0, and leaves a talent without a record alone. Callers redraw when they need to.
void TP::RefreshInterface() {
    simulationAddTalentID_.clear();
    const player::TalentPagePtr page = ShownPage();
    // With no recorded levels there is nothing to go back to.
    if (!page || Simulation::TalentLeveldic.empty()) return;
    for (const auto& t : page->myTalentDataList) {
        const auto rec = Simulation::TalentLeveldic.find(t->talentId);
        if (rec != Simulation::TalentLeveldic.end()) t->level = rec->second;
    }
}

void TP::TaskMyRoData() {
    const player::RolePtr window = myRoleData();
    // After a refused learn the working copy can be the very object the window shows, and there is
    // then nothing to copy.
    if (!window || !temproledata_ || window.get() == temproledata_.get()) return;
    // Copies the list of page pointers, so both roles share the page objects afterwards.
    window->myTalentPageDataList = temproledata_->myTalentPageDataList;
    window->myTalentDataList = temproledata_->myTalentDataList;
    window->talentArray = temproledata_->talentArray;
    window->talentPageArray = temproledata_->talentPageArray;
    window->talentLevel = temproledata_->talentLevel;
    window->talentExperience = temproledata_->talentExperience;
    window->normalTalentLevel = temproledata_->normalTalentLevel;
}

void TP::OnClickRestBtn() {
    if (!ShownPage()) return;
    if (isEditor()) {
        TaskMyRoData();
        // Resets the page in the working copy and, on the next line, through the window's role as
        // well, so both agree.
        player::TalentUtil::ResetTalentPage(*temproledata_, curPageIndex_);
        if (const player::RolePtr window = myRoleData()) player::TalentUtil::ResetTalentPage(*window, curPageIndex_);
        simulationAddTalent_.clear();
        simulationAddTalentID_.clear();
        curTalentIndex_ = 0;
        Totaltalent_ = 0;
        TalentNumColor_ = ColorEnum::white;
        // The old levels are forgotten before UpdateView, which then records those left after the
        // reset. Otherwise leaving the page would bring the old levels back.
        Simulation::TalentLeveldic.clear();
        Simulation::MaxIndexdic.clear();
        UpdateView(*temproledata_);
        GetTalentPageLevel(*temproledata_);
        GetTalentPageType(*temproledata_);
        UpdateBtnShow();
        RefreshTotal();
    } else {
        TaskMyRoData();
        const auto& cost = config::BaseSettingConfig::Current().Get("ResetTalentPageTalent");
        const player::RolePtr window = myRoleData();
        const std::string role = window->role.value_or("");
        const int pageId = window->myTalentPageDataList.at(static_cast<std::size_t>(curPageIndex_))->row->ID;
        // The reset costs something, so the request is sent from the callback. Role and page ID
        // are captured by value, so switching pages while the prompt is open does not change which
        // page is reset.
        UIUtils::ShowToastToBuy(ListOf(cost->Value3).at(0), ListOf(cost->Value4).at(0), [role, pageId] {
            net::C2S_ResetNewTalent m;
            m.uid = UIUtils::Account().userId();
            m.role = role;
            m.talentPageId = pageId;
            UIUtils::Account().net().SendMessage(m, false);
        });
    }
    CanLevelUpTotalTalentNum_ = temproledata_->GetTalentPageCanLevelUpNum(curPageIndex_);
}

void TP::OnResetNewTalentCallBack(const net::S2C_ResetNewTalent& reply) {
    // A refused reset changes nothing in the tab.
    if (reply.rtCode != net::ApiMessage::kSuccess) return;
    const player::RolePtr record = AccountRole(reply.role.value_or(""));
    if (!record) return;
    simulationAddTalent_.clear();
    simulationAddTalentID_.clear();
    curTalentIndex_ = 0;
    Totaltalent_ = 0;
    TalentNumColor_ = ColorEnum::white;
    // As in the editor's reset, this comes before UpdateView so that the levels in the account's
    // record become the new base.
    Simulation::TalentLeveldic.clear();
    Simulation::MaxIndexdic.clear();
    UpdateView(*record);
    GetTalentPageLevel(*record);
    GetTalentPageType(*record);
    UpdateBtnShow();
    RefreshTotal();
    // The strengthen tab shows talent figures too, and is told only if it has been created.
    if (auto* strengthen = UIPanelManager::GetPanel<StrengthenSubPanel>()) strengthen->UpdateTalentInfo(*record);
}

void TP::OnLearnBtnClick() {
    if (!isEditor()) return;
    const player::TalentRow row = NodeRow(curTalentIndex_);
    if (!row) return;
    std::string reason;
    // Learns one level directly, without a plan or confirm step. Here the reason text is used: it
    // goes to the log when the talent cannot be raised.
    if (player::TalentUtil::CanLevelUpTalent(*row, *temproledata_, curPageIndex_, reason) != 0) {
        engine::Logger::Error("OnLearnBtnClick " + reason);
        return;
    }
    player::TalentUtil::AddTalent(*temproledata_, curPageIndex_, row);
    UpdateView(*temproledata_);
}

// ---- talent levels -----------------------------------------------------------------------------

int TP::TalentLevelKey(int roleIndex, int pageType, int talentLevel) {
    // Builds the config key for the step to the next level, hence the last + 1. Role index 2, page
    // type 1 and talent level 5 give 30000 + 1000 + 6 = 31006.
    return 10000 * (roleIndex + 1) + 1000 * pageType + talentLevel + 1;
}

void TP::GetTalentPageLevel(const player::MyRoleData& roleData) {
    if (curPageIndex_ < 0 || static_cast<std::size_t>(curPageIndex_) >= roleData.myTalentPageDataList.size()) return;
    CanLevelUpTotalTalentNum_ = roleData.GetTalentPageCanLevelUpNum(curPageIndex_);
    // Prints free points over the talent level, and resets the count a new plan is measured
    // against.
    talentleveltext_->text = std::to_string(CanLevelUpTotalTalentNum_) + "/" + std::to_string(roleData.talentLevel);
}

void TP::GetTalentPageType(const player::MyRoleData& roleData) {
    // Emptied before the early returns, so GetIsSendMessage does not check costs left from another
    // page or level.
    MoneyNumList_.clear();
    MoneyTypeList_.clear();
    const player::TalentPagePtr page = ShownPage();
    if (!page) return;
    const int roleIndex = player::UserDataManager::CharacterNameIndex(roleData.role.value_or(""));
    // A missing row is a normal case and means there is no next level, so TryGet is used and the
    // tab switches to its full-level display.
    const auto row = config::NewTalentLevelConfig::Current().TryGet(TalentLevelKey(roleIndex, page->row->Type, roleData.talentLevel));
    if (!row) {
        for (auto& item : AllMoneyTypelist_) item->SetActive(false);
        ChangeUpTalentPage(true);
        return;
    }
    ChangeUpTalentPage(false);
    const auto& amounts = ListOf(row->Config);
    const auto& types = ListOf(row->Moneytype);
    for (std::size_t i = 0; i < amounts.size(); ++i) {
        // Cost items are cloned when first needed and reused afterwards, so the list grows to the
        // largest number of costs seen.
        if (i >= AllMoneyTypelist_.size()) {
            engine::GameObject& clone = GetWorld().Instantiate(MoneyTypeImage_->GetGameObject(), allmoney_.Get());
            clone.GetTransform().SetLocalScale({1, 1, 1});
            AllMoneyTypelist_.emplace_back(&clone);
        }
        // Amounts and types are matched by position. A type list shorter than the amounts throws
        // here.
        const int type = types.at(i);
        MoneyNumList_.push_back(amounts[i]);
        MoneyTypeList_.push_back(type);
        engine::GameObject& item = *AllMoneyTypelist_[i];
        // The money's name in its colour.
        engine::Text& name = TextAt(item, "name");
        const auto& material = config::MaterialConfig::Current().Get(type);
        name.text = GetTranslationSafely(config::MaterialConfig::GetI2LocalizeTerm(material->Name_I2Localize));
        name.color = UIUtils::GetMoneyColorNew(type);
        UIUtils::SetMoneyCostTextNew(TextAt(item, "num"), type, amounts[i], true);
        if (auto* image = item.GetComponent<engine::Image>()) UIUtils::SetMoneySpriteNew(*image, type, 0);
        item.SetActive(true);
    }
    // Items left over from a page with more costs are hidden, not destroyed, and serve again
    // later.
    for (std::size_t i = amounts.size(); i < AllMoneyTypelist_.size(); ++i) AllMoneyTypelist_[i]->SetActive(false);
}

// IsShow means the full-level mark is shown; the level-up button is always the opposite.
void TP::ChangeUpTalentPage(bool IsShow) {
    fullscale_->SetActive(IsShow);
    uptalentpageBtn_->GetGameObject().SetActive(!IsShow);
}

void TP::OnClickTalentpageBtn() {
    if (isEditor() || !temproledata_) return;
    // The mark set by ChangeUpTalentPage doubles as the test for the highest level, so no request
    // goes out without a next level.
    if (fullscale_->ActiveInHierarchy()) {
        Toast("TalentPageFulllevel");
        return;
    }
    // Checks the costs on this side first, which also tells the player what is short.
    if (!GetIsSendMessage()) return;
    const player::TalentPagePtr page = ShownPage();
    if (!page) return;
    net::C2S_LevelUpNewTalent m;
    m.uid = UIUtils::Account().userId();
    m.role = temproledata_->role;
    // The level is raised for the page's Type, so the request carries that and no page ID.
    m.type = page->row->Type;
    UIUtils::Account().net().SendMessage(m, false);
}

// Takes the same path as a click, with the same checks.
void TP::OnGuideClickTalentpageBtn() { OnClickTalentpageBtn(); }

// These three give null until Awake has bound the buttons, so callers have to check before use.
engine::GameObject* TP::uptalentpageBtn() const { return uptalentpageBtn_ ? &uptalentpageBtn_->GetGameObject() : nullptr; }
engine::GameObject* TP::addBtn() const { return addBtn_ ? &addBtn_->GetGameObject() : nullptr; }
engine::GameObject* TP::upgradeBtn() const { return upgradeBtn_ ? &upgradeBtn_->GetGameObject() : nullptr; }

bool TP::GetIsSendMessage() const {
    for (std::size_t i = 0; i < MoneyTypeList_.size() && i < MoneyNumList_.size(); ++i) {
        if (!UIUtils::Account().IsMoneyEnough(MoneyTypeList_[i], MoneyNumList_[i])) {
            // Stops at the first money that falls short, so the player sees one message even if
            // several are missing. With no costs listed the result is true.
            UIUtils::ShowToastMoneyNotEnough(MoneyTypeList_[i]);
            return false;
        }
    }
    return true;
}

void TP::OnLevelUpNewTalentCallBack(const net::S2C_LevelUpNewTalent& reply) {
    if (reply.rtCode == net::ApiMessage::kSuccess) {
        const player::RolePtr record = AccountRole(reply.role.value_or(""));
        if (!record || !temproledata_) return;
        // The free points and the old level are saved before the new level is written below;
        // LevelUpTalentPange needs both to work out the gain.
        recordTalentLevel_ = CanLevelUpTotalTalentNum_;
        recordTalentPageLevel_ = temproledata_->talentLevel;
        // Keeps the working copy's level in step with the record, because UpdateAddAndReduceBtn
        // reads it from there.
        temproledata_->talentLevel = record->talentLevel;
        UpdateView(*record);
        LevelUpTalentPange(*record);
        // Fetches the costs of the following level, or switches to the full-level display.
        GetTalentPageType(*record);
        UpdateAddAndReduceBtn();
        Popups::ShowToast(GetTranslationSafely("天赋金尘提升成功"));
        if (CharacterServices().logEvent) {
            CharacterServices().logEvent(kNewTalentLevelEvent, {"0", reply.role.value_or(""), std::to_string(record->talentLevel)});
        }
    } else if (reply.rtCode == kHeroLocked) {
        Toast("Unlockedcharacter");
    } else if (reply.rtCode == kPageLocked) {
        Toast("TalentPageNotExist");
    }
}

void TP::LevelUpTalentPange(const player::MyRoleData& roleData) {
    // Adds the gained levels to the old count instead of counting the page again. With 3 points
    // free and the level going from 10 to 12, the label reads "5/12".
    recordTalentLevel_ += roleData.talentLevel - recordTalentPageLevel_;
    CanLevelUpTotalTalentNum_ = recordTalentLevel_;
    talentleveltext_->text = std::to_string(recordTalentLevel_) + "/" + std::to_string(roleData.talentLevel);
    // A plan that was too large may now be covered, so its total is drawn again and can lose its
    // red colour.
    RefreshTotal();
}

}  // namespace ui
