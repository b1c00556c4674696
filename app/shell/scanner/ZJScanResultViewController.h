#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"

namespace CAKit {
class CALabel;
}

class ZJNavigationBar;

// The text of a scanned code that is no web link: the app's top bar titled
// "扫码结果" with a back button, and the text in grey in the middle of the
// page. Openers do:
//
//   ZJScanResultViewController* page = new ZJScanResultViewController();
//   page->setScanResult(text);
//   rootNavigationController->pushViewController(page, true);
//   page->release();
//
// The text is read once, when the view is built.
class ZJScanResultViewController : public CAKit::CAViewController
{
public:
    ZJScanResultViewController();
    virtual ~ZJScanResultViewController();

    void setScanResult(const std::string& text) { m_sScanResult = text; }
    const std::string& getScanResult() const { return m_sScanResult; }

    ZJNavigationBar* getNavigationBar() const { return m_pNavigationBar; }
    CAKit::CALabel* getResultLabel() const { return m_pResultLabel; }

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;

private:
    ZJScanResultViewController(const ZJScanResultViewController&) = delete;
    ZJScanResultViewController& operator=(const ZJScanResultViewController&) = delete;

    std::string m_sScanResult;
    ZJNavigationBar* m_pNavigationBar;
    CAKit::CALabel* m_pResultLabel;
};
