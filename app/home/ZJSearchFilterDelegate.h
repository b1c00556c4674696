#pragma once

#include <vector>

#include "app/model/ZJSearchData.h"

// Told by the search filter popup when the shopper confirms it ("确定"),
// once, just before the popup closes. Both arguments are the popup's own
// lists; the receiver copies what it keeps. Closing the popup any other way
// tells nothing.
//
// The popup keeps a plain pointer to its delegate; a delegate that goes
// while a popup still points at it withdraws from every live popup in its
// destructor, so no popup ever calls a delegate that has gone.
class ZJSearchFilterDelegate
{
public:
    ZJSearchFilterDelegate() {}
    virtual ~ZJSearchFilterDelegate();

    virtual void onSearchFilterConfirm(const ZJSearchFilterListData& selectedFilters,
                                       const std::vector<ZJOtherFiltersData>& quickOptions) = 0;

protected:
    // A copy is a delegate of its own: it is set on no popup.
    ZJSearchFilterDelegate(const ZJSearchFilterDelegate&) {}
    ZJSearchFilterDelegate& operator=(const ZJSearchFilterDelegate&) { return *this; }
};
