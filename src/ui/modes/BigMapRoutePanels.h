#pragma once
// The long map's route panel and its level entry panel. Both are synced choices: the deciding
// player (the smallest active id) picks, every peer shows the pick in the same step, and only the
// decider's client writes the room, once per choice.
//
// Scenes drawn for a button are kept in the panel's own record (seeded from the room when the
// selection opens) and every draw happens in the step on every peer alike, so the peers' Normal
// streams never part on when the room echoed a write.

#include <functional>
#include <optional>
#include <utility>
#include <string>
#include <vector>

#include "battle/bigmap/BigMapRoute.h"
#include "platform/engine/Object.h"
#include "sim/math/FP.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/synced/TandemBaseUIPanel.h"

namespace ui {

// The level a route button leads to (also what the level entry panel is opened with).
struct BigMapInfo {
    int SPathIndex = 0;
    int SBtnIndex = 0;
    int SMaplevl = 0;
    float STime = 0.0f;
    std::string SType;
    bool SBeginGame = false;
    std::string SceneName;
    std::string SceneConfing;
};

// What the route panels read of the room.
struct BigMapRouteRoom {
    std::string bigMapName;
    // The level types of each column's buttons (the route row of the room's curPath).
    std::vector<std::vector<int>> columns;
    std::vector<std::string> allLevelConfig;     // "{column}|{button}|{config}"
    std::vector<std::string> curposIndex;        // visited buttons, column * 100 + button
    std::vector<std::string> randomsceneconfig;  // "{column}|{button}|{scene}"
    int bigMapPathIndex = 0;
    int gameType = 0;
    int difficulty = 0;
    int lightFactors = 0;
    // The room's players in its order: hero and skin of each one's role record ("" without one).
    std::vector<std::pair<std::string, int>> party;
    battle::bigmap::RouteRoom route;
};

// One choice as the decider's client writes it.
struct BigMapCommit {
    std::string scene;
    std::string config;
    std::string position;  // decimal column * 100 + button
    int pathIndexLeft = 0;  // the room's bigMapPathIndex - 1
};

struct BigMapRouteServices {
    std::function<BigMapRouteRoom()> read;
    std::function<void(const std::string& entry)> setSceneConfig;
    std::function<void(const BigMapCommit&)> commit;
    std::function<void(const std::string&)> toast;
    // A weighted scene draw of a big map row on the synced Normal stream.
    std::function<std::string(const std::string& id, const BigMapRouteRoom&)> goToScene;
    // The room's move to a scene, for the live commit. Required: the client's session fills it;
    // called empty it reports itself unfilled and the room stays.
    static inline std::function<void(const std::string& scene)> changeSceneInGame;
};

// The live services: the room data manager, its scene changes, the config tables. With enter,
// a commit moves the room on through it (the level flow's own room write with the party's carried
// data) instead of through changeSceneInGame.
BigMapRouteServices LiveBigMapRouteServices(std::function<void(const std::string& scene)> enter = {});

// The difficulty header of game type 2: adventure kind and difficulty text (empty when none).
struct BigMapDifficulty {
    std::string kind;
    std::string text;
};
std::optional<BigMapDifficulty> BigMapDifficultyHeader(int gameType, int difficulty, int lightFactors);
// Name of a level type ("" for types outside 0 to 7).
std::string BigMapLevelName(int levelType);
// Icon sprite of a level type ("" for types outside 0 to 7).
std::string BigMapLevelIcon(int levelType);
// The difficulty bar's sprite of game type 2 ("" for other game types and difficulties).
std::string BigMapDifficultySprite(int gameType, int difficulty);
// The theme of a big map name (ends with "BigMap", else the first of Blood, Grass, Sea, Castle,
// Spirit it contains); `current` when none matches.
std::string BigMapTheme(const std::string& bigMapName, const std::string& current);

class NewBigMapNotification : public TandemBaseUIPanel {
public:
    static constexpr const char* kChooseLevelPrefix = "0_";

    struct BtnLevel {
        engine::Ref<engine::GameObject> root;
        engine::Ref<engine::Button> button;
        engine::Ref<engine::Text> name;
        engine::Ref<engine::Text> content;
        engine::Ref<engine::GameObject> farme;
        engine::Ref<engine::GameObject> heads;
        int maplevel = 0;
        int BtnIndex = 0;
        int column = 0;
        std::string cardrandomcofing;
        bool IsClick = false;
        bool visited = false;
    };
    struct Path {
        int PathPanelIndex = 0;
        engine::Ref<engine::GameObject> PathObject;
        std::vector<BtnLevel> BtnArray;
        std::vector<int> PathLevel;
        std::vector<std::string> allconfig;
    };

    static engine::Ref<NewBigMapNotification> Instance;
    // Set by tests (per peer); the live services when empty.
    BigMapRouteServices services;
    int Autotime = 60;

    using BaseUIPanel::Show;
    void Show(bool IsReset);
    void TandemAwake() override;
    void OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) override;
    bool TandemEnd() override;
    void OnArbitrationPlayerChange();
    void OnClickBtn(int column, int button);
    void OnClikBeginGame();
    void OnCloseBtn();

    [[nodiscard]] const std::vector<Path>& PathList() const { return pathList_; }
    [[nodiscard]] int curPathIndex() const { return curPathIndex_; }
    [[nodiscard]] int maxPathIndex() const { return maxPathIndex_; }
    [[nodiscard]] bool IsBigMap() const { return isBigMap_; }
    [[nodiscard]] const std::optional<BigMapInfo>& mapmsg() const { return mapmsg_; }
    [[nodiscard]] float ShowTime() const { return showTime_; }
    [[nodiscard]] const std::vector<std::string>& SceneRecord() const { return sceneRecord_; }
    [[nodiscard]] bool Committed() const { return committed_; }
    // The whole seconds left (the frame's time text).
    void UpdateTime();

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnClientUIMessage(int playerId, int type, const std::string& msg) override;
    void HidePanel() override {}

private:
    BigMapRouteServices& S();
    bool IsDecider() const;
    void TestMap();
    // The room's players' heads in the button's head slots; the slots beyond them hidden.
    void ShowPartyHeads(const BtnLevel& b);
    void ClearRoute();
    // The scene of a button from the panel's record; drawn (every peer alike) when absent.
    std::string SceneOf(int column, int button, int levelType);
    std::string LevelConfig(int column, int button) const;
    void ShowMaPInfo(const BigMapInfo& info);
    void Commit(const std::string& scene, const std::string& config, int column, int button);
    void CommitDrawn();
    bool ChoiceCommitted();

    engine::Ref<engine::Button> closeBtn_;
    engine::Ref<engine::Text> titleText_;
    engine::Ref<engine::Text> gameType_;
    engine::Ref<engine::Text> gameTime_;
    engine::Ref<engine::Text> difficultyText_;
    engine::Ref<engine::Image> difficultyImg_;
    engine::Ref<engine::GameObject> columnTemplate_;
    engine::Ref<engine::GameObject> closeBtnBG_;
    engine::Ref<engine::GameObject> chatBtn_;
    engine::Ref<engine::GameObject> downMap_;
    engine::Ref<engine::GameObject> mapInfo_;
    engine::Ref<engine::GameObject> uiSetBtn_;
    engine::Ref<engine::Button> beginBtn_;
    engine::Ref<engine::Text> tileText_;
    engine::Ref<engine::Text> infoText_;
    engine::Ref<engine::Text> goalText_;
    engine::Ref<engine::Text> tostText_;

    BigMapRouteRoom room_;
    std::vector<Path> pathList_;
    std::vector<std::string> sceneRecord_;
    std::optional<BigMapInfo> mapmsg_;
    std::string theme_ = "BigMap";
    sim::FP endTime_;
    float showTime_ = 0.0f;
    int curPathIndex_ = 0;
    int maxPathIndex_ = 0;
    int oldSmallestAndActived_ = -1;
    bool isBigMap_ = false;
    bool committed_ = false;
    std::optional<int> drawnButton_;
};

class NewBigMapEnterNotification : public TandemBaseUIPanel {
public:
    static engine::Ref<NewBigMapEnterNotification> Instance;
    BigMapRouteServices services;

    using BaseUIPanel::Show;
    void Show(const BigMapInfo& info);
    void TandemAwake() override;
    void OnStepUpdate(std::span<sim::InputDataBase* const> allInputData) override;
    bool TandemEnd() override;
    void OnClcikBiginGame();
    void OnArbitrationPlayerChange();
    void UpdateTime();

    [[nodiscard]] const BigMapInfo& MBigMapInfo() const { return info_; }
    [[nodiscard]] bool Entered() const { return entered_; }

protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;
    void OnClientUIMessage(int playerId, int type, const std::string& msg) override;
    void HidePanel() override {}

private:
    BigMapRouteServices& S();
    void Enter();

    engine::Ref<engine::Text> title_;
    engine::Ref<engine::Text> timeText_;
    engine::Ref<engine::Button> beginBtn_;
    engine::Ref<engine::Text> induceText_;
    engine::Ref<engine::Text> content1_;
    engine::Ref<engine::Text> content2_;
    engine::Ref<engine::Text> map_;
    engine::Ref<engine::Text> difficult_;
    BigMapInfo info_;
    sim::FP endTime_;
    int autotime_ = 0;
    bool entered_ = false;
};

}  // namespace ui

namespace ui::Popups {
// The route panel: browsing (Reset) from the HUD's level button, or the choice at a level's end.
NewBigMapNotification& ShowNewBigMapNotification(bool Reset);
NewBigMapEnterNotification& ShowNewBigMapEnterNotification(const BigMapInfo& info);
// The choice at a level's end: the route panel opened for choosing, its choices through device,
// made the lockstep's synced selection (the game pauses until it ends).
NewBigMapNotification& OpenRouteChoice(BigMapRouteServices services, battle::IInputDevice* device);
}  // namespace ui::Popups
