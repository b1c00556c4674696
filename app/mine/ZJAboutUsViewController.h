#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"

namespace CAKit {
class CALabel;
class CAScrollView;
} // namespace CAKit

// The about page ("关于我们"), opened from the settings page with the
// default constructor: the QR code that leads to the app's download page in
// the middle of the screen, the invitation to scan it below, and the
// operator's rights notice (a build setting) near the bottom. It sends
// nothing and keeps nothing.
class ZJAboutUsViewController : public CAKit::CAViewController
{
public:
    // The two lines of the rights notice.
    static std::string rightsNotice();

    ZJAboutUsViewController();
    virtual ~ZJAboutUsViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;

    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }

private:
    ZJAboutUsViewController(const ZJAboutUsViewController&) = delete;
    ZJAboutUsViewController& operator=(const ZJAboutUsViewController&) = delete;

    CAKit::CAScrollView* m_pScrollView;
};
