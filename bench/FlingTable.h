#ifndef ZJ_BENCH_FLINGTABLE_H
#define ZJ_BENCH_FLINGTABLE_H

// A table whose fling a benchmark keeps going at one speed (units a frame),
// turning at the ends: call keepFlinging before each frame.

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CATableView.h"

namespace BenchKit {

class FlingTable : public CAKit::CATableView
{
public:
    static FlingTable* create(const CAKit::DRect& frame, float speed)
    {
        FlingTable* table = new FlingTable(speed);
        table->initWithFrame(frame);
        table->autorelease();
        return table;
    }

    void keepFlinging()
    {
        const float offset = getContentOffset().y;
        const float end = getScrollContentSize().height - getContentSize().height;
        if (offset > end - 4.0f * m_fSpeed)
        {
            m_fDirection = -1.0f;
        }
        else if (offset < 4.0f * m_fSpeed)
        {
            m_fDirection = 1.0f;
        }
        // The content moves against the offset.
        m_tSpeed = CAKit::DPoint(0.0f, -m_fDirection * m_fSpeed);
        if (!isDecelerating())
        {
            startDeceleration();
        }
    }

    unsigned long shownCells() { return m_vShownCells.size(); }

private:
    explicit FlingTable(float speed)
        : m_fSpeed(speed)
    {
    }

    float m_fSpeed;
    float m_fDirection = 1.0f;
};

} // namespace BenchKit

#endif // ZJ_BENCH_FLINGTABLE_H
