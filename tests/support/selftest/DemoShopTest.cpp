// The demo shop: every request kind answered, fixture hosts pointing back at
// the shop, generated pictures, overrides over the demo routes, the request
// log, and the program that serves it.

#include "tests/support/DemoShop.h"
#include "tests/support/selftest/ShopReplyJson.h"

#include "CAKit/drawing/CAImage.h"

#include <gtest/gtest.h>
#include <httplib.h>
#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <future>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// Tests the demo shop server the suite runs against. They check that each request kind with a path
// answers with its canned JSON reply, that hosts in replies are rewritten to the shop's own
// origin, and that picture paths give generated PNGs whose size and colour follow the path. They
// also check page paths, unknown paths, per-test overrides and restores, and the request log.
// Helpers at the top build clients, list request kinds, read pixels and parse the README table of
// the canned replies. The last part spawns the shop as its own program with pipes on standard
// output and error, reads the printed base URL and the log, signals it and collects its exit code;
// `environ` is passed so the child inherits this process's environment.
extern char** environ;

namespace {

using namespace std::chrono_literals;
using CAKit::CAImage;
using ShopReplyJson::collectStrings;
using ShopReplyJson::parseJson;

// A client of the shop that keeps nothing between requests.
std::unique_ptr<httplib::Client> clientOf(const TestServer& server)
{
    // With keep-alive off, each request opens its own connection, so a reset or cut-short reply in
    // one case cannot spoil the next request; the 10 s read timeout bounds a reply that never
    // comes.
    auto client = std::make_unique<httplib::Client>(server.url());
    client->set_keep_alive(false);
    client->set_read_timeout(10, 0);
    return client;
}


// The app's way of sending: the server base, then the path with its own
// leading slash.
std::string appTarget(ZJRequestType kind)
{
    // pathOf already starts with a slash, so for ZJRequestLogin this gives
    // "//app/appMemberLogin/login.do", the doubled slash the request log later shows.
    return "/" + DemoShop::pathOf(kind);
}

// Walks every number from 0 to kZJRequestTypeCount - 1 in ascending order and keeps those with a
// non-empty path, so kinds without a route never reach the tests that send requests.
std::vector<ZJRequestType> kindsWithPaths()
{
    std::vector<ZJRequestType> kinds;
    for (int32_t n = 0; n < kZJRequestTypeCount; ++n)
    {
        if (!DemoShop::pathOf(static_cast<ZJRequestType>(n)).empty())
        {
            kinds.push_back(static_cast<ZJRequestType>(n));
        }
    }
    return kinds;
}

// The decoded pixel at (x, y) of an RGB888 or RGBA8888 image.
DemoShop::Colour pixelAt(CAImage* image, unsigned x, unsigned y)
{
    // Step is 4 bytes for RGBA8888 and 3 for anything else, and rows are taken to have no padding.
    // For example, (1, 2) in a 300-wide RGB image starts at byte (2 * 300 + 1) * 3 = 1803; y is
    // widened to size_t before the multiply.
    const unsigned step = image->getPixelFormat() == CAKit::CAImagePixelFormat_RGBA8888 ? 4 : 3;
    const unsigned char* p = image->getData() + (static_cast<std::size_t>(y) * image->getPixelsWide() + x) * step;
    return DemoShop::Colour{p[0], p[1], p[2]};
}

std::string describe(const DemoShop::Colour& c)
{
    // Comparing these "r,g,b" texts instead of the Colour values makes a failed expectation print
    // readable numbers.
    return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
}

// Request kind -> canned reply name, from the table of the replies' README:
// "| 16 `ZJRequestMemberRegister`, 17 `ZJRequestLogin` | login | ..." and
// "| the command replies (5, 6, 15, 18-22, ...) | command | ...".
std::map<int, std::string> readmeKinds()
{
    // Trims spaces only, not tabs; a cell of nothing but spaces becomes empty.
    auto trim = [](const std::string& text) {
        const std::size_t first = text.find_first_not_of(' ');
        const std::size_t last = text.find_last_not_of(' ');
        return first == std::string::npos ? std::string() : text.substr(first, last - first + 1);
    };
    std::map<int, std::string> kinds;
    std::istringstream lines(TestServer::fixture("replies/README.md"));
    std::string line;
    // A row "| 16 `...`, 17 `...` | login | ..." splits on '|' into "", "16 `...`, 17 `...`",
    // "login", ...; cells[0] is the empty text before the first bar, so the numbers are in
    // cells[1] and the reply name in cells[2].
    while (std::getline(lines, line))
    {
        std::vector<std::string> cells;
        std::istringstream row(line);
        std::string cell;
        while (std::getline(row, cell, '|'))
        {
            cells.push_back(trim(cell));
        }
        // Only table rows whose second column is a lowercase name with underscores count; header
        // rows, "|---|" separator rows and prose lines are skipped here.
        if (line.empty() || line[0] != '|' || cells.size() < 3 || cells[2].empty()
            || cells[2].find_first_not_of("abcdefghijklmnopqrstuvwxyz_") != std::string::npos)
        {
            continue;
        }
        // When the cell has parentheses, only their inside is read, so "the command replies (5, 6,
        // 15, 18-22, ...)" becomes "5, 6, 15, 18-22, ...".
        std::string numbers = cells[1];
        const std::size_t open = numbers.find('(');
        if (open != std::string::npos)
        {
            numbers = numbers.substr(open + 1, numbers.find(')') - open - 1);
        }
        std::istringstream pieces(numbers);
        std::string piece;
        while (std::getline(pieces, piece, ','))
        {
            piece = trim(piece);
            // Pieces such as "..." are dropped; "16 `ZJRequestMemberRegister`" starts with a
            // digit, and stoi reads 16 and stops at the space.
            if (piece.empty() || !std::isdigit(static_cast<unsigned char>(piece[0])))
            {
                continue;
            }
            std::size_t used = 0;
            const int from = std::stoi(piece, &used);
            // For "18-22", stoi reads 18 with used = 2, piece[2] is '-', so to = 22 and kinds 18
            // to 22 all get the row's name; a later row naming the same number overwrites the
            // earlier one.
            const int to = used < piece.size() && piece[used] == '-' ? std::stoi(piece.substr(used + 1)) : from;
            for (int n = from; n <= to; ++n)
            {
                kinds[n] = cells[2];
            }
        }
    }
    return kinds;
}

TEST(DemoShop, EveryRequestKindGetsItsReplyWithErrorCode)
{
    DemoShop shop;
    auto client = clientOf(shop);
    const std::vector<ZJRequestType> kinds = kindsWithPaths();
    EXPECT_EQ(kinds.size(), static_cast<std::size_t>(kZJRequestTypeCount - 3));  // all but 42, 43, 62
    for (ZJRequestType kind : kinds)
    {
        SCOPED_TRACE("request kind " + std::to_string(kind));
        // Form POSTs for most, GETs with a query for the home lists: both answer.
        httplib::Result res = kind % 2 == 0
                                  ? client->Post(appTarget(kind), std::string("memberId=1&token=t"),
                                                 "application/x-www-form-urlencoded; charset=UTF-8")
                                  : client->Get((appTarget(kind) + "?page=1").c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        Json::Value reply;
        ASSERT_TRUE(parseJson(res->body, reply)) << res->body;
        ASSERT_TRUE(reply.isObject());
        EXPECT_TRUE(reply["errorCode"].isString());
        // The served body must equal the fixture file byte for byte once hosts are rewritten, so
        // serving changes nothing but the hosts.
        EXPECT_EQ(res->body, shop.rewriteHosts(TestServer::fixture("replies/" + DemoShop::fixtureOf(kind) + ".json")));
    }
    // Exactly one request went out per kind, so a retry or any extra logged request makes the
    // count differ.
    EXPECT_EQ(shop.requestCount(), kinds.size());

    // The README of the canned replies maps request kinds to files: the shop
    // follows it, and kinds it leaves out (2, 8, 9) get the command reply.
    const std::map<int, std::string> documented = readmeKinds();
    // A floor of 60 parsed numbers catches a change in the README's table layout that would leave
    // the parser finding nothing and the loop below checking nothing.
    ASSERT_GE(documented.size(), 60u);
    for (ZJRequestType kind : kinds)
    {
        auto it = documented.find(kind);
        // Kinds the README does not list must fall back to the "command" reply.
        EXPECT_EQ(DemoShop::fixtureOf(kind), it == documented.end() ? "command" : it->second)
            << "request kind " << kind;
    }
    for (int kind : {2, 8, 9})
    {
        EXPECT_EQ(documented.count(kind), 0u);
    }
    // Pathless kinds and out-of-range values, -1 among them, get neither a reply name nor a path.
    for (ZJRequestType kind : {ZJRequestNoPath42, ZJRequestNoPath43, ZJRequestNoPath62,
                               static_cast<ZJRequestType>(75), static_cast<ZJRequestType>(-1)})
    {
        EXPECT_EQ(DemoShop::fixtureOf(kind), "") << kind;
        EXPECT_EQ(DemoShop::pathOf(kind), "") << kind;
    }
    EXPECT_EQ(DemoShop::pathOf(ZJRequestLogin), "/app/appMemberLogin/login.do");
}

TEST(DemoShop, FixtureUrlsLeadBackToTheShop)
{
    DemoShop shop;
    auto client = clientOf(shop);
    const std::string origin = shop.url();
    std::size_t absolute = 0;
    std::set<std::string> pictures;
    for (ZJRequestType kind : kindsWithPaths())
    {
        httplib::Result res = client->Post(appTarget(kind), std::string(), "application/x-www-form-urlencoded");
        ASSERT_TRUE(res);
        Json::Value reply;
        ASSERT_TRUE(parseJson(res->body, reply));
        std::vector<std::string> texts;
        collectStrings(reply, texts);
        for (const std::string& text : texts)
        {
            // rfind(prefix, 0) == 0 is a prefix test: every absolute URL in any reply must start
            // with the shop's origin followed by a slash.
            if (text.rfind("http", 0) == 0)
            {
                ++absolute;
                EXPECT_EQ(text.rfind(origin + "/", 0), 0u) << text;
                if (DemoShop::isPicturePath(text))
                {
                    // Cutting off the origin leaves "/head/1.jpg" for origin + "/head/1.jpg", the
                    // same form the relative paths are stored in, so the set holds each picture
                    // once.
                    pictures.insert(text.substr(origin.size()));
                }
            }
            else if (text.rfind("/", 0) == 0 && DemoShop::isPicturePath(text))
            {
                pictures.insert(text);  // relative: the app puts the server base before it
            }
        }
    }
    EXPECT_GE(absolute, 5u);  // the seckill picture, head pictures, links
    EXPECT_GE(pictures.size(), 20u);
    // Every picture the replies name is there, as the app asks for it.
    for (const std::string& path : pictures)
    {
        // Each stored path already starts with '/', so the request goes to "//head/1.jpg", the way
        // the app joins the server base and a path.
        httplib::Result res = client->Get(("/" + path).c_str());
        ASSERT_TRUE(res) << path;
        EXPECT_EQ(res->status, 200) << path;
        EXPECT_EQ(res->get_header_value("Content-Type"), "image/png") << path;
    }
    // The files themselves are left as they are.
    EXPECT_NE(TestServer::fixture("replies/home_seckill.json").find("http://shop.example.com/"), std::string::npos);

    struct Case
    {
        const char* text;
        std::string rewritten;
    };
    const Case cases[] = {
        {R"({"a":"http://img.example.com/head/1.jpg"})", R"({"a":")" + origin + R"(/head/1.jpg"})"},
        {"https://shop.example.com:8443/x?y=http://z.example.com", origin + "/x?y=" + origin},
        {R"("http:\/\/shop.example.com\/p.png")", "\"" + origin + R"(\/p.png")"},
        {"http://", "http://"},
        {"http and https: words", "http and https: words"},
        {"xhttp://host/ stays", "xhttp://host/ stays"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(shop.rewriteHosts(c.text), c.rewritten) << c.text;
    }
}

TEST(DemoShop, GeneratedPicturesDecodeWithTheColourOfTheirPath)
{
    DemoShop shop;
    auto client = clientOf(shop);
    struct Case
    {
        const char* target;
        unsigned width;
        unsigned height;
    };
    // Size comes from a WxH pair between separators, as in "_300x200." or "/64x32/"; the extension
    // is matched in any case and the query is ignored. Sides of 0 or 5000 fall back to 240x240.
    const Case cases[] = {
        {"//upload/ad/banner1.jpg", 240, 240},
        {"/upload/goods/1001_300x200.jpg", 300, 200},
        {"/pic/64x32/a.PNG?v=2", 64, 32},
        {"/head/315.jpeg", 240, 240},
        {"/x/a_0x10.gif", 240, 240},      // sides out of range: the default
        {"/x/a_5000x10.webp", 240, 240},
        {"/x/ax3x4.jpg", 240, 240},       // not between separators
    };
    std::vector<DemoShop::Colour> colours;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        httplib::Result res = client->Get(c.target);
        ASSERT_TRUE(res);
        ASSERT_EQ(res->status, 200);
        // The decoded image is released by hand with release() once its pixels have been checked.
        CAImage* image = new CAImage();
        ASSERT_TRUE(image->decodeImageData(reinterpret_cast<const unsigned char*>(res->body.data()),
                                           res->body.size()));
        EXPECT_EQ(image->getPixelsWide(), c.width);
        EXPECT_EQ(image->getPixelsHigh(), c.height);
        const DemoShop::Colour expected = DemoShop::pictureColour(c.target);
        // Top-left, centre and bottom-right must all show the path's colour, so the picture is one
        // flat colour.
        for (auto corner : {std::make_pair(0u, 0u), std::make_pair(c.width / 2, c.height / 2),
                            std::make_pair(c.width - 1, c.height - 1)})
        {
            DemoShop::Colour seen = pixelAt(image, corner.first, corner.second);
            EXPECT_EQ(describe(seen), describe(expected));
        }
        image->release();
        // Never grey, white or black: a picture is told from a placeholder.
        const int high = std::max({expected.r, expected.g, expected.b});
        const int low = std::min({expected.r, expected.g, expected.b});
        EXPECT_GE(high - low, 100);
        colours.push_back(expected);
    }

    // One path, one colour, however the slashes and query fall; different
    // pictures of a screen differ clearly.
    EXPECT_EQ(DemoShop::pictureColour("//upload/ad/banner1.jpg"), DemoShop::pictureColour("/upload/ad/banner1.jpg?x=1"));
    // Six pictures of one screen must give at least 4 distinct colours, so neighbouring pictures
    // are seldom alike.
    std::set<std::string> distinct;
    const char* const screenful[] = {"/upload/ad/banner1.jpg", "/upload/ad/banner2.jpg", "/upload/ad/banner3.jpg",
                                     "/upload/goods/1001.jpg", "/upload/goods/1002.jpg", "/upload/goods/1003.jpg"};
    for (const char* path : screenful)
    {
        distinct.insert(describe(DemoShop::pictureColour(path)));
    }
    EXPECT_GE(distinct.size(), 4u);
    // Compares each pair of the case colours; equal colours are let through, but different ones
    // must differ by at least 30 in some channel.
    for (std::size_t i = 0; i < colours.size(); ++i)
    {
        for (std::size_t j = i + 1; j < colours.size(); ++j)
        {
            if (colours[i] != colours[j])
            {
                const int gap = std::max({std::abs(colours[i].r - colours[j].r), std::abs(colours[i].g - colours[j].g),
                                          std::abs(colours[i].b - colours[j].b)});
                EXPECT_GE(gap, 30) << describe(colours[i]) << " vs " << describe(colours[j]);
            }
        }
    }
}

TEST(DemoShop, UnknownPathsGet404)
{
    DemoShop shop;
    auto client = clientOf(shop);
    // Covers the root, a folder, a bare extension, a picture path with more after it, and a
    // parent-directory path pointing at the fixture files; each gets the same 404 body.
    for (const char* target : {"/", "/nothing", "/app/unknown.do", "/upload/readme.txt", "/upload/", "/.jpg",
                               "/upload/a.jpg/more", "/../tests/fixtures/replies/cart.json"})
    {
        SCOPED_TRACE(target);
        httplib::Result res = client->Get(target);
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 404);
        EXPECT_EQ(res->body, "not found");
    }
}

// The title a page's script sets (`document.title = "..."` inside its
// <script> element), empty when it sets none.
std::string scriptTitle(const std::string& html)
{
    // The search for the close tag starts at the open tag. When that is npos the find also returns
    // npos, and the function returns empty; only the first script element is looked at.
    const std::size_t open = html.find("<script>");
    const std::size_t close = html.find("</script>", open);
    if (open == std::string::npos || close == std::string::npos)
    {
        return std::string();
    }
    const std::string script = html.substr(open, close - open);
    const std::string set = "document.title = \"";
    const std::size_t at = script.find(set);
    // The title ends at the first quote after `document.title = "`, so an escaped quote inside a
    // title would cut it short.
    const std::size_t end = at == std::string::npos ? at : script.find('"', at + set.size());
    return end == std::string::npos ? std::string() : script.substr(at + set.size(), end - at - set.size());
}

// The target of a page's first link, empty when it has none.
std::string firstLink(const std::string& html)
{
    const std::string href = "href=\"";
    // Any first href in the page is taken, wherever it stands.
    const std::size_t at = html.find(href);
    const std::size_t end = at == std::string::npos ? at : html.find('"', at + href.size());
    return end == std::string::npos ? std::string() : html.substr(at + href.size(), end - at - href.size());
}

TEST(DemoShop, PagePathsAnswerPagesOfTheShopAndNothingElseDoes)
{
    DemoShop shop;
    auto client = clientOf(shop);
    // The page the canned advert links to, as the app gets it from the shop.
    Json::Value adverts;
    // demoReply gives the reply without a network request; its first advert's linkSrc must already
    // point at this shop.
    ASSERT_TRUE(parseJson(shop.demoReply(ZJRequestGetIndexAdvertisingList).body, adverts));
    const std::string advertLink = adverts["indexAdvertisingList"][0]["linkSrc"].asString();
    ASSERT_EQ(advertLink.rfind(shop.url() + "/", 0), 0u) << advertLink;

    const std::string html = "text/html; charset=UTF-8";
    const std::string plain = "text/plain; charset=UTF-8";
    const std::string json = "application/json; charset=UTF-8";
    struct Case
    {
        std::string target;
        int status;
        std::string contentType;
        std::string title;  // of a page
    };
    // A page path with encoded markup in the path and query still gets the generic page, and
    // "zjmark" must not show up in the body. ".." segments and trailing segments after a page are
    // refused, and a JSON route still answers a plain GET with its demo reply.
    const Case cases[] = {
        // As the app asks for them: the server base, then the page's path.
        {"//mobile/index/secKillPage.htm", 200, html, "限时抢购"},
        {"//app/spec/xbead.html", 200, html, "积分规则"},
        {"//app/spec/redpage.html?from=app", 200, html, "红包使用规则"},
        {advertLink.substr(shop.url().size()), 200, html, "商城活动"},
        // Any other page path; nothing of the request reaches the page.
        {"/wap/%3Cb%3Ezjmark%3C%2Fb%3E.HTML?q=%3Cscript%3Ezjmark", 200, html, "商城活动"},
        {"/app/unknown.do", 404, plain, ""},
        {"/nothing", 404, plain, ""},
        {"/app/spec/../spec/xbead.html", 404, plain, ""},
        {"/app/spec/xbead.html/more", 404, plain, ""},
        {appTarget(ZJRequestGetHotSearch), 200, json, ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.target);
        httplib::Result res = client->Get(c.target.c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->get_header_value("Content-Type"), c.contentType);
        // Refused paths answer as plain text with the body "not found".
        if (c.contentType == plain)
        {
            EXPECT_EQ(res->body, "not found");
            continue;
        }
        if (c.contentType == json)
        {
            EXPECT_EQ(res->body, shop.demoReply(ZJRequestGetHotSearch).body);
            continue;
        }
        EXPECT_EQ(scriptTitle(res->body), c.title);
        EXPECT_EQ(res->body.find("zjmark"), std::string::npos);
        // Its link leads to another page of the shop.
        const std::string link = firstLink(res->body);
        ASSERT_EQ(link.rfind("/", 0), 0u) << link;
        httplib::Result next = client->Get(link.c_str());
        ASSERT_TRUE(next) << link;
        EXPECT_EQ(next->status, 200) << link;
        EXPECT_EQ(next->get_header_value("Content-Type"), html) << link;
        EXPECT_NE(scriptTitle(next->body), "") << link;
        EXPECT_NE(scriptTitle(next->body), c.title) << link;
    }
}

TEST(DemoShop, PerTestOverridesWinAndRestore)
{
    DemoShop shop;
    auto client = clientOf(shop);
    const std::string login = appTarget(ZJRequestLogin);
    const std::string picture = "/upload/ad/banner1.jpg";
    // Taken before any override so the restore cases can compare against the untouched demo reply.
    const std::string demoLogin = shop.demoReply(ZJRequestLogin).body;

    struct Case
    {
        const char* name;
        std::function<void()> set;
        std::string target;
        int status;       // 0: the transfer fails
        std::string body;
    };
    const std::string png = DemoShop::picturePng(picture);
    // The cases run in order on one shop, so each builds on the last. A new override on the login
    // kind replaces the previous one, the "restored" cases undo what earlier cases set, and a
    // failure part-way leaves later cases seeing earlier state.
    const Case cases[] = {
        {"status and body",
         [&] { shop.on(ZJRequestLogin, TestServer::Reply::json(R"({"errorCode":"NOLOGIN"})", 500)); }, login, 500,
         R"({"errorCode":"NOLOGIN"})"},
        {"by path", [&] { shop.on("/app/appMemberLogin/login.do", TestServer::Reply::text("plain")); }, login, 200,
         "plain"},
        {"responder",
         [&] {
             // The responder is called per request, and here field("account") reads the query of a
             // GET, so "?account=n" comes back as the errorCode.
             shop.on(ZJRequestLogin, [](const TestServer::Request& r) {
                 return TestServer::Reply::json("{\"errorCode\":\"" + r.field("account") + "\"}");
             });
         },
         login + "?account=n", 200, R"({"errorCode":"n"})"},
        {"connection reset", [&] { shop.on(ZJRequestLogin, TestServer::Reply::connectionReset()); }, login, 0, ""},
        {"cut short", [&] { shop.on(ZJRequestLogin, shop.demoReply(ZJRequestLogin).cutShort(5)); }, login, 0, ""},
        {"picture replaced", [&] { shop.on(picture, TestServer::Reply::text("not a picture", 200, "image/png")); },
         "/" + picture, 200, "not a picture"},
        {"picture cut short", [&] { shop.on(picture, DemoShop::pictureReply(picture).cutShort(30)); }, picture, 0,
         ""},
        {"restored kind", [&] { shop.restore(ZJRequestLogin); }, login, 200, demoLogin},
        {"restored picture", [&] { shop.restore(picture); }, "/" + picture, 200, png},
        {"restored by path",
         [&] {
             // Restoring by a path written with a doubled leading slash still clears the override
             // set by kind, so both forms name the same route.
             shop.on(ZJRequestLogin, TestServer::Reply::empty(204));
             shop.restore("//app/appMemberLogin/login.do");
         },
         login, 200, demoLogin},
        {"all restored",
         [&] {
             shop.on(ZJRequestLogin, TestServer::Reply::empty(204));
             shop.on("/extra.do", TestServer::Reply::empty(204));
             // restoreRoutes drops every override, including the added "/extra.do" route, which
             // then falls through to the 404 reply.
             shop.restoreRoutes();
         },
         "/extra.do", 404, "not found"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        c.set();
        httplib::Result res = client->Get(c.target.c_str());
        // Status 0 stands for a transfer with no result: the connection was reset, or the body
        // ended before its announced length.
        if (c.status == 0)
        {
            EXPECT_FALSE(res);
            continue;
        }
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, c.status);
        EXPECT_EQ(res->body, c.body);
    }
    // After all cases, login answers with the demo reply again.
    EXPECT_EQ(client->Get(login.c_str())->body, demoLogin);

    // The demo reply held, then let go; and delayed.
    shop.on(ZJRequestGoodsDetail, shop.demoReply(ZJRequestGoodsDetail).hold());
    auto held = std::async(std::launch::async, [&] { return clientOf(shop)->Get(appTarget(ZJRequestGoodsDetail).c_str()); });
    ASSERT_TRUE(shop.waitForHeld(1, 5s));
    EXPECT_EQ(held.wait_for(50ms), std::future_status::timeout);
    shop.releaseHeld();
    httplib::Result released = held.get();
    ASSERT_TRUE(released);
    EXPECT_EQ(released->body, shop.demoReply(ZJRequestGoodsDetail).body);

    // after(200ms) delays the reply, so the measured round trip is at least 200 ms.
    shop.on(ZJRequestGoodsDetail, shop.demoReply(ZJRequestGoodsDetail).after(200ms));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(client->Get(appTarget(ZJRequestGoodsDetail).c_str())->status, 200);
    EXPECT_GE(std::chrono::steady_clock::now() - start, 200ms);

    // A kind without a path cannot be overridden; on throws invalid_argument instead.
    EXPECT_THROW(shop.on(ZJRequestNoPath42, TestServer::Reply::empty()), std::invalid_argument);
}

TEST(DemoShop, RequestLogByKind)
{
    DemoShop shop;
    auto client = clientOf(shop);
    // The password is sent URL-encoded as "a%26b", and the log must hold it decoded as "a&b".
    client->Post(appTarget(ZJRequestLogin), std::string("account=13800000000&password=a%26b"),
                 "application/x-www-form-urlencoded; charset=UTF-8");
    client->Get("//upload/goods/1001.jpg");
    // Each item is name, content, filename and content type. The file content is given with an
    // explicit length of 6 so its bytes, "\r\n" included, are checked exactly.
    httplib::MultipartFormDataItems items = {
        {"memberId", "7", "", ""},
        {"filepath", std::string("\x89PNG\r\n", 6), "head.png", "application/octet-stream"},
    };
    client->Post(appTarget(ZJRequestSaveHeadImg), items);
    client->Get(appTarget(ZJRequestLogin).c_str());

    ASSERT_TRUE(shop.waitForRequestsOf(ZJRequestLogin, 2, 5s));
    // Only two login requests were sent, so waiting for a third fails once 20 ms are up.
    EXPECT_FALSE(shop.waitForRequestsOf(ZJRequestLogin, 3, 20ms));
    std::vector<TestServer::Request> logins = shop.requestsOf(ZJRequestLogin);
    ASSERT_EQ(logins.size(), 2u);
    EXPECT_EQ(logins[0].method, "POST");
    // The target is logged as sent, doubled slash included.
    EXPECT_EQ(logins[0].target, "//app/appMemberLogin/login.do");
    EXPECT_EQ(logins[0].field("account"), "13800000000");
    EXPECT_EQ(logins[0].field("password"), "a&b");
    EXPECT_EQ(logins[1].method, "GET");

    std::vector<TestServer::Request> uploads = shop.requestsOf(ZJRequestSaveHeadImg);
    ASSERT_EQ(uploads.size(), 1u);
    EXPECT_EQ(uploads[0].partNames(), (std::vector<std::string>{"memberId", "filepath"}));
    ASSERT_NE(uploads[0].part("filepath"), nullptr);
    EXPECT_EQ(uploads[0].part("filepath")->filename, "head.png");
    EXPECT_EQ(uploads[0].part("filepath")->content, std::string("\x89PNG\r\n", 6));

    // Picture requests are logged apart from request kinds; a pathless kind's log stays empty.
    std::vector<TestServer::Request> pictures = shop.pictureRequests();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].target, "//upload/goods/1001.jpg");
    EXPECT_TRUE(shop.requestsOf(ZJRequestNoPath42).empty());
}

TEST(DemoShop, ListensOnAGivenPortOnly)
{
    // The probe takes a free port, so building a DemoShop on it throws while the probe lives; when
    // the block ends the probe is gone and the same port can be listened on.
    int port = 0;
    {
        TestServer probe;
        port = probe.port();
        EXPECT_THROW(DemoShop{port}, std::runtime_error);  // taken
    }
    DemoShop shop(port);
    EXPECT_EQ(shop.port(), port);
    // baseUrl ends with a slash, unlike url(), which the other tests join with "/".
    EXPECT_EQ(shop.baseUrl(), "http://127.0.0.1:" + std::to_string(port) + "/");
}

// ---------------------------------------------------------------- the program

struct Program
{
    // pid stays -1 when a pipe or the spawn fails.
    pid_t pid = -1;
    int out = -1;  // its standard output
    int err = -1;  // its standard error
};

Program startProgram(const std::vector<std::string>& args)
{
    Program p;
    int outPipe[2];
    int errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0)
    {
        return p;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, the pipes' write ends become descriptors 1 and 2, and the read ends are closed
    // so only the parent reads.
    posix_spawn_file_actions_adddup2(&actions, outPipe[1], 1);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, outPipe[0]);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    std::vector<char*> argv;
    // posix_spawn takes non-const char* arguments, so the program path and argument copies are
    // kept alive in local strings until the spawn returns.
    std::string program = ZJ_DEMOSHOP_PROGRAM;
    argv.push_back(program.data());
    std::vector<std::string> copies = args;
    for (std::string& a : copies)
    {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);
    // posix_spawn uses the path exactly as given, without a PATH search.
    if (posix_spawn(&p.pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
    {
        p.pid = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The parent closes its write ends so a read returns end-of-file once the child exits; if they
    // stayed open, readAll would wait out its full 30 s.
    close(outPipe[1]);
    close(errPipe[1]);
    p.out = outPipe[0];
    p.err = errPipe[0];
    return p;
}

// One line from the descriptor (without its newline), waiting up to 30 s.
std::string readLine(int fd)
{
    std::string line;
    char c = 0;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fd, POLLIN, 0};
        // Polls in 100 ms slices until the deadline. On timeout, end of file or a read error, the
        // part of the line read so far is returned.
        if (poll(&p, 1, 100) <= 0)
        {
            continue;
        }
        // One byte at a time, so nothing after the newline is taken from the pipe.
        if (read(fd, &c, 1) != 1 || c == '\n')
        {
            break;
        }
        line.push_back(c);
    }
    return line;
}

// Everything until the other end closes, waiting up to 30 s.
std::string readAll(int fd)
{
    std::string text;
    char buffer[4096];
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (std::chrono::steady_clock::now() < deadline)
    {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 100) <= 0)
        {
            continue;
        }
        // read returns 0 once every writer has closed its end, which ends the text.
        ssize_t n = read(fd, buffer, sizeof(buffer));
        if (n <= 0)
        {
            break;
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    return text;
}

// Its exit code (128 + the signal when killed); a program still running is
// killed first.
int finish(Program& p)
{
    int status = 0;
    // WNOHANG reaps a child that has already exited. Otherwise it is sent SIGKILL and waited for,
    // so a hung program reports 128 + 9 = 137.
    if (waitpid(p.pid, &status, WNOHANG) != p.pid)
    {
        kill(p.pid, SIGKILL);
        waitpid(p.pid, &status, 0);
    }
    close(p.out);
    close(p.err);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

TEST(DemoShopProgram, PrintsItsBaseServesAndStopsOnSignal)
{
    // The demo catalogue by default, the tests' canned replies on request.
    struct Case
    {
        std::vector<std::string> args;
        DemoShop::Replies replies;
    };
    const std::string catalogued = "/upload/goods/1001/main_400x400.jpg";
    // Runs twice: with no arguments against Replies::Catalogue and with "--fixtures" against
    // Replies::Fixtures. An in-process DemoShop built with the same Replies supplies the expected
    // bodies.
    for (const Case& c : {Case{{}, DemoShop::Replies::Catalogue}, Case{{"--fixtures"}, DemoShop::Replies::Fixtures}})
    {
        SCOPED_TRACE(c.args.empty() ? "catalogue" : c.args[0]);
        Program p = startProgram(c.args);
        ASSERT_GT(p.pid, 0);
        const std::string base = readLine(p.out);
        ASSERT_EQ(base.rfind("http://127.0.0.1:", 0), 0u) << base;
        ASSERT_EQ(base.back(), '/');

        DemoShop same(c.replies);
        // httplib wants a base without a trailing slash, so the last character is dropped.
        httplib::Client client(base.substr(0, base.size() - 1));
        httplib::Result res = client.Get(("/" + DemoShop::pathOf(ZJRequestGetHotSearch)).c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->status, 200);
        EXPECT_EQ(res->body, same.demoReply(ZJRequestGetHotSearch).body);
        res = client.Get("/upload/goods/1001.jpg");
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, DemoShop::picturePng("/upload/goods/1001.jpg"));
        res = client.Get(catalogued.c_str());
        ASSERT_TRUE(res);
        EXPECT_EQ(res->body, same.servedPicture(catalogued).body);

        // SIGTERM must end the program with exit code 0. Its standard error is read to the end
        // first, and it closes when the program exits.
        kill(p.pid, SIGTERM);
        const std::string log = readAll(p.err);
        EXPECT_EQ(finish(p), 0);
        // Log lines read "METHOD target status", with the target as requested, so the doubled
        // slash of the hot-search path shows up here.
        EXPECT_NE(log.find("GET //appindexpage/getHotSearch.do 200"), std::string::npos) << log;
        EXPECT_NE(log.find("GET /upload/goods/1001.jpg 200"), std::string::npos) << log;
    }
}

TEST(DemoShopProgram, RefusesBadOptionsAndATakenPort)
{
    // taken keeps a port busy so the first case cannot listen on it. A listen failure exits with 1
    // and a bad option exits with 2, always with nothing on standard output and the message on
    // standard error.
    TestServer taken;
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        const char* message;
    };
    // 70000 is above the highest TCP port, 65535; "--port" followed by "x" as a separate argument
    // is also refused as a bad port.
    const Case cases[] = {
        {{"--port=" + std::to_string(taken.port())}, 1, "cannot listen"},
        {{"--port=70000"}, 2, "bad port"},
        {{"--port", "x"}, 2, "bad port"},
        {{"--open-files"}, 2, "unknown option"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.args[0]);
        Program p = startProgram(c.args);
        ASSERT_GT(p.pid, 0);
        const std::string out = readAll(p.out);
        const std::string err = readAll(p.err);
        EXPECT_EQ(finish(p), c.exitCode);
        EXPECT_EQ(out, "");
        EXPECT_NE(err.find(c.message), std::string::npos) << err;
    }
}

} // namespace
