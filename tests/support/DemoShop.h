#ifndef ZJ_TESTS_SUPPORT_DEMOSHOP_H
#define ZJ_TESTS_SUPPORT_DEMOSHOP_H

// The demo shop: a loopback shop server that answers every request kind of
// the app's request table, for the screen tests and for running the app by
// hand (the program zj_demoshop, scripts/demo).
//
// It is a TestServer (127.0.0.1, a port the system picks unless one is given)
// with these demo routes:
//
// - the path of each request kind (getRequestUrl without the server base)
//   answers, for any method, the kind's canned reply from
//   tests/fixtures/replies/ (fixtureOf), else the command reply "command";
//   every "http://host[:port]" in the reply text is rewritten to the shop
//   itself when it is served, so picture and link URLs lead back here (the
//   fixture files are never changed). A shop made with Replies::Catalogue
//   answers from the demo catalogue instead (DemoCatalogue: a shop's goods,
//   member and figures, worked out from each request's fields); that is
//   the shop zj_demoshop runs;
// - any other path whose last segment ends in a picture extension (.jpg,
//   .jpeg, .png, .gif, .webp, .bmp, any letter case) answers a generated PNG:
//   one opaque colour taken from the path (pictureColour), at the size the
//   path names ("_300x200" or "/300x200/" anywhere in it; each side 1 to
//   2048) or 240 x 240. With the catalogue, a picture it names carries the
//   name of what it shows, drawn on its colour (DemoPicture). Nothing is
//   read from disk by a request's path;
// - any other path of a web page (isPagePath: its last segment ends in ".htm"
//   or ".html", any letter case, or it is the page an advert of the canned
//   advert reply links to, such as "/app/meeting.do"; never one with a "."
//   or ".." segment) answers a small page of the shop, text/html in UTF-8:
//   a heading, a line of text, a script that sets document.title and a link
//   to another page of the shop. The flash sale
//   ("/mobile/index/secKillPage.htm", "限时抢购"), the points rules
//   ("/app/spec/xbead.html", "积分规则"), the red packet rules
//   ("/app/spec/redpage.html", "红包使用规则") and the shop's home page
//   ("/mobile/index/index.htm", "母婴商城"), the new member page
//   ("/mobile/activity/newmember.htm", "新人专享"), the registration page
//   ("/mobile/member/register.htm", "注册会员") and the goods page of the web
//   shop ("/mobile/goods/detail.htm", "商品详情") have pages of their own,
//   every other page path the same one ("商城活动"). Nothing of the request
//   is put into a page;
// - everything else gets 404 "not found".
//
//   DemoShop shop;
//   setenv("ZJ_SERVER_BASE", shop.baseUrl().c_str(), 1);   // "http://127.0.0.1:<port>/"
//   DemoShop demo(DemoShop::Replies::Catalogue);            // the demo's shop
//
//   // Per test, on top of the demo routes (TestServer::on by path works too):
//   shop.on(ZJRequestLogin, TestServer::Reply::json(R"({"errorCode":"NOLOGIN","errorText":"x"})"));
//   shop.on(ZJRequestGoodsDetail, shop.demoReply(ZJRequestGoodsDetail).hold());
//   shop.on(ZJRequestShoppingCart, TestServer::Reply::connectionReset());
//   shop.on("/upload/ad/banner1.jpg", DemoShop::pictureReply("/upload/ad/banner1.jpg").cutShort(40));
//   shop.restore(ZJRequestLogin);   // back to the demo reply
//   shop.restoreRoutes();           // every route back to the demo ones
//
//   // The request log (TestServer's), by request kind:
//   ASSERT_TRUE(shop.waitForRequestsOf(ZJRequestLogin, 1));
//   TestServer::Request login = shop.requestsOf(ZJRequestLogin).back();
//   EXPECT_EQ(login.field("account"), "13800000000");
//
// Requests reach the kind's route whether they name the path with one slash
// or two ("//app/x.do", as the app sends it). All member functions may be
// called from any thread.

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/common/ZJRequestType.h"
#include "tests/support/TestServer.h"

class DemoCatalogue;

class DemoShop : public TestServer
{
public:
    // What the request kinds answer: the canned replies of the tests, or
    // the demo catalogue.
    enum class Replies
    {
        Fixtures,
        Catalogue,
    };

    // One opaque colour of a generated picture.
    struct Colour
    {
        std::uint8_t r = 0;
        std::uint8_t g = 0;
        std::uint8_t b = 0;

        bool operator==(const Colour& other) const { return r == other.r && g == other.g && b == other.b; }
        bool operator!=(const Colour& other) const { return !(*this == other); }
    };

    // Width and height of a generated picture, in pixels.
    struct Size
    {
        int width = 0;
        int height = 0;
    };

    static constexpr int kDefaultPictureSide = 240;
    static constexpr int kMaxPictureSide = 2048;

    // Starts the shop on 127.0.0.1 (port 0: one the system picks). Throws
    // std::runtime_error when it cannot listen or a canned reply is missing.
    explicit DemoShop(int port = 0);
    explicit DemoShop(Replies replies, int port = 0);
    // Clears the served hook; the server stops in TestServer's destructor.
    ~DemoShop();

    // What ZJ_SERVER_BASE takes: "http://127.0.0.1:<port>/".
    std::string baseUrl() const;

    // The path of a request kind as the routes know it ("/app/appMemberLogin/login.do"),
    // empty for kinds without one.
    static std::string pathOf(ZJRequestType kind);
    // The name of the canned reply of a kind ("login", "command"); empty for
    // kinds without a path.
    static std::string fixtureOf(ZJRequestType kind);
    // The kind's demo reply as it is served now (hosts rewritten); with the
    // catalogue, its answer to a request without fields.
    TestServer::Reply demoReply(ZJRequestType kind) const;
    // The catalogue the shop answers from; null for the canned replies.
    DemoCatalogue* catalogue() const;
    // Any fixture text with every URL host rewritten to this shop.
    std::string rewriteHosts(const std::string& text) const;

    // Overrides and restores (by path: TestServer::on and restore(path)).
    using TestServer::on;
    void on(ZJRequestType kind, Reply reply);
    void on(ZJRequestType kind, Responder responder);
    void restore(ZJRequestType kind);
    void restore(const std::string& path);
    // Drops every route set by a test and puts the demo routes back.
    void restoreRoutes();

    // Generated pictures: whether a path is one, its colour, its size, its
    // PNG bytes and a reply carrying them (paths with one slash or two give
    // the same picture; the query is not part of the path).
    static bool isPicturePath(const std::string& path);
    static Colour pictureColour(const std::string& path);
    static Size pictureSize(const std::string& path);
    static std::string picturePng(const std::string& path);
    static TestServer::Reply pictureReply(const std::string& path);
    // The picture as this shop serves it: with the catalogue's label on it
    // when the catalogue names the path.
    TestServer::Reply servedPicture(const std::string& path) const;

    // Whether a path is one of the shop's web pages (doubled slashes and the
    // query as for pictures).
    static bool isPagePath(const std::string& path);

    // The recorded requests that went to a kind's path, in arrival order,
    // and waiting for a count of them (real time, bounded).
    std::vector<Request> requestsOf(ZJRequestType kind) const;
    bool waitForRequestsOf(ZJRequestType kind, std::size_t count,
                           std::chrono::milliseconds timeout = std::chrono::seconds(300)) const;
    // The recorded requests for generated pictures, in arrival order.
    std::vector<Request> pictureRequests() const;

    // Called after each answer made by a demo route (not by an override),
    // on the serving thread; for the program's console log.
    using ServedHook = std::function<void(const Request& request, int status)>;
    void setServedHook(ServedHook hook);

private:
    // What the routes' functions share; they hold it themselves, so an answer
    // still being made while the shop goes never reaches a destroyed member.
    struct State;

    void installRoutes();
    Responder kindResponder(ZJRequestType kind) const;

    std::shared_ptr<State> m_state;
};

#endif
