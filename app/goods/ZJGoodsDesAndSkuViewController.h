#pragma once

#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAViewController.h"
#include "CAKit/widgets/CAWebView.h"
#include "app/model/ZJGoodsDetailData.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
class CAScrollView;
class CAView;
} // namespace CAKit

// The goods description and parameters, under two tabs: "图文详情" shows
// the description (the goods' HTML fragment inside a fixed page head,
// written to the writable folder's "image/<goodsId>.html") in a web view,
// "规格参数" the parameters as text, one "name : value" a line. The goods
// page opens it, setting everything before the push:
//
//   ZJGoodsDesAndSkuViewController* page = new ZJGoodsDesAndSkuViewController();
//   page->setGoodsId(intToString(goodsId));        // before the description
//   page->setGoodsDescription(goods.intro);        // writes the page file
//   page->setGoodsProperties(goodsTypeAndProps);
//   navigationController->pushViewController(page, true);
//   page->release();
//
// 0.3 s after each appearance the description tab shows and loads the page
// file. A goods id that is not all digits names no file: nothing is written
// and nothing is loaded. The page is the server's HTML: it may go only to
// web addresses (http, https), never to other files or schemes. A failed
// load hides the web view until the description tab is shown again.
class ZJGoodsDesAndSkuViewController : public CAKit::CAViewController, private CAKit::CAWebViewDelegate
{
public:
    static const float kShowDelay;
    // The page head the description is put into.
    static const char* const kPageHead;

    ZJGoodsDesAndSkuViewController();
    virtual ~ZJGoodsDesAndSkuViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    void setGoodsId(const std::string& goodsId);
    const std::string& getGoodsId() const { return m_sGoodsId; }
    // Builds the page and writes it to its file at once.
    void setGoodsDescription(const std::string& intro);
    // Appends the parameters to the parameters text.
    void setGoodsProperties(std::vector<ZJGoodsPropertyData> properties);

    void onShowTimer(float dt);
    void onTabButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void showDescription();
    void showParameters();

    // The page file of a goods id: the writable folder + "image/" + the id
    // + ".html"; empty for an id that is not all digits.
    static std::string pageFilePath(const std::string& goodsId);

    const std::string& getHtmlText() const { return m_sHtmlText; }
    const std::string& getParamsText() const { return m_sParamsText; }
    CAKit::CAWebView* getWebView() const { return m_pWebView; }
    CAKit::CAScrollView* getParamsScrollView() const { return m_pParamsScrollView; }
    CAKit::CALabel* getParamsLabel() const { return m_pParamsLabel; }
    CAKit::CAButton* getDescButton() const { return m_pDescButton; }
    CAKit::CAButton* getParamsButton() const { return m_pParamsButton; }
    CAKit::CAView* getDescIndicatorView() const { return m_pDescIndicatorView; }
    CAKit::CAView* getParamsIndicatorView() const { return m_pParamsIndicatorView; }

private:
    ZJGoodsDesAndSkuViewController(const ZJGoodsDesAndSkuViewController&) = delete;
    ZJGoodsDesAndSkuViewController& operator=(const ZJGoodsDesAndSkuViewController&) = delete;

    // CAWebViewDelegate
    virtual bool shouldLoadUrl(CAKit::CAWebView* webView, const std::string& url) override;
    virtual void didFinishLoading(CAKit::CAWebView* webView, const std::string& url) override;
    virtual void didFailLoading(CAKit::CAWebView* webView, const std::string& url) override;

    // Takes the screen off its views and forgets them.
    void releaseViews();

    CAKit::CAWebView* m_pWebView;
    CAKit::CAScrollView* m_pParamsScrollView;
    std::string m_sParamsText;
    std::string m_sHtmlText;
    CAKit::CAView* m_pDescIndicatorView;
    CAKit::CAView* m_pParamsIndicatorView;
    CAKit::CALabel* m_pParamsLabel;
    CAKit::CAButton* m_pParamsButton;
    CAKit::CAButton* m_pDescButton;
    std::string m_sGoodsId;
};
