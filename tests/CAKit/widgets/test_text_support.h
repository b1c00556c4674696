#ifndef ZJ_TESTS_CAKIT_WIDGETS_TEST_TEXT_SUPPORT_H
#define ZJ_TESTS_CAKIT_WIDGETS_TEST_TEXT_SUPPORT_H

// Shared by the text-input tests: a long press, the edit menu's buttons by
// title, and text measured as the inputs measure it.

#include <string>
#include <vector>

#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CATextToolBarView.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitViews.h"

namespace CAKit {
namespace TestKit {

// Ticks a touch is held for a long press (one second and a little).
constexpr int kLongPressTicks = 64;

inline void longPressAt(HeadlessApp& app, const DPoint& point, std::intptr_t id = 1)
{
    app.touchDown(id, point);
    app.tick(kLongPressTicks);
    app.touchUp(id, point);
    app.tick();
}

// The titles of the showing edit menu's buttons, in order; empty without a
// menu.
inline std::vector<std::string> menuTitles()
{
    std::vector<std::string> titles;
    if (CATextToolBarView* menu = CATextToolBarView::getShowing())
    {
        for (const CATextToolBarView::CallbackTarget& entry : menu->getEntries())
        {
            titles.push_back(entry.title);
        }
    }
    return titles;
}

// The showing menu's button titled title, or null.
inline CAButton* menuButton(const std::string& title)
{
    CATextToolBarView* menu = CATextToolBarView::getShowing();
    if (menu == nullptr)
    {
        return nullptr;
    }
    for (CAButton* button : findAllViewsByClass<CAButton>(menu))
    {
        const std::vector<CATextToolBarView::CallbackTarget>& entries = menu->getEntries();
        const int tag = button->getTag();
        if (tag >= 0 && tag < static_cast<int>(entries.size()) && entries[tag].title == title)
        {
            return button;
        }
    }
    return nullptr;
}

// Width of text in the default font at size, as the inputs measure it.
inline int textWidth(const std::string& text, int size = 24)
{
    return CAFTFontCache::getInstance()->getStringWidth("", size, text);
}

inline int fontHeight(int size = 24)
{
    return CAFTFontCache::getInstance()->getFontHeight("", size);
}

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_CAKIT_WIDGETS_TEST_TEXT_SUPPORT_H
