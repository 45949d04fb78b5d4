// The sprite switch by ranges of a live value: the last entry holding the value wins, a value
// no entry holds keeps the sprite, and a type without a reading is logged at each update.
#include <gtest/gtest.h>

#include "battle/aicharacters/ChangeAISprite.h"
#include "battle/characters/BaseHealth.h"
#include "common/LogCapture.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "platform/render/Sprite.h"

namespace {

using battle::ai::ChangeAISpriteBehaviour;

// Returns the same object it registers, so the tests can compare sprites by pointer. The name is
// set before the library receives the sprite.
std::shared_ptr<const engine::Sprite> NamedSprite(const std::string& name) {
    auto sprite = engine::Sprite::Create(engine::Texture::Solid(name, 2, 2, engine::Color::White()));
    sprite->name = name;
    engine::SpriteLibrary::Register(sprite);
    return sprite;
}

class ChangeAISpriteTest : public ::testing::Test {
protected:
    ChangeAISpriteTest() {
        engine::GameObject& o = world.CreateObject("Slime");
        health = &o.AddComponent<battle::BaseHealth>();
        engine::GameObject& child = world.CreateObject("Sprite");
        child.SetParent(&o, false);
        renderer = &child.AddComponent<engine::SpriteRenderer>();
        sprites = &o.AddComponent<ChangeAISpriteBehaviour>();
        // The two ranges overlap from 50 to 100, which is where the order of the entries matters.
        sprites->dataList = {{0, 100, "Slime/Low"}, {50, 200, "Slime/High"}};
    }
    engine::ManualClock clock;
    engine::World world{clock};
    battle::BaseHealth* health = nullptr;
    engine::SpriteRenderer* renderer = nullptr;
    ChangeAISpriteBehaviour* sprites = nullptr;
    // Default member initialisers run before the constructor body, so both sprites are registered
    // by the time the component is added.
    std::shared_ptr<const engine::Sprite> low = NamedSprite("Slime/Low");
    std::shared_ptr<const engine::Sprite> high = NamedSprite("Slime/High");
};

TEST_F(ChangeAISpriteTest, TheLastRangeHoldingTheHealthOrShieldPicksTheSprite) {
    ASSERT_EQ(sprites->SpriteRen.Get(), renderer);  // found on the child "Sprite"
    struct Case {
        int type;
        int hp;
        int shield;
        std::shared_ptr<const engine::Sprite> shown;
    };
    // The rows share one renderer, so their order matters. Type 0 comes first, while no sprite is
    // shown yet. For type 1, health 70 lies in both ranges and gives High, 20 gives Low, 300 lies
    // in neither and keeps Low, and 200 gives High because the upper end is included. Type 2 reads
    // the shield: 10 gives Low although health is 500, and 60 gives High.
    const Case cases[] = {{0, 70, 0, nullptr}, {1, 70, 0, high}, {1, 20, 0, low}, {1, 300, 0, low},
                          {1, 200, 0, high},  {2, 500, 10, low}, {2, 20, 60, high}};
    for (const Case& c : cases) {
        sprites->ModifyType = c.type;
        health->SetCurHP(c.hp);
        health->SetCurShield(c.shield);
        sprites->OnSyncedUpdate();
        EXPECT_EQ(renderer->sprite, c.shown) << c.type << " " << c.hp << " " << c.shield;
    }
}

TEST_F(ChangeAISpriteTest, ATypeWithoutAReadingIsLoggedAtEachUpdate) {
    testcommon::LogCapture log;
    sprites->ModifyType = 7;
    sprites->OnSyncedUpdate();
    sprites->OnSyncedUpdate();
    // Two updates leave two entries, so the message is not held back after its first appearance.
    ASSERT_EQ(log.Entries().size(), 2u);
    EXPECT_EQ(log.Entries()[0].second, "没有7类型实现");
    EXPECT_EQ(renderer->sprite, nullptr);
}

}  // namespace
