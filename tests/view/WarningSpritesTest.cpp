#include "view/effects/WarningSprites.h"

#include <gtest/gtest.h>

#include "platform/engine/Engine.h"
#include "platform/engine/Logger.h"
#include "platform/render/Sprite.h"

namespace view {
namespace {

class WarningSpritesTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetConsoleOutput(false); }
    template <class T>
    T& Make(engine::Vector2 authored = {1, 1}) {
        engine::GameObject& go = world.CreateObject("Warning");
        go.AddComponent<engine::SpriteRenderer>().size = authored;
        return go.AddComponent<T>();
    }
    engine::ManualClock clock;
    engine::World world{clock};
};

TEST_F(WarningSpritesTest, SizedForTheirShapes) {
    struct Case {
        const char* shape;
        engine::Vector2 set;
        engine::Vector2 drawn;
        engine::Vector2 read;
    };
    const float m4 = std::sqrt(8.0f);  // half the diagonal of a 4 x 4 square
    const std::vector<Case> cases = {
        {"rectangle", {6, 2}, {6, 2}, {6, 2}},
        {"line", {10, 3}, {10, 0.1f}, {10, 0.1f}},
        {"circle", {4, 4}, {4 + m4, 4 + m4}, {4, 4}},
        {"circle at zero", {0, 0}, {0, 0}, {0, 0}},
        {"sprite", {7, 7}, {1.5f, 2.5f}, {1.5f, 2.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shape);
        const std::string shape = c.shape;
        WarningSetSpriteRenderer* w = nullptr;
        if (shape == "rectangle") w = &Make<WarningSetSpriteRenderer>();
        if (shape == "line") w = &Make<LineWarningSetSpriteRenderer>();
        if (shape.rfind("circle", 0) == 0) w = &Make<CircleWarningSetSpriteRenderer>();
        if (shape == "sprite") w = &Make<SpriteTypeWarningSetSpriteRenderer>({1.5f, 2.5f});
        w->SetSize(c.set);
        EXPECT_FLOAT_EQ(w->spriteRenderer()->size.x, c.drawn.x);
        EXPECT_FLOAT_EQ(w->spriteRenderer()->size.y, c.drawn.y);
        EXPECT_FLOAT_EQ(w->GetSize().x, c.read.x);
        EXPECT_FLOAT_EQ(w->GetSize().y, c.read.y);
    }
}

TEST_F(WarningSpritesTest, MarkerOffsetUsesTheAbsoluteScale) {
    engine::GameObject& body = world.CreateObject("Body");
    auto& sr = body.AddComponent<engine::SpriteRenderer>();
    sr.sprite = engine::Sprite::Create(engine::Texture::Solid("body", 20, 40, engine::Color::White()), {0, 0, 20, 40},
                                       {0.5f, 0.5f}, 10.0f);
    body.GetTransform().SetLocalScale({-2, 1, 1});
    const engine::Vector2 offset = SpriteTypeWarningSetSpriteRenderer::CalculateOffset(sr);
    EXPECT_FLOAT_EQ(offset.x, 2 * 0.4f * 20 / 10);
    EXPECT_FLOAT_EQ(offset.y, 0.5f * 40 / 10);
}

}  // namespace
}  // namespace view
