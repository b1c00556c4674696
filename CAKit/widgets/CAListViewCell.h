#ifndef CAKIT_WIDGETS_CALISTVIEWCELL_H
#define CAKIT_WIDGETS_CALISTVIEWCELL_H

#include <string>

#include "CAKit/widgets/CAReusableCell.h"

namespace CAKit {

// A cell of a list view, shown for one index at a time and handed back for
// reuse through the list's dequeueReusableCellWithIdentifier. Subviews go
// into the content view; the background view lies behind them inside it.
class CAListViewCell : public CAReusableCell
{
public:
    // Autoreleased, after initWithReuseIdentifier; null when that fails.
    static CAListViewCell* create(const std::string& reuseIdentifier);

    CAListViewCell();
    virtual ~CAListViewCell();

    // The index the list shows the cell for; -1 before it first shows it.
    virtual int getIndex() { return m_nIndex; }

private:
    friend class CAListView;

    int m_nIndex;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CALISTVIEWCELL_H
