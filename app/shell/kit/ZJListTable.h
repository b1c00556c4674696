#pragma once

#include "CAKit/basics/CAGeometry.h"

namespace CAKit {
class CATableView;
class CATableViewDataSource;
class CATableViewDelegate;
} // namespace CAKit

// The table of a list screen: the whole screen below its top bar, answering
// the screen. Main thread only.
class ZJListTable
{
public:
    // The table of a screen whose view has size: from ZJNavigationBar::kHeight
    // down to the bottom, full width, with the screen's delegate and data
    // source. Autoreleased, not added to the view yet.
    static CAKit::CATableView* makeBelowBar(const CAKit::DExtent& size, CAKit::CATableViewDelegate* delegate,
                                            CAKit::CATableViewDataSource* dataSource);

private:
    ZJListTable() = delete;
};
