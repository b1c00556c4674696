/*
 * Holds one view's animation tracks for a block and moves the view along them. prepare, called
 * once when the block starts, reads every start value from the view and, for tracks that were
 * recorded, computes delta = end - start. apply then sets each recorded track to start + k * delta
 * for the eased progress k. The model retains its view for its lifetime, so the view stays alive
 * while a block still animates it.
 */
#include "CAKit/drawing/CAViewModel.h"

#include <algorithm>
#include <limits>

#include "CAKit/drawing/CAView.h"

namespace CAKit {

CAViewModel::CAViewModel(CAView* view)
    : m_pView(view)
    , m_bPrepared(false)
{
    CC_SAFE_RETAIN(m_pView);
}

CAViewModel::~CAViewModel()
{
    CC_SAFE_RELEASE(m_pView);
}

namespace {

template <class T>
void prepareScalar(CAViewModel::Track<T>& track, T current)
{
    // Start is read for every track, but delta only for recorded ones; unrecorded tracks are never
    // applied.
    track.start = current;
    if (track.changed)
    {
        track.delta = track.end - track.start;
    }
}

// The z order's delta is kept in range (the two ends may lie anywhere in
// the int range, so end - start can exceed it); the values in between are
// computed in double from the two ends.
void prepareScalar(CAViewModel::Track<int>& track, int current)
{
    track.start = current;
    if (track.changed)
    {
        // Worked in 64 bits: start = -2147483648 and end = 2147483647 give 4294967295, which is
        // clamped to INT_MAX.
        const long long delta = static_cast<long long>(track.end) - static_cast<long long>(track.start);
        track.delta = static_cast<int>(std::max<long long>(std::numeric_limits<int>::min(),
                                                           std::min<long long>(std::numeric_limits<int>::max(), delta)));
    }
}

int zOrderAt(const CAViewModel::Track<int>& track, float k)
{
    const double start = static_cast<double>(track.start);
    // Computed from the two ends rather than the clamped delta: start -10, end 10 and k 0.5 give
    // 0. The result is clamped back into int range before the cast.
    double z = start + static_cast<double>(k) * (static_cast<double>(track.end) - start);
    z = std::max<double>(std::numeric_limits<int>::min(), std::min<double>(std::numeric_limits<int>::max(), z));
    return static_cast<int>(z);
}

std::uint8_t channelAt(std::uint8_t start, std::int16_t delta, float k)
{
    // Truncates toward zero, then clamps to 0..255: start 200, delta -100 and k 0.5 give 150.
    float v = static_cast<float>(start) + k * static_cast<float>(delta);
    int i = static_cast<int>(v);
    if (i < 0)
    {
        i = 0;
    }
    if (i > 255)
    {
        i = 255;
    }
    return static_cast<std::uint8_t>(i);
}

} // namespace

void CAViewModel::prepare()
{
    // With no view there is nothing to read; the model still counts as prepared, and apply does
    // nothing.
    if (m_pView == nullptr)
    {
        m_bPrepared = true;
        return;
    }
    CAView* v = m_pView;
    prepareScalar(anchorPosition, v->getAnchorPosition());
    prepareScalar(contentSize, v->getContentSize());
    prepareScalar(scaleX, v->getScaleX());
    prepareScalar(scaleY, v->getScaleY());
    prepareScalar(zOrder, v->getZOrder());
    prepareScalar(zPosition, v->getZPosition());
    prepareScalar(skewX, v->getSkewX());
    prepareScalar(skewY, v->getSkewY());
    prepareScalar(rotationX, v->getRotationX());
    prepareScalar(rotationY, v->getRotationY());

    color.start = v->getColor();
    if (color.changed)
    {
        // Each difference of two 8-bit channels lies in -255..255 and fits the 16-bit delta.
        color.delta[0] = static_cast<std::int16_t>(color.end.r - color.start.r);
        color.delta[1] = static_cast<std::int16_t>(color.end.g - color.start.g);
        color.delta[2] = static_cast<std::int16_t>(color.end.b - color.start.b);
        color.delta[3] = static_cast<std::int16_t>(color.end.a - color.start.a);
    }

    prepareScalar(alpha, v->getAlpha());

    imageRect.start = v->getImageRect();
    if (imageRect.changed)
    {
        imageRect.delta = DRect(imageRect.end.origin - imageRect.start.origin,
                                imageRect.end.size - imageRect.start.size);
    }

    // Flips only keep their start; they cannot be interpolated and are set at the end.
    flipX.start = v->isFlipX();
    flipY.start = v->isFlipY();
    m_bPrepared = true;
}

void CAViewModel::apply(float k, bool finished)
{
    if (m_pView == nullptr)
    {
        return;
    }
    CAView* v = m_pView;
    if (scaleX.changed)
    {
        v->setScaleX(scaleX.start + k * scaleX.delta);
    }
    if (scaleY.changed)
    {
        v->setScaleY(scaleY.start + k * scaleY.delta);
    }
    // The size goes first: the anchor position then places the frame with
    // the new size's anchor, so the view's cached frame matches what is
    // drawn on every frame of a resize.
    if (contentSize.changed)
    {
        v->setContentSize(contentSize.start + contentSize.delta * k);
    }
    if (anchorPosition.changed)
    {
        v->setAnchorPosition(anchorPosition.start + anchorPosition.delta * k);
    }
    if (zOrder.changed)
    {
        v->setZOrder(zOrderAt(zOrder, k));
    }
    if (zPosition.changed)
    {
        v->setZPosition(zPosition.start + k * zPosition.delta);
    }
    if (skewX.changed)
    {
        v->setSkewX(skewX.start + k * skewX.delta);
    }
    if (skewY.changed)
    {
        v->setSkewY(skewY.start + k * skewY.delta);
    }
    if (rotationX.changed)
    {
        v->setRotationX(rotationX.start + k * rotationX.delta);
    }
    if (rotationY.changed)
    {
        v->setRotationY(rotationY.start + k * rotationY.delta);
    }
    if (color.changed)
    {
        CAColorRGBA8 c;
        c.r = channelAt(color.start.r, color.delta[0], k);
        c.g = channelAt(color.start.g, color.delta[1], k);
        c.b = channelAt(color.start.b, color.delta[2], k);
        c.a = channelAt(color.start.a, color.delta[3], k);
        v->setColor(c);
    }
    if (alpha.changed)
    {
        v->setAlpha(alpha.start + k * alpha.delta);
    }
    if (imageRect.changed)
    {
        v->setImageRect(DRect(imageRect.start.origin + imageRect.delta.origin * k,
                              imageRect.start.size + imageRect.delta.size * k));
    }
    // Flips jump to their end value only on the update that reaches a cycle's end, never in
    // between.
    if (finished)
    {
        if (flipX.changed)
        {
            v->setFlipX(flipX.end);
        }
        if (flipY.changed)
        {
            v->setFlipY(flipY.end);
        }
    }
}

} // namespace CAKit
