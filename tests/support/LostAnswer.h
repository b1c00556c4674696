#ifndef ZJ_TESTS_SUPPORT_LOSTANSWER_H
#define ZJ_TESTS_SUPPORT_LOSTANSWER_H

#include <cstddef>
#include <functional>

#include <gtest/gtest.h>

#include "tests/support/TestKitScreens.h"

namespace CAKit {
namespace TestKit {

// How the answer of a change the shop may have made reaches the app, played
// the same way for every change the app sends only once (an order, an
// evaluation, a points code, a new address): the rows of their tests.
//
//   LostAnswer answer(app, c.way);        // before the tap that sends it
//   tap(app, form->getSubmitButton());
//   ASSERT_TRUE(<the request reached the shop>);
//   ASSERT_TRUE(answer.play());           // its answer comes, or is lost
//
// The shop's reply for the row is set by the test (held for TimeLimit and
// WhileCovered).
class LostAnswer
{
public:
    enum Way
    {
        // The shop's reply as it comes: a reset, an error, a body that does
        // not read, a refusal.
        Reply,
        // Held by the shop until the app's transfer limit (1 s) gives the
        // request up; the shop's answer, let go after, goes nowhere.
        TimeLimit,
        // Held, then answered while a blank screen covers the one on top;
        // the cover goes once the answer has been handled. Not lost: the
        // answer is read as the screen shows again.
        WhileCovered,
    };

    // For TimeLimit, limits the transfers sent from now on.
    LostAnswer(ScreenApp& app, Way way);
    // Puts the kit's own transfer limit back.
    ~LostAnswer();
    LostAnswer(const LostAnswer&) = delete;
    LostAnswer& operator=(const LostAnswer&) = delete;

    // Plays the way, once the request has reached the shop. whileCovered
    // (WhileCovered only) checks what holds while the answer's screen is
    // covered.
    ::testing::AssertionResult play(const std::function<void()>& whileCovered = nullptr);

private:
    ScreenApp& m_app;
    Way m_way;
    std::size_t m_uGivenUp;
};

} // namespace TestKit
} // namespace CAKit

#endif
