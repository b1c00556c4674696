/*
 * Plays an answer that the app never sees, whose outcome is unknown: a plain reply, a transfer
 * limit that runs out while the shop holds the request, or an answer that arrives while another
 * screen covers the one that sent it. The constructor and destructor set and lift the limit, and
 * play drives the chosen way.
 */
#include "tests/support/LostAnswer.h"

namespace CAKit {
namespace TestKit {

LostAnswer::LostAnswer(ScreenApp& app, Way way)
    : m_app(app), m_way(way), m_uGivenUp(app.shop().givenUpCount())
{
    if (m_way == TimeLimit)
    {
        m_app.limitTransfers(1);
    }
}

LostAnswer::~LostAnswer()
{
    if (m_way == TimeLimit)
    {
        m_app.limitTransfers(0);
    }
}

::testing::AssertionResult LostAnswer::play(const std::function<void()>& whileCovered)
{
    switch (m_way)
    {
    // The Reply way needs nothing beyond the test's own steps.
    case Reply:
        break;
    case TimeLimit:
        if (!m_app.waitForHeld(1))
        {
            return ::testing::AssertionFailure() << "the shop never held the request";
        }
        if (!m_app.shop().waitForGivenUp(m_uGivenUp + 1))
        {
            return ::testing::AssertionFailure() << "the app never gave the request up";
        }
        // The limit is lifted before the held request is released, so what follows runs without
        // it.
        m_app.limitTransfers(0);
        m_app.shop().releaseHeld();
        break;
    case WhileCovered:
    {
        if (!m_app.waitForHeld(1))
        {
            return ::testing::AssertionFailure() << "the shop never held the request";
        }
        CAViewController* under = m_app.topScreen();
        CAViewController* cover = new CAViewController();
        const bool covered = m_app.push(cover);
        // This drops the local reference whether or not push succeeded.
        cover->release();
        if (!covered)
        {
            return ::testing::AssertionFailure() << "the cover never showed";
        }
        m_app.shop().releaseHeld();
        if (!m_app.runUntil([this] { return m_app.shop().heldCount() == 0 && m_app.requestsIdle(); }, 120))
        {
            return ::testing::AssertionFailure() << "the answer was never handled";
        }
        m_app.settle(5);
        if (whileCovered)
        {
            whileCovered();
        }
        // Going back pops the cover, and the wait checks that the screen that sent the request is
        // on top again.
        m_app.pressBack();
        if (!m_app.runUntil([this, under] { return m_app.topScreen() == under; }, 60))
        {
            return ::testing::AssertionFailure() << "the covered screen never came back";
        }
        break;
    }
    }
    return ::testing::AssertionSuccess();
}

} // namespace TestKit
} // namespace CAKit
