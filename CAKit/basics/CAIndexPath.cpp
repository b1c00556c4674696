/*
 * Equality and ordering for both index-path structs. Equality needs every field to match, and <
 * compares section, then row, then item as unsigned values.
 */
#include "CAKit/basics/CAIndexPath.h"

namespace CAKit {

bool CAIndexPath2E::operator==(const CAIndexPath2E& other) const
{
    return section == other.section && row == other.row;
}

bool CAIndexPath2E::operator!=(const CAIndexPath2E& other) const
{
    return !(*this == other);
}

bool CAIndexPath2E::operator<(const CAIndexPath2E& other) const
{
    // Example: (0, 5) < (1, 0), because section decides before row is looked at.
    if (section != other.section) {
        return section < other.section;
    }
    return row < other.row;
}

bool CAIndexPath3E::operator==(const CAIndexPath3E& other) const
{
    return section == other.section && row == other.row && item == other.item;
}

bool CAIndexPath3E::operator!=(const CAIndexPath3E& other) const
{
    return !(*this == other);
}

bool CAIndexPath3E::operator<(const CAIndexPath3E& other) const
{
    if (section != other.section) {
        return section < other.section;
    }
    if (row != other.row) {
        return row < other.row;
    }
    return item < other.item;
}

} // namespace CAKit
