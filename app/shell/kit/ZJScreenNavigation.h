#pragma once

#include <string>

namespace CAKit {
class CANavigationController;
class CAView;
class CAViewController;
} // namespace CAKit

class ZJNavigationBar;

// The navigation every app screen goes through: the root window's
// navigation controller, on which screens are pushed and popped, and the
// top bar of a pushed screen. Main thread only.
class ZJScreenNavigation
{
public:
    // The root window's root view controller when it is a navigation
    // controller; null before the application, its window or that
    // controller exists (the application is never made here).
    static CAKit::CANavigationController* rootNavigation();

    // Pushes screen, made with new, on the root navigation controller and
    // lets go of the caller's reference (the stack holds the only one);
    // without a navigation controller the screen is only let go. Null
    // screen: nothing.
    static void pushScreen(CAKit::CAViewController* screen, bool animated = true);
    // Whether screen is the top of the root navigation controller.
    static bool isTopScreen(CAKit::CAViewController* screen);
    // Pops screen without animation, but only while it is the top: a screen
    // that is covered or gone already pops nothing else. True when it asked
    // the pop (a screen whose change is on its way stays all the same:
    // ZJScreenStay).
    static bool popIfTop(CAKit::CAViewController* screen);

    // The top bar of a pushed screen (ZJNavigationBar::addBackBar): its
    // title and a back button popping the root navigation controller; added
    // to parent, which holds the only reference.
    static ZJNavigationBar* addBackBar(CAKit::CAView* parent, const std::string& title);

private:
    ZJScreenNavigation() = delete;
};
