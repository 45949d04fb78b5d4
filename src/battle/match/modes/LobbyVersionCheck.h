#pragma once
// The lobby's asset-version check: fetches the version file (the start-up's address, with its
// cache-busting query) on a background request polled once a frame, and tells the player when
// the first line names another version than the asset bundles'. A failed request or a first
// line that is not a version is logged and tried again a second (real time) later, for as long
// as the lobby lives; a check that got its answer ends and removes itself.

#include <future>
#include <optional>
#include <string>

#include "platform/engine/Component.h"
#include "startup/boot/HttpGet.h"

namespace match {

class LobbyVersionCheck final : public engine::Behaviour {
public:
    static constexpr float kRetrySeconds = 1.0f;
    // The address it asks; the start-up's version-file address when empty.
    std::string url;
    // The reply to a version file's body: whether it names a version other than the local one;
    // nothing when its first line is not a version.
    [[nodiscard]] static std::optional<bool> IsOtherVersion(const std::string& body);
    [[nodiscard]] int Attempts() const { return attempts_; }

protected:
    void Start() override;
    void Update() override;

private:
    void Begin();
    std::future<boot::HttpReply> request_;
    float retryAt_ = -1.0f;
    int attempts_ = 0;
};

}  // namespace match
