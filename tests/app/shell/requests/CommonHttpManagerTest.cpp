// The request manager on the wire: what each send puts on the socket, two
// requests at most with the newest waiting one next, the client choice,
// duplicates, whether a target's request is out, the answered request told
// during its callback, the three statuses, and replies withheld from
// screens that are not shown.

#include "app/shell/requests/CommonHttpManager.h"

#include <chrono>
#include <string>
#include <vector>

#include "CAKit/drawing/CAWindow.h"
#include "CAKit/http/CAHttpClient.h"
#include "app/shell/requests/CommonHttpResponseCallBack.h"
#include "app/shell/widgets/CommonLoadingView.h"
#include "tests/app/shell/ShellNetTest.h"
#include "tests/support/TestKit.h"

using namespace CAKit;

namespace shelltest {
namespace {

class HttpManagerTest : public ShellNetTest
{
protected:
    // The base SetUp runs first. The manager is then fetched anew, since TearDown destroys it
    // after every test.
    void SetUp() override
    {
        ShellNetTest::SetUp();
        manager = CommonHttpManager::getInstance();
        view = new ViewTarget();
        view->init();
    }

    void TearDown() override
    {
        // The manager is destroyed before the view is released. The next getInstance then yields a
        // new manager whose clients are checked in the timeout test.
        CommonHttpManager::destroyInstance();
        view->release();
        ShellNetTest::TearDown();
    }

    // Each helper wraps a target class's onReply as the callback that the send calls take:
    // viewReply for ViewTarget, screenReply for ScreenTarget.
    CommonHttpDataCallback viewReply() const { return commonhttpdata_selector(ViewTarget::onReply); }
    CommonHttpDataCallback screenReply() const { return commonhttpdata_selector(ScreenTarget::onReply); }

    // Set by SetUp and replaced in the timeout test, which rebuilds the manager.
    CommonHttpManager* manager = nullptr;
    ViewTarget* view = nullptr;
};

TEST_F(HttpManagerTest, EachSendPutsItsRequestOnTheWire)
{
    server.on("/app/echo.do", TestServer::Reply::json(R"({"errorCode":"y"})"));
    server.on("/app/echo.do2", TestServer::Reply::json(R"({"errorCode":"y"})"));
    // Binary content is given with an explicit length of 13, and the upload must reach the server
    // byte for byte.
    const std::string fileBytes("\x89PNG\r\n\x1a\nbytes", 13);
    const std::string file = writable() + "upload.png";
    writeBytes(file, fileBytes);

    // Given b before a, with a value holding a space, "&", "=", "+" and a multibyte UTF-8
    // character.
    const CommonHttpParams pairs = {{"b", "1"}, {"a", "x y&z=1+\xE4\xB8\xAD"}};
    // The expected form sorts keys, a before b, and escapes byte by byte. "x y" becomes "x%20y",
    // "&" becomes "%26", "=" becomes "%3D", "+" becomes "%2B", and each of the three UTF-8 bytes
    // gets its own %XX.
    const std::string encoded = "a=x%20y%26z%3D1%2B%E4%B8%AD&b=1";
    // Only the two plain post cases expect this exact header line; gets and uploads must not carry
    // it.
    const std::string formHeader = "Content-Type:application/x-www-form-urlencoded; charset=UTF-8";
    struct Case
    {
        const char* name;
        std::function<bool()> send;
        std::string method;
        std::string target;
        std::string body;              // form body; unchecked for uploads
        bool formHeaderLine;
        std::vector<std::string> parts;  // uploads only
    };
    const std::string path = "/app/echo.do";
    // A get appends "?" and the form to the path, or nothing when there are no parameters. A post
    // keeps the target, including a query already in it such as "?e", and sends the form as its
    // body. An upload sends the file as "filepath" first, then one part per parameter in key order
    // and an "act" part; with no parameters it sends the file part alone.
    const std::vector<Case> cases = {
        {"get", [&] { return manager->sendGet(url(path), pairs, view, viewReply(), false); },
         "GET", path + "?" + encoded, "", false, {}},
        {"get without parameters", [&] { return manager->sendGet(url(path + "2"), {}, view, viewReply(), false); },
         "GET", path + "2", "", false, {}},
        {"post", [&] { return manager->sendPost(url(path), pairs, view, viewReply(), false); },
         "POST", path, encoded, true, {}},
        {"post without parameters", [&] { return manager->sendPost(url(path) + "?e", {}, view, viewReply(), false); },
         "POST", path + "?e", "", true, {}},
        {"upload", [&] { return manager->sendPostFile(url(path), pairs, file, view, viewReply(), false); },
         "POST", path, "", false, {"filepath", "a", "b", "act"}},
        {"upload without parameters",
         [&] { return manager->sendPostFile(url(path) + "?f", {}, file, view, viewReply(), false); },
         "POST", path + "?f", "", false, {"filepath"}},
    };
    // One at a time, so the order on the server is the order of the table.
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].name);
        ASSERT_TRUE(cases[i].send());
        // Waiting for each reply before the next send keeps the server's list in table order.
        // Status 0 marks a normal reply.
        ASSERT_TRUE(pump([&] { return view->seen.size() == i + 1; }));
        EXPECT_EQ(view->seen.back().status, 0);
    }
    const std::vector<TestServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        const TestServer::Request& r = seen[i];
        SCOPED_TRACE(c.name);
        EXPECT_EQ(r.method, c.method);
        EXPECT_EQ(r.target, c.target);
        EXPECT_EQ(r.hasHeaderLine(formHeader), c.formHeaderLine);
        // Bodies are compared only for plain posts. An upload is checked part by part below.
        if (c.method == "POST" && c.parts.empty())
        {
            EXPECT_EQ(r.body, c.body);
        }
        if (!c.parts.empty())
        {
            EXPECT_EQ(r.partNames(), c.parts);
            ASSERT_NE(r.part("filepath"), nullptr);
            EXPECT_EQ(r.part("filepath")->content, fileBytes);
            EXPECT_EQ(r.part("filepath")->contentType, "application/octet-stream");
            if (c.parts.size() > 1)
            {
                // Values with "&" and "=" arrive whole and unencoded.
                EXPECT_EQ(r.part("a")->content, "x y&z=1+\xE4\xB8\xAD");
                EXPECT_EQ(r.part("b")->content, "1");
                // Every upload with parameters carries an "act" part whose value is "end".
                EXPECT_EQ(r.part("act")->content, "end");
            }
        }
    }
    // The server decodes the get's query and the post's field back to the original value, so the
    // encoding round-trips.
    EXPECT_EQ(seen[0].queryField("a"), "x y&z=1+\xE4\xB8\xAD");
    EXPECT_EQ(seen[2].field("a"), "x y&z=1+\xE4\xB8\xAD");

    // A request of no method is refused, and nothing goes.
    CommonHttpRequestInfo none;
    none.url = url(path);
    EXPECT_FALSE(manager->send(none, view, viewReply(), false));
    // A few ticks give any request time to arrive, yet the server count stays at the six from the
    // table.
    pumpTicks(3);
    EXPECT_EQ(server.requests().size(), cases.size());
}

TEST(CommonHttpManagerText, UrlEncode)
{
    // Only letters, digits, "/" and "." pass unchanged. Every other byte, including "-", "_" and
    // "~", becomes "%" and two upper-case hex digits. The string built with length 2 keeps its NUL
    // byte, which encodes to "%00", and the empty string stays empty.
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"abc", "abc"},
        {"/img/1.png", "/img/1.png"},
        {"a-b_c~d", "a%2Db%5Fc%7Ed"},
        {"\xE4\xB8\xAD", "%E4%B8%AD"},
        {"x y", "x%20y"},
        {"a&b=c+d%", "a%26b%3Dc%2Bd%25"},
        {std::string("\0\xFF", 2), "%00%FF"},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(CommonHttpManager::urlEncode(c.first), c.second) << c.first;
    }
}

TEST_F(HttpManagerTest, EveryClientHasTenSecondLimitsUnlessTheHostSetsOthers)
{
    // The fixture's limits (its server holds replies back), then the app's.
    for (int seconds : {300, 10})
    {
        SCOPED_TRACE(seconds);
        // The 300 round sets the fixture's value. The 10 round passes 0, and the getter then
        // reports 10 as the limit used when none is set.
        CommonHttpManager::setTransferTimeout(seconds == 10 ? 0 : seconds);
        // The manager is destroyed and fetched again after each setting, and the new instance's
        // clients are the ones checked.
        CommonHttpManager::destroyInstance();
        manager = CommonHttpManager::getInstance();
        EXPECT_EQ(CommonHttpManager::getTransferTimeout(), seconds);
        // Both the data clients and the image clients are checked, each for its connect limit and
        // its read limit.
        for (const std::vector<CAHttpClient*>* clients : {&manager->getDataClients(), &manager->getImageClients()})
        {
            for (CAHttpClient* client : *clients)
            {
                EXPECT_EQ(client->getTimeoutForConnect(), seconds);
                EXPECT_EQ(client->getTimeoutForRead(), seconds);
            }
        }
    }
}

TEST_F(HttpManagerTest, TwoAtMostNewestWaitingFirstOnTheLessBusyClient)
{
    for (const char* name : {"A", "B", "C", "D", "E"})
    {
        server.on(std::string("/app/") + name + ".do", TestServer::Reply::json(name).hold());
    }
    // These are the indices the manager gives its clients, so later lines can tell the two data
    // clients apart by number.
    EXPECT_EQ(manager->getDataClients()[0]->getIndex(), 15);
    EXPECT_EQ(manager->getDataClients()[1]->getIndex(), 14);
    EXPECT_EQ(manager->getImageClients()[0]->getIndex(), 13);
    EXPECT_EQ(manager->getImageClients()[1]->getIndex(), 12);

    for (const char* name : {"A", "B", "C", "D", "E"})
    {
        // All five sends are accepted at once, though only two can be on a data client; the rest
        // wait in the manager.
        ASSERT_TRUE(manager->sendGet(url(std::string("/app/") + name + ".do"), {}, view, viewReply(), false));
    }
    ASSERT_EQ(manager->getDataInFlight().size(), 2u);
    EXPECT_EQ(manager->getDataWaiting().size(), 3u);
    // A went to the first client on a tie, B to the idle one.
    EXPECT_EQ(manager->getDataInFlight()[0]->getClientIndex(), 15);
    EXPECT_EQ(manager->getDataInFlight()[1]->getClientIndex(), 14);
    // With A and B held at the server, five ticks pass and still only two requests have arrived.
    // The waiting ones do not go out before a place is free.
    ASSERT_TRUE(server.waitForHeld(2));
    pumpTicks(5);
    EXPECT_EQ(server.requestCount(), 2u);

    // Returns the last path segment of each in-flight URL, in order. For example, ".../app/E.do"
    // gives "/E.do", taken from the last '/' onward.
    auto inFlightPaths = [&] {
        std::vector<std::string> paths;
        for (CAHttpRequest* r : manager->getDataInFlight())
        {
            std::string u = r->getUrl();
            paths.push_back(u.substr(u.rfind('/')));
        }
        return paths;
    };
    // A and B answered: each answer let the newest waiting request go.
    release();
    ASSERT_TRUE(pump([&] { return view->seen.size() == 2; }));
    // C, D and E waited in that order. A's answer sent E, the newest, and B's answer sent D, which
    // leaves C waiting.
    EXPECT_EQ(inFlightPaths(), (std::vector<std::string>{"/E.do", "/D.do"}));
    ASSERT_EQ(manager->getDataWaiting().size(), 1u);
    EXPECT_EQ(std::string(manager->getDataWaiting()[0]->getUrl()), url("/app/C.do"));
    ASSERT_TRUE(server.waitForHeld(2));
    release();
    ASSERT_TRUE(pump([&] { return view->seen.size() == 4; }));
    EXPECT_EQ(inFlightPaths(), (std::vector<std::string>{"/C.do"}));
    // Only C is left, so releasing until five replies lets it finish as the server's fifth
    // request.
    ASSERT_TRUE(releaseUntil([&] { return view->seen.size() == 5; }));
    EXPECT_EQ(server.requestCount(), 5u);
    EXPECT_EQ(server.requests()[4].path, "/app/C.do");
    EXPECT_TRUE(manager->getDataInFlight().empty());
    EXPECT_TRUE(manager->getDataWaiting().empty());
}

TEST_F(HttpManagerTest, ClientChoiceKeepsTheLastOrderOnATie)
{
    CAHttpClient* first = manager->getDataClients()[0];
    CAHttpClient* second = manager->getDataClients()[1];
    // On a tie at zero the comparison is false, so it is strict and an equal pair keeps its order.
    EXPECT_FALSE(CommonHttpManager::lessRequestCount(first, second));
    server.on("/app/held.do", TestServer::Reply::json("{}").hold());
    ASSERT_TRUE(manager->sendGet(url("/app/held.do"), {{"n", "1"}}, view, viewReply(), false));
    ASSERT_TRUE(manager->sendGet(url("/app/held.do"), {{"n", "2"}}, view, viewReply(), false));
    // Counts 1 and 1: the sort swapped them for the second request, and keeps
    // that order; the next request goes to the client now first.
    EXPECT_EQ(manager->getDataClients()[0], second);
    // One request each: the two sends went to different clients.
    EXPECT_EQ(first->getRequestCount(), 1);
    EXPECT_EQ(second->getRequestCount(), 1);
    // Both held requests are released and answered before the test ends.
    ASSERT_TRUE(server.waitForHeld(2));
    release();
    ASSERT_TRUE(pump([&] { return view->seen.size() == 2; }));
}

TEST_F(HttpManagerTest, DuplicatesAreRefusedUntilAnswered)
{
    server.on("/app/same.do", TestServer::Reply::json("{}").hold());
    const std::string same = url("/app/same.do");
    const std::string file = writable() + "f.bin";
    writeBytes(file, "xy");
    ASSERT_TRUE(manager->sendPost(same, {{"page", "1"}}, view, viewReply(), false));
    // This has the same URL and parameters as the post but is an upload, so it counts as a
    // different request and is accepted.
    ASSERT_TRUE(manager->sendPostFile(same, {{"page", "1"}}, file, view, viewReply(), false));
    // Waiting or in flight, the same ask is refused.
    ASSERT_TRUE(manager->sendGet(same, {{"page", "1"}}, view, viewReply(), false));
    // Another target (a screen opened again while the one it replaced still
    // waits) is answered by nobody else: its ask goes out.
    ViewTarget* other = new ViewTarget();
    other->init();
    struct Case
    {
        const char* name;
        std::function<bool()> send;
        bool accepted;
    };
    // A duplicate needs the same target, method, URL, parameters and file. Changing any one of
    // these makes a new request: the page value, the file path, the parameters themselves (even to
    // none), or the target.
    const std::vector<Case> cases = {
        {"same post", [&] { return manager->sendPost(same, {{"page", "1"}}, view, viewReply(), false); }, false},
        {"same get", [&] { return manager->sendGet(same, {{"page", "1"}}, view, viewReply(), false); }, false},
        {"same upload", [&] { return manager->sendPostFile(same, {{"page", "1"}}, file, view, viewReply(), false); },
         false},
        {"other page", [&] { return manager->sendPost(same, {{"page", "2"}}, view, viewReply(), false); }, true},
        {"other file",
         [&] { return manager->sendPostFile(same, {{"page", "1"}}, file + "2", view, viewReply(), false); }, true},
        {"no parameters", [&] { return manager->sendPost(same, {}, view, viewReply(), false); }, true},
        {"other target", [&] { return manager->sendPost(same, {{"page", "1"}}, other, viewReply(), false); }, true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.send(), c.accepted) << c.name;
    }
    // Three requests from before plus the four accepted cases: 3 + 4 = 7, whether held or waiting.
    EXPECT_EQ(manager->getDataInFlight().size() + manager->getDataWaiting().size(), 7u);
    // Release everything; the refused calls never get a callback.
    ASSERT_TRUE(releaseUntil([&] { return view->seen.size() >= 6 && other->seen.size() >= 1; }));
    // The view has the three earlier requests and three accepted cases, six in all; other has one.
    // The extra ticks give any late callback for a refused call a chance to show up, and the
    // counts stay at six and one.
    pumpTicks(5);
    EXPECT_EQ(view->seen.size(), 6u);
    EXPECT_EQ(other->seen.size(), 1u);
    other->release();
    // Answered: the same call goes out again.
    EXPECT_TRUE(manager->sendPost(same, {{"page", "1"}}, view, viewReply(), false));
    // Accepted this time because nothing identical was still out, so the same post goes to the
    // server again.
    ASSERT_TRUE(server.waitForHeld(1));
    release();
    ASSERT_TRUE(pump([&] { return view->seen.size() == 7; }));
}

// A target's request is out from its taking, waiting or in flight, until
// its reply is delivered (or withheld from a screen that is not shown): only
// that target's, and only the same request (method, URL, parameters and
// file).
TEST_F(HttpManagerTest, ARequestIsOutFromItsTakingUntilItsReplyIsDelivered)
{
    server.on("/app/held.do", TestServer::Reply::json("{}").hold());
    const std::string held = url("/app/held.do");
    const CommonHttpParams first = {{"page", "1"}};
    const CommonHttpParams second = {{"page", "2"}};
    // Never shown: its reply is withheld.
    ScreenTarget* screen = new ScreenTarget();
    screen->init();
    ViewTarget* other = new ViewTarget();
    other->init();
    // Builds a request description from a type, a URL, parameters and an optional file, used to
    // probe isOut.
    const auto request = [](CAHttpRequest::HttpRequestType type, const std::string& to,
                            const CommonHttpParams& params, const std::string& file = std::string()) {
        return CommonHttpRequestInfo::of(type, to, params, file);
    };
    const CAHttpRequest::HttpRequestType post = CAHttpRequest::HttpRequestPost;
    const CAHttpRequest::HttpRequestType get = CAHttpRequest::HttpRequestGet;
    // Nothing has been sent yet, so the request is not out.
    EXPECT_FALSE(manager->isOut(view, request(post, held, first)));

    ASSERT_TRUE(manager->sendPost(held, first, view, viewReply(), false));
    ASSERT_TRUE(manager->sendGet(held, second, view, viewReply(), false));
    ASSERT_TRUE(manager->sendPost(held, first, screen, screenReply(), false));
    // The third send waits, because the view's two requests take both data places.
    ASSERT_EQ(manager->getDataWaiting().size(), 1u);
    struct Probe
    {
        const char* name;
        CAObject* target;
        CommonHttpRequestInfo request;
        bool out;
    };
    // Only exact matches are out. Another target, URL, parameter set, value or type fails. A URL
    // carrying the get's parameters as its query is not the same as the bare URL with them as
    // parameters.
    const Probe probes[] = {
        {"a post in flight", view, request(post, held, first), true},
        {"a get in flight", view, request(get, held, second), true},
        {"waiting", screen, request(post, held, first), true},
        {"another target", other, request(post, held, first), false},
        {"another URL", view, request(post, url("/app/other.do"), first), false},
        {"the URL with its query", view, request(get, held + "?page=2", second), false},
        {"no parameters", view, request(post, held, {}), false},
        {"one parameter more", view, request(post, held, {{"page", "1"}, {"pageSize", "10"}}), false},
        {"another value", view, request(post, held, {{"page", "3"}}), false},
        {"the post's parameters as a get", view, request(get, held, first), false},
        {"the get's parameters as a post", view, request(post, held, second), false},
        {"the post as an upload", view, request(CAHttpRequest::HttpRequestPostFile, held, first, "/tmp/a.jpg"), false},
    };
    // Run once right after taking and again once the server holds both, so waiting and sending
    // count alike.
    const auto check = [&](const char* when) {
        for (const Probe& p : probes)
        {
            EXPECT_EQ(manager->isOut(p.target, p.request), p.out) << when << ": " << p.name;
        }
    };
    check("taken");
    ASSERT_TRUE(server.waitForHeld(2));
    check("at the shop");

    // Its own callback finds it out no more; the first to come finds the
    // other still out.
    struct During
    {
        bool own;
        bool other;
    };
    std::vector<During> during;
    view->hook = [&](const Seen& s) {
        // Tells which of the view's two requests this reply answers, by its parameters.
        const bool firstAnswered = s.request.params == first;
        const CommonHttpRequestInfo other =
            firstAnswered ? request(get, held, second) : request(post, held, first);
        // Records whether the answered request and the view's other request are out at the moment
        // of the callback.
        during.push_back({manager->isOut(view, s.request), manager->isOut(view, other)});
    };
    // The screen's request goes out once one of the view's requests is answered. The loop ends
    // when both view replies are in and nothing is in flight.
    ASSERT_TRUE(releaseUntil([&] { return view->seen.size() == 2 && manager->getDataInFlight().empty(); }));
    ASSERT_EQ(during.size(), 2u);
    // During the first callback its own request is no longer out but the other still is; during
    // the second, neither is.
    EXPECT_FALSE(during[0].own);
    EXPECT_TRUE(during[0].other);
    EXPECT_FALSE(during[1].own);
    EXPECT_FALSE(during[1].other);
    for (const Probe& p : probes)
    {
        EXPECT_FALSE(manager->isOut(p.target, p.request)) << "answered: " << p.name;
    }
    // The screen's reply was withheld: no longer out all the same.
    EXPECT_TRUE(screen->seen.empty());
    // The screen was never shown, so its reply was kept back and is taken here.
    EXPECT_TRUE(manager->takeWithheldReply(screen));

    // A refused copy leaves one request out, and its reply ends it.
    ASSERT_TRUE(manager->sendPost(held, first, view, viewReply(), false));
    // The copy is refused while the first request is still out.
    EXPECT_FALSE(manager->sendPost(held, first, view, viewReply(), false));
    EXPECT_TRUE(manager->isOut(view, request(post, held, first)));
    ASSERT_TRUE(releaseUntil([&] { return view->seen.size() == 3; }));
    EXPECT_FALSE(manager->isOut(view, request(post, held, first)));

    other->release();
    screen->release();
}

TEST_F(HttpManagerTest, TheCallbackLearnsWhichRequestItAnswers)
{
    // The screen asks for page 1, then changes to page 2 before page 1 is
    // answered: only the reply matching the current query is taken.
    server.on("/app/list.do", [](const TestServer::Request& r) {
        // Echoes the page from the query, so each reply tells which request it answers.
        return TestServer::Reply::json("{\"page\":" + r.queryField("page") + "}");
    });
    server.on("/app/slow.do", TestServer::Reply::json("{}").hold());
    CommonHttpParams current = {{"page", "1"}};
    std::vector<std::string> shown;
    // getAnsweredRequest points at the request being answered only inside the callback. A reply is
    // shown only if it answers the current query.
    view->hook = [&](const Seen& s) {
        const CommonHttpRequestInfo* answered = CommonHttpManager::getInstance()->getAnsweredRequest();
        if (answered != nullptr && answered->url == url("/app/list.do") && answered->params == current)
        {
            shown.push_back(s.body);
        }
    };
    ASSERT_TRUE(manager->sendGet(url("/app/list.do"), current, view, viewReply(), false));
    current = {{"page", "2"}};
    // The page 2 get differs in its parameters, so it is not a duplicate of page 1's.
    ASSERT_TRUE(manager->sendGet(url("/app/list.do"), current, view, viewReply(), false));
    ASSERT_TRUE(pump([&] { return view->seen.size() == 2; }));
    // Both replies arrive, but page 1's no longer matches current, so only page 2's body is shown.
    EXPECT_EQ(shown, (std::vector<std::string>{"{\"page\":2}"}));
    for (const Seen& s : view->seen)
    {
        EXPECT_TRUE(s.knowsRequest);
        EXPECT_EQ(s.request.type, CAHttpRequest::HttpRequestGet);
        EXPECT_EQ(s.request.url, url("/app/list.do"));
        // Each recorded request's page agrees with its body: "1" exactly when the body says page
        // 1.
        EXPECT_EQ(s.request.params.at("page") == "1", s.body == "{\"page\":1}");
    }
    // Outside a callback nothing is being answered.
    EXPECT_EQ(manager->getAnsweredRequest(), nullptr);
}

// The statuses a reply's callback gets, and how its transfer ended: the
// shop's refusal under an error status is a body to read like any other
// (its envelope alone decides, whatever the other fields hold); any other
// answer under an error status, and every transfer that broke off or never
// went, is a failure, told apart by how it ended.
TEST_F(HttpManagerTest, StatusesZeroFourAndOne)
{
    const std::string refusal = R"({"errorCode":"n","errorText":"库存不足"})";
    const std::string oddRefusal = R"({"errorCode":"n","errorText":"库存不足","orderId":"","finalMoney":[]})";
    server.on("/app/body.do", TestServer::Reply::json(R"({"errorCode":"y"})"));
    server.on("/app/empty.do", TestServer::Reply::empty(200));
    server.on("/app/error.do", TestServer::Reply::text("<html>boom</html>", 500));
    server.on("/app/reset.do", TestServer::Reply::connectionReset());
    server.on("/app/conflict.do", TestServer::Reply::json(refusal, 409));
    server.on("/app/failed.do", TestServer::Reply::json(oddRefusal, 500));
    server.on("/app/nologin.do", TestServer::Reply::json(R"({"errorCode":"NOLOGIN","errorText":"x"})", 401));
    server.on("/app/yes.do", TestServer::Reply::json(R"({"errorCode":"y"})", 500));
    server.on("/app/blank.do", TestServer::Reply::json(R"({"errorCode":"","errorText":"x"})", 500));
    server.on("/app/emptyerror.do", TestServer::Reply::empty(503));
    const CAHttpResponse::Ending answered = CAHttpResponse::EndedAnswered;
    struct Case
    {
        std::string url;
        int status;
        bool hasBody;
        std::string body;
        CAHttpResponse::Ending ending;
    };
    // A 2xx JSON body gives status 0. A 200 with an empty body gives status 4 with an empty body.
    // Under 401, 409 or 500, an envelope whose errorCode is "n" or "NOLOGIN" gives status 0 with
    // its body, but "y" or an empty errorCode gives status 1 with no body. An empty 503, an HTML
    // 500 and a path with no route also give status 1. A reset connection ends as lost, and a
    // request that never went ends as unsent.
    const std::vector<Case> cases = {
        {url("/app/body.do"), 0, true, R"({"errorCode":"y"})", answered},
        {url("/app/empty.do"), 4, true, "", answered},
        {url("/app/conflict.do"), 0, true, refusal, answered},
        {url("/app/failed.do"), 0, true, oddRefusal, answered},
        {url("/app/nologin.do"), 0, true, R"({"errorCode":"NOLOGIN","errorText":"x"})", answered},
        {url("/app/yes.do"), 1, false, "", answered},
        {url("/app/blank.do"), 1, false, "", answered},
        {url("/app/emptyerror.do"), 1, false, "", answered},
        {url("/app/error.do"), 1, false, "", answered},
        {url("/app/missing.do"), 1, false, "", answered},
        {url("/app/reset.do"), 1, false, "", CAHttpResponse::EndedLost},
        {"http://127.0.0.1:1/app/refused.do", 1, false, "", CAHttpResponse::EndedUnsent},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        SCOPED_TRACE(cases[i].url);
        ASSERT_TRUE(manager->sendPost(cases[i].url, {}, view, viewReply(), false));
        // Sent one at a time, so view->seen.back() is this case's reply.
        ASSERT_TRUE(pump([&] { return view->seen.size() == i + 1; }));
        const Seen& s = view->seen.back();
        EXPECT_EQ(s.status, cases[i].status);
        EXPECT_EQ(s.hasBody, cases[i].hasBody);
        EXPECT_EQ(s.body, cases[i].body);
        EXPECT_EQ(s.ending, cases[i].ending);
    }
    // Outside a callback nothing is being answered.
    EXPECT_EQ(manager->getAnsweredEnding(), CAHttpResponse::EndedLost);

    // The variant holder passes an empty body as null.
    ViewTarget* other = new ViewTarget();
    // Sent straight on the first data client, bypassing the manager's queue, with a callback of
    // the kind that passes an empty body as null.
    CAHttpRequest* request = new CAHttpRequest();
    request->setRequestType(CAHttpRequest::HttpRequestGet);
    request->setUrl(url("/app/empty.do").c_str());
    request->setResponseCallback(CommonHttpResponseCallBack::create(other, viewReply(), url("/app/empty.do"),
                                                                    CommonHttpResponseCallBack::KindDataNullWhenEmpty),
                                 httpresponse_selector(CommonHttpResponseCallBack::onHttpResponse));
    manager->getDataClients()[0]->send(request);
    request->release();
    ASSERT_TRUE(pump([&] { return other->seen.size() == 1; }));
    // The same empty 200 as above gives status 4, but this callback reports no body, where the
    // manager's callback reported an empty one.
    EXPECT_EQ(other->seen[0].status, 4);
    EXPECT_FALSE(other->seen[0].hasBody);
    other->release();
}

TEST_F(HttpManagerTest, RepliesReachOnlyAShownScreen)
{
    server.on("/app/held.do", TestServer::Reply::json(R"({"ok":1})").hold());
    // The observer hears of every reply handled, delivered or withheld,
    // with what the sender stamped on its request; a delivered one after
    // its callback.
    struct Handled
    {
        unsigned long login;
        unsigned long sequence;
        CAObject* target;
        // The number of replies the observed screen had seen when the observer ran. A value of 1
        // for a delivered reply shows the observer runs after the callback.
        std::size_t repliesSeen;
    };
    std::vector<Handled> handled;
    ScreenTarget* observed = nullptr;
    // Clears the observer when the test leaves, even through a failed ASSERT, since the observer's
    // lambda refers to locals of this test.
    struct ObserverGone
    {
        ~ObserverGone() { CommonHttpManager::setReplyObserver(nullptr); }
    } observerGone;
    CommonHttpManager::setReplyObserver([&](const CommonHttpRequestInfo& request, CAObject* target) {
        handled.push_back({request.login, request.sequence, target, observed != nullptr ? observed->seen.size() : 0u});
    });
    unsigned long sequence = 0;
    enum Place
    {
        Shown,
        Removed,
        Hidden,
        Covered,
        NeverAdded
    };
    struct Case
    {
        const char* name;
        Place place;
        bool delivered;
    };
    const Case cases[] = {
        {"shown", Shown, true},
        {"popped", Removed, false},
        {"hidden", Hidden, false},
        {"in a hidden container (covered by a pushed screen)", Covered, false},
        {"never shown", NeverAdded, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ScreenTarget* screen = new ScreenTarget();
        screen->init();
        // Each screen sits in its own container in the window, so hiding the container covers the
        // screen without touching the screen itself.
        CAView* container = CAView::create();
        app.window()->addSubview(container);
        if (c.place != NeverAdded)
        {
            screen->addViewToSuperview(container);
        }
        CommonHttpRequestInfo stamped =
            CommonHttpRequestInfo::of(CAHttpRequest::HttpRequestPost, url("/app/held.do"), {{"case", c.name}});
        // Arbitrary stamps, which the observer must see unchanged.
        stamped.login = 7;
        stamped.sequence = ++sequence;
        observed = screen;
        handled.clear();
        ASSERT_TRUE(manager->send(stamped, screen, screenReply(), false));
        // The screen's place changes only once the request is held at the server, so what counts
        // is where the screen is when the reply comes.
        ASSERT_TRUE(server.waitForHeld(1));
        if (c.place == Removed)
        {
            screen->removeViewFromSuperview();
        }
        if (c.place == Hidden)
        {
            screen->getView()->setVisible(false);
        }
        if (c.place == Covered)
        {
            container->setVisible(false);
        }
        // reachesTarget already reports the outcome before the reply arrives.
        EXPECT_EQ(CommonHttpManager::reachesTarget(screen), c.delivered);
        release();
        ASSERT_TRUE(pump([&] { return manager->getDataInFlight().empty(); }));
        EXPECT_EQ(screen->seen.size(), c.delivered ? 1u : 0u);
        ASSERT_EQ(handled.size(), 1u);
        EXPECT_EQ(handled[0].login, 7u);
        EXPECT_EQ(handled[0].sequence, sequence);
        EXPECT_EQ(handled[0].target, screen);
        EXPECT_EQ(handled[0].repliesSeen, c.delivered ? 1u : 0u);
        if (c.delivered)
        {
            EXPECT_EQ(screen->seen[0].request.sequence, sequence);
        }
        observed = nullptr;
        // A withheld reply can be taken once; a delivered reply leaves nothing to take.
        EXPECT_EQ(manager->takeWithheldReply(screen), !c.delivered);
        EXPECT_FALSE(manager->takeWithheldReply(screen));
        // Shown again, the screen would load again; a later reply reaches it.
        if (!c.delivered)
        {
            // Puts the screen back in view: made visible again, with its container visible, and
            // added again if it was popped or never added.
            if (c.place != Shown)
            {
                screen->getView()->setVisible(true);
                container->setVisible(true);
                if (screen->getView()->getSuperview() == nullptr)
                {
                    screen->addViewToSuperview(container);
                }
            }
            ASSERT_TRUE(manager->sendPost(url("/app/held.do"), {{"case", c.name}}, screen, screenReply(), false));
            ASSERT_TRUE(server.waitForHeld(1));
            release();
            ASSERT_TRUE(pump([&] { return screen->seen.size() == 1; }));
        }
        // Detached and released, so each case starts with a new screen and a new container.
        screen->removeViewFromSuperview();
        container->removeFromSuperview();
        screen->release();
    }

    // A plain view gets its reply even when it is in no window at all.
    EXPECT_TRUE(CommonHttpManager::reachesTarget(view));
    // A ViewTarget is not a screen and gets its reply without being in any window.
    ASSERT_TRUE(manager->sendPost(url("/app/held.do"), {}, view, viewReply(), false));
    ASSERT_TRUE(server.waitForHeld(1));
    release();
    ASSERT_TRUE(pump([&] { return view->seen.size() == 1; }));
}

TEST_F(HttpManagerTest, AScreenPoppedBeforeItsReplyEndsWithTheReplyAndTheQueueMovesOn)
{
    server.on("/app/held.do", TestServer::Reply::json("{}").hold());
    bool destroyed = false;
    ScreenTarget* screen = new ScreenTarget();
    screen->init();
    screen->destroyed = &destroyed;
    screen->addViewToSuperview(app.window());
    ASSERT_TRUE(manager->sendPost(url("/app/held.do"), {{"n", "1"}}, screen, screenReply(), false));
    // The screen's request and the view's first request are in flight, so n=3 waits.
    ASSERT_TRUE(manager->sendPost(url("/app/held.do"), {{"n", "2"}}, view, viewReply(), false));
    ASSERT_TRUE(manager->sendPost(url("/app/held.do"), {{"n", "3"}}, view, viewReply(), false));
    ASSERT_EQ(manager->getDataWaiting().size(), 1u);
    ASSERT_TRUE(server.waitForHeld(2));
    // Popped and let go by its owner: the pending reply keeps it alive.
    screen->removeViewFromSuperview();
    // The owner's reference is given up once the screen is popped.
    screen->release();
    pumpTicks(3);
    // The pending reply still holds the screen, so it is not destroyed yet.
    EXPECT_FALSE(destroyed);
    release();
    // The screen's reply ends it, the view's n=2 reply arrives, and the freed place sends n=3.
    ASSERT_TRUE(pump([&] { return destroyed && view->seen.size() >= 1; }));
    ASSERT_TRUE(server.waitForHeld(1));
    release();
    ASSERT_TRUE(pump([&] { return view->seen.size() == 2; }));
    // All three requests reached the server: the popped screen's request did not block the queue
    // or drop out of it.
    EXPECT_EQ(server.requestCount(), 3u);
}

TEST_F(HttpManagerTest, ACallbackThatSendsTakesTheFreePlace)
{
    server.on("/app/held.do", TestServer::Reply::json("{}").hold());
    server.on("/app/next.do", TestServer::Reply::json("{}").hold());
    for (int i = 1; i <= 5; ++i)
    {
        // Two requests go out and three wait.
        ASSERT_TRUE(manager->sendPost(url("/app/held.do"), {{"n", std::to_string(i)}}, view, viewReply(), false));
    }
    ASSERT_TRUE(server.waitForHeld(2));
    bool sentFromCallback = false;
    // Only the first callback sends; later callbacks only record.
    view->hook = [&](const Seen&) {
        if (!sentFromCallback)
        {
            sentFromCallback = true;
            // Sent from inside a reply's callback, the new request goes straight into the place
            // that reply freed, ahead of the three waiting.
            EXPECT_TRUE(manager->sendPost(url("/app/next.do"), {}, view, viewReply(), false));
            // The new request took the place the reply left; the waiting
            // ones keep waiting.
            EXPECT_EQ(manager->getDataInFlight().size(), 2u);
            EXPECT_EQ(manager->getDataWaiting().size(), 3u);
        }
    };
    release();
    ASSERT_TRUE(pump([&] { return view->seen.size() == 2; }));
    // The second reply's place went to the newest waiting request.
    const std::vector<CAHttpRequest*>& inFlight = manager->getDataInFlight();
    ASSERT_EQ(inFlight.size(), 2u);
    EXPECT_EQ(std::string(inFlight[0]->getUrl()), url("/app/next.do"));
    // The other held reply freed a place, which went to n=5, the newest waiting request; its post
    // body is the encoded form "n=5".
    EXPECT_EQ(std::string(inFlight[1]->getRequestData(), inFlight[1]->getRequestDataSize()), "n=5");
    // n=3 and n=4 still wait.
    EXPECT_EQ(manager->getDataWaiting().size(), 2u);
    // Six replies in all: the five posts plus next.do.
    ASSERT_TRUE(releaseUntil([&] { return view->seen.size() == 6; }));
}

TEST_F(HttpManagerTest, LoadingIndicatorSpinsAtLeastItsMinimumTime)
{
    // Hiding before anything was shown creates no view.
    manager->hideLoading();  // before any show: nothing
    EXPECT_EQ(manager->getLoadingView(), nullptr);
    server.on("/app/held.do", TestServer::Reply::json("{}").hold());
    // The last argument asks for the loading indicator.
    ASSERT_TRUE(manager->sendPost(url("/app/held.do"), {}, view, viewReply(), true));
    CommonLoadingView* loading = manager->getLoadingView();
    ASSERT_NE(loading, nullptr);
    EXPECT_EQ(loading->getSuperview(), app.window());
    EXPECT_EQ(loading->getZOrder(), 0xFFFF);
    // The indicator covers the whole window.
    EXPECT_TRUE(loading->getBounds().size.equals(app.window()->getBounds().size));
    app.tick();
    EXPECT_TRUE(loading->isVisible());
    EXPECT_TRUE(loading->isAnimating());
    // Shown again: still the one indicator, started anew.
    manager->showLoading();
    EXPECT_EQ(manager->getLoadingView(), loading);
    // The start time is read after the second show, so the spin is measured from it.
    const std::int64_t start = app.nowMicros();

    // The reply comes about 0.1 s later; the indicator goes on spinning.
    ASSERT_TRUE(server.waitForHeld(1));
    app.tick(6);
    release();
    ASSERT_TRUE(pump([&] { return view->seen.size() == 1; }));
    // The reply has come, yet the indicator stays up.
    EXPECT_TRUE(loading->isVisible());
    ASSERT_TRUE(pump([&] { return !loading->isVisible(); }, 60));
    // Converts microseconds to seconds; for example, 300000 µs gives 0.3 s.
    const double spun = (app.nowMicros() - start) / 1e6;
    // The spin from the second show must fall between 0.29 and 0.4 s, even though the reply came
    // sooner.
    EXPECT_GE(spun, 0.29);
    EXPECT_LE(spun, 0.4);
    EXPECT_FALSE(loading->isAnimating());
}

} // namespace
} // namespace shelltest
