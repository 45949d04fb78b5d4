// The recharge panel's transfer reward pages: reward boxes opened by days since the transfer,
// skins and cards exchanged. What a box or an exchange grants is the game server's answer.

#include <cctype>
#include <ctime>
#include <stdexcept>

#include "config/tables/SkinConfig.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/timers/VessaTimerManager.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/render/Animator.h"
#include "player/store/UserDataManager.h"
#include "session/LogManager.h"
#include "ui/common/GoodsItem.h"
#include "ui/common/Popups.h"
#include "ui/common/UIUtils.h"
#include "ui/shop/Recharge.h"
#include "ui/shop/RechargeRewards.h"
#include "ui/social/SocialWidgets.h"
#include "ui/widgets/UtilsView.h"

namespace ui {

std::string LocalizedEntry(const std::string& rowId, std::size_t index);

namespace {

constexpr int kTransferOk = 2001;
constexpr int kBoxesTab = 8, kSkinsTab = 9, kCardsTab = 10;
constexpr std::array<int, 3> kBoxDays = {6, 13, 29};  // a box opens once `day` is above its entry

using core::Utils::GetTranslationSafely;

engine::GameObject* Child(engine::GameObject& go, const std::string& path) { return go.Find(path); }

engine::GameObject& NeedObject(engine::GameObject& go, const std::string& path) {
    engine::GameObject* c = go.Find(path);
    if (c == nullptr) throw std::runtime_error("NewRechargeNotification: \"" + go.Name() + "\" lacks \"" + path + "\"");
    return *c;
}

template <class T>
T& Need(engine::GameObject& go, const std::string& path) {
    engine::GameObject* c = go.Find(path);
    T* part = c ? c->GetComponent<T>() : nullptr;
    if (part == nullptr) throw std::runtime_error("NewRechargeNotification: \"" + go.Name() + "\" lacks \"" + path + "\"");
    return *part;
}

std::vector<int> IntsOf(const std::optional<std::vector<int32_t>>& v) {
    return v ? std::vector<int>(v->begin(), v->end()) : std::vector<int>{};
}

std::vector<std::string> TextsOf(const std::optional<std::vector<std::optional<std::string>>>& v) {
    std::vector<std::string> out;
    if (v) {
        for (const auto& s : *v) out.push_back(s.value_or(""));
    }
    return out;
}

std::string Joined(const std::vector<std::string>& parts) {
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) out += (i ? ";" : "") + parts[i];
    return out;
}

std::string JoinedInts(const std::optional<std::vector<int32_t>>& v) {
    std::vector<std::string> parts;
    for (int n : IntsOf(v)) parts.push_back(std::to_string(n));
    return Joined(parts);
}

}  // namespace

std::string NewRechargeNotification::TransferTimeText(int64_t seconds) {
    if (seconds < 1) return GetTranslationSafely("TransferInfo_02");
    return GetTranslationSafely("TransferInfo_01") + "<color=#F7C323>" + std::to_string(seconds / 86400) + "</color>" +
           LocalizedEntry("Day", 0) + "<color=#F7C323>" + std::to_string((seconds % 86400) / 3600) + "</color>" +
           LocalizedEntry("Hour", 0);
}

std::pair<std::string, std::string> NewRechargeNotification::SplitSkinId(const std::string& id) {
    // The skin number is every trailing digit: "Hunter12" is skin 12 of "Hunter".
    std::size_t cut = id.size();
    while (cut > 0 && std::isdigit(static_cast<unsigned char>(id[cut - 1]))) --cut;
    return {id.substr(0, cut), id.substr(cut)};
}

std::string NewRechargeNotification::TodayText() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y%m%d", &local);
    return text;
}

void NewRechargeNotification::BuildTransferPages() {
    engine::Ref<NewRechargeNotification> self(this);
    engine::GameObject& boxes = *viewarray_[kBoxesTab];
    boxTimeText_ = &Need<engine::Text>(boxes, "TimeText");
    for (int i = 1; i <= 3; ++i) {
        engine::Button& b = Need<engine::Button>(boxes, "BoxRow/BoxImg" + std::to_string(i));
        b.onClick.Connect([self, i] {
            if (self) self->OnClickBoxBtn(i - 1);
        });
        boxBtns_.emplace_back(&b);
        boxMarks_.emplace_back(&NeedObject(boxes, "Marks/IsGetGroup" + std::to_string(i)));
        dayIcons_.emplace_back(&NeedObject(boxes, "DayIcons/DayIcon" + std::to_string(i)));
    }
    if (engine::GameObject* panel = Child(boxes, "RewardPanel")) {
        for (engine::GameObject* row : core::Utils::FindComponentArray<engine::GameObject>(panel->GetTransform(), "RewardShowGroup", -1)) {
            rewardRows_.emplace_back(row);
        }
    }

    engine::GameObject& skins = *viewarray_[kSkinsTab];
    skinCountText_ = &Need<engine::Text>(skins, "Count");
    if (engine::GameObject* cells = Child(skins, "Cells")) {
        for (engine::GameObject* cell : core::Utils::FindComponentArray<engine::GameObject>(cells->GetTransform(), "ExchangeItem", -1)) {
            const int index = static_cast<int>(skinCells_.size());
            skinCells_.emplace_back(cell);
            Need<engine::Button>(*cell, "ExchangeBtn").onClick.Connect([self, index] {
                if (self) self->OnExchangeBtnClick(index);
            });
        }
    }

    engine::GameObject& cards = *viewarray_[kCardsTab];
    for (int i = 1; i <= 2; ++i) {
        engine::Button& tab = Need<engine::Button>(cards, "Tabs/Btn" + std::to_string(i));
        tab.onClick.Connect([self, i] {
            if (self) self->OnClickTapBtn(i - 1);
        });
        cardTabs_.emplace_back(&tab);
    }
    cardCountText_ = &Need<engine::Text>(cards, "Count");
    cardQualityIcon_ = &Need<engine::Image>(cards, "QualityIcon");
    cardTemplate_ = &NeedObject(cards, "CardItem");
    cardContent_ = &NeedObject(cards, "Scroll/Content");
    cardTemplate_->SetActive(false);
    OnClickTapBtn(0);
}

void NewRechargeNotification::GetTransferInfoFromServe() {
    net::C2S_TransferRewardView m;
    m.uid = UIUtils::Account().userId();
    net::NetSystemManager& net = UIUtils::Account().net();
    if (!viewListening_) {
        net.AddListener<net::S2C_TransferRewardView>(this, &NewRechargeNotification::OnTransferRewardViewCallBack);
        viewListening_ = true;
    }
    net.SendMessage(m, false);
}

void NewRechargeNotification::OnTransferRewardViewCallBack(const net::S2C_TransferRewardView& m) {
    if (m.rtCode != kTransferOk) return;
    TransferState& t = transfer_;
    t.transferRewardDic.clear();
    t.transferPlayer = m.transferPlayer;
    t.day = m.day;
    t.skinNum = m.skinNum;
    t.remainTime = m.residueTime;
    t.isGetBoxArray = IntsOf(m.rewardNums);
    t.isGetBoxArray.resize(3, 0);
    t.skinCanExchangeNum = IntsOf(m.rewardSkinNums);
    t.orangeCardExchangeNum = m.orangeCardNum;
    t.purpleCardExchangeNum = m.purpleCardNum;
    t.perOrangeCardNum = IntsOf(m.rewardOrangeCardNums);
    t.perPurpleCardNum = IntsOf(m.rewardPurpleCardNums);
    t.orangeCardList = TextsOf(m.rewardOrangeCards);
    t.purpleCardList = TextsOf(m.rewardPurpleCards);
    if (t.transferPlayer < 1) return;
    if (m.rewardSkins && !m.rewardSkins->empty()) {
        t.skinIdArray = TextsOf(m.rewardSkins);
        UpdateSkinExchangeViewInfo();
    }
    if (t.transferPlayer <= 1) return;
    if (m.rewardArray && !m.rewardArray->empty()) {
        for (std::size_t k = 0; k < m.rewardArray->size(); ++k) {
            const auto& box = (*m.rewardArray)[k];
            t.transferRewardDic[static_cast<int>(k)] = box ? IntsOf(box->nums) : std::vector<int>{};
        }
        UpdateBoxRewardInfo();
    }
    OnClickTapBtn(0);
    // One count-down at a time: a new reply replaces the running one.
    StopTransferCountdown();
    engine::Ref<NewRechargeNotification> self(this);
    transferCountdown_ = core::VessaTimerManager::Instance().SetTimer([self] {
        if (self && self->transfer_.remainTime > 0) --self->transfer_.remainTime;
    }, 1.0f, -1, 1.0f);
}

void NewRechargeNotification::StopTransferCountdown() {
    if (transferCountdown_ > 0) core::VessaTimerManager::Instance().RemoveTimer(transferCountdown_);
    transferCountdown_ = 0;
}

void NewRechargeNotification::Update() {
    if (boxTimeText_ && GetGameObject().ActiveInHierarchy()) boxTimeText_->text = TransferTimeText(transfer_.remainTime);
}

void NewRechargeNotification::UpdateBoxRewardInfo() {
    const TransferState& t = transfer_;
    if (auto* slider = viewarray_[kBoxesTab]->Find("DaySlider")) {
        if (auto* text = slider->GetComponent<engine::Text>()) text->text = std::to_string(t.day);
    }
    for (std::size_t k = 0; k < rewardRows_.size(); ++k) {
        const auto found = t.transferRewardDic.find(static_cast<int>(k));
        if (found == t.transferRewardDic.end()) continue;
        const auto items = core::Utils::FindComponentArray<engine::GameObject>(rewardRows_[k]->GetTransform(), "Item", -1);
        for (std::size_t i = 0; i < items.size() && i < found->second.size(); ++i) {
            if (auto* num = items[i]->Find("Num")) {
                if (auto* text = num->GetComponent<engine::Text>()) text->text = core::Format("x{0}", found->second[i]);
            }
        }
    }
    for (std::size_t i = 0; i < 3; ++i) {
        dayIcons_[i]->SetActive(t.day > kBoxDays[i]);
        const bool opened = t.isGetBoxArray[i] != 0;
        const bool openable = !opened && t.day > kBoxDays[i];
        engine::GameObject& box = boxBtns_[i]->GetGameObject();
        if (auto* anim = box.GetComponent<engine::Animator>()) {
            anim->SetEnabled(openable);
            anim->speed = openable ? 1.0f : 0.0f;
        }
        if (auto* image = box.GetComponent<engine::Image>()) {
            social::SetSprite(*image, opened ? "NewTransferNotification/transferUIChest_received"
                                             : openable ? "NewTransferNotification/transferUIChest_receiveAble_0"
                                                        : "NewTransferNotification/transferUIChest_receiveUnAble");
        }
        boxMarks_[i]->SetActive(opened);
    }
}

void NewRechargeNotification::OnClickBoxBtn(int index) {
    if (index < 0 || index > 2) return;
    const TransferState& t = transfer_;
    if (t.isGetBoxArray[static_cast<std::size_t>(index)] != 0) {
        Popups::ShowToast(GetTranslationSafely("TransferInfo_04"));
        return;
    }
    if (t.day <= kBoxDays[static_cast<std::size_t>(index)]) {
        Popups::ShowToast(GetTranslationSafely("TransferInfo_03"));
        return;
    }
    net::C2S_TransferRewardOpenBox m;
    m.uid = UIUtils::Account().userId();
    m.boxindex = index;
    UIUtils::Account().net().SendMessage(m, false);
}

void NewRechargeNotification::OnTransferOpenBoxCallBack(const net::S2C_TransferRewardOpenBox& m) {
    if (m.rtCode != kTransferOk) return;
    UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
    transfer_.isGetBoxArray = IntsOf(m.rewardNums);
    transfer_.isGetBoxArray.resize(3, 0);
    UpdateBoxRewardInfo();
    transfer_.orangeCardExchangeNum = m.orangeCardNum;
    transfer_.purpleCardExchangeNum = m.purpleCardNum;
    transfer_.skinNum = m.skinNum;
    UpdateSkinExchangeViewInfo();
    cardCountText_->text = std::to_string(transfer_.orangeCardExchangeNum);
    social::SetSprite(*cardQualityIcon_, "NewTransferNotification/transferUICardQualityPowerIcon_1");
    session::LogManager::Instance().LogEventToServer(
        30017, nullptr, {"0", "0", JoinedInts(m.typeArray), Joined(TextsOf(m.configArray)), JoinedInts(m.numArray), TodayText(),
                         std::to_string(transfer_.day)});
}

void NewRechargeNotification::UpdateSkinExchangeViewInfo() {
    const TransferState& t = transfer_;
    for (std::size_t i = 0; i < skinCells_.size(); ++i) {
        engine::GameObject& cell = *skinCells_[i];
        cell.SetActive(i < t.skinIdArray.size());
        if (i >= t.skinIdArray.size()) continue;
        const std::string& id = t.skinIdArray[i];
        const auto row = config::SkinConfig::Current().Get(id);
        auto& image = Need<engine::Image>(cell, "SkinImg");
        if (row->PlayerSpritePath && !row->PlayerSpritePath->empty()) social::SetSprite(image, (*row->PlayerSpritePath)[0]);
        Need<engine::Text>(cell, "Name").text = GetTranslationSafely(row->Name_I2Localize);
        if (auto* anim = image.GetGameObject().GetComponent<engine::Animator>()) {
            const auto [name, number] = SplitSkinId(id);
            const std::string path = core::Format("Assets.Resources.Animation.UI.{0}Skin{1}.{0}Skin{1}_Controller.controller", name, number);
            anim->SetController(UIGoodsItem::controllerLoader ? UIGoodsItem::controllerLoader(path) : nullptr);
            anim->speed = 1.0f;
        }
        const int left = i < t.skinCanExchangeNum.size() ? t.skinCanExchangeNum[i] : 0;
        NeedObject(cell, "ExchangeBtn").SetActive(left == 0);
        NeedObject(cell, "GetTxt").SetActive(left > 0);
    }
    skinCountText_->text = core::Format(GetTranslationSafely("TransferInfo_05"), t.skinNum);
}

void NewRechargeNotification::OnExchangeBtnClick(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= transfer_.skinIdArray.size()) return;
    if (transfer_.skinNum < 1) {
        Popups::ShowToast(GetTranslationSafely("TransferInfo_09"));
        return;
    }
    net::C2S_TransferRewardExchange m;
    m.uid = UIUtils::Account().userId();
    m.type = 3;
    m.name = transfer_.skinIdArray[static_cast<std::size_t>(index)];
    m.num = 1;
    m.index = index;
    UIUtils::Account().net().SendMessage(m, false);
}

void NewRechargeNotification::OnClickTapBtn(int index) {
    const bool orange = index == 0;
    cardTab_ = orange ? 0 : 1;
    const TransferState& t = transfer_;
    cardCountText_->text = std::to_string(orange ? t.orangeCardExchangeNum : t.purpleCardExchangeNum);
    social::SetSprite(*cardQualityIcon_, orange ? "NewTransferNotification/transferUICardQualityPowerIcon_1"
                                                : "NewTransferNotification/transferUICardQualityPowerIcon_2");
    CreateCardItem(orange ? t.orangeCardList : t.purpleCardList);
    core::Utils::SetDarkNormal(cardTabs_[orange ? 0 : 1]->GetGameObject());
    core::Utils::SetDark(cardTabs_[orange ? 1 : 0]->GetGameObject());
}

void NewRechargeNotification::CreateCardItem(const std::vector<std::string>& cards) {
    if (cards.empty() && cardCells_.empty()) return;
    engine::Ref<NewRechargeNotification> self(this);
    while (cardCells_.size() < cards.size()) {
        engine::GameObject& copy = GetGameObject().GetWorld().Instantiate(*cardTemplate_, cardContent_.Get());
        copy.GetTransform().SetLocalScale({1, 1, 1});
        const int index = static_cast<int>(cardCells_.size());
        Need<engine::Button>(copy, "Click").onClick.Connect([self, index] {
            if (self) self->OnCardBtnClick(index);
        });
        cardCells_.push_back({&copy, "", index});
    }
    for (std::size_t i = 0; i < cardCells_.size(); ++i) {
        CardCell& cell = cardCells_[i];
        cell.go->SetActive(i < cards.size());
        if (i >= cards.size()) continue;
        cell.cardId = cards[i];
        engine::GameObject& go = *cell.go;
        // The card widget's drawing: picture, card back, rarity frame and the coloured name.
        UIUtils::SetNewCardPackage(cell.cardId, Need<engine::Image>(go, "Icon"), Need<engine::Image>(go, "CardBack"),
                                   Need<engine::Image>(go, "Rarity"), Need<engine::Text>(go, "Name"),
                                   NeedObject(go, "Levels"), -1);
        NeedObject(go, "Levels").SetActive(false);
    }
}

std::size_t NewRechargeNotification::cardCellsShown() const {
    std::size_t n = 0;
    for (const auto& c : cardCells_) n += c.go && c.go->ActiveSelf();
    return n;
}

void NewRechargeNotification::OnCardBtnClick(int cell) {
    const bool orange = cardTab_ == 0;
    const TransferState& t = transfer_;
    const auto& cards = orange ? t.orangeCardList : t.purpleCardList;
    if (cell < 0 || static_cast<std::size_t>(cell) >= cards.size()) return;
    ShowNewTransferCardBoxNotification(cell, cards[static_cast<std::size_t>(cell)], cards,
                                       orange ? t.perOrangeCardNum : t.perPurpleCardNum,
                                       orange ? t.orangeCardExchangeNum : t.purpleCardExchangeNum);
}

void NewRechargeNotification::OnTransferRewardExchangeCallBack(const net::S2C_TransferRewardExchange& m) {
    if (m.rtCode != kTransferOk) return;
    UIUtils::NewOpenBox(0, m.typeArray, m.configArray, m.numArray, true, true);
    if (m.type == 3) {
        transfer_.skinNum = m.skinNum;
        if (m.rewardSkinNums) {
            transfer_.skinCanExchangeNum = IntsOf(m.rewardSkinNums);
            UpdateSkinExchangeViewInfo();
        }
    } else {
        UpdateCardPageInfo(m.orangeCardNum, m.purpleCardNum, IntsOf(m.rewardOrangeCardNums), IntsOf(m.rewardPurpleCardNums), m.type);
    }
    std::vector<std::string> values = {"0", std::to_string(m.type), JoinedInts(m.typeArray), Joined(TextsOf(m.configArray)),
                                       JoinedInts(m.numArray), TodayText()};
    const auto at = [&](const std::optional<std::vector<int32_t>>& v) {
        const auto ints = IntsOf(v);
        return m.index >= 0 && static_cast<std::size_t>(m.index) < ints.size() ? std::to_string(ints[static_cast<std::size_t>(m.index)]) : "0";
    };
    if (m.type == 1) {
        values.insert(values.end(), {std::to_string(m.orangeCardNum), at(m.rewardOrangeCardNums)});
    } else if (m.type == 2) {
        values.insert(values.end(), {std::to_string(m.purpleCardNum), at(m.rewardPurpleCardNums)});
    } else if (m.type == 3) {
        values.push_back(std::to_string(m.skinNum));
    } else {
        return;
    }
    session::LogManager::Instance().LogEventToServer(30018, nullptr, values);
}

void NewRechargeNotification::UpdateCardPageInfo(int orangeCardNum, int purpleCardNum, const std::vector<int>& orangeCounts,
                                                 const std::vector<int>& purpleCounts, int type) {
    transfer_.orangeCardExchangeNum = orangeCardNum;
    transfer_.purpleCardExchangeNum = purpleCardNum;
    transfer_.perOrangeCardNum = orangeCounts;
    transfer_.perPurpleCardNum = purpleCounts;
    OnClickTapBtn(type == 1 ? 0 : 1);
    // The card box opened from this page shows the new counts of the reply's tier.
    if (auto* box = UIPanelManager::GetPanel<NewTransferCardBoxNotification>()) {
        box->UpdateShowCardNum(type == 1 ? transfer_.perOrangeCardNum : transfer_.perPurpleCardNum,
                               type == 1 ? transfer_.orangeCardExchangeNum : transfer_.purpleCardExchangeNum);
    }
}

}  // namespace ui
