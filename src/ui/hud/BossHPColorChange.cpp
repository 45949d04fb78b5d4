/*
 * Shows a boss's health as a stack of coloured layers, with one slider that is refilled for each
 * layer and a second slider that trails it. SetHpBar cuts the total into layers and snaps the bar
 * into place; ChangeValue then sets a new target, and repeated UpdateHpBar(false) calls move the
 * display towards it. The target pair (m_TargetIndex, m_TargetValue) and the shown layer
 * m_CurIndex are kept apart, so a large hit drains layer after layer instead of jumping. Layers
 * count from 1, the last one to be emptied.
 */
#include "ui/hud/BossHPColorChange.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

#include "config/tables/BaseSettingConfig.h"
#include "core/timers/VessaTimerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/bind/BossHPColorChange.h"
#include "ui/widgets/PanelValues.h"

namespace ui {
namespace {

float Lerp(float a, float b, float f) {
    // The factor is clamped, so a large step lands on b and never passes it.
    f = std::clamp(f, 0.0f, 1.0f);
    return a + (b - a) * f;
}

int Setting(const char* id) {
    const auto row = config::BaseSettingConfig::Current().Get(id);
    return row->Value1;
}

}  // namespace

const std::vector<engine::Color>& BossHPColorChange::Palette() {
    static const std::vector<engine::Color> palette = {RgbColour(235, 2, 0),   RgbColour(255, 158, 32), RgbColour(0, 213, 80),
                                                      RgbColour(0, 255, 255), RgbColour(0, 142, 234),  RgbColour(105, 25, 252)};
    return palette;
}

// The colour behind layer 1, where no further layer follows.
engine::Color BossHPColorChange::LastBarColor() { return RgbColour(83, 83, 83); }

void BossHPColorChange::Awake() {
    BaseUIPanel::Awake();
    bind::BossHPColorChange w;
    w.Bind(*this);
    hpSlider_ = w.hpSlider.Get();
    topBar_ = w.topBar.Get();
    downBar_ = w.downBar.Get();
    countTxt_ = w.countTxt.Get();
    // The other parts may be missing, as their users test them, but this one is dereferenced here
    // and must be bound.
    barCountGroup_ = &w.barCountGroup->GetGameObject();
    fakeBar_ = w.fakeBar.Get();
    hpBarEffect_ = w.hpBarEffect.Get();
    sFakeBar_ = w.sFakeBar.Get();
}

// Both sliders share one range, so equal values mean equal lengths.
void BossHPColorChange::SetMax(float max) {
    for (engine::Slider* s : {hpSlider_.Get(), sFakeBar_.Get()}) {
        if (s == nullptr) continue;
        s->minValue = 0;
        s->maxValue = max;
    }
}

void BossHPColorChange::SetHpBar(int totalHp, std::int64_t curHp) {
    lastBarColor_ = LastBarColor();
    m_ColorList.clear();
    if (hpBarEffect_) hpBarEffect_->GetGameObject().SetActive(false);
    borderCount_ = Setting("ExtralHpBorderCount");
    perHp_ = Setting("BossperHp");
    // The layer size is the divisor in all the arithmetic below.
    if (perHp_ <= 0) throw std::invalid_argument("BossperHp must be above 0");
    m_TotalHp = totalHp;
    const std::int64_t rest = m_TotalHp % perHp_;
    // A remainder above the border gets a layer of its own; a smaller one is merged into the top
    // layer. With 1000 per layer and a border of 200, a total of 3500 gives 4 layers, while 3150
    // gives 3, the top one holding 1150.
    std::int64_t n = rest < 1 ? m_TotalHp / perHp_ : (m_TotalHp - rest) / perHp_ + (rest > borderCount_ ? 1 : 0);
    if (countTxt_) countTxt_->text = std::to_string(n);
    const auto& palette = Palette();
    if (n <= 6) {
        for (std::int64_t i = 0; i < n; ++i) m_ColorList.push_back(palette[static_cast<std::size_t>(i)]);
    } else {
        // Beyond six layers the colours come in runs of five: the first run takes entries 0 to 4,
        // later runs 1 to 5, so entry 0 stays unique to layer 1. Runs are whole, so the list can
        // be longer than the layer count: 8 layers give 10 colours.
        const std::int64_t runs = n / 5 + (n % 5 >= 1 ? 1 : 0);
        for (std::int64_t run = 0; run < runs; ++run) {
            const std::size_t from = run == 0 ? 0 : 1;
            for (std::size_t k = from; k < from + 5; ++k) m_ColorList.push_back(palette[k]);
        }
    }
    // -1 stands for full health.
    m_CurHp = curHp == -1 ? m_TotalHp : curHp;
    InitHpBarValue(rest);
}

void BossHPColorChange::InitHpBarValue(std::int64_t extralHp) {
    // The slider's maximum includes a merged remainder: 1150 for a total of 3150, but 1000 for
    // 3500.
    m_PerValue = extralHp > borderCount_ ? static_cast<float>(perHp_) : static_cast<float>(perHp_ + extralHp);
    SetMax(m_PerValue);
    // The order matters: this computes the target, the forced update copies it to the shown layer,
    // and UpdateColor reads that layer.
    UpdateIndexAndValue();
    UpdateHpBar(true);
    UpdateColor();
}

// Clamps to 0 and the total, so -1 means empty here, not full as in SetHpBar. The sliders keep
// their values until UpdateHpBar runs.
void BossHPColorChange::ChangeValue(int value) {
    const float v = std::clamp(static_cast<float>(value), 0.0f, static_cast<float>(m_TotalHp));
    m_CurHp = static_cast<std::int64_t>(v);
    UpdateIndexAndValue();
}

// Turns the current health into a layer and a fill within it. The cases differ by whether the
// remainder has its own layer (R > B) or is merged into the top one, which then spans everything
// above low.
void BossHPColorChange::UpdateIndexAndValue() {
    if (perHp_ <= 0) return;
    const std::int64_t P = perHp_, B = borderCount_, T = m_TotalHp, H = m_CurHp;
    const std::int64_t R = T % P;
    const std::int64_t low = (T / P - 1) * P;
    const float previous = m_TargetValue;
    float V = m_PerValue;
    std::int64_t c = 0;
    if (R > B || H <= low) {
        const std::int64_t q = H / P;
        // An exact multiple belongs to the layer below, as a full one: with P = 1000, health 2000
        // gives c = 1 and so layer 2, while 2001 gives layer 3.
        c = H % P < 1 ? q - 1 : q;
    } else {
        // While the top layer is merged, V is P + R, so V - R gives P back. At 3150 this yields c
        // = 3, and the clamp below brings layer 4 down to the 3 that exist.
        c = static_cast<std::int64_t>(std::floor(static_cast<float>(H) / (V - static_cast<float>(R))));
    }
    const int colours = std::max(1, static_cast<int>(m_ColorList.size()));
    // The lower bound also catches health 0, where c is -1.
    m_TargetIndex = static_cast<int>(std::clamp<std::int64_t>(c + 1, 1, colours));
    const float h = static_cast<float>(H);
    float value = 0;
    if (std::fmod(h, V) <= 0.01f) {
        // On a boundary the layer counts as full, except in layer 1, which is full at exactly V
        // and otherwise empty.
        value = m_TargetIndex == 1 ? (V == h ? V : 0.0f) : V;
    } else if (R > B) {
        // Below the short top layer the fill is the plain remainder. Inside it the fill is
        // stretched to the whole bar: with a total of 3500, health 3250 is half of the top 500 and
        // shows as 500 of 1000.
        if (H < T - R)
            value = std::fmod(h, V);
        else
            value = previous == 0 ? V : V * static_cast<float>(H - (T - R)) / static_cast<float>(R);
    } else if (H < low) {
        // The merged top layer is gone.
        m_PerValue = static_cast<float>(P);
        // From here on the layers have the plain size, so the sliders' range shrinks with them:
        // 1999 of 3150 shows as 999 of 1000.
        SetMax(m_PerValue);
        value = std::fmod(h, static_cast<float>(P));
    } else {
        value = previous != 0 ? static_cast<float>(H - low) : static_cast<float>(R + P);
    }
    m_TargetValue = value;
    // Listeners receive the layer on display, which can still lag behind the target just computed.
    if (OnValueChanged.Count() > 0) OnValueChanged.Emit(m_CurIndex, m_CurHp);
}

float BossHPColorChange::MainValue() const { return hpSlider_ ? hpSlider_->Value() : 0.0f; }
float BossHPColorChange::MainMax() const { return hpSlider_ ? hpSlider_->maxValue : 0.0f; }
float BossHPColorChange::TrailingValue() const { return sFakeBar_ ? sFakeBar_->Value() : 0.0f; }
engine::Color BossHPColorChange::TopColor() const { return topBar_ ? topBar_->color : engine::Color{}; }
engine::Color BossHPColorChange::DownColor() const { return downBar_ ? downBar_->color : engine::Color{}; }
bool BossHPColorChange::CounterShown() const { return barCountGroup_ && barCountGroup_->ActiveSelf(); }
bool BossHPColorChange::Flashing() const { return hpBarEffect_ && hpBarEffect_->GetGameObject().ActiveSelf(); }

// The callback holds a raw this, hence the WhileAlive wrapper. Steps read the target when they
// fire, not when they were queued.
void BossHPColorChange::Later(void (BossHPColorChange::*step)()) {
    core::VessaTimerManager::Instance().SetTimer(
        WhileAlive([this, step] { (this->*step)(); }),
        2.0f);
}

// A forced call snaps both sliders to the target. Any other call makes a single easing step, so it
// must be repeated until the bar arrives; each one also queues a step for the trailing slider.
void BossHPColorChange::UpdateHpBar(bool isForce) {
    engine::Slider* main = hpSlider_.Get();
    if (main == nullptr) return;
    if (isForce) {
        m_CurIndex = m_TargetIndex;
        main->SetValue(m_TargetValue);
        if (sFakeBar_) sFakeBar_->SetValue(m_TargetValue);
        if (OnValueChanged.Count() > 0) OnValueChanged.Emit(m_CurIndex, m_CurHp);
        return;
    }
    if (m_CurIndex == m_TargetIndex) {
        main->SetValue(Lerp(main->Value(), m_TargetValue, 0.5f * t));
        Later(&BossHPColorChange::Invoke1);
        // Easing by a fraction may never quite arrive, so the last bit is snapped.
        if (std::abs(main->Value() - m_TargetValue) <= 0.01f) main->SetValue(m_TargetValue);
    } else if (m_CurIndex < m_TargetIndex) {
        main->SetValue(Lerp(main->Value(), m_PerValue, 2.0f * t));
        Later(&BossHPColorChange::Invoke2);
        // Healing past a layer: once the bar is full, the next layer starts empty.
        if (std::abs(main->Value() - m_PerValue) <= 0.01f) {
            ++m_CurIndex;
            main->SetValue(0);
            OnIndexUpdate();
        }
    } else {
        main->SetValue(Lerp(main->Value(), 0.0f, 4.0f * t));
        Later(&BossHPColorChange::Invoke3);
        // Damage past a layer: once drained, the bar reappears full one layer down. From layer 4
        // to 2 this happens twice before the same-layer case takes over.
        if (std::abs(main->Value()) <= 0.1f) {
            --m_CurIndex;
            main->SetValue(m_PerValue);
            OnIndexUpdate();
        }
    }
}

void BossHPColorChange::Invoke1() {
    if (!hpSlider_ || !sFakeBar_) return;
    // Starts from the main slider's value, not from the trailing one's own.
    sFakeBar_->SetValue(Lerp(hpSlider_->Value(), m_TargetValue, 0.25f * t));
    if (std::abs(sFakeBar_->Value() - m_TargetValue) <= 0.01f) sFakeBar_->SetValue(m_TargetValue);
}

void BossHPColorChange::Invoke2() {
    if (!hpSlider_ || !sFakeBar_) return;
    sFakeBar_->SetValue(Lerp(hpSlider_->Value(), m_PerValue, 2.0f * t));
    // Wraps to empty as the main slider does on a layer gained; Invoke3 wraps to full on a layer
    // lost.
    if (std::abs(sFakeBar_->Value() - m_PerValue) <= 0.01f) sFakeBar_->SetValue(0);
}

void BossHPColorChange::Invoke3() {
    if (!hpSlider_ || !sFakeBar_) return;
    sFakeBar_->SetValue(Lerp(hpSlider_->Value(), 0.0f, 4.0f * t));
    if (std::abs(sFakeBar_->Value()) <= 0.1f) sFakeBar_->SetValue(m_PerValue);
}

void BossHPColorChange::OnIndexUpdate() {
    UpdateColor();
    if (OnIndexChanged.Count() > 0) OnIndexChanged.Emit(m_CurIndex, m_CurHp);
}

void BossHPColorChange::UpdateColor() {
    // Layers count from 1 and the list from 0. The empty list, possible when the total is no more
    // than the border, is turned away before this is called.
    const auto colour = [this](int layer) { return m_ColorList.at(static_cast<std::size_t>(layer - 1)); };
    if (m_ColorList.empty()) return;
    if (topBar_) topBar_->color = colour(std::clamp(m_CurIndex, 1, static_cast<int>(m_ColorList.size())));
    // The lower bar previews the next layer down: at layer 3 the top bar has colour 2 of the list
    // and the lower bar colour 1.
    if (downBar_) downBar_->color = m_CurIndex <= 1 ? lastBarColor_ : colour(std::min(m_CurIndex - 1, static_cast<int>(m_ColorList.size())));
    if (engine::GameObject* group = barCountGroup_.Get()) {
        // The counter is hidden on the last layer.
        group->SetActive(m_CurIndex >= 2);
        if (m_CurIndex >= 2 && countTxt_) countTxt_->text = std::to_string(m_CurIndex);
    }
    // The two highest entries of the list play no effect: with 4 colours, layers 4 and 3 stay
    // quiet and 2 and 1 flash.
    if (m_CurIndex < static_cast<int>(m_ColorList.size()) - 1) {
        PlayFadeBackAnim();
        PlayScaleBackAnim();
    }
}

void BossHPColorChange::PlayFadeBackAnim() {
    engine::Image* effect = hpBarEffect_.Get();
    if (effect == nullptr) return;
    ++flashes_;
    effect->GetGameObject().SetActive(true);
    // The tween captures a reference to the image rather than this, and stops touching it once it
    // is gone.
    const engine::Ref<engine::Image> e(effect);
    engine::Tweens::To<float>([e] { return e ? e->color.a : 1.0f; }, [e](float a) { if (e) e.Get()->color.a = a; }, 1.0f, 0.5f,
                              [e] { return static_cast<bool>(e); })
        ->OnComplete([e] { if (e) e.Get()->GetGameObject().SetActive(false); });
}

void BossHPColorChange::PlayScaleBackAnim() {
    engine::GameObject* group = barCountGroup_.Get();
    if (group == nullptr) return;
    const engine::Ref<engine::GameObject> g(group);
    const auto get = [g] { return g ? g->GetTransform().LocalScale() : engine::Vector3{1, 1, 1}; };
    const auto set = [g](engine::Vector3 s) { if (g) g.Get()->GetTransform().SetLocalScale(s); };
    const auto alive = [g] { return static_cast<bool>(g); };
    // Two tweens in sequence: up to 1.6, then down to 0.8, where the counter stays. The second
    // starts on completion, so the pair never write the scale at the same time.
    engine::Tweens::To<engine::Vector3>(get, set, {1.6f, 1.6f, 1.6f}, 0.3f, alive)
        ->SetEase(engine::Ease::OutSine)
        .OnComplete([get, set, alive] {
            engine::Tweens::To<engine::Vector3>(get, set, {0.8f, 0.8f, 0.8f}, 0.3f, alive)->SetEase(engine::Ease::OutSine);
        });
}

}  // namespace ui
