/*
 * Builds autoreleased list view cells: create runs initWithReuseIdentifier and, when that fails,
 * releases the cell and returns null; a new cell's index starts at -1.
 */
#include "CAKit/widgets/CAListViewCell.h"

namespace CAKit {

CAListViewCell* CAListViewCell::create(const std::string& reuseIdentifier)
{
    CAListViewCell* cell = new CAListViewCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    cell->release();
    return nullptr;
}

CAListViewCell::CAListViewCell()
    : m_nIndex(-1)
{
}

CAListViewCell::~CAListViewCell()
{
}

} // namespace CAKit
