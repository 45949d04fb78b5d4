// The channel backend reads the channel endpoint's answers by their fields' types: a mistyped
// answer is a failed login, payment or advert, never an exception out of the SDK layer.

#include <gtest/gtest.h>

#include <httplib.h>

#include <string>
#include <thread>

#include "platform/sdkbridge/ChannelStandIn.h"

namespace sdkbridge::test {
namespace {

// Runs the channel backend against a real HTTP server on a loopback port that gives the same fixed
// body to every POST. A table row supplies the body and the expected outcomes, and one test body
// sends login, payment and advert through it in turn. The server lives for one test, so the rows
// share no state.
class AnsweringEndpoint {
public:
    explicit AnsweringEndpoint(std::string body) : body_(std::move(body)) {
        server_.Post(".*", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(body_, "application/json");
        });
        // Binding before the thread starts means the port is already known when the constructor
        // returns, so port() needs no waiting or locking.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
    }
    ~AnsweringEndpoint() {
        // stop() makes listen_after_bind return, which lets join finish; destroying a thread that
        // is still joinable would terminate the test program.
        server_.stop();
        thread_.join();
    }
    int port() const { return port_; }

private:
    std::string body_;
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
};

struct AnswerCase {
    const char* name;
    const char* body;
    // `paid` also decides the advert result, since both calls are expected to depend on the code
    // alone.
    bool loggedIn, paid;
};

class HttpChannelBackendAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(HttpChannelBackendAnswers, AMistypedAnswerFailsWithoutThrowing) {
    const AnswerCase& c = GetParam();
    AnsweringEndpoint endpoint(c.body);
    HttpChannelBackend backend("127.0.0.1", endpoint.port());
    ChannelLoginChoice guest;
    guest.kind = ChannelLoginChoice::Kind::Guest;
    guest.device = "device-1";
    std::optional<ChannelSession> session;
    // The assignment sits inside the macro so that the session outlives the check and can be
    // examined afterwards.
    ASSERT_NO_THROW(session = backend.Login(guest));
    EXPECT_EQ(session.has_value(), c.loggedIn);
    int paid = 0;
    ASSERT_NO_THROW(paid = backend.Pay("token", "order-1", "6", "http://127.0.0.1/notice"));
    EXPECT_EQ(paid, c.paid ? 1 : -1);
    bool watched = false;
    ASSERT_NO_THROW(watched = backend.WatchAdvert("token"));
    EXPECT_EQ(watched, c.paid);
}

// Only the integer 1 counts as success: 1.5 is not truncated and true is not converted.
// TokenAsNumber separates the calls, because login needs a text token while payment does not read
// it. An openId of the wrong type does not stop the login. The row names become test names, so
// they must be unique and alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Answers, HttpChannelBackendAnswers,
    ::testing::Values(AnswerCase{"WellTyped", R"({"code":1,"token":"t","openId":"o"})", true, true},
                      AnswerCase{"CodeAsText", R"({"code":"1","token":"t","openId":"o"})", false, false},
                      AnswerCase{"CodeAsBoolean", R"({"code":true,"token":"t"})", false, false},
                      AnswerCase{"CodeNull", R"({"code":null,"token":"t"})", false, false},
                      AnswerCase{"CodeAsFraction", R"({"code":1.5,"token":"t"})", false, false},
                      AnswerCase{"CodeAsList", R"({"code":[1],"token":"t"})", false, false},
                      AnswerCase{"TokenAsNumber", R"({"code":1,"token":7,"openId":"o"})", false, true},
                      AnswerCase{"OpenIdAsObject", R"({"code":1,"token":"t","openId":{"a":1}})", true, true},
                      AnswerCase{"NotAnObject", R"([1,"t"])", false, false},
                      AnswerCase{"NotJson", "code=1", false, false}),
    [](const ::testing::TestParamInfo<AnswerCase>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace sdkbridge::test
