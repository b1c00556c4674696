// CAHttpClient against the loopback test server: statuses and failures,
// what goes over the wire, delivery one response per frame, and shutdown.
// Frames are driven with a fixed 1/60 s delta; waiting on real sockets is
// bounded by a wall-clock time-out.

#include "CAKit/http/CAHttpClient.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "CAKit/basics/CAAutoreleasePoolStack.h"
#include "CAKit/basics/CAScheduler.h"
#include "tests/support/TestServer.h"

namespace {

using namespace CAKit;
using namespace std::chrono_literals;

// Real time a test waits for transfers on loopback: only there to end a hung
// test, never reached by one that works on a slow or busy machine.
constexpr std::chrono::milliseconds kHangLimit = 300s;

// What one callback saw.
struct Delivery
{
    std::string tag;
    bool succeed = false;
    int code = 0;
    std::string body;
    std::string header;
    std::string error;
    long frame = 0;
    int clientIndex = -1;
    bool cutShort = false;
    CAHttpResponse::Ending ending = CAHttpResponse::EndedLost;
};

class Receiver : public CAObject
{
public:
    explicit Receiver(const long* frame) : m_frame(frame) {}

    void onResponse(CAHttpClient* client, CAHttpResponse* response)
    {
        Delivery d;
        d.tag = response->getHttpRequest()->getRequestTag();
        d.succeed = response->isSucceed();
        d.code = response->getResponseCode();
        d.body = response->getResponseDataString();
        d.header.assign(response->getResponseHeader()->begin(), response->getResponseHeader()->end());
        d.error = response->getErrorBuffer();
        d.frame = *m_frame;
        d.clientIndex = client->getIndex();
        d.cutShort = response->isCutShort();
        d.ending = response->getEnding();
        got.push_back(d);
    }

    const Delivery* find(const std::string& tag) const
    {
        for (const Delivery& d : got)
        {
            if (d.tag == tag)
            {
                return &d;
            }
        }
        return nullptr;
    }

    std::vector<Delivery> got;

private:
    const long* m_frame;
};

class HttpClientTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        receiver = new Receiver(&frames);
        server.on("/app/ok.do", TestServer::Reply::json(R"({"errorCode":"y"})"));
    }

    void TearDown() override
    {
        CAHttpClient::destroyAllInstances();
        frame();
        receiver->release();
    }

    // One frame of the main loop: timers, then the end-of-frame pool drain.
    void frame()
    {
        ++frames;
        CAScheduler::getScheduler()->update(1.0f / 60.0f);
        CAAutoreleasePoolStack::getInstance()->pop();
    }

    bool pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout = kHangLimit)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                return false;
            }
            frame();
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    bool pumpUntilDelivered(std::size_t count, std::chrono::milliseconds timeout = kHangLimit)
    {
        return pumpUntil([&] { return receiver->got.size() >= count; }, timeout);
    }

    // Real-time wait without running frames.
    static bool waitFor(const std::function<bool()>& done, std::chrono::milliseconds timeout = kHangLimit)
    {
        auto deadline = std::chrono::steady_clock::now() + timeout;
        while (!done())
        {
            if (std::chrono::steady_clock::now() > deadline)
            {
                return false;
            }
            std::this_thread::sleep_for(1ms);
        }
        return true;
    }

    CAHttpRequest* request(CAHttpRequest::HttpRequestType type, const std::string& url, const std::string& tag)
    {
        CAHttpRequest* r = CAHttpRequest::create();
        r->setRequestType(type);
        r->setUrl(url.c_str());
        r->setRequestTag(tag.c_str());
        r->setResponseCallback(receiver, httpresponse_selector(Receiver::onResponse));
        return r;
    }

    long frames = 0;
    TestServer server;
    Receiver* receiver = nullptr;
};

TEST_F(HttpClientTest, GetInstanceBounds)
{
    EXPECT_EQ(CAHttpClient::getInstance(-1), nullptr);
    EXPECT_EQ(CAHttpClient::getInstance(16), nullptr);
    CAHttpClient* three = CAHttpClient::getInstance(3);
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(CAHttpClient::getInstance(3), three);
    EXPECT_EQ(three->getIndex(), 3);
    EXPECT_EQ(CAHttpClient::getInstance(0)->getIndex(), 0);
    EXPECT_EQ(CAHttpClient::getInstance(15)->getIndex(), 15);
    EXPECT_EQ(three->getTimeoutForConnect(), 30);
    EXPECT_EQ(three->getTimeoutForRead(), 60);
    EXPECT_EQ(three->getMaxResponseSize(), 64u * 1024u * 1024u);
    EXPECT_EQ(three->getRequestCount(), 0);
    // Nothing pending: the delivery callback sleeps.
    EXPECT_TRUE(CAScheduler::getScheduler()->isTargetPaused(three));
    three->send(nullptr);
    EXPECT_EQ(three->getRequestCount(), 0);
}

TEST_F(HttpClientTest, StatusTable)
{
    server.on("/old", TestServer::Reply::redirect(server.url("/app/ok.do")));
    server.on("/loop", TestServer::Reply::redirect(server.url("/loop")));
    server.on("/ftp", TestServer::Reply::redirect("ftp://127.0.0.1:" + std::to_string(server.port()) + "/x"));
    server.on("/nocontent", TestServer::Reply::empty(204));
    server.on("/error", TestServer::Reply::text("boom", 500));
    server.on("/chunks", TestServer::Reply::chunkedBody(R"({"errorCode":"y","list":[1,2,3]})", 5));
    server.on("/reset", TestServer::Reply::connectionReset());
    server.on("/cut", TestServer::Reply::cutShort("0123456789", 7));
    const std::string refusal = R"({"errorCode":"n","errorText":"库存不足"})";
    server.on("/conflict", TestServer::Reply::json(refusal, 409));

    // How each transfer ended: whether the server may have seen the request
    // (answered or lost) or nothing of it was sent.
    using T = CAHttpRequest;
    const CAHttpResponse::Ending answered = CAHttpResponse::EndedAnswered;
    const CAHttpResponse::Ending lost = CAHttpResponse::EndedLost;
    const CAHttpResponse::Ending unsent = CAHttpResponse::EndedUnsent;
    struct Case
    {
        std::string tag;
        T::HttpRequestType type;
        std::string url;
        bool succeed;
        int code;
        std::string body;
        bool hasError;
        CAHttpResponse::Ending ending;
    };
    const std::string ok = R"({"errorCode":"y"})";
    const TestServer::ClosedPort nobody;
    const std::string closed = nobody.url("/");
    const std::vector<Case> cases = {
        {"get 200", T::HttpRequestGet, server.url("/app/ok.do"), true, 200, ok, false, answered},
        {"get redirect followed", T::HttpRequestGet, server.url("/old"), true, 200, ok, false, answered},
        {"post redirect not followed", T::HttpRequestPost, server.url("/old"), false, 302, "", false, answered},
        {"delete redirect followed", T::HttpRequestDelete, server.url("/old"), true, 200, ok, false, answered},
        {"put 200", T::HttpRequestPut, server.url("/app/ok.do"), true, 200, ok, false, answered},
        {"get 204", T::HttpRequestGet, server.url("/nocontent"), false, 204, "", false, answered},
        {"get 500 keeps body", T::HttpRequestGet, server.url("/error"), false, 500, "boom", false, answered},
        {"get 404", T::HttpRequestGet, server.url("/missing.do"), false, 404, "not found", false, answered},
        {"post 409 keeps the refusal", T::HttpRequestPost, server.url("/conflict"), false, 409, refusal, false,
         answered},
        {"chunked body", T::HttpRequestGet, server.url("/chunks"), true, 200,
         R"({"errorCode":"y","list":[1,2,3]})", false, answered},
        {"connection reset", T::HttpRequestGet, server.url("/reset"), false, -1, "", true, lost},
        {"post reset after it was sent", T::HttpRequestPost, server.url("/reset"), false, -1, "", true, lost},
        {"cut short", T::HttpRequestGet, server.url("/cut"), false, -1, "0123456", true, lost},
        {"redirect loop capped", T::HttpRequestGet, server.url("/loop"), false, -1, "", true, lost},
        {"redirect to ftp refused", T::HttpRequestGet, server.url("/ftp"), false, -1, "", true, lost},
        {"file url refused", T::HttpRequestGet, "file:///etc/hostname", false, -1, "", true, unsent},
        {"closed port", T::HttpRequestGet, closed, false, -1, "", true, unsent},
        {"post to a closed port", T::HttpRequestPost, closed, false, -1, "", true, unsent},
        {"type none", T::HttpRequestNone, server.url("/app/ok.do"), false, -1, "", true, unsent},
    };

    CAHttpClient* client = CAHttpClient::getInstance(0);
    // Limits that only a hung transfer reaches: every case ends by itself.
    client->setTimeoutForConnect(120);
    client->setTimeoutForRead(300);
    for (const Case& c : cases)
    {
        CAHttpRequest* r = request(c.type, c.url, c.tag);
        if (c.type == T::HttpRequestPost)
        {
            r->setRequestData("hideCode=A1", 11);
        }
        client->send(r);
    }
    EXPECT_EQ(client->getRequestCount(), static_cast<long>(cases.size()));
    ASSERT_TRUE(pumpUntilDelivered(cases.size()));

    ASSERT_EQ(receiver->got.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        const Delivery& d = receiver->got[i];
        SCOPED_TRACE(c.tag);
        EXPECT_EQ(d.tag, c.tag);  // one client: delivered in send order
        EXPECT_EQ(d.succeed, c.succeed);
        EXPECT_EQ(d.code, c.code);
        EXPECT_EQ(d.body, c.body);
        EXPECT_EQ(!d.error.empty(), c.hasError) << d.error;
        EXPECT_EQ(d.clientIndex, 0);
        // Only a body that stopped before its announced length is cut short.
        EXPECT_EQ(d.cutShort, c.tag == "cut short");
        EXPECT_EQ(d.ending, c.ending);
    }
    EXPECT_NE(receiver->find("post redirect not followed")->header.find("Location: "), std::string::npos);
    // Refused by the client before any connection is made (an ftp transfer
    // against this server would fail as well, but only by talking to it).
    for (const char* tag : {"redirect to ftp refused", "file url refused"})
    {
        EXPECT_NE(receiver->find(tag)->error.find("not supported or disabled"), std::string::npos)
            << tag << ": " << receiver->find(tag)->error;
    }
    EXPECT_EQ(client->getRequestCount(), 0);

    // What reached the server: the redirect loop was cut after 10 redirects,
    // the ftp redirect was never followed, type none sent nothing.
    std::map<std::string, int> hits;
    for (const TestServer::Request& r : server.requests())
    {
        ++hits[r.method + " " + r.path];
    }
    EXPECT_EQ(hits["GET /loop"], 11);
    // The reset came once the whole request had arrived: lost, not unsent.
    EXPECT_EQ(hits["POST /reset"], 1);
    EXPECT_EQ(hits["POST /conflict"], 1);
    EXPECT_EQ(hits["GET /ftp"], 1);
    EXPECT_EQ(hits["POST /old"], 1);
    EXPECT_EQ(hits["DELETE /old"], 1);
    EXPECT_EQ(hits["DELETE /app/ok.do"], 1);
    EXPECT_EQ(hits["PUT /app/ok.do"], 1);
    EXPECT_EQ(hits["GET /app/ok.do"], 2);  // "get 200" and the followed redirect
    EXPECT_EQ(hits.count("POST /app/ok.do"), 0u);
}

TEST_F(HttpClientTest, ReadTimeOut)
{
    server.on("/slow", TestServer::Reply::json("{}").after(4s));
    CAHttpClient* client = CAHttpClient::getInstance(1);
    client->setTimeoutForRead(1);
    client->send(request(CAHttpRequest::HttpRequestGet, server.url("/slow"), "slow"));
    ASSERT_TRUE(pumpUntilDelivered(1));
    // Cut off by the client: a reply that came would have succeeded.
    const Delivery& d = receiver->got[0];
    EXPECT_FALSE(d.succeed);
    EXPECT_EQ(d.code, -1);
    EXPECT_NE(d.error.find("timed out"), std::string::npos) << d.error;
    // The server had the request: whatever it did with it is not known.
    EXPECT_EQ(d.ending, CAHttpResponse::EndedLost);
    EXPECT_EQ(server.requestCount(), 1u);
}

// A connection that never comes up ends at the connect limit with nothing
// of the request sent. The listener's queue is full (one connection it
// never takes, or none when the system turns away every handshake beyond
// the queue): the client's handshake is dropped and never answered.
TEST_F(HttpClientTest, AConnectionThatNeverComesUpSendsNothing)
{
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(listener, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof(addr);
    ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)), 0);
    ASSERT_EQ(getsockname(listener, reinterpret_cast<sockaddr*>(&addr), &len), 0);
    ASSERT_EQ(listen(listener, 0), 0);
    const int filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
    ASSERT_GE(filler, 0);
    connect(filler, reinterpret_cast<sockaddr*>(&addr), sizeof(addr));
    pollfd wait{filler, POLLOUT, 0};
    poll(&wait, 1, 2000);

    CAHttpClient* client = CAHttpClient::getInstance(12);
    client->setTimeoutForConnect(1);
    CAHttpRequest* r = request(CAHttpRequest::HttpRequestPost,
                               "http://127.0.0.1:" + std::to_string(ntohs(addr.sin_port)) + "/app/ok.do", "never up");
    r->setRequestData("hideCode=A1", 11);
    client->send(r);
    ASSERT_TRUE(pumpUntilDelivered(1));
    const Delivery& d = receiver->got[0];
    EXPECT_FALSE(d.succeed);
    EXPECT_EQ(d.code, -1);
    EXPECT_NE(d.error.find("Timeout"), std::string::npos) << d.error;
    EXPECT_EQ(d.ending, CAHttpResponse::EndedUnsent);
    close(filler);
    close(listener);
}

TEST_F(HttpClientTest, FormPostPutAndDeleteOnTheWire)
{
    CAHttpClient* client = CAHttpClient::getInstance(2);
    const std::string form = "memberId=42&token=ab%2Bc%3D&name=%E5%AE%9D%E5%AE%9D&empty=";
    CAHttpRequest* post = request(CAHttpRequest::HttpRequestPost, server.url("//app/appMemberLogin/login.do"), "post");
    post->setHeaders({"Content-Type:application/x-www-form-urlencoded; charset=UTF-8"});
    post->setRequestData(form.data(), static_cast<unsigned int>(form.size()));
    client->send(post);

    const std::string binary("a\0b=\xff", 5);
    CAHttpRequest* put = request(CAHttpRequest::HttpRequestPut, server.url("/app/put.do"), "put");
    put->setRequestData(binary.data(), static_cast<unsigned int>(binary.size()));
    client->send(put);

    client->send(request(CAHttpRequest::HttpRequestDelete, server.url("/app/item/7"), "delete"));
    CAHttpRequest* emptyPost = request(CAHttpRequest::HttpRequestPost, server.url("/app/ok.do"), "empty post");
    client->send(emptyPost);
    ASSERT_TRUE(pumpUntilDelivered(4));

    std::vector<TestServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 4u);
    EXPECT_EQ(seen[0].method, "POST");
    EXPECT_EQ(seen[0].target, "//app/appMemberLogin/login.do");
    // The request line and the header line go out exactly as given, with no
    // blank added after the colon and no second Content-Type of libcurl's.
    EXPECT_EQ(seen[0].head.rfind("POST //app/appMemberLogin/login.do HTTP/1.1\r\n", 0), 0u) << seen[0].head;
    EXPECT_TRUE(seen[0].hasHeaderLine("Content-Type:application/x-www-form-urlencoded; charset=UTF-8"))
        << seen[0].head;
    std::size_t contentTypes = 0;
    for (const std::string& line : seen[0].headerLines())
    {
        contentTypes += line.compare(0, 13, "Content-Type:") == 0 ? 1 : 0;
    }
    EXPECT_EQ(contentTypes, 1u);
    EXPECT_EQ(seen[0].header("Content-Length"), std::to_string(form.size()));
    EXPECT_EQ(seen[0].body, form);
    EXPECT_EQ(seen[0].field("token"), "ab+c=");
    EXPECT_EQ(seen[0].field("name"), "\xe5\xae\x9d\xe5\xae\x9d");

    EXPECT_EQ(seen[1].method, "PUT");
    EXPECT_EQ(seen[1].body, binary);

    EXPECT_EQ(seen[2].method, "DELETE");
    EXPECT_EQ(seen[2].target, "/app/item/7");
    EXPECT_EQ(seen[2].body, "");

    EXPECT_EQ(seen[3].method, "POST");
    EXPECT_EQ(seen[3].header("Content-Length"), "0");
    EXPECT_TRUE(receiver->find("empty post")->succeed);
}

class TempFile
{
public:
    explicit TempFile(const std::string& bytes)
    {
        char name[] = "/tmp/zj_http_upload_XXXXXX";
        int fd = mkstemp(name);
        if (fd >= 0)
        {
            path = name;
            ssize_t written = write(fd, bytes.data(), bytes.size());
            (void)written;
            close(fd);
        }
    }
    ~TempFile()
    {
        if (!path.empty())
        {
            unlink(path.c_str());
        }
    }
    std::string path;
};

TEST_F(HttpClientTest, FileUploadPartsInOrder)
{
    const std::string bytes("\x89PNG\r\n\x1a\n\0\x01\x02", 11);
    TempFile file(bytes);
    ASSERT_FALSE(file.path.empty());
    const std::string basename = file.path.substr(file.path.rfind('/') + 1);
    server.on("/app/upload.do", TestServer::Reply::json(R"({"errorCode":"y"})"));

    CAHttpClient* client = CAHttpClient::getInstance(4);
    struct Case
    {
        std::string tag;
        std::string data;
        std::string file;
        bool succeed;
        std::vector<std::string> parts;  // empty: nothing reaches the server
    };
    const std::vector<Case> cases = {
        {"fields", "a=1&&b=&c&token=x=y==", file.path, true, {"filepath", "a", "b", "token", "act"}},
        {"no fields", "", file.path, true, {"filepath"}},
        {"missing file", "a=1", file.path + ".missing", false, {}},
        {"directory", "a=1", "/tmp", false, {}},
        {"no file", "a=1", "", false, {}},
    };
    for (const Case& c : cases)
    {
        CAHttpRequest* r = request(CAHttpRequest::HttpRequestPostFile, server.url("/app/upload.do"), c.tag);
        r->setRequestData(c.data.data(), static_cast<unsigned int>(c.data.size()));
        r->setFileNameToPost(c.file);
        client->send(r);
    }
    ASSERT_TRUE(pumpUntilDelivered(cases.size()));

    std::vector<TestServer::Request> seen = server.requests();
    std::size_t next = 0;
    for (std::size_t i = 0; i < cases.size(); ++i)
    {
        const Case& c = cases[i];
        SCOPED_TRACE(c.tag);
        const Delivery& d = receiver->got[i];
        EXPECT_EQ(d.succeed, c.succeed);
        if (c.parts.empty())
        {
            EXPECT_EQ(d.code, -1);
            EXPECT_EQ(d.error, "cannot read the file to post");
            continue;
        }
        ASSERT_LT(next, seen.size());
        const TestServer::Request& r = seen[next++];
        EXPECT_EQ(r.method, "POST");
        EXPECT_EQ(r.partNames(), c.parts);
        const TestServer::FormPart* filePart = r.part("filepath");
        ASSERT_NE(filePart, nullptr);
        EXPECT_EQ(filePart->filename, basename);
        EXPECT_EQ(filePart->contentType, "application/octet-stream");
        EXPECT_EQ(filePart->content, bytes);
    }
    EXPECT_EQ(next, seen.size());
    const TestServer::Request& withFields = seen.at(0);
    EXPECT_EQ(withFields.part("a")->content, "1");
    EXPECT_EQ(withFields.part("b")->content, "");
    EXPECT_EQ(withFields.part("token")->content, "x=y==");
    EXPECT_EQ(withFields.part("act")->content, "end");

    // Fields given as pairs go out whole, in their order, and take the
    // place of the request data.
    CAHttpRequest* pairs = request(CAHttpRequest::HttpRequestPostFile, server.url("/app/upload.do"), "pairs");
    const std::string ignored = "ignored=1";
    pairs->setRequestData(ignored.data(), static_cast<unsigned int>(ignored.size()));
    pairs->setFormFields({{"token", "a&b=c"}, {"empty", ""}, {"name", "\xE5\xAE\x9D x"}});
    pairs->setFileNameToPost(file.path);
    client->send(pairs);
    ASSERT_TRUE(pumpUntilDelivered(cases.size() + 1));
    EXPECT_TRUE(receiver->got.back().succeed);
    const TestServer::Request sentPairs = server.requests().back();
    EXPECT_EQ(sentPairs.partNames(), (std::vector<std::string>{"filepath", "token", "empty", "name", "act"}));
    EXPECT_EQ(sentPairs.part("token")->content, "a&b=c");
    EXPECT_EQ(sentPairs.part("empty")->content, "");
    EXPECT_EQ(sentPairs.part("name")->content, "\xE5\xAE\x9D x");
}

TEST_F(HttpClientTest, OneResponsePerFrameInSendOrder)
{
    CAHttpClient* client = CAHttpClient::getInstance(3);
    for (int i = 0; i < 3; ++i)
    {
        client->send(request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do?i=" + std::to_string(i)),
                             std::to_string(i)));
    }
    // A request without a callback is performed and dropped quietly.
    CAHttpRequest* silent = CAHttpRequest::create();
    silent->setRequestType(CAHttpRequest::HttpRequestGet);
    silent->setUrl(server.url("/app/ok.do?silent").c_str());
    client->send(silent);
    EXPECT_EQ(client->getRequestCount(), 4);

    // All four finish before any frame runs.
    ASSERT_TRUE(waitFor([&] { return client->getPendingResponseCount() == 4; }));
    std::vector<std::size_t> deliveredAfterFrame;
    std::vector<long> countAfterFrame;
    for (int i = 0; i < 8; ++i)
    {
        frame();
        deliveredAfterFrame.push_back(receiver->got.size());
        countAfterFrame.push_back(client->getRequestCount());
    }
    // Every frame delivers at most one response.
    for (std::size_t i = 1; i < deliveredAfterFrame.size(); ++i)
    {
        EXPECT_LE(deliveredAfterFrame[i] - deliveredAfterFrame[i - 1], 1u);
    }
    ASSERT_EQ(receiver->got.size(), 3u);
    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ(receiver->got[i].tag, std::to_string(i));
        if (i > 0)
        {
            EXPECT_EQ(receiver->got[i].frame, receiver->got[i - 1].frame + 1);
        }
    }
    // The count falls by one per delivery, the silent one included.
    EXPECT_EQ(countAfterFrame.back(), 0);
    std::vector<long> distinct;
    for (long c : countAfterFrame)
    {
        if (distinct.empty() || distinct.back() != c)
        {
            distinct.push_back(c);
        }
    }
    EXPECT_EQ(distinct, (std::vector<long>{4, 3, 2, 1, 0}));
    EXPECT_EQ(server.requests().back().target, "/app/ok.do?silent");
    EXPECT_TRUE(CAScheduler::getScheduler()->isTargetPaused(client));

    // Asleep again, the client wakes as the next request is sent: the first
    // frame after its transfer ends delivers it, whenever the worker gets
    // to say it ended.
    client->send(request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do"), "again"));
    EXPECT_FALSE(CAScheduler::getScheduler()->isTargetPaused(client));
    ASSERT_TRUE(waitFor([&] { return client->getPendingResponseCount() == 1; }));
    frame();
    ASSERT_EQ(receiver->got.size(), 4u);
    EXPECT_EQ(receiver->got[3].tag, "again");
}

TEST_F(HttpClientTest, BurstOnEveryClientCompletes)
{
    const int perClient = 8;
    for (int c = 0; c < CAHttpClient::kClientCount; ++c)
    {
        CAHttpClient* client = CAHttpClient::getInstance(c);
        for (int i = 0; i < perClient; ++i)
        {
            std::string tag = std::to_string(c) + "/" + std::to_string(i);
            client->send(request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do?r=" + tag), tag));
        }
    }
    const std::size_t total = CAHttpClient::kClientCount * perClient;
    ASSERT_TRUE(pumpUntilDelivered(total));
    // No duplicates, every one a success, each client's own in send order.
    std::map<int, int> nextOfClient;
    std::map<std::string, int> seen;
    for (const Delivery& d : receiver->got)
    {
        EXPECT_TRUE(d.succeed) << d.tag << " " << d.error;
        EXPECT_EQ(++seen[d.tag], 1) << d.tag;
        EXPECT_EQ(d.tag, std::to_string(d.clientIndex) + "/" + std::to_string(nextOfClient[d.clientIndex]++));
    }
    EXPECT_EQ(receiver->got.size(), total);
    EXPECT_EQ(server.requestCount(), total);
    for (int c = 0; c < CAHttpClient::kClientCount; ++c)
    {
        EXPECT_EQ(CAHttpClient::getInstance(c)->getRequestCount(), 0);
    }
}

TEST_F(HttpClientTest, BodyLargerThanTheCapFails)
{
    const std::size_t mib = 1024 * 1024;
    server.on("/sized", TestServer::Reply::streamed(2 * mib, false));
    server.on("/chunked", TestServer::Reply::streamed(2 * mib, true));
    server.on("/exact", TestServer::Reply::streamed(mib, true));
    CAHttpClient* small = CAHttpClient::getInstance(5);
    small->setMaxResponseSize(mib);
    small->send(request(CAHttpRequest::HttpRequestGet, server.url("/sized"), "sized"));
    small->send(request(CAHttpRequest::HttpRequestGet, server.url("/chunked"), "chunked"));
    small->send(request(CAHttpRequest::HttpRequestGet, server.url("/exact"), "exact"));

    // A client nobody set a cap on has the default one, 64 MiB, and refuses
    // a body announced one byte past it before the body comes (a chunked one
    // is counted as it comes, as above: 64 MiB of it would only take time).
    CAHttpClient* big = CAHttpClient::getInstance(6);
    EXPECT_EQ(big->getMaxResponseSize(), 64 * mib);
    server.on("/huge", TestServer::Reply::streamed(64 * mib + 1, false));
    big->send(request(CAHttpRequest::HttpRequestGet, server.url("/huge"), "huge"));

    // A cap beyond what libcurl can express still lets bodies through.
    CAHttpClient* uncapped = CAHttpClient::getInstance(11);
    uncapped->setMaxResponseSize(std::numeric_limits<std::size_t>::max());
    uncapped->send(request(CAHttpRequest::HttpRequestGet, server.url("/exact"), "uncapped"));
    ASSERT_TRUE(pumpUntilDelivered(5));

    for (const char* tag : {"sized", "chunked", "huge"})
    {
        SCOPED_TRACE(tag);
        const Delivery* d = receiver->find(tag);
        ASSERT_NE(d, nullptr);
        EXPECT_FALSE(d->succeed);
        EXPECT_EQ(d->code, -1);
        EXPECT_TRUE(d->body.empty());
        EXPECT_FALSE(d->error.empty());
        EXPECT_EQ(d->ending, CAHttpResponse::EndedLost);
    }
    EXPECT_NE(receiver->find("chunked")->error.find("larger than 1048576"), std::string::npos);
    EXPECT_TRUE(receiver->find("exact")->succeed);
    EXPECT_EQ(receiver->find("exact")->body.size(), mib);
    EXPECT_TRUE(receiver->find("uncapped")->succeed) << receiver->find("uncapped")->error;
    EXPECT_EQ(receiver->find("uncapped")->body.size(), mib);
}

TEST_F(HttpClientTest, HeaderLineWithALineBreakIsNotSent)
{
    // Header text that carries a line break would add headers of its own
    // choosing (or a second request) to what goes over the wire.
    const std::vector<std::string> smuggled = {
        "X-Token: a\r\nX-Injected: 1",
        "X-Token: a\nX-Injected: 1",
        "X-Token: a\r",
    };
    CAHttpClient* client = CAHttpClient::getInstance(14);
    for (std::size_t i = 0; i < smuggled.size(); ++i)
    {
        CAHttpRequest* r = request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do"), std::to_string(i));
        r->setHeaders({"X-Clean: 1", smuggled[i]});
        client->send(r);
    }
    CAHttpRequest* clean = request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do"), "clean");
    clean->setHeaders({"X-Token: a"});
    client->send(clean);
    ASSERT_TRUE(pumpUntilDelivered(smuggled.size() + 1));

    for (std::size_t i = 0; i < smuggled.size(); ++i)
    {
        SCOPED_TRACE(i);
        const Delivery& d = receiver->got[i];
        EXPECT_FALSE(d.succeed);
        EXPECT_EQ(d.code, -1);
        EXPECT_EQ(d.error, "a header line holds a line break");
        EXPECT_EQ(d.ending, CAHttpResponse::EndedUnsent);
    }
    EXPECT_TRUE(receiver->find("clean")->succeed);
    std::vector<TestServer::Request> seen = server.requests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].header("X-Token"), "a");
    EXPECT_FALSE(seen[0].hasHeader("X-Injected"));
}

TEST_F(HttpClientTest, DestroyJoinsTheWorkerAndDropsWhatIsPending)
{
    server.on("/parked", TestServer::Reply::json("{}").hold());
    CAHttpClient* parked = CAHttpClient::getInstance(7);
    // The parked transfer could only end by the release below: a destroy
    // that waited for it would never return.
    parked->setTimeoutForConnect(3600);
    parked->setTimeoutForRead(3600);
    const unsigned int parkedId = parked->getObjectId();
    parked->send(request(CAHttpRequest::HttpRequestGet, server.url("/parked"), "parked"));
    parked->send(request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do"), "queued behind"));
    ASSERT_TRUE(server.waitForHeld(1));

    // A client whose response is finished but not yet delivered.
    CAHttpClient* finished = CAHttpClient::getInstance(8);
    finished->send(request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do"), "undelivered"));
    ASSERT_TRUE(waitFor([&] { return finished->getPendingResponseCount() == 1; }));

    // The transfer in progress is cut off; destroying does not wait for it.
    CAHttpClient::destroyInstance(7);
    CAHttpClient::destroyInstance(8);
    EXPECT_EQ(server.heldCount(), 1u);
    server.releaseHeld();
    for (int i = 0; i < 5; ++i)
    {
        frame();
    }
    EXPECT_TRUE(receiver->got.empty());

    // A fresh client takes the index and works.
    CAHttpClient* fresh = CAHttpClient::getInstance(7);
    EXPECT_NE(fresh->getObjectId(), parkedId);
    fresh->send(request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do"), "fresh"));
    ASSERT_TRUE(pumpUntilDelivered(1));
    EXPECT_EQ(receiver->got[0].tag, "fresh");
    EXPECT_TRUE(receiver->got[0].succeed);
    // The dropped requests let go of their callback target.
    EXPECT_EQ(receiver->retainCount(), 1u);
}

TEST_F(HttpClientTest, TlsPeerAndHostAreVerified)
{
    TestServer secure{TestServer::Tls()};
    secure.on("/app/ok.do", TestServer::Reply::json(R"({"errorCode":"y"})"));
    const std::string path = "/app/ok.do";

    // The system store does not know the test CA.
    CAHttpClient::getInstance(9)->send(request(CAHttpRequest::HttpRequestGet, secure.url(path), "system store"));
    // A configured CA file replaces the store; the host name is still checked.
    CAHttpClient* pinned = CAHttpClient::getInstance(10);
    pinned->setCAFile(TestServer::fixturePath("tls/ca.pem"));
    pinned->send(request(CAHttpRequest::HttpRequestGet, secure.url(path), "test ca"));
    pinned->send(request(CAHttpRequest::HttpRequestPost, secure.url(path), "test ca post"));
    pinned->send(request(CAHttpRequest::HttpRequestGet,
                         "https://localhost:" + std::to_string(secure.port()) + path, "wrong host"));
    ASSERT_TRUE(pumpUntilDelivered(4));

    const Delivery* system = receiver->find("system store");
    EXPECT_FALSE(system->succeed);
    EXPECT_EQ(system->code, -1);
    EXPECT_NE(system->error.find("certificate"), std::string::npos) << system->error;
    // Nothing of a request goes before the handshake is through.
    EXPECT_EQ(system->ending, CAHttpResponse::EndedUnsent);
    EXPECT_EQ(receiver->find("wrong host")->ending, CAHttpResponse::EndedUnsent);
    EXPECT_EQ(receiver->find("test ca post")->ending, CAHttpResponse::EndedAnswered);
    EXPECT_TRUE(receiver->find("test ca")->succeed) << receiver->find("test ca")->error;
    EXPECT_EQ(receiver->find("test ca")->body, R"({"errorCode":"y"})");
    EXPECT_TRUE(receiver->find("test ca post")->succeed);
    const Delivery* wrongHost = receiver->find("wrong host");
    EXPECT_FALSE(wrongHost->succeed);
    EXPECT_NE(wrongHost->error.find("localhost"), std::string::npos) << wrongHost->error;
    // Only the two verified transfers got as far as a request.
    EXPECT_EQ(secure.requestCount(), 2u);
}

// Re-sends the request it was answered for, from inside the callback, on the
// client that delivered it (as the image loader does for a short body).
class Resender : public CAObject
{
public:
    void onResponse(CAHttpClient* client, CAHttpResponse* response)
    {
        codes.push_back(response->getResponseCode());
        if (++deliveries < 4)
        {
            client->send(response->getHttpRequest());
        }
    }
    int deliveries = 0;
    std::vector<int> codes;
};

TEST_F(HttpClientTest, RequestResentFromItsCallback)
{
    Resender* resender = new Resender();
    CAHttpRequest* r = new CAHttpRequest();
    r->setRequestType(CAHttpRequest::HttpRequestGet);
    r->setUrl(server.url("/app/ok.do").c_str());
    r->setResponseCallback(resender, httpresponse_selector(Resender::onResponse));
    CAHttpClient* client = CAHttpClient::getInstance(12);
    client->send(r);
    ASSERT_TRUE(pumpUntil([&] { return resender->deliveries == 4 && client->getRequestCount() == 0; }));
    EXPECT_EQ(resender->codes, (std::vector<int>{200, 200, 200, 200}));
    EXPECT_EQ(server.requestCount(), 4u);
    // Every reference the client took is given back.
    EXPECT_EQ(r->retainCount(), 1u);
    r->release();
    EXPECT_EQ(resender->retainCount(), 1u);
    resender->release();
}

TEST_F(HttpClientTest, DeliveryOutlivesASchedulerReset)
{
    CAHttpClient* client = CAHttpClient::getInstance(13);
    client->send(request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do"), "in flight"));
    // The scheduler goes away and a new one comes while the transfer runs,
    // taking the delivery callback with it.
    CAScheduler::destroyScheduler();
    ASSERT_TRUE(pumpUntilDelivered(1));
    EXPECT_TRUE(receiver->got[0].succeed);

    CAScheduler::destroyScheduler();
    frame();
    client->send(request(CAHttpRequest::HttpRequestGet, server.url("/app/ok.do"), "after"));
    ASSERT_TRUE(pumpUntilDelivered(2));
    EXPECT_EQ(receiver->got[1].tag, "after");
    EXPECT_EQ(client->getRequestCount(), 0);
}

TEST(HttpClientSplit, SplitString)
{
    struct Case
    {
        std::string text;
        std::string delimiter;
        bool keepEmpty;
        std::vector<std::string> pieces;
    };
    const Case cases[] = {
        {"", "&", true, {}},
        {"a=1&&b=&c", "&", false, {"a=1", "b=", "c"}},
        {"a=1&&b=&c", "&", true, {"a=1", "", "b=", "c"}},
        {"&a&", "&", true, {"", "a", ""}},
        {"&a&", "&", false, {"a"}},
        {"b=", "=", true, {"b", ""}},
        {"x::y::", "::", true, {"x", "y", ""}},
        {"plain", "&", false, {"plain"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text + " / " + c.delimiter);
        EXPECT_EQ(CAHttpClient::splitString(c.text, c.delimiter, c.keepEmpty), c.pieces);
    }
}

} // namespace
