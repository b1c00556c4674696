#ifndef CAKIT_DRAWING_CACLIPPINGVIEW_H
#define CAKIT_DRAWING_CACLIPPINGVIEW_H

#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CADrawView;

// Draws its subviews only where its stencil shape is drawn (inverted: only
// where it is not), through one bit of the GL stencil buffer per nesting
// level. Deeper nesting than the surface has stencil bits draws unclipped at
// the excess level. An alpha threshold below 1 lets a textured stencil clip
// by the alpha of its pixels.
class CAClippingView : public CAView
{
public:
    static CAClippingView* create();
    static CAClippingView* create(CADrawView* stencil);

    CAClippingView();
    virtual ~CAClippingView();

    virtual void onEnter() override;
    virtual void didEnter() override;
    virtual void willExit() override;
    virtual void onExit() override;
    virtual void visit() override;

    virtual bool initWithStencil(CADrawView* stencil);

    CADrawView* getStencil() const { return m_pStencil; }
    // The stencil is retained and given this view as its superview, though it
    // is not among the subviews; it is drawn in this view's space.
    void setStencil(CADrawView* stencil);
    float getAlphaThreshold() const { return m_fAlphaThreshold; }
    void setAlphaThreshold(float threshold) { m_fAlphaThreshold = threshold; }
    bool isInverted() const { return m_bInverted; }
    void setInverted(bool inverted) { m_bInverted = inverted; }
    bool isClippingEnabled() const { return m_bClippingEnabled; }
    void setClippingEnabled(bool enabled) { m_bClippingEnabled = enabled; }

    // The stencil bits of the surface (-1 before the first clipping view).
    static int getStencilBits();
    // The stencil layer being drawn (-1 when none).
    static int getCurrentLayer();
    // Drawing into another framebuffer starts its own stack of layers (its
    // stencil buffer holds none of the enclosing ones): returns the current
    // layer and makes it -1; restoreCurrentLayer puts the saved one back.
    static int resetCurrentLayer();
    static void restoreCurrentLayer(int layer);

private:
    CADrawView* m_pStencil;
    float m_fAlphaThreshold;
    bool m_bInverted;
    bool m_bClippingEnabled;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CACLIPPINGVIEW_H
