#ifndef CAKIT_DRAWING_CAVIEW_H
#define CAKIT_DRAWING_CAVIEW_H

#include <string>

#include "CAKit/basics/CAAffineTransform.h"
#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CAResponder.h"

namespace CAKit {

class CAImage;
class CAGLProgram;
class CACamera;
class CABatchView;
class CAImageAtlas;
class CATouch;

struct _ccBlendFunc {
    GLenum src;
    GLenum dst;
};

// One vertex of a view's quad, laid out as GL reads it (24 bytes).
struct ccV3F_C4B_T2F {
    struct { GLfloat x, y, z; } vertices;
    struct { GLubyte r, g, b, a; } colors;
    struct { GLfloat u, v; } texCoords;
};

// The quad: top-left, bottom-left, top-right, bottom-right (a triangle strip).
struct ccV3F_C4B_T2F_Quad {
    ccV3F_C4B_T2F tl;
    ccV3F_C4B_T2F bl;
    ccV3F_C4B_T2F tr;
    ccV3F_C4B_T2F br;
};

class CARGBAProtocol
{
public:
    virtual ~CARGBAProtocol() {}
    virtual void setColor(const CAColorRGBA8& color) = 0;
    virtual const CAColorRGBA8& getColor() = 0;
    virtual const CAColorRGBA8& getDisplayedColor() = 0;
    virtual float getDisplayedAlpha() = 0;
    virtual float getAlpha() = 0;
    virtual void setAlpha(float alpha) = 0;
    virtual void updateDisplayedColor(const CAColorRGBA8& color) = 0;
    virtual void updateDisplayedAlpha(float alpha) = 0;
};

class CAImageProtocol
{
public:
    virtual ~CAImageProtocol() {}
    virtual void setBlendFunc(_ccBlendFunc blendFunc) = 0;
    virtual _ccBlendFunc getBlendFunc() = 0;
    virtual CAImage* getImage() = 0;
    virtual void setImage(CAImage* image) = 0;
};

// The owner of a view (its view controller) hears of layout, entry and exit.
class CAViewDelegate
{
public:
    virtual ~CAViewDelegate() {}
    virtual void layoutViewInRect(const DRect& rect) { (void)rect; }
    virtual void viewDidEnter() {}
    virtual void viewWillExit() {}
};

// A node of the view tree: geometry, retained subviews in drawing order, the
// running state, colour and cascading alpha, and one textured quad.
class CAView : public CAResponder, public CARGBAProtocol, public CAImageProtocol
{
public:
    static CAView* create();
    static CAView* createWithFrame(const DRect& rect);
    static CAView* createWithFrameAndColor(const DRect& rect, const CAColorRGBA8& color);
    static CAView* createWithCenter(const DRect& rect);
    static CAView* createWithCenterAndColor(const DRect& rect, const CAColorRGBA8& color);
    static CAView* createWithColor(const CAColorRGBA8& color);

    CAView();
    virtual ~CAView();

    // CAObject / CAResponder
    virtual void update(float dt) override;
    virtual CAResponder* nextResponder() override;
    virtual bool touchBegan(CATouch* touch, CAEvent* event) override;
    virtual void touchMoved(CATouch* touch, CAEvent* event) override;
    virtual void touchEnded(CATouch* touch, CAEvent* event) override;
    virtual void touchCancelled(CATouch* touch, CAEvent* event) override;

    virtual bool init();
    virtual bool initWithFrame(const DRect& rect);
    virtual bool initWithFrameAndColor(const DRect& rect, const CAColorRGBA8& color);
    virtual bool initWithCenter(const DRect& rect);
    virtual bool initWithCenterAndColor(const DRect& rect, const CAColorRGBA8& color);
    virtual bool initWithColor(const CAColorRGBA8& color);

    virtual void setZOrder(int z);
    virtual void storeZOrder(int z);
    virtual int getZOrder();
    virtual void setZPosition(float z);
    virtual float getZPosition();
    virtual void setScaleX(float scaleX);
    virtual float getScaleX();
    virtual void setScaleY(float scaleY);
    virtual float getScaleY();
    virtual void setScale(float scale);
    virtual float getScale();
    virtual void setScaleXY(float scaleX, float scaleY);
    virtual void setSkewX(float skewX);
    virtual float getSkewX();
    virtual void setSkewY(float skewY);
    virtual float getSkewY();
    virtual void setFrame(const DRect& rect);
    virtual const DRect& getFrame();
    virtual void setFrameOrigin(const DPoint& point);
    virtual const DPoint& getFrameOrigin();
    virtual void setCenter(const DRect& rect);
    virtual DRect getCenter();
    virtual void setBounds(const DRect& rect);
    virtual DRect getBounds();
    virtual void setCenterOrigin(const DPoint& point);
    virtual DPoint getCenterOrigin();
    virtual void setVisible(bool visible);
    virtual bool isVisible();
    virtual void setRotation(float rotation);
    virtual float getRotation();
    virtual void setRotationX(float rotationX);
    virtual float getRotationX();
    virtual void setRotationY(float rotationY);
    virtual float getRotationY();

    virtual void addSubview(CAView* child);
    virtual void insertSubview(CAView* subview, int z);
    virtual CAView* getSubviewByTag(int tag);
    virtual CAView* getSubviewByTextTag(const std::string& textTag);
    virtual const CAVector<CAView*>& getSubviews();
    virtual unsigned int getSubviewsCount() const;
    virtual void setSuperview(CAView* superview);
    virtual CAView* getSuperview();
    virtual void removeFromSuperview();
    virtual void removeSubview(CAView* subview);
    virtual void removeSubviewByTag(int tag);
    virtual void removeSubviewByTextTag(const std::string& textTag);
    virtual void removeAllSubviews();
    virtual void reorderSubview(CAView* subview, int z);
    virtual void sortAllSubviews();
    virtual bool isRunning();
    virtual void onEnter();
    virtual void didEnter();
    virtual void onExit();
    virtual void willExit();
    virtual CACamera* getCamera();
    virtual void draw();
    virtual void visit();
    virtual CAView* copy() override;
    virtual void updateTransform();
    virtual DAffineTransform viewToSuperviewTransform();
    virtual DAffineTransform superviewToViewTransform();
    virtual DAffineTransform viewToWorldTransform();
    virtual DAffineTransform worldToViewTransform();
    virtual void setInsertionOrder(unsigned int order);
    virtual unsigned int getInsertionOrder();
    virtual void setGLServerState(int state);
    virtual int getGLServerState();
    virtual void setShaderProgram(CAGLProgram* program);
    virtual CAGLProgram* getShaderProgram();
    virtual bool isDisplayOutsideBounds();
    virtual void setDisplayOutsideBounds(bool enable);

    // CARGBAProtocol
    virtual float getAlpha() override;
    virtual void setAlpha(float alpha) override;
    virtual float getDisplayedAlpha() override;
    virtual void updateDisplayedAlpha(float superviewAlpha) override;
    virtual const CAColorRGBA8& getColor() override;
    virtual const CAColorRGBA8& getDisplayedColor() override;
    virtual void setColor(const CAColorRGBA8& color) override;
    virtual void updateDisplayedColor(const CAColorRGBA8& superviewColor) override;

    // CAImageProtocol
    virtual void setBlendFunc(_ccBlendFunc blendFunc) override;
    virtual _ccBlendFunc getBlendFunc() override;

    virtual bool isDirty();
    virtual void setDirty(bool dirty);
    virtual void setAnchorPosition(const DPoint& point);
    virtual void setContentSize(const DExtent& size);
    virtual void setImage(CAImage* image) override;
    virtual CAImage* getImage() override;
    virtual void setImageRect(const DRect& rect);
    virtual void setImageCoords(const DRect& rect);
    virtual void storeImageRect(const DRect& rect);
    virtual void setReorderDirtyRecursively();
    virtual void setDirtyRecursively(bool value);
    virtual void updateBlendFunc();
    virtual void updateVertexRect();
    virtual CAViewDelegate* getViewDelegate();
    virtual void setViewDelegate(CAViewDelegate* delegate);
    virtual bool isFrameOriginFixed();
    virtual CABatchView* getBatchView();
    virtual CAImageAtlas* getImageAtlas();
    virtual void setImageAtlas(CAImageAtlas* atlas);

    // Not virtual.
    void setAnchorPoint(const DPoint& point);
    const DPoint& getAnchorPoint() const { return m_obAnchorPoint; }
    void setAnchorPointInPoints(const DPoint& point);
    const DPoint& getAnchorPointInPoints() const { return m_obAnchorPointInPoints; }
    const DPoint& getAnchorPosition() const { return m_obAnchorPosition; }
    const DExtent& getContentSize() const { return m_obContentSize; }
    const DRect& getImageRect() const { return m_obRect; }
    const ccV3F_C4B_T2F_Quad& getQuad() const { return m_sQuad; }
    bool isFlipX() const { return m_bFlipX; }
    bool isFlipY() const { return m_bFlipY; }
    void setFlipX(bool flipX);
    void setFlipY(bool flipY);

    void requestRedraw();
    void setTransformDirty();
    void detachSubview(CAView* subview);
    void updateColor();
    void applyTransform();
    void setBatchView(CABatchView* batchView);

    DPoint convertToViewSpace(const DPoint& screenPoint);
    DPoint convertToWorldSpace(const DPoint& viewPoint);
    DRect convertRectToWorldSpace(const DRect& rect);
    // The touch's current window point in this view's coordinates.
    DPoint convertTouchToViewSpace(CATouch* touch);

    // Reads the current GL scissor box (x, y, width, height in pixels).
    static void getScissorBox(GLint box[4]);

    // The rectangle the view clips its subtree to, in pixels, normalised to
    // a non-negative size (flipped or negatively scaled views give one).
    void computeClipRect(GLfloat out[4]);

    // The scissor box for a clip rectangle (x, y, width, height in pixels,
    // non-negative size), intersected with the enclosing box when there is
    // one (null: scissoring was off). Each edge goes to the first pixel
    // whose centre lies at or past it, so the box holds exactly the pixels
    // the view's own quad covers; values are kept in GLint range and the
    // size is never negative.
    static void scissorBoxFor(const GLfloat clip[4], const GLint* enclosing, GLint out[4]);

protected:
    // Whether draw puts the view's own quad on the screen; a view whose own
    // content cannot be seen (a subview covers it opaquely) says false and
    // keeps its place in the draw order all the same.
    virtual bool isOwnContentVisible() { return true; }
    // setFrame and setCenter: the content size from the rect's size, then
    // the rect's origin placed by `place` (recorded in an open block).
    void setSizeAndPlace(const DRect& rect, void (CAView::*place)(const DPoint&));
    void walkSubviewsCopy(void (CAView::*op)());

    CAViewDelegate* m_pViewDelegate;
    bool m_bFrame;
    CABatchView* m_pobBatchView;
    CAImageAtlas* m_pobImageAtlas;
    float m_fRotationX;
    float m_fRotationY;
    float m_fScaleX;
    float m_fScaleY;
    float m_fZPosition;
    DPoint m_obAnchorPosition;
    float m_fSkewX;
    float m_fSkewY;
    DPoint m_obAnchorPointInPoints;
    DPoint m_obAnchorPoint;
    DExtent m_obContentSize;
    DRect m_obFrameRect;
    DAffineTransform m_sTransform;
    DAffineTransform m_sInverse;
    CACamera* m_pCamera;
    int m_nZOrder;
    CAVector<CAView*> m_obSubviews;
    CAView* m_pSuperview;
    CAGLProgram* m_pShaderProgram;
    int m_eGLServerState;
    unsigned int m_uOrderOfArrival;
    bool m_bRunning;
    bool m_bTransformDirty;
    bool m_bInverseDirty;
    bool m_bVisible;
    bool m_bReorderChildDirty;
    float m_fDisplayedAlpha;
    float m_fRealAlpha;
    CAColorRGBA8 m_sDisplayedColor;
    CAColorRGBA8 m_sRealColor;
    bool m_bDisplayOutsideBounds;
    int m_uAtlasIndex;
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bShouldBeHidden;
    DAffineTransform m_sTransformToBatch;
    DRect m_obRect;
    ccV3F_C4B_T2F_Quad m_sQuad;
    bool m_bFlipX;
    bool m_bFlipY;
    _ccBlendFunc m_sBlendFunc;
    CAImage* m_pobImage;
    // willExit is under way (guards against a second, nested exit).
    bool m_bExiting;
    // willExit has run since the last onEnter: the view knows it leaves.
    bool m_bToldExit;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CAVIEW_H
