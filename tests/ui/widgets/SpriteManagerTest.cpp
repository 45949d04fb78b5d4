/*
 * Tests sprite lookup by "atlas/child" path or texture key against content built for the purpose.
 * The fixture writes prefabs and pictures to a temporary folder, builds them into bundles and
 * starts a bundle manager that outlives scene changes. Sprites then come from a common cache, a
 * scene cache emptied on scene change, or a load on demand, and AtlasLoads and FilesOpened show
 * which path was taken. SpriteManager's state is static, so it is reset around each test that uses
 * it. One test runs without bundles, on a loose asset store.
 */
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/AutoLoadSprite.h"
#include "ui/widgets/UtilsView.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "ContentBuilder.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "core/singletons/TestWorld.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Graphic.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/resources/GameResourceManager.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STB_IMAGE_WRITE_STATIC
#include <stb/stb_image_write.h>

namespace ui {
namespace {

// A 3 x 2 PNG whose pixels are 0xRRGGBBAA of their index: row 0 (the top) 0..2, row 1 3..5.
std::string SmallPng() {
    // Pixel i gets the bytes 0x10 * i, 0x20 + i, 0x40 + i and 0xFF - i. Pixel 5, at (2, 1), is
    // therefore 0x502545FA, the value several tests compare with to show that the picture arrived
    // whole and the right way up.
    std::vector<unsigned char> rgba;
    for (unsigned char i = 0; i < 6; ++i) {
        for (unsigned char c : {static_cast<unsigned char>(0x10 * i), static_cast<unsigned char>(0x20 + i),
                                static_cast<unsigned char>(0x40 + i), static_cast<unsigned char>(0xFF - i)}) {
            rgba.push_back(c);
        }
    }
    std::string out;
    // The writer takes a plain function pointer, so the lambda captures nothing and the output
    // string travels as the context. It appends, which also works if the data comes in several
    // pieces. The last argument is the row stride, 3 pixels of 4 bytes.
    stbi_write_png_to_func([](void* context, void* data, int size) { static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size)); },
                           &out, 3, 2, 4, rgba.data(), 3 * 4);
    return out;
}

// A sprite registered under a library name of its own, so a test can tell which atlas child
// (or which cache) answered.
SpritePtr LibrarySprite(const std::string& name) {
    // Returns what the library finds under the name, so a failed registration shows up in the
    // caller.
    auto sprite = engine::Sprite::Create(engine::Texture::Solid(name, 4, 4, engine::Color::White()));
    sprite->name = name;
    engine::SpriteLibrary::Register(sprite);
    return engine::SpriteLibrary::Find(name);
}

// Gives one prefab child as JSON with a SpriteRenderer. Both names are pasted in unescaped, so
// they must not contain quotes or backslashes.
std::string Child(const std::string& name, const std::string& sprite, bool active = true) {
    return R"({"name": ")" + name + R"(", "active": )" + (active ? "true" : "false") +
           R"(, "components": [{"type": "SpriteRenderer", "fields": {"sprite": ")" + sprite + R"("}}]})";
}

class SpriteAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The caches are static and would otherwise carry sprites and load counts over from an
        // earlier test.
        SpriteManager::ResetAll();
        // Prefabs name their components by string, so the type has to be registered before a
        // template that uses it is created.
        engine::ComponentRegistry::Global().Register<engine::SpriteRenderer>("SpriteRenderer");
        for (const char* n : {"lib/boss", "lib/boss_other", "lib/head1", "lib/head112", "lib/small1", "lib/hidden", "lib/shadow",
                              "lib/extra"}) {
            LibrarySprite(n);
        }
        // Battle has an active and an inactive child, which lets a test check that the inactive
        // one is left out.
        src_.Write("Prefab/Atlas/Battle.prefab", R"({"name": "Battle", "children": [)" + Child("boss", "lib/boss") + "," +
                                                     Child("hidden", "lib/hidden", false) + "]}");
        src_.Write("Prefab/Atlas/CommonUI.prefab", R"({"name": "CommonUI", "children": [)" + Child("headBig_1", "lib/head1") + "," +
                                                       Child("headBig_112", "lib/head112") + "," + Child("headSmall_1", "lib/small1") +
                                                       "]}");
        // A scene atlas whose object shares the common atlas's name: its paths collide.
        src_.Write("Prefab/Atlas/CommonUIShadow.prefab",
                   R"({"name": "CommonUI", "children": [)" + Child("headBig_1", "lib/shadow") + "]}");
        for (const char* kind : {"Line", "Rect", "Circle", "SpriteType"}) {
            src_.Write(std::string("Prefab/Battle/CommonEffect/WarningEffect/") + kind + "WarningEffect.prefab",
                       std::string(R"({"name": ")") + kind + R"(WarningEffect"})");
        }
        src_.Write("Texture/Big/Sky.png", SmallPng());
        src_.Write("Texture/Big/Note.txt", "not a picture");
        src_.Write("Prefab/Atlas/Extra.prefab", R"({"name": "Extra", "children": [)" + Child("star", "lib/extra") + "]}");
        // Packs what has been written so far, so any new source file has to be written above this
        // line.
        contentbuild::BuildContent(src_.Path(), pkg_.Path(), false);
        engine::GameObject& keep = world_.World().CreateObject("Managers");
        // Without this the bundle manager would go with the first scene, and the lookups after
        // ChangeScene would have no bundles to load from.
        world_.World().KeepAcrossLoads(keep);
        bundles_ = &keep.AddComponent<BundleWorks::AssetBundleManager>();
        bundles_->SetPathResolver(BundleWorks::AssetBundlePathResolver(data_.Path(), pkg_.Path()));
        bundles_->Init(nullptr);
        world_.Frame();
        world_.Frame();
    }
    void TearDown() override { SpriteManager::ResetAll(); }

    // An AutoLoadAtlas made with its fields set before it is created.
    AutoLoadAtlas& Preload(std::vector<std::string> paths, std::vector<bool> keep) {
        engine::GameObject& go = world_.World().CreateObject("Preload");
        go.SetActive(false);
        auto& auto_ = go.AddComponent<AutoLoadAtlas>();
        auto_.atlasPath = std::move(paths);
        // This list may be shorter than the paths; an atlas without an entry goes to the scene
        // cache.
        auto_.keepCache = std::move(keep);
        go.SetActive(true);
        return auto_;
    }

    // An asset key is the path under Assets/Resources with dots for slashes:
    // Prefab/Atlas/Battle.prefab becomes Assets.Resources.Prefab.Atlas.Battle.prefab.
    static std::string Atlas(const std::string& name) { return "Assets.Resources.Prefab.Atlas." + name + ".prefab"; }

    // The folders are declared before the world, so they are destroyed after it and outlive the
    // bundle manager that reads from them.
    testcommon::TempFolder src_{"atlas_src"};
    testcommon::TempFolder pkg_{"atlas_pkg"};
    testcommon::TempFolder data_{"atlas_data"};
    core::test::TestWorld world_;
    BundleWorks::AssetBundleManager* bundles_ = nullptr;
};

TEST_F(SpriteAtlasTest, SceneAtlasIsLoadedOnceAndReleasedBeforeTheNextSceneLoad) {
    const SpritePtr boss = SpriteManager::LoadSpriteForce("Battle/boss");
    ASSERT_NE(boss, nullptr);
    EXPECT_EQ(boss->name, "lib/boss");
    EXPECT_EQ(SpriteManager::LoadSpriteForce("Battle/boss"), boss);
    // Two lookups with one load: the second was answered from the scene cache.
    EXPECT_EQ(SpriteManager::AtlasLoads(), 1);
    EXPECT_TRUE(SpriteManager::HasSceneAtlas("Battle"));

    world_.ChangeScene("SceneB");
    EXPECT_TRUE(SpriteManager::sceneSprite().empty());
    EXPECT_FALSE(SpriteManager::HasSceneAtlas("Battle"));

    // Resolved again from the atlas template in the new scene.
    EXPECT_EQ(SpriteManager::LoadSpriteForce("Battle/boss"), boss);
    EXPECT_EQ(SpriteManager::AtlasLoads(), 2);
    EXPECT_TRUE(SpriteManager::sceneSprite().contains("Battle/boss"));
}

TEST_F(SpriteAtlasTest, CommonCacheOutlivesSceneLoadsAndWinsOverTheSceneCache) {
    Preload({Atlas("CommonUI"), Atlas("CommonUIShadow")}, {true});  // keepCache shorter: the second goes to the scene
    EXPECT_TRUE(SpriteManager::commonSpriteObjSet().contains("CommonUI"));
    EXPECT_TRUE(SpriteManager::sceneSpriteObjSet().contains("CommonUI"));
    EXPECT_EQ(SpriteManager::sceneSprite().at("CommonUI/headBig_1")->name, "lib/shadow");
    // Both caches now hold this path, the scene one with lib/shadow and the common one with
    // lib/head1. The common cache is asked first.
    EXPECT_EQ(SpriteManager::LoadSpriteForce("CommonUI/headBig_1")->name, "lib/head1");

    // The baseline is taken before the scene change, so an equal count later means that the second
    // preload opened no bundle file.
    const int opened = bundles_->FilesOpened();
    world_.ChangeScene("SceneB");
    Preload({Atlas("CommonUI")}, {true});  // a second scene listing the same common atlas
    EXPECT_EQ(bundles_->FilesOpened(), opened);
    EXPECT_EQ(std::count(AutoLoadAtlas::loadedKeepCacheAtlasList.begin(), AutoLoadAtlas::loadedKeepCacheAtlasList.end(),
                         Atlas("CommonUI")),
              1);
    EXPECT_TRUE(SpriteManager::sceneSprite().empty());
    EXPECT_EQ(SpriteManager::LoadSpriteForce("CommonUI/headBig_112")->name, "lib/head112");
    // Preloading is not counted here, so zero means that no lookup in this test had to load an
    // atlas on demand.
    EXPECT_EQ(SpriteManager::AtlasLoads(), 0);
}

TEST_F(SpriteAtlasTest, InactiveChildrenAreNotRegisteredAndEachAtlasOncePerCache) {
    Preload({Atlas("Battle"), Atlas("Battle")}, {false, false});
    EXPECT_TRUE(SpriteManager::sceneSprite().contains("Battle/boss"));
    EXPECT_FALSE(SpriteManager::sceneSprite().contains("Battle/hidden"));
    // One entry in all: the inactive child is skipped, and listing Battle a second time adds
    // nothing.
    EXPECT_EQ(SpriteManager::sceneSprite().size(), 1u);
}

TEST_F(SpriteAtlasTest, MissingSpritesAreLoggedAndGiveNone) {
    struct Case {
        std::string path;
        std::string message;
    };
    // A missing child, an unknown atlas and a path without a slash share one message; a path
    // ending in _clone gets its own.
    const std::vector<Case> cases{
        {"Battle/nothing", "Battle/nothing不存在全局图集或者场景图集中，请通过AutoLoadAtlas预加载"},
        {"Battle/boss_clone", "不存在克隆图片Battle/boss_clone"},
        {"NoSuchAtlas/boss", "NoSuchAtlas/boss不存在全局图集或者场景图集中，请通过AutoLoadAtlas预加载"},
        {"noslash", "noslash不存在全局图集或者场景图集中，请通过AutoLoadAtlas预加载"},
    };
    for (const Case& c : cases) {
        // A new capture for every case, so a message from an earlier path cannot satisfy this one.
        // The search below allows for other entries beside the expected error.
        testcommon::LogCapture log;
        EXPECT_EQ(SpriteManager::LoadSpriteForce(c.path), nullptr) << c.path;
        const auto entries = log.Entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& e) {
            return e.first == engine::LogType::Error && e.second == c.message;
        })) << c.path;
    }
    EXPECT_EQ(SpriteManager::LoadSpriteForce(""), nullptr);
    // Without a slash there is no atlas part, so the atlas path is empty.
    EXPECT_EQ(SpriteManager::GetAtlsPath("boss"), "");
    // The same path resolves through LoadSpriteForce; the editor loader throws in this run.
    EXPECT_THROW(SpriteManager::LoadSpriteInEditor("Battle/boss"), std::logic_error);
}

// A big picture is a texture asset of the bundles: on the raw image while enabled, gone while
// disabled; a path that is no texture leaves the image empty.
TEST_F(SpriteAtlasTest, BigPictureIsOnTheRawImageWhileEnabled) {
    struct Case {
        const char* path;
        bool texture;
    };
    // Note.txt is in the content but is no picture, while Missing.png is not there at all. Both
    // must leave the image empty.
    for (const Case& c : {Case{"Assets.Resources.Texture.Big.Sky.png", true}, Case{"Assets.Resources.Texture.Big.Note.txt", false},
                          Case{"Assets.Resources.Texture.Big.Missing.png", false}}) {
        testcommon::LogCapture quiet;
        engine::GameObject& go = world_.World().CreateObject("Picture");
        // Kept inactive until loadPath is set, because the picture is loaded when the component is
        // enabled.
        go.SetActive(false);
        auto& image = go.AddComponent<engine::RawImage>();
        go.AddComponent<AutoLoadBigPicture>().loadPath = c.path;
        go.SetActive(true);
        ASSERT_EQ(image.texture != nullptr, c.texture) << c.path;
        if (c.texture) {
            EXPECT_EQ(image.texture->Width(), 3);
            EXPECT_EQ(image.texture->Height(), 2);
            // Row 0 is the top of the picture: (0, 0) is index 0 and (2, 1) is index 1 * 3 + 2 =
            // 5.
            EXPECT_EQ(image.texture->Pixel(0, 0), 0x002040FFu);
            EXPECT_EQ(image.texture->Pixel(2, 1), 0x502545FAu);
        }
        go.SetActive(false);
        EXPECT_EQ(image.texture, nullptr) << c.path;
        // Enabling again has to load the picture a second time, since disabling cleared the
        // texture.
        go.SetActive(true);
        EXPECT_EQ(image.texture != nullptr, c.texture) << c.path;
        world_.World().DestroyImmediate(go);
    }
}

// A template's image takes its atlas sprite when its object awakes; a sprite it has already (a copy
// of a drawn image) stays, and a missing one leaves the plain image and is counted as a miss.
TEST_F(SpriteAtlasTest, AnImageTakesItsAtlasSpriteWhenItsObjectAwakes) {
    struct Case {
        const char* path;
        const char* drawn;     // the sprite the image has before, or none
        const char* expected;  // the library name of the image's sprite after, or none
    };
    // CommonUI has headBig_1 and headBig_112 but no headBig_2, so the third case is the miss. The
    // second shows that a sprite already on the image is not replaced.
    for (const Case& c : {Case{"CommonUI/headBig_1", nullptr, "lib/head1"}, Case{"CommonUI/headBig_1", "lib/extra", "lib/extra"},
                          Case{"CommonUI/headBig_2", nullptr, nullptr}}) {
        SCOPED_TRACE(std::string(c.path) + (c.drawn ? " over a drawn image" : ""));
        testcommon::LogCapture quiet;
        // Empties the list of misses, so the check below sees those of this round alone.
        SpriteManager::TakeMisses();
        engine::GameObject& go = world_.World().CreateObject("Mark");
        go.SetActive(false);
        auto& image = go.AddComponent<engine::Image>();
        if (c.drawn) image.sprite = engine::SpriteLibrary::Find(c.drawn);
        go.AddComponent<AutoLoadSprite>().spritePath = c.path;
        EXPECT_EQ(image.sprite ? image.sprite->name : "", c.drawn ? c.drawn : "") << "nothing before the object awakes";
        go.SetActive(true);
        EXPECT_EQ(image.sprite ? image.sprite->name : "", c.expected ? c.expected : "");
        // A miss is recorded by the path that was asked for. The image that already had a sprite
        // records none.
        EXPECT_EQ(SpriteManager::TakeMisses(), c.expected ? std::vector<std::string>{} : std::vector<std::string>{c.path});
        world_.World().DestroyImmediate(go);
    }
}

// A row naming a texture asset key (the login posters) gets the whole picture as its sprite; a
// key of no texture gives none.
TEST_F(SpriteAtlasTest, ATextureAssetKeyIsTheWholePictureAsASprite) {
    const SpritePtr sky = SpriteManager::LoadSpriteForce("Assets.Resources.Texture.Big.Sky.png");
    ASSERT_NE(sky, nullptr);
    // The sprite's rect covers all of the 3 x 2 picture, not a part of it as with an atlas entry.
    EXPECT_EQ(sky->Rect().width, 3);
    EXPECT_EQ(sky->Rect().height, 2);
    EXPECT_EQ(sky->GetTexture()->Pixel(2, 1), 0x502545FAu);
    EXPECT_EQ(SpriteManager::LoadSpriteForce("Assets.Resources.Texture.Big.Sky.png"), sky) << "kept for the scene";
    testcommon::LogCapture quiet;
    EXPECT_EQ(SpriteManager::LoadSpriteForce("Assets.Resources.Texture.Big.Note.txt"), nullptr);
    EXPECT_EQ(SpriteManager::LoadSpriteForce("Assets.Resources.Texture.Big.Missing.png"), nullptr);
}

// The content builder refuses an image it cannot decode instead of bundling it.
TEST(BigPictureContent, ABrokenImageStopsTheContentBuild) {
    testcommon::TempFolder src{"picture_src"};
    testcommon::TempFolder pkg{"picture_pkg"};
    // Starts like a PNG but has no valid data after that, so the extension and the first bytes are
    // not enough to pass. The hex escape ends before the P, which is not a hex digit.
    src.Write("Texture/Big/Broken.png", "\x89PNG not really");
    EXPECT_THROW(contentbuild::BuildContent(src.Path(), pkg.Path(), false), std::runtime_error);
}

// A run over loose files has no bundles: the atlases, their sheets and texture keys come from the
// world's asset store (the loose folder with the built art laid over it), as from the bundles.
TEST(LooseAtlases, AtlasesSheetsAndTexturesComeFromTheWorldsStoreWhenNoBundlesRun) {
    // This test does not use the fixture, so it resets the manager and registers the renderer type
    // itself.
    SpriteManager::ResetAll();
    engine::ComponentRegistry::Global().Register<engine::SpriteRenderer>("SpriteRenderer");
    core::test::TestWorld world;
    testcommon::TempFolder root{"loose_atlas"};
    const std::string res = "Assets/Resources/";
    root.Write(res + "Atlas/Loose.png", SmallPng());
    // The rect is x, y, width, height: two pixels wide and one high, starting at x = 1. The prefab
    // child below names this entry as its sprite.
    root.Write(res + "Atlas/Loose.json",
               R"({"texture": "Assets.Resources.Atlas.Loose.png", "sprites": [)"
               R"({"name": "Loose/dot", "rect": [1, 0, 2, 1], "border": [0, 0, 0, 0], "ppu": 100}]})");
    root.Write(res + "Prefab/Atlas/Loose.prefab", R"({"name": "Loose", "children": [)" + Child("dot", "Loose/dot") + "]}");
    root.Write(res + "Texture/Big/Sky.png", SmallPng());
    // An atlas template without a built sheet stands alone: its renderers name library sprites.
    LibrarySprite("lib/loose_plain");
    root.Write(res + "Prefab/Atlas/Plain.prefab", R"({"name": "Plain", "children": [)" + Child("one", "lib/loose_plain") + "]}");
    const engine::AssetStore store(root.Path());
    world.World().SetAssetStore(&store);
    // A bundle manager still alive here could answer the lookups and hide a failure of the loose
    // store.
    ASSERT_EQ(BundleWorks::AssetBundleManager::Instance(), nullptr);

    const SpritePtr dot = SpriteManager::LoadSpriteForce("Loose/dot");
    ASSERT_NE(dot, nullptr);
    EXPECT_EQ(dot->name, "Loose/dot");
    EXPECT_EQ(dot->Rect().x, 1);
    EXPECT_EQ(dot->Rect().width, 2);
    // (2, 1) lies outside a 2 x 1 picture, so this shows that the sprite refers to the whole sheet
    // and not to a cropped copy.
    EXPECT_EQ(dot->GetTexture()->Pixel(2, 1), 0x502545FAu) << "the sheet's picture";
    ASSERT_NE(SpriteManager::LoadSpriteForce("Plain/one"), nullptr);
    EXPECT_EQ(SpriteManager::LoadSpriteForce("Plain/one")->name, "lib/loose_plain");
    const SpritePtr sky = SpriteManager::LoadSpriteForce("Assets.Resources.Texture.Big.Sky.png");
    ASSERT_NE(sky, nullptr);
    EXPECT_EQ(sky->Rect().width, 3);

    // An atlas the store lacks is named as the bundles' absence is.
    testcommon::LogCapture log;
    EXPECT_EQ(SpriteManager::LoadSpriteForce("Nothing/dot"), nullptr);
    const auto entries = log.Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) {
        // The error names the asset key built from the atlas part of the path, Nothing, rather
        // than the sprite path.
        return e.first == engine::LogType::Error && e.second == "Assets.Resources.Prefab.Atlas.Nothing.prefab找不到";
    }));
    // The list holds this one path, so none of the successful lookups above was counted as a miss.
    EXPECT_EQ(SpriteManager::TakeMisses(), std::vector<std::string>{"Nothing/dot"});
    // There is no TearDown here, and the static caches would keep the loose sprites for later
    // tests.
    SpriteManager::ResetAll();
}

TEST_F(SpriteAtlasTest, HeadIconPathsByHeroIndexSkinAndFamily) {
    engine::GameObject& go = world_.World().CreateObject("Head");
    auto& image = go.AddComponent<engine::Image>();
    struct Case {
        const char* hero;
        int skin;
        std::optional<std::string> format;
        bool isHead;
        const char* authored;  // the image's sprite before the call
        const char* expected;  // library name of the sprite after it
    };
    // Bowman has index 1: skin 0 gives 1, and skin 12 gives 112. In a format, {0} is that number
    // and {1} the atlas. With no format and isHead false, the family comes from the image's
    // present sprite, so headSmall_0 leads to headSmall_1.
    const std::vector<Case> cases{
        {"Bowman", 0, std::nullopt, true, nullptr, "lib/head1"},
        {"Bowman", 12, std::nullopt, true, nullptr, "lib/head112"},
        {"Bowman", 0, std::nullopt, false, "lib/headSmall_0", "lib/small1"},
        {"Bowman", 0, std::string("{1}/headBig_{0}"), false, "lib/headSmall_0", "lib/head1"},
        {"Bowman", 12, std::string("{1}/headBig_{0}"), false, nullptr, "lib/head112"},
    };
    LibrarySprite("lib/headSmall_0");
    for (const Case& c : cases) {
        // Set anew in each case, because the previous result would otherwise decide the family in
        // the next one.
        image.sprite = c.authored ? engine::SpriteLibrary::Find(c.authored) : nullptr;
        HeadIconUtil::SetHeadIcon(image, c.hero, c.skin, "CommonUI", c.format, c.isHead);
        ASSERT_NE(image.sprite, nullptr) << c.hero << " " << c.skin;
        EXPECT_EQ(image.sprite->name, c.expected);
    }

    testcommon::LogCapture log;
    image.sprite = engine::SpriteLibrary::Find("lib/boss");
    HeadIconUtil::SetHeadIcon(image, "Nobody", 0, "CommonUI", std::nullopt, true);
    // An unknown hero leaves the image's sprite as it was and is reported as a plain log entry,
    // not an error.
    EXPECT_EQ(image.sprite->name, "lib/boss");
    const auto entries = log.Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.front().first, engine::LogType::Log);
    EXPECT_EQ(entries.front().second, "不存在角色头像：Nobody");
    EXPECT_EQ(HeadIconUtil::characterNameIndexDic().at("Scat2"), 2);
    EXPECT_EQ(HeadIconUtil::characterNameIndexDic().at("Lillian"), 6);
}

// The warning markers share the bundle fixture: they are templates of the asset bundles too.
TEST_F(SpriteAtlasTest, WarningMarkersByEffectType) {
    // Types 0 and 3 share the line marker. Both 4 and -1 give the SpriteType marker, so a negative
    // type still yields an object and not null.
    const std::vector<std::pair<int, std::string>> cases{
        {0, "LineWarningEffect"}, {3, "LineWarningEffect"}, {1, "RectWarningEffect"},
        {2, "CircleWarningEffect"}, {4, "SpriteTypeWarningEffect"}, {-1, "SpriteTypeWarningEffect"},
    };
    for (const auto& [type, name] : cases) {
        engine::GameObject* marker = core::Utils::GetWarningObj(type);
        ASSERT_NE(marker, nullptr) << type;
        // rfind from position 0 tests for a prefix, so an instance whose name has something added
        // after the template's name still matches.
        EXPECT_EQ(marker->Name().rfind(name, 0), 0u) << type << " " << marker->Name();
        EXPECT_EQ(marker->GetTransform().Position(), (engine::Vector3{0.0f, 0.0f, 0.0f}));
    }
}

}  // namespace
}  // namespace ui
