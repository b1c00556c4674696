// The loopback test server itself: routes, recording and fixtures, checked
// with a raw socket client so that what goes over the wire is seen as it is.

#include "tests/support/TestServer.h"

#include <gtest/gtest.h>
#include <json/json.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <future>
#include <stdexcept>
#include <string>

#include <arpa/inet.h>
#include <dirent.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

struct Exchange
{
    std::string bytes;  // everything the server sent
    int error = 0;      // errno of a failed read, 0 on a clean close
};

int connectTo(int port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
    {
        return -1;
    }
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0)
    {
        close(fd);
        return -1;
    }
    return fd;
}

bool sendAll(int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size())
    {
        ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
        {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

// Reads until the peer closes, fails, or 10 s pass without data.
void readAll(int fd, Exchange& out)
{
    char buffer[16384];
    for (;;)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 10000) <= 0)
        {
            out.error = ETIMEDOUT;
            return;
        }
        ssize_t n = recv(fd, buffer, sizeof(buffer), 0);
        if (n == 0)
        {
            return;
        }
        if (n < 0)
        {
            out.error = errno;
            return;
        }
        out.bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

// Sends the request bytes as they stand and reads the whole answer.
Exchange roundTrip(int port, const std::string& request)
{
    Exchange out;
    int fd = connectTo(port);
    if (fd < 0)
    {
        out.error = errno ? errno : ECONNREFUSED;
        return out;
    }
    if (sendAll(fd, request))
    {
        readAll(fd, out);
    }
    else
    {
        out.error = errno;
    }
    close(fd);
    return out;
}

std::string get(const std::string& target)
{
    return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

std::string post(const std::string& target, const std::string& contentType, const std::string& body)
{
    return "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\nContent-Type: "
           + contentType + "\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

int statusOf(const std::string& response)
{
    if (response.compare(0, 9, "HTTP/1.1 ") != 0 || response.size() < 12)
    {
        return -1;
    }
    return std::stoi(response.substr(9, 3));
}

std::string bodyOf(const std::string& response)
{
    std::size_t end = response.find("\r\n\r\n");
    return end == std::string::npos ? std::string() : response.substr(end + 4);
}

bool hasHeaderLine(const std::string& response, const std::string& line)
{
    std::size_t end = response.find("\r\n\r\n");
    return end != std::string::npos
           && response.substr(0, end + 2).find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(TestServer, RoutesAnswerByPathWithDefault404)
{
    TestServer server;
    Json::Value value;
    value["errorCode"] = "y";
    value["n"] = 3;
    server.on("/app/a.do", TestServer::Reply::json(R"({"errorCode":"y"})"));
    server.on("/app/v.do", TestServer::Reply::json(value));
    server.on("/app/e.do", TestServer::Reply::empty(204));
    server.on("/app/bad.do", TestServer::Reply::invalidJson());
    server.on("/app/err.do", TestServer::Reply::text("boom", 500));
    server.on("/old", TestServer::Reply::redirect("/new", 302));

    struct Case
    {
        std::string target;
        int status;
        std::string body;
    };
    const Case cases[] = {
        {"/app/a.do", 200, R"({"errorCode":"y"})"},
        {"/app/v.do?x=1", 200, R"({"errorCode":"y","n":3})"},
        {"//app/a.do", 200, R"({"errorCode":"y"})"},  // collapsed form answers
        {"/app/e.do", 204, ""},
        {"/app/err.do", 500, "boom"},
        {"/old", 302, ""},
        {"/nothing.do", 404, "not found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        Exchange ex = roundTrip(server.port(), get(c.target));
        ASSERT_EQ(ex.error, 0);
        EXPECT_EQ(statusOf(ex.bytes), c.status);
        EXPECT_EQ(bodyOf(ex.bytes), c.body);
    }

    Exchange bad = roundTrip(server.port(), get("/app/bad.do"));
    Json::Value parsed;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    std::string body = bodyOf(bad.bytes);
    EXPECT_EQ(statusOf(bad.bytes), 200);
    EXPECT_FALSE(reader->parse(body.data(), body.data() + body.size(), &parsed, &errors));
    EXPECT_TRUE(hasHeaderLine(bad.bytes, "Content-Type: application/json; charset=UTF-8"));

    EXPECT_TRUE(hasHeaderLine(roundTrip(server.port(), get("/old")).bytes, "Location: /new"));
}

TEST(TestServer, ResponderSeesTheRequest)
{
    TestServer server;
    server.on("/echo", TestServer::Responder([](const TestServer::Request& r) {
                  return TestServer::Reply::text(r.method + " " + r.field("k"));
              }));
    Exchange ex = roundTrip(server.port(), post("/echo", "application/x-www-form-urlencoded", "k=v%26w"));
    EXPECT_EQ(bodyOf(ex.bytes), "POST v&w");
}

TEST(TestServer, RecordsRequestsInArrivalOrderWithRawTarget)
{
    TestServer server;
    server.on("/app/x.do", TestServer::Reply::json("{}"));

    roundTrip(server.port(), get("//app/x.do?memberId=7&name=%E4%BD%A0+a"));
    roundTrip(server.port(),
             post("//app/x.do", "application/x-www-form-urlencoded; charset=UTF-8", "a=1&b=x%3Dy&c=&d"));
    roundTrip(server.port(), "PUT /p HTTP/1.1\r\nHost: h\r\nConnection: close\r\nX-Custom: one two\r\n"
                            "Content-Length: 3\r\n\r\nraw");
    roundTrip(server.port(), "DELETE /del/1 HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(server.waitForRequests(4, 5s));

    std::vector<TestServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].target, "//app/x.do?memberId=7&name=%E4%BD%A0+a");
    EXPECT_EQ(seen[0].query, "memberId=7&name=%E4%BD%A0+a");
    EXPECT_EQ(seen[0].queryField("memberId"), "7");
    EXPECT_EQ(seen[0].queryField("name"), "\xe4\xbd\xa0 a");

    EXPECT_EQ(seen[1].method, "POST");
    EXPECT_EQ(seen[1].target, "//app/x.do");
    EXPECT_EQ(seen[1].header("content-type"), "application/x-www-form-urlencoded; charset=UTF-8");
    EXPECT_EQ(seen[1].body, "a=1&b=x%3Dy&c=&d");
    std::vector<TestServer::Header> form = {{"a", "1"}, {"b", "x=y"}, {"c", ""}, {"d", ""}};
    EXPECT_EQ(seen[1].form, form);

    EXPECT_EQ(seen[2].method, "PUT");
    EXPECT_EQ(seen[2].body, "raw");
    EXPECT_EQ(seen[2].header("X-Custom"), "one two");
    EXPECT_FALSE(seen[2].hasHeader("REMOTE_ADDR"));

    EXPECT_EQ(seen[3].method, "DELETE");
    EXPECT_EQ(seen[3].target, "/del/1");
    EXPECT_EQ(statusOf(roundTrip(server.port(), get("/")).bytes), 404);

    server.clearRequests();
    EXPECT_EQ(server.requestCount(), 0u);
}

TEST(TestServer, RecordsMultipartPartsInOrder)
{
    TestServer server;
    server.on("/up", TestServer::Reply::json("{}"));
    std::string body =
        "--BOUND\r\n"
        "Content-Disposition: form-data; name=\"filepath\"; filename=\"a.jpg\"\r\n"
        "Content-Type: application/octet-stream\r\n\r\n"
        "\x01\x02\r\n\x03\r\n"
        "--BOUND\r\n"
        "Content-Disposition: form-data; name=\"zeta\"\r\n\r\n"
        "z=1\r\n"
        "--BOUND\r\n"
        "Content-Disposition: form-data; name=\"alpha\"\r\n\r\n"
        "\r\n"
        "--BOUND--\r\n";
    Exchange ex = roundTrip(server.port(), post("/up", "multipart/form-data; boundary=BOUND", body));
    EXPECT_EQ(statusOf(ex.bytes), 200);
    ASSERT_EQ(server.requestCount(), 1u);
    TestServer::Request r = server.requests()[0];
    EXPECT_EQ(r.partNames(), (std::vector<std::string>{"filepath", "zeta", "alpha"}));
    ASSERT_NE(r.part("filepath"), nullptr);
    EXPECT_EQ(r.part("filepath")->filename, "a.jpg");
    EXPECT_EQ(r.part("filepath")->contentType, "application/octet-stream");
    EXPECT_EQ(r.part("filepath")->content, std::string("\x01\x02\r\n\x03", 5));
    EXPECT_EQ(r.part("zeta")->content, "z=1");
    EXPECT_EQ(r.part("alpha")->content, "");
    EXPECT_EQ(r.part("missing"), nullptr);
    EXPECT_EQ(r.body, body);
}

TEST(TestServer, RecordsTheHeadAndBodyAsSent)
{
    TestServer server;
    server.on("/app/x.do", TestServer::Reply::json("{}"));

    // Two requests on one kept-alive connection: each is recorded with its
    // own head, spacing and letter case as written.
    const std::string first = "POST //app/x.do HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                              "Content-Type:application/x-www-form-urlencoded; charset=UTF-8\r\n"
                              "x-lower:  two  blanks\r\nContent-Length: 7\r\n\r\n";
    const std::string second = "GET /app/x.do?i=2 HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
    Exchange ex = roundTrip(server.port(), first + "a=1&b=2" + second);
    EXPECT_EQ(ex.error, 0);
    ASSERT_TRUE(server.waitForRequests(2, 5s));
    std::vector<TestServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[0].head, first);
    EXPECT_EQ(seen[0].body, "a=1&b=2");
    EXPECT_EQ(seen[0].headerLines(),
              (std::vector<std::string>{"Host: 127.0.0.1",
                                        "Content-Type:application/x-www-form-urlencoded; charset=UTF-8",
                                        "x-lower:  two  blanks", "Content-Length: 7"}));
    EXPECT_TRUE(seen[0].hasHeaderLine("Content-Type:application/x-www-form-urlencoded; charset=UTF-8"));
    EXPECT_FALSE(seen[0].hasHeaderLine("Content-Type: application/x-www-form-urlencoded; charset=UTF-8"));
    EXPECT_EQ(seen[0].header("X-Lower"), "two  blanks");
    EXPECT_EQ(seen[1].head, second);
    EXPECT_EQ(seen[1].target, "/app/x.do?i=2");

    // A chunked body is recorded without its transfer coding.
    roundTrip(server.port(), "PUT /app/x.do HTTP/1.1\r\nHost: h\r\nConnection: close\r\n"
                            "Transfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2\r\nde\r\n0\r\n\r\n");
    ASSERT_TRUE(server.waitForRequests(3, 5s));
    EXPECT_EQ(server.requests()[2].body, "abcde");
}

TEST(TestServer, FixtureRepliesAndResponders)
{
    TestServer server;
    server.on("/hello", TestServer::Reply::fixtureFile("testserver/hello.json"));
    server.on("/throws", [](const TestServer::Request&) -> TestServer::Reply {
        throw std::runtime_error("no reply for this");
    });
    Exchange hello = roundTrip(server.port(), get("/hello"));
    EXPECT_EQ(statusOf(hello.bytes), 200);
    EXPECT_EQ(bodyOf(hello.bytes), TestServer::fixture("testserver/hello.json"));
    EXPECT_TRUE(hasHeaderLine(hello.bytes, "Content-Type: application/json; charset=UTF-8"));

    Exchange thrown = roundTrip(server.port(), get("/throws"));
    EXPECT_EQ(statusOf(thrown.bytes), 500);
    EXPECT_EQ(bodyOf(thrown.bytes), "responder threw: no reply for this");

    // A canned shop reply by name (any one of them; the set grows).
    std::string name;
    if (DIR* dir = opendir(TestServer::fixturePath("replies").c_str()))
    {
        while (dirent* entry = readdir(dir))
        {
            std::string file = entry->d_name;
            if (file.size() > 5 && file.compare(file.size() - 5, 5, ".json") == 0)
            {
                name = file.substr(0, file.size() - 5);
                break;
            }
        }
        closedir(dir);
    }
    if (!name.empty())
    {
        server.on("/app/canned.do", TestServer::Reply::fixtureReply(name));
        Exchange canned = roundTrip(server.port(), get("//app/canned.do"));
        EXPECT_EQ(statusOf(canned.bytes), 200);
        EXPECT_EQ(bodyOf(canned.bytes), TestServer::fixture("replies/" + name + ".json")) << name;
    }

    EXPECT_THROW(TestServer::Reply::fixtureReply("no_such_reply"), std::runtime_error);
    EXPECT_THROW(TestServer::Reply::fixtureReply("../testserver/hello"), std::runtime_error);
}

TEST(TestServer, AnswersExpectContinueAtOnce)
{
    TestServer server;
    server.on("/up", TestServer::Reply::json("{\"ok\":1}"));
    int fd = connectTo(server.port());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(sendAll(fd, "POST /up HTTP/1.1\r\nHost: h\r\nConnection: close\r\nExpect: 100-continue\r\n"
                            "Content-Length: 4\r\n\r\n"));
    // The interim answer comes before any body is sent.
    pollfd p{fd, POLLIN, 0};
    ASSERT_EQ(poll(&p, 1, 5000), 1);
    char buffer[64] = {};
    ssize_t n = recv(fd, buffer, sizeof(buffer) - 1, 0);
    ASSERT_GT(n, 0);
    EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)).rfind("HTTP/1.1 100 Continue\r\n", 0), 0u);
    ASSERT_TRUE(sendAll(fd, "body"));
    Exchange rest;
    readAll(fd, rest);
    close(fd);
    EXPECT_EQ(statusOf(rest.bytes), 200);
    EXPECT_EQ(bodyOf(rest.bytes), "{\"ok\":1}");
    EXPECT_EQ(server.requests().at(0).body, "body");
}

TEST(TestServer, ChunkedAndStreamedBodies)
{
    TestServer server;
    server.on("/chunks", TestServer::Reply::chunkedBody("abcdefghij", 4));
    server.on("/big", TestServer::Reply::streamed(200000, true));
    server.on("/sized", TestServer::Reply::streamed(100000, false));

    Exchange chunks = roundTrip(server.port(), get("/chunks"));
    EXPECT_TRUE(hasHeaderLine(chunks.bytes, "Transfer-Encoding: chunked"));
    EXPECT_EQ(bodyOf(chunks.bytes), "4\r\nabcd\r\n4\r\nefgh\r\n2\r\nij\r\n0\r\n\r\n");

    Exchange big = roundTrip(server.port(), get("/big"));
    EXPECT_TRUE(hasHeaderLine(big.bytes, "Transfer-Encoding: chunked"));
    EXPECT_GT(bodyOf(big.bytes).size(), 200000u);

    Exchange sized = roundTrip(server.port(), get("/sized"));
    EXPECT_TRUE(hasHeaderLine(sized.bytes, "Content-Length: 100000"));
    EXPECT_EQ(bodyOf(sized.bytes), std::string(100000, 'x'));
}

TEST(TestServer, ConnectionResetSendsNoAnswer)
{
    TestServer server;
    server.on("/reset", TestServer::Reply::connectionReset());
    server.on("/fine", TestServer::Reply::json("{}"));
    Exchange ex = roundTrip(server.port(), get("/reset"));
    EXPECT_EQ(ex.bytes, "");
    EXPECT_EQ(ex.error, ECONNRESET);
    EXPECT_EQ(server.requests().at(0).target, "/reset");
    // The server keeps serving afterwards.
    EXPECT_EQ(statusOf(roundTrip(server.port(), get("/fine")).bytes), 200);
}

TEST(TestServer, BodiesCutShortOfTheirLength)
{
    TestServer server;
    const std::string body = "{\"errorCode\":\"y\",\"list\":[1,2,3]}";
    server.on("/short", TestServer::Reply::json(body).cutShort(7));
    server.on("/whole", TestServer::Reply::json(body).cutShort(body.size()));
    server.on("/chunks", TestServer::Reply::chunkedBody(body, 4).cutShort(10));
    server.on("/stream", TestServer::Reply::streamed(100000, false).cutShort(5000));

    struct Case
    {
        const char* target;
        const char* lengthLine;  // the head promises the whole body
        std::string received;    // what arrives before the connection closes
    };
    const Case cases[] = {
        {"/short", "Content-Length: 32", body.substr(0, 7)},
        {"/whole", "Content-Length: 32", body},
        {"/chunks", "Transfer-Encoding: chunked", "4\r\n{\"er\r\n4\r\nrorC\r\n2\r\nod\r\n"},
        {"/stream", "Content-Length: 100000", std::string(5000, 'x')},
    };
    ASSERT_EQ(body.size(), 32u);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        Exchange ex = roundTrip(server.port(), get(c.target));
        EXPECT_EQ(statusOf(ex.bytes), 200);
        EXPECT_TRUE(hasHeaderLine(ex.bytes, c.lengthLine));
        EXPECT_EQ(bodyOf(ex.bytes), c.received);
        EXPECT_NE(ex.error, ETIMEDOUT);
    }
}

TEST(TestServer, FallbackAnswersPathsWithoutARoute)
{
    TestServer server;
    server.on("/routed", TestServer::Reply::text("routed"));
    server.setFallback([](const TestServer::Request& r) { return TestServer::Reply::text("fallback " + r.path, 203); });
    EXPECT_EQ(bodyOf(roundTrip(server.port(), get("/routed")).bytes), "routed");
    Exchange other = roundTrip(server.port(), get("//some/where?x=1"));
    EXPECT_EQ(statusOf(other.bytes), 203);
    EXPECT_EQ(bodyOf(other.bytes), "fallback //some/where");

    server.clearRoutes();  // the fallback stays
    EXPECT_EQ(bodyOf(roundTrip(server.port(), get("/routed")).bytes), "fallback /routed");
    server.setFallback(TestServer::Responder());
    EXPECT_EQ(statusOf(roundTrip(server.port(), get("/routed")).bytes), 404);

    // Waiting on the log with a condition of one's own.
    EXPECT_TRUE(server.waitUntil([](const std::vector<TestServer::Request>& seen) {
        return seen.size() == 4 && seen[1].queryField("x") == "1";
    }, 1s));
    EXPECT_FALSE(server.waitUntil([](const std::vector<TestServer::Request>& seen) { return seen.size() > 4; }, 20ms));
}

TEST(TestServer, CutShortReplyClosesBeforeItsLength)
{
    TestServer server;
    const std::string body = "0123456789abcdefghij";
    server.on("/cut", TestServer::Reply::cutShort(body, 7));
    server.on("/whole", TestServer::Reply::cutShort(body, 500));
    Exchange cut = roundTrip(server.port(), get("/cut"));
    EXPECT_EQ(statusOf(cut.bytes), 200);
    EXPECT_TRUE(hasHeaderLine(cut.bytes, "Content-Length: 20"));
    EXPECT_EQ(bodyOf(cut.bytes), "0123456");
    // A cut past the end sends the whole body.
    EXPECT_EQ(bodyOf(roundTrip(server.port(), get("/whole")).bytes), body);
}

TEST(TestServer, HeldAndDelayedReplies)
{
    TestServer server;
    server.on("/held", TestServer::Reply::json("{\"held\":1}").hold());
    server.on("/slow", TestServer::Reply::json("{}").after(300ms));

    std::vector<std::future<Exchange>> pending;
    for (int i = 0; i < 3; ++i)
    {
        pending.push_back(std::async(std::launch::async, [&] { return roundTrip(server.port(), get("/held")); }));
    }
    ASSERT_TRUE(server.waitForHeld(3, 5s));
    EXPECT_EQ(server.heldCount(), 3u);
    EXPECT_EQ(pending[0].wait_for(100ms), std::future_status::timeout);
    // Let go, they count as held no more, whether or not their threads have
    // woken yet.
    server.releaseHeld();
    EXPECT_EQ(server.heldCount(), 0u);
    for (std::future<Exchange>& reply : pending)
    {
        EXPECT_EQ(bodyOf(reply.get().bytes), "{\"held\":1}");
    }
    EXPECT_EQ(server.heldCount(), 0u);
    // One held after the release waits for the next one.
    std::future<Exchange> later = std::async(std::launch::async, [&] { return roundTrip(server.port(), get("/held")); });
    ASSERT_TRUE(server.waitForHeld(1, 5s));
    EXPECT_EQ(later.wait_for(100ms), std::future_status::timeout);
    server.releaseHeld();
    EXPECT_EQ(bodyOf(later.get().bytes), "{\"held\":1}");

    auto start = std::chrono::steady_clock::now();
    Exchange slow = roundTrip(server.port(), get("/slow"));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 300ms);
    EXPECT_EQ(statusOf(slow.bytes), 200);
}

TEST(TestServer, HeldRepliesOfOnePathGoOnTheirOwn)
{
    TestServer server;
    server.on("/first", TestServer::Reply::json("{\"first\":1}").hold());
    server.on("/second", TestServer::Reply::json("{\"second\":1}").hold());
    std::future<Exchange> first = std::async(std::launch::async, [&] { return roundTrip(server.port(), get("/first")); });
    std::future<Exchange> second =
        std::async(std::launch::async, [&] { return roundTrip(server.port(), get("//second")); });
    ASSERT_TRUE(server.waitForHeld(2, 5s));

    // The path as the routes take it: doubled slashes are one.
    server.releaseHeld("/second");
    EXPECT_EQ(server.heldCount(), 1u);
    EXPECT_EQ(bodyOf(second.get().bytes), "{\"second\":1}");
    EXPECT_EQ(first.wait_for(100ms), std::future_status::timeout);
    // A path with nothing parked lets nothing go.
    server.releaseHeld("/second");
    EXPECT_EQ(server.heldCount(), 1u);
    EXPECT_EQ(first.wait_for(50ms), std::future_status::timeout);

    server.releaseHeld();
    EXPECT_EQ(server.heldCount(), 0u);
    EXPECT_EQ(bodyOf(first.get().bytes), "{\"first\":1}");
}

TEST(TestServer, StopsWhileARequestIsHeld)
{
    std::future<Exchange> pending;
    {
        TestServer server;
        server.on("/held", TestServer::Reply::json("{}").hold());
        int port = server.port();
        pending = std::async(std::launch::async, [port] { return roundTrip(port, get("/held")); });
        ASSERT_TRUE(server.waitForHeld(1, 5s));
    }  // the destructor lets the held reply go and joins
    EXPECT_EQ(pending.wait_for(10s), std::future_status::ready);
}

TEST(TestServer, WaitForRequestsTimesOut)
{
    TestServer server;
    auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(server.waitForRequests(1, 50ms));
    EXPECT_GE(std::chrono::steady_clock::now() - start, 50ms);
}

TEST(TestServer, Fixtures)
{
    std::string text = TestServer::fixture("testserver/hello.json");
    EXPECT_NE(text.find("\"hello\":\"\xe4\xbd\xa0\xe5\xa5\xbd\""), std::string::npos);
    EXPECT_THROW(TestServer::fixture("testserver/missing.json"), std::runtime_error);
    EXPECT_THROW(TestServer::fixture("../CMakeLists.txt"), std::runtime_error);
    EXPECT_THROW(TestServer::fixture("testserver/../../CMakeLists.txt"), std::runtime_error);
    EXPECT_THROW(TestServer::fixture("/etc/passwd"), std::runtime_error);
}

TEST(TestServer, CollapseSlashesMakesEveryRunOfSlashesOne)
{
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},
        {"/", "/"},
        {"//", "/"},
        {"//app/a.do", "/app/a.do"},
        {"/upload///goods//1.jpg", "/upload/goods/1.jpg"},
        {"a/b/", "a/b/"},
        {"a//", "a/"},
        {"/x.do?u=http://h//p", "/x.do?u=http:/h/p"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.first);
        EXPECT_EQ(TestServer::collapseSlashes(c.first), c.second);
    }
}

} // namespace
