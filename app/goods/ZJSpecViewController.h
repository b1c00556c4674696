#pragma once

#include <map>
#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/goods/ZJSpecViewDelegate.h"
#include "app/model/ZJGoodsDetailData.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
class CAView;
} // namespace CAKit

// One option group of the chooser (colour, size, ...) with its value
// buttons, in the order of the group's values. The buttons belong to the
// group's block view.
struct ZJSpec_Structure
{
    std::string specId;
    std::vector<CAKit::CAButton*> valueButtons;
};

// The option chooser of the goods page: a panel from the right over
// the dimmed page, with the goods picture, name and price, one block of
// value buttons per option group, the quantity row with its stock
// line, and "确认" at the bottom. The goods page opens it:
//
//   ZJSpecViewController* chooser = new ZJSpecViewController();
//   chooser->setDelegate(this);
//   chooser->setGoodsDetailData(goodsDetail);
//   chooser->setSelectedProduct(selectedProduct);
//   chooser->setCountText(countText);
//   window->presentModalViewController(chooser, true);
//   chooser->autorelease();
//
// The view is built once from what the four setters gave, when it enters
// the window. A value button is Selected when it is its group's current
// choice, Normal when choosing it makes a product, Disabled when no product
// has it together with the other current choices. A tapped value becomes
// its group's one choice, and the price and stock lines show the product
// the choice makes (the starting product until the first tap). The quantity
// field takes digits only, never above the smaller of the stock and 200;
// the stepper keeps the count within 1 and that cap.
//
// "确认" hands the delegate the quantity as a plain decimal count ("1" for
// an empty, zero or unreadable text, the cap when above it) and the chosen
// product, then closes the chooser. When the choice makes no product (the
// stock line then shows 0) it says "库存不足" instead and stays open. The
// bar's back button, a touch on the dimmed strip left of the panel (x up to
// 100) and the back key close it without a result. The root window's back
// key finds the chooser by its text tag "goodsspecviewshowtexttag". Every
// close is without animation.
class ZJSpecViewController : public CAKit::CAViewController,
                             public CAKit::CATextFieldDelegate,
                             public CAKit::CAScrollViewDelegate
{
public:
    // The width of the dimmed strip left of the panel.
    static const float kStripWidth;
    // The most a quantity can be, whatever the stock.
    static const int kMaxCount;

    ZJSpecViewController();
    virtual ~ZJSpecViewController();

    virtual bool touchBegan(CAKit::CATouch* touch, CAKit::CAEvent* event) override;
    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;

    // CATextFieldDelegate
    virtual bool textFieldShouldInsertText(CAKit::CATextField* sender, const char* text, int len) override;
    virtual bool textFieldShouldAttachKeyboard(CAKit::CATextField* sender) override;
    virtual bool textFieldShouldDetachKeyboard(CAKit::CATextField* sender) override;
    virtual void keyboardHeightChanged(int height) override;
    // CAScrollViewDelegate: the content never moves down past its top.
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

    // Not retained; set it before the presentation.
    void setDelegate(ZJSpecViewDelegate* delegate) { m_pDelegate = delegate; }
    ZJSpecViewDelegate* getDelegate() const { return m_pDelegate; }
    // A copy of the goods page's record; makes the product maps.
    void setGoodsDetailData(const ZJGoodsDetailData& data);
    // The product the goods page shows: the starting choice is read from it.
    void setSelectedProduct(const ZJSingleProductData& product);
    // The text the quantity field starts with.
    void setCountText(const std::string& countText);

    // Button targets.
    void onSpecValueClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // Decrease (tag 0), increase (tag 1) and "确认" (tag 2).
    void onButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onBackClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // The quantity "确认" hands back for a field text and a stock: the text
    // read as a decimal count, "1" when it is empty, not a plain number or
    // zero, the smaller of the stock and 200 when above that (but never
    // below 1).
    static std::string confirmedCountText(const std::string& text, int store);

    // The wrapping of value buttons in a block of a panel `panelWidth`
    // wide: the width of a button for a text `textWidth` wide (measured
    // plus one), and the frame of the next button at the cursor (x, rowY),
    // which moves on.
    static int valueButtonWidth(int textWidth, float panelWidth);
    static CAKit::DRect placeValueButton(int buttonWidth, float panelWidth, int& x, int& rowY);

    // What the screen shows now.
    CAKit::CAView* getPanelView() const { return m_pPanelView; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CALabel* getPriceLabel() const { return m_pPriceLabel; }
    CAKit::CATextField* getCountField() const { return m_pCountField; }
    CAKit::CALabel* getStockLabel() const { return m_pStockLabel; }
    CAKit::CAButton* getConfirmButton() const { return m_pConfirmButton; }
    const std::vector<ZJSpec_Structure>& getSpecGroups() const { return m_vSpecGroups; }
    const std::map<int, int>& getSelectedSpecs() const { return m_mSelectedSpecs; }
    const ZJSingleProductData& getSelectedProduct() const { return m_selectedProduct; }
    // Whether the current choice makes a product ("确认" hands it back).
    bool hasProduct() const { return m_bHasProduct; }
    const std::vector<ZJProductSpecMap>& getProductSpecMaps() const { return m_vProductSpecMaps; }
    int getKeyboardOffset() const { return m_nKeyboardOffset; }
    // The height of the scroll content as built.
    int getContentHeight() const { return m_nContentHeight; }

private:
    ZJSpecViewController(const ZJSpecViewController&) = delete;
    ZJSpecViewController& operator=(const ZJSpecViewController&) = delete;

    void buildSpecContent();
    void buildQuantityRow(float y);
    void chooseStartingValues();
    void refreshSpecButtons();
    void refreshLines();
    // Whether the choice has a value for every group with values.
    bool choosesEveryGroup(const std::map<int, int>& choice) const;
    // The first product that makes the choice, or null when none does: with
    // every group chosen, the product whose values are exactly the choice;
    // before that, one that has every chosen value.
    const ZJSingleProductData* productFor(const std::map<int, int>& choice) const;
    // The stock the lines show: none when the choice makes no product.
    int shownStore() const;
    // The cap of the quantity: the smaller of the stock and 200.
    int countCap() const;
    void close();
    void releaseViews();

    CAKit::CAScrollView* m_pScrollView;
    CAKit::CALabel* m_pPriceLabel;
    CAKit::CATextField* m_pCountField;
    CAKit::CALabel* m_pStockLabel;
    CAKit::CAView* m_pPanelView;
    CAKit::CAButton* m_pConfirmButton;
    ZJGoodsDetailData m_goodsDetail;
    ZJSingleProductData m_selectedProduct;
    std::string m_sCountText;
    std::vector<ZJSpec_Structure> m_vSpecGroups;
    std::map<int, int> m_mSelectedSpecs;
    std::vector<ZJProductSpecMap> m_vProductSpecMaps;
    ZJSpecViewDelegate* m_pDelegate;
    // False once a choice makes no product (m_selectedProduct is then the
    // last product shown).
    bool m_bHasProduct;
    int m_nKeyboardOffset;
    int m_nContentHeight;
};
