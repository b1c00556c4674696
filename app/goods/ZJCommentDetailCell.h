#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"
#include "app/model/ZJSearchData.h"

// One evaluation in the goods comments list: the avatar, the nickname, the
// date (day on the first line, time on the second), the score word, the
// text and the customer service's reply when there is one. The cell keeps
// no pointers of its own: it finds its views by tag (101 avatar, 102
// nickname, 103 date, 104 score word, 105 text, 106 line under the head,
// 107 bottom line, 108 reply).
//
//   ZJCommentDetailCell* cell = ZJCommentDetailCell::create("ZJCommentDetailCell");
//   cell->initCell();
//   cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
//   cell->fillCell(comment);
//
// rowHeight gives the height the cell needs for an evaluation at a width.
class ZJCommentDetailCell : public CAKit::CATableViewCell
{
public:
    // Autoreleased; null when the table cell cannot be initialised.
    static ZJCommentDetailCell* create(const std::string& reuseIdentifier);

    // The cell never changes its look when touched or selected.
    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}
    virtual void applyDisabledLook() override {}

    // Builds the subviews, once.
    void initCell();
    // Places and fills them for one evaluation, from the cell's frame.
    void fillCell(const ZJGoodsCommentData& comment);

    // The row height of an evaluation whose texts wrap at contentWidth (the
    // list's width less 48): 160, then the text's height and 40 (20 without
    // a text), then the reply's height and 20 when there is a reply.
    static unsigned int rowHeight(const ZJGoodsCommentData& comment, float contentWidth);
    // The word of a score: "好评", "中评", "差评" for 1 to 3, nothing else.
    static std::string scoreWord(int score);
    // The date as shown: its first 10 characters, a line break and the
    // rest; a shorter date whole, on one line.
    static std::string dateText(const std::string& evaDate);
    // The reply line: "客服回复：" and the reply.
    static std::string replyText(const ZJGoodsCommentData& comment);
    static bool hasReply(const ZJGoodsCommentData& comment);
};
