/*
 * Draws the laid-out document in horizontal tiles rendered on demand. updatePage sets the scale
 * and the view's size, and setVisibleRect sets the part on screen. visit then drops tiles beyond
 * that part plus one tile of margin, and renders the missing ones before drawing its children.
 * Every render, tiles and renderArea alike, goes through one retained render target, which is
 * reused while the asked pixel size matches.
 */
#include "CAKit/platform/linux/CAWebPageView.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CARenderImage.h"
#include "CAKit/platform/linux/CAHtmlDocument.h"
#include "CAKit/support/CADevice.h"

namespace CAKit {

namespace {

// Clears each render, so parts the document leaves empty come out opaque white.
const CAColorRGBA8 kPageColor{255, 255, 255, 255};

} // namespace

CAWebPageView* CAWebPageView::createWithDocument(CAHtmlDocument* document)
{
    CAWebPageView* view = new CAWebPageView();
    if (view->initWithColor(CAColorRGBA8{255, 255, 255, 0}))
    {
        view->setDocument(document);
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAWebPageView::CAWebPageView()
    : m_pDocument(nullptr)
    , m_fUnitsPerCss(2.0f)
    , m_obVisibleRect(0, 0, 0, 0)
    , m_pRenderImage(nullptr)
    , m_uTileRenders(0)
{
}

CAWebPageView::~CAWebPageView()
{
    // Releases the retain each tile took in renderTile.
    invalidateTiles();
    CC_SAFE_RELEASE_NULL(m_pRenderImage);
}

float CAWebPageView::pixelsPerUnit()
{
    const float dpi = getScreenDPI();
    // Example: 480 dpi gives 1.5 device pixels per unit; a dpi of zero or less falls back to 1.
    return dpi > 0.0f ? dpi / 320.0f : 1.0f;
}

void CAWebPageView::setDocument(CAHtmlDocument* document)
{
    m_pDocument = document;
    invalidateTiles();
}

void CAWebPageView::updatePage(float unitsPerCssPixel, float minimumWidth)
{
    // A zero, negative, NaN or infinite scale keeps the previous one.
    if (unitsPerCssPixel > 0.0f && std::isfinite(unitsPerCssPixel))
    {
        m_fUnitsPerCss = unitsPerCssPixel;
    }
    float width = minimumWidth;
    float height = 0.0f;
    if (m_pDocument != nullptr && m_pDocument->hasDocument())
    {
        // Example: a 400x1000 CSS document at scale 2 with minimum width 720 gives an 800x2000
        // frame; without a document the frame is 720 wide and 0 high.
        width = std::max(width, m_pDocument->getWidth() * m_fUnitsPerCss);
        height = m_pDocument->getHeight() * m_fUnitsPerCss;
    }
    setFrame(DRect(getFrame().origin.x, getFrame().origin.y, std::max(width, 0.0f), std::max(height, 0.0f)));
    // Tiles drawn at the old scale or size are all dropped; the redraw's visit renders the ones it
    // needs.
    invalidateTiles();
    requestRedraw();
}

void CAWebPageView::setVisibleRect(const DRect& rect)
{
    m_obVisibleRect = rect;
    requestRedraw();
}

void CAWebPageView::invalidateTiles()
{
    for (auto& tile : m_tiles)
    {
        tile.second->removeFromSuperview();
        tile.second->release();
    }
    m_tiles.clear();
}

DPoint CAWebPageView::toDocumentPoint(const DPoint& point) const
{
    return DPoint(point.x / m_fUnitsPerCss, point.y / m_fUnitsPerCss);
}

CARenderImage* CAWebPageView::renderTarget(unsigned int width, unsigned int height)
{
    // Target sizes are even (an odd size comes a pixel larger), so asking for 301x200 matches a
    // 302x200 target and reuses it.
    if (m_pRenderImage != nullptr &&
        (m_pRenderImage->getPixelsWide() != width + (width & 1u) ||
         m_pRenderImage->getPixelsHigh() != height + (height & 1u)))
    {
        CC_SAFE_RELEASE_NULL(m_pRenderImage);
    }
    if (m_pRenderImage == nullptr)
    {
        // May be null; renderDocumentArea then skips the render.
        m_pRenderImage = CARenderImage::create(width, height);
        CC_SAFE_RETAIN(m_pRenderImage);
    }
    return m_pRenderImage;
}

CAImage* CAWebPageView::renderDocumentArea(const DRect& cssArea, unsigned int pixelsWide, unsigned int pixelsHigh)
{
    if (m_pDocument == nullptr || !m_pDocument->hasDocument() || pixelsWide == 0 || pixelsHigh == 0 ||
        !(cssArea.size.width > 0.0f))
    {
        return nullptr;
    }
    CARenderImage* target = renderTarget(pixelsWide, pixelsHigh);
    if (target == nullptr)
    {
        return nullptr;
    }
    // Device pixels per CSS pixel, used to draw the document into a transparent canvas of the
    // target's size.
    const float scale = static_cast<float>(pixelsWide) / cssArea.size.width;
    CAView* canvas = CAView::createWithFrameAndColor(
        DRect(0, 0, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)), CAColorRGBA8{0, 0, 0, 0});
    if (canvas == nullptr)
    {
        return nullptr;
    }
    m_pDocument->draw(canvas, cssArea, scale);
    target->renderViewWithOffset(canvas, DPoint(0, 0), kPageColor);
    // The target replaces this image at its next render, so a caller that keeps it must hold it.
    return target->getOutputImage();
}

void CAWebPageView::renderTile(int index)
{
    const float ppu = pixelsPerUnit();
    const float widthUnits = getFrame().size.width;
    // Example: 800 units wide at 2 units per CSS pixel, with 1.5 pixels per unit and a 4096 limit,
    // makes tile 3 draw CSS rows 768 to 1024 into 1200x768 pixels, shown at units 1536 to 2048.
    const float tileUnits = kTileHeight * m_fUnitsPerCss;
    if (!(widthUnits > 0.0f) || !(tileUnits > 0.0f))
    {
        return;
    }
    // Device pixels, kept within the largest texture.
    const float maxSide = static_cast<float>(CAImage::getMaxTextureSize());
    const float density = std::min({ppu, maxSide / widthUnits, maxSide / tileUnits});
    const unsigned int pixelsWide = static_cast<unsigned int>(std::max(std::lround(widthUnits * density), 1l));
    const unsigned int pixelsHigh = static_cast<unsigned int>(std::max(std::lround(tileUnits * density), 1l));
    const DRect cssArea(0.0f, static_cast<float>(index * kTileHeight), widthUnits / m_fUnitsPerCss,
                        static_cast<float>(kTileHeight));
    CAImage* image = renderDocumentArea(cssArea, pixelsWide, pixelsHigh);
    if (image == nullptr)
    {
        return;
    }
    // Counted once the document is drawn, even if the image view below cannot be made.
    ++m_uTileRenders;
    CAImageView* tile = CAImageView::createWithFrame(DRect(0, index * tileUnits, widthUnits, tileUnits));
    if (tile == nullptr)
    {
        return;
    }
    // The render image may be a pixel wider than asked (even sizes): show
    // only the part that was drawn.
    tile->setImage(image);
    tile->setImageRect(DRect(0, 0, static_cast<float>(pixelsWide), static_cast<float>(pixelsHigh)));
    tile->setFrame(DRect(0, index * tileUnits, widthUnits, tileUnits));
    // The map owns this retain.
    tile->retain();
    m_tiles[index] = tile;
    addSubview(tile);
}

void CAWebPageView::visit()
{
    // A hidden page neither renders nor drops tiles.
    if (!m_bVisible)
    {
        return;
    }
    const float tileUnits = kTileHeight * m_fUnitsPerCss;
    const float height = getFrame().size.height;
    if (m_pDocument != nullptr && m_pDocument->hasDocument() && tileUnits > 0.0f && height > 0.0f)
    {
        DRect visible = m_obVisibleRect;
        if (!(visible.size.height > 0.0f))
        {
            // Before any visible rect is set, the height of the top two tiles counts as visible.
            visible = DRect(0, 0, getFrame().size.width, tileUnits * 2);
        }
        // Example: a 2000-unit page with 512-unit tiles has tiles 0 to 3; visible units 600 to
        // 1300 give first max(1-1,0)=0 and last min(2+1,3)=3.
        const int lastTile = static_cast<int>(std::ceil(height / tileUnits)) - 1;
        // One tile of margin above and below, so a slow scroll finds the
        // next tile drawn.
        const int first = std::max(static_cast<int>(std::floor(visible.origin.y / tileUnits)) - 1, 0);
        const int last =
            std::min(static_cast<int>(std::floor((visible.origin.y + visible.size.height) / tileUnits)) + 1, lastTile);
        for (auto it = m_tiles.begin(); it != m_tiles.end();)
        {
            if (it->first < first || it->first > last)
            {
                it->second->removeFromSuperview();
                it->second->release();
                it = m_tiles.erase(it);
            }
            else
            {
                ++it;
            }
        }
        for (int i = first; i <= last; ++i)
        {
            if (m_tiles.find(i) == m_tiles.end())
            {
                // Rendered before CAView::visit, so a new tile is drawn in this same pass; a
                // failed render leaves the index empty, to be tried again at the next visit.
                renderTile(i);
            }
        }
    }
    CAView::visit();
}

CAImage* CAWebPageView::renderArea(const DRect& area)
{
    const float ppu = pixelsPerUnit();
    const float maxSide = static_cast<float>(CAImage::getMaxTextureSize());
    if (!(area.size.width > 0.0f) || !(area.size.height > 0.0f))
    {
        return nullptr;
    }
    // Example: a 400x300 area at 1.5 pixels per unit renders 600x450 pixels.
    const float density = std::min({ppu, maxSide / area.size.width, maxSide / area.size.height});
    const unsigned int pixelsWide = static_cast<unsigned int>(std::max(std::lround(area.size.width * density), 1l));
    const unsigned int pixelsHigh = static_cast<unsigned int>(std::max(std::lround(area.size.height * density), 1l));
    const DRect cssArea(area.origin.x / m_fUnitsPerCss, area.origin.y / m_fUnitsPerCss,
                        area.size.width / m_fUnitsPerCss, area.size.height / m_fUnitsPerCss);
    CAImage* image = renderDocumentArea(cssArea, pixelsWide, pixelsHigh);
    if (image == nullptr)
    {
        return nullptr;
    }
    // The target keeps its last image only until its next render (and a
    // target of another size than the tiles' is replaced by the next tile).
    image->retain();
    image->autorelease();
    return image;
}

} // namespace CAKit
