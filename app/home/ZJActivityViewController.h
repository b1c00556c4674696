#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJHomeData.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAControl;
}

class ZJNavigationBar;
class ZJProgressHub;

// An activity ("meeting") page: the top bar titled with the meeting's name,
// then one table of the meeting's head picture and, for each child meeting,
// a title row, its goods two by two (ZJGoodsListCell, layout 1) and a grey
// gap. A tap on a goods opens its goods page. Openers do:
//
//   ZJActivityViewController* activity = new ZJActivityViewController();
//   activity->setMeetingId(intToString(meetingId));
//   activity->setMeetingName(name);          // where there is one
//   rootNavigationController->pushViewController(activity, true);
//   activity->release();
//
// The meeting is loaded (a POST of "meetingId") 0.3 s after every
// appearance, so coming back from a goods page loads it again; a page left
// sooner sends nothing, and a send refused as a copy of a pending one is
// tried again 0.3 s later while the page shows. A good reply replaces what
// the table shows; a failed one keeps it ("网络请求超时!" for a failed
// transfer, nothing for an empty body, the server's text otherwise, or
// "网络请求超时!" when that is blank).
class ZJActivityViewController : public CAKit::CAViewController,
                                 public CAKit::CATableViewDelegate,
                                 public CAKit::CATableViewDataSource
{
public:
    ZJActivityViewController();
    virtual ~ZJActivityViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // CATableViewDelegate: rows are not selected.
    virtual void didSelectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    virtual void didDeselectRow(CAKit::CATableView* table, unsigned int section, unsigned int row) override;
    // CATableViewDataSource: section 0 the head picture, section s the child
    // meeting s - 1.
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

    // The meeting id as decimal text, sent as "meetingId".
    void setMeetingId(const std::string& meetingId) { m_sMeetingId = meetingId; }
    const std::string& getMeetingId() const { return m_sMeetingId; }
    // The top bar's title; set before the push.
    void setMeetingName(const std::string& meetingName) { m_sMeetingName = meetingName; }
    const std::string& getMeetingName() const { return m_sMeetingName; }

    // The load's timer callback, and its reply.
    void requestActivityDetail(float dt);
    void onActivityDetailReply(int* status, const char* body);
    // A goods half of a row: its text tag is "<child meeting>,<goods>".
    void onGoodsClicked(CAKit::CAControl* control, CAKit::DPoint point);

    const ZJActivityDetailData& getActivityDetail() const { return m_activityDetail; }
    CAKit::CATableView* getActivityTable() const { return m_pActivityTable; }
    ZJNavigationBar* getNavigationBar() const { return m_pNavigationBar; }
    ZJProgressHub* getProgressHub() const { return m_pProgressHub; }

    // The text tag of a goods: the child meeting's index, a comma and the
    // goods' index in it ("0,3").
    static std::string goodsTextTag(unsigned int childIndex, unsigned int goodsIndex);

private:
    ZJActivityViewController(const ZJActivityViewController&) = delete;
    ZJActivityViewController& operator=(const ZJActivityViewController&) = delete;

    // The page's load: the meeting's parts and their goods.
    CommonHttpParams loadParams() const;
    void releaseViews();

    std::string m_sMeetingId;
    std::string m_sMeetingName;
    ZJProgressHub* m_pProgressHub;
    CAKit::DExtent m_viewSize;
    CAKit::CATableView* m_pActivityTable;
    ZJActivityDetailData m_activityDetail;
    ZJNavigationBar* m_pNavigationBar;
};
