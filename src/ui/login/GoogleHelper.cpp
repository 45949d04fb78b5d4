/*
 * Wraps a replaceable sign-in backend and turns its single answer into either onSuccess or onFail,
 * remembering in signedIn_ whether a sign-in succeeded.
 */
#include "ui/login/GoogleHelper.h"

#include <memory>
#include <utility>

namespace ui {

GoogleHelper::GoogleHelper(SignInBackend backend, std::string webClientId) : backend_(std::move(backend)) {
    configuration_.webClientId = std::move(webClientId);
}

void GoogleHelper::SignIn(std::function<void(const GoogleSignInUser&)> onSuccess, std::function<void()> onFail) {
    configuration_.useGameSignIn = false;
    configuration_.requestIdToken = true;
    // Without a backend the failure is reported at once, inside the call to SignIn.
    if (!backend_) {
        if (onFail) onFail();
        return;
    }
    backend_(configuration_, [this, onSuccess = std::move(onSuccess), onFail = std::move(onFail)](bool ok, GoogleSignInUser user) {
        // A user without its ID token cannot be vouched for: handled as a failed sign-in.
        if (!ok || user.idToken.empty()) {
            if (onFail) onFail();
            return;
        }
        // Set before onSuccess, because that callback may call SignOut, as UILogin does; set
        // afterwards, it would undo the sign-out.
        signedIn_ = true;
        if (onSuccess) onSuccess(user);
    });
}

bool GoogleHelper::CheckPlayServicesAvailable() { return false; }

}  // namespace ui
