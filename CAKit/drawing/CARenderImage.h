#ifndef CAKIT_DRAWING_CARENDERIMAGE_H
#define CAKIT_DRAWING_CARENDERIMAGE_H

#include "CAKit/basics/CAColor.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAView.h"

namespace CAKit {

class CAImageView;

// Renders views off screen into a framebuffer object with a texture (and a
// depth-stencil buffer, so clipping views work inside it), reads the pixels
// back into a new CAImage and shows that image through an image view it owns.
//
// Between begin and end every draw goes into the texture; end must follow
// each begin. begin draws from the window's base camera, whatever model-view
// is current, and turns the scissor and stencil tests off until end (clipping
// views inside start again from the first stencil layer), so a render made
// inside a visit is neither offset nor clipped by its ancestors.
class CARenderImage : public CAView
{
public:
    // Attaches a packed depth-stencil buffer when the GL has one.
    static CARenderImage* create(unsigned int width, unsigned int height);

    CARenderImage();
    virtual ~CARenderImage();

    virtual CAImageView* getImageView() { return m_pImageView; }
    virtual void setImageView(CAImageView* view);

    virtual void visit() override;
    virtual void draw() override;
    virtual void setContentSize(const DExtent& size) override;

    // depthStencilFormat 0 for none, else a renderbuffer format
    // (GL_DEPTH24_STENCIL8_OES is attached as depth and stencil).
    bool initWithWidthAndHeight(unsigned int width, unsigned int height, CAImagePixelFormat format,
                                GLuint depthStencilFormat);

    void begin();
    void beginWithClear(const CAColorRGBA8& color, int stencil = 0,
                        unsigned int flags = GL_COLOR_BUFFER_BIT, float depth = 0.0f);
    void end();
    void renderView(CAView* view);
    void renderViewWithOffset(CAView* view, const DPoint& offset, const CAColorRGBA8& clearColor);

    // The image made by the last end (rows top first).
    CAImage* getOutputImage() const { return m_pOutputImage; }
    unsigned int getPixelsWide() const { return m_uPixelsWide; }
    unsigned int getPixelsHigh() const { return m_uPixelsHigh; }
    GLuint getFramebuffer() const { return m_uFBO; }
    GLuint getDepthStencilBuffer() const { return m_uDepthRenderBuffer; }

    void setAutoDraw(bool autoDraw) { m_bAutoDraw = autoDraw; }
    bool isAutoDraw() const { return m_bAutoDraw; }
    void setClearFlags(unsigned int flags) { m_uClearFlags = flags; }
    unsigned int getClearFlags() const { return m_uClearFlags; }
    void setClearColor(const CAColorRGBAF& color) { m_sClearColor = color; }
    const CAColorRGBAF& getClearColor() const { return m_sClearColor; }
    void setClearDepth(float depth) { m_fClearDepth = depth; }
    void setClearStencil(int stencil) { m_nClearStencil = stencil; }

protected:
    void clearBuffers(unsigned int flags, const CAColorRGBAF& color, float depth, int stencil);

    CAImageView* m_pImageView;
    GLuint m_uFBO;
    GLuint m_uDepthRenderBuffer;
    GLint m_nOldFBO;
    unsigned int m_uPixelsWide;
    unsigned int m_uPixelsHigh;
    GLuint m_uTexture;
    CAImage* m_pOutputImage;
    CAImagePixelFormat m_ePixelFormat;
    unsigned int m_uClearFlags;
    CAColorRGBAF m_sClearColor;
    float m_fClearDepth;
    int m_nClearStencil;
    bool m_bAutoDraw;
    // State saved by begin for end.
    GLint m_aOldViewport[4];
    bool m_bScissorWasOn;
    bool m_bStencilWasOn;
    int m_nSavedStencilLayer;
    bool m_bRendering;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CARENDERIMAGE_H
