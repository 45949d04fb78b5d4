// Key-value data of scene objects, scenes and the process: lookups by key in list order.

#include "view/ViewTestSupport.h"

#include "battle/level/SerializeData.h"
#include "platform/render/SpriteRenderer.h"

namespace view::test {
namespace {

using battle::level::SceneSerializeData;
using battle::level::SerializeData;

class SceneData : public ViewWorld {};

TEST_F(SceneData, LookupsTakeTheFirstEntryAndArraysEveryOneInOrder) {
    engine::GameObject& o = world.CreateObject("Monster");
    engine::GameObject& sprite = world.CreateObject("Sprite");
    sprite.AddComponent<engine::SpriteRenderer>();
    engine::GameObject& plain = world.CreateObject("Plain");
    auto& d = o.AddComponent<SerializeData>();
    d.Set("AITree", "First").Set("AITree", "Second").Set("Empty", "");
    // SetObjects appends like Set, so SpriteRender has two entries, sprite first. NoArray gets an
    // entry whose array is present but empty.
    d.SetObjects("SpriteRender", {&sprite}).SetObjects("SpriteRender", {&plain}).SetObjects("NoArray", {});
    EXPECT_EQ(d.FindValue("AITree"), "First");
    EXPECT_EQ(d.FindAll("AITree").size(), 2u);
    EXPECT_EQ(d.FindAll("AITree")[1]->value, "Second");
    EXPECT_EQ(d.FindValue("Empty"), "") << "an empty value is empty text";
    EXPECT_EQ(d.FindValue("Missing"), std::nullopt) << "a missing key is none";
    EXPECT_TRUE(d.FindAll("Missing").empty());
    // SetValue overwrites the first entry with the key, and appends a new entry at the end when
    // the key is missing, as with Added below.
    d.SetValue("AITree", "Changed");
    EXPECT_EQ(d.FindAll("AITree")[0]->value, "Changed");
    EXPECT_EQ(d.FindAll("AITree")[1]->value, "Second") << "only the first changes";
    d.SetValue("Added", "1");
    EXPECT_EQ(d.entries.back().key, "Added");
    EXPECT_EQ(d.FindValue("Added"), "1");
    const std::size_t n = d.entries.size();
    d.FindOrAdd("New");
    d.FindOrAdd("New");
    EXPECT_EQ(d.entries.size(), n + 1) << "FindOrAdd twice adds one entry";
    // FindObj looks at the first entry with the key and takes the component from its object; asked
    // for a GameObject, it returns the object itself.
    EXPECT_EQ(d.FindObj<engine::SpriteRenderer>("SpriteRender"), sprite.GetComponent<engine::SpriteRenderer>());
    EXPECT_EQ(d.FindObj<engine::GameObject>("SpriteRender"), &sprite);
    EXPECT_EQ(d.FindObj<engine::SpriteRenderer>("NoArray"), nullptr);
    // The sprite object is not consulted here: a first object lacking the component gives null,
    // not a search through other keys.
    d.SetObjects("PlainFirst", {&plain});
    EXPECT_EQ(d.FindObj<engine::SpriteRenderer>("PlainFirst"), nullptr) << "an object without the component";
    EXPECT_EQ(d.FindObjArray("NoArray"), std::nullopt) << "an empty array gives none";
    EXPECT_EQ(d.FindObjArray("SpriteRender"), (std::vector<engine::GameObject*>{&sprite}));
    // The four are SpriteRender twice, NoArray and PlainFirst. The predicate sees the stored
    // entry, so NoArray counts here although FindObjArray reports none for it.
    EXPECT_EQ(d.FindAll([](const battle::level::SerializeEntry& e) { return e.objects.has_value(); }).size(), 4u);
}

TEST_F(SceneData, TheScenesDataIsFoundByNameAfterTheCachedOneIsGone) {
    engine::GameObject& first = world.CreateObject("SceneSerializeData");
    first.AddComponent<SceneSerializeData>().Set("BGM", "Level1");
    // This first access finds the component and leaves it cached, which sets up the stale case
    // below.
    EXPECT_EQ(SceneSerializeData::Instance().FindValue("BGM"), "Level1");
    world.Destroy(first);
    // A frame passes after the destroy. With no such object left, Instance must throw and not hand
    // out the one it cached.
    Run(0.02f);
    EXPECT_THROW((void)SceneSerializeData::Instance(), std::runtime_error);
    // Carries the same object name as the destroyed one, so the next access finds it and reads
    // Level2.
    engine::GameObject& next = world.CreateObject("SceneSerializeData");
    next.AddComponent<SceneSerializeData>().Set("BGM", "Level2");
    EXPECT_EQ(SceneSerializeData::Instance().FindValue("BGM"), "Level2");
}

}  // namespace
}  // namespace view::test
