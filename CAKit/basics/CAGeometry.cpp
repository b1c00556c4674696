/*
 * Rounds coordinates to four decimal places through roundCoordinate. Each non-default DPoint and
 * DExtent constructor, copy, assignment, setter and arithmetic operator calls it, so every
 * arithmetic result is rounded again. DRect combines one DPoint, one DExtent and the isCenter
 * flag. It derives four edges from them, and its equality, containment and intersection tests all
 * work on those edges.
 */
#include "CAKit/basics/CAGeometry.h"

#include <cfloat>
#include <cmath>
#include <cstdint>

namespace CAKit {

namespace {

// The tolerance is absolute: at magnitudes of 1 or more, neighbouring floats lie at least
// FLT_EPSILON apart, so there only identical values compare equal.
bool nearlyEqual(float a, float b)
{
    return std::fabs(a - b) < FLT_EPSILON;
}

} // namespace

float roundCoordinate(float value)
{
    // Scale in single precision first; the stored figures depend on it.
    const float scaled = value * 10000.0f;
    double s = static_cast<double>(scaled);
    if (value > FLT_EPSILON) {
        // Example: 1.23456 scales to about 12345.6, becomes 12346.1 here and truncates to 12346,
        // giving 1.2346. -1.23456 likewise ends at -1.2346. Zero and tiny positives take the minus
        // branch yet still truncate to 0.
        s += 0.5;
    } else {
        s -= 0.5;
    }

    if (std::isnan(s)) {
        return 0.0f;
    }

    // Truncate toward zero through a 64-bit integer, clamping what does not
    // fit (infinities included) instead of converting out of range.
    constexpr double kLimit = 9223372036854775808.0; // 2^63
    std::int64_t whole;
    // -2^63 is exactly INT64_MIN, so only values strictly between -2^63 and 2^63 take the cast. An
    // infinite input lands on INT64_MAX or INT64_MIN.
    if (s >= kLimit) {
        whole = INT64_MAX;
    } else if (s <= -kLimit) {
        whole = INT64_MIN;
    } else {
        whole = static_cast<std::int64_t>(s);
    }
    return static_cast<float>(whole) / 10000.0f;
}

// ---------------------------------------------------------------- DPoint

DPoint::DPoint(float x, float y) : x(roundCoordinate(x)), y(roundCoordinate(y)) {}

// A copy rounds again, so a field written directly, as inflateRect does, becomes rounded once the
// value is copied or assigned.
DPoint::DPoint(const DPoint& other)
    : x(roundCoordinate(other.x)), y(roundCoordinate(other.y)) {}

DPoint::DPoint(const DExtent& extent)
    : x(roundCoordinate(extent.width)), y(roundCoordinate(extent.height)) {}

DPoint& DPoint::operator=(const DPoint& other)
{
    setPoint(other.x, other.y);
    return *this;
}

DPoint& DPoint::operator=(const DExtent& extent)
{
    setPoint(extent.width, extent.height);
    return *this;
}

DPoint DPoint::operator+(const DPoint& right) const
{
    return DPoint(x + right.x, y + right.y);
}

DPoint DPoint::operator-(const DPoint& right) const
{
    return DPoint(x - right.x, y - right.y);
}

DPoint DPoint::operator*(float factor) const
{
    return DPoint(x * factor, y * factor);
}

DPoint DPoint::operator/(float divisor) const
{
    // A zero divisor yields infinities or NaN before rounding: DPoint(1, 0) / 0 gives x saturated
    // near 9.2234e14 and y = 0.
    return DPoint(x / divisor, y / divisor);
}

void DPoint::setPoint(float newX, float newY)
{
    x = roundCoordinate(newX);
    y = roundCoordinate(newY);
}

bool DPoint::equals(const DPoint& other) const
{
    return nearlyEqual(x, other.x) && nearlyEqual(y, other.y);
}

// ---------------------------------------------------------------- DExtent

DExtent::DExtent(float width, float height)
    : width(roundCoordinate(width)), height(roundCoordinate(height)) {}

DExtent::DExtent(const DExtent& other)
    : width(roundCoordinate(other.width)), height(roundCoordinate(other.height)) {}

DExtent::DExtent(const DPoint& point)
    : width(roundCoordinate(point.x)), height(roundCoordinate(point.y)) {}

DExtent& DExtent::operator=(const DExtent& other)
{
    setSize(other.width, other.height);
    return *this;
}

DExtent& DExtent::operator=(const DPoint& point)
{
    setSize(point.x, point.y);
    return *this;
}

DExtent DExtent::operator+(const DExtent& right) const
{
    return DExtent(width + right.width, height + right.height);
}

DExtent DExtent::operator-(const DExtent& right) const
{
    return DExtent(width - right.width, height - right.height);
}

DExtent DExtent::operator*(float factor) const
{
    return DExtent(width * factor, height * factor);
}

DExtent DExtent::operator/(float divisor) const
{
    return DExtent(width / divisor, height / divisor);
}

void DExtent::setSize(float newWidth, float newHeight)
{
    width = roundCoordinate(newWidth);
    height = roundCoordinate(newHeight);
}

bool DExtent::equals(const DExtent& other) const
{
    return nearlyEqual(width, other.width) && nearlyEqual(height, other.height);
}

// ---------------------------------------------------------------- DRect

DRect::DRect(float x, float y, float width, float height)
    : origin(x, y), size(width, height), isCenter(false) {}

DRect::DRect(const DPoint& origin, const DExtent& size)
    : origin(origin), size(size), isCenter(false) {}

// isCenter is read through the virtual getter, so a subclass override decides what a copy holds.
DRect::DRect(const DRect& other)
    : origin(other.origin), size(other.size), isCenter(other.getIsCenter()) {}

DRect& DRect::operator=(const DRect& other)
{
    origin = other.origin;
    size = other.size;
    isCenter = other.getIsCenter();
    return *this;
}

bool DRect::getIsCenter() const
{
    return isCenter;
}

void DRect::setIsCenter(bool center)
{
    isCenter = center;
}

void DRect::setRect(float x, float y, float width, float height)
{
    origin.setPoint(x, y);
    size.setSize(width, height);
}

float DRect::getMinX() const
{
    // Example: origin (10, 10), size 4×6. Centred, the edges are 8 to 12 and 7 to 13; otherwise
    // they are 10 to 14 and 10 to 16.
    return getIsCenter() ? origin.x - size.width / 2.0f : origin.x;
}

float DRect::getMaxX() const
{
    return getIsCenter() ? origin.x + size.width / 2.0f : origin.x + size.width;
}

float DRect::getMinY() const
{
    return getIsCenter() ? origin.y - size.height / 2.0f : origin.y;
}

float DRect::getMaxY() const
{
    return getIsCenter() ? origin.y + size.height / 2.0f : origin.y + size.height;
}

bool DRect::equals(const DRect& other) const
{
    // Compares edges, not fields: a centred rectangle at (12, 13) of size 4×6 equals a corner one
    // at (10, 10) of the same size.
    return nearlyEqual(getMinX(), other.getMinX()) && nearlyEqual(getMaxX(), other.getMaxX())
        && nearlyEqual(getMinY(), other.getMinY()) && nearlyEqual(getMaxY(), other.getMaxY());
}

bool DRect::containsPoint(const DPoint& point) const
{
    return point.x >= getMinX() && point.x <= getMaxX()
        && point.y >= getMinY() && point.y <= getMaxY();
}

bool DRect::intersectsRect(const DRect& other) const
{
    return !(getMaxX() < other.getMinX() || other.getMaxX() < getMinX()
             || getMaxY() < other.getMinY() || other.getMaxY() < getMinY());
}

void DRect::inflateRect(float d)
{
    // Direct stores: inflating is not rounded.
    size.width += 2.0f * d;
    size.height += 2.0f * d;
    // Growing the size alone widens a centred rectangle on both sides. A corner rectangle also
    // moves its origin, e.g. (10, 10) 4×6 with d = 1 becomes (9, 9) 6×8.
    if (!getIsCenter()) {
        origin.x -= d;
        origin.y -= d;
    }
}

// ---------------------------------------------------------------- functions

float pointDistance(const DPoint& a, const DPoint& b)
{
    // The difference is rounded by operator-, but the returned length is not: (0, 0) to (3, 4)
    // gives 5.
    const DPoint d = a - b;
    return std::sqrt(d.x * d.x + d.y * d.y);
}

DPoint pointNormalize(const DPoint& p)
{
    const float length = std::sqrt(p.x * p.x + p.y * p.y);
    // The zero test is exact. Any other length divides through operator/, so the result is
    // rounded: (1, 1) gives (0.7071, 0.7071).
    if (length == 0.0f) {
        return DPoint(1.0f, 0.0f);
    }
    return p / length;
}

} // namespace CAKit
