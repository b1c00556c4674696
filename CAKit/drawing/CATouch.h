#ifndef CAKIT_DRAWING_CATOUCH_H
#define CAKIT_DRAWING_CATOUCH_H

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"

namespace CAKit {

// One finger (or the pointer) from its first contact to its end, in
// framework units. The GL view makes one record per live touch and hands
// it to the touch dispatcher in touch sets.
class CATouch : public CAObject
{
public:
    // A coordinate of a point that has not been set yet (2^32).
    static constexpr float kUnsetCoordinate = 4294967296.0f;
    // Distance from the start point at which a touch counts as moved.
    static constexpr float kDeltaDistance = 32.0f;

    CATouch();
    virtual ~CATouch();

    // The current point (a copy).
    DPoint getPoint() const { return m_point; }
    // The point before the last update.
    DPoint getPreviousPoint() const { return m_prevPoint; }
    // The first point of the touch.
    DPoint getStartPoint() const { return m_startPoint; }
    // The slot index 0 to 4; -1 for the pointer record of mouse events.
    int getID() const { return m_nId; }
    bool isStartCaptured() const { return m_bStartPointCaptured; }
    // Set once the touch has been 32 units or more from its start point;
    // never cleared.
    bool isDelta() const { return m_bDelta; }

    // Stores a new position: the first update also fixes the start point
    // and makes the previous point equal to this one.
    void updatePoint(int id, float x, float y);

    static bool isUnset(const DPoint& point)
    {
        return point.x == kUnsetCoordinate && point.y == kUnsetCoordinate;
    }

private:
    int m_nId;
    bool m_bStartPointCaptured;
    bool m_bDelta;
    DPoint m_startPoint;
    DPoint m_point;
    DPoint m_prevPoint;
};

} // namespace CAKit

#endif // CAKIT_DRAWING_CATOUCH_H
