/*
 * Implements a node of the view tree. It covers geometry kept as anchor position, normalised
 * anchor, content size and scale, from which the frame rectangle is derived. It also holds the
 * subview list, drawn in z then insertion order, and the enter and exit lifecycle, which is
 * guarded against hooks that change the tree. Colour and alpha are multiplied down into a textured
 * quad. Animatable setters either record into an open CAViewAnimation block or change the view and
 * call requestRedraw. That call marks the cached affine transforms stale, and they are rebuilt
 * lazily when visit() applies them, clips with the GL scissor and draws the quad.
 */
#include "CAKit/drawing/CAView.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "CAKit/basics/CALog.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CABatchView.h"
#include "CAKit/drawing/CACamera.h"
#include "CAKit/drawing/CAGLProgram.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageAtlas.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/math/kmMatrixStack.h"
#include "CAKit/support/CADevice.h"

namespace CAKit {

// Animatable setters (z order and position, scales, skews, rotations, content
// size, frame, centre, alpha, colour, image rect and flips) record their value
// in the open view-animation block instead of applying it (see
// isRecordingAnimation); outside a block they apply it at once.

namespace {

// The animation rule: while a block is open the animatable setters record
// their value in it and leave the view unchanged.
bool isRecordingAnimation()
{
    return CAViewAnimation::areAnimationsEnabled() && CAViewAnimation::areBeginAnimations();
}

// The hook every animatable setter starts with: inside an open block the
// value goes to the engine's record operation and the setter must leave the
// view alone (true).
template <class Arg, class Value>
bool recordInOpenBlock(void (*record)(Arg, CAView*), const Value& value, CAView* view)
{
    if (!isRecordingAnimation())
    {
        return false;
    }
    record(value, view);
    return true;
}

// A plain animatable property: recorded inside a block; outside one a value
// equal to the stored one changes nothing, any other is stored. True when
// the field changed and the setter has its own follow-up to run.
template <class T, class Arg>
bool storeAnimatable(T& field, const T& value, void (*record)(Arg, CAView*), CAView* view)
{
    // The record check comes first, so inside a block even a value equal to the stored one is
    // recorded.
    if (recordInOpenBlock(record, value, view) || value == field)
    {
        return false;
    }
    field = value;
    return true;
}

// Hands out insertion orders; every insertion and reorder takes the next one.
unsigned int s_globalOrderOfArrival = 1;

// π/180. Rotations and skews are stored in degrees and turned into radians for cos, sin and tan.
const float kDegreesToRadians = 0.017453292f;

bool isZeroPoint(float x, float y)
{
    // Used to test whether the anchor offset is zero. An anchor at the top-left corner needs no
    // anchor translation in the transform.
    return std::fabs(x) <= FLT_EPSILON && std::fabs(y) <= FLT_EPSILON;
}

// The largest scissor value: 2^30, far past any framebuffer.
const GLint kScissorLimit = 1073741824;

// Float to GLint for the scissor box without overflow.
GLint clampToGLint(float v)
{
    const float limit = static_cast<float>(kScissorLimit);
    // v == v is false only for NaN, which becomes 0. Clamping first keeps the cast in range: for
    // example, 3e9 becomes 2^30.
    if (!(v == v))
    {
        return 0;
    }
    v = std::max(-limit, std::min(limit, v));
    return static_cast<GLint>(v);
}

// A scissor edge in pixels: the first pixel whose centre lies at or past
// it, as the rasteriser fills a quad's pixels.
GLint scissorEdge(float v)
{
    // The centre of pixel n is at n + 0.5. An edge at 10.4 gives ceil(9.9) = 10, since pixel 10's
    // centre 10.5 lies past it. An edge at 10.6 gives ceil(10.1) = 11.
    return clampToGLint(std::ceil(v - 0.5f));
}


// The first responder gives up the keyboard when it, or a view it sits in,
// is hidden: a field left focused on a screen another one now covers would
// otherwise keep the typing and take the taps over where it lies.
void resignFirstResponderWithin(CAView* hidden)
{
    // Each step of the lookup may yield null: no application, no dispatcher, or a first responder
    // that is not a view. In all three cases nothing happens.
    CAApplication* app = CAApplication::peekApplication();
    CATouchDispatcher* dispatcher = app ? app->getTouchDispatcher() : nullptr;
    CAView* focused = dispatcher ? dynamic_cast<CAView*>(dispatcher->getFirstResponder()) : nullptr;
    // Walks from the focused view up through its superviews, so hiding any ancestor also counts.
    for (CAView* v = focused; v != nullptr; v = v->getSuperview())
    {
        if (v == hidden)
        {
            // Resigning may drop the last outside reference to the focused view. The extra
            // reference keeps it alive for the call.
            focused->retain();
            focused->resignFirstResponder();
            focused->release();
            return;
        }
    }
}

} // namespace

// ---------------------------------------------------------------------------
// Factories and init

template <class InitFn>
static CAView* makeView(InitFn init)
{
    CAView* view = new CAView();
    // On success the view is autoreleased, so a caller that keeps it must retain it. A view whose
    // init fails is deleted at once and null is returned.
    if (init(view))
    {
        view->autorelease();
        return view;
    }
    delete view;
    return nullptr;
}

CAView* CAView::create()
{
    return makeView([](CAView* v) { return v->init(); });
}

CAView* CAView::createWithFrame(const DRect& rect)
{
    return makeView([&](CAView* v) { return v->initWithFrame(rect); });
}

CAView* CAView::createWithFrameAndColor(const DRect& rect, const CAColorRGBA8& color)
{
    return makeView([&](CAView* v) { return v->initWithFrameAndColor(rect, color); });
}

CAView* CAView::createWithCenter(const DRect& rect)
{
    return makeView([&](CAView* v) { return v->initWithCenter(rect); });
}

CAView* CAView::createWithCenterAndColor(const DRect& rect, const CAColorRGBA8& color)
{
    return makeView([&](CAView* v) { return v->initWithCenterAndColor(rect, color); });
}

CAView* CAView::createWithColor(const CAColorRGBA8& color)
{
    return makeView([&](CAView* v) { return v->initWithColor(color); });
}

CAView::CAView()
    : m_pViewDelegate(nullptr)
    , m_bFrame(true)
    , m_pobBatchView(nullptr)
    , m_pobImageAtlas(nullptr)
    , m_fRotationX(0.0f)
    , m_fRotationY(0.0f)
    , m_fScaleX(1.0f)
    , m_fScaleY(1.0f)
    , m_fZPosition(0.0f)
    , m_fSkewX(0.0f)
    , m_fSkewY(0.0f)
    , m_sTransform(DAffineTransformIdentity)
    , m_sInverse(DAffineTransformIdentity)
    , m_pCamera(nullptr)
    , m_nZOrder(0)
    , m_pSuperview(nullptr)
    , m_pShaderProgram(nullptr)
    , m_eGLServerState(0)
    , m_uOrderOfArrival(0)
    , m_bRunning(false)
    , m_bTransformDirty(true)
    , m_bInverseDirty(true)
    , m_bVisible(true)
    , m_bReorderChildDirty(false)
    , m_fDisplayedAlpha(1.0f)
    , m_fRealAlpha(1.0f)
    , m_sDisplayedColor{255, 255, 255, 255}
    , m_sRealColor{255, 255, 255, 255}
    , m_bDisplayOutsideBounds(true)
    , m_uAtlasIndex(-1)
    , m_bDirty(false)
    , m_bRecursiveDirty(false)
    , m_bShouldBeHidden(false)
    , m_sTransformToBatch(DAffineTransformIdentity)
    , m_bFlipX(false)
    , m_bFlipY(false)
    , m_sBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA}
    , m_pobImage(nullptr)
    , m_bExiting(false)
    , m_bToldExit(false)
{
    // The quad starts zeroed, and then every vertex colour is set to opaque white so that an
    // untinted view draws its image unchanged.
    std::memset(&m_sQuad, 0, sizeof(m_sQuad));
    ccV3F_C4B_T2F* vertices[4] = {&m_sQuad.tl, &m_sQuad.bl, &m_sQuad.tr, &m_sQuad.br};
    for (ccV3F_C4B_T2F* v : vertices)
    {
        v->colors.r = v->colors.g = v->colors.b = v->colors.a = 255;
    }
    // The setter derives the anchor in points and the frame origin together. m_bFrame is true
    // here, so the frame origin is the value kept.
    setAnchorPoint(DPoint(0.5f, 0.5f));
}

CAView::~CAView()
{
    CC_SAFE_RELEASE(m_pCamera);
    CC_SAFE_RELEASE(m_pShaderProgram);
    for (CAView* subview : m_obSubviews)
    {
        // Subviews that outlive this view no longer point at it as their superview.
        subview->setSuperview(nullptr);
    }
    m_obSubviews.clear();
    CC_SAFE_RELEASE(m_pobImage);
}

bool CAView::init()
{
    // Every view gets an image, so draw(), which skips views without one, draws even a plain
    // coloured view as a white texture tinted by the vertex colours.
    setImage(CAImage::getWhiteImage());
    return true;
}

bool CAView::initWithFrame(const DRect& rect)
{
    if (!init())
    {
        return false;
    }
    setFrame(rect);
    return true;
}

bool CAView::initWithFrameAndColor(const DRect& rect, const CAColorRGBA8& color)
{
    if (!init())
    {
        return false;
    }
    setColor(color);
    setFrame(rect);
    return true;
}

bool CAView::initWithCenter(const DRect& rect)
{
    if (!init())
    {
        return false;
    }
    setCenter(rect);
    return true;
}

bool CAView::initWithCenterAndColor(const DRect& rect, const CAColorRGBA8& color)
{
    // The colour is set through initWithColor, so the colour is in place before the centre is
    // placed.
    if (!initWithColor(color))
    {
        return false;
    }
    setCenter(rect);
    return true;
}

bool CAView::initWithColor(const CAColorRGBA8& color)
{
    if (!init())
    {
        return false;
    }
    setColor(color);
    return true;
}

// ---------------------------------------------------------------------------
// Responder

void CAView::update(float) {}

CAResponder* CAView::nextResponder()
{
    // m_bHaveNextResponder switches the chain off entirely.
    if (!m_bHaveNextResponder)
    {
        return nullptr;
    }
    if (m_pViewDelegate)
    {
        // A delegate takes precedence over the superview. A delegate that is not a CAResponder
        // ends the chain with null; it does not fall back to the superview.
        return dynamic_cast<CAResponder*>(m_pViewDelegate);
    }
    return m_pSuperview;
}

bool CAView::touchBegan(CATouch*, CAEvent*)
{
    return false;
}

void CAView::touchMoved(CATouch*, CAEvent*) {}
void CAView::touchEnded(CATouch*, CAEvent*) {}
void CAView::touchCancelled(CATouch*, CAEvent*) {}

// ---------------------------------------------------------------------------
// Plain properties

void CAView::setZOrder(int z)
{
    if (recordInOpenBlock(&CAViewAnimation::setZOrder, z, this))
    {
        return;
    }
    // An attached view is reordered by its superview, which also gives it a new insertion order
    // and marks the list for sorting. A detached view only stores the value.
    if (m_pSuperview)
    {
        m_pSuperview->reorderSubview(this, z);
    }
    else
    {
        storeZOrder(z);
    }
}

void CAView::storeZOrder(int z)
{
    m_nZOrder = z;
}

int CAView::getZOrder()
{
    return m_nZOrder;
}

void CAView::setZPosition(float z)
{
    if (storeAnimatable(m_fZPosition, z, &CAViewAnimation::setZPosition, this))
    {
        // The quad's vertices carry the z position, so they are rebuilt.
        updateVertexRect();
        requestRedraw();
    }
}

float CAView::getZPosition()
{
    return m_fZPosition;
}

void CAView::setScaleX(float scaleX)
{
    if (storeAnimatable(m_fScaleX, scaleX, &CAViewAnimation::setScaleX, this))
    {
        // The frame follows the anchor, which stays fixed. Example: content width 100, anchor in
        // points at x 50, anchor position at x 200, scale 2. The frame is then 200 wide, with its
        // origin at 200 − 100 = 100.
        m_obFrameRect.size.width = m_obContentSize.width * scaleX;
        m_obFrameRect.origin.x = m_obAnchorPosition.x - m_obAnchorPointInPoints.x * scaleX;
        requestRedraw();
    }
}

float CAView::getScaleX()
{
    return m_fScaleX;
}

void CAView::setScaleY(float scaleY)
{
    if (storeAnimatable(m_fScaleY, scaleY, &CAViewAnimation::setScaleY, this))
    {
        m_obFrameRect.size.height = m_obContentSize.height * scaleY;
        m_obFrameRect.origin.y = m_obAnchorPosition.y - m_obAnchorPointInPoints.y * scaleY;
        requestRedraw();
    }
}

float CAView::getScaleY()
{
    return m_fScaleY;
}

void CAView::setScale(float scale)
{
    setScaleXY(scale, scale);
}

float CAView::getScale()
{
    // Returns only the X scale; after setScaleXY with two different values it does not describe Y.
    return m_fScaleX;
}

void CAView::setScaleXY(float scaleX, float scaleY)
{
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void CAView::setSkewX(float skewX)
{
    if (storeAnimatable(m_fSkewX, skewX, &CAViewAnimation::setSkewX, this))
    {
        requestRedraw();
    }
}

float CAView::getSkewX()
{
    return m_fSkewX;
}

void CAView::setSkewY(float skewY)
{
    if (storeAnimatable(m_fSkewY, skewY, &CAViewAnimation::setSkewY, this))
    {
        requestRedraw();
    }
}

float CAView::getSkewY()
{
    return m_fSkewY;
}

void CAView::setRotation(float rotation)
{
    // Sets X and Y rotation alike. getRotation reports only X.
    setRotationX(rotation);
    setRotationY(rotation);
}

float CAView::getRotation()
{
    return m_fRotationX;
}

void CAView::setRotationX(float rotationX)
{
    if (storeAnimatable(m_fRotationX, rotationX, &CAViewAnimation::setRotationX, this))
    {
        requestRedraw();
    }
}

float CAView::getRotationX()
{
    return m_fRotationX;
}

void CAView::setRotationY(float rotationY)
{
    if (storeAnimatable(m_fRotationY, rotationY, &CAViewAnimation::setRotationY, this))
    {
        requestRedraw();
    }
}

float CAView::getRotationY()
{
    return m_fRotationY;
}

void CAView::setVisible(bool visible)
{
    // Visibility is not animatable and applies at once even inside a block.
    m_bVisible = visible;
    requestRedraw();
    if (!visible)
    {
        // A hidden view, or the view holding it, gives up the keyboard.
        resignFirstResponderWithin(this);
    }
}

bool CAView::isVisible()
{
    return m_bVisible;
}

// ---------------------------------------------------------------------------
// Geometry

void CAView::setAnchorPosition(const DPoint& point)
{
    m_obAnchorPosition = point;
    // The frame origin is derived from the anchor position. With the anchor in points at (50, 20)
    // and scale 1, an anchor position of (200, 100) gives the origin (150, 80). This setter does
    // not record itself in an animation block; its callers decide whether to.
    m_obFrameRect.origin = DPoint(point.x - m_obAnchorPointInPoints.x * m_fScaleX,
                                  point.y - m_obAnchorPointInPoints.y * m_fScaleY);
    requestRedraw();
}

void CAView::setContentSize(const DExtent& size)
{
    if (recordInOpenBlock(&CAViewAnimation::setContentSize, size, this))
    {
        return;
    }
    if (size.equals(m_obContentSize))
    {
        return;
    }
    m_obContentSize = size;
    // The normalised anchor stays the same and its point form is rescaled. With the anchor at
    // (0.5, 0.5), the new size 200x80 puts it at (100, 40).
    m_obAnchorPointInPoints = DPoint(m_obContentSize.width * m_obAnchorPoint.x,
                                     m_obContentSize.height * m_obAnchorPoint.y);
    m_obFrameRect.size = DExtent(m_obContentSize.width * m_fScaleX, m_obContentSize.height * m_fScaleY);
    updateVertexRect();
    for (CAView* subview : m_obSubviews)
    {
        // A subview's transform flips y against this view's height, so every subview's cached
        // transform goes stale too.
        subview->setTransformDirty();
    }
    requestRedraw();
}

void CAView::setFrameOrigin(const DPoint& point)
{
    // Inverse of setAnchorPosition's formula. The origin (150, 80) with the anchor in points at
    // (50, 20) and scale 1 gives the anchor position (200, 100).
    DPoint anchor(point.x + m_obAnchorPointInPoints.x * m_fScaleX,
                  point.y + m_obAnchorPointInPoints.y * m_fScaleY);
    if (!recordInOpenBlock(&CAViewAnimation::setAnchorPosition, anchor, this))
    {
        setAnchorPosition(anchor);
    }
    // Marks the frame origin, rather than the centre, as the point that setAnchorPoint keeps
    // fixed. It is set even when the move was only recorded.
    m_bFrame = true;
}

const DPoint& CAView::getFrameOrigin()
{
    return m_obFrameRect.origin;
}

void CAView::setCenterOrigin(const DPoint& point)
{
    DPoint half(m_obContentSize.width / 2.0f, m_obContentSize.height / 2.0f);
    DPoint fromAnchor = half - m_obAnchorPointInPoints;
    // The offset runs from the anchor to the centre, scaled. For size 100x40 with the anchor at
    // (0, 0) and scale 1, the offset is (50, 20), so the centre (150, 70) places the anchor at
    // (100, 50).
    DPoint offset(fromAnchor.x * m_fScaleX, fromAnchor.y * m_fScaleY);
    const DPoint anchor = point - offset;
    if (!recordInOpenBlock(&CAViewAnimation::setAnchorPosition, anchor, this))
    {
        setAnchorPosition(anchor);
    }
    // From now on the centre is the point that setAnchorPoint keeps fixed.
    m_bFrame = false;
}

DPoint CAView::getCenterOrigin()
{
    return getCenter().origin;
}

void CAView::setSizeAndPlace(const DRect& rect, void (CAView::*place)(const DPoint&))
{
    // The given rectangle is in scaled units. A width of 200 at scale 2 gives a content width of
    // 100. A zero scale makes the division produce infinity or NaN.
    DExtent size(rect.size.width / m_fScaleX, rect.size.height / m_fScaleY);
    if (recordInOpenBlock(&CAViewAnimation::setContentSize, size, this))
    {
        // The origin is recorded as it would be with the target size; the
        // view itself keeps its geometry until the block runs.
        const DExtent oldSize = m_obContentSize;
        const DPoint oldAnchorInPoints = m_obAnchorPointInPoints;
        // The size and anchor are swapped in only while place runs, so the anchor position it
        // records matches the target size. Both are restored before returning.
        m_obContentSize.width = size.width;
        m_obContentSize.height = size.height;
        m_obAnchorPointInPoints.x = size.width * m_obAnchorPoint.x;
        m_obAnchorPointInPoints.y = size.height * m_obAnchorPoint.y;
        (this->*place)(rect.origin);
        m_obContentSize = oldSize;
        m_obAnchorPointInPoints = oldAnchorInPoints;
        return;
    }
    // Outside a block the size must be in place first: place reads the anchor in points that
    // setContentSize has just recomputed.
    setContentSize(size);
    (this->*place)(rect.origin);
}

void CAView::setFrame(const DRect& rect)
{
    setSizeAndPlace(rect, &CAView::setFrameOrigin);
}

const DRect& CAView::getFrame()
{
    return m_obFrameRect;
}

void CAView::setCenter(const DRect& rect)
{
    setSizeAndPlace(rect, &CAView::setCenterOrigin);
}

DRect CAView::getCenter()
{
    DRect rect = m_obFrameRect;
    // The centre is the frame origin plus half the scaled frame size. The result is flagged as a
    // centre rectangle, so setCenter treats its origin as a centre.
    rect.origin = DPoint(m_obFrameRect.origin.x + m_obFrameRect.size.width / 2.0f,
                         m_obFrameRect.origin.y + m_obFrameRect.size.height / 2.0f);
    rect.setIsCenter(true);
    return rect;
}

void CAView::setBounds(const DRect& rect)
{
    // A zero size is ignored. Any other rectangle sets only the content size; its origin is not
    // used, since the bounds always start at zero.
    if (rect.size.equals(DExtentZero))
    {
        return;
    }
    setContentSize(rect.size);
}

DRect CAView::getBounds()
{
    return DRect(DPointZero, m_obContentSize);
}

void CAView::setAnchorPoint(const DPoint& point)
{
    if (point.equals(m_obAnchorPoint))
    {
        return;
    }
    const bool frameFixed = m_bFrame;
    // What stays in place depends on how the view was last placed, by frame origin or by centre.
    // The anchor then moves around that point.
    const DPoint keep = frameFixed ? DPoint(m_obFrameRect.origin) : getCenterOrigin();
    m_obAnchorPoint = point;
    // Example: content 100x40, anchor going from (0.5, 0.5) to (0, 0), frame origin kept at (10,
    // 10). The anchor in points becomes (0, 0) and setFrameOrigin moves the anchor position to
    // (10, 10).
    m_obAnchorPointInPoints = DPoint(m_obContentSize.width * point.x, m_obContentSize.height * point.y);
    if (frameFixed)
    {
        setFrameOrigin(keep);
    }
    else
    {
        setCenterOrigin(keep);
    }
    requestRedraw();
}

void CAView::setAnchorPointInPoints(const DPoint& point)
{
    // A view without an area has no normalised anchor to derive; it keeps
    // the one it has.
    if (m_obContentSize.width == 0.0f || m_obContentSize.height == 0.0f)
    {
        return;
    }
    if (point.equals(m_obAnchorPointInPoints))
    {
        return;
    }
    const bool frameFixed = m_bFrame;
    const DPoint keep = frameFixed ? DPoint(m_obFrameRect.origin) : getCenterOrigin();
    m_obAnchorPointInPoints = point;
    // The normalised anchor is derived from the points. The anchor (25, 10) on 100x40 gives (0.25,
    // 0.25). The guard above keeps the divisors from being zero.
    m_obAnchorPoint = DPoint(point.x / m_obContentSize.width, point.y / m_obContentSize.height);
    if (frameFixed)
    {
        setFrameOrigin(keep);
    }
    else
    {
        setCenterOrigin(keep);
    }
    requestRedraw();
}

bool CAView::isFrameOriginFixed()
{
    return m_bFrame;
}

// ---------------------------------------------------------------------------
// Subviews

void CAView::addSubview(CAView* child)
{
    if (child == nullptr)
    {
        return;
    }
    // The child keeps the z order it already carries.
    insertSubview(child, child->getZOrder());
}

void CAView::insertSubview(CAView* subview, int z)
{
    if (subview == nullptr)
    {
        return;
    }
    // A view cannot hold itself or one of its ancestors: the tree would
    // become a cycle that every walk follows for ever.
    for (CAView* v = this; v != nullptr; v = v->m_pSuperview)
    {
        if (v == subview)
        {
            logMessage("insertSubview refused: the view is this view or one of its ancestors");
            return;
        }
    }

    // The old superview may hold the only reference. Retaining first keeps the view alive across
    // its removal there.
    subview->retain();
    if (subview->m_pSuperview != nullptr)
    {
        subview->removeFromSuperview();
        if (subview->m_pSuperview != nullptr)
        {
            // An exit hook of the old tree placed it elsewhere again; a view
            // lives in one list only.
            subview->release();
            return;
        }
    }

    // The list is sorted lazily on the next visit. A fresh insertion order puts the newcomer after
    // every view already present with the same z.
    m_bReorderChildDirty = true;
    m_obSubviews.pushBack(subview);
    subview->storeZOrder(z);
    subview->setSuperview(this);
    subview->setInsertionOrder(s_globalOrderOfArrival++);
    // Below a batched view the newcomer draws from the same atlas.
    if (m_pobBatchView != nullptr && m_pobBatchView->getImageAtlas() != nullptr)
    {
        m_pobBatchView->addViewToBatch(subview);
    }
    // Displayed alpha is the own alpha times the new superview's displayed alpha. It is
    // recomputed, together with the subtree and the vertex colours, only when it differs.
    if (subview->getDisplayedAlpha() != subview->getAlpha() * m_fDisplayedAlpha)
    {
        subview->updateDisplayedAlpha(m_fDisplayedAlpha);
    }

    if (m_bRunning)
    {
        // A view added to a running tree enters at once. didEnter follows only if onEnter's hooks
        // left it here.
        subview->onEnter();
        if (subview->m_pSuperview == this)
        {
            subview->didEnter();
        }
    }
    requestRedraw();
    subview->release();
}

CAView* CAView::getSubviewByTag(int tag)
{
    for (CAView* subview : m_obSubviews)
    {
        if (subview->getTag() == tag)
        {
            return subview;
        }
    }
    return nullptr;
}

CAView* CAView::getSubviewByTextTag(const std::string& textTag)
{
    for (CAView* subview : m_obSubviews)
    {
        if (subview->getTextTag() == textTag)
        {
            return subview;
        }
    }
    return nullptr;
}

const CAVector<CAView*>& CAView::getSubviews()
{
    return m_obSubviews;
}

unsigned int CAView::getSubviewsCount() const
{
    return static_cast<unsigned int>(m_obSubviews.size());
}

void CAView::setSuperview(CAView* superview)
{
    m_pSuperview = superview;
    // The transform depends on the superview's height.
    setTransformDirty();
}

CAView* CAView::getSuperview()
{
    return m_pSuperview;
}

void CAView::removeFromSuperview()
{
    if (m_pSuperview)
    {
        m_pSuperview->removeSubview(this);
    }
}

void CAView::removeSubview(CAView* subview)
{
    if (subview == nullptr)
    {
        return;
    }
    if (m_obSubviews.contains(subview))
    {
        // A view that is not in this view's list is left untouched, even if its superview pointer
        // names this view.
        detachSubview(subview);
    }
}

void CAView::removeSubviewByTag(int tag)
{
    if (CAView* subview = getSubviewByTag(tag))
    {
        removeSubview(subview);
    }
}

void CAView::removeSubviewByTextTag(const std::string& textTag)
{
    if (CAView* subview = getSubviewByTextTag(textTag))
    {
        removeSubview(subview);
    }
}

void CAView::detachSubview(CAView* subview)
{
    // The exit hooks may release the view elsewhere. The extra reference holds it until detaching
    // is done.
    subview->retain();
    if (m_bRunning)
    {
        // A view already told it leaves (its parent's exit walk reached it
        // before a hook emptied the parent) is not told again.
        if (!subview->m_bToldExit)
        {
            subview->willExit();
        }
        // Its exit hooks may have removed it already (it was told then) or
        // moved it into another running tree, where it must stay running.
        if (subview->m_pSuperview == this)
        {
            subview->onExit();
        }
    }
    // The exit calls may already have moved the view elsewhere.
    if (subview->m_pSuperview == this)
    {
        if (m_pobBatchView != nullptr)
        {
            m_pobBatchView->removeViewFromBatch(subview);
        }
        subview->setSuperview(nullptr);
    }
    if (m_obSubviews.contains(subview))
    {
        m_obSubviews.eraseObject(subview);
        // A view leaving the tree shows its own alpha again, as the product with a parent no
        // longer applies.
        if (subview->m_pSuperview == nullptr && subview->getDisplayedAlpha() != subview->getAlpha())
        {
            subview->updateDisplayedAlpha(1.0f);
        }
    }
    requestRedraw();
    subview->release();
}

void CAView::removeAllSubviews()
{
    if (m_obSubviews.empty())
    {
        return;
    }
    // Exit hooks may change the tree: walk a retained copy and drop only the
    // views that are still ours afterwards.
    CAVector<CAView*> subviews(m_obSubviews);
    // Two passes: every subview is told it leaves before any is detached, so exit hooks still see
    // their siblings attached.
    if (m_bRunning)
    {
        for (CAView* subview : subviews)
        {
            if (subview->m_pSuperview == this)
            {
                if (!subview->m_bToldExit)
                {
                    subview->willExit();
                }
                if (subview->m_pSuperview == this)
                {
                    subview->onExit();
                }
            }
        }
    }
    for (CAView* subview : subviews)
    {
        if (subview->m_pSuperview == this)
        {
            if (m_pobBatchView != nullptr)
            {
                m_pobBatchView->removeViewFromBatch(subview);
            }
            subview->setSuperview(nullptr);
            m_obSubviews.eraseObject(subview);
        }
    }
    requestRedraw();
}

void CAView::reorderSubview(CAView* subview, int z)
{
    // An unchanged z keeps the current insertion order and so the current drawing position among
    // equals.
    if (subview == nullptr || subview->getZOrder() == z)
    {
        return;
    }
    m_bReorderChildDirty = true;
    // A new insertion order puts the view last among the views sharing its new z, so it draws
    // above them.
    subview->setInsertionOrder(s_globalOrderOfArrival++);
    subview->storeZOrder(z);
    requestRedraw();
}

void CAView::sortAllSubviews()
{
    if (m_bReorderChildDirty && !m_obSubviews.empty())
    {
        // Sorted by z ascending and then by insertion order. With z values 1, −1, 1 inserted as
        // orders 5, 6, 7, the drawing order is the order-6 view, then 5, then 7.
        std::sort(m_obSubviews.begin(), m_obSubviews.end(), [](CAView* a, CAView* b) {
            if (a->m_nZOrder != b->m_nZOrder)
            {
                return a->m_nZOrder < b->m_nZOrder;
            }
            return a->m_uOrderOfArrival < b->m_uOrderOfArrival;
        });
    }
    m_bReorderChildDirty = false;
}

void CAView::setInsertionOrder(unsigned int order)
{
    m_uOrderOfArrival = order;
}

unsigned int CAView::getInsertionOrder()
{
    return m_uOrderOfArrival;
}

// ---------------------------------------------------------------------------
// Lifecycle

void CAView::walkSubviewsCopy(void (CAView::*op)())
{
    if (m_obSubviews.empty())
    {
        return;
    }
    // Delegates and subclasses may change the tree under the walk: the copy
    // keeps every view alive, and a view that has left this view meanwhile
    // (or was moved elsewhere) is no longer told.
    CAVector<CAView*> subviews(m_obSubviews);
    for (CAView* subview : subviews)
    {
        if (subview->m_pSuperview == this)
        {
            (subview->*op)();
        }
    }
}

bool CAView::isRunning()
{
    return m_bRunning;
}

void CAView::onEnter()
{
    // Entering again clears the exit mark, so a later removal tells this view again.
    m_bToldExit = false;
    walkSubviewsCopy(&CAView::onEnter);
    // The view counts as running only after all its subviews have entered.
    m_bRunning = true;
}

void CAView::didEnter()
{
    walkSubviewsCopy(&CAView::didEnter);
    if (m_pViewDelegate)
    {
        // Subviews finish entering first. The delegate then lays the view out in its superview's
        // bounds, or in its own bounds for a root, before hearing viewDidEnter.
        m_pViewDelegate->layoutViewInRect(m_pSuperview ? m_pSuperview->getBounds() : getBounds());
        m_pViewDelegate->viewDidEnter();
    }
}

void CAView::willExit()
{
    // A delegate that removes this view again while it is being told (say,
    // by emptying its superview) must not start the exit a second time.
    if (m_bExiting || m_bToldExit)
    {
        return;
    }
    m_bExiting = true;
    m_bToldExit = true;
    // A delegate may release this view while it is being told. The extra reference keeps the view
    // alive until the flags are reset.
    retain();
    // Animations that target a leaving view are dropped before its subviews and delegate are told.
    CAViewAnimation::removeAnimationsWithView(this);
    walkSubviewsCopy(&CAView::willExit);
    if (m_pViewDelegate)
    {
        m_pViewDelegate->viewWillExit();
    }
    m_bExiting = false;
    release();
}

void CAView::onExit()
{
    // Marked not running before the subviews, which are walked after.
    m_bRunning = false;
    walkSubviewsCopy(&CAView::onExit);
}

// ---------------------------------------------------------------------------
// Misc accessors

CACamera* CAView::getCamera()
{
    if (m_pCamera == nullptr)
    {
        // Created on first access; the view owns it and releases it in the destructor.
        m_pCamera = new CACamera();
    }
    return m_pCamera;
}

CAView* CAView::copy()
{
    // The copy is placed the way the original was, by frame or by centre, and gets the same colour
    // and image. Subviews are not copied.
    CAView* view = m_bFrame ? CAView::createWithFrameAndColor(getFrame(), getColor())
                            : CAView::createWithCenterAndColor(getCenter(), getColor());
    if (view)
    {
        view->setImage(getImage());
    }
    return view;
}

void CAView::setGLServerState(int state)
{
    m_eGLServerState = state;
}

int CAView::getGLServerState()
{
    return m_eGLServerState;
}

void CAView::setShaderProgram(CAGLProgram* program)
{
    // The new program is retained before the old one is released, so passing the current program
    // cannot free it.
    CC_SAFE_RETAIN(program);
    CC_SAFE_RELEASE(m_pShaderProgram);
    m_pShaderProgram = program;
}

CAGLProgram* CAView::getShaderProgram()
{
    return m_pShaderProgram;
}

bool CAView::isDisplayOutsideBounds()
{
    return m_bDisplayOutsideBounds;
}

void CAView::setDisplayOutsideBounds(bool enable)
{
    m_bDisplayOutsideBounds = enable;
}

void CAView::setBlendFunc(_ccBlendFunc blendFunc)
{
    m_sBlendFunc = blendFunc;
}

_ccBlendFunc CAView::getBlendFunc()
{
    return m_sBlendFunc;
}

bool CAView::isDirty()
{
    return m_bDirty;
}

void CAView::setDirty(bool dirty)
{
    m_bDirty = dirty;
}

CAViewDelegate* CAView::getViewDelegate()
{
    return m_pViewDelegate;
}

void CAView::setViewDelegate(CAViewDelegate* delegate)
{
    m_pViewDelegate = delegate;
}

CABatchView* CAView::getBatchView()
{
    return m_pobBatchView;
}

CAImageAtlas* CAView::getImageAtlas()
{
    return m_pobImageAtlas;
}

void CAView::setImageAtlas(CAImageAtlas* atlas)
{
    m_pobImageAtlas = atlas;
}

void CAView::setTransformDirty()
{
    m_bTransformDirty = true;
    m_bInverseDirty = true;
}

void CAView::requestRedraw()
{
    // The cached transforms go stale with any change, attached or not: a
    // detached view may be measured now and inserted later.
    setTransformDirty();
    // A view outside any tree is not on screen. The root window has no
    // superview either, but once it runs it is on screen: views added to it
    // or taken from it (popups) and its own changes must show.
    if (m_pSuperview == nullptr && !m_bRunning)
    {
        return;
    }
    // A batched view marks itself dirty once, so updateTransform rebuilds its quad.
    if (m_pobBatchView && !m_bRecursiveDirty)
    {
        m_bRecursiveDirty = true;
        setDirty(true);
    }
    // Without an application there is no frame to redraw; asking must not
    // make one.
    if (CAApplication* app = CAApplication::peekApplication())
    {
        app->requestRedraw();
    }
}

// ---------------------------------------------------------------------------
// Colour and alpha

float CAView::getAlpha()
{
    return m_fRealAlpha;
}

void CAView::setAlpha(float alpha)
{
    // Clamped to [0, 1] before the comparison, so 1.5 on a view already at 1 changes nothing.
    alpha = std::max(0.0f, std::min(1.0f, alpha));
    if (storeAnimatable(m_fRealAlpha, alpha, &CAViewAnimation::setAlpha, this))
    {
        updateDisplayedAlpha(m_pSuperview ? m_pSuperview->getDisplayedAlpha() : 1.0f);
    }
}

float CAView::getDisplayedAlpha()
{
    return m_fDisplayedAlpha;
}

void CAView::updateDisplayedAlpha(float superviewAlpha)
{
    // Multiplied down the tree. With a parent at 0.5 and own alpha 0.8 this view shows 0.4, and a
    // child with own alpha 0.5 below it shows 0.2.
    m_fDisplayedAlpha = m_fRealAlpha * superviewAlpha;
    for (CAView* subview : m_obSubviews)
    {
        subview->updateDisplayedAlpha(m_fDisplayedAlpha);
    }
    updateColor();
}

const CAColorRGBA8& CAView::getColor()
{
    return m_sRealColor;
}

const CAColorRGBA8& CAView::getDisplayedColor()
{
    return m_sDisplayedColor;
}

void CAView::setColor(const CAColorRGBA8& color)
{
    if (recordInOpenBlock(&CAViewAnimation::setColor, color, this))
    {
        return;
    }
    m_sRealColor = color;
    // The displayed colour is the plain colour; it is not multiplied by a parent colour here.
    m_sDisplayedColor = color;
    updateColor();
}

void CAView::updateDisplayedColor(const CAColorRGBA8& parent)
{
    // Channels multiply as fractions of 255. A parent red of 128 with an own red of 255 shows 128,
    // and with an own red of 128 shows 64.
    m_sDisplayedColor.r = static_cast<GLubyte>(parent.r * static_cast<double>(m_sRealColor.r) / 255.0);
    m_sDisplayedColor.g = static_cast<GLubyte>(parent.g * static_cast<double>(m_sRealColor.g) / 255.0);
    m_sDisplayedColor.b = static_cast<GLubyte>(parent.b * static_cast<double>(m_sRealColor.b) / 255.0);
    m_sDisplayedColor.a = static_cast<GLubyte>(parent.a * static_cast<double>(m_sRealColor.a) / 255.0);
    updateColor();
}

void CAView::updateColor()
{
    GLubyte r = m_sDisplayedColor.r;
    GLubyte g = m_sDisplayedColor.g;
    GLubyte b = m_sDisplayedColor.b;
    // The vertex alpha also folds in the displayed alpha. With a displayed alpha of 0.5 and a
    // colour alpha of 255, it is 127.
    const GLubyte a = static_cast<GLubyte>(m_fDisplayedAlpha * m_sDisplayedColor.a);
    if (m_pobImage)
    {
        const CAImagePixelFormat format = m_pobImage->getPixelFormat();
        // For the two RGBA formats listed here, the colour channels are multiplied by the
        // displayed alpha too: red 200 at alpha 0.5 becomes 100.
        if (format == CAImagePixelFormat_RGBA8888 || format == CAImagePixelFormat_RGBA4444)
        {
            r = static_cast<GLubyte>(r * m_fDisplayedAlpha);
            g = static_cast<GLubyte>(g * m_fDisplayedAlpha);
            b = static_cast<GLubyte>(b * m_fDisplayedAlpha);
        }
    }
    ccV3F_C4B_T2F* vertices[4] = {&m_sQuad.tl, &m_sQuad.bl, &m_sQuad.tr, &m_sQuad.br};
    for (ccV3F_C4B_T2F* v : vertices)
    {
        v->colors.r = r;
        v->colors.g = g;
        v->colors.b = b;
        v->colors.a = a;
    }
    if (m_pobBatchView && m_pobImage)
    {
        // A batched view with no atlas slot is only marked dirty. One with a slot writes its quad
        // straight into the atlas.
        if (m_uAtlasIndex == -1 || m_pobImageAtlas == nullptr)
        {
            setDirty(true);
        }
        else
        {
            m_pobImageAtlas->updateQuad(&m_sQuad, static_cast<unsigned int>(m_uAtlasIndex));
        }
    }
    requestRedraw();
}

// ---------------------------------------------------------------------------
// Image

void CAView::setImage(CAImage* image)
{
    if (m_pobBatchView)
    {
        // A batched view keeps its image, since it draws from the batch's atlas.
        return;
    }
    CC_SAFE_RETAIN(image);
    CC_SAFE_RELEASE(m_pobImage);
    m_pobImage = image;
    if (image)
    {
        // A8 images take the A8 program; every other format takes the plain texture-and-colour
        // program.
        const char* key = image->getPixelFormat() == CAImagePixelFormat_A8 ? kCCShader_PositionTextureA8Color
                                                                           : kCCShader_PositionTextureColor;
        setShaderProgram(CAShaderCache::getInstance()->programForKey(key));
    }
    updateBlendFunc();
    requestRedraw();
}

CAImage* CAView::getImage()
{
    return m_pobImage;
}

void CAView::setImageRect(const DRect& rect)
{
    if (recordInOpenBlock(&CAViewAnimation::setImageRect, rect, this))
    {
        return;
    }
    storeImageRect(rect);
    setImageCoords(rect);
    // A batched view updates through the batch, marked dirty; any other view rebuilds its vertex
    // rectangle directly.
    if (m_pobBatchView)
    {
        setDirty(true);
    }
    else
    {
        updateVertexRect();
    }
    // Another part of the image (or a flip) shows: an idle screen must draw
    // it.
    requestRedraw();
}

void CAView::storeImageRect(const DRect& rect)
{
    m_obRect = rect;
}

void CAView::setImageCoords(const DRect& rect)
{
    // Batched views map into their atlas's image.
    CAImage* image = (m_pobBatchView && m_pobImageAtlas) ? m_pobImageAtlas->getImage() : m_pobImage;
    if (image == nullptr)
    {
        return;
    }
    const float wide = static_cast<float>(image->getPixelsWide());
    const float high = static_cast<float>(image->getPixelsHigh());
    // A zero-sized image would divide by zero, so the coordinates are left as they were.
    if (wide <= 0.0f || high <= 0.0f)
    {
        return;
    }
    // Pixels become fractions of the image. On an image 256 wide, a rectangle at x 64 and 64 wide
    // spans u from 0.25 to 0.5. A horizontal flip swaps the two ends.
    float left = rect.origin.x / wide;
    float right = (rect.origin.x + rect.size.width) / wide;
    float top = rect.origin.y / high;
    float bottom = (rect.origin.y + rect.size.height) / high;
    if (m_bFlipX)
    {
        std::swap(left, right);
    }
    if (m_bFlipY)
    {
        std::swap(top, bottom);
    }
    m_sQuad.tl.texCoords.u = left;
    m_sQuad.tl.texCoords.v = top;
    m_sQuad.bl.texCoords.u = left;
    m_sQuad.bl.texCoords.v = bottom;
    m_sQuad.tr.texCoords.u = right;
    m_sQuad.tr.texCoords.v = top;
    m_sQuad.br.texCoords.u = right;
    m_sQuad.br.texCoords.v = bottom;
}

void CAView::setFlipX(bool flipX)
{
    if (storeAnimatable(m_bFlipX, flipX, &CAViewAnimation::setFlipX, this) && m_pobImage)
    {
        // A flip is applied by recomputing the texture coordinates from the stored image
        // rectangle.
        setImageRect(m_obRect);
    }
}

void CAView::setFlipY(bool flipY)
{
    if (storeAnimatable(m_bFlipY, flipY, &CAViewAnimation::setFlipY, this) && m_pobImage)
    {
        setImageRect(m_obRect);
    }
}

void CAView::updateBlendFunc()
{
    if (m_pobImage == nullptr || m_pobImage->hasPremultipliedAlpha())
    {
        // Premultiplied colours already carry their alpha, so the source is added at full weight.
        // Other images, and a view without an image, are weighted by their alpha.
        m_sBlendFunc = _ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
    }
    else
    {
        m_sBlendFunc = _ccBlendFunc{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
    }
}

void CAView::updateVertexRect()
{
    const float w = m_obContentSize.width;
    const float h = m_obContentSize.height;
    const float z = m_fZPosition;
    // Corners in content units with y pointing up, all at the view's z position.
    m_sQuad.tl.vertices = {0.0f, h, z};
    m_sQuad.bl.vertices = {0.0f, 0.0f, z};
    m_sQuad.tr.vertices = {w, h, z};
    m_sQuad.br.vertices = {w, 0.0f, z};
}

// ---------------------------------------------------------------------------
// Batched views

void CAView::setBatchView(CABatchView* batchView)
{
    m_pobBatchView = batchView;
    if (batchView)
    {
        m_sTransformToBatch = DAffineTransformIdentity;
        // A batched view takes the batch's atlas and starts with an identity transform to the
        // batch.
        m_pobImageAtlas = batchView->getImageAtlas();
    }
    else
    {
        // Leaving the batch clears the atlas slot and dirty flags. It also rebuilds the vertex
        // rectangle in local coordinates, since the quad held batch coordinates.
        m_uAtlasIndex = -1;
        m_pobImageAtlas = nullptr;
        m_bRecursiveDirty = false;
        setDirty(false);
        updateVertexRect();
    }
}

void CAView::setDirtyRecursively(bool value)
{
    m_bRecursiveDirty = value;
    setDirty(value);
}

void CAView::setReorderDirtyRecursively()
{
    // A view that is already marked stops the walk, so repeated calls do not climb the tree again.
    if (m_bReorderChildDirty)
    {
        return;
    }
    m_bReorderChildDirty = true;
    // The marking climbs the superviews up to, but not including, the batch view.
    for (CAView* v = m_pSuperview; v != nullptr && v != static_cast<CAView*>(m_pobBatchView);
         v = v->m_pSuperview)
    {
        v->setReorderDirtyRecursively();
    }
}

void CAView::updateTransform()
{
    if (m_pobImage && isDirty())
    {
        CAView* batch = static_cast<CAView*>(m_pobBatchView);
        // A hidden view, or one under a hidden non-batch superview, collapses its quad to a point
        // so that nothing of it shows in the atlas.
        if (!m_bVisible || (m_pSuperview && m_pSuperview != batch && m_pSuperview->m_bShouldBeHidden))
        {
            m_sQuad.tl.vertices = m_sQuad.bl.vertices = m_sQuad.tr.vertices = m_sQuad.br.vertices = {0, 0, 0};
            m_bShouldBeHidden = true;
        }
        else
        {
            m_bShouldBeHidden = false;
            if (m_pSuperview == nullptr || m_pSuperview == batch)
            {
                m_sTransformToBatch = viewToSuperviewTransform();
            }
            else
            {
                // Chains onto the superview's transform to the batch. The recursion below updates
                // a view before its subviews, so that transform is from the same pass whenever the
                // superview was dirty.
                m_sTransformToBatch =
                    concatTransforms(viewToSuperviewTransform(), m_pSuperview->m_sTransformToBatch);
            }
            // The four corners of the content rectangle through the transform
            // to the batch (a plain translation for every batch user).
            const float w = m_obContentSize.width;
            const float h = m_obContentSize.height;
            const DAffineTransform& t = m_sTransformToBatch;
            auto corner = [&](float x, float y) {
                return decltype(m_sQuad.tl.vertices){static_cast<GLfloat>(t.a * x + t.c * y + t.tx),
                                                     static_cast<GLfloat>(t.b * x + t.d * y + t.ty),
                                                     m_fZPosition};
            };
            m_sQuad.bl.vertices = corner(0, 0);
            m_sQuad.br.vertices = corner(w, 0);
            m_sQuad.tl.vertices = corner(0, h);
            m_sQuad.tr.vertices = corner(w, h);
        }
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    for (CAView* subview : m_obSubviews)
    {
        // Subviews are visited whether or not this view was dirty.
        subview->updateTransform();
    }
}

// ---------------------------------------------------------------------------
// Transforms

DAffineTransform CAView::viewToSuperviewTransform()
{
    if (m_bTransformDirty)
    {
        float height;
        if (m_pSuperview)
        {
            // GL's y axis points up and the view's points down, so the anchor's y is measured from
            // the top of the superview, or of the window for a root. With a superview 480 high, an
            // anchor position at y 100 becomes 380.
            height = m_pSuperview->m_obContentSize.height;
        }
        else
        {
            CAApplication* app = CAApplication::peekApplication();
            height = app ? app->getWinSize().height : 0.0f;
        }
        float x = m_obAnchorPosition.x;
        float y = height - m_obAnchorPosition.y;

        float cx = 1.0f, sx = 0.0f, cy = 1.0f, sy = 0.0f;
        if (m_fRotationX != 0.0f || m_fRotationY != 0.0f)
        {
            const float rx = m_fRotationX * kDegreesToRadians;
            const float ry = m_fRotationY * kDegreesToRadians;
            cx = std::cos(rx);
            sx = std::sin(-rx);
            cy = std::cos(ry);
            sy = std::sin(-ry);
        }
        const bool skewed = m_fSkewX != 0.0f || m_fSkewY != 0.0f;
        const float ax = m_obAnchorPointInPoints.x;
        // The anchor is likewise measured from the top of the content.
        const float ay = m_obContentSize.height - m_obAnchorPointInPoints.y;
        const bool hasAnchor = !isZeroPoint(ax, ay);
        if (!skewed && hasAnchor)
        {
            // Without skew, the rotated and scaled anchor offset is folded straight into the
            // translation, so the anchor point lands on the anchor position.
            x += sx * ay * m_fScaleY - cy * ax * m_fScaleX;
            y += -sy * ax * m_fScaleX - cx * ay * m_fScaleY;
        }
        DAffineTransform t = makeTransform(cy * m_fScaleX, sy * m_fScaleX, -sx * m_fScaleY, cx * m_fScaleY, x, y);
        if (skewed)
        {
            DAffineTransform skew = makeTransform(1.0, std::tan(m_fSkewY * kDegreesToRadians),
                                                  std::tan(m_fSkewX * kDegreesToRadians), 1.0, 0.0, 0.0);
            // With skew, the skew is applied before the rotation and scale. The anchor offset is
            // then added as a separate translation.
            t = concatTransforms(skew, t);
            if (hasAnchor)
            {
                t = translateTransform(t, -ax, -ay);
            }
        }
        m_sTransform = t;
        m_bTransformDirty = false;
    }
    return m_sTransform;
}

DAffineTransform CAView::superviewToViewTransform()
{
    if (m_bInverseDirty || m_bTransformDirty)
    {
        // The inverse is rebuilt whenever the forward transform went stale as well, so the two
        // never disagree.
        m_sInverse = invertTransform(viewToSuperviewTransform());
        m_bInverseDirty = false;
    }
    return m_sInverse;
}

DAffineTransform CAView::viewToWorldTransform()
{
    DAffineTransform t = viewToSuperviewTransform();
    for (CAView* p = m_pSuperview; p != nullptr; p = p->m_pSuperview)
    {
        // Each ancestor's transform is applied after the child's, up to the root.
        t = concatTransforms(t, p->viewToSuperviewTransform());
    }
    return t;
}

DAffineTransform CAView::worldToViewTransform()
{
    return invertTransform(viewToWorldTransform());
}

void CAView::applyTransform()
{
    kmMat4 m;
    transformToGLMatrix(viewToSuperviewTransform(), m.mat);
    // Element 14 of the column-major 4x4 matrix is the z translation, which gives the view its
    // depth.
    m.mat[14] = m_fZPosition;
    kmGLMultMatrix(&m);
    if (m_pCamera)
    {
        const float ax = m_obAnchorPointInPoints.x;
        const float ay = m_obContentSize.height - m_obAnchorPointInPoints.y;
        if (ax == 0.0f && ay == 0.0f)
        {
            m_pCamera->locate();
        }
        else
        {
            // The camera pivots about the anchor: the matrix moves to the anchor, applies the
            // camera, and moves back.
            kmGLTranslatef(ax, ay, 0.0f);
            m_pCamera->locate();
            kmGLTranslatef(-ax, -ay, 0.0f);
        }
    }
}

// ---------------------------------------------------------------------------
// Drawing

void CAView::getScissorBox(GLint box[4])
{
    GLfloat values[4] = {0, 0, 0, 0};
    // The scissor box is read as floats and clamped to GLint range.
    glGetFloatv(GL_SCISSOR_BOX, values);
    for (int i = 0; i < 4; ++i)
    {
        box[i] = clampToGLint(values[i]);
    }
}

void CAView::computeClipRect(GLfloat out[4])
{
    kmMat4 mv;
    kmGLGetMatrix(KM_GL_MODELVIEW, &mv);
    const float w = m_obContentSize.width;
    const float h = m_obContentSize.height;
    // (cornerX, cornerY) is the content's far corner (w, h) through the model-view matrix;
    // elements 12 and 13 are its origin.
    const float cornerX = mv.mat[0] * w + mv.mat[4] * h + mv.mat[12];
    const float cornerY = mv.mat[1] * w + mv.mat[5] * h + mv.mat[13];
    DExtent win;
    if (CAApplication* app = CAApplication::peekApplication())
    {
        win = app->getWinSize();
    }
    // The half-window offset and the factor getScreenDPI()/320 move the box from model-view units
    // to the scissor's units.
    const float scale = getScreenDPI() / 320.0f;
    float x = (mv.mat[12] + win.width / 2.0f) * scale;
    float y = (mv.mat[13] + win.height / 2.0f) * scale;
    float width = (cornerX - mv.mat[12]) * scale;
    float height = (cornerY - mv.mat[13]) * scale;
    // A flipped or negatively scaled view spans its box the other way round.
    if (width < 0.0f)
    {
        x += width;
        width = -width;
    }
    if (height < 0.0f)
    {
        y += height;
        height = -height;
    }
    out[0] = x;
    out[1] = y;
    out[2] = width;
    out[3] = height;
}

void CAView::scissorBoxFor(const GLfloat clip[4], const GLint* enclosing, GLint out[4])
{
    float x = clip[0];
    float y = clip[1];
    float width = clip[2];
    float height = clip[3];
    if (enclosing)
    {
        // Intersects with the enclosing box so that nested clipping only ever narrows. A clip from
        // x 10 that is 100 wide, inside a box from x 50 that is 20 wide, becomes 50 to 70.
        const float left = std::max(x, static_cast<float>(enclosing[0]));
        const float bottom = std::max(y, static_cast<float>(enclosing[1]));
        const float right = std::min(x + width, static_cast<float>(enclosing[0]) + static_cast<float>(enclosing[2]));
        const float top = std::min(y + height, static_cast<float>(enclosing[1]) + static_cast<float>(enclosing[3]));
        x = left;
        y = bottom;
        width = right - left;
        height = top - bottom;
    }
    // Boxes that do not overlap leave nothing to draw; GL refuses a negative
    // size.
    auto span = [](GLint from, GLint to) {
        // Width and height come from the rounded edges, not from the rounded size, so neighbouring
        // boxes meet without a gap. The subtraction in long long cannot overflow.
        const long long size = static_cast<long long>(to) - from;
        return static_cast<GLint>(std::max(0LL, std::min(static_cast<long long>(kScissorLimit), size)));
    };
    const GLint left = scissorEdge(x);
    const GLint bottom = scissorEdge(y);
    out[0] = left;
    out[1] = bottom;
    out[2] = span(left, scissorEdge(x + width));
    out[3] = span(bottom, scissorEdge(y + height));
}

void CAView::visit()
{
    if (!m_bVisible)
    {
        return;
    }
    kmGLPushMatrix();
    applyTransform();

    bool scissorWasOn = false;
    GLint oldBox[4] = {0, 0, 0, 0};
    // Decided once: what is drawn below may change the flag.
    const bool clips = !m_bDisplayOutsideBounds;
    if (clips)
    {
        // The state before this view is saved and restored at the end, so clipping never outlives
        // the subtree.
        scissorWasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
        if (scissorWasOn)
        {
            getScissorBox(oldBox);
        }
        GLfloat r[4];
        computeClipRect(r);
        if (!scissorWasOn)
        {
            glEnable(GL_SCISSOR_TEST);
        }
        GLint box[4];
        scissorBoxFor(r, scissorWasOn ? oldBox : nullptr, box);
        glScissor(box[0], box[1], box[2], box[3]);
    }

    // Sorted before the walk, so z order and insertion order decide the drawing order.
    sortAllSubviews();

    // Subviews may remove themselves or others while drawn: walk a copy.
    CAVector<CAView*> subviews(m_obSubviews);
    unsigned long i = 0;
    for (; i < subviews.size(); ++i)
    {
        CAView* subview = subviews.at(i);
        // The list is sorted by z, so the views before the first one at z ≥ 0 are exactly the
        // negative ones. They draw beneath this view's own content.
        if (subview->m_nZOrder >= 0)
        {
            break;
        }
        // A view drawn earlier may have removed this one; only views still attached are visited.
        if (subview->m_pSuperview == this)
        {
            subview->visit();
        }
    }
    draw();
    for (; i < subviews.size(); ++i)
    {
        CAView* subview = subviews.at(i);
        if (subview->m_pSuperview == this)
        {
            subview->visit();
        }
    }

    if (clips)
    {
        if (scissorWasOn)
        {
            glScissor(oldBox[0], oldBox[1], oldBox[2], oldBox[3]);
        }
        else
        {
            glDisable(GL_SCISSOR_TEST);
        }
    }
    kmGLPopMatrix();
}

void CAView::draw()
{
    if (CAApplication* app = CAApplication::peekApplication())
    {
        // Taken before any early return, so every visited view gets a draw count, even one that
        // draws nothing.
        m_nDrawOrder = static_cast<std::int64_t>(app->incrementDrawCount());
    }
    if (m_pobImage == nullptr || m_pShaderProgram == nullptr || !isOwnContentVisible())
    {
        return;
    }
    if (!m_pShaderProgram->isLinked())
    {
        // A view made before any GL context holds a built-in program that
        // waits for one; the cache builds it now if it can.
        CAShaderCache::getInstance();
        if (!m_pShaderProgram->isLinked())
        {
            return;
        }
    }
    if (!m_pobImage->isTextureUploaded() && m_pobImage->getData() != nullptr)
    {
        m_pobImage->uploadTexture(); // the image, too, was made without GL
    }
    glStateEnable(static_cast<unsigned int>(m_eGLServerState));
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    glStateBlendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    glStateBindTexture2D(m_pobImage->getTextureName());
    glStateEnableVertexAttribs(kCAVertexAttribFlag_PosColorTex);

    // One interleaved array: position, colour and texture coordinates of each vertex lie side by
    // side in m_sQuad.
    const GLsizei stride = sizeof(ccV3F_C4B_T2F);
    const char* base = reinterpret_cast<const char*>(&m_sQuad);
    glVertexAttribPointer(kCAVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, stride, base);
    glVertexAttribPointer(kCAVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, stride,
                          base + offsetof(ccV3F_C4B_T2F, texCoords));
    glVertexAttribPointer(kCAVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          base + offsetof(ccV3F_C4B_T2F, colors));
    // The vertex order tl, bl, tr, br makes the strip cover the rectangle with two triangles.
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
}

// ---------------------------------------------------------------------------
// Coordinate conversion

DPoint CAView::convertToViewSpace(const DPoint& screenPoint)
{
    // Without an application the window has no height and no projection:
    // GL space is screen space turned upside down about y = 0.
    CAApplication* app = CAApplication::peekApplication();
    DPoint gl = app ? app->convertScreenToGL(screenPoint) : DPoint(screenPoint.x, -screenPoint.y);
    DPoint local = transformPoint(gl, worldToViewTransform());
    // The conversion goes from screen to GL, then from world to this view, then flips y against
    // the content height so that y points down inside the view.
    return DPoint(local.x, m_obContentSize.height - local.y);
}

DPoint CAView::convertToWorldSpace(const DPoint& viewPoint)
{
    DPoint local(viewPoint.x, m_obContentSize.height - viewPoint.y);
    DPoint gl = transformPoint(local, viewToWorldTransform());
    CAApplication* app = CAApplication::peekApplication();
    // The reverse path: flips y, goes from view to world, then from GL to screen.
    return app ? app->convertGLToScreen(gl) : DPoint(gl.x, -gl.y);
}

DPoint CAView::convertTouchToViewSpace(CATouch* touch)
{
    return touch ? convertToViewSpace(touch->getPoint()) : DPointZero;
}

DRect CAView::convertRectToWorldSpace(const DRect& rect)
{
    DRect result = rect;
    result.origin = convertToWorldSpace(rect.origin);
    float sx = 1.0f;
    float sy = 1.0f;
    // The size is multiplied by the scale of this view and of every ancestor. Rotation and skew do
    // not affect it.
    for (CAView* v = this; v != nullptr; v = v->m_pSuperview)
    {
        sx *= v->m_fScaleX;
        sy *= v->m_fScaleY;
    }
    result.size = DExtent(rect.size.width * sx, rect.size.height * sy);
    result.setIsCenter(rect.getIsCenter());
    return result;
}

} // namespace CAKit
