/*
 * Renders HTML pages into the view tree. Each page becomes a litehtml document that uses this
 * object as its container and shares one context, which holds the master style sheet. load parses
 * the page, and during parsing litehtml calls back for fonts, the title, the base URL, style
 * sheets and images. layout renders the page at the viewport width, and only then do draw, click
 * and findElements see boxes. draw runs litehtml's painting through the container callbacks, which
 * record DrawOps into a DrawPass; adjacent text runs are then merged and each op becomes a CAView
 * subview. Fonts live in m_fonts, and a font's handle is its index plus 1. Text images stay cached
 * between draws, within a byte budget.
 */
#include "CAKit/platform/linux/CAHtmlDocument.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <iterator>

#include <litehtml/url.h>

#include "CAKit/basics/CALog.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

namespace {

// The style every page starts from: block and inline elements, headings,
// lists, tables and pictures as a phone's browser shows them. Pictures never
// grow past their container, so a wide picture is scaled to the width.
const char kMasterStyleSheet[] = R"CSS(
html { display: block; position: relative; }
head, title, meta, link, base, style, script, noscript, template, area, map, param { display: none; }
body { display: block; margin: 8px; color: #333333; font-size: 16px; }

div, p, section, article, header, footer, nav, aside, main, figure, figcaption, address,
center, form, fieldset, details, summary, dl, dt, dd, blockquote, pre, hr,
h1, h2, h3, h4, h5, h6, ul, ol, menu, dir { display: block; }

p { margin-top: 1em; margin-bottom: 1em; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; font-weight: bold; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; font-weight: bold; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; font-weight: bold; }
h4 { font-size: 1em; margin-top: 1.33em; margin-bottom: 1.33em; font-weight: bold; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; font-weight: bold; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; font-weight: bold; }
blockquote, figure { margin: 1em 40px; }
center { text-align: center; }
pre { white-space: pre; margin-top: 1em; margin-bottom: 1em; }
hr { margin: 0.5em 0; border-top: 1px solid #cccccc; }
dl { margin-top: 1em; margin-bottom: 1em; }
dt { font-weight: bold; }
dd { margin-left: 40px; }

ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
ul ul ul, ol ul ul, ul ol ul { list-style-type: square; }
ul ul, ul ol, ol ol, ol ul { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }

table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
colgroup { display: table-column-group; }
col { display: table-column; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { font-weight: bold; text-align: center; }
table[border="1"] td, table[border="1"] th { border: 1px solid #999999; }

img { display: inline-block; max-width: 100%; }
a { color: #2a64c5; text-decoration: underline; }
b, strong { font-weight: bold; }
i, em, cite, var, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
input, button, select, textarea { display: inline-block; }
)CSS";

// The largest total of pixel bytes of text images kept between draws.
const unsigned long kTextImageBudget = 16ul * 1024ul * 1024ul;

// Built on the first call and never deleted, so every document shares one context and the master
// sheet is parsed only once.
litehtml::context& sharedContext()
{
    static litehtml::context* context = [] {
        litehtml::context* c = new litehtml::context();
        c->load_master_stylesheet(kMasterStyleSheet);
        return c;
    }();
    return *context;
}

CAColorRGBA8 toColor(const litehtml::web_color& c)
{
    return CAColorRGBA8{c.red, c.green, c.blue, c.alpha};
}

// std::lround rounds halves away from zero, so 2.5 gives 3 and -2.5 gives -3.
int roundToInt(float value)
{
    return static_cast<int>(std::lround(value));
}

// Trims and collapses white space, as a title is shown.
std::string collapseSpaces(const std::string& text)
{
    // Leading white space is dropped because the flag only arms once output exists, and trailing
    // white space is dropped because a space is only written before the next visible character.
    // For example, "  a \n b " becomes "a b".
    std::string out;
    bool space = false;
    for (char c : text)
    {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f')
        {
            space = !out.empty();
            continue;
        }
        if (space)
        {
            out += ' ';
            space = false;
        }
        out += c;
    }
    return out;
}

// The path with its "." and ".." segments worked out (RFC 3986, 5.2.4).
std::string removeDotSegments(const std::string& path)
{
    // Worked example: "/a/b/.." reads a, then b, then ".." pops b and ends the loop, so the result
    // is "/a" plus a trailing slash, "/a/". In "/../x", the ".." has nothing to pop, so the result
    // is "/x".
    std::vector<std::string> out;
    std::string::size_type start = 0;
    const bool absolute = !path.empty() && path[0] == '/';
    if (absolute)
    {
        start = 1;
    }
    bool trailingSlash = false;
    // The bound is <= so that a path ending in '/' yields one final empty segment. Joining that
    // empty segment restores the trailing slash, as in "/a/c/".
    while (start <= path.size())
    {
        std::string::size_type slash = path.find('/', start);
        const std::string segment = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        trailingSlash = false;
        if (segment == "..")
        {
            if (!out.empty())
            {
                out.pop_back();
            }
            trailingSlash = true;
        }
        else if (segment == ".")
        {
            trailingSlash = true;
        }
        else
        {
            out.push_back(segment);
        }
        if (slash == std::string::npos)
        {
            break;
        }
        start = slash + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < out.size(); ++i)
    {
        if (i > 0)
        {
            result += '/';
        }
        result += out[i];
    }
    // A path whose last segment was "." or ".." names a directory, so the slash that the segment
    // stood for is put back.
    if (trailingSlash && !result.empty() && result.back() != '/')
    {
        result += '/';
    }
    return result;
}

bool sameColor(const CAColorRGBA8& a, const CAColorRGBA8& b)
{
    return a == b;
}

} // namespace

// Defaults hold until setMeasureScale and layout are called: 2 pixels per CSS pixel and a 320 x
// 480 viewport.
CAHtmlDocument::CAHtmlDocument(CAHtmlDocumentHost* host)
    : m_pHost(host)
    , m_fMeasureScale(2.0f)
    , m_nViewportWidth(320)
    , m_nViewportHeight(480)
    , m_pDisc(nullptr)
    , m_pRing(nullptr)
    , m_pCurrentPass(nullptr)
{
}

CAHtmlDocument::~CAHtmlDocument()
{
    clear();
    // clear releases only the text images. The two bullet images outlive clear and are released
    // only here.
    CC_SAFE_RELEASE_NULL(m_pDisc);
    CC_SAFE_RELEASE_NULL(m_pRing);
}

const char* CAHtmlDocument::masterStyleSheet()
{
    return kMasterStyleSheet;
}

// Zero, negative, NaN and infinite scales are ignored. The scale only affects fonts created and
// widths measured after this call.
void CAHtmlDocument::setMeasureScale(float pixelsPerCssPixel)
{
    if (pixelsPerCssPixel > 0.0f && std::isfinite(pixelsPerCssPixel))
    {
        m_fMeasureScale = pixelsPerCssPixel;
    }
}

// A scan that runs before parsing and counts open tags, so a page nested deeper than kMaxNesting
// is refused without being built. End tags lower the depth, never below 0. Elements in kFlat
// change the depth neither when opened nor when closed.
bool CAHtmlDocument::exceedsNesting(const std::string& html)
{
    // Elements without content, and elements that the next of their kind
    // closes: they never deepen the tree however they are written.
    static const char* const kFlat[] = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link",
                                        "meta", "param", "source", "track", "wbr", "keygen", "p", "li", "dt",
                                        "dd", "tr", "td", "th", "option", "optgroup", "thead", "tbody", "tfoot",
                                        "colgroup", "rb", "rt", "rp"};
    static const char* const kRawText[] = {"script", "style", "textarea", "title", "xmp", "plaintext"};
    int depth = 0;
    std::string::size_type i = 0;
    const std::string::size_type n = html.size();
    while ((i = html.find('<', i)) != std::string::npos)
    {
        ++i;
        if (i >= n)
        {
            break;
        }
        // Comments, doctypes and other "<!" constructs are skipped whole. If one is left
        // unterminated, the scan stops and the page passes.
        if (html[i] == '!')
        {
            const bool comment = html.compare(i, 3, "!--") == 0;
            const std::string::size_type end = comment ? html.find("-->", i) : html.find('>', i);
            if (end == std::string::npos)
            {
                break;
            }
            i = end + 1;
            continue;
        }
        const bool closing = html[i] == '/';
        std::string::size_type start = closing ? i + 1 : i;
        std::string::size_type j = start;
        // A name is letters followed by letters or digits, so "h1" is read but "<1" is not a tag.
        while (j < n && ((html[j] >= 'a' && html[j] <= 'z') || (html[j] >= 'A' && html[j] <= 'Z') ||
                         (j > start && html[j] >= '0' && html[j] <= '9')))
        {
            ++j;
        }
        // A '<' with no name after it, as in "a < b", is plain text; the scan resumes just past
        // it.
        if (j == start)
        {
            continue;
        }
        std::string name = html.substr(start, j - start);
        for (char& c : name)
        {
            c = static_cast<char>(litehtml::t_tolower(c));
        }
        // The tag ends at the first '>' after its name, whatever quoting precedes it, and a tag
        // that never ends stops the scan.
        const std::string::size_type end = html.find('>', j);
        if (end == std::string::npos)
        {
            break;
        }
        i = end + 1;
        if (std::find_if(std::begin(kFlat), std::end(kFlat), [&](const char* t) { return name == t; }) !=
            std::end(kFlat))
        {
            continue;
        }
        if (closing)
        {
            depth = std::max(depth - 1, 0);
            continue;
        }
        // A start tag written as "<div/>" closes itself and leaves the depth unchanged.
        if (html[end - 1] == '/')
        {
            continue;
        }
        if (std::find_if(std::begin(kRawText), std::end(kRawText), [&](const char* t) { return name == t; }) !=
            std::end(kRawText))
        {
            // Its text is not markup: skip to its end tag.
            const std::string::size_type close = html.find("</", i);
            // The skip goes to the first "</" after the element, whichever end tag that begins.
            // With no "</" left, the rest of the page is skipped.
            i = close == std::string::npos ? n : close;
            continue;
        }
        if (++depth > kMaxNesting)
        {
            return true;
        }
    }
    return false;
}

// Clears first, so a refused or unreadable page leaves no document, but its URL stays remembered.
// The base URL starts as the page URL and may be replaced by set_base_url while the page is
// parsed.
bool CAHtmlDocument::load(const std::string& html, const std::string& url)
{
    clear();
    m_sUrl = url;
    m_sBaseUrl = url;
    if (exceedsNesting(html))
    {
        logMessage("web page refused: elements nested deeper than %d", kMaxNesting);
        return false;
    }
    try
    {
        // Parsing calls back into this object (create_font, set_caption, set_base_url, import_css,
        // load_image), which is why the old state is cleared before this call.
        m_document = litehtml::document::createFromUTF8(html.c_str(), this, &sharedContext());
    }
    catch (const std::exception& e)
    {
        logMessage("web page could not be read: %s", e.what());
        m_document = nullptr;
    }
    return m_document != nullptr;
}

void CAHtmlDocument::clear()
{
    // The document calls back into this container while it goes.
    m_document = nullptr;
    // Fonts are dropped only after the document is gone, so a handle the document still holds
    // never indexes an emptied table while the document is released.
    m_fonts.clear();
    m_sTitle.clear();
    m_sUrl.clear();
    m_sBaseUrl.clear();
    for (auto& entry : m_textImages)
    {
        entry.second->release();
    }
    m_textImages.clear();
}

// Sizes below 1 become 1. They are stored even without a document, because get_client_rect and
// get_media_features report them.
void CAHtmlDocument::layout(int viewportWidth, int viewportHeight)
{
    m_nViewportWidth = std::max(viewportWidth, 1);
    m_nViewportHeight = std::max(viewportHeight, 1);
    if (m_document == nullptr)
    {
        return;
    }
    try
    {
        // Media queries are evaluated again for the new viewport before the page is rendered at
        // its width.
        m_document->media_changed();
        m_document->render(m_nViewportWidth);
    }
    catch (const std::exception& e)
    {
        logMessage("web page could not be laid out: %s", e.what());
    }
}

int CAHtmlDocument::getWidth() const
{
    // A negative document size is reported as 0, and a missing document has size 0 in both
    // directions.
    return m_document != nullptr ? std::max(m_document->width(), 0) : 0;
}

int CAHtmlDocument::getHeight() const
{
    return m_document != nullptr ? std::max(m_document->height(), 0) : 0;
}

// The reference is resolved against the document's base URL.
std::string CAHtmlDocument::resolveUrl(const std::string& reference) const
{
    return resolveAgainst(reference.c_str(), nullptr);
}

// A base given with the reference is itself resolved against the document's base first. A
// reference that is blank or unparsable yields an empty string. An absolute reference, or any
// reference when no base is known, is returned as parsed.
std::string CAHtmlDocument::resolveAgainst(const litehtml::tchar_t* reference, const litehtml::tchar_t* base) const
{
    if (reference == nullptr)
    {
        return std::string();
    }
    std::string ref(reference);
    litehtml::trim(ref);
    if (ref.empty())
    {
        return std::string();
    }
    const std::string baseText = (base != nullptr && *base != '\0') ? resolveUrl(base) : m_sBaseUrl;
    try
    {
        const litehtml::url target(ref);
        if (target.has_scheme() || baseText.empty())
        {
            return target.string();
        }
        const litehtml::url resolved = litehtml::resolve(litehtml::url(baseText), target);
        // Any '.' in the path, including one in a file name, sends the path through
        // removeDotSegments; segments that are not dot segments come out unchanged. For example,
        // "/a/b/../d.png" becomes "/a/d.png".
        if (resolved.path().find('.') == std::string::npos)
        {
            return resolved.string();
        }
        return litehtml::url(resolved.scheme(), resolved.authority(), removeDotSegments(resolved.path()),
                             resolved.query(), resolved.fragment())
            .string();
    }
    catch (const std::exception&)
    {
        return std::string();
    }
}

// A click is a press and a release at one point, passed as both page and client position. A
// mouse-leave follows so that no hover state lingers. The redraw rectangles litehtml returns are
// not used. The result is true when either the press or the release was taken.
bool CAHtmlDocument::click(int x, int y)
{
    if (m_document == nullptr)
    {
        return false;
    }
    litehtml::position::vector redraw;
    bool taken = false;
    try
    {
        taken = m_document->on_lbutton_down(x, y, x, y, redraw);
        // The release comes first in the || so that it is delivered even when the press was
        // already taken.
        taken = m_document->on_lbutton_up(x, y, x, y, redraw) || taken;
        m_document->on_mouse_leave(redraw);
    }
    catch (const std::exception& e)
    {
        logMessage("web page click failed: %s", e.what());
    }
    return taken;
}

// Selects with a CSS selector. A selector that litehtml rejects by throwing gives an empty list.
// Each match reports its tag, href, text and boxes in page CSS pixels.
std::vector<CAHtmlDocument::ElementBox> CAHtmlDocument::findElements(const std::string& selector) const
{
    std::vector<ElementBox> found;
    if (m_document == nullptr || m_document->root() == nullptr)
    {
        return found;
    }
    litehtml::elements_vector elements;
    try
    {
        elements = m_document->root()->select_all(selector);
    }
    catch (const std::exception&)
    {
        return found;
    }
    for (const litehtml::element::ptr& el : elements)
    {
        ElementBox box;
        const litehtml::tchar_t* tag = el->get_tagName();
        box.tag = tag != nullptr ? tag : "";
        const litehtml::tchar_t* href = el->get_attr("href");
        box.href = href != nullptr ? href : "";
        el->get_text(box.text);
        const litehtml::position placement = el->get_placement();
        // An inline element yields one rectangle per line piece it spans. Every other element
        // yields its single placement.
        if (el->get_display() == litehtml::display_inline)
        {
            // Pieces of an inline element lie relative to its placement.
            litehtml::position::vector pieces;
            el->get_inline_boxes(pieces);
            for (const litehtml::position& p : pieces)
            {
                box.rects.push_back(DRect(static_cast<float>(placement.x + p.x), static_cast<float>(placement.y + p.y),
                                          static_cast<float>(p.width), static_cast<float>(p.height)));
            }
        }
        else
        {
            box.rects.push_back(DRect(static_cast<float>(placement.x), static_cast<float>(placement.y),
                                      static_cast<float>(placement.width), static_cast<float>(placement.height)));
        }
        // Bounds are the union of the pieces. For example, (0,0,10,5) and (20,3,5,5) give x from 0
        // to 25 and y from 0 to 8, that is (0,0,25,8). An inline element with no pieces keeps
        // default bounds.
        if (!box.rects.empty())
        {
            float x0 = box.rects[0].origin.x;
            float y0 = box.rects[0].origin.y;
            float x1 = x0 + box.rects[0].size.width;
            float y1 = y0 + box.rects[0].size.height;
            for (const DRect& r : box.rects)
            {
                x0 = std::min(x0, r.origin.x);
                y0 = std::min(y0, r.origin.y);
                x1 = std::max(x1, r.origin.x + r.size.width);
                y1 = std::max(y1, r.origin.y + r.size.height);
            }
            box.bounds = DRect(x0, y0, x1 - x0, y1 - y0);
        }
        found.push_back(box);
    }
    return found;
}

const CAHtmlDocument::Font* CAHtmlDocument::fontOf(litehtml::uint_ptr handle) const
{
    // Handles count from 1, so handle 1 is m_fonts[0], and 0 or any handle past the end means no
    // font.
    if (handle == 0 || handle > m_fonts.size())
    {
        return nullptr;
    }
    return &m_fonts[handle - 1];
}

void CAHtmlDocument::addOp(litehtml::uint_ptr hdc, const DrawOp& op)
{
    if (hdc != 0)
    {
        // hdc carries the address of the DrawPass that draw hands to litehtml. An hdc of 0 drops
        // the op.
        reinterpret_cast<DrawPass*>(hdc)->ops.push_back(op);
    }
}

// ----- drawing --------------------------------------------------------------

std::vector<CAHtmlDocument::DrawOp> CAHtmlDocument::mergeTextRuns(const std::vector<DrawOp>& ops)
{
    // Text ops that share a font, a colour, a top and a height, and whose edges touch within 1 CSS
    // pixel, become one op, so that each line is rendered as a single image. For example, "Hello"
    // at x 0 width 40 and " world" at x 40 width 45 become "Hello world" at x 0 width 85. Any
    // other op in between ends the run.
    std::vector<DrawOp> merged;
    merged.reserve(ops.size());
    for (const DrawOp& op : ops)
    {
        if (op.kind == DrawOp::Text && !merged.empty())
        {
            DrawOp& last = merged.back();
            if (last.kind == DrawOp::Text && last.font == op.font && sameColor(last.color, op.color) &&
                last.rect.y == op.rect.y && last.rect.height == op.rect.height &&
                std::abs(last.rect.right() - op.rect.x) <= 1)
            {
                last.text += op.text;
                last.rect.width = op.rect.right() - last.rect.x;
                continue;
            }
        }
        merged.push_back(op);
    }
    return merged;
}

CAImage* CAHtmlDocument::textImage(const std::string& text, const Font& font, int pixelSize,
                                   const CAColorRGBA8& color)
{
    // The key has the form size, b/i/u flags, RGBA, ':' and then the text; for example,
    // "32b--51,51,51,255:Hi". The prefix holds no ':', so the first ':' always ends it.
    std::string key = std::to_string(pixelSize);
    key += font.bold ? 'b' : '-';
    key += font.italic ? 'i' : '-';
    key += font.underline ? 'u' : '-';
    key += std::to_string(color.r) + "," + std::to_string(color.g) + "," + std::to_string(color.b) + "," +
           std::to_string(color.a) + ":";
    key += text;
    auto found = m_textImages.find(key);
    if (found != m_textImages.end())
    {
        return found->second;
    }
    // The empty font name selects the cache's default face. A failed render is not cached, so it
    // is tried again on the next draw.
    CAImage* image = CAFTFontCache::getInstance()->createImageWithString(
        text.c_str(), color, "", pixelSize, 0, 0, CATextAlignmentLeft, CAVerticalTextAlignmentTop, false, 0,
        font.bold, font.italic, font.underline);
    if (image != nullptr)
    {
        // The map holds one reference to each image until clear or the budget check in draw
        // releases it.
        image->retain();
        m_textImages[key] = image;
    }
    return image;
}

CAImage* CAHtmlDocument::bulletImage(bool ring)
{
    // Each kind is built once, on first use, and then kept in its slot.
    CAImage*& slot = ring ? m_pRing : m_pDisc;
    if (slot != nullptr)
    {
        return slot;
    }
    // A white disc (or ring) with soft edges, premultiplied; the view's
    // colour tints it.
    const int side = 32;
    // With side 32 the radius is 15.5, and coverage ramps over one pixel: a pixel whose centre
    // lies at distance 15 or less is fully covered, and one at exactly 15.5 is half covered. A
    // ring also removes a centre of about radius 10.2, using the same ramp.
    const float radius = side / 2.0f - 0.5f;
    std::vector<unsigned char> pixels(static_cast<std::size_t>(side) * side * 4, 0);
    for (int y = 0; y < side; ++y)
    {
        for (int x = 0; x < side; ++x)
        {
            const float dx = x + 0.5f - side / 2.0f;
            const float dy = y + 0.5f - side / 2.0f;
            const float d = std::sqrt(dx * dx + dy * dy);
            float coverage = std::min(std::max(radius - d + 0.5f, 0.0f), 1.0f);
            if (ring)
            {
                const float inner = radius - side / 6.0f;
                coverage *= std::min(std::max(d - inner + 0.5f, 0.0f), 1.0f);
            }
            const unsigned char a = static_cast<unsigned char>(std::lround(coverage * 255.0f));
            unsigned char* p = &pixels[(static_cast<std::size_t>(y) * side + x) * 4];
            // White premultiplied by coverage means every channel equals the alpha.
            p[0] = p[1] = p[2] = p[3] = a;
        }
    }
    slot = CAImage::createWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, side, side);
    CC_SAFE_RETAIN(slot);
    return slot;
}

// The area is in page CSS pixels, and the scale gives canvas units per CSS pixel. The page is
// drawn as subviews added to the canvas; nothing here removes subviews added before.
void CAHtmlDocument::draw(CAView* canvas, const DRect& area, float scale)
{
    if (m_document == nullptr || canvas == nullptr || !(scale > 0.0f))
    {
        return;
    }
    unsigned long kept = 0;
    for (const auto& entry : m_textImages)
    {
        kept += entry.second->getDataLength();
    }
    // The budget is checked before drawing, so images created in this pass stay cached at least
    // until the next draw.
    if (kept > kTextImageBudget)
    {
        for (auto& entry : m_textImages)
        {
            entry.second->release();
        }
        m_textImages.clear();
    }

    const int left = static_cast<int>(std::floor(area.origin.x));
    const int top = static_cast<int>(std::floor(area.origin.y));
    // The clip is widened to whole pixels plus one. For example, x 10.5 with width 100.2 gives a
    // clip from 10 with width 102.
    litehtml::position clip(left, top, static_cast<int>(std::ceil(area.size.width)) + 1,
                            static_cast<int>(std::ceil(area.size.height)) + 1);
    DrawPass pass;
    // set_clip and del_clip receive no device context, so they find the pass here. The pointer is
    // reset on both exits so that clips arriving outside a draw are dropped.
    m_pCurrentPass = &pass;
    try
    {
        m_document->draw(reinterpret_cast<litehtml::uint_ptr>(&pass), 0, 0, &clip);
    }
    catch (const std::exception& e)
    {
        logMessage("web page could not be drawn: %s", e.what());
        m_pCurrentPass = nullptr;
        return;
    }
    m_pCurrentPass = nullptr;
    const std::vector<DrawOp> ops = mergeTextRuns(pass.ops);

    // Page position to canvas units, edges rounded so that neighbours meet.
    auto edgeX = [&](int x) { return static_cast<float>(roundToInt((x - area.origin.x) * scale)); };
    auto edgeY = [&](int y) { return static_cast<float>(roundToInt((y - area.origin.y) * scale)); };
    auto toRect = [&](const litehtml::position& p) {
        const float x0 = edgeX(p.x);
        const float y0 = edgeY(p.y);
        return DRect(x0, y0, edgeX(p.right()) - x0, edgeY(p.bottom()) - y0);
    };

    // Clipping pushes a clipping container; everything drawn until the pop
    // goes into it, placed relative to it.
    struct Level
    {
        CAView* view;
        DPoint origin; // in canvas units
    };
    std::vector<Level> stack{Level{canvas, DPoint(0, 0)}};
    // Frames arrive in canvas units and are made relative to the innermost clip container before
    // the view is added to it. A null view is skipped.
    auto add = [&](CAView* view, DRect rect) {
        if (view == nullptr)
        {
            return;
        }
        rect.origin.x -= stack.back().origin.x;
        rect.origin.y -= stack.back().origin.y;
        view->setFrame(rect);
        stack.back().view->addSubview(view);
    };

    for (const DrawOp& op : ops)
    {
        switch (op.kind)
        {
        case DrawOp::Fill:
        {
            const DRect r = toRect(op.rect);
            // Fills with an empty size or full transparency are skipped.
            if (r.size.width > 0 && r.size.height > 0 && op.color.a > 0)
            {
                add(CAView::createWithColor(op.color), r);
            }
            break;
        }
        case DrawOp::Text:
        {
            const Font* font = fontOf(static_cast<litehtml::uint_ptr>(op.font));
            if (font == nullptr || op.color.a == 0)
            {
                break;
            }
            // Text is rendered at the canvas size; for example, a 16 CSS pixel font at scale 2
            // renders at 32 pixels.
            const int pixelSize = roundToInt(font->size * scale);
            if (pixelSize < 1)
            {
                break;
            }
            const std::string text = op.text;
            bool blank = true;
            for (char c : text)
            {
                if (c != ' ' && c != '\t' && c != '\n' && c != '\r')
                {
                    blank = false;
                    break;
                }
            }
            if (!blank)
            {
                CAImage* image = textImage(text, *font, pixelSize, op.color);
                if (image != nullptr)
                {
                    CAImageView* view = CAImageView::create();
                    if (view != nullptr)
                    {
                        view->setImage(image);
                        const DExtent size = image->getContentSize();
                        // The image is placed at the run's top-left at its own content size rather
                        // than at the measured rectangle, so its drawn width can differ from the
                        // width the layout reserved.
                        add(view, DRect(edgeX(op.rect.x), edgeY(op.rect.y), size.width, size.height));
                    }
                }
            }
            else if (font->underline)
            {
                // A space inside underlined text keeps the line going.
                const float thickness = std::max(1.0f, std::round(pixelSize / 14.0f));
                // Sits one CSS pixel below the ascent, which is the baseline. Thickness is
                // pixelSize / 14 rounded, at least 1; for example, 32 gives 2.
                const float y = edgeY(op.rect.y) + std::round((font->ascent + 1) * scale);
                add(CAView::createWithColor(op.color),
                    DRect(edgeX(op.rect.x), y, edgeX(op.rect.right()) - edgeX(op.rect.x), thickness));
            }
            if (font->lineThrough)
            {
                const float thickness = std::max(1.0f, std::round(pixelSize / 14.0f));
                // Drawn at the middle of the x-height above the baseline. For example, ascent 15
                // and x-height 8 give 11 CSS pixels below the top, which is 22 units at scale 2.
                const float y = edgeY(op.rect.y) + std::round((font->ascent - font->xHeight / 2.0f) * scale);
                add(CAView::createWithColor(op.color),
                    DRect(edgeX(op.rect.x), y, edgeX(op.rect.right()) - edgeX(op.rect.x), thickness));
            }
            break;
        }
        case DrawOp::Image:
        {
            // The host supplies pictures by resolved URL; until it has one, nothing is drawn for
            // it.
            CAImage* image = m_pHost != nullptr ? m_pHost->htmlImageForUrl(op.text) : nullptr;
            const DRect r = toRect(op.rect);
            if (image != nullptr && r.size.width > 0 && r.size.height > 0)
            {
                CAImageView* view = CAImageView::create();
                if (view != nullptr)
                {
                    view->setImage(image);
                    add(view, r);
                }
            }
            break;
        }
        case DrawOp::Disc:
        case DrawOp::Ring:
        {
            CAImage* image = bulletImage(op.kind == DrawOp::Ring);
            const DRect r = toRect(op.rect);
            if (image != nullptr && r.size.width > 0 && r.size.height > 0)
            {
                CAImageView* view = CAImageView::create();
                if (view != nullptr)
                {
                    view->setImage(image);
                    // The bullet is premultiplied white, so the view colour tints it with the
                    // marker's RGB, and the marker's alpha goes to the view's alpha.
                    view->setColor(CAColorRGBA8{op.color.r, op.color.g, op.color.b, 255});
                    view->setAlpha(op.color.a / 255.0f);
                    add(view, r);
                }
            }
            break;
        }
        case DrawOp::PushClip:
        {
            // Kept to the canvas (a clip open along one axis is huge).
            DRect r = toRect(op.rect);
            const DExtent bounds = canvas->getFrame().size;
            const float x0 = std::max(r.origin.x, -1.0f);
            const float y0 = std::max(r.origin.y, -1.0f);
            const float x1 = std::min(r.origin.x + r.size.width, bounds.width + 1.0f);
            const float y1 = std::min(r.origin.y + r.size.height, bounds.height + 1.0f);
            r = DRect(x0, y0, std::max(x1 - x0, 0.0f), std::max(y1 - y0, 0.0f));
            // A transparent container holds what is drawn until the matching pop, and later frames
            // are placed relative to its origin. Only the canvas bounds limit it, not any outer
            // clip.
            CAView* box = CAView::createWithColor(CAColorRGBA8{0, 0, 0, 0});
            if (box == nullptr)
            {
                break;
            }
            add(box, r);
            const DPoint origin(r.origin.x, r.origin.y);
            stack.push_back(Level{box, origin});
            break;
        }
        case DrawOp::PopClip:
            // The canvas level is never popped, so extra pops do nothing. Clips still open at the
            // end simply go when the local stack does.
            if (stack.size() > 1)
            {
                stack.pop_back();
            }
            break;
        }
    }
}

// ----- litehtml::document_container -----------------------------------------

litehtml::uint_ptr CAHtmlDocument::create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                               litehtml::font_style italic, unsigned int decoration,
                                               litehtml::font_metrics* fm)
{
    (void)faceName;
    // The face name is ignored, the size is clamped to 1..512, and weight 600 or more counts as
    // bold.
    Font font;
    // Metrics come from the default face at size times the measure scale and are converted back to
    // CSS pixels. With size 16 and scale 2, the pixel size is 32; the fallback gives height 38 and
    // ascent 30, so the CSS height is 19, the ascent 15, the x-height 8 and the descent 4.
    font.size = std::min(std::max(size, 1), 512);
    font.bold = weight >= 600;
    font.italic = italic == litehtml::fontStyleItalic;
    font.underline = (decoration & litehtml::font_decoration_underline) != 0;
    font.lineThrough = (decoration & litehtml::font_decoration_linethrough) != 0;

    // Metrics of the face at the size it is measured at, in CSS pixels.
    const int pixelSize = std::max(roundToInt(font.size * m_fMeasureScale), 1);
    CAFreeTypeFont* face = CAFTFontCache::getInstance()->getFont("", pixelSize);
    int height = 0;
    int ascent = 0;
    if (face != nullptr && face->hasFace() && face->getFace()->size != nullptr)
    {
        height = face->getFontHeight();
        // FreeType keeps the ascender in 26.6 fixed point; shifting by 6 keeps whole pixels.
        ascent = static_cast<int>(face->getFace()->size->metrics.ascender >> 6);
    }
    if (height <= 0)
    {
        height = roundToInt(pixelSize * 1.2f);
        ascent = roundToInt(pixelSize * 0.95f);
    }
    const int cssHeight = std::max(static_cast<int>(std::ceil(height / m_fMeasureScale)), 1);
    font.ascent = std::min(roundToInt(ascent / m_fMeasureScale), cssHeight);
    font.xHeight = std::max(roundToInt(font.ascent * 0.5f), 1);
    if (fm != nullptr)
    {
        fm->height = cssHeight;
        fm->ascent = font.ascent;
        fm->descent = cssHeight - font.ascent;
        fm->x_height = font.xHeight;
        fm->draw_spaces = true;
    }
    m_fonts.push_back(font);
    // The handle is the new size, that is the index plus 1, so it is never 0.
    return static_cast<litehtml::uint_ptr>(m_fonts.size());
}

// A handle stays valid after delete_font until clear empties the table.
void CAHtmlDocument::delete_font(litehtml::uint_ptr font)
{
    // Fonts are records of this document; they go with it.
    (void)font;
}

// Measured in pixels at the measure scale, then divided and rounded up, so a run is never narrower
// in CSS pixels than its rendering; for example, 45 pixels at scale 2 gives 23.
int CAHtmlDocument::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font)
{
    const Font* f = fontOf(font);
    if (f == nullptr || text == nullptr || *text == '\0')
    {
        return 0;
    }
    const int pixelSize = std::max(roundToInt(f->size * m_fMeasureScale), 1);
    const int width = CAFTFontCache::getInstance()->getStringWidth("", pixelSize, text, f->bold, f->italic);
    return static_cast<int>(std::ceil(width / m_fMeasureScale));
}

void CAHtmlDocument::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                               litehtml::web_color color, const litehtml::position& pos)
{
    if (text == nullptr)
    {
        return;
    }
    DrawOp op;
    op.kind = DrawOp::Text;
    op.rect = pos;
    op.color = toColor(color);
    op.text = text;
    op.font = static_cast<int>(font);
    addOp(hdc, op);
}

// 96 CSS pixels to 72 points; for example, 12pt gives 16px.
int CAHtmlDocument::pt_to_px(int pt) const
{
    return roundToInt(pt * 96.0f / 72.0f);
}

int CAHtmlDocument::get_default_font_size() const
{
    return 16;
}

const litehtml::tchar_t* CAHtmlDocument::get_default_font_name() const
{
    return "sans-serif";
}

// An image marker becomes an image op at its resolved URL. A circle becomes a ring, a square
// becomes a fill in the marker colour, and none draws nothing. Every other type, numbered ones
// included, gets a disc.
void CAHtmlDocument::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker)
{
    DrawOp op;
    op.rect = marker.pos;
    op.color = toColor(marker.color);
    if (!marker.image.empty())
    {
        op.kind = DrawOp::Image;
        op.text = resolveAgainst(marker.image.c_str(), marker.baseurl);
        addOp(hdc, op);
        return;
    }
    switch (marker.marker_type)
    {
    case litehtml::list_style_type_circle:
        op.kind = DrawOp::Ring;
        break;
    case litehtml::list_style_type_square:
        op.kind = DrawOp::Fill;
        break;
    case litehtml::list_style_type_none:
        return;
    default:
        op.kind = DrawOp::Disc;
        break;
    }
    addOp(hdc, op);
}

// Only asks the host to fetch the image. The size is learned later through get_image_size.
void CAHtmlDocument::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready)
{
    (void)redraw_on_ready;
    const std::string url = resolveAgainst(src, baseurl);
    if (!url.empty() && m_pHost != nullptr)
    {
        m_pHost->htmlLoadImage(url);
    }
}

// The size is 0 x 0 until the host holds the image.
void CAHtmlDocument::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                    litehtml::size& sz)
{
    sz.width = 0;
    sz.height = 0;
    const std::string url = resolveAgainst(src, baseurl);
    CAImage* image = (!url.empty() && m_pHost != nullptr) ? m_pHost->htmlImageForUrl(url) : nullptr;
    if (image != nullptr)
    {
        // One picture pixel is one CSS pixel.
        sz.width = static_cast<int>(image->getPixelsWide());
        sz.height = static_cast<int>(image->getPixelsHigh());
    }
}

// A coloured background fills the clip box. An image is tiled from its position inside a clip
// around that box.
void CAHtmlDocument::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg)
{
    if (bg.color.alpha > 0)
    {
        DrawOp fill;
        fill.kind = DrawOp::Fill;
        fill.rect = bg.clip_box;
        fill.color = toColor(bg.color);
        addOp(hdc, fill);
    }
    if (bg.image.empty() || bg.image_size.width <= 0 || bg.image_size.height <= 0)
    {
        return;
    }
    const std::string url = resolveAgainst(bg.image.c_str(), bg.baseurl.c_str());
    if (url.empty())
    {
        return;
    }
    const litehtml::position& box = bg.clip_box;
    const int w = bg.image_size.width;
    const int h = bg.image_size.height;
    int x0 = bg.position_x;
    int y0 = bg.position_y;
    int x1 = x0 + w;
    int y1 = y0 + h;
    const bool repeatX = bg.repeat == litehtml::background_repeat_repeat ||
                         bg.repeat == litehtml::background_repeat_repeat_x;
    const bool repeatY = bg.repeat == litehtml::background_repeat_repeat ||
                         bg.repeat == litehtml::background_repeat_repeat_y;
    // Repeating moves the start back by whole tiles until it lies at or before the box edge and
    // runs to the far edge. For example, position 25 with tile 10 and box x 0 starts at -5.
    // Without repeat, a single tile is placed at the position.
    if (repeatX)
    {
        while (x0 > box.x)
        {
            x0 -= w;
        }
        x1 = box.right();
    }
    if (repeatY)
    {
        while (y0 > box.y)
        {
            y0 -= h;
        }
        y1 = box.bottom();
    }

    DrawOp push;
    push.kind = DrawOp::PushClip;
    push.rect = box;
    addOp(hdc, push);
    // Tiles are bounded, so a tiny tile over a huge box costs nothing.
    int count = 0;
    // The count grows per tile across all rows, so at most 1024 tiles are emitted, the top rows
    // first.
    for (int y = y0; y < y1 && count < 1024; y += h)
    {
        for (int x = x0; x < x1 && count < 1024; x += w, ++count)
        {
            DrawOp picture;
            picture.kind = DrawOp::Image;
            picture.rect = litehtml::position(x, y, w, h);
            picture.text = url;
            addOp(hdc, picture);
        }
    }
    DrawOp pop;
    pop.kind = DrawOp::PopClip;
    addOp(hdc, pop);
}

// Each visible side is a solid fill of its width along the inside of draw_pos, so the corners
// overlap. Line styles other than none and hidden, and radii, are drawn the same.
void CAHtmlDocument::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                  const litehtml::position& draw_pos, bool root)
{
    (void)root;
    auto side = [&](const litehtml::border& b, const litehtml::position& rect) {
        if (b.width <= 0 || b.style == litehtml::border_style_none || b.style == litehtml::border_style_hidden ||
            b.color.alpha == 0)
        {
            return;
        }
        DrawOp op;
        op.kind = DrawOp::Fill;
        op.rect = rect;
        op.color = toColor(b.color);
        addOp(hdc, op);
    };
    const litehtml::position& p = draw_pos;
    side(borders.top, litehtml::position(p.x, p.y, p.width, borders.top.width));
    side(borders.bottom, litehtml::position(p.x, p.bottom() - borders.bottom.width, p.width, borders.bottom.width));
    side(borders.left, litehtml::position(p.x, p.y, borders.left.width, p.height));
    side(borders.right, litehtml::position(p.right() - borders.right.width, p.y, borders.right.width, p.height));
}

void CAHtmlDocument::set_caption(const litehtml::tchar_t* caption)
{
    // The title has its white space trimmed and collapsed, and a null caption gives an empty
    // title.
    m_sTitle = collapseSpaces(caption != nullptr ? caption : "");
}

// A relative base is resolved against the current base, which starts as the page URL. A base that
// cannot be resolved leaves the old one in place.
void CAHtmlDocument::set_base_url(const litehtml::tchar_t* base_url)
{
    if (base_url == nullptr || *base_url == '\0')
    {
        return;
    }
    const std::string resolved = resolveAgainst(base_url, nullptr);
    if (!resolved.empty())
    {
        m_sBaseUrl = resolved;
    }
}

void CAHtmlDocument::link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el)
{
    (void)doc;
    (void)el;
}

void CAHtmlDocument::on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el)
{
    (void)el;
    // The href is resolved against the base. When resolution yields nothing, the trimmed raw href
    // goes to the host instead.
    if (url == nullptr || m_pHost == nullptr)
    {
        return;
    }
    std::string href(url);
    litehtml::trim(href);
    if (href.empty())
    {
        return;
    }
    const std::string resolved = resolveUrl(href);
    m_pHost->htmlAnchorClicked(resolved.empty() ? href : resolved);
}

void CAHtmlDocument::set_cursor(const litehtml::tchar_t* cursor)
{
    (void)cursor;
}

// ASCII letters change case, and capitalize raises only the first character of the string handed
// in.
void CAHtmlDocument::transform_text(litehtml::tstring& text, litehtml::text_transform tt)
{
    // Letter case exists for ASCII letters here; other scripts stay as they are.
    switch (tt)
    {
    case litehtml::text_transform_uppercase:
        for (char& c : text)
        {
            if (c >= 'a' && c <= 'z')
            {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
        break;
    case litehtml::text_transform_lowercase:
        for (char& c : text)
        {
            if (c >= 'A' && c <= 'Z')
            {
                c = static_cast<char>(c - 'A' + 'a');
            }
        }
        break;
    case litehtml::text_transform_capitalize:
        if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        {
            text[0] = static_cast<char>(text[0] - 'a' + 'A');
        }
        break;
    default:
        break;
    }
}

// The text is cleared first, so a sheet the host does not supply imports as empty. On success the
// base becomes the sheet's URL, so its own references resolve against it.
void CAHtmlDocument::import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl)
{
    text.clear();
    const std::string resolved = resolveAgainst(url.c_str(), baseurl.c_str());
    if (resolved.empty() || m_pHost == nullptr)
    {
        return;
    }
    std::string sheet;
    if (m_pHost->htmlStyleSheet(resolved, sheet))
    {
        text = sheet;
        baseurl = resolved;
    }
}

// Radii are ignored. 1 << 20 is 1048576, so an open axis spans -1048576 to 1048576.
void CAHtmlDocument::set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius,
                              bool valid_x, bool valid_y)
{
    (void)bdr_radius;
    // A clip only on one axis is open along the other one.
    const int huge = 1 << 20;
    DrawOp op;
    op.kind = DrawOp::PushClip;
    op.rect = pos;
    if (!valid_x)
    {
        op.rect.x = -huge;
        op.rect.width = 2 * huge;
    }
    if (!valid_y)
    {
        op.rect.y = -huge;
        op.rect.height = 2 * huge;
    }
    // litehtml hands no device context here: clips go to the pass being drawn.
    if (m_pCurrentPass != nullptr)
    {
        m_pCurrentPass->ops.push_back(op);
    }
}

void CAHtmlDocument::del_clip()
{
    if (m_pCurrentPass != nullptr)
    {
        DrawOp op;
        op.kind = DrawOp::PopClip;
        m_pCurrentPass->ops.push_back(op);
    }
}

void CAHtmlDocument::get_client_rect(litehtml::position& client) const
{
    // The client area is the viewport given to layout, at the origin.
    client = litehtml::position(0, 0, m_nViewportWidth, m_nViewportHeight);
}

std::shared_ptr<litehtml::element> CAHtmlDocument::create_element(const litehtml::tchar_t* tag_name,
                                                                  const litehtml::string_map& attributes,
                                                                  const std::shared_ptr<litehtml::document>& doc)
{
    (void)tag_name;
    (void)attributes;
    (void)doc;
    // Returning null leaves the creation of every element to litehtml.
    return nullptr;
}

void CAHtmlDocument::get_media_features(litehtml::media_features& media) const
{
    // The viewport stands for both the window and the device.
    media.type = litehtml::media_type_screen;
    media.width = m_nViewportWidth;
    media.height = m_nViewportHeight;
    media.device_width = m_nViewportWidth;
    media.device_height = m_nViewportHeight;
    media.color = 8;
    media.monochrome = 0;
    media.color_index = 256;
    media.resolution = 96;
}

void CAHtmlDocument::get_language(litehtml::tstring& language, litehtml::tstring& culture) const
{
    language = "zh";
    culture = "zh-CN";
}

} // namespace CAKit
