#pragma once

#include <string>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"

namespace CAKit {
class CAControl;
}

class ZJProgressHub;

// The settings page ("更多"), opened from the mine page's settings button
// with the default constructor, signed in or not. Two rows: "清除缓存" with
// the size of the downloaded-picture folder (whole mebibytes, "3.0M"),
// which empties the folder after a confirmation, and "关于" with the version
// ("V1.1"), which opens the about page. While a member is signed in a red
// "退出" button below the rows signs out after a confirmation (loginOut):
// on "y" the stored member is cleared and the page closes; any failure
// leaves the member signed in.
class ZJMoreViewController : public CAKit::CAViewController,
                             public CAKit::CATableViewDelegate,
                             public CAKit::CATableViewDataSource,
                             public CAKit::CAScrollViewDelegate
{
public:
    // The version shown in the "关于" row after a "V".
    static const char* const kVersionText;

    // The text of row 0 for a folder of so many bytes: whole mebibytes with
    // one decimal and "M" ("0.0M" below one mebibyte).
    static std::string cacheSizeText(long long bytes);
    // The downloaded-picture folder the page measures and empties.
    static std::string imageFolder();

    ZJMoreViewController();
    virtual ~ZJMoreViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidDisappear() override;

    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual CAKit::CATableViewCell* cellForRow(CAKit::CATableView* table, const CAKit::DExtent& cellSize,
                                               unsigned int section, unsigned int row) override;
    virtual unsigned int heightForRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual unsigned int numberOfRows(CAKit::CATableView* table, unsigned int section) override;
    virtual unsigned int numberOfSections(CAKit::CATableView* table) override;
    virtual CAKit::CAView* headerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int headerHeightForSection(CAKit::CATableView* table, unsigned int section) override;
    virtual CAKit::CAView* footerViewForSection(CAKit::CATableView* table, const CAKit::DExtent& viewSize,
                                                unsigned int section) override;
    virtual unsigned int footerHeightForSection(CAKit::CATableView* table, unsigned int section) override;

    void clearImageCache(int buttonIndex);
    void confirmLogout(CAKit::CAControl* sender, CAKit::DPoint point);
    void requestLogout(int buttonIndex);
    void onLogoutReply(int* status, const char* body);

    CAKit::CATableView* getTableView() const { return m_pTableView; }
    ZJProgressHub* getHub() const { return m_pHub; }

private:
    ZJMoreViewController(const ZJMoreViewController&) = delete;
    ZJMoreViewController& operator=(const ZJMoreViewController&) = delete;

    ZJProgressHub* m_pHub;
    CAKit::CATableView* m_pTableView;
};
