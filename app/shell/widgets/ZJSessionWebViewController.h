#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"
#include "CAKit/widgets/CAWebView.h"

namespace CAKit {
class CAButton;
class CAControl;
} // namespace CAKit

class ZJNavigationBar;

// One web page of the shop inside the app: the app's top bar (the page's
// document title, back, and a home button on the right) over a web view.
// Openers do:
//
//   ZJSessionWebViewController* page = new ZJSessionWebViewController();
//   page->setUrl(url);
//   ZJScreenNavigation::pushScreen(page);
//
// The page loads its URL 0.3 s after each appearance (nothing when it is
// left sooner) with the spinner on until the load ends. Only http and https
// addresses are loaded (the scheme in any letter case); any other address,
// as given or as a link inside a page (file:, javascript:, ...), opens
// nothing. A goods link inside the page (a link that parseScanUrl classes
// as a goods page) is not followed: the native goods page opens for its
// goods id instead, and coming back loads the page that held the link (the
// page last finished, at the place inside it last asked for, or at its top
// after back went back in its history; never a frame's address or a link
// that failed).
//
// Back goes back in the page's history, or leaves the screen when there is
// none; home pops everything above the root and selects the first tab.
class ZJSessionWebViewController : public CAKit::CAViewController, private CAKit::CAWebViewDelegate
{
public:
    // Delay between catching a goods link and opening the goods page.
    static const float kGoodsDelay;

    ZJSessionWebViewController();
    virtual ~ZJSessionWebViewController();

    // The page to load; set before the push.
    void setUrl(const std::string& url) { m_sUrl = url; }
    // The page each appearance loads: the one set, then the page last
    // finished, and a place inside it (a fragment) allowed since.
    const std::string& getUrl() const { return m_sUrl; }
    const std::string& getPageTitle() const { return m_sPageTitle; }
    const std::string& getGoodsId() const { return m_sGoodsId; }

    ZJNavigationBar* getNavigationBar() const { return m_pNavigationBar; }
    CAKit::CAWebView* getWebView() const { return m_pWebView; }
    CAKit::CAButton* getHomeButton() const { return m_pHomeButton; }

    // Whether the address is one the page loads: http or https.
    static bool isLoadableUrl(const std::string& url);

    void onBackClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onHomeClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // Scheduler callbacks; each runs once.
    void startLoading(float dt);
    void openGoodsDetail(float dt);
    void showPageTitle(float dt);

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

private:
    ZJSessionWebViewController(const ZJSessionWebViewController&) = delete;
    ZJSessionWebViewController& operator=(const ZJSessionWebViewController&) = delete;

    // CAWebViewDelegate
    virtual bool shouldLoadUrl(CAKit::CAWebView* webView, const std::string& url) override;
    virtual void didFinishLoading(CAKit::CAWebView* webView, const std::string& url) override;
    virtual void didFailLoading(CAKit::CAWebView* webView, const std::string& url) override;
    virtual void jsSchemeCalled(CAKit::CAWebView* webView, const std::string& url) override;
    virtual void titleLoaded(CAKit::CAWebView* webView, const std::string& title) override;

    // Takes the screen off the control's touch-up-inside.
    void dropTarget(CAKit::CAControl* control);
    // Clears what the views hold of the screen and forgets them.
    void releaseViews();

    ZJNavigationBar* m_pNavigationBar;
    std::string m_sPageTitle;
    CAKit::CAWebView* m_pWebView;
    std::string m_sGoodsId;
    std::string m_sUrl;
    CAKit::CAButton* m_pHomeButton;
    // Back went back in the page's history since it last finished: the page
    // may rest at another place inside it than m_sUrl's.
    bool m_bPlaceUnknown;
};
