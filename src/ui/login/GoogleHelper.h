#pragma once
// The thin wrapper around the Google sign-in: one configuration that asks for an ID token (for
// the web client id of the settings); SignIn hands the signed-in user, with that ID token, to
// onSuccess, or calls onFail when the sign-in faulted or was cancelled. This machine has no
// sign-in SDK: the backend is a stand-in (the devserver's sign-in provider), and the completion
// runs when the backend answers.

#include <functional>
#include <string>

namespace ui {

struct GoogleSignInUser {
    std::string userId;
    std::string idToken;
};

class GoogleHelper {
public:
    struct Configuration {
        std::string webClientId;
        bool requestIdToken = true;
        bool useGameSignIn = false;
    };
    // Starts a sign-in with the configuration; calls done exactly once (false: faulted or cancelled).
    using SignInBackend = std::function<void(const Configuration&, std::function<void(bool ok, GoogleSignInUser)> done)>;

    GoogleHelper(SignInBackend backend, std::string webClientId);

    void SignIn(std::function<void(const GoogleSignInUser&)> onSuccess, std::function<void()> onFail);
    void SignOut() { signedIn_ = false; }
    [[nodiscard]] bool signedIn() const { return signedIn_; }
    [[nodiscard]] const Configuration& configuration() const { return configuration_; }
    // No play services off Android.
    static bool CheckPlayServicesAvailable();

private:
    SignInBackend backend_;
    Configuration configuration_;
    bool signedIn_ = false;
};

}  // namespace ui
