#ifndef CAKIT_BASICS_CAGEOMETRY_H
#define CAKIT_BASICS_CAGEOMETRY_H

// Points, sizes and rectangles in framework units.
//
// Every coordinate that goes through a constructor, a setter or an
// arithmetic operator is stored rounded half away from zero to four decimal
// places, so values that only differ by float noise compare and hash alike.
// Coordinates compare within FLT_EPSILON.

namespace CAKit {

// Rounds one coordinate to four decimal places (half away from zero).
// NaN gives 0; infinities and magnitudes beyond the 64-bit range saturate.
float roundCoordinate(float value);

class DExtent;

class DPoint {
public:
    float x;
    float y;

    constexpr DPoint() : x(0.0f), y(0.0f) {}
    DPoint(float x, float y);
    DPoint(const DPoint& other);
    explicit DPoint(const DExtent& extent);

    DPoint& operator=(const DPoint& other);
    DPoint& operator=(const DExtent& extent);

    DPoint operator+(const DPoint& right) const;
    DPoint operator-(const DPoint& right) const;
    DPoint operator*(float factor) const;
    DPoint operator/(float divisor) const;

    void setPoint(float x, float y);
    bool equals(const DPoint& other) const;

    bool operator==(const DPoint& other) const { return equals(other); }
    bool operator!=(const DPoint& other) const { return !equals(other); }
};

class DExtent {
public:
    float width;
    float height;

    constexpr DExtent() : width(0.0f), height(0.0f) {}
    DExtent(float width, float height);
    DExtent(const DExtent& other);
    explicit DExtent(const DPoint& point);

    DExtent& operator=(const DExtent& other);
    DExtent& operator=(const DPoint& point);

    DExtent operator+(const DExtent& right) const;
    DExtent operator-(const DExtent& right) const;
    DExtent operator*(float factor) const;
    DExtent operator/(float divisor) const;

    void setSize(float width, float height);
    bool equals(const DExtent& other) const;

    bool operator==(const DExtent& other) const { return equals(other); }
    bool operator!=(const DExtent& other) const { return !equals(other); }
};

// A rectangle whose origin is either its top-left corner or, with isCenter
// set, its centre. Every query below honours the flag.
class DRect {
public:
    DPoint origin;
    DExtent size;
    bool isCenter;

    constexpr DRect() : origin(), size(), isCenter(false) {}
    DRect(float x, float y, float width, float height);
    DRect(const DPoint& origin, const DExtent& size);
    DRect(const DRect& other);

    DRect& operator=(const DRect& other);

    virtual bool getIsCenter() const;
    virtual void setIsCenter(bool center);

    void setRect(float x, float y, float width, float height);

    float getMinX() const;
    float getMaxX() const;
    float getMinY() const;
    float getMaxY() const;

    // Same covered area; a centred and a corner rectangle may be equal.
    bool equals(const DRect& other) const;
    // Edges count as inside.
    bool containsPoint(const DPoint& point) const;
    // Rectangles that only share an edge intersect.
    bool intersectsRect(const DRect& other) const;
    // Grows by d on every side; a centred rectangle keeps its centre.
    void inflateRect(float d);

    bool operator==(const DRect& other) const { return equals(other); }
    bool operator!=(const DRect& other) const { return !equals(other); }
};

// Length of a - b.
float pointDistance(const DPoint& a, const DPoint& b);
// Unit vector in the direction of p; (1, 0) for the zero vector.
DPoint pointNormalize(const DPoint& p);

inline const DPoint DPointZero;
inline const DExtent DExtentZero;
inline const DRect DRectZero;

} // namespace CAKit

#endif // CAKIT_BASICS_CAGEOMETRY_H
