// The client's update path against a hostile content server or package, on loopback: replies
// past their limit, a server that trickles or never answers, archives that unpack past their
// bounds. Each is refused with an error naming it, and nothing is left half written.
#include <gtest/gtest.h>
#include <httplib.h>

#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>

#include "ZipMaker.h"
#include "common/TempFolder.h"
#include "startup/boot/DecompressZips.h"
#include "startup/boot/HttpGet.h"

namespace boot {
namespace {

namespace fs = std::filesystem;

// A loopback HTTP server with one route for each kind of bad reply. The handlers run on the
// server's own threads, so the two flags the /stuck route shares with the test are guarded by the
// mutex.
class HostileServer {
public:
    HostileServer() {
        // 5000 bytes with their length announced: over the 4096 limit of the refusal case, and
        // exactly at the limit of the case that passes.
        server_.Get("/big", [](const httplib::Request&, httplib::Response& res) { res.set_content(std::string(5000, 'b'), "text/plain"); });
        // No length announced: the cap is met while the body arrives.
        server_.Get("/chunked", [](const httplib::Request&, httplib::Response& res) {
            // The provider never marks the body as finished, so the reply has no end of its own.
            // The fifth chunk takes the total to 5000 and past 4096; once the client hangs up, the
            // failed write ends the provider.
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                const std::string chunk(1000, 'c');
                return sink.write(chunk.data(), chunk.size());
            });
        });
        // A byte every 50 ms for ever.
        server_.Get("/trickle", [](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider("text/plain", [](size_t, httplib::DataSink& sink) {
                // Data keeps coming, so a timeout on a single read would not trip. A deadline of
                // 300 ms over the whole request does, after about six bytes.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                return sink.write("t", 1);
            });
        });
        // Holds the request until the test lets it go.
        server_.Get("/stuck", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(mutex_);
            stuck_ = true;
            changed_.notify_all();
            // Waiting gives the mutex up, which lets WaitStuck see `stuck_` and Release set
            // `released_`.
            changed_.wait(lock, [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        server_.Get("/cdn.txt", [](const httplib::Request&, httplib::Response& res) { res.set_content("http://127.0.0.1:1", "text/plain"); });
        // The system picks a free port, and it is stored before the listening thread starts, so
        // Url is valid once the constructor returns.
        port_ = server_.bind_to_any_port("127.0.0.1");
        thread_ = std::thread([this] { server_.listen_after_bind(); });
        while (!server_.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~HostileServer() {
        // Comes before stop: a handler still waiting in /stuck would keep the server from winding
        // down, and the join below would hang.
        Release();
        server_.stop();
        thread_.join();
    }
    std::string Url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
    void WaitStuck() {
        std::unique_lock lock(mutex_);
        // The predicate also covers a request that arrived before this call, whose notification
        // has already gone by.
        changed_.wait(lock, [this] { return stuck_; });
    }
    void Release() {
        std::lock_guard lock(mutex_);
        // Stays set, so a later /stuck request is answered at once.
        released_ = true;
        changed_.notify_all();
    }

private:
    httplib::Server server_;
    int port_ = 0;
    std::thread thread_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool stuck_ = false;
    bool released_ = false;
};

struct ReplyCase {
    // Becomes the test's suffix through the name generator, so it has to be unique and made of
    // letters, digits or underscores.
    const char* name;
    const char* path;
    HttpGetLimits limits;
    const char* error;  // part of the error text
};

class HttpGetLimitTest : public ::testing::TestWithParam<ReplyCase> {};

TEST_P(HttpGetLimitTest, RefusedWithAnError) {
    HostileServer server;
    const HttpReply reply = HttpGet(server.Url(GetParam().path), GetParam().limits);
    EXPECT_FALSE(reply.ok);
    // Bytes that came in before the limit was hit must not be handed out as a body.
    EXPECT_TRUE(reply.body.empty());
    EXPECT_NE(reply.error.find(GetParam().error), std::string::npos) << reply.error;
}

// Limits not named in a row keep their defaults. The trickle row allows 1 MiB, so the deadline is
// what stops it and not the size.
INSTANTIATE_TEST_SUITE_P(
    Replies, HttpGetLimitTest,
    ::testing::Values(ReplyCase{"announcedPastTheLimit", "/big", {.maxBytes = 4096}, "reply larger than 4096 bytes"},
                      ReplyCase{"chunkedPastTheLimit", "/chunked", {.maxBytes = 4096}, "reply larger than 4096 bytes"},
                      ReplyCase{"trickledPastTheDeadline", "/trickle", {.maxBytes = 1 << 20, .deadlineMs = 300}, "no reply within 300 ms"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(HttpGetTest, AReplyWithinTheLimitsArrivesWhole) {
    HostileServer server;
    // The limit is inclusive: 5000 bytes pass under a maximum of 5000.
    const HttpReply reply = HttpGet(server.Url("/big"), {.maxBytes = 5000});
    EXPECT_TRUE(reply.ok);
    EXPECT_EQ(reply.body.size(), 5000u);
}

// Regression: a client left a stuck request when it gave up, and hung in the request's
// destructor, which joined the thread blocked in the poll.
TEST(HttpGetTest, DroppingAStuckRequestDoesNotWaitForItsThread) {
    HostileServer server;
    {
        std::future<HttpReply> f = HttpGetAsync(server.Url("/stuck"), {.deadlineMs = 600000});
        // Makes sure the request is inside the handler. Without it the future could be dropped
        // before the connection was made, and the test would prove nothing.
        server.WaitStuck();
        // A zero wait merely polls: the reply is still pending when the future goes out of scope.
        EXPECT_EQ(f.wait_for(std::chrono::seconds(0)), std::future_status::timeout);
    }  // a join would wait here for the ten-minute deadline
    server.Release();
}

// A bomb: a few kilobytes that inflate to a few megabytes.
void MakeBomb(const fs::path& zip, int entries, std::size_t bytesEach) {
    std::vector<test::ZipEntry> list;
    // Runs of zeros deflate about a thousand to one, so 8 MiB becomes roughly 8 KiB.
    for (int i = 0; i < entries; ++i) list.push_back({"AssetBundles/" + std::to_string(i) + ".ab", std::string(bytesEach, '\0')});
    test::MakeZip(zip, list);
}

struct UnpackCase {
    const char* name;
    int entries;
    std::size_t bytesEach;
    // Applied to the sum over all archives of one DecompressZips, not to each archive alone.
    UnpackLimits limits;
    const char* error;
};

class UnpackLimitTest : public ::testing::TestWithParam<UnpackCase> {};

TEST_P(UnpackLimitTest, RefusedAndNothingMovedIn) {
    testcommon::TempFolder folder{"unpack_limit"};
    const fs::path zip = folder.Path() / "3.16.1.zip";
    MakeBomb(zip, GetParam().entries, GetParam().bytesEach);
    // Checks the premise: the archive is under 64 KiB on disk, so its file size cannot be what
    // gets it refused.
    ASSERT_LT(fs::file_size(zip), 64u << 10);
    const fs::path out = folder.Path() / "out";
    fs::create_directories(out);
    // The same archive goes in twice, which doubles the totals: two of 3 MiB make 6 MiB against a
    // limit of 4, and two of 6 entries make 12 against 10.
    DecompressZips unpack({zip.string(), zip.string()}, out, GetParam().limits);
    while (!unpack.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_NE(unpack.error().find(GetParam().error), std::string::npos) << unpack.error();
    // In the "all archives" rows the first archive fits by itself, yet none of it may have reached
    // `out`. Files are moved in after the whole set has passed.
    EXPECT_TRUE(fs::is_empty(out));
}

// The "one archive" rows break the limit with the first archive, 8 MiB against 4 and 20 entries
// against 10. The other two rows need the second archive to go over.
INSTANTIATE_TEST_SUITE_P(
    Archives, UnpackLimitTest,
    ::testing::Values(UnpackCase{"bytesOfOneArchive", 1, 8 << 20, {.maxBytes = 4 << 20}, "more than 4194304 bytes"},
                      UnpackCase{"bytesOfAllArchives", 1, 3 << 20, {.maxBytes = 4 << 20}, "more than 4194304 bytes"},
                      UnpackCase{"entriesOfOneArchive", 20, 1, {.maxEntries = 10}, "20 entries, more than 10"},
                      UnpackCase{"entriesOfAllArchives", 6, 1, {.maxEntries = 10}, "more than 10 entries"}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(UnpackLimitTest, ArchivesWithinTheLimitsAreUnpacked) {
    testcommon::TempFolder folder{"unpack_within"};
    const fs::path zip = folder.Path() / "3.16.1.zip";
    MakeBomb(zip, 3, 1 << 20);
    const fs::path out = folder.Path() / "out";
    // Three entries of 1 MiB meet both limits exactly and are let through. The `out` folder is not
    // made beforehand here, so the unpacker creates it.
    DecompressZips unpack({zip.string()}, out, {.maxEntries = 3, .maxBytes = 3 << 20});
    while (!unpack.isDone()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(unpack.error(), "");
    // Entries are numbered from 0, so 2.ab is the last of the three.
    EXPECT_EQ(fs::file_size(out / "AssetBundles/2.ab"), 1u << 20);
}

}  // namespace
}  // namespace boot
