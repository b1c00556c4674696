#ifndef CAKIT_PLATFORM_LINUX_CAWEBPAGEVIEW_H
#define CAKIT_PLATFORM_LINUX_CAWEBPAGEVIEW_H

#include <map>

#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAHtmlDocument;
class CAImage;
class CAImageView;
class CARenderImage;

// The drawn page of a web view: a view as tall as the laid-out document,
// showing it in horizontal tiles. Only the tiles near the visible part are
// kept; each is rendered once, at the next visit after it is needed, into
// the page's render image and shown by an image view.
//
// Coordinates: one CSS pixel of the document is `getUnitsPerCssPixel()`
// framework units (2 — a CSS pixel is a point — times the zoom of a page
// scaled to fit). Tiles are rendered in device pixels.
class CAWebPageView : public CAView
{
public:
    // Height of one tile in CSS pixels.
    static const int kTileHeight = 256;

    // An autoreleased page of the document (not owned; it must outlive the
    // page or be detached with setDocument(nullptr)).
    static CAWebPageView* createWithDocument(CAHtmlDocument* document);

    CAWebPageView();
    virtual ~CAWebPageView();

    virtual void visit() override;

    void setDocument(CAHtmlDocument* document);
    CAHtmlDocument* getDocument() const { return m_pDocument; }

    // Sets the scale and sizes the view to the document (at least the given
    // viewport width, in units); every tile is dropped.
    void updatePage(float unitsPerCssPixel, float minimumWidth);
    float getUnitsPerCssPixel() const { return m_fUnitsPerCss; }

    // The part of the page on screen, in this view's coordinates.
    void setVisibleRect(const DRect& rect);
    const DRect& getVisibleRect() const { return m_obVisibleRect; }

    // Drops every tile: they are rendered again when next drawn.
    void invalidateTiles();

    // A point of this view in document CSS pixels.
    DPoint toDocumentPoint(const DPoint& point) const;

    // Renders an area of the page (this view's coordinates) into a new
    // autoreleased image at device resolution; null when there is nothing
    // to draw or GL fails.
    CAImage* renderArea(const DRect& area);

    // Tiles shown now, and tiles rendered since the page was made.
    unsigned int getTileCount() const { return static_cast<unsigned int>(m_tiles.size()); }
    unsigned long getTileRenderCount() const { return m_uTileRenders; }

private:
    // Device pixels per framework unit.
    static float pixelsPerUnit();
    void renderTile(int index);
    CARenderImage* renderTarget(unsigned int width, unsigned int height);
    // Draws the document area (CSS pixels) into the target, cleared white.
    CAImage* renderDocumentArea(const DRect& cssArea, unsigned int pixelsWide, unsigned int pixelsHigh);

    CAHtmlDocument* m_pDocument;
    float m_fUnitsPerCss;
    DRect m_obVisibleRect;
    std::map<int, CAImageView*> m_tiles; // retained
    CARenderImage* m_pRenderImage;       // retained; one tile's size
    unsigned long m_uTileRenders;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAWEBPAGEVIEW_H
