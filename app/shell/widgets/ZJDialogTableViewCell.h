#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"

// A row of the list dialog: an optional 48-point icon, the title, a check
// mark on the right and a custom button over the whole row that catches the
// tap (its text tag is the row's title). The row never changes colour on
// touch. Subviews are found by tag:
//
//   kButtonTag  the row button      kCheckTag  the check mark
//   kIconTag    the icon            kTitleTag  the title label
class ZJDialogTableViewCell : public CAKit::CATableViewCell
{
public:
    static const int kButtonTag = 101;
    static const int kCheckTag = 102;
    static const int kIconTag = 103;
    static const int kTitleTag = 104;

    // Autoreleased, after initWithReuseIdentifier; null when that fails.
    static ZJDialogTableViewCell* create(const std::string& identifier);

    // Adds the four subviews with empty frames: icon, title, check mark,
    // row button (the button on top).
    void initCell();
    // Lays the subviews out to the cell's current size and shows the title
    // and the icon (an empty path: no icon, the title starts further left).
    void fillCell(const std::string& title, const std::string& icon);

    // No state looks: a touched row keeps its colour.
    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
};
