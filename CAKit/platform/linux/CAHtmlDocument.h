#ifndef CAKIT_PLATFORM_LINUX_CAHTMLDOCUMENT_H
#define CAKIT_PLATFORM_LINUX_CAHTMLDOCUMENT_H

#include <map>
#include <memory>
#include <string>
#include <vector>

#include <litehtml.h>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"

namespace CAKit {

class CAImage;
class CAView;

// What a document asks of the page that shows it. Every URL handed over is
// absolute: resolved against the document's base.
class CAHtmlDocumentHost
{
public:
    virtual ~CAHtmlDocumentHost() {}
    // The decoded picture of url when it is at hand; null otherwise.
    virtual CAImage* htmlImageForUrl(const std::string& url) = 0;
    // The document refers to the picture: fetch it when the page allows it.
    virtual void htmlLoadImage(const std::string& url) = 0;
    // A link was clicked.
    virtual void htmlAnchorClicked(const std::string& url) = 0;
    // The text of a style sheet the document links to; false when there is
    // none to give (it is then left out).
    virtual bool htmlStyleSheet(const std::string& url, std::string& text)
    {
        (void)url;
        (void)text;
        return false;
    }
};

// One HTML page laid out with litehtml and drawn with the framework.
//
// Lengths of the layout are CSS pixels. Text is measured with the font cache
// at `measureScale` device pixels per CSS pixel (so that the layout fits the
// glyphs as they will be drawn) and every font of the page is the bundle's
// default font, made bold or italic as the style asks. Scripts are never
// run; the text of <title> is the title.
//
// Drawing turns a part of the page into views in device pixels: solid
// colour views for backgrounds, borders and list bullets, image views for
// pictures and for runs of text (rendered once through the font cache and
// kept while the document lives), and clipping views where the page clips.
// The page view renders those views into its render image.
//
// Main thread only.
class CAHtmlDocument : public litehtml::document_container
{
public:
    explicit CAHtmlDocument(CAHtmlDocumentHost* host);
    virtual ~CAHtmlDocument();

    CAHtmlDocument(const CAHtmlDocument&) = delete;
    CAHtmlDocument& operator=(const CAHtmlDocument&) = delete;

    // Device pixels per CSS pixel that text is measured at (2 unless set).
    // Takes effect with the next load.
    void setMeasureScale(float pixelsPerCssPixel);
    float getMeasureScale() const { return m_fMeasureScale; }

    // Elements nested deeper than this are refused: the parser and the
    // layout recurse once per level.
    static const int kMaxNesting = 512;
    // Whether the text nests elements deeper than kMaxNesting (counted
    // roughly, as written: elements that close themselves are left out).
    static bool exceedsNesting(const std::string& html);

    // Parses UTF-8 HTML; url is the document's own address (its base until
    // a <base> element says otherwise). False, with no document, when the
    // text cannot be parsed or nests too deep.
    bool load(const std::string& html, const std::string& url);
    // Drops the document.
    void clear();
    bool hasDocument() const { return m_document != nullptr; }

    // Lays the document out for a viewport of that many CSS pixels.
    void layout(int viewportWidth, int viewportHeight);
    // The laid-out size in CSS pixels (0 without a document).
    int getWidth() const;
    int getHeight() const;

    const std::string& getTitle() const { return m_sTitle; }
    const std::string& getUrl() const { return m_sUrl; }
    const std::string& getBaseUrl() const { return m_sBaseUrl; }
    // reference resolved against the base; empty when it cannot be.
    std::string resolveUrl(const std::string& reference) const;

    // A click at a point of the page (CSS pixels): a link under it reaches
    // the host. True when the document took the click.
    bool click(int x, int y);

    // Draws the area of the page (CSS pixels) into canvas: the canvas's
    // origin is the area's top-left corner and one CSS pixel is `scale`
    // canvas units.
    void draw(CAView* canvas, const DRect& area, float scale);

    // An element of the page and where it lies (CSS pixels). An inline
    // element spread over several lines has one rectangle per piece.
    struct ElementBox
    {
        std::string tag;
        std::string href;   // the href attribute, as written
        std::string text;   // the text inside it
        std::vector<DRect> rects;
        DRect bounds;       // all its rectangles together
    };
    // The elements matching a CSS selector ("a[href]", "img", "h1"), in
    // document order.
    std::vector<ElementBox> findElements(const std::string& selector) const;

    // The text images kept for drawing.
    unsigned long getTextImageCount() const { return static_cast<unsigned long>(m_textImages.size()); }

    // The master style sheet every page starts from.
    static const char* masterStyleSheet();

    // litehtml::document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight,
                                   litehtml::font_style italic, unsigned int decoration,
                                   litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr font) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr font) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr font,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                        litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    struct Font
    {
        int size = 0;          // CSS pixels
        bool bold = false;
        bool italic = false;
        bool underline = false;
        bool lineThrough = false;
        int ascent = 0;        // CSS pixels
        int xHeight = 0;
    };

    // One drawing step of a pass, in CSS pixels of the page.
    struct DrawOp
    {
        enum Kind { Fill, Text, Image, Disc, Ring, PushClip, PopClip };
        Kind kind = Fill;
        litehtml::position rect;
        CAColorRGBA8 color{0, 0, 0, 255};
        std::string text;      // the text of a run, or the URL of a picture
        int font = 0;          // index into m_fonts
    };

    // What a draw pass collects (the hdc litehtml hands around).
    struct DrawPass
    {
        std::vector<DrawOp> ops;
    };

    const Font* fontOf(litehtml::uint_ptr handle) const;
    std::string resolveAgainst(const litehtml::tchar_t* reference, const litehtml::tchar_t* base) const;
    void addOp(litehtml::uint_ptr hdc, const DrawOp& op);
    // Consecutive pieces of text on one line in one font and colour become
    // one run, so a line is rendered as one image.
    static std::vector<DrawOp> mergeTextRuns(const std::vector<DrawOp>& ops);
    CAImage* textImage(const std::string& text, const Font& font, int pixelSize, const CAColorRGBA8& color);
    CAImage* bulletImage(bool ring);

    CAHtmlDocumentHost* m_pHost;
    std::shared_ptr<litehtml::document> m_document;
    std::vector<Font> m_fonts;
    float m_fMeasureScale;
    int m_nViewportWidth;
    int m_nViewportHeight;
    std::string m_sTitle;
    std::string m_sUrl;
    std::string m_sBaseUrl;
    // Rendered runs of text by text, size, style and colour (retained).
    std::map<std::string, CAImage*> m_textImages;
    CAImage* m_pDisc;
    CAImage* m_pRing;
    // The pass being drawn (clips arrive without a device context).
    DrawPass* m_pCurrentPass;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAHTMLDOCUMENT_H
