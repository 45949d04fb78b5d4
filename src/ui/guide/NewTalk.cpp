#include "ui/guide/NewTalk.h"

#include <cstdlib>
#include <stdexcept>

#include "config/tables/CardConfig.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/log/Logger.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "ui/widgets/ListComponents.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

engine::GameObject& Part(engine::GameObject& slot, const char* path) {
    engine::GameObject* part = slot.Find(path);
    if (part == nullptr) throw std::runtime_error("choice slot " + slot.Name() + ": no \"" + path + "\"");
    return *part;
}

template <typename T>
T& PartOf(engine::GameObject& slot, const char* path) {
    T* c = Part(slot, path).GetComponent<T>();
    if (c == nullptr) throw std::runtime_error("choice slot " + slot.Name() + ": \"" + path + "\" lacks its widget");
    return *c;
}

void SetSprite(engine::Image& image, const std::string& path) { image.sprite = SpriteManager::LoadSpriteForce(path); }

std::string CardIcon(const std::string& term) {
    const std::string id = UINewTalk::CardIdOfTerm(term);
    const auto row = id.empty() ? nullptr : config::CardConfig::Current().TryGet(id);
    if (!row) {
        engine::Logger::Error("talk choice \"" + term + "\": no card to show its price");
        return {};
    }
    return row->Icon;
}

}  // namespace

std::string UINewTalk::SignedNumber(int value) {
    return value < 0 ? "-" + std::to_string(-static_cast<long long>(value)) : "+" + std::to_string(value);
}

std::string UINewTalk::CardIdOfTerm(const std::string& term) {
    std::size_t start = 0;
    for (int part = 0; part < 2; ++part) {
        const std::size_t slash = term.find('/', start);
        if (slash == std::string::npos) return {};
        start = slash + 1;
    }
    std::string id = term.substr(start, term.find('/', start) - start);
    constexpr std::string_view kSuffix = "_Name";
    if (const std::size_t at = id.find(kSuffix); at != std::string::npos) id.erase(at, kSuffix.size());
    return id;
}

UINewTalk::SelectItem::SelectItem(engine::GameObject& slot, int index) : go_(&slot), index_(index) {
    text_ = &PartOf<engine::Text>(slot, "Text");
    textBgImage_ = &PartOf<engine::Image>(slot, "Image");
    costImage_ = &PartOf<engine::Image>(slot, "Image/CostImage");
    costNumText_ = &PartOf<engine::Text>(slot, "Image/CostImage/Text");
    lightObj_ = &Part(slot, "LightImage");
    lightRect_ = lightObj_->GetComponent<engine::RectTransform>();
    reduceNumObj_ = &Part(slot, "Image/CostImage/Text/ReduceGrid/ReduceItem1");
    reduceNumImage_ = &PartOf<engine::Image>(slot, "Image/CostImage/Text/ReduceGrid/ReduceItem1");
    reduceNumItemText_ = &PartOf<engine::Text>(slot, "Image/CostImage/Text/ReduceGrid/ReduceItem1/Text");
    reduceNumItemImage_ = &PartOf<engine::Image>(slot, "Image/CostImage/Text/ReduceGrid/ReduceItem1/Image");
    reducePercentNumObj_ = &Part(slot, "Image/CostImage/Text/ReduceGrid/ReduceItem2");
    reducePercentNumImage_ = &PartOf<engine::Image>(slot, "Image/CostImage/Text/ReduceGrid/ReduceItem2");
    reducePercentNumItemText_ = &PartOf<engine::Text>(slot, "Image/CostImage/Text/ReduceGrid/ReduceItem2/Text");
    canvasGroup_ = slot.GetComponent<engine::CanvasGroup>();
    if (!canvasGroup_) canvasGroup_ = &slot.AddComponent<engine::CanvasGroup>();
    autoSetTextSize_ = text_->GetGameObject().GetComponent<AutoSetTextSize>();
}

void UINewTalk::SelectItem::SetData(const SelectItemData& data) {
    const auto i = static_cast<std::size_t>(index_);
    lightObj_->SetActive(false);
    if (index_ < 0 || i >= data.strList.size()) {
        canvasGroup_->alpha = 0.5f;
        text_->GetGameObject().SetActive(false);
        costImage_->GetGameObject().SetActive(false);
        textBgImage_->GetGameObject().SetActive(false);
        return;
    }
    text_->GetGameObject().SetActive(true);
    textBgImage_->GetGameObject().SetActive(true);
    text_->text = core::Utils::GetTranslationSafely(data.strList[i]);
    if (autoSetTextSize_) autoSetTextSize_->AutoSet(true);

    const bool priced = i < data.costTypeList.size() && data.costTypeList[i] != kCostNone;
    costImage_->GetGameObject().SetActive(priced);
    if (priced) {
        const int type = data.costTypeList[i];
        switch (type) {
            case kCostGold: SetSprite(*costImage_, "CommonUI/iUI_iconGoldCoin"); break;
            case kCostWeapon: SetSprite(*costImage_, "CommonUI/iUI_iconWeapon"); break;
            case kCostCard: {
                const std::string icon = CardIcon(data.strList[i]);
                costImage_->sprite = icon.empty() ? nullptr : SpriteManager::LoadSpriteForce(icon);
                break;
            }
            default: SetSprite(*costImage_, "CommonUI/iUI_iconHp"); break;
        }
        costNumText_->text = i < data.costNumList.size() ? std::to_string(data.costNumList[i]) : std::string();
        const std::pair<int, int> cheap = i < data.cheapList.size() ? data.cheapList[i] : std::pair<int, int>{0, 0};
        reduceNumObj_->SetActive(cheap.first != 0);
        if (cheap.first != 0) {
            reduceNumItemText_->text = SignedNumber(-cheap.first);
            SetSprite(*reduceNumItemImage_, type == kCostGold ? "CommonUI/discountNumCoin" : "CommonUI/discountNumHP");
            SetSprite(*reduceNumImage_, cheap.first >= 1 ? "CommonUI/discountGreenBar" : "CommonUI/discountRedBar");
        }
        reducePercentNumObj_->SetActive(cheap.second != 0);
        if (cheap.second != 0) {
            reducePercentNumItemText_->text = SignedNumber(-cheap.second / 10) + "%";
            SetSprite(*reducePercentNumImage_, cheap.second >= 1 ? "CommonUI/discountGreenBar" : "CommonUI/discountRedBar");
        }
    }
    canvasGroup_->alpha = i < data.isSetHalfAlpha.size() && data.isSetHalfAlpha[i] ? 0.5f : 1.0f;
}

}  // namespace ui
