/*
 * Builds a nine-slice view. Setting an image rebuilds a batch view of nine image views sharing
 * that image, then reslice turns the cap insets into nine source rectangles in image pixels, and
 * layoutSlices places those slices over the content size. setCapInsets and the four inset setters
 * enter this chain at reslice; setContentSize enters it at layoutSlices. The view keeps its own
 * retain on the batch and on each slice, dropped on rebuild and in the destructor. A colour set on
 * this view is copied to every subview of the batch.
 */
#include "CAKit/drawing/CAScale9ImageView.h"

#include <algorithm>

#include "CAKit/drawing/CABatchView.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"

namespace CAKit {

namespace {

// Slice indexes run row by row from the top, so reslice and layoutSlices find a cell at row * 3 +
// col.
enum { kTopLeft, kTop, kTopRight, kLeft, kCentre, kRight, kBottomLeft, kBottom, kBottomRight };

} // namespace

CAScale9ImageView* CAScale9ImageView::create()
{
    CAScale9ImageView* view = new CAScale9ImageView();
    if (view->init())
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAScale9ImageView* CAScale9ImageView::createWithImage(CAImage* image)
{
    CAScale9ImageView* view = new CAScale9ImageView();
    if (view->initWithImage(image))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

// This goes straight to CAView's frame initialiser, so no image is set and the slices stay null
// until setImage.
CAScale9ImageView* CAScale9ImageView::createWithFrame(const DRect& rect)
{
    CAScale9ImageView* view = new CAScale9ImageView();
    if (view->CAView::initWithFrame(rect))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAScale9ImageView* CAScale9ImageView::createWithCenter(const DRect& rect)
{
    CAScale9ImageView* view = new CAScale9ImageView();
    if (view->CAView::initWithCenter(rect))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAScale9ImageView::CAScale9ImageView()
    : m_fInsetLeft(0.0f)
    , m_fInsetTop(0.0f)
    , m_fInsetRight(0.0f)
    , m_fInsetBottom(0.0f)
    , m_pScale9ImageView(nullptr)
    , m_pSlices{}
    , m_bUpdating(false)
{
}

CAScale9ImageView::~CAScale9ImageView()
{
    CC_SAFE_RELEASE(m_pScale9ImageView);
    for (CAImageView*& slice : m_pSlices)
    {
        CC_SAFE_RELEASE_NULL(slice);
    }
}

// initWithImage with null sets nothing and succeeds, giving an empty view.
bool CAScale9ImageView::init()
{
    return initWithImage(nullptr);
}

// The colour argument is ignored; only the frame is applied.
bool CAScale9ImageView::initWithFrameAndColor(const DRect& rect, const CAColorRGBA8&)
{
    return CAView::initWithFrame(rect);
}

bool CAScale9ImageView::initWithCenterAndColor(const DRect& rect, const CAColorRGBA8&)
{
    return CAView::initWithCenter(rect);
}

// Always succeeds; with a null image the view has no batch and no slices.
bool CAScale9ImageView::initWithImage(CAImage* image)
{
    if (image != nullptr)
    {
        setImage(image);
    }
    return true;
}

// Out-of-range indexes give null. getSliceRect has no such guard, so its index must stay in 0..8.
CAImageView* CAScale9ImageView::getSlice(int index) const
{
    return index >= 0 && index < 9 ? m_pSlices[index] : nullptr;
}

void CAScale9ImageView::setImage(CAImage* image)
{
    CAView::setImage(image);
    CAImage* current = getImage();
    // An image without pixels has nothing to slice.
    if (current != nullptr && current->getContentSize().width > 0.0f && current->getContentSize().height > 0.0f)
    {
        // What gets sliced is the image read back from CAView after the set, not the argument.
        rebuildSlices(current);
    }
}

void CAScale9ImageView::rebuildSlices(CAImage* image)
{
    // The colour is saved first and applied again at the end, so the new slices take it.
    const CAColorRGBA8 color = getColor();
    if (m_pScale9ImageView != nullptr)
    {
        // The old batch leaves the view and loses this view's retain. The old slices lose theirs
        // too, so only the old batch still holds them.
        m_pScale9ImageView->removeFromSuperview();
        CC_SAFE_RELEASE_NULL(m_pScale9ImageView);
    }
    for (CAImageView*& slice : m_pSlices)
    {
        CC_SAFE_RELEASE_NULL(slice);
    }
    CABatchView* batch = CABatchView::create(image, 29);
    // If no batch can be made, the view is left with no batch and null slices. reslice and
    // layoutSlices then stop before touching them.
    if (batch == nullptr)
    {
        return;
    }
    batch->retain();
    m_pScale9ImageView = batch;
    addSubview(batch);
    // The original size comes from the batch's image, and the slices' source rectangles are
    // measured against it.
    m_obOriginalSize = batch->getImage()->getContentSize();

    for (int i = 0; i < 9; ++i)
    {
        CAImageView* slice = CAImageView::createWithImage(batch->getImage());
        slice->retain();
        m_pSlices[i] = slice;
        // Passed as the z order inside the batch: centre 0, edges 1, corners 2. Where slices
        // overlap, corners cover edges and edges cover the centre.
        int z = 1;
        if (i == kCentre)
        {
            z = 0;
        }
        else if (i == kTopLeft || i == kTopRight || i == kBottomLeft || i == kBottomRight)
        {
            z = 2;
        }
        batch->insertSubview(slice, z);
    }
    reslice();
    setColor(color);
}

// Cuts the image into a 3x3 grid whose middle cell is the cap-inset rectangle. For example, a
// 30x30 image with insets (10, 10, 10, 10) gives columns 0-10, 10-20 and 20-30, with the same
// rows. Insets (25, 0, 20, 30) clamp to x 25, w 5, r 0, and y 0, h 30, b 0.
void CAScale9ImageView::reslice()
{
    const float W = m_obOriginalSize.width;
    const float H = m_obOriginalSize.height;
    // The thirds are written back into m_obCapInsets, so getCapInsets afterwards returns them.
    // Before an image, W and H are 0, so the zero rectangle stays zero.
    if (m_obCapInsets.equals(DRect(0, 0, 0, 0)))
    {
        m_obCapInsets = DRect(W / 3.0f, H / 3.0f, W / 3.0f, H / 3.0f);
    }
    // Insets larger than the image would give negative slices: cut them.
    const float x = std::min(std::max(m_obCapInsets.origin.x, 0.0f), W);
    const float y = std::min(std::max(m_obCapInsets.origin.y, 0.0f), H);
    const float w = std::min(std::max(m_obCapInsets.size.width, 0.0f), W - x);
    const float h = std::min(std::max(m_obCapInsets.size.height, 0.0f), H - y);
    const float r = W - x - w;
    const float b = H - y - h;
    const DRect rects[9] = {
        DRect(0, 0, x, y),     DRect(x, 0, w, y),     DRect(x + w, 0, r, y),
        DRect(0, y, x, h),     DRect(x, y, w, h),     DRect(x + w, y, r, h),
        DRect(0, y + h, x, b), DRect(x, y + h, w, b), DRect(x + w, y + h, r, b),
    };
    for (int i = 0; i < 9; ++i)
    {
        m_aSliceRects[i] = rects[i];
    }
    // The rectangles are stored every time, but they reach the slices and are laid out only once
    // an image and a batch exist.
    if (getImage() != nullptr && m_pScale9ImageView != nullptr)
    {
        for (int i = 0; i < 9; ++i)
        {
            if (m_pSlices[i] != nullptr)
            {
                m_pSlices[i]->setImageRect(m_aSliceRects[i]);
            }
        }
        layoutSlices();
    }
}

// Each axis is handled on its own. When the content is larger than the image, the end slices keep
// their pixel size and the middle takes the rest; otherwise every slice scales by content over
// image. For example, a 30-wide image cut 10/10/10 in a 100-wide view gives columns at 0, 10 and
// 90 with widths 10, 80 and 10. In a 15-wide view it gives columns at 0, 5 and 10, each 5 wide.
void CAScale9ImageView::layoutSlices()
{
    // m_bUpdating makes any nested call during the frame updates below return at once.
    if (getImage() == nullptr || m_pScale9ImageView == nullptr || m_bUpdating)
    {
        return;
    }
    m_bUpdating = true;
    const float cw = m_obContentSize.width;
    const float ch = m_obContentSize.height;
    const float W = m_obOriginalSize.width;
    const float H = m_obOriginalSize.height;
    DRect frames[9];
    for (int i = 0; i < 9; ++i)
    {
        frames[i] = m_aSliceRects[i];
    }
    // Column widths are taken from the top row and row heights from the left column.
    const float leftW = m_aSliceRects[kTopLeft].size.width;
    const float rightW = m_aSliceRects[kTopRight].size.width;
    const float topH = m_aSliceRects[kTopLeft].size.height;
    const float bottomH = m_aSliceRects[kBottomLeft].size.height;
    for (int row = 0; row < 3; ++row)
    {
        for (int col = 0; col < 3; ++col)
        {
            DRect& f = frames[row * 3 + col];
            // The test is strictly larger: at equal size the other branch scales by 1, so the
            // source rectangles become the frames.
            if (cw > W)
            {
                const float middle = cw - leftW - rightW;
                f.origin.x = col == 0 ? 0.0f : (col == 1 ? leftW : leftW + middle);
                f.size.width = col == 0 ? leftW : (col == 1 ? middle : rightW);
            }
            else if (W > 0.0f)
            {
                // This runs only for a positive image width; when W is 0, the source values stay
                // and nothing is divided by zero.
                f.origin.x = f.origin.x * cw / W;
                f.size.width = f.size.width * cw / W;
            }
            if (ch > H)
            {
                const float middle = ch - topH - bottomH;
                f.origin.y = row == 0 ? 0.0f : (row == 1 ? topH : topH + middle);
                f.size.height = row == 0 ? topH : (row == 1 ? middle : bottomH);
            }
            else if (H > 0.0f)
            {
                f.origin.y = f.origin.y * ch / H;
                f.size.height = f.size.height * ch / H;
            }
        }
    }
    // The batch is made to cover the whole content before the slices are placed inside it.
    m_pScale9ImageView->setFrame(DRect(0, 0, cw, ch));
    for (int i = 0; i < 9; ++i)
    {
        if (m_pSlices[i] != nullptr)
        {
            m_pSlices[i]->setFrame(frames[i]);
        }
    }
    m_bUpdating = false;
}

void CAScale9ImageView::setCapInsets(const DRect& capInsets)
{
    if (capInsets.equals(m_obCapInsets))
    {
        return;
    }
    m_obCapInsets = capInsets;
    reslice();
}

// Cap insets are derived only when all four insets are non-zero, so setting them one at a time
// takes effect at the fourth. For example, a 30x30 image with left 5, top 6, right 7 and bottom 8
// gives (5, 6, 18, 16). The field is written directly, so reslice runs even when the rectangle is
// unchanged.
void CAScale9ImageView::updateCapInsetsFromInsets()
{
    if (m_fInsetLeft != 0.0f && m_fInsetTop != 0.0f && m_fInsetRight != 0.0f && m_fInsetBottom != 0.0f)
    {
        m_obCapInsets = DRect(m_fInsetLeft, m_fInsetTop, m_obOriginalSize.width - m_fInsetLeft - m_fInsetRight,
                              m_obOriginalSize.height - m_fInsetTop - m_fInsetBottom);
        reslice();
    }
}

void CAScale9ImageView::setInsetLeft(float value)
{
    m_fInsetLeft = value;
    updateCapInsetsFromInsets();
}

void CAScale9ImageView::setInsetTop(float value)
{
    m_fInsetTop = value;
    updateCapInsetsFromInsets();
}

void CAScale9ImageView::setInsetRight(float value)
{
    m_fInsetRight = value;
    updateCapInsetsFromInsets();
}

void CAScale9ImageView::setInsetBottom(float value)
{
    m_fInsetBottom = value;
    updateCapInsetsFromInsets();
}

void CAScale9ImageView::setColor(const CAColorRGBA8& color)
{
    CAView::setColor(color);
    if (m_pScale9ImageView != nullptr)
    {
        // The subview list is copied before it is walked, and each subview gets the colour.
        CAVector<CAView*> slices(m_pScale9ImageView->getSubviews());
        for (CAView* slice : slices)
        {
            slice->setColor(color);
        }
    }
}

void CAScale9ImageView::updateDisplayedColor(const CAColorRGBA8& color)
{
    CAView::updateDisplayedColor(color);
    // The slices show the colour as this view displays it.
    if (m_pScale9ImageView != nullptr)
    {
        CAVector<CAView*> slices(m_pScale9ImageView->getSubviews());
        for (CAView* slice : slices)
        {
            // Each slice is given this view's displayed colour as its own colour, not the
            // argument.
            slice->setColor(getDisplayedColor());
        }
    }
}

void CAScale9ImageView::setContentSize(const DExtent& size)
{
    CAView::setContentSize(size);
    // layoutSlices reads the m_obContentSize that CAView::setContentSize has just stored.
    layoutSlices();
}

void CAScale9ImageView::draw()
{
    // The batch view draws the slices.
}

// The copy gets the same image, cap insets and colour. Its position is copied as a frame or as a
// centre, following m_bFrame.
CAView* CAScale9ImageView::copy()
{
    CAScale9ImageView* view = CAScale9ImageView::createWithImage(getImage());
    if (view == nullptr)
    {
        return nullptr;
    }
    view->setCapInsets(getCapInsets());
    view->setColor(getColor());
    if (m_bFrame)
    {
        view->setFrame(getFrame());
    }
    else
    {
        view->setCenter(getCenter());
    }
    return view;
}

} // namespace CAKit
