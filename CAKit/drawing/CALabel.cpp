/*
 * Renders a label's text into one image through the FreeType font cache and places that image in
 * the view. Text setters store their value and set m_bUpdateImage; visit or didEnter then calls
 * updateImage. updateImage sizes the text area from the bounds, font height, line limit and
 * spacing, asks the cache for the image, and stores the vertical offset. updateVertexRect uses
 * that offset to hang the quad from the top. setColor renders at once when there is text.
 */
#include "CAKit/drawing/CALabel.h"

#include <algorithm>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/support/CADevice.h"

namespace CAKit {

namespace {

// The label's view colour until a text image exists, and the default text colour.
const CAColorRGBA8 kBlack = {0, 0, 0, 255};
const CAColorRGBA8 kOpaqueWhite = {255, 255, 255, 255};

// The text area never asks for more than this many pixels a side (the image
// is cut to the largest texture side anyway).
const double kMaxAreaSide = 1 << 24;

// A function-local static, so one presenter is shared by all labels and built on first use.
CALabel::CopyMenuPresenter& copyMenuPresenter()
{
    static CALabel::CopyMenuPresenter s_presenter;
    return s_presenter;
}

} // namespace

CALabel* CALabel::createWithFrame(const DRect& rect)
{
    CALabel* label = new CALabel();
    if (label->initWithFrame(rect))
    {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CALabel* CALabel::createWithCenter(const DRect& rect)
{
    CALabel* label = new CALabel();
    if (label->initWithCenter(rect))
    {
        label->autorelease();
        return label;
    }
    delete label;
    return nullptr;
}

CALabel::CALabel()
    : m_nFontSize(24)
    , m_bWordWrap(false)
    , m_bBold(false)
    , m_bUnderLine(false)
    , m_bItalics(false)
    , m_iLineSpacing(0)
    , m_nVerticalTextAlignmet(CAVerticalTextAlignmentTop)
    , m_nTextAlignment(CATextAlignmentLeft)
    , m_nDimensions(0.0f, 0.0f)
    , m_nNumberOfLine(0)
    , m_bEnableCopy(false)
    , m_cLabelSize(0.0f, 0.0f)
    , m_bUpdateImage(false)
    , m_fTextHeightOffset(0.0f)
    , m_cFontColor(kBlack)
    , m_uRenderCount(0)
{
}

CALabel::~CALabel()
{
}

bool CALabel::initWithFrame(const DRect& rect)
{
    return CAView::initWithFrameAndColor(rect, kBlack);
}

bool CALabel::initWithCenter(const DRect& rect)
{
    return CAView::initWithCenterAndColor(rect, kBlack);
}

void CALabel::markForUpdate()
{
    // Only flags the change; rendering waits for visit or didEnter, so several setters in a row
    // cost one rendering.
    m_bUpdateImage = true;
    requestRedraw();
}

void CALabel::markIfText()
{
    // A label without text shows nothing, whatever its font and layout.
    if (!m_nText.empty())
    {
        markForUpdate();
    }
}

void CALabel::didEnter()
{
    CAView::didEnter();
    // A pending image is rendered on entering the tree, before the first visit draws.
    if (m_bUpdateImage)
    {
        m_bUpdateImage = false;
        updateImage();
    }
}

void CALabel::visit()
{
    if (m_bUpdateImage)
    {
        m_bUpdateImage = false;
        updateImage();
    }
    CAView::visit();
}

void CALabel::updateImage()
{
    CAFTFontCache* cache = CAFTFontCache::getInstance();
    const int fontHeight = cache->getFontHeight(m_nfontName, m_nFontSize);
    // Example: a font height of 20 gives a line height of 25; bounds 70 high fit 70 / 20 = 3
    // lines.
    const int lineHeight = fontHeight + fontHeight / 4;
    const DExtent bounds = getBounds().size;

    // Lines that fit the bounds (one font height each); bounds lower than
    // one line (or below zero) hold none.
    const int fitting = fontHeight > 0 ? static_cast<int>(bounds.height) / fontHeight : 0;
    unsigned int lines = fitting > 0 ? static_cast<unsigned int>(fitting) : 0;
    DExtent area = bounds;
    if (lines > 0)
    {
        // A line limit of zero means no limit. Continuing the example: a limit of 2 gives 2 lines,
        // and a spacing of 4 gives a height of (25 + 4) * 2 = 58.
        if (m_nNumberOfLine > 0 && m_nNumberOfLine < lines)
        {
            lines = m_nNumberOfLine;
        }
        // Worked out wide: a line spacing near the int limit must not wrap.
        const double height = (static_cast<double>(lineHeight) + m_iLineSpacing) * lines;
        // The height is clamped to plus or minus kMaxAreaSide before it is narrowed to float.
        area = DExtent(bounds.width, static_cast<float>(std::max(-kMaxAreaSide, std::min(height, kMaxAreaSide))));
    }

    CAImage* image = cache->createImageWithString(
        m_nText.c_str(), m_cFontColor, m_nfontName.c_str(), m_nFontSize, static_cast<int>(area.width),
        static_cast<int>(area.height), m_nTextAlignment, m_nVerticalTextAlignmet, m_bWordWrap, m_iLineSpacing,
        m_bBold, m_bItalics, m_bUnderLine, nullptr);
    // Counted on every call, including calls where the cache returns no image.
    ++m_uRenderCount;
    // A null image is still passed to setImage; the size, offset and colour below then keep their
    // last values.
    setImage(image);
    if (image == nullptr)
    {
        return;
    }
    // The text image carries the text colour; the view must not tint it again.
    CAView::setColor(kOpaqueWhite);

    m_cLabelSize = area;
    // The shown part never exceeds the rendered image, and in width never exceeds the bounds
    // either.
    const float shownHeight = std::min(area.height, static_cast<float>(image->getPixelsHigh()));
    const DRect rect(0.0f, 0.0f, std::min(bounds.width, static_cast<float>(image->getPixelsWide())), shownHeight);
    switch (m_nVerticalTextAlignmet)
    {
    // With bounds 70 high and an area 58 high, bottom alignment gives an offset of 12, center
    // gives 6, and top gives 0.
    case CAVerticalTextAlignmentBottom:
        m_fTextHeightOffset = bounds.height - area.height;
        break;
    case CAVerticalTextAlignmentCenter:
        m_fTextHeightOffset = (bounds.height - area.height) * 0.5f;
        break;
    default:
        m_fTextHeightOffset = 0.0f;
        break;
    }
    setImageRect(rect);
}

void CALabel::updateVertexRect()
{
    // The quad is hung from the top: a content height of 70, an offset of 12 and an image rect 58
    // high give top 58 and bottom 0. A negative width is drawn as zero.
    const float width = std::max(m_obRect.size.width, 0.0f);
    const float top = m_obContentSize.height - m_fTextHeightOffset;
    const float bottom = top - m_obRect.size.height;
    const float z = m_fZPosition;
    m_sQuad.tl.vertices = {0.0f, top, z};
    m_sQuad.bl.vertices = {0.0f, bottom, z};
    m_sQuad.tr.vertices = {width, top, z};
    m_sQuad.br.vertices = {width, bottom, z};
}

const CAColorRGBA8& CALabel::getColor()
{
    return m_cFontColor;
}

void CALabel::setColor(const CAColorRGBA8& color)
{
    m_cFontColor = color;
    if (!m_nText.empty())
    {
        // Renders now rather than at the next visit, and clears the pending flag because this
        // rendering covers it.
        m_bUpdateImage = false;
        updateImage();
        CAView::setColor(kOpaqueWhite);
    }
    else
    {
        // No text image yet: whatever is drawn now is drawn in the colour.
        // The first text image puts the view colour back to white.
        CAView::setColor(color);
    }
    // Example: an alpha of 128 gives a view alpha of about 0.5.
    CAView::setAlpha(color.a / 255.0f);
}

void CALabel::setContentSize(const DExtent& size)
{
    // The size is raised to at least the font size each way: a font size of 24 and a size of (100,
    // 10) give (100, 24). An unchanged result returns without rendering again.
    const float minimum = static_cast<float>(m_nFontSize);
    const DExtent raised(std::max(size.width, minimum), std::max(size.height, minimum));
    if (raised.equals(getContentSize()))
    {
        return;
    }
    CAView::setContentSize(raised);
    markForUpdate();
}

void CALabel::longPressed(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    if (!m_bEnableCopy)
    {
        return;
    }
    // Nothing happens while no presenter is installed (an empty std::function).
    if (copyMenuPresenter())
    {
        copyMenuPresenter()(this);
    }
}

void CALabel::ccCopyToClipboard()
{
    setClipboardText(m_nText);
}

void CALabel::setCopyMenuPresenter(const CopyMenuPresenter& presenter)
{
    copyMenuPresenter() = presenter;
}

const std::string& CALabel::getText()
{
    return m_nText;
}

void CALabel::setText(const std::string& text)
{
    // The same text causes no new rendering.
    if (text == m_nText)
    {
        return;
    }
    m_nText = text;
    markForUpdate();
}

int CALabel::getFontSize()
{
    return m_nFontSize;
}

void CALabel::setFontSize(int fontSize)
{
    m_nFontSize = fontSize;
    // The font name, size, alignment, dimensions and line-count setters mark only when there is
    // text; the word-wrap, bold, underline and italics setters always mark.
    markIfText();
}

bool CALabel::isWordWrap()
{
    return m_bWordWrap;
}

void CALabel::setWordWrap(bool wordWrap)
{
    m_bWordWrap = wordWrap;
    markForUpdate();
}

bool CALabel::isBold()
{
    return m_bBold;
}

void CALabel::setBold(bool bold)
{
    m_bBold = bold;
    markForUpdate();
}

bool CALabel::isUnderLine()
{
    return m_bUnderLine;
}

void CALabel::setUnderLine(bool underLine)
{
    m_bUnderLine = underLine;
    markForUpdate();
}

bool CALabel::isItalics()
{
    return m_bItalics;
}

void CALabel::setItalics(bool italics)
{
    m_bItalics = italics;
    markForUpdate();
}

int CALabel::getLineSpacing()
{
    return m_iLineSpacing;
}

void CALabel::setLineSpacing(int lineSpacing)
{
    if (lineSpacing == m_iLineSpacing)
    {
        return;
    }
    m_iLineSpacing = lineSpacing;
    markForUpdate();
}

const std::string& CALabel::getFontName()
{
    return m_nfontName;
}

void CALabel::setFontName(const std::string& fontName)
{
    m_nfontName = fontName;
    markIfText();
}

CAVerticalTextAlignment CALabel::getVerticalTextAlignment()
{
    return m_nVerticalTextAlignmet;
}

void CALabel::setVerticalTextAlignment(CAVerticalTextAlignment alignment)
{
    m_nVerticalTextAlignmet = alignment;
    markIfText();
}

CATextAlignment CALabel::getTextAlignment()
{
    return m_nTextAlignment;
}

void CALabel::setTextAlignment(CATextAlignment alignment)
{
    m_nTextAlignment = alignment;
    markIfText();
}

const DExtent& CALabel::getDimensions()
{
    return m_nDimensions;
}

void CALabel::setDimensions(const DExtent& dimensions)
{
    m_nDimensions = dimensions;
    markIfText();
}

unsigned int CALabel::getNumberOfLine()
{
    return m_nNumberOfLine;
}

void CALabel::setNumberOfLine(unsigned int numberOfLine)
{
    m_nNumberOfLine = numberOfLine;
    markIfText();
}

bool CALabel::isEnableCopy()
{
    return m_bEnableCopy;
}

void CALabel::setEnableCopy(bool enableCopy)
{
    // Copying does not change the image, so no update is marked.
    m_bEnableCopy = enableCopy;
}

DExtent CALabel::getLabelSize()
{
    return m_cLabelSize;
}

} // namespace CAKit
