#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJMySalesData.h"

// A row of the recommended members: the avatar on the left, the nickname
// beside it with the member level on the right, and under them the time and
// the contribution ("贡献" and the amount) in red. The subviews are found by
// tag: 100 time, 101 nickname, 102 level, 103 contribution, 104 avatar (a
// remote picture for an http:// address, else the default avatar). A
// touched or selected row keeps its look.
class ZJSalesRecMemberCell : public CAKit::CATableViewCell
{
public:
    static const int kTimeTag = 100;
    static const int kNicknameTag = 101;
    static const int kLevelTag = 102;
    static const int kAmountTag = 103;
    static const int kAvatarTag = 104;
    static const char* const kDefaultAvatar;

    // Autoreleased; null when the cell cannot be initialised.
    static ZJSalesRecMemberCell* create(const std::string& reuseIdentifier);

    ZJSalesRecMemberCell();
    virtual ~ZJSalesRecMemberCell();

    // Makes the five subviews, once.
    void initCell();
    // Lays the subviews out to the cell's width and shows the member.
    void fillCell(const ZJMySalesRecMember& member);

    // Rows keep their look when touched or selected.
    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
};
