#include "CAKit/drawing/CATouch.h"

#include <cmath>

namespace CAKit {

namespace {

// Points are stored as given, without the rounding of the DPoint setters
// (the unset marker lies far outside their range).
void storeRaw(DPoint& point, float x, float y)
{
    point.x = x;
    point.y = y;
}

} // namespace

CATouch::CATouch()
    : m_nId(0)
    , m_bStartPointCaptured(false)
    , m_bDelta(false)
{
    storeRaw(m_startPoint, kUnsetCoordinate, kUnsetCoordinate);
    storeRaw(m_point, kUnsetCoordinate, kUnsetCoordinate);
    storeRaw(m_prevPoint, kUnsetCoordinate, kUnsetCoordinate);
}

CATouch::~CATouch()
{
}

void CATouch::updatePoint(int id, float x, float y)
{
    m_nId = id;
    if (isUnset(m_point))
    {
        storeRaw(m_prevPoint, x, y);
    }
    else
    {
        storeRaw(m_prevPoint, m_point.x, m_point.y);
    }
    storeRaw(m_point, x, y);
    if (!m_bStartPointCaptured)
    {
        storeRaw(m_startPoint, x, y);
        m_bStartPointCaptured = true;
    }
    const float dx = roundCoordinate(m_startPoint.x - x);
    const float dy = roundCoordinate(m_startPoint.y - y);
    if (std::sqrt(dx * dx + dy * dy) >= kDeltaDistance)
    {
        m_bDelta = true;
    }
}

} // namespace CAKit
