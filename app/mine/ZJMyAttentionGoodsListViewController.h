#pragma once

#include "CAKit/widgets/CAViewController.h"

// The followed goods list, opened from the home page's quick entry for a
// signed-in member with the default constructor; nothing is set before the
// push. So far the screen is an empty white view.
class ZJMyAttentionGoodsListViewController : public CAKit::CAViewController
{
public:
    ZJMyAttentionGoodsListViewController();
    virtual ~ZJMyAttentionGoodsListViewController();
};
