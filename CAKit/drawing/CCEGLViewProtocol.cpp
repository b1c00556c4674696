#include "CAKit/drawing/CCEGLViewProtocol.h"

#include <cmath>
#include <map>

#include "CAKit/basics/CCSet.h"
#include "CAKit/drawing/CAEvent.h"
#include "CAKit/drawing/CAGL.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/drawing/CCEGLTouchDelegate.h"
#include "CAKit/support/CADevice.h"

namespace CAKit {

namespace {

// Units to whole pixels, to the nearest: the design size is the
// framebuffer's size divided by the scale, and multiplied back it may come
// out a hair below the whole number it stands for.
GLint toPixels(float v)
{
    return static_cast<GLint>(std::lround(v));
}

constexpr std::size_t kMaxViewNameLength = 50;
// Table entry of the pointer record, after the five touch slots.
constexpr int kPointerEntry = kCAMaxTouches;

// The touch table: entries 0 to 4 are touch slots, entry 5 the pointer
// record. Each entry owns one reference to its touch.
CATouch* s_pTouches[kCAMaxTouches + 1] = {};
// Bit j is set while slot j holds a touch.
unsigned int s_uIndexBitsUsed = 0;
// Platform touch id -> slot.
std::map<std::intptr_t, int>& touchIdMap()
{
    static std::map<std::intptr_t, int> s_map;
    return s_map;
}

// The lowest free slot, marked as used; -1 when all are in use.
int takeUnusedIndex()
{
    for (int i = 0; i < kCAMaxTouches; ++i)
    {
        const unsigned int bit = 1u << i;
        if ((s_uIndexBitsUsed & bit) == 0)
        {
            s_uIndexBitsUsed |= bit;
            return i;
        }
    }
    return -1;
}

void releaseIndex(int index)
{
    if (index >= 0 && index < kCAMaxTouches)
    {
        s_uIndexBitsUsed &= ~(1u << index);
    }
}

// The number of touches of one event that are looked at: none for null
// arrays, at most kCAMaxTouchesPerEvent.
int touchesToRead(int count, const std::intptr_t ids[], const float xs[], const float ys[])
{
    if (count <= 0 || ids == nullptr || xs == nullptr || ys == nullptr)
    {
        return 0;
    }
    return count > kCAMaxTouchesPerEvent ? kCAMaxTouchesPerEvent : count;
}

// The record of a live platform touch id, with its slot. For an unmapped id
// the slot is -1; for a mapped id whose table entry is empty (the table lost
// the record) the result is null.
CATouch* mappedTouch(std::intptr_t id, int* slot)
{
    const std::map<std::intptr_t, int>& idMap = touchIdMap();
    const auto found = idMap.find(id);
    if (found == idMap.end())
    {
        *slot = -1;
        return nullptr;
    }
    *slot = found->second;
    return s_pTouches[found->second];
}

typedef void (CCEGLTouchDelegate::*TouchPhase)(CCSet*, CAEvent*);

// Hands the set to the delegate's phase (an empty one only when
// evenWhenEmpty), then lets the set go.
void deliverSet(CCEGLTouchDelegate* delegate, TouchPhase phase, CCSet* set, CAEvent* event, bool evenWhenEmpty)
{
    if (delegate != nullptr && (evenWhenEmpty || set->count() > 0))
    {
        (delegate->*phase)(set, event);
    }
    set->release();
}

} // namespace

CCEGLViewProtocol::CCEGLViewProtocol()
    : m_pDelegate(nullptr)
    , m_obViewPortRect(0.0f, 0.0f, 0.0f, 0.0f)
    , m_fScaleFactor(1.0f)
{
}

CCEGLViewProtocol::~CCEGLViewProtocol()
{
}

const DExtent& CCEGLViewProtocol::getFrameSize() const
{
    return m_obScreenSize;
}

void CCEGLViewProtocol::setFrameSize(float width, float height)
{
    m_obScreenSize.setSize(width, height);
    float scale = getScreenDPI() / 320.0f;
    if (!(scale > 0.0f))
    {
        scale = 1.0f;
    }
    m_fScaleFactor = scale;
    m_obDesignResolutionSize.setSize(width / scale, height / scale);
    m_obViewPortRect.setRect(0.0f, 0.0f, width, height);
}

DExtent CCEGLViewProtocol::getVisibleSize() const
{
    return m_obDesignResolutionSize;
}

DPoint CCEGLViewProtocol::getVisibleOrigin() const
{
    return DPoint(0.0f, 0.0f);
}

DExtent CCEGLViewProtocol::getDesignSize()
{
    return m_obDesignResolutionSize;
}

void CCEGLViewProtocol::setTouchDelegate(CCEGLTouchDelegate* delegate)
{
    m_pDelegate = delegate;
}

void CCEGLViewProtocol::applyViewport(float x, float y, float w, float h)
{
    const float s = m_fScaleFactor;
    glViewport(toPixels(x * s + m_obViewPortRect.origin.x), toPixels(y * s + m_obViewPortRect.origin.y),
               toPixels(w * s), toPixels(h * s));
}

void CCEGLViewProtocol::applyScissor(float x, float y, float w, float h)
{
    const float s = m_fScaleFactor;
    glScissor(toPixels(x * s + m_obViewPortRect.origin.x), toPixels(y * s + m_obViewPortRect.origin.y),
              toPixels(w * s), toPixels(h * s));
}

bool CCEGLViewProtocol::isScissorEnabled()
{
    return glIsEnabled(GL_SCISSOR_TEST) == GL_TRUE;
}

DRect CCEGLViewProtocol::getScissorRect()
{
    GLfloat params[4] = {0.0f, 0.0f, 0.0f, 0.0f};
    glGetFloatv(GL_SCISSOR_BOX, params);
    const float s = m_fScaleFactor;
    return DRect((params[0] - m_obViewPortRect.origin.x) / s, (params[1] - m_obViewPortRect.origin.y) / s,
                 params[2] / s, params[3] / s);
}

void CCEGLViewProtocol::setViewName(const char* viewName)
{
    if (viewName == nullptr || *viewName == '\0')
    {
        return;
    }
    m_sViewName.assign(viewName);
    if (m_sViewName.size() > kMaxViewNameLength)
    {
        m_sViewName.resize(kMaxViewNameLength);
    }
}

DPoint CCEGLViewProtocol::convertPixelToUnits(float x, float y) const
{
    DPoint p;
    p.x = (x - m_obViewPortRect.origin.x) / m_fScaleFactor;
    p.y = (y - m_obViewPortRect.origin.y) / m_fScaleFactor;
    return p;
}

CATouch* CCEGLViewProtocol::getTouchInSlot(int slot)
{
    if (slot < 0 || slot >= kCAMaxTouches)
    {
        return nullptr;
    }
    return s_pTouches[slot];
}

unsigned int CCEGLViewProtocol::getUsedSlotMask()
{
    return s_uIndexBitsUsed;
}

void CCEGLViewProtocol::releaseAllTouches()
{
    for (int i = 0; i < kCAMaxTouches; ++i)
    {
        CATouch* touch = s_pTouches[i];
        s_pTouches[i] = nullptr;
        if (touch != nullptr)
        {
            touch->release();
        }
    }
    s_uIndexBitsUsed = 0;
    touchIdMap().clear();
}

void CCEGLViewProtocol::onTouchesBegan(int count, const std::intptr_t ids[], const float xs[],
                                       const float ys[], CAEvent* event)
{
    count = touchesToRead(count, ids, xs, ys);
    std::map<std::intptr_t, int>& idMap = touchIdMap();
    CCSet* set = new CCSet();
    for (int i = 0; i < count; ++i)
    {
        if (idMap.find(ids[i]) != idMap.end())
        {
            continue;
        }
        const int slot = takeUnusedIndex();
        if (slot < 0)
        {
            // Five touches are down: this one is ignored to its end.
            continue;
        }
        CATouch* touch = new CATouch();
        s_pTouches[slot] = touch;
        const DPoint p = convertPixelToUnits(xs[i], ys[i]);
        touch->updatePoint(slot, p.x, p.y);
        idMap[ids[i]] = slot;
        set->addObject(touch);
    }
    deliverSet(m_pDelegate, &CCEGLTouchDelegate::touchesBegan, set, event, false);
}

void CCEGLViewProtocol::onTouchesMoved(int count, const std::intptr_t ids[], const float xs[],
                                       const float ys[], CAEvent* event)
{
    count = touchesToRead(count, ids, xs, ys);
    CCSet* set = new CCSet();
    for (int i = 0; i < count; ++i)
    {
        int slot = -1;
        CATouch* touch = mappedTouch(ids[i], &slot);
        if (slot < 0)
        {
            continue;
        }
        if (touch == nullptr)
        {
            // The table lost this touch: drop the whole move.
            set->release();
            return;
        }
        const DPoint p = convertPixelToUnits(xs[i], ys[i]);
        touch->updatePoint(slot, p.x, p.y);
        set->addObject(touch);
    }
    deliverSet(m_pDelegate, &CCEGLTouchDelegate::touchesMoved, set, event, false);
}

void CCEGLViewProtocol::collectEndedTouches(CCSet* set, int count, const std::intptr_t ids[], const float xs[],
                                            const float ys[])
{
    count = touchesToRead(count, ids, xs, ys);
    for (int i = 0; i < count; ++i)
    {
        int slot = -1;
        CATouch* touch = mappedTouch(ids[i], &slot);
        if (slot < 0)
        {
            continue;
        }
        if (touch == nullptr)
        {
            return;
        }
        const DPoint p = convertPixelToUnits(xs[i], ys[i]);
        touch->updatePoint(slot, p.x, p.y);
        // The set keeps the record alive until the delegate has returned.
        set->addObject(touch);
        touch->release();
        s_pTouches[slot] = nullptr;
        releaseIndex(slot);
        touchIdMap().erase(ids[i]);
    }
}

void CCEGLViewProtocol::onTouchesEnded(int count, const std::intptr_t ids[], const float xs[],
                                       const float ys[], CAEvent* event)
{
    CCSet* set = new CCSet();
    collectEndedTouches(set, count, ids, xs, ys);
    deliverSet(m_pDelegate, &CCEGLTouchDelegate::touchesEnded, set, event, true);
}

void CCEGLViewProtocol::onTouchesCancelled(int count, const std::intptr_t ids[], const float xs[],
                                           const float ys[], CAEvent* event)
{
    CCSet* set = new CCSet();
    collectEndedTouches(set, count, ids, xs, ys);
    deliverSet(m_pDelegate, &CCEGLTouchDelegate::touchesCancelled, set, event, true);
}

namespace {

CATouch* pointerRecord()
{
    if (s_pTouches[kPointerEntry] == nullptr)
    {
        s_pTouches[kPointerEntry] = new CATouch();
    }
    return s_pTouches[kPointerEntry];
}

} // namespace

void CCEGLViewProtocol::onMouseMoved(float x, float y, CAEvent* event)
{
    CATouch* pointer = pointerRecord();
    const DPoint p = convertPixelToUnits(x, y);
    pointer->updatePoint(-1, p.x, p.y);
    if (m_pDelegate != nullptr)
    {
        m_pDelegate->mouseMoved(pointer, event);
    }
}

void CCEGLViewProtocol::onMouseScrollWheel(float x, float y, float offx, float offy, CAEvent* event)
{
    CATouch* pointer = pointerRecord();
    const DPoint p = convertPixelToUnits(x, y);
    pointer->updatePoint(-1, p.x, p.y);
    if (m_pDelegate != nullptr)
    {
        m_pDelegate->mouseScrollWheel(pointer, offx, offy, event);
    }
}

} // namespace CAKit
