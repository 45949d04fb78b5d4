#pragma once
// One boss's health bar: the health is cut into equal layers ("BossperHp" points each; a leftover
// up to "ExtralHpBorderCount" points is merged into the top layer, a larger one is a layer of its
// own), the bar shows the current layer in its colour over the colour of the layer below, with a
// layer counter and a trailing bar that follows two seconds behind. It draws only the numbers it
// is given; floating point throughout, as the bar's sliders are.

#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Math.h"
#include "platform/engine/Object.h"
#include "platform/engine/Signal.h"
#include "platform/render/Sprite.h"
#include "ui/framework/BaseUIPanel.h"

namespace engine {
class GameObject;
class Image;
class RectTransform;
class Slider;
class Text;
}  // namespace engine

namespace ui {

class BossHPColorChange : public BaseUIPanel {
public:
    static constexpr const char* kTemplate = "Assets.Resources.Prefab.UI.Hud.BossHPColorChange.prefab";
    // The six layer colours, bottom layer first, and the grey behind layer 1.
    static const std::vector<engine::Color>& Palette();
    static engine::Color LastBarColor();

    float t = 1.0f;
    engine::Signal<int, std::int64_t> OnValueChanged;
    engine::Signal<int, std::int64_t> OnIndexChanged;

    // The HUD's set-up: the maximum health and the current one (-1: full). Throws when either
    // setting row is missing.
    void SetHpBar(int totalHp, std::int64_t curHp);
    void ChangeValue(int value);
    void InitHpBarValue(std::int64_t extralHp);
    void UpdateIndexAndValue();
    void UpdateHpBar(bool isForce);
    void UpdateColor();

    [[nodiscard]] int CurIndex() const { return m_CurIndex; }
    [[nodiscard]] std::int64_t CurHp() const { return m_CurHp; }
    [[nodiscard]] float PerValue() const { return m_PerValue; }
    [[nodiscard]] float TargetValue() const { return m_TargetValue; }
    [[nodiscard]] int TargetIndex() const { return m_TargetIndex; }
    [[nodiscard]] const std::vector<engine::Color>& ColorList() const { return m_ColorList; }
    [[nodiscard]] float MainValue() const;
    [[nodiscard]] float MainMax() const;
    [[nodiscard]] float TrailingValue() const;
    [[nodiscard]] engine::Color TopColor() const;
    [[nodiscard]] engine::Color DownColor() const;
    [[nodiscard]] bool CounterShown() const;
    [[nodiscard]] bool Flashing() const;
    [[nodiscard]] int Flashes() const { return flashes_; }

protected:
    void Awake() override;
    void Update() override { UpdateHpBar(false); }

private:
    void OnIndexUpdate();
    void SetMax(float max);
    void Later(void (BossHPColorChange::*step)());
    void Invoke1();
    void Invoke2();
    void Invoke3();
    void PlayFadeBackAnim();
    void PlayScaleBackAnim();

    engine::Ref<engine::Slider> hpSlider_, sFakeBar_;
    engine::Ref<engine::Image> topBar_, downBar_, fakeBar_, hpBarEffect_;
    engine::Ref<engine::Text> countTxt_;
    engine::Ref<engine::GameObject> barCountGroup_;
    engine::Color lastBarColor_ = LastBarColor();
    int perHp_ = 0;
    int borderCount_ = 0;
    int m_CurIndex = 0;
    std::int64_t m_CurHp = 0;
    std::int64_t m_TotalHp = 0;
    float m_PerValue = 0;
    std::vector<engine::Color> m_ColorList;
    float m_TargetValue = 0;
    int m_TargetIndex = 0;
    int flashes_ = 0;
};

}  // namespace ui
