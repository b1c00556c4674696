#pragma once

#include "app/model/ZJSearchData.h"

// Told by the values panel of the search filter popup when the shopper
// confirms the values chosen in one group: the group (its type and name as
// opened) with the chosen values, in the order they were chosen.
//
// A panel keeps a plain pointer to its delegate; a delegate that goes while
// a panel still points at it withdraws from every live panel in its
// destructor.
class ZJFilterConditionDelegate
{
public:
    ZJFilterConditionDelegate() {}
    virtual ~ZJFilterConditionDelegate();

    virtual void onFilterConditionConfirm(const ZJSearchFilterData& selection) = 0;

protected:
    ZJFilterConditionDelegate(const ZJFilterConditionDelegate&) {}
    ZJFilterConditionDelegate& operator=(const ZJFilterConditionDelegate&) { return *this; }
};
