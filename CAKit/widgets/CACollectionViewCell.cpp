/*
 * Makes collection cells through the usual create-then-autorelease path, and starts each cell at
 * no item until a collection shows it.
 */
#include "CAKit/widgets/CACollectionViewCell.h"

namespace CAKit {

CACollectionViewCell* CACollectionViewCell::create(const std::string& reuseIdentifier)
{
    CACollectionViewCell* cell = new CACollectionViewCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    // A cell whose init fails is released here, so the caller only gets null.
    cell->release();
    return nullptr;
}

CACollectionViewCell::CACollectionViewCell()
    : m_nSection(-1)
    , m_nRow(-1)
    , m_nItem(-1)
{
}

CACollectionViewCell::~CACollectionViewCell()
{
}

} // namespace CAKit
