#pragma once

// A fixture for the shell's own screens: the headless application with the
// app's shape of window, a navigation controller with its bar hidden at the
// window's root and a tab bar controller of two plain tabs at the bottom of
// its stack; screens are pushed onto it as the app pushes them. Also writes
// the screenshots of these tests.

#include <string>

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "CAKit/basics/CAVector.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "CAKit/widgets/CAViewController.h"
#include "tests/support/TestKit.h"
#include "tests/support/TestKitApp.h"

namespace ShellScreens {

// Writes the frame drawn now as screenshots/<name>.png under the test's
// working folder (the test binary's build folder).
inline ::testing::AssertionResult writeScreenshot(CAKit::TestKit::HeadlessApp& app, const std::string& name)
{
    ::mkdir("screenshots", 0755);
    app.app()->requestRedraw();
    app.tick(1);
    const std::string path = "screenshots/" + name + ".png";
    if (!app.capturePNG(path))
    {
        return ::testing::AssertionFailure() << "could not write " << path;
    }
    return ::testing::AssertionSuccess();
}

class ShellScreenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        homeTab = new CAKit::CAViewController();
        otherTab = new CAKit::CAViewController();
        CAKit::CAVector<CAKit::CAViewController*> tabList;
        tabList.pushBack(homeTab);
        tabList.pushBack(otherTab);
        tabs = new CAKit::CATabBarController();
        tabs->initWithViewControllers(tabList, 1);
        navigation = new CAKit::CANavigationController();
        navigation->initWithRootViewController(tabs);
        navigation->setNavigationBarHidden(true, false);
        app.window()->setRootViewController(navigation);
        app.tick(2);
    }

    void TearDown() override
    {
        app.window()->setRootViewController(nullptr);
        navigation->release();
        tabs->release();
        homeTab->release();
        otherTab->release();
        app.tick(2);
        app.finish();
    }

    // Pushes without animation (the stack keeps the screen; the caller's
    // reference is let go) and ticks once.
    template <class T>
    T* push(T* screen)
    {
        navigation->pushViewController(screen, false);
        screen->release();
        app.tick(1);
        return screen;
    }

    // Ticks until the navigation controller has finished moving.
    void settleNavigation(int maxTicks = 60)
    {
        app.runUntil([&] { return !navigation->isTransitioning(); }, maxTicks);
        app.tick(1);
    }

    CAKit::TestKit::HeadlessApp app;
    CAKit::CAViewController* homeTab = nullptr;
    CAKit::CAViewController* otherTab = nullptr;
    CAKit::CATabBarController* tabs = nullptr;
    CAKit::CANavigationController* navigation = nullptr;
};

} // namespace ShellScreens
