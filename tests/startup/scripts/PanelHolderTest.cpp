// Holder panels: empty without a hot patch, and forwarding to the parts a patch hands out.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "startup/scripts/PanelHolders.h"

namespace scripts::test {
namespace {

// Writes its name and the call to a list shared by all parts, so the order between parts can be
// checked as well as the order of calls.
class RecordingPart : public IFixUIPanel {
public:
    RecordingPart(std::string name, std::vector<std::string>& calls) : name_(std::move(name)), calls_(calls) {}
    void Awake(engine::GameObject& o) override { calls_.push_back(name_ + " wake " + o.Name()); }
    void OnShow() override { calls_.push_back(name_ + " OnShow"); }
    void OnHide() override { calls_.push_back(name_ + " OnHide"); }
    void Show() override { calls_.push_back(name_ + " Show"); }
    void Update() override { calls_.push_back(name_ + " Update"); }
    void OnDestroy() override { calls_.push_back(name_ + " destroy"); }

private:
    std::string name_;
    std::vector<std::string>& calls_;
};

// Adds nothing but a class name, which GetSpecialName returns when no index has been set.
class CountDownPanel : public FixedHolderUIPanelWithUpdate {};

class PanelHolderTest : public ::testing::Test {
protected:
    // The provider is static and the test's lambda captures the fixture, so it must be gone before
    // the fixture is.
    void TearDown() override { IFixUIPanelManager::SetProvider(nullptr); }
    // The world keeps using this clock, so the clock is declared first and destroyed last.
    engine::ManualClock clock;
    engine::World world{clock};
    std::vector<std::string> calls;
};

TEST_F(PanelHolderTest, WithoutAPatchAHolderIsAnEmptyPanelKeptUnderItsIndex) {
    engine::GameObject& o = world.CreateObject("Holder");
    // Inactive while the index is set, because the holder asks for its parts when it wakes.
    o.SetActive(false);
    auto& holder = o.AddComponent<IFixHolderUIPanel>();
    holder.ifixIndex = 17;
    o.SetActive(true);
    holder.Show();
    holder.OnShow();
    holder.OnHide();
    EXPECT_TRUE(holder.fixUIPanelArray.empty());
    EXPECT_EQ(holder.GetSpecialName(), "17");
    EXPECT_EQ(world.CreateObject("Fixed").AddComponent<CountDownPanel>().GetSpecialName(), "CountDownPanel");
}

TEST_F(PanelHolderTest, PartsOfThePatchFollowThePanelInOrder) {
    // Only index 3 has parts; other indexes get an empty array, the same as having no patch for
    // that panel.
    IFixUIPanelManager::SetProvider([this](int index) {
        IFixUIPanelArray parts;
        if (index == 3) {
            parts.push_back(std::make_shared<RecordingPart>("a", calls));
            parts.push_back(std::make_shared<RecordingPart>("b", calls));
        }
        return parts;
    });
    engine::GameObject& o = world.CreateObject("Shop");
    o.SetActive(false);
    auto& holder = o.AddComponent<IFixHolderUIPanelWithUpdate>();
    holder.ifixIndex = 3;
    o.SetActive(true);
    holder.Show();
    holder.OnShow();
    world.RunFrame();
    holder.OnHide();
    // Destroyed here and not with the fixture, so that the destroy calls are in the list before it
    // is compared.
    world.DestroyImmediate(o);
    // Each call reaches both parts before the next call starts, and a comes before b even in
    // destruction.
    EXPECT_EQ(calls, (std::vector<std::string>{"a wake Shop", "b wake Shop", "a Show", "b Show", "a OnShow", "b OnShow",
                                               "a Update", "b Update", "a OnHide", "b OnHide", "a destroy", "b destroy"}));
}

}  // namespace
}  // namespace scripts::test
