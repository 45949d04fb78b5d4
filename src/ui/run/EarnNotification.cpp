#include "ui/run/EarnNotification.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomDataManager.h"
#include "core/text/StringFormat.h"
#include "core/text/UtilsText.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "platform/ui/Popup.h"
#include "sim/lockstep/TandemManager.h"
#include "ui/common/BuilderWidgets.h"
#include "ui/framework/BaseUIPanel.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/SpriteManager.h"

namespace ui::run {

namespace {

using core::Utils::GetTranslationSafely;

constexpr const char* kPointUnlit = "CountUI/rewardsLine_newPoint_1";
constexpr const char* kPointLit = "CountUI/rewardsLine_newPoint_2";
constexpr int kStagePoints = 5;
constexpr int kStageLabels = 6;

int LabelNumber(const std::string& label) {
    try {
        return std::stoi(label);
    } catch (const std::exception&) {
        return 0;
    }
}

int ChapterLength(int difficulty) { return difficulty < 1 ? 5 : 6; }

std::string PuppetGradeLetter(int boxIndex) {
    if (boxIndex < 2) return "d";
    if (boxIndex < 4) return "c";
    if (boxIndex < 6) return "b";
    if (boxIndex < 8) return "a";
    if (boxIndex < 10) return "s";
    return "";
}

// The children named base + 1, base + 2, ... until one is missing.
template <class T>
std::vector<engine::Ref<T>> Numbered(engine::GameObject* parent, const std::string& base) {
    std::vector<engine::Ref<T>> out;
    if (parent == nullptr) return out;
    for (int i = 1;; ++i) {
        engine::GameObject* child = parent->Find(base + std::to_string(i));
        if (child == nullptr) break;
        out.emplace_back(child->GetComponent<T>());
    }
    return out;
}

void SetSprite(const engine::Ref<engine::Image>& image, const std::string& path) {
    if (image) image->sprite = path.empty() ? nullptr : SpriteManager::LoadSpriteForce(path);
}

}  // namespace

EarnFigures ComputeEarnFigures(const EarnRun& run) {
    EarnFigures f;
    const float seconds = static_cast<float>(run.gameTimeMs) / 1000.0f;
    const int m = run.finishedScenes;
    f.timeText = run.gameType == 5 ? core::Format("{0}层 {1}", m, core::Utils::DeltaTimeCountdown(seconds, false))
                                   : core::Utils::DeltaTimeCountdown(seconds, true);

    f.gradeShown = run.gameType != 4 && run.gameType != 5;
    if (run.gameType == 1) {
        f.gradeSprite = "CountUI/rewardLevelIcon_" + std::to_string(std::max(1, m));
    } else {
        const std::string& pass = run.passCountConfig;
        if (pass.find("SkyBattle") != std::string::npos || pass.find("DreamDrama") != std::string::npos ||
            pass.find("DeepDark") != std::string::npos) {
            f.keepGrade = true;
        } else {
            if (!pass.empty()) f.gradeSprite = "CountUI/rewardLevelIcon" + pass.substr(pass.rfind('-') + 1);
            if (run.gameType == 6) f.gradeSprite = run.isGameOver ? "CountUI/rewardLevelIcon_E" : "CountUI/rewardLevelIcon_SSS";
        }
    }
    if (run.gameType == 3) {
        f.gradeSprite = "CountUI/rewardLevelIcon" + PuppetGradeLetter(run.skyBattleBoxIndex);
        f.keepGrade = false;
    }

    EarnBars& b = f.bars;
    b.singleShown = run.gameType != 2 && run.gameType != 4 && run.gameType != 6;
    b.chapterShown = run.gameType == 2;
    const auto stage = [&](const std::string& iconFormat, int step, float max) {
        for (int k = 0; k < kStageLabels; ++k) b.labels.push_back(std::to_string(step * k));
        for (int k = 0; k < kStagePoints; ++k) b.iconSprites.push_back(core::Format(iconFormat, k + 1));
        b.maxValue = max;
    };
    switch (run.gameType) {
        case 1:
            stage("CountUI/mapPointNormalTower_{0}", 5, 25.0f);
            b.labels[5] = "21";
            b.curLevel = m < 21 ? m + 1 : 25;
            break;
        case 3:
            stage("CountUI/mapPointSkyBattle_{0}", 1, 5.0f);
            b.curLevel = m;
            break;
        case 5:
            stage("CountUI/mapPointDarkTower_{0}", 10, 50.0f);
            b.curLevel = m + 1;
            break;
        case 2: {
            const int n = ChapterLength(run.difficulty);
            b.chapterLength = n;
            b.labels = {"0"};
            for (int k = 1; k < 4; ++k) b.labels.push_back(core::Format(n == 5 ? "{0}-5" : "{0}-6", k));
            b.labels.push_back(GetTranslationSafely("终关"));
            b.maxValue = static_cast<float>(4 * n);
            b.curLevel = m >= 3 * n ? 4 * n : m + 1;
            b.lastLevel = n == 5 ? 16 : 18;
            break;
        }
        default: break;
    }
    return f;
}

std::string SingleBarLevelText(const EarnRun& run, const EarnBars& bars, float v) {
    const int a = static_cast<int>(std::floor(v));
    const int last = bars.labels.empty() ? 0 : LabelNumber(bars.labels.back());
    if (run.gameType == 1 && v >= static_cast<float>(last)) return std::to_string(last);
    return std::to_string(a);
}

bool SingleBarFails(const EarnRun& run, const EarnBars& bars, float v) {
    // Only a lost run marks where it stopped; a won run never shows the marker.
    return !run.won && bars.curLevel != 0 && static_cast<int>(std::floor(v)) == bars.curLevel;
}

std::string ChapterBarLevelText(const EarnBars& bars, float v) {
    const int n = bars.chapterLength;
    if (n <= 0) return {};
    if (v >= static_cast<float>(bars.lastLevel) && !bars.labels.empty()) return bars.labels.back();
    const int a = static_cast<int>(std::floor(v));
    if (v <= static_cast<float>(n)) return core::Format("{0}-{1}", 1, a);
    const int c = (a + n - 1) / n;
    const int rest = a % n;
    return core::Format("{0}-{1}", c, rest == 0 ? n : rest);
}

bool ChapterBarFails(const EarnBars& bars, float v) {
    const int a = static_cast<int>(std::floor(v));
    return bars.curLevel != 0 && a == bars.curLevel && a < bars.lastLevel;
}

EarnRun CurrentEarnRun() {
    EarnRun run;
    const match::RoomCustomDataManager& room = match::RoomCustomDataManager::Instance();
    run.gameType = room.gameType;
    run.difficulty = room.difficulty;
    run.skyBattleBoxIndex = room.curskyBattleBoxIndex;
    if (const auto* players = sim::TandemManager::Players()) run.players = static_cast<int>(players->size());
    if (match::ProcessManager* process = match::ProcessManager::Instance) {
        run.isGameOver = process->isGameOver;
        run.won = process->livePlayer > 0;
        if (const auto& count = process->countProtocol) {
            run.gameTimeMs = count->gameTime;
            run.passCountConfig = count->passCountConfig.value_or("");
            if (count->rewardMulArray && !count->rewardMulArray->empty()) run.finishedScenes = count->rewardMulArray->front();
        }
    }
    return run;
}

void EarnNotification::Awake() {
    auto* builder = GetComponent<UIElementBuilder>();
    if (builder == nullptr) throw std::runtime_error("EarnNotification: no widget list on " + GetGameObject().Name());
    closeBtn_ = engine::Ref<engine::Button>(&common::BuilderWidget<engine::Button>(*builder, 1));
    newTimeText_ = engine::Ref<engine::Text>(&common::BuilderWidget<engine::Text>(*builder, 2));
    rewardLevelImage_ = engine::Ref<engine::Image>(&common::BuilderWidget<engine::Image>(*builder, 3));
    progress_ = engine::Ref<engine::Slider>(&common::BuilderWidget<engine::Slider>(*builder, 4));
    iconImgArray_ = Numbered<engine::Image>(&builder->Widget(5), "Icon");
    pointImgArray_ = Numbered<engine::Image>(&builder->Widget(6), "Point");
    levelTxtArray_ = Numbered<engine::Text>(&builder->Widget(7), "Level");
    failImg_ = engine::Ref<engine::GameObject>(&builder->Widget(8));
    levelTxt_ = engine::Ref<engine::Text>(&common::BuilderWidget<engine::Text>(*builder, 9));
    comProgress_ = engine::Ref<engine::Slider>(&common::BuilderWidget<engine::Slider>(*builder, 10));
    scenePointImgArray_ = Numbered<engine::Image>(&builder->Widget(12), "Point");
    sceneLevelTxtArray_ = Numbered<engine::Text>(&builder->Widget(13), "Level");
    comfailImg_ = engine::Ref<engine::GameObject>(&builder->Widget(15));
    comLevelTxt_ = engine::Ref<engine::Text>(&common::BuilderWidget<engine::Text>(*builder, 16));
    countBtn_ = engine::Ref<engine::Button>(&common::BuilderWidget<engine::Button>(*builder, 18));
    if (auto* popup = GetComponent<engine::Popup>()) popup->SetData(this);

    engine::Ref<EarnNotification> self(this);
    closeBtn_->onClick.Connect([self] {
        if (self) self->OpenTrophy();
    });
    countBtn_->onClick.Connect([self] {
        if (self) self->OnCountBtnClick();
    });

    run_ = runSource ? runSource() : CurrentEarnRun();
    // The party's heads: one item per player of the match on the row of the game type.
    engine::GameObject& heads = builder->Widget(run_.gameType == 2 ? 14 : 0);
    builder->Widget(run_.gameType == 2 ? 0 : 14).SetActive(false);
    heads.SetActive(true);
    if (engine::GameObject* layout = heads.Find("HeadIconLayOut")) {
        for (int i = 1;; ++i) {
            engine::GameObject* item = layout->Find("HeadBgItem" + std::to_string(i));
            if (item == nullptr) break;
            item->SetActive(i <= run_.players);
        }
    }
    GetGameObject().GetWorld().Destroy(*builder);
    figures_ = ComputeEarnFigures(run_);
    newTimeText_->text = figures_.timeText;
    if (rewardLevelImage_->GetGameObject().Parent()) rewardLevelImage_->GetGameObject().Parent()->SetActive(figures_.gradeShown);
    if (!figures_.keepGrade) SetSprite(rewardLevelImage_, figures_.gradeSprite);

    const EarnBars& b = figures_.bars;
    progress_->GetGameObject().SetActive(b.singleShown);
    comProgress_->GetGameObject().SetActive(b.chapterShown);
    if (run_.gameType == 6 && progress_->GetGameObject().Parent()) progress_->GetGameObject().Parent()->SetActive(false);
    if (run_.gameType == 4) return;
    const auto& labels = b.chapterShown ? sceneLevelTxtArray_ : levelTxtArray_;
    for (std::size_t k = 0; k < labels.size() && k < b.labels.size(); ++k) {
        if (labels[k]) labels[k]->text = b.labels[k];
    }
    for (std::size_t k = 0; k < iconImgArray_.size() && k < b.iconSprites.size(); ++k) SetSprite(iconImgArray_[k], b.iconSprites[k]);
    for (const auto& p : b.chapterShown ? scenePointImgArray_ : pointImgArray_) SetSprite(p, kPointUnlit);
    engine::Slider& bar = b.chapterShown ? *comProgress_ : *progress_;
    bar.minValue = 0.0f;
    if (b.maxValue > 0.0f) bar.maxValue = b.maxValue;
    progress_->SetValueWithoutNotify(0.0f);
    comProgress_->SetValueWithoutNotify(0.0f);
    failImg_->SetActive(false);
    comfailImg_->SetActive(false);
    progress_->onValueChanged.Connect([self](float v) {
        if (self) self->OnLevelChangeShow(v);
    });
    comProgress_->onValueChanged.Connect([self](float v) {
        if (self) self->OnComLevelChangeShow(v);
    });
}

void EarnNotification::StartBars() {
    if (run_.gameType == 2) {
        isStartComAnim_ = true;
    } else {
        isStartAnim_ = true;
    }
}

void EarnNotification::LateUpdate() {
    const float dt = GetGameObject().GetWorld().DeltaTime();
    // The opening: two frames, then a second of game time.
    if (!isStartAnim_ && !isStartComAnim_ && framesSeen_ >= 0) {
        if (++framesSeen_ > 2) {
            waited_ += dt;
            if (waited_ >= 1.0f) {
                framesSeen_ = -1;
                StartBars();
            }
        }
        return;
    }
    const auto step = [dt](engine::Slider& bar, float target, bool& moving) {
        if (!moving) return;
        const float t = std::min(1.0f, 2.0f * dt);
        float v = bar.Value() + (target - bar.Value()) * t;
        if (std::fabs(v - target) < 0.1f) {
            v = target;
            moving = false;
        }
        bar.SetValue(v);
    };
    const float target = static_cast<float>(figures_.bars.curLevel);
    // A bar whose target is 0 never moves.
    if (target == 0.0f) {
        isStartAnim_ = isStartComAnim_ = false;
        return;
    }
    if (progress_) step(*progress_, target, isStartAnim_);
    if (comProgress_) step(*comProgress_, target, isStartComAnim_);
}

void EarnNotification::OnLevelChangeShow(float v) {
    const EarnBars& b = figures_.bars;
    levelTxt_->text = SingleBarLevelText(run_, b, v);
    if (SingleBarFails(run_, b, v)) failImg_->SetActive(true);
    const int a = static_cast<int>(std::floor(v));
    for (std::size_t i = 0; i < pointImgArray_.size(); ++i) {
        if (i + 1 < b.labels.size() && a >= LabelNumber(b.labels[i + 1])) SetSprite(pointImgArray_[i], kPointLit);
    }
}

void EarnNotification::OnComLevelChangeShow(float v) {
    const EarnBars& b = figures_.bars;
    comLevelTxt_->text = ChapterBarLevelText(b, v);
    if (ChapterBarFails(b, v)) comfailImg_->SetActive(true);
}

void EarnNotification::OpenTrophy() {
    try {
        UINotificationUtil::ShowTrophyNotification();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("EarnNotification: the trophy panel did not open: ") + e.what());
    }
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

void EarnNotification::OnCountBtnClick() {
    try {
        UINotificationUtil::ShowCountNotification();
    } catch (const std::exception& e) {
        engine::Logger::Error(std::string("EarnNotification: the statistics table did not open: ") + e.what());
    }
    if (auto* popup = GetComponent<engine::Popup>()) popup->Hide();
}

}  // namespace ui::run
