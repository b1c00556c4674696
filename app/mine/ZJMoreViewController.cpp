#include "app/mine/ZJMoreViewController.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJFileUtils.h"
#include "app/common/ZJMemberStore.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJAboutUsViewController.h"
#include "app/mine/ZJMoreCell.h"
#include "app/shell/kit/ZJListTable.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJReusableCell.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/requests/CommonHttpManager.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const char* const kCellIdentifier = "mine_more_cell";
const unsigned int kRowHeight = 90;
const unsigned int kHeaderHeight = 30;
const unsigned int kFooterHeight = 180;

const CAColorRGBA8 kLogoutRed = {205, 20, 28, 255};
const CAColorRGBA8 kLogoutPressed = {173, 173, 173, 255};

enum Row
{
    RowClearCache = 0,
    RowAbout = 1,
    RowCount = 2,
};

} // namespace

const char* const ZJMoreViewController::kVersionText = "1.1";

std::string ZJMoreViewController::cacheSizeText(long long bytes)
{
    const long long mebibytes = bytes > 0 ? (bytes >> 20) : 0;
    return floatToString(1, static_cast<float>(mebibytes)) + "M";
}

std::string ZJMoreViewController::imageFolder()
{
    return CommonHttpManager::imageFolder();
}

ZJMoreViewController::ZJMoreViewController()
    : m_pHub(nullptr)
    , m_pTableView(nullptr)
{
}

ZJMoreViewController::~ZJMoreViewController()
{
    CAAlertView::clearTarget(this);
    ZJViewDetach::detachOwner(this, getView());
}

void ZJMoreViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    getView()->setColor(ZJPalette::kPageGrey);

    m_pHub = ZJProgressHub::create(getView());

    m_pTableView = ZJListTable::makeBelowBar(size, this, this);
    m_pTableView->setSectionHeaderPinned(false);
    m_pTableView->setShowsScrollIndicators(false);
    m_pTableView->setAllowsSelection(true);
    m_pTableView->setSeparatorHeight(1);
    m_pTableView->setVerticalScrollEnabled(false);
    getView()->addSubview(m_pTableView);

    ZJScreenNavigation::addBackBar(getView(), "更多");
}

void ZJMoreViewController::viewDidUnload()
{
}

void ZJMoreViewController::viewDidDisappear()
{
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

unsigned int ZJMoreViewController::numberOfSections(CATableView* table)
{
    (void)table;
    return 1;
}

unsigned int ZJMoreViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return RowCount;
}

unsigned int ZJMoreViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kRowHeight;
}

unsigned int ZJMoreViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return kHeaderHeight;
}

CAView* ZJMoreViewController::headerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section)
{
    (void)table;
    (void)section;
    CAView* band = CAView::createWithColor(ZJPalette::kPageGrey);
    band->addSubview(CAView::createWithFrameAndColor(DRect(0, kHeaderHeight - 1.0f, viewSize.width, 1),
                                                     ZJPalette::kLineGrey));
    return band;
}

unsigned int ZJMoreViewController::footerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return kFooterHeight;
}

CAView* ZJMoreViewController::footerViewForSection(CATableView* table, const DExtent& viewSize, unsigned int section)
{
    (void)table;
    (void)section;
    CAView* area = CAView::createWithFrame(DRect(0, 0, viewSize.width, viewSize.height));
    if (!ZJScreenRequest::isSignedIn())
    {
        return area;
    }
    CAButton* logout = CAButton::createWithCenter(
        DRect(viewSize.width / 2.0f, viewSize.height / 2.0f, viewSize.width - 40.0f, 92), CAButtonTypeSquareRect);
    logout->setTitleForState(CAControlStateAll, "退出");
    logout->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
    logout->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(kLogoutRed));
    logout->setBackgroundViewForState(CAControlStateHighlighted, CAView::createWithColor(kLogoutPressed));
    logout->addTarget(this, control_selector(ZJMoreViewController::confirmLogout), CAControlEventTouchUpInside);
    area->addSubview(logout);
    return area;
}

CATableViewCell* ZJMoreViewController::cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                                  unsigned int row)
{
    (void)section;
    ZJMoreCell* cell = ZJReusableCell::dequeue(table, kCellIdentifier, cellSize, &ZJMoreCell::initCell);
    if (cell == nullptr)
    {
        return nullptr;
    }
    std::string value;
    if (row == RowClearCache)
    {
        cell->getIconView()->setImage(CAImage::create("zj/mine_more_cell_2.png"));
        cell->getTitleLabel()->setText("清除缓存");
        value = cacheSizeText(getDirectorySize(imageFolder()));
    }
    else if (row == RowAbout)
    {
        cell->getIconView()->setImage(CAImage::create("zj/mine_more_cell_3.png"));
        cell->getTitleLabel()->setText("关于");
        value = std::string("V") + kVersionText;
    }
    else
    {
        return cell;
    }
    const float w = cell->getFrame().size.width;
    const float h = cell->getFrame().size.height;
    const float v = ZJTextMetrics::width(value, 26);
    CALabel* valueLabel = cell->getValueLabel();
    valueLabel->setVisible(true);
    valueLabel->setFrame(DRect(w - 48.0f - v, 0, v, h));
    valueLabel->setText(value);
    return cell;
}

void ZJMoreViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    if (section != 0)
    {
        return;
    }
    if (row == RowClearCache)
    {
        CAAlertView* alert = showConfirmAlert("提示", "确定要清除缓存吗？");
        alert->setTarget(this, alertbutton_selector(ZJMoreViewController::clearImageCache));
        alert->show();
    }
    else if (row == RowAbout)
    {
        ZJScreenNavigation::pushScreen(new ZJAboutUsViewController());
    }
}

void ZJMoreViewController::clearImageCache(int buttonIndex)
{
    if (buttonIndex != 1)
    {
        return;
    }
    clearDirectory(imageFolder());
    ZJToastView::show(getView(), "清理完成!");
    if (m_pTableView != nullptr)
    {
        m_pTableView->reloadData();
    }
}

void ZJMoreViewController::confirmLogout(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    CAAlertView* alert = showConfirmAlert("提示", "确定要退出登录吗？");
    alert->setTarget(this, alertbutton_selector(ZJMoreViewController::requestLogout));
    alert->show();
}

void ZJMoreViewController::requestLogout(int buttonIndex)
{
    if (buttonIndex != 1 || m_pHub == nullptr)
    {
        return;
    }
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestLoginOut), ZJScreenRequest::memberParams(), this,
                          commonhttpdata_selector(ZJMoreViewController::onLogoutReply));
}

void ZJMoreViewController::onLogoutReply(int* status, const char* body)
{
    ZJDataStructure result;
    if (!ZJLoadFailure::readReply(status, body, getView(), &parseDataStructure, &result, m_pHub))
    {
        // "NOLOGIN" has signed the member out through the shell; the button
        // goes with the login.
        if (m_pTableView != nullptr && !ZJScreenRequest::isSignedIn())
        {
            m_pTableView->reloadData();
        }
        return;
    }
    clearMemberData();
    if (!ZJScreenNavigation::popIfTop(this) && m_pTableView != nullptr)
    {
        // Covered: the page stays, without its sign-out button.
        m_pTableView->reloadData();
    }
}
