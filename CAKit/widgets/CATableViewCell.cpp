/*
 * Creates table cells by the usual init-then-autorelease pattern, and starts each cell at section
 * and row -1 until a table first shows it.
 */
#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {

CATableViewCell* CATableViewCell::create(const std::string& reuseIdentifier)
{
    CATableViewCell* cell = new CATableViewCell();
    if (cell->initWithReuseIdentifier(reuseIdentifier))
    {
        cell->autorelease();
        return cell;
    }
    cell->release();
    return nullptr;
}

CATableViewCell::CATableViewCell()
    : m_nSection(-1)
    , m_nRow(-1)
{
}

CATableViewCell::~CATableViewCell()
{
}

} // namespace CAKit
