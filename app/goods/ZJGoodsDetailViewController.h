#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"

// The goods page. Every screen that shows goods opens it the same way:
//
//   ZJGoodsDetailViewController* page = new ZJGoodsDetailViewController();
//   page->setGoodsId(intToString(goodsId));
//   page->setProductId(productId);        // optional: a product to preselect
//   navigationController->pushViewController(page, true);
//   page->release();
//
// So far the page is an empty white view.
class ZJGoodsDetailViewController : public CAKit::CAViewController
{
public:
    ZJGoodsDetailViewController();
    virtual ~ZJGoodsDetailViewController();

    // The goods id as decimal text, sent as "goodsId" when the page loads.
    virtual std::string getGoodsId() { return m_sGoodsId; }
    virtual void setGoodsId(const std::string& goodsId);

    // The product to preselect when the goods arrive; 0 selects the first.
    int getProductId() const { return m_nProductId; }
    void setProductId(int productId);

private:
    std::string m_sGoodsId;
    int m_nProductId;
};
