#ifndef CAKIT_WIDGETS_CACOLLECTIONVIEWCELL_H
#define CAKIT_WIDGETS_CACOLLECTIONVIEWCELL_H

#include <string>

#include "CAKit/widgets/CAReusableCell.h"

namespace CAKit {

// An item of a collection view, shown for one (section, row, item) at a time
// and handed back for reuse through the collection's
// dequeueReusableCellWithIdentifier. Subviews go into the content view; the
// background view lies behind the content view, in the cell itself.
class CACollectionViewCell : public CAReusableCell
{
public:
    // Autoreleased, after initWithReuseIdentifier; null when that fails.
    static CACollectionViewCell* create(const std::string& reuseIdentifier);

    CACollectionViewCell();
    virtual ~CACollectionViewCell();

    // The item the collection shows the cell for; -1 before it first shows
    // it.
    virtual int getSection() { return m_nSection; }
    virtual int getRow() { return m_nRow; }
    virtual int getItem() { return m_nItem; }

protected:
    virtual CAView* backgroundViewHost() override { return this; }

private:
    friend class CACollectionView;

    int m_nSection;
    int m_nRow;
    int m_nItem;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CACOLLECTIONVIEWCELL_H
