/*
 * Runs a test HTTP server, built on `TestServer`, that plays the shop backend. Each request kind
 * with a URL path gets a route that answers either a canned JSON fixture, with its http origins
 * rewritten to this server's, or the `DemoCatalogue`'s answer. Every other path falls through to
 * `otherPath`, which serves generated pictures, small web pages or a 404. The responders share one
 * `State` through `shared_ptr`, which holds the served hook, the catalogue and the
 * labelled-picture cache. A picture's colour and size come from its path alone, so one URL always
 * yields the same picture.
 */
#include "tests/support/DemoShop.h"

#include "tests/support/DemoCatalogue.h"
#include "tests/support/DemoPicture.h"

#include <json/json.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>

namespace {

// The canned reply of each request kind that has one of its own; every other
// kind with a path answers the command reply.
struct KindFixture
{
    ZJRequestType kind;
    const char* fixture;
};

// Several kinds may share one fixture; a kind that has a path but no entry here answers
// `kCommandFixture`.
const KindFixture kKindFixtures[] = {
    {ZJRequestGetIndexAdvertisingList, "home_ad"},
    {ZJRequestGetSecKillPic, "home_seckill"},
    {ZJRequestGetMeetingInfo, "home_meeting"},
    {ZJRequestGetIndexFloorInfo, "home_floor"},
    {ZJRequestGetChildrenMeetingInfo, "activity_detail"},
    {ZJRequestGetMainCategory, "category_main"},
    {ZJRequestGetBranchCategory, "category_branch"},
    {ZJRequestGetHotSearch, "hot_search"},
    {ZJRequestQueryGoodsByName, "search_goods"},
    {ZJRequestFaceByGoodsByName, "search_filter"},
    {ZJRequestMemberRegister, "login"},
    {ZJRequestLogin, "login"},
    {ZJRequestGoodsDetail, "goods_detail"},
    {ZJRequestGetEvaluateList, "evaluate_list"},
    {ZJRequestBuyRightNow, "fill_order"},
    {ZJRequestCountShopCart, "fill_order"},
    {ZJRequestShoppingCart, "cart"},
    {ZJRequestChangeCheckProduct, "cart_price"},
    {ZJRequestGetRedPacketListCount, "red_packet_list"},
    {ZJRequestGetRedPacketList, "red_packet_list"},
    {ZJRequestGetNearShop, "near_shop"},
    {ZJRequestGetPostAddress, "address_list"},
    {ZJRequestGetDeliveryArea, "delivery_area"},
    {ZJRequestAddOrder, "add_order"},
    {ZJRequestGetBaseInfo, "mine_info"},
    {ZJRequestGetJfList, "jf_list"},
    {ZJRequestGetSpread, "spread"},
    {ZJRequestGetMyAccount, "my_account"},
    {ZJRequestGetOrderList, "order_list"},
    {ZJRequestGetOrder, "order_detail"},
    {ZJRequestGetOrderTrack, "order_track"},
    {ZJRequestGetPropertyInfo, "property_info"},
    {ZJRequestShowFollowedGoods, "followed_goods"},
    {ZJRequestGetShopJfInfo, "shop_jf_info"},
    {ZJRequestGetReeOrderList, "ree_order_list"},
    {ZJRequestGetReeMemberList, "ree_member_list"},
    {ZJRequestGetShopJfList, "shop_jf_list"},
    {ZJRequestGetShopJf, "shop_jf"},
    {ZJRequestShopResult, "shop_result"},
};

const char* const kCommandFixture = "command";

std::string fixtureFileOf(const std::string& name)
{
    // "home_ad" gives "replies/home_ad.json".
    return "replies/" + name + ".json";
}

// The path without its query, with doubled slashes collapsed: the form that
// names a picture.
std::string canonicalPath(const std::string& path)
{
    // "/a//b.jpg?x=1" gives "/a/b.jpg".
    return TestServer::collapseSlashes(path.substr(0, path.find('?')));
}

bool endsWithNoCase(const std::string& text, const std::string& suffix)
{
    if (text.size() < suffix.size())
    {
        return false;
    }
    for (std::size_t i = 0; i < suffix.size(); ++i)
    {
        // Only the text is lowercased, so callers pass lowercase suffixes.
        if (std::tolower(static_cast<unsigned char>(text[text.size() - suffix.size() + i])) != suffix[i])
        {
            return false;
        }
    }
    return true;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHostChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-';
}

// FNV-1a, 32 bits: stable across runs and builds.
std::uint32_t hashOf(const std::string& text)
{
    // The standard FNV offset basis and prime.
    std::uint32_t h = 2166136261u;
    for (unsigned char c : text)
    {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

DemoPicture::Rgb rgbOf(const DemoShop::Colour& colour)
{
    return DemoPicture::Rgb{colour.r, colour.g, colour.b};
}

// "http://host[:port]" (also "https", and with JSON's escaped slashes) at
// `at`: the length of that origin, 0 when there is none.
std::size_t originLength(const std::string& text, std::size_t at)
{
    std::size_t i = at;
    if (text.compare(i, 4, "http") != 0)
    {
        return 0;
    }
    i += 4;
    if (i < text.size() && text[i] == 's')
    {
        ++i;
    }
    // Also accepts JSON's escaped form, where "://" is written ":\/\/".
    if (text.compare(i, 3, "://") == 0)
    {
        i += 3;
    }
    else if (text.compare(i, 5, ":\\/\\/") == 0)
    {
        i += 5;
    }
    else
    {
        return 0;
    }
    const std::size_t hostStart = i;
    while (i < text.size() && isHostChar(text[i]))
    {
        ++i;
    }
    if (i == hostStart)
    {
        return 0;
    }
    if (i + 1 < text.size() && text[i] == ':' && isDigit(text[i + 1]))
    {
        ++i;
        while (i < text.size() && isDigit(text[i]))
        {
            ++i;
        }
    }
    return i - at;
}

std::string rewriteOrigins(const std::string& text, const std::string& origin)
{
    std::string out;
    out.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size())
    {
        std::size_t next = text.find("http", at);
        if (next == std::string::npos)
        {
            break;
        }
        // Only where a URL can start: not inside a longer word.
        const bool wordStart = next == 0 || !std::isalnum(static_cast<unsigned char>(text[next - 1]));
        const std::size_t length = wordStart ? originLength(text, next) : 0;
        out.append(text, at, next - at);
        if (length > 0)
        {
            out += origin;
            at = next + length;
        }
        else
        {
            // "http" that starts no origin is copied as it is, and the search resumes after it.
            out.append(text, next, 4);
            at = next + 4;
        }
    }
    // `std::min` guards against `at` having moved past the end of the text.
    out.append(text, std::min(at, text.size()), std::string::npos);
    return out;
}

TestServer::Reply notFound()
{
    return TestServer::Reply::text("not found", 404);
}

// The shop's web pages: a heading, a line of text, a script that names the
// page (the app shows document.title in the web page screen's bar) and a link
// to another page of the shop. Nothing of the request goes into a page.
struct ShopPage
{
    const char* path;  // canonical path; null for every other page path
    const char* title;
    const char* text;
    const char* linkPath;
    const char* linkText;
};

const char* const kShopHomePage = "/mobile/index/index.htm";
const char* const kFlashSalePage = "/mobile/index/secKillPage.htm";

// Looked up by exact canonical path; any other page path gets `kOtherShopPage`.
const ShopPage kShopPages[] = {
    {kFlashSalePage, "限时抢购", "每天上午10点开抢，数量有限，抢完即止。", kShopHomePage, "返回商城首页"},
    {"/app/spec/xbead.html", "积分规则", "每消费1元得1积分，积分可在积分商城兑换礼品。", kShopHomePage, "返回商城首页"},
    {"/app/spec/redpage.html", "红包使用规则", "红包在有效期内下单时抵扣现金，每笔订单限用一个红包。", kShopHomePage,
     "返回商城首页"},
    {kShopHomePage, "母婴商城", "欢迎光临母婴商城，这里是演示商城。", kFlashSalePage, "去看看限时抢购"},
    {"/mobile/activity/newmember.htm", "新人专享", "注册成为会员即送20元新人红包，首单满99再减10元。", kShopHomePage,
     "返回商城首页"},
    {"/mobile/member/register.htm", "注册会员", "扫码注册母婴商城会员，推荐人与您都可获得积分奖励。", kShopHomePage,
     "返回商城首页"},
    {"/mobile/goods/detail.htm", "商品详情", "请在母婴商城 App 中查看商品详情。", kShopHomePage, "返回商城首页"},
};

const ShopPage kOtherShopPage = {nullptr, "商城活动", "活动页面正在准备中，敬请期待。", kShopHomePage, "返回商城首页"};

const ShopPage& shopPageOf(const std::string& canonical)
{
    for (const ShopPage& page : kShopPages)
    {
        if (canonical == page.path)
        {
            return page;
        }
    }
    return kOtherShopPage;
}

// The page's strings are inserted as they are, and nothing from the request is used.
TestServer::Reply pageReply(const ShopPage& page)
{
    const std::string title = page.title;
    std::string html;
    html += "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"UTF-8\">\n";
    html += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
    html += "<style>body{margin:16px;font-family:sans-serif;color:#333}h1{font-size:22px;color:#e4393c}"
            "a{color:#e4393c}</style>\n";
    html += "<script>document.title = \"" + title + "\";</script>\n</head>\n<body>\n";
    html += "<h1>" + title + "</h1>\n";
    html += "<p>" + std::string(page.text) + "</p>\n";
    html += "<p><a id=\"next\" href=\"" + std::string(page.linkPath) + "\">" + page.linkText + "</a></p>\n";
    html += "</body>\n</html>\n";
    return TestServer::Reply::text(html, 200, "text/html; charset=UTF-8");
}

// Whether a canonical path has a "." or ".." segment; such a path names no page.
bool hasDotSegment(const std::string& canonical)
{
    std::size_t begin = 0;
    // The `<=` test also examines the segment after the last slash: "/a/.." yields "..".
    while (begin <= canonical.size())
    {
        std::size_t end = canonical.find('/', begin);
        if (end == std::string::npos)
        {
            end = canonical.size();
        }
        const std::string segment = canonical.substr(begin, end - begin);
        if (segment == "." || segment == "..")
        {
            return true;
        }
        begin = end + 1;
    }
    return false;
}

// The canonical path of an http or https URL ("http://host:8080//a/b.do?x=1"
// gives "/a/b.do"); empty for anything else.
std::string pathOfWebAddress(const std::string& url)
{
    std::string scheme;
    // The scheme before "://" is compared in lower case, so "HTTP" also passes.
    const std::size_t colon = url.find("://");
    if (colon == std::string::npos)
    {
        return std::string();
    }
    for (std::size_t i = 0; i < colon; ++i)
    {
        scheme.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(url[i]))));
    }
    if (scheme != "http" && scheme != "https")
    {
        return std::string();
    }
    const std::size_t slash = url.find_first_of("/?#", colon + 3);
    if (slash == std::string::npos || url[slash] != '/')
    {
        return std::string();
    }
    const std::size_t end = url.find_first_of("?#", slash);
    return TestServer::collapseSlashes(url.substr(slash, end == std::string::npos ? std::string::npos : end - slash));
}

// Whether a canonical path is the page an advert of the canned advert reply
// links to (whatever its ending: "/app/meeting.do" is one). The file is read
// on each call, like the replies themselves.
bool isAdvertLinkPath(const std::string& canonical)
{
    std::string text;
    try
    {
        // A read that throws `runtime_error` counts as no match.
        text = TestServer::fixture(fixtureFileOf("home_ad"));
    }
    catch (const std::runtime_error&)
    {
        return false;
    }
    Json::Value reply;
    std::string errors;
    std::unique_ptr<Json::CharReader> reader(Json::CharReaderBuilder().newCharReader());
    if (!reader->parse(text.data(), text.data() + text.size(), &reply, &errors) || !reply.isObject())
    {
        return false;
    }
    const Json::Value& adverts = reply["indexAdvertisingList"];
    if (!adverts.isArray())
    {
        return false;
    }
    for (const Json::Value& advert : adverts)
    {
        if (advert.isObject() && advert["linkSrc"].isString()
            && pathOfWebAddress(advert["linkSrc"].asString()) == canonical)
        {
            return true;
        }
    }
    return false;
}

} // namespace

struct DemoShop::State
{
    std::string origin;  // "http://127.0.0.1:<port>"
    // Guards only `hook`; the picture cache has its own mutex.
    std::mutex mutex;
    ServedHook hook;
    std::unique_ptr<DemoCatalogue> catalogue;  // null: the canned replies
    // The catalogue's labelled pictures made so far, by path (at most one
    // for each picture it names): drawing the text costs more than the
    // plain colours.
    std::mutex picturesMutex;
    std::map<std::string, std::string> pictures;

    // Copies the hook under the lock and calls it outside, so a hook may call `setServedHook`
    // without deadlocking. The reply is passed through unchanged.
    Reply served(const Request& request, Reply reply)
    {
        ServedHook call;
        {
            std::lock_guard<std::mutex> lock(mutex);
            call = hook;
        }
        if (call)
        {
            call(request, reply.status);
        }
        return reply;
    }

    // Only a picture the catalogue labels is cached; plain pictures are drawn again on each
    // request.
    Reply picture(const std::string& path)
    {
        const std::string key = canonicalPath(path);
        const DemoPicture::Label label = catalogue ? catalogue->pictureLabel(key) : DemoPicture::Label();
        if (label.text.empty())
        {
            return pictureReply(path);
        }
        std::string png;
        {
            // The key is the canonical path, so query and slash variants of one picture share an
            // entry.
            std::lock_guard<std::mutex> lock(picturesMutex);
            auto it = pictures.find(key);
            if (it != pictures.end())
            {
                png = it->second;
            }
        }
        // The lock is not held while drawing. Two requests that miss at once both draw, and the
        // map keeps the later picture.
        if (png.empty())
        {
            const Size size = pictureSize(path);
            png = DemoPicture::png(size.width, size.height, rgbOf(pictureColour(path)), label);
            if (png.empty())
            {
                return Reply::text("cannot make the picture", 500);
            }
            std::lock_guard<std::mutex> lock(picturesMutex);
            pictures[key] = png;
        }
        return Reply::text(png, 200, "image/png");
    }

    // What a path without a kind of its own answers.
    Reply otherPath(const Request& request)
    {
        // Pictures are checked before pages, so a path ending in ".png" is never treated as a
        // page.
        if (isPicturePath(request.path))
        {
            return served(request, picture(request.path));
        }
        if (isPagePath(request.path))
        {
            return served(request, pageReply(shopPageOf(canonicalPath(request.path))));
        }
        return served(request, notFound());
    }
};

DemoShop::DemoShop(int port) : DemoShop(Replies::Fixtures, port)
{
}

DemoShop::DemoShop(Replies replies, int port) : TestServer(port), m_state(std::make_shared<State>())
{
    // The origin both roots the catalogue's URLs and replaces the fixtures' origins.
    m_state->origin = url();
    if (replies == Replies::Catalogue)
    {
        m_state->catalogue.reset(new DemoCatalogue(m_state->origin));
    }
    else
    {
        // Every canned reply must be there before the shop answers anything.
        fixture(fixtureFileOf(kCommandFixture));
        for (const KindFixture& entry : kKindFixtures)
        {
            fixture(fixtureFileOf(entry.fixture));
        }
    }
    installRoutes();
}

DemoShop::~DemoShop()
{
    // `State` can outlive the shop through the responders' copies; clearing the hook first stops
    // requests answered during teardown from calling into the test.
    setServedHook(ServedHook());
}

std::string DemoShop::baseUrl() const
{
    return url("/");
}

std::string DemoShop::pathOf(ZJRequestType kind)
{
    // The table gives whole URLs: the server base (read from the environment
    // on each call), then the path. Taken apart once.
    static const std::vector<std::string> paths = [] {
        std::vector<std::string> table(kZJRequestTypeCount);
        for (int32_t number = 0; number < kZJRequestTypeCount; ++number)
        {
            // Retries up to three times when the URL does not start with the base, since the base
            // is read again on each try. An empty URL means the kind has no path.
            for (int attempt = 0; attempt < 3 && table[number].empty(); ++attempt)
            {
                const std::string base = getServerBaseUrl();
                const std::string full = getRequestUrl(static_cast<ZJRequestType>(number));
                if (full.empty())
                {
                    break;
                }
                if (full.compare(0, base.size(), base) == 0)
                {
                    table[number] = TestServer::collapseSlashes(full.substr(base.size() - 1));
                }
            }
        }
        return table;
    }();
    // A negative kind becomes a huge unsigned number and so gets an empty path.
    const uint32_t number = static_cast<uint32_t>(static_cast<int32_t>(kind));
    return number < paths.size() ? paths[number] : std::string();
}

std::string DemoShop::fixtureOf(ZJRequestType kind)
{
    // Kinds without a path get no fixture, and `demoReply` answers them with 404.
    if (pathOf(kind).empty())
    {
        return std::string();
    }
    for (const KindFixture& entry : kKindFixtures)
    {
        if (entry.kind == kind)
        {
            return entry.fixture;
        }
    }
    return kCommandFixture;
}

TestServer::Reply DemoShop::demoReply(ZJRequestType kind) const
{
    const std::string name = fixtureOf(kind);
    if (name.empty())
    {
        return notFound();
    }
    if (m_state->catalogue)
    {
        // The catalogue answers a default `Request`, as if one with no parameters had been made.
        return m_state->catalogue->answer(kind, Request());
    }
    return Reply::json(rewriteHosts(fixture(fixtureFileOf(name))));
}

DemoCatalogue* DemoShop::catalogue() const
{
    return m_state->catalogue.get();
}

std::string DemoShop::rewriteHosts(const std::string& text) const
{
    return rewriteOrigins(text, m_state->origin);
}

TestServer::Responder DemoShop::kindResponder(ZJRequestType kind) const
{
    // Captures the shared state, not `this`, so a responder works for as long as the server holds
    // it.
    std::shared_ptr<State> state = m_state;
    if (state->catalogue)
    {
        return [state, kind](const Request& request) {
            return state->served(request, state->catalogue->answer(kind, request));
        };
    }
    const std::string file = fixtureFileOf(fixtureOf(kind));
    // The file is read on every answer, so an edited fixture shows at once
    // in a running shop.
    return [state, file](const Request& request) {
        return state->served(request, Reply::json(rewriteOrigins(fixture(file), state->origin)));
    };
}

void DemoShop::installRoutes()
{
    for (int32_t number = 0; number < kZJRequestTypeCount; ++number)
    {
        const ZJRequestType kind = static_cast<ZJRequestType>(number);
        const std::string path = pathOf(kind);
        if (!path.empty())
        {
            TestServer::on(path, kindResponder(kind));
        }
    }
    std::shared_ptr<State> state = m_state;
    // The fallback answers every path that no kind route matches.
    setFallback([state](const Request& request) { return state->otherPath(request); });
}

void DemoShop::on(ZJRequestType kind, Reply reply)
{
    const std::string path = pathOf(kind);
    if (path.empty())
    {
        // Overriding a kind without a path is an error rather than a silent no-op.
        throw std::invalid_argument("DemoShop: request kind " + std::to_string(static_cast<int>(kind))
                                    + " has no path");
    }
    TestServer::on(path, std::move(reply));
}

void DemoShop::on(ZJRequestType kind, Responder responder)
{
    const std::string path = pathOf(kind);
    if (path.empty())
    {
        throw std::invalid_argument("DemoShop: request kind " + std::to_string(static_cast<int>(kind))
                                    + " has no path");
    }
    TestServer::on(path, std::move(responder));
}

void DemoShop::restore(ZJRequestType kind)
{
    const std::string path = pathOf(kind);
    if (!path.empty())
    {
        TestServer::on(path, kindResponder(kind));
    }
}

void DemoShop::restore(const std::string& path)
{
    const std::string canonical = canonicalPath(path);
    for (int32_t number = 0; number < kZJRequestTypeCount; ++number)
    {
        const ZJRequestType kind = static_cast<ZJRequestType>(number);
        // Puts the kind's own responder back at the canonical path when that path belongs to a
        // kind.
        if (pathOf(kind) == canonical && !canonical.empty())
        {
            TestServer::on(canonical, kindResponder(kind));
            return;
        }
    }
    std::shared_ptr<State> state = m_state;
    // Any other path gets the fallback's behaviour as a route of its own, registered under the
    // path as given.
    TestServer::on(path, [state](const Request& request) { return state->otherPath(request); });
}

void DemoShop::restoreRoutes()
{
    // Drops every override, then puts back the kind routes and the fallback.
    clearRoutes();
    installRoutes();
}

bool DemoShop::isPicturePath(const std::string& path)
{
    const std::string canonical = canonicalPath(path);
    const std::size_t slash = canonical.rfind('/');
    const std::string name = slash == std::string::npos ? canonical : canonical.substr(slash + 1);
    static const char* const kExtensions[] = {".jpg", ".jpeg", ".png", ".gif", ".webp", ".bmp"};
    for (const char* extension : kExtensions)
    {
        // The name must be longer than the extension, so a bare ".png" is not a picture; the match
        // ignores case.
        if (name.size() > std::char_traits<char>::length(extension) && endsWithNoCase(name, extension))
        {
            return true;
        }
    }
    return false;
}

bool DemoShop::isPagePath(const std::string& path)
{
    const std::string canonical = canonicalPath(path);
    // Paths with "." or ".." segments never name a page.
    if (canonical.empty() || hasDotSegment(canonical))
    {
        return false;
    }
    const std::size_t slash = canonical.rfind('/');
    const std::string name = slash == std::string::npos ? canonical : canonical.substr(slash + 1);
    static const char* const kExtensions[] = {".htm", ".html"};
    for (const char* extension : kExtensions)
    {
        if (name.size() > std::char_traits<char>::length(extension) && endsWithNoCase(name, extension))
        {
            return true;
        }
    }
    // The last resort reads the advert fixture on each call, so an edited file takes effect at
    // once.
    return isAdvertLinkPath(canonical);
}

DemoShop::Colour DemoShop::pictureColour(const std::string& path)
{
    // 24 hues 15 degrees apart at two brightness levels, all well saturated:
    // never grey, white or black (what placeholders and backgrounds are), and
    // two colours of the set differ by 30 or more in some channel.
    const std::uint32_t h = hashOf(canonicalPath(path));
    // `h % 24` picks the hue and `(h / 24) % 2` the brightness. For `h % 24` = 8 at brightness
    // 0.92: hue 120 lands in sector 2, chroma is 0.736 and x is 0, giving (47, 235, 47).
    const float hue = static_cast<float>(h % 24u) * 15.0f;
    const float value = ((h / 24u) % 2u) == 0 ? 0.92f : 0.62f;
    const float saturation = 0.8f;
    const float chroma = value * saturation;
    const float sector = hue / 60.0f;
    const float x = chroma * (1.0f - std::fabs(std::fmod(sector, 2.0f) - 1.0f));
    float r = 0, g = 0, b = 0;
    switch (static_cast<int>(sector))
    {
    case 0: r = chroma; g = x; break;
    case 1: r = x; g = chroma; break;
    case 2: g = chroma; b = x; break;
    case 3: g = x; b = chroma; break;
    case 4: r = x; b = chroma; break;
    // `hue` stays below 360, so the default case covers only sector 5.
    default: r = chroma; b = x; break;
    }
    const float m = value - chroma;
    auto byte = [m](float c) { return static_cast<std::uint8_t>(std::lround((c + m) * 255.0f)); };
    return Colour{byte(r), byte(g), byte(b)};
}

DemoShop::Size DemoShop::pictureSize(const std::string& path)
{
    // The last "<w>x<h>" that stands between separators: "_300x200.jpg",
    // "/300x200/a.png", "-64x64.gif".
    const std::string canonical = canonicalPath(path);
    // This default size holds when no "<w>x<h>" qualifies.
    Size size{kDefaultPictureSide, kDefaultPictureSide};
    auto separator = [](char c) { return c == '_' || c == '-' || c == '/' || c == '.'; };
    for (std::size_t at = canonical.find('x'); at != std::string::npos; at = canonical.find('x', at + 1))
    {
        std::size_t begin = at;
        while (begin > 0 && isDigit(canonical[begin - 1]))
        {
            --begin;
        }
        std::size_t end = at + 1;
        while (end < canonical.size() && isDigit(canonical[end]))
        {
            ++end;
        }
        // A candidate needs 1 to 5 digits on each side, a separator before it (so not at the
        // start) and a separator or the end after it. Five digits cannot overflow `stoi`.
        if (begin == at || end == at + 1 || begin == 0 || !separator(canonical[begin - 1])
            || (end < canonical.size() && !separator(canonical[end])) || at - begin > 5 || end - at - 1 > 5)
        {
            continue;
        }
        const int width = std::stoi(canonical.substr(begin, at - begin));
        const int height = std::stoi(canonical.substr(at + 1, end - at - 1));
        if (width >= 1 && width <= kMaxPictureSide && height >= 1 && height <= kMaxPictureSide)
        {
            // Later matches win, and sizes outside 1 to `kMaxPictureSide` are skipped:
            // "/img/300x200/a_64x64.png" gives 64x64.
            size = Size{width, height};
        }
    }
    return size;
}

std::string DemoShop::picturePng(const std::string& path)
{
    const Size size = pictureSize(path);
    // No label and no cache: this always draws the plain colour.
    return DemoPicture::png(size.width, size.height, rgbOf(pictureColour(path)));
}

TestServer::Reply DemoShop::servedPicture(const std::string& path) const
{
    return m_state->picture(path);
}

TestServer::Reply DemoShop::pictureReply(const std::string& path)
{
    std::string png = picturePng(path);
    if (png.empty())
    {
        return Reply::text("cannot make the picture", 500);
    }
    return Reply::text(png, 200, "image/png");
}

std::vector<TestServer::Request> DemoShop::requestsOf(ZJRequestType kind) const
{
    const std::string path = pathOf(kind);
    std::vector<Request> out;
    if (path.empty())
    {
        return out;
    }
    for (Request& request : requests())
    {
        // Matches the collapsed request path against the kind's path exactly.
        if (TestServer::collapseSlashes(request.path) == path)
        {
            out.push_back(std::move(request));
        }
    }
    return out;
}

bool DemoShop::waitForRequestsOf(ZJRequestType kind, std::size_t count, std::chrono::milliseconds timeout) const
{
    const std::string path = pathOf(kind);
    if (path.empty())
    {
        // A kind without a path can never be requested, so only a count of zero succeeds, without
        // waiting.
        return count == 0;
    }
    return waitUntil(
        [&path, count](const std::vector<Request>& seen) {
            return static_cast<std::size_t>(std::count_if(seen.begin(), seen.end(), [&path](const Request& r) {
                       return TestServer::collapseSlashes(r.path) == path;
                   })) >= count;
        },
        timeout);
}

std::vector<TestServer::Request> DemoShop::pictureRequests() const
{
    std::vector<Request> out;
    for (Request& request : requests())
    {
        if (isPicturePath(request.path))
        {
            out.push_back(std::move(request));
        }
    }
    return out;
}

void DemoShop::setServedHook(ServedHook hook)
{
    // Pairs with `served`, which copies the hook under the same lock.
    std::lock_guard<std::mutex> lock(m_state->mutex);
    m_state->hook = std::move(hook);
}
