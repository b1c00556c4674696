#include "app/cart/ZJCashierDeskViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "app/cart/ZJPayTypeCell.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJDataStructure.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/platform/ZJAppToolManager.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace {

const char* const kCellIdentifier = "zjpaycellidentify";

// The request's "payType" for a pay way, and back.
const char* payTypeParameter(int payType)
{
    return payType == 0 ? "ali" : payType == 1 ? "wechat" : nullptr;
}

int payTypeOfParameter(const std::string& parameter)
{
    return parameter == "ali" ? 0 : parameter == "wechat" ? 1 : -1;
}

} // namespace

ZJCashierDeskViewController::ZJCashierDeskViewController()
    : m_nSelectedPayType(-1)
    , m_pHub(nullptr)
    , m_nResultPayType(-1)
    , m_nResultCode(0)
    , m_pTableView(nullptr)
    , m_bShown(false)
{
}

ZJCashierDeskViewController::~ZJCashierDeskViewController()
{
    // The bridge forgets the desk through ZJPayResultDelegate's destructor.
    CAAlertView::clearTarget(this);
    if (m_pTableView != nullptr)
    {
        m_pTableView->setTableViewDataSource(nullptr);
        m_pTableView->setTableViewDelegate(nullptr);
    }
}

void ZJCashierDeskViewController::setPayAmount(const std::string& payAmount)
{
    m_sPayAmount = payAmount;
}

void ZJCashierDeskViewController::setOrderNum(const std::string& orderNum)
{
    m_sOrderNum = orderNum;
}

void ZJCashierDeskViewController::setOrderId(const std::string& orderId)
{
    m_sOrderId = orderId;
}

void ZJCashierDeskViewController::viewDidLoad()
{
    CAView* view = getView();
    const DExtent size = view->getFrame().size;
    const float w = size.width;
    const float h = size.height;

    m_pHub = ZJProgressHub::create(view);

    m_pTableView = CATableView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, w, h - ZJNavigationBar::kHeight));
    m_pTableView->setTableViewDataSource(this);
    m_pTableView->setTableViewDelegate(this);
    m_pTableView->setSectionHeaderPinned(false);
    m_pTableView->setShowsScrollIndicators(false);
    m_pTableView->setAllowsSelection(true);
    m_pTableView->setSeparatorColor(ZJPalette::kLineGrey);
    m_pTableView->setSeparatorHeight(1);
    // Two rows never scroll.
    m_pTableView->setBounces(false);
    view->addSubview(m_pTableView);

    ZJNavigationBar* bar = ZJNavigationBar::addBackBar(view, unicode_to_utf8(L"收银台"),
                                                       ZJScreenNavigation::rootNavigation());

    CAButton* info = CAButton::createWithFrame(DRect(w - 98, 40, 88, 88), CAButtonTypeCustom);
    info->setBackgroundViewForState(CAControlStateAll,
                                    CAImageView::createWithImage(CAImage::create("zj/point_info_bt.png")));
    info->addTarget(this, control_selector(ZJCashierDeskViewController::onInfoButtonClicked),
                    CAControlEventTouchUpInside);
    bar->addSubview(info);
}

void ZJCashierDeskViewController::viewDidUnload()
{
    if (m_pTableView != nullptr)
    {
        m_pTableView->setTableViewDataSource(nullptr);
        m_pTableView->setTableViewDelegate(nullptr);
    }
    m_pTableView = nullptr;
    m_pHub = nullptr;
}

void ZJCashierDeskViewController::viewDidAppear()
{
    CAViewController::viewDidAppear();
    m_bShown = true;
}

void ZJCashierDeskViewController::viewDidDisappear()
{
    m_bShown = false;
    CAScheduler::unschedule(schedule_selector(ZJCashierDeskViewController::handlePayResult), this);
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

unsigned int ZJCashierDeskViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table, (void)section;
    return 2;
}

unsigned int ZJCashierDeskViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table, (void)section, (void)row;
    return 100;
}

unsigned int ZJCashierDeskViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table, (void)section;
    return 80;
}

CAView* ZJCashierDeskViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                         unsigned int section)
{
    (void)table, (void)section;
    const float W = viewSize.width;
    const float H = viewSize.height;
    CAView* header = CAView::createWithFrame(DRect(0, 0, W, H));

    const std::string prompt = unicode_to_utf8(L"请选择支付方式");
    const float t1 = ZJTextMetrics::width(prompt, 30);
    CALabel* label = CALabel::createWithFrame(DRect(24, 0, t1, H));
    label->setText(prompt);
    label->setFontSize(30);
    label->setColor(ZJPalette::kMainText);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    header->addSubview(label);

    const std::string amount = unicode_to_utf8(L"\u00a5") + m_sPayAmount;
    const float t2 = ZJTextMetrics::width(amount, 30);
    CALabel* amountLabel = CALabel::createWithFrame(DRect(W - 24 - t2, 0, t2, H));
    amountLabel->setText(amount);
    amountLabel->setFontSize(30);
    amountLabel->setColor(ZJPalette::kRed);
    amountLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    header->addSubview(amountLabel);

    header->addSubview(CAView::createWithFrameAndColor(DRect(0, H - 1, W, 1), ZJPalette::kLineGrey));
    return header;
}

CATableViewCell* ZJCashierDeskViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                         unsigned int section, unsigned int row)
{
    (void)section;
    ZJPayTypeCell* cell = dynamic_cast<ZJPayTypeCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJPayTypeCell::create(kCellIdentifier);
        cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
        cell->initCell();
    }
    cell->fillCell(static_cast<int>(row));
    return cell;
}

void ZJCashierDeskViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}

void ZJCashierDeskViewController::didSelectRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table, (void)section;
    m_nSelectedPayType = static_cast<int>(row);
    requestCheckOrder();
}

void ZJCashierDeskViewController::requestCheckOrder()
{
    CommonHttpParams params;
    params["orderId"] = m_sOrderId;
    if (const char* payType = payTypeParameter(m_nSelectedPayType))
    {
        params["payType"] = payType;
    }
    ZJScreenRequest::sendForMember(m_pHub, getView(), getRequestUrl(ZJRequestCheckOrder), params, this,
                                   commonhttpdata_selector(ZJCashierDeskViewController::onCheckOrderResponse));
}

void ZJCashierDeskViewController::onCheckOrderResponse(int* status, const char* body)
{
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
    if (!ZJReplyStatus::hasBody(status, body, getView()))
    {
        return;
    }
    ZJDataStructure record;
    parseDataStructure(body, &record);
    if (record.errorCode != "y")
    {
        // "NOLOGIN" too: its text, like any other refusal.
        ZJToastView::show(getView(), ZJReplyStatus::refusalText(record.errorText));
        return;
    }
    // The pay way of the request this reply answers, not of the last tap.
    int payType = m_nSelectedPayType;
    if (const CommonHttpRequestInfo* answered = ZJScreenRequest::answeredRequest())
    {
        const CommonHttpParams::const_iterator it = answered->params.find("payType");
        payType = it != answered->params.end() ? payTypeOfParameter(it->second) : -1;
    }
    ZJAppToolManager* tools = ZJAppToolManager::getInstance();
    tools->setPayResultDelegate(this);
    if (payType == 0)
    {
        tools->pay(0, record.errorText);
    }
    else if (payType == 1)
    {
        if (tools->isPlatformAppInstalled(1))
        {
            tools->pay(1, body);
        }
        else
        {
            ZJToastView::show(getView(), unicode_to_utf8(L"你未安装微信客户端"), 1);
        }
    }
}

void ZJCashierDeskViewController::onPayResult(int payType, int code, std::string message)
{
    // A result that arrives while another screen covers the desk is dropped.
    if (!m_bShown)
    {
        return;
    }
    m_nResultPayType = payType;
    m_nResultCode = code;
    m_sResultMessage = message;
    CAScheduler::schedule(schedule_selector(ZJCashierDeskViewController::handlePayResult), this, 0.0f, 0, 0.0f,
                          false);
}

bool ZJCashierDeskViewController::isPaid(int payType, int code, const std::string& message, std::string* failureText)
{
    std::string text;
    bool paid = false;
    if (payType == 0)
    {
        paid = code == 0;
        text = unicode_to_utf8(L"支付失败");
    }
    else
    {
        switch (code)
        {
        case 0:
            paid = true;
            break;
        case -1:
            text = message;
            break;
        case -2:
            text = unicode_to_utf8(L"用户取消");
            break;
        default:
            text = unicode_to_utf8(L"未知错误");
            break;
        }
    }
    if (failureText != nullptr)
    {
        *failureText = paid ? std::string() : text;
    }
    return paid;
}

void ZJCashierDeskViewController::handlePayResult(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJCashierDeskViewController::handlePayResult), this);
    std::string failure;
    if (!isPaid(m_nResultPayType, m_nResultCode, m_sResultMessage, &failure))
    {
        ZJToastView::show(getView(), failure);
        return;
    }
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    if (navigation == nullptr)
    {
        return;
    }
    // The desk is done with the bridge.
    ZJAppToolManager* tools = ZJAppToolManager::getInstance();
    if (tools->getPayResultDelegate() == this)
    {
        tools->setPayResultDelegate(nullptr);
    }
    navigation->popToRootViewControllerAnimated(false);
    if (CATabBarController* tabs = dynamic_cast<CATabBarController*>(navigation->getViewControllerAtIndex(0)))
    {
        tabs->selectViewControllerAtIndex(3);
    }
    ZJMyOrderListViewController* orders = new ZJMyOrderListViewController();
    orders->setOrderType(0);
    navigation->pushViewController(orders, false);
    ZJToastView::show(orders->getView(), unicode_to_utf8(L"支付成功!"));
    orders->release();
}

void ZJCashierDeskViewController::onInfoButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    CAAlertView* alert = CAAlertView::create();
    alert->addButton(unicode_to_utf8(L"知道了"), ZJPalette::kRed, nullptr, nullptr);
    alert->setTitle(unicode_to_utf8(L"说明"), ZJPalette::kRed);
    alert->setMessage(unicode_to_utf8(L"1、支付宝支付出现等待确认支付提示时，可能是网络响应慢的问题\n"
                                      L"2、微信支付出现未知错误提示时，可能是网络响应慢的问题\n"
                                      L"3、支付宝和微信支付支付结果以订单状态为准"),
                      ZJPalette::kMainText);
    alert->setTextTag(kAlertPopupTextTag);
    alert->show();
}
