#ifndef CAKIT_WIDGETS_CATABLEVIEWCELL_H
#define CAKIT_WIDGETS_CATABLEVIEWCELL_H

#include <string>

#include "CAKit/widgets/CAReusableCell.h"

namespace CAKit {

// A row of a table. The table shows it for one (section, row) at a time,
// recycles it when the row leaves the area near the screen and hands it
// back through dequeueReusableCellWithIdentifier. Subviews go into the
// content view; the background view lies behind them inside it.
//
// A data source's cellForRow follows this pattern:
//
//   CATableViewCell* cell = table->dequeueReusableCellWithIdentifier("order");
//   if (cell == nullptr)
//   {
//       cell = CATableViewCell::create("order");   // or an app subclass
//       ...build the subviews once, into cell->getContentView()...
//   }
//   ...fill it for the row...
//   return cell;
class CATableViewCell : public CAReusableCell
{
public:
    // Autoreleased, after initWithReuseIdentifier; null when that fails.
    static CATableViewCell* create(const std::string& reuseIdentifier);

    CATableViewCell();
    virtual ~CATableViewCell();

    // The row the table shows the cell for; -1 before it first shows it.
    virtual int getSection() { return m_nSection; }
    virtual int getRow() { return m_nRow; }

private:
    friend class CATableView;

    int m_nSection;
    int m_nRow;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CATABLEVIEWCELL_H
