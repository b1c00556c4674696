#ifndef ZJ_TESTS_SUPPORT_TESTSERVER_H
#define ZJ_TESTS_SUPPORT_TESTSERVER_H

// The loopback HTTP server of the tests.
//
// A TestServer listens on 127.0.0.1 on a port the system picks, serves from
// threads of its own, and stops (joining every thread) in its destructor. It
// answers by path from a route table and records every request it gets.
//
//   TestServer server;
//   server.on("/app/getHomeList.do", TestServer::Reply::json(R"({"errorCode":"y"})"));
//   server.on("/app/goodsDetail.do", TestServer::Reply::fixtureReply("goods_detail"));
//                                     // tests/fixtures/replies/goods_detail.json
//   server.on("/app/fail.do", TestServer::Reply::text("boom", 500));
//   server.on("/app/none.do", TestServer::Reply::empty(204));
//   server.on("/app/bad.do", TestServer::Reply::invalidJson());
//   server.on("/app/slow.do", TestServer::Reply::json("{}").after(std::chrono::seconds(3)));
//   server.on("/app/parked.do", TestServer::Reply::json("{}").hold());
//   server.on("/old", TestServer::Reply::redirect(server.url("/new")));
//   server.on("/app/list.do", TestServer::Reply::chunkedBody(text, 16));
//   server.on("/app/cut.do", TestServer::Reply::connectionReset());
//   server.on("/app/short.do", TestServer::Reply::json(text).cutShort(10));
//                                     // Content-Length of text, 10 bytes, then closed
//   server.on("/img/a.png", TestServer::Reply::cutShort(pngBytes, 100, "image/png"));  // the same, any bytes
//   server.on("/app/echo.do", [](const TestServer::Request& r) {
//       return TestServer::Reply::json(r.field("page") == "2" ? page2 : page1);
//   });
//
//   request->setUrl(server.url("//app/getHomeList.do").c_str());
//   ... send, tick frames ...
//   ASSERT_TRUE(server.waitForRequests(1));
//   TestServer::Request seen = server.requests()[0];
//   EXPECT_EQ(seen.target, "//app/getHomeList.do");   // raw, as sent
//   EXPECT_EQ(seen.field("memberId"), "42");           // decoded form field
//   EXPECT_TRUE(seen.hasHeaderLine("Content-Type:application/x-www-form-urlencoded; charset=UTF-8"));
//
//   TestServer::ClosedPort closed;          // nothing listens on closed.url():
//   closed.url("/app/x.do");                // a connection there is refused,
//                                           // nothing of a request is sent
//
//   server.waitForHeld(1);   // a request is parked on a held reply
//   server.releaseHeld();    // let every parked reply go
//   server.releaseHeld("/app/parked.do");   // only those of one path
//   server.givenUpCount();   // parked requests whose client hung up
//   server.waitForGivenUp(1); // waiting until one has
//
// Routes are looked up by the decoded path of the request (query left out),
// for any method. A path with doubled slashes ("//app/x.do") that has no
// route of its own is answered by the route of its collapsed form
// ("/app/x.do"); the recorded target keeps the slashes. Paths without a route
// get 404 with the body "not found", unless a fallback responder is set
// (setFallback), which then answers them. A responder that throws gets 500.
//
// Requests are recorded when they arrive, before any delay or hold, in
// arrival order, with the head exactly as it came over the socket (request
// line and header lines, spacing and letter case kept) and the raw body.
// "Expect: 100-continue" is answered at once.
//
// Over TLS, with a certificate for 127.0.0.1 signed by a test CA that only the
// tests trust (give clients TestServer::fixturePath("tls/ca.pem")):
//
//   TestServer secure{TestServer::Tls()};
//   secure.url("/app/x.do");   // "https://127.0.0.1:<port>/app/x.do"
//
// Over TLS the head is not recorded (Request::head is empty) and a multipart
// request's body is left empty; everything else is the same.
//
// Fixtures: the tests run with ZJ_TEST_FIXTURES naming tests/fixtures (a test
// binary run by hand falls back to the source tree); TestServer::fixture
// ("dir/name.json") reads a file from there.
//
// Waiting uses real time (the server runs on real sockets); every wait is
// bounded by its time-out. All member functions may be called from any thread.

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Json {
class Value;
}

class TestServer
{
public:
    using Header = std::pair<std::string, std::string>;

    // What the server answers on one path.
    struct Reply
    {
        int status = 200;
        std::string body;
        std::string contentType = "application/json; charset=UTF-8";
        std::vector<Header> headers;       // extra response headers
        std::chrono::milliseconds delay{0};  // wait before answering
        bool held = false;                 // wait for releaseHeld() before answering
        bool chunked = false;              // send the body with chunked transfer encoding
        std::size_t chunkSize = 1024;      // bytes per chunk when chunked
        std::size_t streamedBytes = 0;     // when > 0: a generated body of this many 'x'
        bool resetConnection = false;      // drop the connection with a reset, no answer
        bool cut = false;                  // close the connection after cutAt body bytes
        std::size_t cutAt = 0;

        // JSON text (sent as it stands) or a JSON value (written compactly).
        static Reply json(const std::string& text, int status = 200);
        static Reply json(const char* text, int status = 200) { return json(std::string(text), status); }
        static Reply json(const Json::Value& value, int status = 200);
        static Reply text(const std::string& body, int status = 200,
                          const std::string& contentType = "text/plain; charset=UTF-8");
        // The status with an empty body.
        static Reply empty(int status = 200);
        // A JSON content type with a body that is not valid JSON.
        static Reply invalidJson();
        static Reply redirect(const std::string& location, int status = 302);
        static Reply chunkedBody(const std::string& body, std::size_t chunkSize = 1024);
        // A body of `bytes` bytes of 'x', generated while it is sent (never
        // held in memory whole); chunked or with a Content-Length.
        static Reply streamed(std::size_t bytes, bool chunked = true);
        // The server drops the connection with a TCP reset, answering nothing.
        static Reply connectionReset();
        // The head announces the whole body's Content-Length, but only its
        // first `sentBytes` bytes go out before the connection is closed.
        static Reply cutShort(const std::string& body, std::size_t sentBytes,
                              const std::string& contentType = "application/octet-stream");
        // The bytes of a fixture file as a JSON body ("replies/cart.json"), and
        // the shop's canned reply tests/fixtures/replies/<name>.json by name.
        // Read at once; throw std::runtime_error when the file is unreadable.
        static Reply fixtureFile(const std::string& name, int status = 200);
        static Reply fixtureReply(const std::string& name, int status = 200);

        Reply& after(std::chrono::milliseconds wait) { delay = wait; return *this; }
        Reply& hold() { held = true; return *this; }
        // Sends the head as usual (with the Content-Length of the whole body
        // unless chunked), then only the first `bytes` bytes of the body, and
        // closes the connection: a body cut short of its length.
        Reply& cutShort(std::size_t bytes)
        {
            cut = true;
            cutAt = bytes;
            return *this;
        }
        Reply& header(const std::string& name, const std::string& value)
        {
            headers.emplace_back(name, value);
            return *this;
        }
    };

    // One part of a multipart/form-data body.
    struct FormPart
    {
        std::string name;
        std::string filename;
        std::string contentType;
        std::string content;
    };

    // One request as the server saw it.
    struct Request
    {
        std::string head;               // request line and header lines exactly as received,
                                        // each ending in "\r\n", then the blank line
        std::string method;
        std::string target;             // raw request target as sent: "//app/x.do?a=1"
        std::string path;               // decoded path, without the query
        std::string query;              // raw text after '?', empty when none
        std::vector<Header> headers;    // sorted by name (case-insensitive)
        std::string body;               // raw body (chunked transfer coding removed),
                                        // multipart text included
        std::vector<Header> form;       // decoded x-www-form-urlencoded fields, in order
        std::vector<Header> queryFields;  // decoded query fields, in order
        std::vector<FormPart> parts;        // multipart parts, in order

        // First value of a header (name case-insensitive), "" when absent.
        std::string header(const std::string& name) const;
        bool hasHeader(const std::string& name) const;
        // The header lines of `head` as sent, without the request line.
        std::vector<std::string> headerLines() const;
        // Whether exactly this header line was sent ("Name:value" as written).
        bool hasHeaderLine(const std::string& line) const;
        // First form field (or query field) of that name, "" when absent.
        std::string field(const std::string& name) const;
        std::string queryField(const std::string& name) const;
        // Names of the multipart parts in order.
        std::vector<std::string> partNames() const;
        // The first part of that name, or null.
        const FormPart* part(const std::string& name) const;
    };

    using Responder = std::function<Reply(const Request&)>;

    // A port of 127.0.0.1 where nothing listens for as long as the object
    // lives: its socket is bound and never listens, so the system refuses
    // every connection to it at once (the client sends nothing) and gives
    // the port to no one else meanwhile. A shop that cannot be reached.
    class ClosedPort
    {
    public:
        // Throws std::runtime_error when no port can be bound.
        ClosedPort();
        ~ClosedPort();
        ClosedPort(const ClosedPort&) = delete;
        ClosedPort& operator=(const ClosedPort&) = delete;

        int port() const { return m_port; }
        // "http://127.0.0.1:<port>" followed by the target.
        std::string url(const std::string& target = std::string()) const;

    private:
        int m_fd;
        int m_port;
    };

    // TLS from fixture files. The default certificate is for IP 127.0.0.1,
    // signed by the test CA in fixture "tls/ca.pem", which nothing else trusts.
    struct Tls
    {
        std::string certificateFixture = "tls/server.pem";
        std::string keyFixture = "tls/server.key";
    };

    // Starts the server; throws std::runtime_error when it cannot listen.
    TestServer();
    // The same on a given port of 127.0.0.1 (0: one the system picks).
    explicit TestServer(int port);
    // The same over TLS: url() gives "https://127.0.0.1:<port>...".
    explicit TestServer(const Tls& tls);
    // Stops the server: parked and delayed replies are let go, every thread joined.
    ~TestServer();

    TestServer(const TestServer&) = delete;
    TestServer& operator=(const TestServer&) = delete;

    int port() const;
    // "http://127.0.0.1:<port>" (https with TLS) followed by the target, kept as given.
    std::string url(const std::string& target = std::string()) const;

    // Sets the reply of a path (replacing an earlier one).
    void on(const std::string& path, Reply reply);
    // Sets a function that makes the reply of a path from the request.
    void on(const std::string& path, Responder responder);
    // Removes every route (the fallback stays).
    void clearRoutes();
    // Answers the paths that have no route (instead of 404); an empty
    // function restores the 404.
    void setFallback(Responder responder);

    // The recorded requests, in arrival order.
    std::vector<Request> requests() const;
    std::size_t requestCount() const;
    void clearRequests();
    // Waits until at least `count` requests have been recorded.
    bool waitForRequests(std::size_t count,
                         std::chrono::milliseconds timeout = std::chrono::seconds(300)) const;
    // Waits until the predicate holds for the recorded requests. It is
    // called under the server's lock: it must not call the server.
    bool waitUntil(const std::function<bool(const std::vector<Request>&)>& predicate,
                   std::chrono::milliseconds timeout = std::chrono::seconds(300)) const;

    // Replies parked by Reply::hold(): how many wait now, waiting for a count,
    // and letting all that wait now go (from then on they no longer count,
    // though their answers may still be on their way).
    std::size_t heldCount() const;
    bool waitForHeld(std::size_t count,
                     std::chrono::milliseconds timeout = std::chrono::seconds(300)) const;
    void releaseHeld();
    // Lets go only the replies parked now for requests to this path (its
    // runs of slashes made one, as the routes take it), so that a test
    // chooses which of two held requests is answered first.
    void releaseHeld(const std::string& path);
    // Requests parked by Reply::hold() whose client closed the connection
    // while they waited: given up (plain connections only; over TLS none
    // is counted); and waiting for a count of them (a client's own time
    // limit ending a transfer the shop holds back, say).
    std::size_t givenUpCount() const;
    bool waitForGivenUp(std::size_t count,
                        std::chrono::milliseconds timeout = std::chrono::seconds(300)) const;

    // Path of a file under the fixtures directory; throws std::runtime_error
    // for a name that leaves it (absolute, or with a ".." component) or when
    // no fixtures directory is known (ZJ_TEST_FIXTURES, else the source tree).
    static std::string fixturePath(const std::string& name);
    // The bytes of a fixture file; throws std::runtime_error when unreadable.
    static std::string fixture(const std::string& name);

    // Percent-decoding of URL text ('+' becomes a space when asked).
    static std::string decodeUrl(const std::string& text, bool plusAsSpace);
    // The path with every run of slashes made one ("//a///b" is "/a/b").
    static std::string collapseSlashes(const std::string& path);

private:
    void start(int port);

    struct Impl;
    std::unique_ptr<Impl> d;
};

#endif
