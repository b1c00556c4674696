#pragma once

#include "CAKit/widgets/CATabBarController.h"

class RootWindow;

// The start screen's tab bar controller: four tabs at the bottom of the
// window, on a black bar with white titles (the selected one in
// (255, 86, 83)): 0 home "首页", 1 category "分类", 2 cart "购物车",
// 3 mine "我的", each with its pair of images from "zj/tab_*". Only the
// bar switches tabs: the pages cannot be swiped. Home shows first.
//
// Made only by setupMainWindow; other code reaches it as the
// CATabBarController at index 0 of the root navigation controller.
class ZJMainTabBar : public CAKit::CATabBarController
{
public:
    ZJMainTabBar();
    virtual ~ZJMainTabBar();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
};

// Builds the start screen into the window, once, from RootWindow::init:
//   1. the writable folder and its "image/" and "datacache/" folders (each
//      only this user may enter);
//   2. the stored search history (g_searchHistoryWords), then the stored
//      member (g_memberData): every screen sees them from its constructor
//      on;
//   3. the four tab screens with their tab items, in a ZJMainTabBar;
//   4. that in a navigation controller with its bar hidden, made the
//      window's root view controller: every later screen is pushed on it.
void setupMainWindow(RootWindow* window);
