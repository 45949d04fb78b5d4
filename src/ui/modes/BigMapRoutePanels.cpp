/*
 * Shows the adventure route as columns of level buttons, lets the deciding player pick the next
 * level, and writes that choice to the room; a second panel shows one level before it is entered.
 * Both panels read the room and commit through a BigMapRouteServices, which falls back to the live
 * one when its read is unset. A click does not act on the spot: it goes out as an input message
 * and comes back through OnClientUIMessage, where the sender is checked. Both countdowns run on
 * lockstep ticks in fixed point, and TandemEnd settles the outcome when they run out. TandemAwake
 * has to come after Show, since it builds on what Show has set.
 */
#include "ui/modes/BigMapRoutePanels.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "battle/characters/InputServices.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/level/AdventureMapTables.h"
#include "config/level/SceneReplacement.h"
#include "config/tables/BigMapIntroduceConfig.h"
#include "config/tables/CardRewardRandomConfig.h"
#include "core/events/EventName.h"
#include "core/text/UtilsText.h"
#include "platform/log/UnfilledHook.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/ui/Popup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/TandemManager.h"
#include "sim/math/TDRandom.h"
#include "ui/bind/NewBigMapEnterNotification.h"
#include "ui/bind/NewBigMapNotification.h"
#include "ui/common/Popups.h"
#include "ui/framework/UINotificationUtil.h"
#include "ui/widgets/SpriteManager.h"

namespace ui {

// Points at the panel that woke last: Awake sets it, and OnDestroy clears it unless a newer panel
// has taken it over.
engine::Ref<NewBigMapNotification> NewBigMapNotification::Instance;
engine::Ref<NewBigMapEnterNotification> NewBigMapEnterNotification::Instance;

namespace {

constexpr const char* kWaitForLeader = "等待队长做出选择";
constexpr const char* kCannotEnter = "当前关卡不能进入";

// Accepts a string only if the whole of it is one int: "12" gives 12, while "", "12a", " 12" and a
// number too large for int give nullopt. A leading minus is accepted, so callers check the lower
// bound themselves.
std::optional<int> WholeNumber(std::string_view s) {
    int v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) return std::nullopt;
    return v;
}

// "{column}|{button}|{text}" entries.
struct RouteEntry {
    int column = 0;
    int button = 0;
    std::string text;
};
// Splits at the first two bars only, so the text may hold further bars: "3|1|a|b" gives column 3,
// button 1 and text "a|b". An entry with fewer than two bars, or with a column or button that is
// not a whole number, gives nullopt and is passed over by the callers.
std::optional<RouteEntry> ParseEntry(const std::string& entry) {
    const auto a = entry.find('|');
    // A missing first bar is carried on as npos, so the one test below covers both bars.
    const auto b = a == std::string::npos ? a : entry.find('|', a + 1);
    if (b == std::string::npos) return std::nullopt;
    const auto c = WholeNumber(std::string_view(entry).substr(0, a));
    const auto d = WholeNumber(std::string_view(entry).substr(a + 1, b - a - 1));
    if (!c || !d) return std::nullopt;
    return RouteEntry{*c, *d, entry.substr(b + 1)};
}

// The last matching entry wins, so appending to a list overrides what stood there before. An empty
// result means either no entry or an entry with empty text; a caller that must tell them apart has
// to look through the list itself, as the entry panel's Show does.
std::string LastConfig(const std::vector<std::string>& entries, int column, int button) {
    std::string out;
    for (const auto& e : entries) {
        const auto p = ParseEntry(e);
        if (p && p->column == column && p->button == button) out = p->text;
    }
    return out;
}

// Rounds the seconds left up, so 12.3 shows 13 and 0 appears only once the time has run out. The
// clamp keeps a late frame from showing a negative number. This float value is for display; the
// step updates compare the fixed-point times instead.
std::string TimeText(float endTime) {
    const float t = endTime - sim::TandemManager::DeltaTimeF() * static_cast<float>(sim::TandemManager::uiSelectTick());
    return "<color=red>" + std::to_string(static_cast<int>(std::ceil(std::max(0.0f, t)))) + "</color>S";
}

// A widget that was not found in the template, or is gone by now, is skipped.
void SetText(const engine::Ref<engine::Text>& t, const std::string& s) {
    if (engine::Text* p = t.Get()) p->text = s;
}
// The stand-in layout: a widget's place in its parent's rectangle.
void Place(engine::GameObject& o, float x, float y) {
    if (auto* rect = o.GetComponent<engine::RectTransform>()) {
        rect->anchoredPosition = {x, y};
    } else {
        o.GetTransform().SetLocalPosition({x, y, 0.0f});
    }
}

// Button positions by the number of buttons in the column.
constexpr float kButtonX = -96.0f;
// Needs an index below count and a count of at most 3, because the last table has three places and
// nothing here checks the bounds. TestMap keeps to this by placing buttons only in columns of up
// to three.
float ButtonY(int count, int index) {
    static constexpr float kOne[] = {-34.0f};
    static constexpr float kTwo[] = {68.0f, -112.0f};
    static constexpr float kThree[] = {146.0f, -34.0f, -214.0f};
    if (count == 1) return kOne[0];
    if (count == 2) return kTwo[index];
    return kThree[index];
}
// Shared by the column placement, the content width and the scroll offset; they stay in line only
// as long as they use the same width.
constexpr float kColumnWidth = 430.0f;

// The route is wider than the screen: its columns scroll in the route's view. The content holds
// every column and reaches far enough that the view stays covered wherever the route is placed
// for a choice (up to two columns before the last), so a drag from there does not jump. Fitted
// to the view as last laid out, every frame: a panel still opening, or a resized window, lays the
// view out anew.
void FitRouteContent(engine::GameObject& columns, int count) {
    // Leaves everything as it is unless the columns' parent has both a rectangle and a ScrollRect.
    auto* content = columns.GetComponent<engine::RectTransform>();
    engine::GameObject* view = columns.Parent();
    auto* viewRect = view != nullptr ? view->GetComponent<engine::RectTransform>() : nullptr;
    if (content == nullptr || viewRect == nullptr || view->GetComponent<engine::ScrollRect>() == nullptr) return;
    // The shift is the farthest that TestMap moves the route to the left. With 5 columns it is 3 *
    // 430 = 1290, so in a view 1920 wide the content becomes max(2150, 1290 + 1920) = 3210.
    const float shift = static_cast<float>(std::max(0, count - 2)) * kColumnWidth;
    content->sizeDelta.x = std::max(static_cast<float>(count) * kColumnWidth, shift + viewRect->LocalRect().width);
}

void SetActive(const engine::Ref<engine::GameObject>& o, bool active) {
    if (engine::GameObject* p = o.Get()) p->SetActive(active);
}

// A null array gives an empty list, but a null string inside it becomes an empty string, so the
// other entries keep their positions.
std::vector<std::string> Texts(const net::StringArray& a) {
    std::vector<std::string> out;
    if (!a) return out;
    for (const auto& s : *a) out.push_back(s ? *s : std::string());
    return out;
}

// The reward tips of a card-reward configuration: "TownLevel" without a first id, else the tips
// term of that reward row (a missing row throws, as every table lookup).
std::string RewardTips(const std::string& config) {
    // Without a percent sign find gives npos and the whole string is the id: "12%3" and "12" both
    // give "12".
    const std::string firstId = config.substr(0, config.find('%'));
    if (firstId.empty()) return core::Utils::GetTranslationSafely("TownLevel");
    const auto& row = config::CardRewardRandomConfig::Current().Get(firstId);
    return core::Utils::GetTranslationSafely(config::CardRewardRandomConfig::GetI2LocalizeTerm(row->Tips_I2Localize));
}

// A level button's reward badge: hidden without a first reward id, else that reward row's map
// picture, its name on the button (a missing row throws, as every table lookup).
void ShowRewardBadge(engine::GameObject* badge, const engine::Ref<engine::Text>& name, const std::string& config) {
    // The part before the first percent sign is the row id, cut the same way as in RewardTips.
    const std::string firstId = config.substr(0, config.find('%'));
    if (firstId.empty()) {
        if (badge != nullptr) badge->SetActive(false);
        return;
    }
    const auto& row = config::CardRewardRandomConfig::Current().Get(firstId);
    // The badge may be null when the button template has none; the reward's name is written all
    // the same.
    if (badge != nullptr) {
        badge->SetActive(true);
        if (auto* image = badge->GetComponent<engine::Image>()) image->sprite = SpriteManager::LoadSpriteForce(row->BigMapSprite);
    }
    SetText(name, core::Utils::GetTranslationSafely(config::CardRewardRandomConfig::GetI2LocalizeTerm(row->BigMapRewardName_I2Localize)));
}

// Throws when the scene has no row, so the callers can use the terms without a check of their own.
config::SceneTextTerms SceneTerms(const std::string& scene) {
    const auto terms = config::SceneTexts(scene);
    if (!terms) throw std::out_of_range("SceneConfig has no row " + scene);
    return *terms;
}

}  // namespace

// ---- shared rules ------------------------------------------------------------------------------

std::optional<BigMapDifficulty> BigMapDifficultyHeader(int gameType, int difficulty, int lightFactors) {
    // Other game types have no header, and the panels then keep the text their template came with.
    if (gameType != 2) return std::nullopt;
    // The grade depends on the number of light factors: 0 to 2 give Ⅰ, 3 and 4 give Ⅱ, 5 and more
    // give Ⅲ. It is added for difficulties 1 and 2; the normal one shows no grade.
    const std::string grade = lightFactors < 3 ? "-Ⅰ" : lightFactors < 5 ? "-Ⅱ" : "-Ⅲ";
    switch (difficulty) {
        case 0: return BigMapDifficulty{"主线冒险", "普通难度"};
        case 1: return BigMapDifficulty{"噩梦冒险", "噩梦难度" + grade};
        case 2: return BigMapDifficulty{"深渊冒险", "深渊难度" + grade};
        default: return std::nullopt;
    }
}

// An unknown type gives an empty name, which TestMap takes as leaving the button's template text
// alone.
std::string BigMapLevelName(int levelType) {
    switch (levelType) {
        case 0: return "战斗关";
        case 1: return "城镇关";
        case 2:
        case 7: return "特派关";
        case 3:
        case 6: return "精英关";
        case 4: return "头领关";
        case 5: return "类型5关卡";
        default: return {};
    }
}

// The grouping differs from the names: type 5 has a name of its own but shares the elite picture
// with 3 and 6. An unknown type gives an empty path, and no sprite is loaded for it.
std::string BigMapLevelIcon(int levelType) {
    switch (levelType) {
        case 0: return "LongMapEnterNotificaion/bigMapLevelIcons_enemyCommon";
        case 1: return "LongMapEnterNotificaion/bigMapLevelIcons_bonFire";
        case 2:
        case 7: return "LongMapEnterNotificaion/bigMapLevelIcons_random";
        case 3:
        case 5:
        case 6: return "LongMapEnterNotificaion/bigMapLevelIcons_enemyElite";
        case 4: return "LongMapEnterNotificaion/bigMapLevelIcons_enemyBoss";
        default: return {};
    }
}

std::string BigMapDifficultySprite(int gameType, int difficulty) {
    if (gameType != 2) return {};
    switch (difficulty) {
        case 0: return "LongMapEnterNotificaion/bigMapTitleBarBigBotBar_2_normal";
        case 1: return "LongMapEnterNotificaion/bigMapTitleBarBigBotBar_2_hard";
        case 2: return "LongMapEnterNotificaion/bigMapTitleBarBigBotBar_2_dp";
        default: return {};
    }
}

// The ending is tested first, so a name such as "GrassBigMap" gives the plain "BigMap", while
// "BigMapGrass1" gives "BigMapGrass". When a name holds several of the words, the first in the
// list's order wins. A name that fits nothing keeps the current theme.
std::string BigMapTheme(const std::string& name, const std::string& current) {
    const auto ends = [&](std::string_view s) { return name.size() >= s.size() && name.compare(name.size() - s.size(), s.size(), s) == 0; };
    if (ends("BigMap")) return "BigMap";
    for (const char* t : {"Blood", "Grass", "Sea", "Castle", "Spirit"}) {
        if (name.find(t) != std::string::npos) return std::string("BigMap") + t;
    }
    return current;
}

// Builds the services that work on the room singleton. An enter function given here takes
// precedence over the static changeSceneInGame when a choice is committed.
BigMapRouteServices LiveBigMapRouteServices(std::function<void(const std::string& scene)> enter) {
    BigMapRouteServices s;
    // Returns a copy of the room's data, so a panel's snapshot does not follow later changes; a
    // caller that needs the present state has to read again.
    s.read = [] {
        const auto& room = match::RoomCustomDataManager::Instance();
        BigMapRouteRoom r;
        r.bigMapName = room.bigMapName ? *room.bigMapName : std::string();
        r.gameType = room.gameType;
        r.difficulty = room.difficulty;
        r.lightFactors = room.lightFactor ? static_cast<int>(room.lightFactor->size()) : 0;
        r.bigMapPathIndex = room.bigMapPathIndex;
        r.allLevelConfig = Texts(room.allLevelConfig);
        r.curposIndex = Texts(room.curposIndex);
        r.randomsceneconfig = Texts(room.randomsceneconfig);
        // Without a current path the route simply has no columns, but a path that names a missing
        // row throws.
        if (room.curPath && !room.curPath->empty()) {
            const auto row = config::NewBigMapConfig::Current().TryGet(*room.curPath);
            if (!row) throw std::out_of_range("NewBigMapConfig has no row " + *room.curPath);
            for (const auto& column : config::RouteSteps(*row, room.difficulty)) r.columns.emplace_back(column.begin(), column.end());
        }
        r.route.gameType = room.gameType;
        r.route.difficulty = room.difficulty;
        r.route.enteredScenes = Texts(room.bigMapEnterSceneNameInfo);
        if (room.lightFactor) r.route.lightFactor = std::vector<int32_t>(room.lightFactor->begin(), room.lightFactor->end());
        r.route.randomSceneConfig = r.randomsceneconfig;
        if (const auto* players = sim::TandemManager::Players()) r.route.lockstepPlayers = static_cast<int>(players->size());
        if (const sim::IRoomState* roomState = sim::TandemManager::defaultServices.room) {
            for (const sim::RoomPlayer& p : roomState->PlayerList()) {
                const auto role = room.playerRoleDataDic.find(p.actorNumber);
                // A player whose role data is absent still gets an entry, with an empty role and
                // skin 0, so the party stays in step with the player list and each head slot
                // stands for the right player.
                if (role != room.playerRoleDataDic.end() && role->second) r.party.emplace_back(role->second->role.value_or(""), role->second->curSkin);
                else r.party.emplace_back("", 0);
            }
        }
        return r;
    };
    s.setSceneConfig = [](const std::string& entry) { match::RoomCustomDataManager::Instance().SetSceneConfig(entry); };
    s.commit = [enter = std::move(enter)](const BigMapCommit& c) {
        auto& room = match::RoomCustomDataManager::Instance();
        // The remaining path count is stored before the scene change is requested; the entered
        // scene and the position on the route follow after it.
        room.SetSceneNum(c.pathIndexLeft);
        if (enter) {
            enter(c.scene);
        } else if (BigMapRouteServices::changeSceneInGame) {
            BigMapRouteServices::changeSceneInGame(c.scene);
        } else {
            engine::UnfilledHook::Report("BigMapRouteServices.changeSceneInGame", "the client's run services (app::ClientSession)");
        }
        room.SetBigMapEnterSceneNameInfo(c.scene);
        room.SetBigMapConfig(c.config, c.position);
    };
    s.toast = [](const std::string& text) { Popups::ShowToast(text); };
    s.goToScene = [](const std::string& id, const BigMapRouteRoom& room) {
        return battle::bigmap::NewBigMapNotification::GetGoToScene(id, room.route);
    };
    return s;
}

// ---- route panel -------------------------------------------------------------------------------

BigMapRouteServices& NewBigMapNotification::S() {
    // The test is on read alone: services that come without a read are replaced as a whole,
    // including any other function set on them.
    if (!services.read) services = LiveBigMapRouteServices();
    return services;
}

// Tells whether this client decides. The sender of a message is checked against
// smallestAndActiveId instead, because that question is about another player's id.
bool NewBigMapNotification::IsDecider() const { return sim::TandemManager::isArbitrationPlayer; }

void NewBigMapNotification::Awake() {
    TandemBaseUIPanel::Awake();
    bind::NewBigMapNotification w;
    w.Bind(*this);
    closeBtn_ = w.close;
    titleText_ = w.title;
    gameType_ = w.gtype;
    gameTime_ = w.gtime;
    difficultyText_ = w.dtext;
    difficultyImg_ = w.dimg;
    columnTemplate_ = w.column;
    closeBtnBG_ = &w.closebg->GetGameObject();
    chatBtn_ = &w.chat->GetGameObject();
    downMap_ = &w.down->GetGameObject();
    mapInfo_ = &w.info->GetGameObject();
    uiSetBtn_ = &w.set->GetGameObject();
    if (engine::GameObject* begin = mapInfo_->Find("BeginGame")) beginBtn_ = begin->GetComponent<engine::Button>();
    if (engine::GameObject* tile = mapInfo_->Find("Tile")) tileText_ = tile->GetComponent<engine::Text>();
    if (engine::GameObject* info = mapInfo_->Find("MapInfo")) infoText_ = info->GetComponent<engine::Text>();
    if (engine::GameObject* goal = mapInfo_->Find("MapGoal")) goalText_ = goal->GetComponent<engine::Text>();
    if (engine::GameObject* content = downMap_->Find("Content")) tostText_ = content->GetComponent<engine::Text>();
    // The column template stays hidden and serves for copying; TestMap switches its copies on.
    columnTemplate_->SetActive(false);
    OnClick(*closeBtn_, &NewBigMapNotification::OnCloseBtn);
    if (engine::Button* b = beginBtn_.Get()) OnClick(*b, &NewBigMapNotification::OnClikBeginGame);
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->SetData(this);
    AddListener(core::EventName::GameEvent::OnArbitrationPlayerChange, [this](const core::EventArgs&) { OnArbitrationPlayerChange(); });
    Instance = this;
}

void NewBigMapNotification::OnDestroy() {
    // A newer panel may already have put itself into Instance; clearing it unchecked would lose
    // that one.
    if (Instance.Get() == this) Instance = nullptr;
    TandemBaseUIPanel::OnDestroy();
}

// With IsReset true this is the map opened for viewing: it can be closed, has no clock and builds
// the route at once. With false it is the choice at a level's end: no close button, the clock and
// chat are shown, and the route is built later in TandemAwake.
void NewBigMapNotification::Show(bool IsReset) {
    BaseUIPanel::Show();
    isBigMap_ = IsReset;
    if (!IsReset) {
        // The choice of a new level's end: nothing of the last choice stays.
        ResetSelection();
        mapmsg_.reset();
    }
    SetActive(closeBtn_.Get() ? engine::Ref<engine::GameObject>(&closeBtn_->GetGameObject()) : engine::Ref<engine::GameObject>(), IsReset);
    SetActive(closeBtnBG_, IsReset);
    SetActive(gameTime_.Get() ? engine::Ref<engine::GameObject>(&gameTime_->GetGameObject()) : engine::Ref<engine::GameObject>(), !IsReset);
    SetActive(chatBtn_, !IsReset);
    SetActive(uiSetBtn_, !IsReset);
    // The qualified name calls PopupElement's own Show, even if Popup overrides it.
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->PopupElement::Show();
    if (IsReset) TestMap();
}

// Starts the choice. The end time is the tick at which the panel woke, turned into seconds, plus
// Autotime: with a step of 0.05 s, waking at tick 100 with an Autotime of 30 gives 5 + 30 = 35. It
// is worked out in fixed point so that peers starting from the same tick agree on it exactly.
void NewBigMapNotification::TandemAwake() {
    TandemBaseUIPanel::TandemAwake();
    oldSmallestAndActived_ = sim::TandemManager::smallestAndActiveId;
    endTime_ = sim::FP(awakeUISelectTick()) * sim::TandemManager::DeltaTime() + sim::FP(Autotime);
    // The state of an earlier choice has to go, or ChoiceCommitted would report the new one as
    // already made.
    committed_ = false;
    drawnButton_.reset();
    // Has to run before the copy below, because it refreshes room_.
    TestMap();
    // The scenes drawn so far, as the room holds them now; from here on the panel keeps its own.
    sceneRecord_ = room_.randomsceneconfig;
}

// Takes the copied columns away at once instead of at the end of the frame, so TestMap does not
// add new columns beside old ones under the same parent.
void NewBigMapNotification::ClearRoute() {
    for (auto it = pathList_.rbegin(); it != pathList_.rend(); ++it) {
        it->BtnArray.clear();
        if (engine::GameObject* o = it->PathObject.Get()) o->GetWorld().DestroyImmediate(*o);
    }
    pathList_.clear();
}

// Rebuilds the whole route from a fresh read of the room. It first makes columns and buttons, then
// marks the visited ones and finds the farthest column, and finally decides from that which
// buttons can be clicked, where the party stands and how far the route is scrolled.
void NewBigMapNotification::TestMap() {
    room_ = S().read();
    theme_ = BigMapTheme(room_.bigMapName, theme_);
    ClearRoute();
    maxPathIndex_ = 0;
    engine::GameObject* tpl = columnTemplate_.Get();
    for (std::size_t k = 0; k < room_.columns.size(); ++k) {
        Path path;
        path.PathPanelIndex = static_cast<int>(k);
        path.PathLevel = room_.columns[k];
        // Collects the column's texts in list order without their button numbers. Further down
        // button i takes the i-th text, so this relies on the entries standing in button order.
        for (const auto& e : room_.allLevelConfig) {
            const auto p = ParseEntry(e);
            if (p && p->column == path.PathPanelIndex) path.allconfig.push_back(p->text);
        }
        if (tpl != nullptr) {
            engine::GameObject& column = tpl->GetWorld().Instantiate(*tpl, tpl->Parent());
            column.SetName("Column" + std::to_string(k));
            // The copy comes from a hidden template and would stay hidden otherwise.
            column.SetActive(true);
            // Columns side by side from the route's left edge, each in a slot of the column width.
            Place(column, (static_cast<float>(k) + 0.5f) * kColumnWidth, 0.0f);
            path.PathObject = &column;
        }
        engine::GameObject* buttonTemplate = path.PathObject.Get() ? path.PathObject->Find("Obj") : nullptr;
        if (buttonTemplate != nullptr) buttonTemplate->SetActive(false);
        const int n = static_cast<int>(path.PathLevel.size());
        for (int i = 0; i < n; ++i) {
            BtnLevel b;
            b.maplevel = path.PathLevel[static_cast<std::size_t>(i)];
            b.BtnIndex = i;
            b.column = path.PathPanelIndex;
            // A button beyond the configured texts gets an empty configuration, which hides its
            // reward badge.
            b.cardrandomcofing = static_cast<std::size_t>(i) < path.allconfig.size() ? path.allconfig[static_cast<std::size_t>(i)] : "";
            if (buttonTemplate != nullptr) {
                engine::GameObject& o = buttonTemplate->GetWorld().Instantiate(*buttonTemplate, buttonTemplate->Parent());
                o.SetName("Btn" + std::to_string(i));
                o.SetActive(true);
                // ButtonY knows places for up to three buttons; in a fuller column they stay where
                // the template put them.
                if (n <= 3) Place(o, kButtonX, ButtonY(n, i));
                b.root = &o;
                if (engine::GameObject* tool = o.Find("ToolBtn")) {
                    b.button = tool->GetComponent<engine::Button>();
                    if (engine::GameObject* name = tool->Find("title")) b.name = name->GetComponent<engine::Text>();
                    if (engine::GameObject* content = tool->Find("content")) b.content = content->GetComponent<engine::Text>();
                    b.farme = tool->Find("farme");
                    b.heads = tool->Find("PlayerHead");
                }
                const std::string name = BigMapLevelName(b.maplevel);
                if (!name.empty()) SetText(b.name, name);
                const std::string icon = BigMapLevelIcon(b.maplevel);
                engine::GameObject* toolObj = o.Find("ToolBtn");
                engine::GameObject* iconObj = toolObj != nullptr ? toolObj->Find("icon") : nullptr;
                if (!icon.empty() && iconObj != nullptr) {
                    if (auto* image = iconObj->GetComponent<engine::Image>()) image->sprite = SpriteManager::LoadSpriteForce(icon);
                }
                ShowRewardBadge(toolObj != nullptr ? toolObj->Find("reward") : nullptr, b.content, b.cardrandomcofing);
                if (engine::GameObject* tost = toolObj != nullptr ? toolObj->Find("tost") : nullptr) tost->SetActive(false);
                if (engine::Button* button = b.button.Get()) {
                    // The handler keeps the two indices and not a pointer to b, because b and its
                    // path are moved into their vectors afterwards. OnClickBtn looks the button up
                    // again.
                    const int column = b.column;
                    button->onClick.Connect([this, column, i] { OnClickBtn(column, i); });
                }
            }
            path.BtnArray.push_back(std::move(b));
        }
        pathList_.push_back(std::move(path));
    }
    int lastColumn = -1;
    int lastButton = 0;
    // Positions are stored as column * 100 + button, so "203" is column 2, button 3. Entries that
    // are not whole numbers are passed over. The farthest column comes from the maximum, while the
    // last valid entry tells which button the party chose.
    for (const auto& entry : room_.curposIndex) {
        const auto n = WholeNumber(entry);
        if (!n) continue;
        const int c = *n / 100;
        const int b = *n % 100;
        maxPathIndex_ = std::max(maxPathIndex_, c);
        // The room may name a column or button that this route does not have; such an entry marks
        // nothing as visited.
        if (c >= 0 && c < static_cast<int>(pathList_.size())) {
            auto& buttons = pathList_[static_cast<std::size_t>(c)].BtnArray;
            if (b >= 0 && b < static_cast<int>(buttons.size())) buttons[static_cast<std::size_t>(b)].visited = true;
        }
        lastColumn = c;
        lastButton = b;
    }
    for (auto& path : pathList_) {
        // Only the column right after the farthest one is open, and only during a choice. With no
        // positions stored the farthest column is 0, so column 1 is open and column 0 counts as
        // already reached.
        const bool click = !isBigMap_ && path.PathPanelIndex == maxPathIndex_ + 1;
        for (auto& b : path.BtnArray) {
            b.IsClick = click;
            SetActive(b.farme, click);
            // The heads stand on the button entered last if that lies in the farthest column, else
            // on its first button.
            const bool heads = path.PathPanelIndex == maxPathIndex_ && b.BtnIndex == (lastColumn == maxPathIndex_ ? lastButton : 0);
            SetActive(b.heads, heads);
            if (heads) ShowPartyHeads(b);
        }
    }
    const int count = static_cast<int>(pathList_.size());
    // The width is fitted before the route is moved, so the content already covers the view at its
    // new place.
    if (tpl != nullptr && tpl->Parent() != nullptr) FitRouteContent(*tpl->Parent(), count);
    // Moves the route so that the party's column stands at the left with the open one beside it:
    // with farthest column 3 of 6, x is 3 * -430 = -1290. It is left alone while the party is
    // still in column 0 and when no column follows.
    if (tpl != nullptr && tpl->Parent() != nullptr && maxPathIndex_ + 1 >= 2 && maxPathIndex_ + 1 < count) {
        Place(*tpl->Parent(), static_cast<float>(maxPathIndex_) * -kColumnWidth, 0.0f);
    }
    // Clamped to the last column, and to 0 for an empty route. At the end of the route it
    // therefore equals maxPathIndex_ instead of lying beyond it, which ChoiceCommitted takes into
    // account.
    curPathIndex_ = std::min(maxPathIndex_ + 1, std::max(0, count - 1));
    if (const auto header = BigMapDifficultyHeader(room_.gameType, room_.difficulty, room_.lightFactors)) {
        SetText(gameType_, header->kind);
        SetText(difficultyText_, header->text);
    }
    if (const std::string bar = BigMapDifficultySprite(room_.gameType, room_.difficulty); !bar.empty() && difficultyImg_) {
        difficultyImg_->sprite = SpriteManager::LoadSpriteForce(bar);
    }
    if (const auto row = config::BigMapIntroduceConfig::Current().Find_BigMapSceneName(room_.bigMapName)) {
        SetText(titleText_, core::Utils::GetTranslationSafely(config::BigMapIntroduceConfig::GetI2LocalizeTerm(row->Name_I2Localize)));
    }
}

// Fills the slots "head1", "head2" and so on until a name is missing, so the template sets how
// many can be shown: party members beyond that get no head, and slots beyond the party are hidden.
void NewBigMapNotification::ShowPartyHeads(const BtnLevel& b) {
    engine::GameObject* heads = b.heads.Get();
    if (heads == nullptr) return;
    for (std::size_t i = 0;; ++i) {
        engine::GameObject* slot = heads->Find("head" + std::to_string(i + 1));
        if (slot == nullptr) break;
        const bool shown = i < room_.party.size();
        slot->SetActive(shown);
        if (!shown || slot->ChildCount() == 0) continue;
        auto* icon = slot->Child(0).GetComponent<engine::Image>();
        if (icon == nullptr) continue;
        // A template head without a picture names no family: the small heads.
        const std::optional<std::string> family = icon->sprite ? std::nullopt : std::optional<std::string>(HeadIconUtil::kSmallHeadFamily);
        HeadIconUtil::SetHeadIcon(*icon, room_.party[i].first, room_.party[i].second, "CommonUI", family, false);
    }
}

// Looks the text up by the button's own number, with the last entry winning, unlike
// cardrandomcofing, which goes by order in the list.
std::string NewBigMapNotification::LevelConfig(int column, int button) const { return LastConfig(room_.allLevelConfig, column, button); }

// Settles which scene a button leads to, once. The first call picks a scene and records it; later
// calls find the record, so choosing the same button again, or the draw at the end, gives the same
// scene. For type 3 on a map named "Grass" the id asked for is "Grass3".
std::string NewBigMapNotification::SceneOf(int column, int button, int levelType) {
    const std::string stored = LastConfig(sceneRecord_, column, button);
    if (!stored.empty()) return stored;
    const std::string scene = S().goToScene(room_.bigMapName + std::to_string(levelType), room_);
    const std::string entry = std::to_string(column) + "|" + std::to_string(button) + "|" + scene;
    // Recorded locally on every peer, so a repeated lookup does not depend on when the decider's
    // write reaches the room.
    sceneRecord_.push_back(entry);
    // One writer: two peers writing their whole lists could each drop the other's entry.
    if (IsDecider() && S().setSceneConfig) S().setSceneConfig(entry);
    return scene;
}

// Checks the click and sends it as a message; nothing on the panel changes here. The toasts appear
// only during a choice, so tapping around the map opened for viewing stays silent.
void NewBigMapNotification::OnClickBtn(int column, int button) {
    const Path* path = column >= 0 && column < static_cast<int>(pathList_.size()) ? &pathList_[static_cast<std::size_t>(column)] : nullptr;
    const BtnLevel* b = path && button >= 0 && button < static_cast<int>(path->BtnArray.size()) ? &path->BtnArray[static_cast<std::size_t>(button)] : nullptr;
    if (b == nullptr) return;
    if (!IsDecider()) {
        if (!isBigMap_ && S().toast) S().toast(core::Utils::GetTranslationSafely(kWaitForLeader));
        return;
    }
    if (!b->IsClick) {
        if (!isBigMap_ && S().toast) S().toast(core::Utils::GetTranslationSafely(kCannotEnter));
        return;
    }
    // Level type, column, button and configuration, such as "3$2$1$12%x". The configuration comes
    // last because it is free text: the receiver looks for the first three dollar signs only.
    const std::string payload = std::to_string(b->maplevel) + "$" + std::to_string(column) + "$" + std::to_string(button) + "$" + b->cardrandomcofing;
    if (battle::IInputDevice* device = InputDevice()) device->SetUIOtherMessage(0, payload);
}

// Previews the chosen button; nothing is committed yet, and the decider may still choose another.
// A message that arrives after the time has run out is ignored, because the draw has been made by
// then.
void NewBigMapNotification::OnClientUIMessage(int playerId, int type, const std::string& msg) {
    if (type != 0 || isEnd()) return;
    // Only the decider chooses, and only among the buttons offered.
    if (playerId != sim::TandemManager::smallestAndActiveId) return;
    const auto d1 = msg.find('$');
    const auto d2 = d1 == std::string::npos ? d1 : msg.find('$', d1 + 1);
    const auto d3 = d2 == std::string::npos ? d2 : msg.find('$', d2 + 1);
    if (d3 == std::string::npos) return;
    // In "3$2$1$12%x" the dollar signs stand at 1, 3 and 5, which cuts out "2" as column and "1"
    // as button. The level type and configuration in the message are not used; both are taken from
    // this peer's own route below.
    const auto column = WholeNumber(std::string_view(msg).substr(d1 + 1, d2 - d1 - 1));
    const auto button = WholeNumber(std::string_view(msg).substr(d2 + 1, d3 - d2 - 1));
    // Equality with curPathIndex_, which is never negative, also rules out a negative column; the
    // size test covers a route without columns.
    if (!column || !button || *column != curPathIndex_ || *column >= static_cast<int>(pathList_.size())) return;
    Path& path = pathList_[static_cast<std::size_t>(*column)];
    if (*button < 0 || *button >= static_cast<int>(path.BtnArray.size()) || !path.BtnArray[static_cast<std::size_t>(*button)].IsClick) return;
    const int levelType = path.PathLevel[static_cast<std::size_t>(*button)];
    const std::string scene = SceneOf(*column, *button, levelType);
    // Goes over the whole column, so the button enlarged by an earlier choice returns to its
    // normal size.
    for (auto& b : path.BtnArray) {
        if (engine::GameObject* o = b.root.Get()) {
            const float s = b.BtnIndex == *button ? 1.2f : 1.0f;
            o->GetTransform().SetLocalScale({s, s, 1.0f});
        }
    }
    // Brings showTime_ up to date, since the info built next takes it along as the time left.
    UpdateTime();
    ShowMaPInfo(BigMapInfo{*column, *button, levelType, showTime_, theme_, false, scene, LevelConfig(*column, *button)});
}

// Stores the info as the choice that OnClikBeginGame will commit, with its configuration looked up
// again from the room snapshot. A scene without a row throws from SceneTerms after the info has
// been stored.
void NewBigMapNotification::ShowMaPInfo(const BigMapInfo& info) {
    mapmsg_ = info;
    mapmsg_->SceneConfing = LevelConfig(info.SPathIndex, info.SBtnIndex);
    SetActive(mapInfo_, true);
    SetActive(downMap_, true);
    if (engine::Button* b = beginBtn_.Get()) b->GetGameObject().SetActive(IsDecider());
    const config::SceneTextTerms terms = SceneTerms(info.SceneName);
    SetText(tileText_, core::Utils::GetTranslationSafely(terms.name));
    SetText(infoText_, core::Utils::GetTranslationSafely(terms.introduction));
    SetText(goalText_, core::Utils::GetTranslationSafely(terms.mission));
    SetText(tostText_, RewardTips(mapmsg_->SceneConfing));
}

void NewBigMapNotification::OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) {
    TandemBaseUIPanel::OnStepUpdate(allInputData);
    // Compares fixed-point values and not the displayed float, so peers reach the end in the same
    // step.
    if (endTime_ <= sim::TandemManager::DeltaTime() * sim::FP(sim::TandemManager::uiSelectTick())) TandemEnd();
    // Catches a change of decider within the step itself, besides the event connected in Awake. It
    // stands after the end check, so a client that has just become the decider can commit a draw
    // made in this same step. Being told twice does no harm, because a commit happens once.
    if (sim::TandemManager::smallestAndActiveId != oldSmallestAndActived_) {
        oldSmallestAndActived_ = sim::TandemManager::smallestAndActiveId;
        OnArbitrationPlayerChange();
    }
}

// Ends the choice by drawing one of the open column's buttons at random; a button that was only
// previewed does not count. When the base class returns false, nothing is drawn or committed.
bool NewBigMapNotification::TandemEnd() {
    if (!TandemBaseUIPanel::TandemEnd()) return false;
    // Drawn in the step on every peer, so the Normal streams stay equal; the decider commits.
    const int count = curPathIndex_ < static_cast<int>(pathList_.size())
                          ? static_cast<int>(pathList_[static_cast<std::size_t>(curPathIndex_)].BtnArray.size())
                          : 0;
    if (count > 0) {
        // The result is used directly as an index, so this relies on Range leaving out its upper
        // bound.
        drawnButton_ = sim::TDRandom::Range(0, count, sim::RandomSeedType::Normal);
        const auto& path = pathList_[static_cast<std::size_t>(curPathIndex_)];
        // The return value is not needed here: the call makes sure that sceneRecord_ holds a scene
        // for the drawn button, which CommitDrawn reads back.
        SceneOf(curPathIndex_, *drawnButton_, path.PathLevel[static_cast<std::size_t>(*drawnButton_)]);
    }
    if (IsDecider()) CommitDrawn();
    return true;
}

bool NewBigMapNotification::ChoiceCommitted() {
    if (committed_) return true;
    // A decider that left after writing its choice: the room already holds the column's entry.
    const BigMapRouteRoom now = S().read();
    // Looks for an entry of the open column, so "201" counts when column 2 is open. The second
    // condition is for the end of the route, where curPathIndex_ is the column already entered:
    // its old entry must not pass for a new choice.
    return std::any_of(now.curposIndex.begin(), now.curposIndex.end(), [this](const std::string& e) {
        const auto n = WholeNumber(e);
        return n && *n / 100 == curPathIndex_ && curPathIndex_ > maxPathIndex_;
    });
}

// Runs on the decider, from TandemEnd or later from OnArbitrationPlayerChange when the role passes
// on. drawnButton_ is empty until the time has run out, so an earlier call does nothing.
void NewBigMapNotification::CommitDrawn() {
    if (!drawnButton_ || ChoiceCommitted()) return;
    const int b = *drawnButton_;
    const auto& path = pathList_[static_cast<std::size_t>(curPathIndex_)];
    Commit(LastConfig(sceneRecord_, curPathIndex_, b), path.BtnArray[static_cast<std::size_t>(b)].cardrandomcofing, curPathIndex_, b);
}

// Packs the position the way TestMap unpacks it: column 2, button 1 becomes "201", which holds for
// button numbers below 100. The path count is taken from the snapshot of the last TestMap, less
// the level now being entered.
void NewBigMapNotification::Commit(const std::string& scene, const std::string& config, int column, int button) {
    if (committed_) return;
    // Set before the services are called, so a call that comes back here during the commit does
    // not write twice.
    committed_ = true;
    if (S().commit) S().commit(BigMapCommit{scene, config, std::to_string(button + column * 100), room_.bigMapPathIndex - 1});
}

// Commits the previewed level directly, without an input message, as only the decider gets past
// the test. It needs a preview first: mapmsg_ is empty until a button has been chosen.
void NewBigMapNotification::OnClikBeginGame() {
    if (!IsDecider() || !mapmsg_ || isEnd() || ChoiceCommitted()) return;
    Commit(mapmsg_->SceneName, mapmsg_->SceneConfing, mapmsg_->SPathIndex, mapmsg_->SBtnIndex);
}

// Hands the begin button to the new decider. If the time has already run out and the former
// decider left without committing, the new one commits the button that its own client drew in
// TandemEnd.
void NewBigMapNotification::OnArbitrationPlayerChange() {
    if (engine::Button* b = beginBtn_.Get()) b->GetGameObject().SetActive(IsDecider());
    if (isEnd() && IsDecider()) CommitDrawn();
}

// Destroys the route along with hiding the panel; Show(true) builds it again from the room.
void NewBigMapNotification::OnCloseBtn() {
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->Hide();
    ClearRoute();
}

// Keeps the rounded seconds in showTime_ for the entry info as well as showing them, so a choice
// with 12.3 s left passes on 13.
void NewBigMapNotification::UpdateTime() {
    const float t = endTime_.AsFloat() - sim::TandemManager::DeltaTimeF() * static_cast<float>(sim::TandemManager::uiSelectTick());
    showTime_ = std::ceil(std::max(0.0f, t));
    SetText(gameTime_, TimeText(endTime_.AsFloat()));
}

void NewBigMapNotification::Update() {
    if (engine::GameObject* tpl = columnTemplate_.Get(); tpl != nullptr && tpl->Parent() != nullptr) {
        FitRouteContent(*tpl->Parent(), static_cast<int>(pathList_.size()));
    }
    // endTime_ means nothing until TandemAwake has set it, so the clock waits for the wake tick.
    if (!isBigMap_ && awakeUISelectTick() > 0) UpdateTime();
}

// ---- level entry panel -------------------------------------------------------------------------

BigMapRouteServices& NewBigMapEnterNotification::S() {
    // These services belong to this panel; filling those of the route panel does not change them.
    if (!services.read) services = LiveBigMapRouteServices();
    return services;
}

void NewBigMapEnterNotification::Awake() {
    TandemBaseUIPanel::Awake();
    bind::NewBigMapEnterNotification w;
    w.Bind(*this);
    title_ = w.etitle;
    timeText_ = w.etime;
    beginBtn_ = w.ebegin;
    induceText_ = w.einduce;
    content1_ = w.ec1;
    content2_ = w.ec2;
    map_ = w.emap;
    difficult_ = w.ediff;
    Place(*w.etop, 4.5f, 266.5f);
    Place(*w.edown, 4.5f, -233.5f);
    if (engine::Button* b = beginBtn_.Get()) {
        OnClick(*b, &NewBigMapEnterNotification::OnClcikBiginGame);
        // The button is for the decider; OnArbitrationPlayerChange switches it when the role
        // passes to someone else.
        b->GetGameObject().SetActive(sim::TandemManager::isArbitrationPlayer);
    }
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->SetData(this);
    AddListener(core::EventName::BigMapEvent::OnArbitrationPlayerChange, [this](const core::EventArgs&) { OnArbitrationPlayerChange(); });
    Instance = this;
}

void NewBigMapEnterNotification::OnDestroy() {
    if (Instance.Get() == this) Instance = nullptr;
    TandemBaseUIPanel::OnDestroy();
}

// Prepares the panel for one level and has to run before TandemAwake, which takes the scene and
// the countdown from what is stored here.
void NewBigMapEnterNotification::Show(const BigMapInfo& info) {
    BaseUIPanel::Show();
    if (auto* popup = GetGameObject().GetComponent<engine::Popup>()) popup->PopupElement::Show();
    info_ = info;
    entered_ = false;
    // The fraction is dropped, which loses nothing for an info from the route panel, whose time is
    // already rounded up.
    autotime_ = static_cast<int>(info.STime);
    const BigMapRouteRoom room = S().read();
    const std::string config = LastConfig(room.allLevelConfig, info.SPathIndex, info.SBtnIndex);
    // LastConfig returns an empty text both for a missing entry and for an empty one. This flag
    // tells them apart: an entry that exists replaces the given configuration even when empty,
    // while a missing one leaves it as it came.
    bool matched = false;
    for (const auto& e : room.allLevelConfig) {
        const auto p = ParseEntry(e);
        if (p && p->column == info.SPathIndex && p->button == info.SBtnIndex) matched = true;
    }
    if (matched) info_.SceneConfing = config;
    SetText(induceText_, RewardTips(config));
    if (const auto header = BigMapDifficultyHeader(room.gameType, room.difficulty, room.lightFactors)) {
        SetText(map_, header->kind);
        SetText(difficult_, header->text);
    }
    OnArbitrationPlayerChange();
}

void NewBigMapEnterNotification::TandemAwake() {
    TandemBaseUIPanel::TandemAwake();
    // Counts the seconds passed in by Show from the tick at which this panel woke, in the same way
    // as the route panel.
    endTime_ = sim::FP(awakeUISelectTick()) * sim::TandemManager::DeltaTime() + sim::FP(autotime_);
    const config::SceneTextTerms terms = SceneTerms(info_.SceneName);
    SetText(title_, core::Utils::GetTranslationSafely(terms.name));
    SetText(content1_, core::Utils::GetTranslationSafely(terms.introduction));
    SetText(content2_, core::Utils::GetTranslationSafely(terms.mission));
}

void NewBigMapEnterNotification::OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) {
    TandemBaseUIPanel::OnStepUpdate(allInputData);
    if (endTime_ <= sim::TandemManager::DeltaTime() * sim::FP(sim::TandemManager::uiSelectTick())) TandemEnd();
}

void NewBigMapEnterNotification::OnClientUIMessage(int playerId, int type, const std::string& msg) {
    (void)msg;
    // The decider's begin wherever its record stands in the step's list, and no one else's.
    if (type != 0 || playerId != sim::TandemManager::smallestAndActiveId) return;
    // The message begins the level on the decider's own client; on the others it passes without
    // effect, so one peer writes to the room.
    if (sim::TandemManager::isArbitrationPlayer) Enter();
}

// Running out of time enters the level just as the begin button does; there is nothing to draw, as
// the level is already fixed.
bool NewBigMapEnterNotification::TandemEnd() {
    if (!TandemBaseUIPanel::TandemEnd()) return false;
    if (sim::TandemManager::isArbitrationPlayer) Enter();
    return true;
}

// Reached both from the begin message and from the end of the countdown; entered_ lets the first
// one through and stops the second from committing again. Show clears it for the next level.
void NewBigMapEnterNotification::Enter() {
    if (entered_) return;
    entered_ = true;
    // Read anew because the panel keeps no snapshot of the room, and the path count must be the
    // present one.
    const BigMapRouteRoom room = S().read();
    if (S().commit) {
        S().commit(BigMapCommit{info_.SceneName, info_.SceneConfing, std::to_string(info_.SBtnIndex + info_.SPathIndex * 100),
                                room.bigMapPathIndex - 1});
    }
}

// Sends an empty message of type 0 and leaves the entering to OnClientUIMessage, which checks the
// sender and the type but not the text.
void NewBigMapEnterNotification::OnClcikBiginGame() {
    if (!sim::TandemManager::isArbitrationPlayer) {
        engine::Logger::Error("等待队长选择");
        return;
    }
    if (battle::IInputDevice* device = InputDevice()) device->SetUIOtherMessage(0, "");
}

void NewBigMapEnterNotification::OnArbitrationPlayerChange() {
    if (engine::Button* b = beginBtn_.Get()) b->GetGameObject().SetActive(sim::TandemManager::isArbitrationPlayer);
}

void NewBigMapEnterNotification::UpdateTime() { SetText(timeText_, TimeText(endTime_.AsFloat())); }

void NewBigMapEnterNotification::Update() {
    // Before the wake tick is known endTime_ has not been set for this showing, so the template's
    // text stays.
    if (awakeUISelectTick() > 0) UpdateTime();
}

}  // namespace ui

namespace ui::Popups {
NewBigMapNotification& ShowNewBigMapNotification(bool Reset) {
    auto& panel = UINotificationUtil::PanelOf<NewBigMapNotification>(UINotificationUtil::NewBigMapNotification);
    panel.Show(Reset);
    return panel;
}
// Opens the choice in a fixed order. Show(false) does not build the route, so the services can
// still be put in afterwards; they and the input device must be in place before the panel goes to
// the TandemManager, because TandemAwake reads the room through them.
NewBigMapNotification& OpenRouteChoice(BigMapRouteServices services, battle::IInputDevice* device) {
    NewBigMapNotification& panel = ShowNewBigMapNotification(false);
    panel.services = std::move(services);
    panel.SetInputDevice(device);
    sim::TandemManager::SetTandemUISelect(&panel);
    return panel;
}
// Shows the panel but, unlike OpenRouteChoice, does not itself hand it to the TandemManager or
// give it an input device; without a device the begin button sends nothing.
NewBigMapEnterNotification& ShowNewBigMapEnterNotification(const BigMapInfo& info) {
    auto& panel = UINotificationUtil::PanelOf<NewBigMapEnterNotification>(UINotificationUtil::NewBigMapEnterNotification);
    panel.Show(info);
    return panel;
}
}  // namespace ui::Popups
