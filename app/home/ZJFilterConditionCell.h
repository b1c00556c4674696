#pragma once

#include <string>

#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {
class CAButton;
class CAImageView;
class CALabel;
} // namespace CAKit

// One value row of the search filter's values panel: the value's text and,
// when the value is chosen, a red text and a tick at the right. A clear
// button over the whole row takes the tap; the panel gives it the row as
// its tag and its own target.
//
//   ZJFilterConditionCell* cell = ZJFilterConditionCell::create("zjsearchfilterconditioncell");
//   cell->initCell();           // once
//   cell->fillCell(text);       // each time the row shows: not chosen
//   cell->setChosen(true);      // then the panel marks it
//
// The row keeps its look in every state.
class ZJFilterConditionCell : public CAKit::CATableViewCell
{
public:
    // Autoreleased; null when the table cell cannot be initialised.
    static ZJFilterConditionCell* create(const std::string& reuseIdentifier);

    ZJFilterConditionCell();
    virtual ~ZJFilterConditionCell();

    // Builds the label, the tick and the button; a second call does nothing.
    virtual void initCell();
    // Lays the row out for text from the cell's frame, not chosen.
    virtual void fillCell(const std::string& text);
    // Red text and the tick, or the plain look.
    virtual void setChosen(bool chosen);
    virtual bool isChosen() const { return m_bChosen; }

    virtual void applyNormalLook() override {}
    virtual void applyHighlightedLook() override {}
    virtual void applySelectedLook() override {}

    CAKit::CAImageView* getCheckImageView() const { return m_pCheckImageView; }
    CAKit::CALabel* getTitleLabel() const { return m_pTitleLabel; }
    CAKit::CAButton* getClickButton() const { return m_pClickButton; }

private:
    CAKit::CAImageView* m_pCheckImageView;
    CAKit::CALabel* m_pTitleLabel;
    CAKit::CAButton* m_pClickButton;
    bool m_bChosen;
};
