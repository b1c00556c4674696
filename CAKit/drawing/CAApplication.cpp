#include "CAKit/drawing/CAApplication.h"

#include <cmath>
#include <utility>

#include "CAKit/basics/CAAutoreleasePoolStack.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CADrawPrimitives.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAAnimation.h"
#include "CAKit/drawing/CCEGLViewProtocol.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/math/kmMath.h"
#include "CAKit/math/kmMatrixStack.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/support/CCAccelerometer.h"
#include "CAKit/support/CCFileUtils.h"

namespace CAKit {

namespace {

CAApplication* s_pSharedApplication = nullptr;
CAApplicationHost* s_pApplicationHost = nullptr;
CATimeOfDaySource s_timeSource = nullptr;

// The vertical field of view of the window's perspective, in degrees.
const float kWindowFieldOfView = 60.0f;

int readTimeOfDay(struct timeval* now)
{
    if (s_timeSource)
    {
        return s_timeSource(now);
    }
    return gettimeofday(now, nullptr);
}

} // namespace

// ---------------------------------------------------------------------------
// Class operations

CAApplication* CAApplication::getApplication()
{
    if (s_pSharedApplication == nullptr)
    {
        s_pSharedApplication = new CCDisplayLinkDirector();
        s_pSharedApplication->init();
    }
    return s_pSharedApplication;
}

CAApplication* CAApplication::peekApplication()
{
    return s_pSharedApplication;
}

void CAApplication::clearCaches()
{
    // Before the application exists there is nothing of its own to clear.
    CAApplication* app = s_pSharedApplication;
    if (app == nullptr)
    {
        return;
    }
    if (app->m_pobOpenGLView)
    {
        CAImageCache::getInstance()->removeUnusedImages();
    }
    CCFileUtils::getInstance()->purgeCachedPaths();
}

void CAApplication::setApplicationHost(CAApplicationHost* host)
{
    s_pApplicationHost = host;
}

CAApplicationHost* CAApplication::getApplicationHost()
{
    return s_pApplicationHost;
}

void CAApplication::setTimeSource(CATimeOfDaySource source)
{
    s_timeSource = source;
}

// ---------------------------------------------------------------------------
// Life

CAApplication::CAApplication()
    : m_pTouchDispatcher(nullptr)
    , m_pKeypadDispatcher(nullptr)
    , m_pAccelerometer(nullptr)
    , m_fDeltaTime(0.0f)
    , m_fScreenScaleRatio(1.0f)
    , m_uDrawCount(0)
    , m_bPurgeDirectorInNextLoop(false)
    , m_pobOpenGLView(nullptr)
    , m_dAnimationInterval(0.01)
    , m_dOldAnimationInterval(0.01)
    , m_bPaused(false)
    , m_pRootWindow(nullptr)
    , m_pLastUpdate(nullptr)
    , m_nProjection(1)
    , m_nStatusBarStyle(0)
    , m_nDrawCount(60)
{
}

CAApplication::~CAApplication()
{
    CC_SAFE_RELEASE(m_pRootWindow);
    // Forgotten before they go: responders and view controllers freed
    // after them (the pool is drained below) look the dispatchers up
    // through the application.
    CATouchDispatcher* touchDispatcher = m_pTouchDispatcher;
    m_pTouchDispatcher = nullptr;
    CC_SAFE_RELEASE(touchDispatcher);
    CAKeypadDispatcher* keypadDispatcher = m_pKeypadDispatcher;
    m_pKeypadDispatcher = nullptr;
    CC_SAFE_RELEASE(keypadDispatcher);
    delete m_pAccelerometer;
    m_pAccelerometer = nullptr;
    CAAutoreleasePoolStack::getInstance()->pop();
    CAAutoreleasePoolStack::destroyInstance();
    delete m_pLastUpdate;
    m_pLastUpdate = nullptr;
    if (s_pSharedApplication == this)
    {
        s_pSharedApplication = nullptr;
    }
}

bool CAApplication::init()
{
    if (m_pTouchDispatcher == nullptr)
    {
        m_pTouchDispatcher = new CATouchDispatcher();
        m_pTouchDispatcher->init();
    }
    if (m_pKeypadDispatcher == nullptr)
    {
        m_pKeypadDispatcher = new CAKeypadDispatcher();
    }
    if (m_pAccelerometer == nullptr)
    {
        m_pAccelerometer = new CCAccelerometer();
    }
    m_fDeltaTime = 0.0f;
    m_fScreenScaleRatio = getScreenDPI() / 320.0f;
    m_uDrawCount = 0;
    m_bPurgeDirectorInNextLoop = false;
    m_pobOpenGLView = nullptr;
    m_dAnimationInterval = 0.01;
    m_dOldAnimationInterval = 0.01;
    m_bPaused = false;
    m_pRootWindow = nullptr;
    if (m_pLastUpdate == nullptr)
    {
        m_pLastUpdate = new struct timeval;
    }
    m_pLastUpdate->tv_sec = 0;
    m_pLastUpdate->tv_usec = 0;
    m_nProjection = 1;
    m_obWinSizeInPoints = DExtentZero;
    m_nDrawCount = 60;
    CAAutoreleasePoolStack::getInstance()->push();
    return true;
}

long CAApplication::getClassTypeInfo()
{
    static const long id = classTypeId("N8CAKit13CAApplicationE");
    return id;
}

CATouchDispatcher* CAApplication::getTouchDispatcher()
{
    return m_pTouchDispatcher;
}

void CAApplication::setTouchDispatcher(CATouchDispatcher* dispatcher)
{
    CC_SAFE_RETAIN(dispatcher);
    CC_SAFE_RELEASE(m_pTouchDispatcher);
    m_pTouchDispatcher = dispatcher;
    if (CCEGLViewProtocol* glView = dynamic_cast<CCEGLViewProtocol*>(m_pobOpenGLView))
    {
        glView->setTouchDelegate(m_pTouchDispatcher);
    }
}

CAKeypadDispatcher* CAApplication::getKeypadDispatcher()
{
    return m_pKeypadDispatcher;
}

void CAApplication::setKeypadDispatcher(CAKeypadDispatcher* dispatcher)
{
    CC_SAFE_RETAIN(dispatcher);
    CC_SAFE_RELEASE(m_pKeypadDispatcher);
    m_pKeypadDispatcher = dispatcher;
}

CCAccelerometer* CAApplication::getAccelerometer()
{
    return m_pAccelerometer;
}

void CAApplication::setAccelerometer(CCAccelerometer* accelerometer)
{
    if (accelerometer != m_pAccelerometer)
    {
        delete m_pAccelerometer;
        m_pAccelerometer = accelerometer;
    }
}

float CAApplication::getDeltaTime()
{
    return m_fDeltaTime;
}

float CAApplication::getScreenScaleRatio()
{
    return m_fScreenScaleRatio;
}

unsigned long CAApplication::getDrawCount()
{
    return m_uDrawCount;
}

// ---------------------------------------------------------------------------
// Surface and window

void CAApplication::setEGLView(CAGLViewHost* view)
{
    if (view == m_pobOpenGLView)
    {
        return;
    }
    m_pobOpenGLView = view;
    if (view)
    {
        m_obWinSizeInPoints = view->getDesignSize();
    }
    setGLDefaultValues();
    // The platform's GL view hands its touches to the dispatcher.
    if (CCEGLViewProtocol* glView = dynamic_cast<CCEGLViewProtocol*>(view))
    {
        glView->setTouchDelegate(m_pTouchDispatcher);
    }
}

void CAApplication::setGLDefaultValues()
{
    // Built-in programs taken by views made before the GL view are built now.
    CAShaderCache::getInstance();
    glStateBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_DEPTH_TEST);
    setProjection();
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
}

bool CAApplication::loadWindowProjection(const DExtent& winSize)
{
    const float w = winSize.width;
    const float h = winSize.height;
    // The distance at which the field of view spans exactly the window's
    // height: there the plane z = 0 maps one unit of GL space onto one unit
    // of the viewport, so every view's edges fall where its frame says and
    // textures are sampled at their texel centres. The half angle is taken
    // as the perspective itself takes it.
    const float halfAngle = kmDegreesToRadians(kWindowFieldOfView / 2.0f);
    const float zEye = h * (std::cos(halfAngle) / std::sin(halfAngle)) / 2.0f;

    kmMat4 matrix;
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLLoadIdentity();
    // An empty window has no perspective (the camera would stand on the
    // plane it looks at): both stacks stay the identity until it has a size.
    const bool hasArea = w > 0.0f && h > 0.0f;
    if (hasArea && kmMat4PerspectiveProjection(&matrix, kWindowFieldOfView, w / h, 0.1f, zEye * 2.0f))
    {
        kmGLMultMatrix(&matrix);
    }

    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLLoadIdentity();
    if (hasArea)
    {
        kmVec3 eye, centre, up;
        kmVec3Fill(&eye, w / 2.0f, h / 2.0f, zEye);
        kmVec3Fill(&centre, w / 2.0f, h / 2.0f, 0.0f);
        kmVec3Fill(&up, 0.0f, 1.0f, 0.0f);
        kmMat4LookAt(&matrix, &eye, &centre, &up);
        kmGLMultMatrix(&matrix);
    }
    return hasArea;
}

void CAApplication::setProjection()
{
    if (m_pobOpenGLView)
    {
        m_pobOpenGLView->applyViewport(0.0f, 0.0f, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
    }
    loadWindowProjection(m_obWinSizeInPoints);
    m_nProjection = 1;
    glStateProjectionMatrixChanged();
}

void CAApplication::setViewport()
{
    if (m_pobOpenGLView)
    {
        m_pobOpenGLView->applyViewport(0.0f, 0.0f, m_obWinSizeInPoints.width, m_obWinSizeInPoints.height);
    }
}

void CAApplication::startWithRootWindow(CAWindow* window)
{
    CC_SAFE_RETAIN(window);
    CC_SAFE_RELEASE(m_pRootWindow);
    m_pRootWindow = window;
    startAnimation();
    CAScheduler::scheduleForever(schedule_selector(CAApplication::enterRootWindow), this, 0.0f);
}

void CAApplication::enterRootWindow(float)
{
    CAScheduler::unschedule(schedule_selector(CAApplication::enterRootWindow), this);
    if (m_pRootWindow)
    {
        m_pRootWindow->onEnter();
        m_pRootWindow->didEnter();
    }
}

void CAApplication::setStatusBarStyle(const int& style)
{
    m_nStatusBarStyle = style;
    if (s_pApplicationHost)
    {
        s_pApplicationHost->setStatusBarStyle(style);
    }
}

// ---------------------------------------------------------------------------
// Clock, pause and purge

void CAApplication::calculateDeltaTime()
{
    struct timeval now;
    if (readTimeOfDay(&now) != 0)
    {
        m_fDeltaTime = 0.0f;
        return;
    }
    const float delta = static_cast<float>(now.tv_sec - m_pLastUpdate->tv_sec) +
                        static_cast<float>(now.tv_usec - m_pLastUpdate->tv_usec) / 1000000.0f;
    m_fDeltaTime = delta > 0.0f ? delta : 0.0f;
    *m_pLastUpdate = now;
}

void CAApplication::pause()
{
    if (m_bPaused)
    {
        return;
    }
    m_dOldAnimationInterval = m_dAnimationInterval;
    setAnimationInterval(0.25);
    m_bPaused = true;
}

void CAApplication::resume()
{
    if (!m_bPaused)
    {
        return;
    }
    setAnimationInterval(m_dOldAnimationInterval);
    struct timeval now;
    if (readTimeOfDay(&now) == 0)
    {
        *m_pLastUpdate = now;
    }
    m_bPaused = false;
    m_fDeltaTime = 0.0f;
}

void CAApplication::drawFrame()
{
    if (m_nDrawCount <= 0)
    {
        return;
    }
    --m_nDrawCount;
    if (m_pobOpenGLView)
    {
        m_pobOpenGLView->beginFrame();
    }
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    // The tree is drawn where the projection puts it: moved by any part of
    // a pixel, vertical edges would fall on pixel centres (a column off at
    // scale 2, the window's last column left bare) and every texture would
    // be sampled between its texels.
    kmGLPushMatrix();
    m_uDrawCount = 0;
    if (m_pRootWindow)
    {
        m_pRootWindow->visit();
    }
    kmGLPopMatrix();
    if (m_pobOpenGLView)
    {
        m_pobOpenGLView->swapBuffers();
    }
}

void CAApplication::drawFrameNow()
{
    const int counter = m_nDrawCount;
    m_nDrawCount = 1;
    drawFrame();
    if (m_nDrawCount == 0)
    {
        m_nDrawCount = counter;
    }
}

void CAApplication::purgeDirector()
{
    CAScheduler::unscheduleEverything();
    // With their timers gone the animation blocks can never finish; drop
    // them (and the views and callback targets they hold) with the tree.
    CAViewAnimation::removeAllAnimations();
    CAAnimation::unscheduleAll();
    if (m_pRootWindow)
    {
        m_pRootWindow->willExit();
        m_pRootWindow->onExit();
        CC_SAFE_RELEASE_NULL(m_pRootWindow);
    }
    stopAnimation();
    drawPrimitivesFree();
    CAImageCache::destroyInstance();
    CAImage::purgeWhiteImage();
    CAShaderCache::destroyInstance();
    CCFileUtils::destroyInstance();
    purgeLabelStyleCache();
    glStateInvalidateCache();
    if (m_pobOpenGLView)
    {
        CAGLViewHost* view = m_pobOpenGLView;
        m_pobOpenGLView = nullptr;
        view->end();
    }
    release();
}

// ---------------------------------------------------------------------------
// Screen and GL points

// The projection of the window is a perspective whose eye stands about a
// thousand units from the z = 0 plane, so the clip-space depth of that plane
// is within a few single-precision steps of 1. Unprojecting it in single
// precision lands points a fraction of a unit off (up to half a unit at the
// window's edges); both directions are therefore computed in double
// precision from the current matrices, which makes them exact inverses of
// each other up to the rounding of a point.
void CAApplication::currentClipTransform(double out[16])
{
    kmMat4 projection, modelView;
    kmGLGetMatrix(KM_GL_PROJECTION, &projection);
    kmGLGetMatrix(KM_GL_MODELVIEW, &modelView);
    for (int column = 0; column < 4; ++column)
    {
        for (int row = 0; row < 4; ++row)
        {
            double sum = 0.0;
            for (int k = 0; k < 4; ++k)
            {
                sum += static_cast<double>(projection.mat[k * 4 + row]) *
                       static_cast<double>(modelView.mat[column * 4 + k]);
            }
            out[column * 4 + row] = sum;
        }
    }
}

namespace {

// Gauss-Jordan inversion with partial pivoting of a column-major 4x4 matrix;
// false when it is singular.
bool invert4x4(const double in[16], double out[16])
{
    double a[4][8];
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            a[row][column] = in[column * 4 + row];
            a[row][column + 4] = row == column ? 1.0 : 0.0;
        }
    }
    for (int column = 0; column < 4; ++column)
    {
        int pivot = column;
        for (int row = column + 1; row < 4; ++row)
        {
            if (std::fabs(a[row][column]) > std::fabs(a[pivot][column]))
            {
                pivot = row;
            }
        }
        if (std::fabs(a[pivot][column]) < 1e-300)
        {
            return false;
        }
        if (pivot != column)
        {
            for (int k = 0; k < 8; ++k)
            {
                std::swap(a[pivot][k], a[column][k]);
            }
        }
        const double scale = 1.0 / a[column][column];
        for (int k = 0; k < 8; ++k)
        {
            a[column][k] *= scale;
        }
        for (int row = 0; row < 4; ++row)
        {
            if (row != column && a[row][column] != 0.0)
            {
                const double factor = a[row][column];
                for (int k = 0; k < 8; ++k)
                {
                    a[row][k] -= factor * a[column][k];
                }
            }
        }
    }
    for (int row = 0; row < 4; ++row)
    {
        for (int column = 0; column < 4; ++column)
        {
            out[column * 4 + row] = a[row][column + 4];
        }
    }
    return true;
}

} // namespace

DPoint CAApplication::convertScreenToGL(const DPoint& point)
{
    const DExtent size = m_pobOpenGLView ? m_pobOpenGLView->getDesignSize() : m_obWinSizeInPoints;
    double transform[16];
    double inverse[16];
    currentClipTransform(transform);
    if (size.width == 0.0f || size.height == 0.0f || transform[15] == 0.0 || !invert4x4(transform, inverse))
    {
        // No window or no usable projection: nothing to unproject through.
        return DPoint(point.x, size.height - point.y);
    }
    const double zClip = transform[14] / transform[15];
    const double clip[3] = {2.0 * point.x / size.width - 1.0, 1.0 - 2.0 * point.y / size.height, zClip};
    double result[4];
    for (int row = 0; row < 4; ++row)
    {
        result[row] = inverse[row] * clip[0] + inverse[4 + row] * clip[1] + inverse[8 + row] * clip[2] +
                      inverse[12 + row];
    }
    if (result[3] == 0.0)
    {
        return DPoint(point.x, size.height - point.y);
    }
    return DPoint(static_cast<float>(result[0] / result[3]), static_cast<float>(result[1] / result[3]));
}

DPoint CAApplication::convertGLToScreen(const DPoint& point)
{
    const DExtent size = m_pobOpenGLView ? m_pobOpenGLView->getDesignSize() : m_obWinSizeInPoints;
    double transform[16];
    currentClipTransform(transform);
    const double w = transform[3] * point.x + transform[7] * point.y + transform[15];
    if (w == 0.0)
    {
        return DPoint(point.x, size.height - point.y);
    }
    const double clipX = (transform[0] * point.x + transform[4] * point.y + transform[12]) / w;
    const double clipY = (transform[1] * point.x + transform[5] * point.y + transform[13]) / w;
    const double x = size.width * (clipX * 0.5 + 0.5);
    const double y = size.height * (0.5 - clipY * 0.5);
    return DPoint(static_cast<float>(x), static_cast<float>(y));
}

// ---------------------------------------------------------------------------
// Display-link director

void CCDisplayLinkDirector::setAnimationInterval(double seconds)
{
    m_dAnimationInterval = seconds;
    if (!m_bInvalid)
    {
        stopAnimation();
        startAnimation();
    }
}

void CCDisplayLinkDirector::stopAnimation()
{
    m_bInvalid = true;
}

void CCDisplayLinkDirector::startAnimation()
{
    struct timeval now;
    if (readTimeOfDay(&now) == 0)
    {
        *m_pLastUpdate = now;
    }
    m_bInvalid = false;
    if (s_pApplicationHost)
    {
        s_pApplicationHost->setAnimationInterval(m_dAnimationInterval);
    }
    m_nDrawCount = 30;
}

void CCDisplayLinkDirector::mainLoop()
{
    calculateDeltaTime();
    if (m_bPurgeDirectorInNextLoop)
    {
        m_bPurgeDirectorInNextLoop = false;
        purgeDirector();
        return;
    }
    if (m_bInvalid)
    {
        return;
    }
    if (!m_bPaused)
    {
        CAScheduler::getScheduler()->update(m_fDeltaTime);
        drawFrame();
    }
    CAAutoreleasePoolStack::getInstance()->pop();
}

} // namespace CAKit
