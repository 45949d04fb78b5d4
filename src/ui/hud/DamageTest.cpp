/*
 * Runs a timed damage measurement: SetUp wires rows, tabs and the reset button, OnResetClick arms
 * a run, OnHit starts the clock, and Update advances it until Finish files the result. Two flags
 * carry the state: isRecordStart_ means hits count, running_ means the clock moves. Results sit in
 * recordDic_ under the growing key recordIndex_ and survive tab changes and StopTimer. Widget
 * pointers are kept and click handlers capture this, so the widgets must outlive their use here,
 * and the object must stay in place while its buttons can fire.
 */
#include "ui/hud/DamageTest.h"

#include <cmath>
#include <stdexcept>

#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "core/utils/UtilsCollections.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "ui/bind/UIGame.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {
namespace {

constexpr float kStepWait = 0.01f;
constexpr engine::Color kSelectedText{193 / 255.0f, 1.0f, 137 / 255.0f, 1.0f};
constexpr engine::Color kOtherText{161 / 255.0f, 124 / 255.0f, 47 / 255.0f, 1.0f};

// A result row's texts, each row under its own ids.
template <class W>
void BindRecord(DamageTest::RecordItem& item, engine::GameObject& row, engine::Ref<engine::Text> W::*time, engine::Ref<engine::Text> W::*damage,
                engine::Ref<engine::Text> W::*second) {
    // The binder lives just for this call; its references are copied into the item. Member
    // pointers pick the three fields because each bind type names them differently (rec1Time,
    // rec2Time).
    W w;
    w.Bind(row, "DamageTest");
    item.timeTxt = w.*time;
    item.damageTxt = w.*damage;
    item.secondArrtTxt = w.*second;
}

std::string OneDecimal(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.1f", v);
    return buf;
}

void Show(engine::Component* c, bool on) {
    if (c != nullptr) c->GetGameObject().SetActive(on);
}

}  // namespace

// Expects time, damage and per-second text in that order; a shorter list leaves the row as it was.
void DamageTest::RecordItem::UpdateRecordItemInfo(const std::vector<std::string>& recordList) {
    if (recordList.size() < 3) return;
    if (timeTxt) timeTxt->text = recordList[0];
    if (damageTxt) damageTxt->text = recordList[1];
    if (secondArrtTxt) secondArrtTxt->text = recordList[2];
}

// The image sits on the row object itself, so the highlight is switched by alpha: deactivating the
// object would hide the whole row.
void DamageTest::RecordItem::ShowHightLightImage(bool isShow) {
    if (hightLightImg) hightLightImg->color.a = isShow ? 1.0f : 0.0f;
}

// Up to and including 1 s the whole total is returned, so an early hit is not blown up by a tiny
// divisor. After that the integer quotient is cut: 1000 damage at 2.5 s divides by 2 and gives
// 500, at 3.5 s divides by 4 and gives 250.
int DamageTest::PerSecond(int perDamage, double startTime) {
    if (!(startTime > 1) || perDamage <= 0) return perDamage;
    const double seconds = std::nearbyint(startTime);  // the default rounding mode: halves to even
    return seconds > 0 ? static_cast<int>(perDamage / static_cast<long long>(seconds)) : perDamage;
}

// Appends rows, tabs and click handlers to whatever is already held, so call it once per object.
void DamageTest::SetUp(const Widgets& w, bool trainingScene) {
    w_ = w;
    if (trainingScene && w_.testShowObj) {
        w_.testShowObj->SetActive(true);
        if (w_.damageTxt) w_.damageTxt->text = "0";
        perDamage_ = 0;
        if (w_.resetBtn) w_.resetBtn->onClick.Connect([this] { OnResetClick(); });
    }
    if (w_.recordObjRect) {
        const auto rows = core::Utils::FindComponentArray<engine::GameObject>(w_.recordObjRect->GetTransform(), "RecordItem", -1);
        for (std::size_t i = 0; i < rows.size(); ++i) {
            RecordItem item;
            item.game = rows[i];
            item.Index = static_cast<int>(i);
            item.hightLightImg = rows[i]->GetComponent<engine::Image>();
            switch (i) {
                case 0: BindRecord(item, *rows[i], &bind::UIGame_RecordItem1::rec1Time, &bind::UIGame_RecordItem1::rec1Damage, &bind::UIGame_RecordItem1::rec1Second); break;
                case 1: BindRecord(item, *rows[i], &bind::UIGame_RecordItem2::rec2Time, &bind::UIGame_RecordItem2::rec2Damage, &bind::UIGame_RecordItem2::rec2Second); break;
                case 2: BindRecord(item, *rows[i], &bind::UIGame_RecordItem3::rec3Time, &bind::UIGame_RecordItem3::rec3Damage, &bind::UIGame_RecordItem3::rec3Second); break;
                default: throw std::runtime_error("damage test: more result rows than the template lists");
            }
            recordItemList_.push_back(std::move(item));
        }
    }
    if (w_.tabObj) {
        const auto tabs = core::Utils::FindComponentArray<engine::GameObject>(w_.tabObj->GetTransform(), "Btn", -1);
        // Tab i takes its duration from timeArray[i], so a fifth tab would have none to show or
        // select.
        if (tabs.size() > timeArray.size()) throw std::runtime_error("damage test: more tabs than durations");
        timeSpriteNames_.assign(tabs.size(), "");
        for (std::size_t i = 0; i < tabs.size(); ++i) {
            timeBtnArray_.emplace_back(tabs[i]->GetComponent<engine::Button>());
            timeSpriteArray_.emplace_back(tabs[i]->GetComponent<engine::Image>());
            engine::GameObject* label = tabs[i]->Find("Text");
            engine::Text* text = label ? label->GetComponent<engine::Text>() : nullptr;
            timeTextArray_.emplace_back(text);
            if (text) text->text = core::Format("{0}s", timeArray[i]);
            if (auto* button = timeBtnArray_.back().Get()) {
                const int index = static_cast<int>(i);
                button->onClick.Connect([this, index] { SelectTab(index); });
            }
        }
        if (!tabs.empty()) SelectTab(0);
    }
}

// A position outside timeArray throws at at() before anything has changed. Both flags are cleared
// here because ResetDisplay leaves them alone, so an armed test has to be armed again after a tab
// change.
void DamageTest::SelectTab(int i) {
    setTime_ = timeArray.at(static_cast<std::size_t>(i));
    for (std::size_t k = 0; k < timeSpriteNames_.size(); ++k) {
        const bool selected = static_cast<int>(k) == i;
        timeSpriteNames_[k] = selected ? "TrainingRoom/commonDateBarSmallT_1" : "TrainingRoom/commonDateBarSmallT_0";
        if (engine::Image* image = timeSpriteArray_[k].Get()) {
            // A sprite that fails to load keeps the tab's present image; the text colour still
            // marks the selection.
            if (SpritePtr sprite = SpriteManager::LoadSpriteForce(timeSpriteNames_[k])) image->sprite = std::move(sprite);
        }
        if (engine::Text* text = timeTextArray_[k].Get()) text->color = selected ? kSelectedText : kOtherText;
    }
    isRecordStart_ = false;
    running_ = false;
    ResetDisplay();
}

void DamageTest::ShowTime() {
    if (w_.timeTxt) w_.timeTxt->text = OneDecimal(startTime_) + kSecondSuffix;
}

void DamageTest::ResetDisplay() {
    startTime_ = 0;
    perDamage_ = 0;
    totalDamage_ = 0;
    if (w_.damageTxt) w_.damageTxt->text = "0";
    ShowTime();
    if (w_.secondTxt) w_.secondTxt->text = "0";
    Show(w_.resetBtn, true);
    Show(w_.tipsTxt, false);
}

void DamageTest::OnResetClick() {
    if (isRecordStart_) return;
    isRecordStart_ = true;
    Show(w_.resetBtn, false);
    if (w_.tipsTxt) {
        w_.tipsTxt->GetGameObject().SetActive(true);
        w_.tipsTxt->text = core::Utils::GetTranslationSafely("造成伤害后开始计时");
    }
    running_ = false;
}

// Hits count only while armed. The clock waits for a positive total, so a first hit of 0 damage
// does not start it.
void DamageTest::OnHit(int damage) {
    if (!isRecordStart_) return;
    totalDamage_ += damage;
    if (w_.damageTxt) w_.damageTxt->text = std::to_string(totalDamage_);
    perDamage_ = totalDamage_;
    if (!running_ && totalDamage_ > 0) {
        running_ = true;
        waitLeft_ = kStepWait;
    }
}

void DamageTest::Update(float deltaTime) {
    if (!running_) return;
    if (!isRecordStart_) {
        running_ = false;
        return;
    }
    // Each step waits kStepWait first. A 0.016 s frame uses up the 0.01 s wait at once, so at that
    // rate every frame is a step and adds its full 0.016 s.
    waitLeft_ -= deltaTime;
    if (waitLeft_ > 0) return;
    Show(w_.resetBtn, false);
    if (w_.tipsTxt) {
        w_.tipsTxt->GetGameObject().SetActive(true);
        w_.tipsTxt->text = core::Utils::GetTranslationSafely("计时测试中");
    }
    if (startTime_ < setTime_) {
        startTime_ += deltaTime;
        ShowTime();
        if (w_.secondTxt) w_.secondTxt->text = std::to_string(PerSecond(perDamage_, startTime_));
        if (startTime_ - setTime_ >= 0) Finish();
    }
    // Finish may just have cleared isRecordStart_ inside this step; the clock then stops here
    // instead of waiting for another step.
    if (isRecordStart_) {
        waitLeft_ = kStepWait;
    } else {
        running_ = false;
    }
}

void DamageTest::Finish() {
    isRecordStart_ = false;
    totalDamage_ = 0;
    // The row copies the damage and per-second texts on display, so this must come before
    // ResetDisplay sets them to 0. The time is cut to whole seconds: 5.01 becomes 5.
    std::vector<std::string> result{std::to_string(static_cast<int>(startTime_)) + kSecondSuffix,
                                    w_.damageTxt ? w_.damageTxt->text : std::string(),
                                    w_.secondTxt ? w_.secondTxt->text : std::string()};
    int highlight = recordIndex_;
    // The table holds three consecutive keys. With 0, 1 and 2 stored and recordIndex_ at 3, key 0
    // goes, key 3 comes in, and the newest result is highlighted in the last row.
    if (recordDic_.size() >= 3) {
        recordDic_.erase(recordIndex_ - 3);
        highlight = 2;
    }
    recordDic_[recordIndex_] = std::move(result);
    for (RecordItem& row : recordItemList_) row.ShowHightLightImage(row.Index == highlight);
    ++recordIndex_;
    RefreshRows();
    ResetDisplay();
}

// Runs after recordIndex_ has moved on. With four results filed, recordIndex_ is 4 and three are
// stored, so the offset is 1 and the rows show keys 1, 2 and 3. A row without a result yet keeps
// its text.
void DamageTest::RefreshRows() {
    for (std::size_t i = 0; i < recordItemList_.size(); ++i) {
        int key = static_cast<int>(i);
        if (recordIndex_ > 2) key += recordIndex_ - static_cast<int>(recordDic_.size());
        if (auto it = recordDic_.find(key); it != recordDic_.end()) recordItemList_[i].UpdateRecordItemInfo(it->second);
    }
}

void DamageTest::StopTimer() {
    if (running_) {
        running_ = false;
        ResetDisplay();
    }
    isRecordStart_ = false;
}

}  // namespace ui
