/*
 * Clips its subviews to the shape drawn by a stencil draw view, using one stencil bit per nesting
 * level. visit draws the stencil with colour and depth writes off to set or clear its layer's bit,
 * draws the subviews where that bit and every outer layer's bit are set, then restores the stencil
 * state it read. The stencil view is retained and parented here but kept out of the subview list,
 * so enter and exit are forwarded to it by hand. Layer depth and bit count are shared by all
 * clipping views.
 */
#include "CAKit/drawing/CAClippingView.h"

#include "CAKit/drawing/CADrawView.h"
#include "CAKit/drawing/CAGLProgram.h"
#include "CAKit/drawing/CAGLStateCache.h"
#include "CAKit/drawing/CAShaderCache.h"
#include "CAKit/math/kmMatrixStack.h"

namespace CAKit {

namespace {

// Framebuffer stencil bits, read on first initWithStencil; -1 until then.
int s_nStencilBits = -1;
// Depth of the clipping view being drawn; -1 outside any.
int s_nLayer = -1;

// Gives the whole stencil subtree the alpha-test program, so pixels under the threshold leave the
// bit unwritten.
void setProgramRecursively(CAView* view, CAGLProgram* program)
{
    view->setShaderProgram(program);
    CAVector<CAView*> subviews(view->getSubviews());
    for (CAView* subview : subviews)
    {
        setProgramRecursively(subview, program);
    }
}

} // namespace

int CAClippingView::getStencilBits()
{
    return s_nStencilBits;
}

int CAClippingView::getCurrentLayer()
{
    return s_nLayer;
}

int CAClippingView::resetCurrentLayer()
{
    const int layer = s_nLayer;
    s_nLayer = -1;
    return layer;
}

void CAClippingView::restoreCurrentLayer(int layer)
{
    s_nLayer = layer;
}

CAClippingView* CAClippingView::create()
{
    return create(nullptr);
}

CAClippingView* CAClippingView::create(CADrawView* stencil)
{
    CAClippingView* view = new CAClippingView();
    if (view->init() && view->initWithStencil(stencil))
    {
        view->setImage(nullptr); // the view itself shows nothing; its subviews do
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAClippingView::CAClippingView()
    : m_pStencil(nullptr), m_fAlphaThreshold(1.0f), m_bInverted(false), m_bClippingEnabled(true)
{
}

CAClippingView::~CAClippingView()
{
    if (m_pStencil != nullptr)
    {
        // Detached before release so the stencil view keeps no pointer back here.
        m_pStencil->setSuperview(nullptr);
        CC_SAFE_RELEASE_NULL(m_pStencil);
    }
}

bool CAClippingView::initWithStencil(CADrawView* stencil)
{
    setStencil(stencil);
    m_fAlphaThreshold = 1.0f;
    m_bInverted = false;
    if (s_nStencilBits < 0)
    {
        GLint bits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &bits);
        s_nStencilBits = bits;
    }
    return true;
}

void CAClippingView::setStencil(CADrawView* stencil)
{
    if (stencil == m_pStencil)
    {
        return;
    }
    if (m_pStencil != nullptr)
    {
        // The stencil is not a listed subview, so while running its exit and enter calls are made
        // here.
        if (m_bRunning)
        {
            m_pStencil->willExit();
            m_pStencil->onExit();
        }
        m_pStencil->setSuperview(nullptr);
        m_pStencil->release();
    }
    m_pStencil = stencil;
    if (m_pStencil != nullptr)
    {
        m_pStencil->retain();
        m_pStencil->setSuperview(this);
        if (m_bRunning)
        {
            m_pStencil->onEnter();
            m_pStencil->didEnter();
        }
    }
}

void CAClippingView::onEnter()
{
    CAView::onEnter();
    if (m_pStencil != nullptr)
    {
        m_pStencil->onEnter();
    }
}

void CAClippingView::didEnter()
{
    CAView::didEnter();
    if (m_pStencil != nullptr)
    {
        m_pStencil->didEnter();
    }
}

void CAClippingView::willExit()
{
    if (m_pStencil != nullptr)
    {
        m_pStencil->willExit();
    }
    CAView::willExit();
}

void CAClippingView::onExit()
{
    if (m_pStencil != nullptr)
    {
        m_pStencil->onExit();
    }
    CAView::onExit();
}

void CAClippingView::visit()
{
    // Clipping off or no stencil buffer: subviews draw unclipped.
    if (!m_bClippingEnabled || s_nStencilBits <= 0)
    {
        CAView::visit();
        return;
    }
    // No visible shape: inverted shows everything, otherwise nothing.
    if (m_pStencil == nullptr || !m_pStencil->isVisible())
    {
        if (m_bInverted)
        {
            CAView::visit();
        }
        return;
    }
    if (!m_bVisible)
    {
        return;
    }
    const int layer = s_nLayer + 1;
    // Out of bits draws unclipped: with 8 bits, layers 0 to 7 clip and a ninth nested level does
    // not.
    if (layer >= s_nStencilBits)
    {
        CAView::visit();
        return;
    }
    s_nLayer = layer;
    const GLuint mask = 1u << layer;

    // Saved so outer clipping views find their stencil state unchanged afterwards.
    const GLboolean stencilWasOn = glIsEnabled(GL_STENCIL_TEST);
    GLint writeMask = 0, func = 0, ref = 0, valueMask = 0, fail = 0, depthFail = 0, depthPass = 0, clearValue = 0;
    glGetIntegerv(GL_STENCIL_WRITEMASK, &writeMask);
    glGetIntegerv(GL_STENCIL_FUNC, &func);
    glGetIntegerv(GL_STENCIL_REF, &ref);
    glGetIntegerv(GL_STENCIL_VALUE_MASK, &valueMask);
    glGetIntegerv(GL_STENCIL_FAIL, &fail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &depthFail);
    glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &depthPass);
    glGetIntegerv(GL_STENCIL_CLEAR_VALUE, &clearValue);

    // This layer's bit starts as 1 everywhere when inverted, else 0; only
    // this bit is written (the clear honours the write mask).
    glEnable(GL_STENCIL_TEST);
    glStencilMask(mask);
    glClearStencil(m_bInverted ? static_cast<GLint>(mask) : 0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glClearStencil(clearValue);
    GLboolean depthWrite = GL_TRUE;
    glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrite);
    glDepthMask(GL_FALSE);

    // The shape writes the bit (0 when inverted) and draws no colour.
    glStencilFunc(GL_NEVER, static_cast<GLint>(mask), mask);
    // GL_NEVER fails every fragment, so the fail op applies: REPLACE writes the reference bit,
    // ZERO clears it.
    if (m_bInverted)
    {
        glStencilOp(GL_ZERO, GL_KEEP, GL_KEEP);
    }
    else
    {
        glStencilOp(GL_REPLACE, GL_KEEP, GL_KEEP);
    }
    if (m_fAlphaThreshold < 1.0f)
    {
        CAGLProgram* program = CAShaderCache::getInstance()->programForKey(kCCShader_PositionTextureColorAlphaTest);
        if (program != nullptr)
        {
            program->use();
            program->setUniformFloat(program->getUniformLocationForName(kCCUniformAlphaTestValue), m_fAlphaThreshold);
            setProgramRecursively(m_pStencil, program);
        }
    }
    kmGLPushMatrix();
    // The shape is drawn in this view's space.
    applyTransform();
    m_pStencil->visit();
    kmGLPopMatrix();
    glDepthMask(depthWrite);

    // Draw where this bit and every enclosing layer's bit are set.
    const GLuint all = mask | (mask - 1);
    // At layer 2, mask is 4 and all is 7: fragments pass only where bits 0, 1 and 2 are all set.
    glStencilFunc(GL_EQUAL, static_cast<GLint>(all), all);
    // KEEP stops the subviews from changing any bit.
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    CAView::visit();

    glStencilFunc(static_cast<GLenum>(func), ref, static_cast<GLuint>(valueMask));
    glStencilOp(static_cast<GLenum>(fail), static_cast<GLenum>(depthFail), static_cast<GLenum>(depthPass));
    glStencilMask(static_cast<GLuint>(writeMask));
    if (!stencilWasOn)
    {
        glDisable(GL_STENCIL_TEST);
    }
    // Back to the enclosing depth for the next sibling or outer view.
    s_nLayer = layer - 1;
}

} // namespace CAKit
