/*
 * Polls one asynchronous request for the server's version line and compares it with the local
 * bundle version. Begin() starts an attempt and Update() collects it; either the answer is used
 * and the component destroyed, or a retry time is set that leads back to Begin().
 */
#include "battle/match/modes/LobbyVersionCheck.h"

#include <chrono>

#include "battle/match/modes/LobbyCustomTandemManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "startup/boot/Driver.h"
#include "startup/boot/VersionFile.h"
#include "startup/bundles/AssetBundleManager.h"

namespace match {

std::optional<bool> LobbyVersionCheck::IsOtherVersion(const std::string& body) {
    // Without a line break find() gives npos and the whole body counts as the first line; "7\r\nx"
    // leaves "7".
    std::string first = body.substr(0, body.find('\n'));
    if (!first.empty() && first.back() == '\r') first.pop_back();
    const auto server = BundleWorks::AssetBundleVersion::Parse(first);
    if (!server) return std::nullopt;
    return *server != BundleWorks::AssetBundleManager::version;
}

void LobbyVersionCheck::Start() { Begin(); }

void LobbyVersionCheck::Begin() {
    const std::string address = url.empty() ? boot::Driver::VersionUrl : url;
    ++attempts_;
    // A negative time means no retry is pending, which lets Update() go on to poll the request.
    retryAt_ = -1.0f;
    request_ = boot::HttpGetAsync(boot::AppendUrl(address));
}

void LobbyVersionCheck::Update() {
    engine::World& world = GetWorld();
    if (retryAt_ >= 0.0f) {
        if (world.RealtimeSinceStartup() >= retryAt_) Begin();
        return;
    }
    if (!request_.valid() || request_.wait_for(std::chrono::seconds(0)) != std::future_status::ready) return;
    const boot::HttpReply reply = request_.get();
    std::optional<bool> other;
    if (!reply.ok) {
        engine::Logger::Warning("lobby: version file not fetched: " + reply.error);
    } else if (!(other = IsOtherVersion(reply.body))) {
        engine::Logger::Error("lobby: the version file's first line is not a version");
    }
    // A failed request and an unreadable version both arrive here empty, so they share one retry
    // path.
    if (!other) {
        retryAt_ = world.RealtimeSinceStartup() + kRetrySeconds;
        return;
    }
    if (*other) {
        LobbyServices& lobby = LobbyCustomTandemManager::Lobby();
        lobby.ShowWarning(lobby.Translate("公告"), lobby.Translate("发现新版本"), false, true);
    }
    world.Destroy(*this);
}

}  // namespace match
