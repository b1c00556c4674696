// The page engine's document on its own: pages nested too deep for the
// parser are refused before it sees them, and addresses of a page resolve
// against its base.

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CAHtmlDocument.h"

using namespace CAKit;

namespace {

// Tests a document that refuses pages nested too deep before it parses them, and that resolves
// page addresses against the page or its base. The first test checks the static nesting check on
// its own, then checks that load refuses a deep page and keeps no document. The second test loads
// pages into one document and checks the resolved addresses in two ways: through the image loads
// its host records, and through resolveUrl. Each load replaces the base that the document resolves
// against.
std::string repeat(const std::string& piece, int times)
{
    std::string text;
    for (int i = 0; i < times; ++i)
    {
        text += piece;
    }
    return text;
}

// A host that hands out no images and records each address the document asks it to load, so the
// test can see how image sources were resolved.
class NoHost : public CAHtmlDocumentHost
{
public:
    CAImage* htmlImageForUrl(const std::string&) override { return nullptr; }
    void htmlLoadImage(const std::string& url) override { images.push_back(url); }
    void htmlAnchorClicked(const std::string&) override {}
    std::vector<std::string> images;
};

TEST(HtmlDocumentTest, DeepNestingIsRefusedBeforeParsing)
{
    const int limit = CAHtmlDocument::kMaxNesting;
    struct Case
    {
        const char* name;
        std::string html;
        bool tooDeep;
    };
    // Only unclosed elements add depth. Closed, self-closed and implicitly ended tags (p, li, br,
    // img, td) add none, even repeated ten times the limit. Tags inside script text or comments
    // add none either. Upper-case names and inline tags such as b still count.
    const std::vector<Case> cases = {
        {"at the limit", repeat("<div>", limit), false},
        {"one past the limit", repeat("<div>", limit + 1), true},
        {"closed as it goes", repeat("<div><span>x</span></div>", 10 * limit), false},
        {"unclosed paragraphs and items", repeat("<p>a<li>b<br><img src=x><td>c", 10 * limit), false},
        {"self-closed", repeat("<div/>", 10 * limit), false},
        {"tags inside script text", "<script>" + repeat("<div>", 10 * limit) + "</script>", false},
        {"tags inside a comment", "<!--" + repeat("<div>", 10 * limit) + "-->", false},
        {"upper case", repeat("<DIV class=a>", limit + 1), true},
        {"unclosed inline", repeat("<b>", limit + 1), true},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(CAHtmlDocument::exceedsNesting(c.html), c.tooDeep) << c.name;
    }

    // A page nested far deeper than a stack can recurse is simply not loaded.
    NoHost host;
    CAHtmlDocument document(&host);
    // Two hundred thousand open divs: load returns false and leaves no document loaded.
    EXPECT_FALSE(document.load(repeat("<div>", 200000), "https://shop.example.com/"));
    EXPECT_FALSE(document.hasDocument());
    // Exactly the limit of open divs still loads.
    EXPECT_TRUE(document.load(repeat("<div>", limit) + "x", "https://shop.example.com/"));
}

TEST(HtmlDocumentTest, AddressesResolveAgainstThePageOrItsBase)
{
    NoHost host;
    CAHtmlDocument document(&host);
    // The page is in /goods/, so a.png resolves to /goods/a.png. /b.png keeps only the host.
    // //cdn... keeps only the page's https scheme.
    ASSERT_TRUE(document.load("<img src='a.png'><img src='/b.png'><img src='//cdn.example.com/c.png'>",
                              "https://shop.example.com/goods/1.html"));
    EXPECT_EQ(host.images, (std::vector<std::string>{"https://shop.example.com/goods/a.png",
                                                     "https://shop.example.com/b.png",
                                                     "https://cdn.example.com/c.png"}));
    struct Case
    {
        const char* reference;
        const char* resolved;
    };
    // Dot segments are removed. Surplus .. stops at the root. Surrounding spaces are trimmed.
    // Absolute references pass unchanged, whatever their scheme.
    const std::vector<Case> cases = {
        {"next.html", "https://shop.example.com/goods/next.html"},
        {"../cart.html?id=3", "https://shop.example.com/cart.html?id=3"},
        {"./a/./b/../c.html#top", "https://shop.example.com/goods/a/c.html#top"},
        {"../../../../x.png", "https://shop.example.com/x.png"},
        {"  detail.html  ", "https://shop.example.com/goods/detail.html"},
        {"http://other.example.com/x", "http://other.example.com/x"},
        {"zjapp://pay", "zjapp://pay"},
        {"", ""},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(document.resolveUrl(c.reference), c.resolved) << c.reference;
    }

    // A <base> element moves the base; a page without an address resolves
    // only absolute references.
    ASSERT_TRUE(document.load("<head><base href='/m/'></head><p>x</p>", "https://shop.example.com/goods/1.html"));
    // The base href /m/ is itself resolved against the page address.
    EXPECT_EQ(document.resolveUrl("a.html"), "https://shop.example.com/m/a.html");
    ASSERT_TRUE(document.load("<p>x</p>", ""));
    EXPECT_EQ(document.resolveUrl("https://shop.example.com/a"), "https://shop.example.com/a");
}

} // namespace
