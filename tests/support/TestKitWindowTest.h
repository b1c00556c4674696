#ifndef ZJ_TESTS_SUPPORT_TESTKITWINDOWTEST_H
#define ZJ_TESTS_SUPPORT_TESTKITWINDOWTEST_H

// A test fixture for tests that put views on the headless window and read
// frames back: the application is started before each test, and every view
// handed to keep() is retained by the test, then taken off its parent and
// released after it.

#include <vector>

#include <gtest/gtest.h>

#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/platform/linux/CACapturedFrame.h"
#include "tests/support/TestKitApp.h"

namespace CAKit {
namespace TestKit {

class WindowTest : public ::testing::Test
{
protected:
    // Starts the application and drops any GL error left from before.
    void SetUp() override;
    // Takes the kept views off and releases them, then ends the application.
    void TearDown() override;

    // Keeps view alive for the test and adds it to parent (none when null).
    template <class T>
    T* keep(T* view, CAView* parent)
    {
        view->retain();
        owned.push_back(view);
        if (parent != nullptr)
        {
            parent->addSubview(view);
        }
        return view;
    }
    // The same, on the window.
    template <class T>
    T* keep(T* view)
    {
        return keep(view, app.window());
    }

    // Draws one frame, checks that GL raised no error, and reads it back.
    CACapturedFrame frame();

    HeadlessApp app;
    std::vector<CAView*> owned;
};

} // namespace TestKit
} // namespace CAKit

#endif
