/*
 * Builds the order-submitted page once, from values set before its view loads, and routes its
 * taps. viewDidLoad lays out everything top to bottom from kTop: the centred icon-and-title group,
 * the notice, the number and amount lines, and, for payment type 1 with an amount of at least one
 * cent, the pay button. It then adds the bar, whose left button and added orders button both call
 * onViewOrdersClicked. The pay tap pushes a cashier desk carrying the stored number, amount and
 * id. The orders path pops to the root, selects kMineTab and pushes an order list of type 0.
 */
#include "app/order/ZJSubmitOrderSuccessViewController.h"

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATabBarController.h"
#include "app/cart/ZJCashierDeskViewController.h"
#include "app/model/ZJMoney.h"
#include "app/order/ZJMyOrderListViewController.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/ZJNavigationBar.h"

using namespace CAKit;

namespace
{

const unsigned int kMineTab = 3;
const float kTop = 188.0f;
const float kMinPayButtonWidth = 300.0f;

const CAColorRGBA8 kPayColor = {205, 20, 28, 255};

// One-line width plus one, as a whole number.
float wholeWidth(const std::string& text, int fontSize)
{
    // Truncates the measured width toward zero, so a width of 187.6 gives 187 and every label
    // sized with it gets a whole-number width.
    return static_cast<float>(static_cast<int>(ZJTextMetrics::width(text, fontSize)));
}

CALabel* addLabel(CAView* parent, const DRect& frame, const std::string& text, int fontSize,
                  const CAColorRGBA8& color)
{
    CALabel* label = CALabel::createWithFrame(frame);
    label->setFontSize(fontSize);
    label->setColor(color);
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

} // namespace

ZJSubmitOrderSuccessViewController::ZJSubmitOrderSuccessViewController()
    : m_nPaymentType(1)
    , m_pPayButton(nullptr)
    , m_pOrdersButton(nullptr)
{
}

ZJSubmitOrderSuccessViewController::~ZJSubmitOrderSuccessViewController()
{
}

void ZJSubmitOrderSuccessViewController::setPaymentType(int paymentType)
{
    m_nPaymentType = paymentType;
}

void ZJSubmitOrderSuccessViewController::setOrderNum(const std::string& orderNum)
{
    m_sOrderNum = orderNum;
}

void ZJSubmitOrderSuccessViewController::setPayAmount(const std::string& payAmount)
{
    m_sPayAmount = payAmount;
}

void ZJSubmitOrderSuccessViewController::setOrderId(const std::string& orderId)
{
    m_sOrderId = orderId;
}

void ZJSubmitOrderSuccessViewController::viewDidLoad()
{
    CAView* view = getView();
    const float width = view->getFrame().size.width;

    const std::string title = "订单提交成功";
    const float titleWidth = wholeWidth(title, 34);
    // The 80-wide icon, a 20 gap and the title are centred as one group: with a view width of 640
    // and a title width of 204, group is 304 and left is 168, so the icon spans 168 to 248 and the
    // title starts at 268.
    const float group = static_cast<float>(static_cast<int>(80.0f + 20.0f + titleWidth));
    const float left = width / 2 - group / 2;
    CAImageView* icon = CAImageView::createWithImage(CAImage::create("zj/submitorder_success.png"));
    icon->setFrame(DRect(left, kTop, 80, 80));
    view->addSubview(icon);
    addLabel(view, DRect(left + 100, kTop, titleWidth, 80), title, 34, ZJPalette::kMainText);

    const std::string notice = "请于2小时内完成支付, 否则订单将被取消。";
    const float noticeTop = kTop + 80 + 40;
    // The notice wraps inside 24-point margins, so its height measured at that width pushes
    // everything below it down.
    const float noticeHeight = ZJTextMetrics::height(notice, 28, width - 48);
    addLabel(view, DRect(24, noticeTop, width - 48, noticeHeight), notice, 28, ZJPalette::kRed);

    const float numberTop = noticeTop + noticeHeight + 40;
    const std::string number = "订单编号：" + m_sOrderNum;
    const float numberWidth = wholeWidth(number, 30);
    // The amount line reuses this left edge, so both lines start flush rather than each being
    // centred on its own width.
    const float numberLeft = width / 2 - numberWidth / 2;
    addLabel(view, DRect(numberLeft, numberTop, numberWidth, 60), number, 30, ZJPalette::kMainText);
    const std::string amount = "订单实付：¥" + m_sPayAmount;
    addLabel(view, DRect(numberLeft, numberTop + 60, wholeWidth(amount, 30), 60), amount, 30, ZJPalette::kMainText);

    // Something to pay online, from one cent on.
    if (m_nPaymentType == 1 && ZJMoney::centsOfText(m_sPayAmount) >= 1)
    {
        // The button takes the number line's width but never less than kMinPayButtonWidth: a
        // number line of 360 gives 360, one of 250 gives 300; the 0.001 margin keeps a near-equal
        // float on the minimum.
        float buttonWidth = numberWidth - kMinPayButtonWidth > 0.001f ? numberWidth : kMinPayButtonWidth;
        // The button is then capped to the view inside 24-point margins, for example 592 on a
        // 640-wide view, even when that falls below the minimum.
        if (buttonWidth - (width - 48) > 0.001f)
        {
            buttonWidth = width - 48;
        }
        // Placed 40 below the amount line, which ends 120 below numberTop.
        m_pPayButton = CAButton::createWithFrame(
            DRect(width / 2 - buttonWidth / 2, numberTop + 60 + 60 + 40, buttonWidth, 80), CAButtonTypeCustom);
        m_pPayButton->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(kPayColor));
        m_pPayButton->setTitleForState(CAControlStateAll, "立即支付");
        m_pPayButton->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
        m_pPayButton->setTitleFontSize(34);
        m_pPayButton->addTarget(this, control_selector(ZJSubmitOrderSuccessViewController::onPayNowClicked),
                                CAControlEventTouchUpInside);
        view->addSubview(m_pPayButton);
    }

    ZJNavigationBar* bar = new ZJNavigationBar(true);
    bar->init();
    bar->setLeftButtonVisible(true, false);
    // The bar's left button is wired to the orders path instead of a plain back, so it does not
    // return to checkout; when the bar gives no button, nothing is wired here.
    if (CAButton* back = bar->getLeftButton())
    {
        back->addTarget(this, control_selector(ZJSubmitOrderSuccessViewController::onViewOrdersClicked),
                        CAControlEventTouchUpInside);
    }
    bar->setNavigationController(ZJScreenNavigation::rootNavigation());
    bar->setTitle("订单已提交");
    view->addSubview(bar);
    // Balances the new; the bar is still used below as a subview of view.
    bar->release();

    const float barWidth = bar->getFrame().size.width;
    // An 88-point square at the bar's right edge, 40 down, placed from the bar's frame as it
    // stands after init.
    m_pOrdersButton = CAButton::createWithFrame(DRect(barWidth - 88, 40, 88, 88), CAButtonTypeCustom);
    m_pOrdersButton->setBackgroundViewForState(
        CAControlStateAll, CAImageView::createWithImage(CAImage::create("zj/sale_history_imv.png")));
    m_pOrdersButton->addTarget(this, control_selector(ZJSubmitOrderSuccessViewController::onViewOrdersClicked),
                               CAControlEventTouchUpInside);
    bar->addSubview(m_pOrdersButton);
}

void ZJSubmitOrderSuccessViewController::viewDidUnload()
{
    // Only the pointers are cleared, so getPayButton and getOrdersButton report null until the
    // view is built again.
    m_pPayButton = nullptr;
    m_pOrdersButton = nullptr;
}

void ZJSubmitOrderSuccessViewController::viewDidDisappear()
{
}

void ZJSubmitOrderSuccessViewController::onPayNowClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // The release below balances this new whether or not the push happened.
    ZJCashierDeskViewController* desk = new ZJCashierDeskViewController();
    desk->setPayAmount(m_sPayAmount);
    desk->setOrderNum(m_sOrderNum);
    desk->setOrderId(m_sOrderId);
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        navigation->pushViewController(desk, true);
    }
    desk->release();
}

void ZJSubmitOrderSuccessViewController::onViewOrdersClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    // The pop lets the page go: it lives to the end of this call.
    CAKeepAlive keep(this);
    showAllOrdersOnMineTab();
}

void ZJSubmitOrderSuccessViewController::showAllOrdersOnMineTab()
{
    // The method is static and uses only the root navigation, so it runs without a page; with no
    // root navigation it does nothing.
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    if (navigation == nullptr)
    {
        return;
    }
    // The unanimated pop comes first, so the controller at index 0 is on top when the tab is
    // switched and the list is pushed over it.
    navigation->popToRootViewControllerAnimated(false);
    // When the root is not a tab bar controller, the tab switch is skipped but the list is still
    // pushed.
    if (CATabBarController* tabs = dynamic_cast<CATabBarController*>(navigation->getViewControllerAtIndex(0)))
    {
        tabs->selectViewControllerAtIndex(kMineTab);
    }
    ZJMyOrderListViewController* orders = new ZJMyOrderListViewController();
    // Type 0 is the all-orders list this path ends on.
    orders->setOrderType(0);
    navigation->pushViewController(orders, false);
    orders->release();
}
