#pragma once
// Camps are physics layers: an object's camp is its layer when that is one of the eight camp
// layers. The tables say, per camp, whom it aims at, whom it may damage and who its friends are.

#include <array>
#include <cstdint>
#include <vector>

namespace battle::ai {

enum class CampName : int {
    None = 0,
    Camp_1 = 8,
    Camp_2 = 10,
    Camp_3 = 12,
    Camp_4 = 14,
    Camp_5 = 16,
    Camp_6 = 17,
    Camp_7 = 15,
    Camp_8 = 11,
};

class CampManager {
public:
    static constexpr std::int32_t AllCampMask = 253184;
    static constexpr std::int32_t ObstacleMask = 92798977;
    static constexpr std::int32_t ShootObstacleMask = 84410369;
    static constexpr std::int32_t ColliderMask = 93052161;
    static constexpr std::int32_t GoldMask = 4194304;
    static constexpr std::int32_t PickUpMask = 53477377;
    static constexpr std::int32_t TransformPickUpMask = 52428801;
    static constexpr std::int32_t BaseAttackLayerMask = 67895296;
    static constexpr std::int32_t RecycleMask = 17825792;

    using Row = std::vector<CampName>;

    // The layer as a camp, or None.
    [[nodiscard]] static CampName GetCampName(int layer);
    [[nodiscard]] static std::int32_t GetCampLayerMask(const Row& camps);
    [[nodiscard]] static const Row& GetAimEnemy(int layer);
    [[nodiscard]] static const Row& GetAttackEnemy(int layer);
    [[nodiscard]] static const Row& GetNormalFriend(int layer);
    static void ChangeEnemyCamp(const std::array<Row, 8>& aimCamp, const std::array<Row, 8>& attackEnemyCamp);
    static void ChangeFriendCamp(const std::array<Row, 8>& friendCamp);
    // Restores the tables of a new match.
    static void ResetTables();
    // The layer of an object template's (or SetAITree's) initial camp value.
    [[nodiscard]] static int GetLayerByPrefabInitValue14(int value, bool pkMode);
    [[nodiscard]] static bool IsObstacle(int layer) { return (ObstacleMask >> layer) & 1; }
};

}  // namespace battle::ai
