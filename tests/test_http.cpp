/*
 * Runs an HTTP client node in a scene tree against a server on the local machine and checks how
 * each transfer ends. A ClientScene owns the tree and keeps the latest response: a test starts a
 * request, steps frames until the completion signal has stored a response, then reads the outcome
 * from it. Failures and timeouts arrive by that same signal, while freeing the client must bring
 * no signal. Where a test has a server, it is declared before the scene and so outlives the
 * client.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <thread>

#include "engine/core/scene_tree.hpp"
#include "engine/io/http_request.hpp"
#include "support/http_server.hpp"

using namespace vw;
using io::HttpLimits;
using io::HttpResponse;
using io::HttpResult;
using test::HttpReply;
using test::LocalHttpServer;

namespace {
constexpr size_t CAP = HttpLimits{}.max_body_bytes;

// An HTTP client in a scene, driven frame by frame while the network answers in real time.
struct ClientScene {
    // The lambda captures this, so a ClientScene must stay at the address where it was built. The
    // client pointer survives the move into the tree, because only the unique_ptr changes hands,
    // not the nodes.
    explicit ClientScene(HttpLimits limits = {}) {
        auto scene = std::make_unique<Node>("scene");
        client = scene->make_child<io::HttpRequest>("version_request", limits);
        client->request_completed.connect([this](const HttpResponse& r) {
            got = r;
            ++completions;
        });
        tree.set_current_scene(std::move(scene));
    }
    void frame() {
        tree.frame(1.0 / 60.0);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Frames until the completion has come; the bound only keeps a broken client from hanging.
    bool frames_until_done() {
        // The sleeps alone make 20000 frames last at least 20 s. A response still in got ends the
        // loop at once, so a test must reset it before waiting for a second one.
        for (int i = 0; i < 20000 && !got; ++i)
            frame();
        return got.has_value();
    }

    SceneTree tree;
    io::HttpRequest* client;
    std::optional<HttpResponse> got;
    int completions = 0;
};

double seconds_since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}
} // namespace

TEST(HttpRequest, ReportsEachWayAGetCanEnd) {
    // The target is on the same server, whose one reply is this redirect again, so following it
    // never reaches a page.
    const std::string redirect_loop =
        "HTTP/1.1 302 Found\r\nLocation: /again\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    // The first address is plain http, so the scheme has to be refused again when the redirect is
    // followed.
    const std::string to_file = "HTTP/1.1 302 Found\r\nLocation: file:///etc/hostname\r\n"
                                "Content-Length: 0\r\nConnection: close\r\n\r\n";
    const std::string big_head = "HTTP/1.1 200 OK\r\nContent-Length: 10485760\r\n\r\n";
    // The result tells how the transfer went, not the server's verdict: a 404 is a Success with
    // its 4 bytes. The other results expect code 0 and no body, even after a 302 or 200 head.
    struct Case {
        const char* what;
        HttpReply reply;
        HttpResult result;
        long code;
        size_t body_size;
    } cases[] = {
        {"a page", HttpReply::page("<p>hello</p>"), HttpResult::Success, 200, 12},
        {"a page without a length", HttpReply::page("<p>hello</p>", false), HttpResult::Success,
         200, 12},
        {"an error page still completes",
         {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\ngone"},
         HttpResult::Success,
         404,
         4},
        {"a body of exactly the cap", HttpReply::page(std::string(CAP, 'v')), HttpResult::Success,
         200, CAP},
        {"one byte past the cap, no length", HttpReply::page(std::string(CAP + 1, 'v'), false),
         HttpResult::BodyTooBig, 0, 0},
        {"10 MB without a length",
         {HttpReply::page("", false).bytes, 10 << 20},
         HttpResult::BodyTooBig,
         0,
         0},
        {"10 MB announced", {big_head, 10 << 20}, HttpResult::BodyTooBig, 0, 0},
        {"endless redirects", {redirect_loop}, HttpResult::Failed, 0, 0},
        {"a redirect to a local file", {to_file}, HttpResult::Failed, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LocalHttpServer server(c.reply);
        ClientScene scene;
        ASSERT_TRUE(scene.client->request(server.url()));
        ASSERT_TRUE(scene.frames_until_done());
        EXPECT_EQ(scene.got->result, c.result);
        EXPECT_EQ(scene.got->response_code, c.code);
        EXPECT_EQ(scene.got->body.size(), c.body_size);
        EXPECT_EQ(scene.completions, 1);
        EXPECT_TRUE(scene.client->idle());
    }
}

TEST(HttpRequest, RefusesOtherSchemesAndUnreachableAddresses) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1:1/", "http://127.0.0.1:1/",
                            "not an address", ""}) {
        SCOPED_TRACE(url);
        ClientScene scene;
        // A hopeless address is still accepted here; its failure comes later through the signal.
        ASSERT_TRUE(scene.client->request(url));
        ASSERT_TRUE(scene.frames_until_done());
        EXPECT_EQ(scene.got->result, HttpResult::Failed);
        EXPECT_TRUE(scene.got->body.empty());
    }
}

TEST(HttpRequest, OneRequestAtATimeAndIdleAgainWhenItEnds) {
    LocalHttpServer server(HttpReply::page("one"));
    ClientScene scene;
    EXPECT_TRUE(scene.client->idle());
    ASSERT_TRUE(scene.client->request(server.url()));
    EXPECT_FALSE(scene.client->idle());
    EXPECT_FALSE(scene.client->request(server.url()));
    ASSERT_TRUE(scene.frames_until_done());
    EXPECT_EQ(scene.got->body, "one");
    EXPECT_EQ(server.requests(), 1);
    scene.got.reset();
    ASSERT_TRUE(scene.client->request(server.url()));
    ASSERT_TRUE(scene.frames_until_done());
    EXPECT_EQ(server.requests(), 2);
}

TEST(HttpRequest, AServerThatNeverAnswersTimesOut) {
    LocalHttpServer server({"", 0, true});
    // Connecting works, as the next test's request count shows for the same reply, so the 300 ms
    // total limit is what ends this.
    ClientScene scene({.connect_timeout_ms = 200, .total_timeout_ms = 300});
    ASSERT_TRUE(scene.client->request(server.url()));
    ASSERT_TRUE(scene.frames_until_done());
    EXPECT_EQ(scene.got->result, HttpResult::TimedOut);
}

// The default limits would keep this transfer open for seconds: freeing the client must not.
TEST(HttpRequest, FreedMidTransferHangsUpAtOnce) {
    LocalHttpServer server({"", 0, true});
    ClientScene scene;
    ASSERT_TRUE(scene.client->request(server.url()));
    // Waits until the server has counted the request, so that the free lands in mid-transfer.
    for (int i = 0; i < 2000 && server.requests() == 0; ++i)
        scene.frame();
    ASSERT_EQ(server.requests(), 1);
    auto t0 = std::chrono::steady_clock::now();
    scene.client->queue_free();
    // The queued free takes effect within this frame, which is why the frame is inside the timed
    // span.
    scene.tree.frame(1.0 / 60.0);
    EXPECT_LT(seconds_since(t0), 1.0) << "waited for the transfer";
    // No frames run here: the hang-up must already have happened, and the server only needs time
    // to notice it.
    for (int i = 0; i < 2000 && !server.client_hung_up(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(server.client_hung_up());
    EXPECT_EQ(scene.completions, 0);
}
