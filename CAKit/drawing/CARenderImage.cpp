/*
 * Renders views into an offscreen texture through its own framebuffer and turns each result into a
 * CAImage. begin saves the GL and matrix state and binds the framebuffer, and the caller (or draw)
 * then visits views. end reads the pixels back, restores the state and hands the new image to the
 * internal image view, which visit shows. begin and end must be paired, and m_bRendering makes a
 * second begin or an unmatched end do nothing. With m_bAutoDraw set, draw runs this cycle over the
 * other subviews on each visit.
 */
#include "CAKit/drawing/CARenderImage.h"

#include <new>
#include <vector>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAClippingView.h"
#include "CAKit/drawing/CAGLExtensions.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/math/kmMatrixStack.h"

namespace CAKit {

CARenderImage* CARenderImage::create(unsigned int width, unsigned int height)
{
    CARenderImage* render = new CARenderImage();
    // The packed depth-stencil format is used only when the extension is present; otherwise no
    // depth buffer is made.
    const GLuint depthStencil = CAGLExtensions::hasPackedDepthStencil() ? GL_DEPTH24_STENCIL8_OES : 0;
    if (render->initWithWidthAndHeight(width, height, CAImagePixelFormat_RGBA8888, depthStencil))
    {
        render->autorelease();
        return render;
    }
    // Released rather than deleted, because the object is reference-counted.
    render->release();
    return nullptr;
}

CARenderImage::CARenderImage()
    : m_pImageView(nullptr)
    , m_uFBO(0)
    , m_uDepthRenderBuffer(0)
    , m_nOldFBO(0)
    , m_uPixelsWide(0)
    , m_uPixelsHigh(0)
    , m_uTexture(0)
    , m_pOutputImage(nullptr)
    , m_ePixelFormat(CAImagePixelFormat_RGBA8888)
    , m_uClearFlags(0)
    , m_sClearColor{0.0f, 0.0f, 0.0f, 1.0f}
    , m_fClearDepth(0.0f)
    , m_nClearStencil(0)
    , m_bAutoDraw(false)
    , m_aOldViewport{0, 0, 0, 0}
    , m_bScissorWasOn(false)
    , m_bStencilWasOn(false)
    , m_nSavedStencilLayer(-1)
    , m_bRendering(false)
{
}

CARenderImage::~CARenderImage()
{
    CC_SAFE_RELEASE(m_pImageView);
    CC_SAFE_RELEASE(m_pOutputImage);
    // Each GL name is deleted only if it was created; zero marks a name never made.
    if (m_uFBO != 0)
    {
        glDeleteFramebuffers(1, &m_uFBO);
    }
    if (m_uDepthRenderBuffer != 0)
    {
        glDeleteRenderbuffers(1, &m_uDepthRenderBuffer);
    }
    if (m_uTexture != 0)
    {
        glStateDeleteTexture(m_uTexture);
    }
}

void CARenderImage::setImageView(CAImageView* view)
{
    // Retaining before releasing keeps a view that is passed in twice from being freed in between.
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pImageView);
    m_pImageView = view;
}

bool CARenderImage::initWithWidthAndHeight(unsigned int width, unsigned int height, CAImagePixelFormat format,
                                           GLuint depthStencilFormat)
{
    GLint oldFBO = 0;
    // The framebuffer binding in effect on entry is restored at the end of initialisation, along
    // with the renderbuffer binding read below.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &oldFBO);

    // Odd sides are rounded up to even, so 101 x 75 becomes 102 x 76. A zero side, or one beyond
    // the largest texture side, fails the init.
    width += width & 1u;
    height += height & 1u;
    const int maxSide = CAImage::getMaxTextureSize();
    if (width == 0 || height == 0 || width > static_cast<unsigned int>(maxSide) ||
        height > static_cast<unsigned int>(maxSide))
    {
        return false;
    }
    std::vector<unsigned char> zeros;
    try
    {
        // A zero-filled buffer, so the texture starts transparent black. The size is computed in
        // size_t, and a failed allocation fails the init instead of throwing.
        zeros.assign(static_cast<std::size_t>(width) * height * 4, 0);
    }
    catch (const std::bad_alloc&)
    {
        return false;
    }
    m_ePixelFormat = format;
    m_uPixelsWide = width;
    m_uPixelsHigh = height;

    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    m_uTexture = CAImage::createTextureName();
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, static_cast<GLsizei>(width), static_cast<GLsizei>(height), 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, zeros.data());

    GLint oldRBO = 0;
    glGetIntegerv(GL_RENDERBUFFER_BINDING, &oldRBO);
    glGenFramebuffers(1, &m_uFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_uTexture, 0);
    if (depthStencilFormat != 0)
    {
        glGenRenderbuffers(1, &m_uDepthRenderBuffer);
        glBindRenderbuffer(GL_RENDERBUFFER, m_uDepthRenderBuffer);
        glRenderbufferStorage(GL_RENDERBUFFER, depthStencilFormat, static_cast<GLsizei>(width),
                              static_cast<GLsizei>(height));
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        // The stencil attachment is added only with the packed format, which holds depth and
        // stencil in one renderbuffer.
        if (depthStencilFormat == GL_DEPTH24_STENCIL8_OES)
        {
            glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, m_uDepthRenderBuffer);
        }
    }
    glCheckFramebufferStatus(GL_FRAMEBUFFER);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);

    CAImageView* imageView =
        CAImageView::createWithFrame(DRect(0, 0, static_cast<float>(width), static_cast<float>(height)));
    if (imageView != nullptr)
    {
        // Blends with the source taken whole and the destination scaled by one minus the source
        // alpha.
        imageView->setBlendFunc(_ccBlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
        addSubview(imageView);
        setImageView(imageView);
    }

    glBindRenderbuffer(GL_RENDERBUFFER, static_cast<GLuint>(oldRBO));
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(oldFBO));
    m_bAutoDraw = false;
    // Calls CAView's version directly; this class's own setContentSize would pin the size to the
    // pixel size anyway.
    CAView::setContentSize(DExtent(static_cast<float>(width), static_cast<float>(height)));
    return true;
}

void CARenderImage::begin()
{
    // A nested begin is ignored, and the first begin's end closes the pass. Without a framebuffer,
    // m_bRendering stays false and end does nothing.
    if (m_bRendering || m_uFBO == 0)
    {
        return;
    }
    m_bRendering = true;
    const float tw = static_cast<float>(m_uPixelsWide);
    const float th = static_cast<float>(m_uPixelsHigh);

    kmGLMatrixMode(KM_GL_PROJECTION);
    // Both matrices are pushed here and popped in end.
    kmGLPushMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPushMatrix();

    CAApplication* app = CAApplication::peekApplication();
    const DExtent win = app ? app->getWinSize() : DExtent(0, 0);
    kmMat4 matrix;
    if (CAApplication::loadWindowProjection(win))
    {
        // The window's projection and base camera, then the texture's size
        // scaled onto the window.
        const float sx = win.width / tw;
        const float sy = win.height / th;
        kmMat4OrthographicProjection(&matrix, -1.0f / sx, 1.0f / sx, -1.0f / sy, 1.0f / sy, -1.0f, 1.0f);
        kmGLMultMatrix(&matrix);
    }
    else
    {
        // No window: one unit a texel, y up.
        kmGLMatrixMode(KM_GL_PROJECTION);
        kmGLLoadIdentity();
        kmMat4OrthographicProjection(&matrix, 0.0f, tw, 0.0f, th, -1024.0f, 1024.0f);
        kmGLMultMatrix(&matrix);
        kmGLMatrixMode(KM_GL_MODELVIEW);
        kmGLLoadIdentity();
    }

    // The viewport, scissor and stencil enables, clipping layer and framebuffer are saved for end.
    // Scissor and stencil tests are off during the pass, so the window's clipping does not cut the
    // texture.
    glGetIntegerv(GL_VIEWPORT, m_aOldViewport);
    glViewport(0, 0, static_cast<GLsizei>(m_uPixelsWide), static_cast<GLsizei>(m_uPixelsHigh));
    m_bScissorWasOn = glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
    m_bStencilWasOn = glIsEnabled(GL_STENCIL_TEST) == GL_TRUE;
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    m_nSavedStencilLayer = CAClippingView::resetCurrentLayer();
    // Read just before binding, so end rebinds whatever was bound when begin ran.
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &m_nOldFBO);
    glBindFramebuffer(GL_FRAMEBUFFER, m_uFBO);
}

void CARenderImage::clearBuffers(unsigned int flags, const CAColorRGBAF& color, float depth, int stencil)
{
    GLfloat oldColor[4] = {0, 0, 0, 0};
    GLfloat oldDepth = 0;
    GLint oldStencil = 0;
    // A clear value is changed only for a buffer named in flags, and it is put back after glClear
    // so the caller's clear values survive.
    if (flags & GL_COLOR_BUFFER_BIT)
    {
        glGetFloatv(GL_COLOR_CLEAR_VALUE, oldColor);
        glClearColor(color.r, color.g, color.b, color.a);
    }
    if (flags & GL_DEPTH_BUFFER_BIT)
    {
        glGetFloatv(GL_DEPTH_CLEAR_VALUE, &oldDepth);
        glClearDepthf(depth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT)
    {
        glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &oldStencil);
        glClearStencil(stencil);
    }
    glClear(flags);
    if (flags & GL_COLOR_BUFFER_BIT)
    {
        glClearColor(oldColor[0], oldColor[1], oldColor[2], oldColor[3]);
    }
    if (flags & GL_DEPTH_BUFFER_BIT)
    {
        glClearDepthf(oldDepth);
    }
    if (flags & GL_STENCIL_BUFFER_BIT)
    {
        glClearStencil(oldStencil);
    }
}

void CARenderImage::beginWithClear(const CAColorRGBA8& color, int stencil, unsigned int flags, float depth)
{
    begin();
    // Nothing is cleared when begin did not start a pass or when the colour's alpha is zero.
    if (!m_bRendering || color.a == 0)
    {
        return;
    }
    const CAColorRGBAF c{color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, color.a / 255.0f};
    // Any bits other than the three buffer bits are dropped before glClear.
    clearBuffers(flags & (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT), c, depth, stencil);
}

void CARenderImage::end()
{
    if (!m_bRendering)
    {
        return;
    }
    m_bRendering = false;
    // The pixels are read before the old framebuffer is rebound, since glReadPixels reads the
    // bound one. A pack alignment of 1 gives rows of exactly width * 4 bytes.
    std::vector<unsigned char> pixels(static_cast<std::size_t>(m_uPixelsWide) * m_uPixelsHigh * 4);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, static_cast<GLsizei>(m_uPixelsWide), static_cast<GLsizei>(m_uPixelsHigh), GL_RGBA,
                 GL_UNSIGNED_BYTE, pixels.data());

    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(m_nOldFBO));
    glViewport(m_aOldViewport[0], m_aOldViewport[1], m_aOldViewport[2], m_aOldViewport[3]);
    if (m_bScissorWasOn)
    {
        glEnable(GL_SCISSOR_TEST);
    }
    if (m_bStencilWasOn)
    {
        glEnable(GL_STENCIL_TEST);
    }
    CAClippingView::restoreCurrentLayer(m_nSavedStencilLayer);
    kmGLMatrixMode(KM_GL_PROJECTION);
    kmGLPopMatrix();
    kmGLMatrixMode(KM_GL_MODELVIEW);
    kmGLPopMatrix();

    // Each pass makes a new image, which replaces the previous output and is shown by the image
    // view. If initialisation fails, the old output stays.
    CAImage* image = new CAImage();
    if (image->initWithRawData(pixels.data(), CAImagePixelFormat_RGBA8888, m_uPixelsWide, m_uPixelsHigh))
    {
        CC_SAFE_RELEASE(m_pOutputImage);
        m_pOutputImage = image;
        if (m_pImageView != nullptr)
        {
            m_pImageView->setImage(image);
        }
    }
    else
    {
        image->release();
    }
}

void CARenderImage::renderView(CAView* view)
{
    renderViewWithOffset(view, DPoint(0, 0), CAColorRGBA8{255, 255, 255, 0});
}

void CARenderImage::renderViewWithOffset(CAView* view, const DPoint& offset, const CAColorRGBA8& clearColor)
{
    if (view == nullptr)
    {
        return;
    }
    // The target height comes from the superview, else from the window, else from the view itself.
    float height;
    if (view->getSuperview() != nullptr)
    {
        height = view->getSuperview()->getFrame().size.height;
    }
    else if (CAApplication* app = CAApplication::peekApplication())
    {
        height = app->getWinSize().height;
    }
    else
    {
        height = view->getFrame().size.height;
    }
    const DPoint origin = view->getFrameOrigin();
    const DPoint anchor = view->getAnchorPoint();
    const float rotationX = view->getRotationX();
    const bool frameFixed = view->isFrameOriginFixed();
    const DRect center = view->getCenter();

    // The view is rotated 180 degrees about x around its centre to flip it vertically. Example: a
    // height of 480, a view 100 high and an offset of (10, 20) put the frame origin at (-10, 400).
    view->setAnchorPoint(DPoint(0.5f, 0.5f));
    view->setRotationX(rotationX + 180.0f);
    view->setFrameOrigin(DPoint(-offset.x, height - view->getFrame().size.height + offset.y));

    beginWithClear(clearColor, 0, GL_COLOR_BUFFER_BIT, 0.0f);
    view->visit();
    end();

    // Rotation and anchor are restored before the position, so the position is set against the
    // original anchor. Frame-fixed views get their frame origin back; others get their centre
    // back.
    view->setRotationX(rotationX);
    view->setAnchorPoint(anchor);
    if (frameFixed)
    {
        view->setFrameOrigin(origin);
    }
    else
    {
        view->setCenterOrigin(center.origin);
    }
}

void CARenderImage::visit()
{
    if (!m_bVisible)
    {
        return;
    }
    kmGLPushMatrix();
    applyTransform();
    // The image view draws the last finished output before draw renders the next one.
    if (m_pImageView != nullptr)
    {
        m_pImageView->visit();
    }
    draw();
    kmGLPopMatrix();
    setInsertionOrder(0);
}

void CARenderImage::draw()
{
    // Without auto-draw nothing is rendered here; the caller drives begin and end.
    if (!m_bAutoDraw)
    {
        return;
    }
    begin();
    if (m_uClearFlags != 0)
    {
        clearBuffers(m_uClearFlags, m_sClearColor, m_fClearDepth, m_nClearStencil);
    }
    sortAllSubviews();
    // A copy, so a subview's visit may change the list. The image view is skipped so the output is
    // not drawn into itself.
    CAVector<CAView*> subviews(m_obSubviews);
    for (CAView* subview : subviews)
    {
        if (subview != m_pImageView)
        {
            subview->visit();
        }
    }
    end();
}

void CARenderImage::setContentSize(const DExtent&)
{
    // The argument is ignored: the content size always equals the texture's pixel size.
    CAView::setContentSize(DExtent(static_cast<float>(m_uPixelsWide), static_cast<float>(m_uPixelsHigh)));
}

} // namespace CAKit
