/*
 * Turns keyboard output and keyboard notices from the window host into calls on the GL view's
 * keyboard delegate, keeping the open flag, a stored composition and the last will-show frames.
 * insertText and deleteBackward drop the composition before forwarding, setMarkedText stores it
 * before forwarding, and unmarkText commits it as inserted text. Frames pass from getViewSize
 * through orient to convertFrame: first flipped or swapped for the interface orientation in
 * points, then scaled into framework units. Every delegate call is skipped while no delegate is
 * set.
 */
#include "CAKit/platform/linux/CAKeyboardBridge.h"

#include <climits>

#include "CAKit/drawing/CCEGLViewProtocol.h"
#include "CAKit/support/CADevice.h"

namespace CAKit {

namespace {

// Text longer than an int can count is no keyboard's output.
bool lengthFits(const std::string& text)
{
    // Guards the static_cast<int> of the length handed to the delegate: longer text is not
    // forwarded at all, so the count can never wrap.
    return text.size() <= static_cast<std::size_t>(INT_MAX);
}

} // namespace

CAKeyboardBridge::CAKeyboardBridge(const CCEGLViewProtocol& view)
    : m_view(view)
    , m_pDelegate(nullptr)
{
    // The constructor sets only the view and the delegate, so a new bridge and a reset one start
    // from the same state.
    reset();
}

void CAKeyboardBridge::reset()
{
    m_bOpen = false;
    m_iKeyboardType = 0;
    m_iReturnKeyType = 0;
    m_bHasMarkedText = false;
    m_sMarkedText.clear();
    m_caretRect = DRect();
    m_bKeyboardShown = false;
    m_bHasShowNotice = false;
    m_showBegin = DRect();
    m_showEnd = DRect();
    m_fShowDuration = 0.0f;
}

void CAKeyboardBridge::open()
{
    // Asked whether it may become first responder, the view forgets any
    // composition it still holds.
    dropMarkedText();
    m_bOpen = true;
}

void CAKeyboardBridge::close()
{
    m_bOpen = false;
}

void CAKeyboardBridge::dropMarkedText()
{
    m_bHasMarkedText = false;
    m_sMarkedText.clear();
}

void CAKeyboardBridge::insertText(const std::string& text)
{
    dropMarkedText();
    if (m_pDelegate != nullptr && lengthFits(text))
    {
        m_pDelegate->keyboardInsertText(text.c_str(), static_cast<int>(text.size()));
    }
}

void CAKeyboardBridge::deleteBackward()
{
    dropMarkedText();
    if (m_pDelegate != nullptr)
    {
        m_pDelegate->keyboardDeleteBackward();
    }
}

void CAKeyboardBridge::setMarkedText(const std::string& text)
{
    // An identical composition is not sent twice. Because the flag is tested too, the first empty
    // composition is still stored and forwarded.
    if (m_bHasMarkedText && text == m_sMarkedText)
    {
        return;
    }
    // Text that is too long leaves the earlier composition stored as it was.
    if (!lengthFits(text))
    {
        return;
    }
    // Stored before it goes out: a receiver that reopens the keyboard from
    // its callback drops it again, as it should.
    m_bHasMarkedText = true;
    m_sMarkedText = text;
    if (m_pDelegate != nullptr)
    {
        m_pDelegate->keyboardSetMarkedText(text.c_str(), static_cast<int>(text.size()));
    }
}

void CAKeyboardBridge::unmarkText()
{
    if (!m_bHasMarkedText)
    {
        return;
    }
    // Copied first because dropMarkedText clears m_sMarkedText. The drop also comes before the
    // callback, so the delegate sees no composition stored; an empty stored composition is still
    // forwarded as an empty insert.
    const std::string committed = m_sMarkedText;
    dropMarkedText();
    if (m_pDelegate != nullptr)
    {
        m_pDelegate->keyboardInsertText(committed.c_str(), static_cast<int>(committed.size()));
    }
}

void CAKeyboardBridge::getViewSize(float* widthPoints, float* heightPoints, float* contentScale) const
{
    float scale = getDeviceConfiguration().screenScale;
    // The negated test also catches zero, negative and NaN scales. Falling back to 1 keeps the
    // divisions below finite.
    if (!(scale > 0.0f))
    {
        scale = 1.0f;
    }
    // Example: a frame 750x1334 at scale 2 gives 375x667 points.
    const DExtent& frame = m_view.getFrameSize();
    *widthPoints = frame.width / scale;
    *heightPoints = frame.height / scale;
    *contentScale = scale;
}

DRect CAKeyboardBridge::orient(const DRect& r) const
{
    float w = 0.0f;
    float h = 0.0f;
    float scale = 1.0f;
    getViewSize(&w, &h, &scale);
    const float x = r.origin.x;
    const float y = r.origin.y;
    const float rw = r.size.width;
    const float rh = r.size.height;
    // Portrait example: a view 667 points high and a keyboard at y 451, 216 high gives y = 667 -
    // 451 - 216 = 0, measured from the bottom. The landscape cases swap x with y and width with
    // height.
    switch (getInterfaceOrientation())
    {
    case CAInterfaceOrientation::Portrait:
        return DRect(x, h - y - rh, rw, rh);
    case CAInterfaceOrientation::PortraitUpsideDown:
        return DRect(w - x - rw, y, rw, rh);
    case CAInterfaceOrientation::LandscapeRight:
        return DRect(y, x, rh, rw);
    case CAInterfaceOrientation::LandscapeLeft:
        return DRect(y, w - x - rw, rh, rw);
    }
    // Reached only for an orientation outside the four cases; the frame is returned unchanged.
    return r;
}

DRect CAKeyboardBridge::convertFrame(const DRect& points) const
{
    float w = 0.0f;
    float h = 0.0f;
    float scale = 1.0f;
    getViewSize(&w, &h, &scale);
    float units = m_view.getScaleFactor();
    if (!(units > 0.0f))
    {
        units = 1.0f;
    }
    // Points to pixels, then pixels to framework units.
    const DRect r = orient(points);
    // Example: screen scale 2 and view scale factor 1 give k = 2, so a keyboard 216 points high
    // becomes 432 units.
    const float k = scale / units;
    return DRect(r.origin.x * k, r.origin.y * k, r.size.width * k, r.size.height * k);
}

void CAKeyboardBridge::keyboardNotice(CAKeyboardNotice kind, const DRect& beginPoints, const DRect& endPoints,
                                      float duration)
{
    float w = 0.0f;
    float h = 0.0f;
    float scale = 1.0f;
    // Only h and scale are used here: scale for the will-show height in pixels and h for the
    // caret.
    getViewSize(&w, &h, &scale);
    const DRect begin = convertFrame(beginPoints);
    const DRect end = convertFrame(endPoints);

    switch (kind)
    {
    case CAKeyboardNotice::WillShow:
        m_bHasShowNotice = true;
        // The raw frames in points are kept, not the converted ones, so getLastShowNotice reports
        // points.
        m_showBegin = beginPoints;
        m_showEnd = endPoints;
        m_fShowDuration = duration;
        // The height goes first: it is the receiver's cue to show itself
        // ready, before the notice itself.
        if (m_pDelegate != nullptr)
        {
            // Example: 216 points at scale 2 hands on 432; the cast truncates any fraction.
            m_pDelegate->keyboardWillShowHeight(static_cast<int>(endPoints.size.height * scale));
        }
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->keyboardNotice(kind, begin, end, duration);
        }
        break;
    case CAKeyboardNotice::DidShow: {
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->keyboardNotice(kind, begin, end, duration);
        }
        const DRect shown = orient(endPoints);
        // Top edge of the keyboard in y-down points, lifted by kCaretLift, with zero height.
        // Example: h 667, keyboard at y 451 and 216 high, so shown.y is 0 and 667 - (0 + 216 + 12)
        // = 439, which is 451 - 12. The shown flag is set only after the delegate call, so during
        // that callback the keyboard does not yet count as shown.
        m_caretRect = DRect(shown.origin.x, h - (shown.origin.y + shown.size.height + kCaretLift), shown.size.width,
                            0.0f);
        m_bKeyboardShown = true;
        break;
    }
    case CAKeyboardNotice::WillHide:
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->keyboardNotice(kind, begin, end, duration);
        }
        break;
    case CAKeyboardNotice::DidHide:
        // The caret is cleared before the delegate hears of the hide, and the shown flag only
        // after it.
        m_caretRect = DRect();
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->keyboardNotice(kind, begin, end, duration);
        }
        m_bKeyboardShown = false;
        break;
    }
}

bool CAKeyboardBridge::getLastShowNotice(DRect* beginPoints, DRect* endPoints, float* duration) const
{
    // False until the first will-show notice and again after reset. Null out-pointers are skipped.
    if (!m_bHasShowNotice)
    {
        return false;
    }
    if (beginPoints != nullptr)
    {
        *beginPoints = m_showBegin;
    }
    if (endPoints != nullptr)
    {
        *endPoints = m_showEnd;
    }
    if (duration != nullptr)
    {
        *duration = m_fShowDuration;
    }
    return true;
}

} // namespace CAKit
