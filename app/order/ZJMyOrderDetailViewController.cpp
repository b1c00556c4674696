/*
 * Shows one order in full: a scroll view between the back bar and a bottom bar is filled, block by
 * block, from the order detail held in m_detailData, and the bottom bar carries up to two action
 * buttons chosen by the order's status. On appearance, loadOrderDetail is handed to ZJScreenLoad;
 * the load goes out through m_freshness, and a reply it accepts replaces m_detailData and rebuilds
 * the whole layout through buildDetailView. Each add…Block method takes the running top and
 * returns the next one, so their order in buildDetailView fixes the page order. A button tap opens
 * a confirmation, and its button index 1 sends the action through ZJOrderActions with the same
 * m_freshness and hub. Every request and reply path ends in hideHubWhenIdle, so the hub stays up
 * while anything is still busy.
 */
#include "app/order/ZJMyOrderDetailViewController.h"

#include <algorithm>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMoney.h"
#include "app/order/ZJOrderActions.h"
#include "app/order/ZJOrderCell.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

// Toast text shown only after a delete that succeeded, just before the screen pops.
const char* const kDeletedText = "订单删除成功!";

// Height reserved below the scroll view for the action buttons; the scroll view's height is the
// view height minus the navigation bar and this.
const float kBottomBarHeight = 110.0f;
// Each goods row is this tall and rows stack at kGoodsRowHeight * i, so the third line (i = 2)
// starts 380 into the goods container.
const float kGoodsRowHeight = 190.0f;

const CAColorRGBA8 kBottomBar = {250, 250, 250, 255};
const CAColorRGBA8 kStoreText = {154, 154, 154, 255};
const CAColorRGBA8 kGoodsLine = {229, 229, 229, 255};

// Clamps a negative width or height to 0, so a text wider than its room or a view shorter than the
// bars gives an empty frame rather than a negative one.
DRect frameOf(float x, float y, float width, float height)
{
    return DRect(x, y, std::max(0.0f, width), std::max(0.0f, height));
}

// Creates, styles and attaches a label, then returns it so callers can still switch on word wrap
// or change its text.
CALabel* addLabel(CAView* parent, const DRect& frame, const std::string& text, int fontSize,
                  CATextAlignment alignment, CAVerticalTextAlignment verticalAlignment,
                  const CAColorRGBA8& color = ZJPalette::kMainText)
{
    CALabel* label = CALabel::createWithFrame(frame);
    label->setColor(color);
    label->setFontSize(fontSize);
    label->setTextAlignment(alignment);
    label->setVerticalTextAlignment(verticalAlignment);
    label->setText(text);
    parent->addSubview(label);
    return label;
}

// Builds a bottom-bar button with a nine-slice background from the given image and one title
// colour for every state; its title and target come later from wire.
CAButton* makeActionButton(const DRect& frame, const char* background, const CAColorRGBA8& titleColor)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setBackgroundViewForState(CAControlStateAll,
                                      CAScale9ImageView::createWithImage(CAImage::create(background)));
    button->setTitleColorForState(CAControlStateAll, titleColor);
    button->setTitleFontSize(28);
    return button;
}

// Tolerates a null button. The title, the target and visibility are set together, so a button
// shows only when it has something to call.
void wire(CAButton* button, const char* title, CAObject* target, SEL_CAControl selector)
{
    if (button == nullptr)
    {
        return;
    }
    button->setTitleForState(CAControlStateAll, title);
    button->addTarget(target, selector, CAControlEventTouchUpInside);
    button->setVisible(true);
}

} // namespace

// m_freshness is given this screen and loadOrderDetail, the same selector that the appearance,
// cancel and unschedule calls use.
ZJMyOrderDetailViewController::ZJMyOrderDetailViewController()
    : m_pScrollView(nullptr)
    , m_pFirstActionButton(nullptr)
    , m_pSecondActionButton(nullptr)
    , m_pHub(nullptr)
    , m_freshness(ZJRecordKind::Orders, this, schedule_selector(ZJMyOrderDetailViewController::loadOrderDetail))
{
}

// Detaches this from alerts and from the views before the controller goes, so no confirmation,
// button or scroll callback is left aimed at it.
ZJMyOrderDetailViewController::~ZJMyOrderDetailViewController()
{
    CAAlertView::clearTarget(this);
    releaseViews();
}

void ZJMyOrderDetailViewController::setOrderId(int orderId)
{
    m_sOrderId = intToString(orderId);
}

void ZJMyOrderDetailViewController::releaseViews()
{
    // The delegate is cleared only while it is still this, which leaves alone a scroll view that
    // has since been given to someone else.
    if (m_pScrollView != nullptr && m_pScrollView->getScrollViewDelegate() == this)
    {
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
    CAButton* buttons[] = {m_pFirstActionButton, m_pSecondActionButton};
    for (CAButton* button : buttons)
    {
        // Targets are removed only from buttons that still point at this.
        if (button != nullptr && button->getTarget(CAControlEventTouchUpInside) == this)
        {
            button->removeTarget(this, nullptr, CAControlEventTouchUpInside);
        }
    }
    // After this, buildDetailView returns at once, and loadOrderDetail tells startLoad that there
    // are no views.
    m_pScrollView = nullptr;
    m_pHub = nullptr;
    m_pFirstActionButton = nullptr;
    m_pSecondActionButton = nullptr;
}

void ZJMyOrderDetailViewController::viewDidLoad()
{
    CAView* view = getView();
    const DExtent size = view->getFrame().size;

    // The hub is created first, on the root view, so the load started on appearance can show it.
    m_pHub = ZJProgressHub::create(view);

    // Example: on a view 1334 high the scroll view starts at the navigation bar's height and is
    // 1334 - kHeight - 110 tall, ending where the bottom bar begins.
    m_pScrollView =
        CAScrollView::createWithFrame(frameOf(0, ZJNavigationBar::kHeight, size.width,
                                              size.height - ZJNavigationBar::kHeight - kBottomBarHeight));
    m_pScrollView->setBackgroundColor(ZJPalette::kPageGrey);
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounceHorizontal(false);
    m_pScrollView->setScrollViewDelegate(this);
    view->addSubview(m_pScrollView);

    ZJScreenNavigation::addBackBar(view, "订单详情");

    CAView* bottomBar = CAView::createWithFrameAndColor(
        DRect(0, size.height - kBottomBarHeight, size.width, kBottomBarHeight), kBottomBar);
    view->addSubview(bottomBar);

    // The first button sits 24 from the right edge and the second 170 further left, a 20 gap
    // between 150-wide buttons; on a 750-wide view they start at x 576 and 406.
    m_pFirstActionButton =
        makeActionButton(DRect(size.width - 24 - 150, 20, 150, 70), "zj/order_select_bt_im.png", ZJPalette::kRed);
    bottomBar->addSubview(m_pFirstActionButton);
    m_pSecondActionButton =
        makeActionButton(DRect(size.width - 24 - 150 - 170, 20, 150, 70), "zj/spec_normal.png", ZJPalette::kMainText);
    bottomBar->addSubview(m_pSecondActionButton);
    // Both stay hidden until updateActionButtons wires them for a known status.
    m_pFirstActionButton->setVisible(false);
    m_pSecondActionButton->setVisible(false);
}

void ZJMyOrderDetailViewController::viewDidUnload()
{
    // A load still scheduled is dropped before the views it would fill are released.
    CAScheduler::unschedule(schedule_selector(ZJMyOrderDetailViewController::loadOrderDetail), this);
    releaseViews();
}

void ZJMyOrderDetailViewController::viewDidAppear()
{
    // The order's load still out from an earlier appearance keeps the hub
    // up until it answers.
    ZJScreenLoad::appear(this, schedule_selector(ZJMyOrderDetailViewController::loadOrderDetail), m_pHub,
                         m_freshness);
}

void ZJMyOrderDetailViewController::viewDidDisappear()
{
    // Undoes viewDidAppear with the same selector, hub and freshness, so a pending load does not
    // run while the screen is off.
    ZJScreenLoad::cancel(this, schedule_selector(ZJMyOrderDetailViewController::loadOrderDetail), m_pHub,
                         m_freshness);
}

// Runs from the scheduler or from the screen kit; dt is not used.
void ZJMyOrderDetailViewController::loadOrderDetail(float dt)
{
    (void)dt;
    // startLoad is told whether the views exist; when it refuses, nothing is sent and the hub is
    // left as it is.
    if (!ZJOrderActions::startLoad(this, schedule_selector(ZJMyOrderDetailViewController::loadOrderDetail),
                                   m_pScrollView != nullptr))
    {
        return;
    }
    // Refused, the same load is on its way, and its answer comes here.
    if (!m_freshness.sendLoad(m_pHub,
                              ZJScreenRequest::post(getRequestUrl(ZJRequestGetOrder),
                                                    ZJOrderActions::orderParams(m_sOrderId)),
                              commonhttpdata_selector(ZJMyOrderDetailViewController::onOrderDetailReply)))
    {
        // Whatever the reason sendLoad refused, the hub still hides if nothing else is busy.
        hideHubWhenIdle();
    }
}

// Keeps the hub up while m_freshness still has a load or an action out; every reply handler ends
// here.
void ZJMyOrderDetailViewController::hideHubWhenIdle()
{
    if (m_pHub != nullptr && !m_freshness.isBusy())
    {
        m_pHub->hide();
    }
}

void ZJMyOrderDetailViewController::onOrderDetailReply(int* status, const char* body)
{
    // A load sent for another login answers nothing; one the shop may have
    // read before a change of an order goes, and the order is asked for
    // again once no change is out. An action that waited for the order is
    // asked again on the order read.
    m_freshness.readLoadReply(status, body, getView(), &parseOrderDetailData, nullptr,
                              [this](const ZJOrderDetailData& reply) {
                                  // This copy is what the layout, the action buttons, orderOf and
                                  // every action handler read.
                                  m_detailData = reply;
                                  buildDetailView();
                              });
    // Runs whether or not the reply was taken, so a failed or dropped reply does not leave the hub
    // up forever.
    hideHubWhenIdle();
}

void ZJMyOrderDetailViewController::buildDetailView()
{
    if (m_pScrollView == nullptr)
    {
        return;
    }
    // Clears the previous layout, so each accepted reply replaces the page instead of stacking a
    // second copy over it.
    if (m_pScrollView->getSubviewsCount() > 0)
    {
        m_pScrollView->removeAllSubviews();
    }
    const DExtent size = getView()->getFrame().size;
    const float width = size.width;

    // Each block starts 20 below the previous block's returned bottom, except the head and the
    // address, which use fixed places.
    float y = addHeadBlock(width);
    y = addAddressBlock(width, y);
    y = addGoodsBlock(width, y);
    y = addRemarkBlock(width, y);
    y = addPaymentBlock(width, y);
    y = addAmountsBlock(width, y);

    // A shorter order than the last one leaves no room to scroll either.
    m_pScrollView->setScrollContentSize(DExtent(width, y));
    // Bounce is on only when the content is taller than the visible height, measured here with 98
    // under the bars; the 0.01 margin keeps float noise from switching it on.
    m_pScrollView->setBounceVertical(y - (size.height - ZJNavigationBar::kHeight - 98.0f) > 0.01f);

    // The buttons follow the same data as the layout, so a status change from a new reply also
    // changes the actions offered.
    updateActionButtons();
}

float ZJMyOrderDetailViewController::addHeadBlock(float width)
{
    // Always returns 100, so the address block's fixed top of 120 lines up with it.
    const ZJOrderData& order = m_detailData.orderBase;
    // Its parts are 100 high; the views draw beyond their bounds.
    CAView* head = CAView::createWithFrame(DRect(0, 0, width, 60));
    m_pScrollView->addSubview(head);
    CAScale9ImageView* background = CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png"));
    background->setFrame(DRect(0, 0, width, 100));
    head->addSubview(background);

    // The state is red and right-aligned, ending 24 from the right edge; the order number starts
    // 24 from the left.
    const std::string state = orderStatusName(order.status);
    const float stateWidth = ZJTextMetrics::width(state, 30);
    addLabel(head, frameOf(width - stateWidth - 24, 0, stateWidth, 100), state, 30, CATextAlignmentCenter,
             CAVerticalTextAlignmentCenter, ZJPalette::kRed);
    const std::string number = "订单号：" + order.orderNum;
    addLabel(head, frameOf(24, 0, ZJTextMetrics::width(number, 30), 100), number, 30, CATextAlignmentCenter,
             CAVerticalTextAlignmentCenter);
    // Fixed height, whatever the label texts are.
    return 100.0f;
}

// y is ignored: the block sits at a fixed 120 (the head's 100 plus a 20 gap) and the return of 310
// is 100 + 20 + 190.
float ZJMyOrderDetailViewController::addAddressBlock(float width, float y)
{
    (void)y;
    CAView* block = CAView::createWithFrame(DRect(0, 120, width, 190));
    m_pScrollView->addSubview(block);
    CAImageView* icon = CAImageView::createWithImage(CAImage::create("zj/fillorder_local.png"));
    // Centres the 44-high icon in the 190-high block: 95 - 22 gives a top of 73.
    icon->setFrame(DRect(24, 190.0f / 2 - 44.0f / 2, 34, 44));
    block->addSubview(icon);

    const std::string consignee = "收货人：" + m_detailData.postName;
    const float consigneeWidth = ZJTextMetrics::width(consignee, 30);
    const float consigneeHeight = ZJTextMetrics::height(consignee, 30, consigneeWidth);
    addLabel(block, frameOf(78, 30, consigneeWidth, consigneeHeight), consignee, 30, CATextAlignmentCenter,
             CAVerticalTextAlignmentCenter);

    const std::string& mobile = m_detailData.mobile;
    const float mobileWidth = ZJTextMetrics::width(mobile, 30);
    // The mobile number is right-aligned so it ends 24 from the edge, on the same line as the
    // consignee.
    addLabel(block, frameOf(width - 24 - mobileWidth, 30, mobileWidth, ZJTextMetrics::height(mobile, 30, mobileWidth)),
             mobile, 30, CATextAlignmentRight, CAVerticalTextAlignmentCenter);

    // The address starts 10 below the consignee label (30 + height + 10) and leaves 78 on the left
    // and 58 on the right; it wraps within 80.
    CALabel* address = addLabel(block, frameOf(78, 40 + consigneeHeight, width - 136, 80), m_detailData.address, 30,
                                CATextAlignmentLeft, CAVerticalTextAlignmentCenter);
    address->setWordWrap(true);
    return 100.0f + 20.0f + 190.0f;
}

float ZJMyOrderDetailViewController::addGoodsBlock(float width, float y)
{
    const std::vector<ZJProductDataInOrder>& lines = m_detailData.orderBase.orderItems;
    // Starts with zero size; its frame is set after the loop, once the row count gives its height.
    CAView* container = CAView::createWithFrame(DRect(0, 0, 0, 0));
    m_pScrollView->addSubview(container);
    // Room left for the name after the 24 margin, the 150 picture, a 20 gap and the 24 right
    // margin: width - 218.
    const float nameWidth = width - 218.0f;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const ZJProductDataInOrder& line = lines[i];
        CAView* row = CAView::createWithFrame(DRect(0, kGoodsRowHeight * i, width, kGoodsRowHeight));
        container->addSubview(row);

        CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(24, 20, 150, 150));
        row->addSubview(picture);
        picture->setUrl(getServerBaseUrl() + line.middlePic);

        CALabel* name = addLabel(row, frameOf(194, 20, nameWidth, 80), "", 28, CATextAlignmentLeft,
                                 CAVerticalTextAlignmentTop);
        name->setWordWrap(true);
        // A name wider than one line is centred and capped at two lines; a short one stays
        // top-aligned in its 80.
        if (ZJTextMetrics::width(line.goodsName, 28) - nameWidth > 0.01f)
        {
            name->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
            name->setNumberOfLine(2);
        }
        name->setText(line.goodsName);

        const std::string price = ZJMoney::text(line.price);
        addLabel(row, frameOf(194, 110, ZJTextMetrics::width(price, 28), 60), price, 28, CATextAlignmentLeft,
                 CAVerticalTextAlignmentCenter);
        const std::string count = "x " + intToString(line.nums);
        const float countWidth = ZJTextMetrics::width(count, 28);
        addLabel(row, frameOf(width - 24 - countWidth, 110, countWidth, 60), count, 28, CATextAlignmentRight,
                 CAVerticalTextAlignmentCenter);
        // Separators run only between rows, never under the last one.
        if (i + 1 < lines.size())
        {
            row->addSubview(CAView::createWithFrameAndColor(frameOf(24, 189, width - 24, 1), kGoodsLine));
        }

        // A transparent button over the whole row takes the tap; its tag is the line's index,
        // which onGoodsClicked reads back.
        CAButton* tap = CAButton::createWithFrame(DRect(0, 0, width, kGoodsRowHeight), CAButtonTypeCustom);
        tap->setTag(static_cast<int>(i));
        tap->addTarget(this, control_selector(ZJMyOrderDetailViewController::onGoodsClicked),
                       CAControlEventTouchUpInside);
        row->addSubview(tap);
    }
    // Example: three lines give 570, and with y = 310 the block returns 310 + 20 + 570 = 900; no
    // lines gives an empty container and y + 20.
    const float height = kGoodsRowHeight * lines.size();
    container->setFrame(DRect(0, y + 20, width, height));
    // Truncated to a whole number; the value is not negative, so this rounds down.
    return static_cast<float>(static_cast<int>(y + 20 + height));
}

float ZJMyOrderDetailViewController::addRemarkBlock(float width, float y)
{
    // The remark row is a fixed 100 high, however long the remark is.
    CAView* block = CAView::createWithFrame(DRect(0, y + 20, width, 100));
    m_pScrollView->addSubview(block);
    const std::string remark = "备注：" + m_detailData.orderBase.markText;
    addLabel(block, frameOf(24, 0, ZJTextMetrics::width(remark, 30), 100), remark, 30, CATextAlignmentLeft,
             CAVerticalTextAlignmentCenter);
    return y + 20 + 100;
}

float ZJMyOrderDetailViewController::addPaymentBlock(float width, float y)
{
    // The base height without a store panel: heading, payment type at 15 and delivery at 85, each
    // 60 high.
    float height = 160.0f;
    CAView* block = CAView::createWithFrame(DRect(0, y + 20, width, height));
    m_pScrollView->addSubview(block);
    const std::string heading = "支付配送";
    addLabel(block, frameOf(24, 0, ZJTextMetrics::width(heading, 30), 160), heading, 30, CATextAlignmentLeft,
             CAVerticalTextAlignmentCenter);
    addLabel(block, frameOf(width / 2, 15, width / 2 - 24, 60), m_detailData.paymentType, 30, CATextAlignmentRight,
             CAVerticalTextAlignmentBottom);
    addLabel(block, frameOf(width / 2, 85, width / 2 - 24, 60), "门店配送", 30, CATextAlignmentRight,
             CAVerticalTextAlignmentTop);

    // The panel starts with zero height and gets one only when a store is named.
    CAView* panel = CAView::createWithFrameAndColor(frameOf(24, 140, width - 48, 0), ZJPalette::kPageGrey);
    block->addSubview(panel);
    CALabel* store = addLabel(panel, DRect(0, 0, 0, 0), "", 26, CATextAlignmentLeft, CAVerticalTextAlignmentCenter,
                              kStoreText);
    // A reply that names no store gives id 0 (or -1): only a real store
    // shows.
    const ZJShopDelivery& shop = m_detailData.shop;
    if (shop.shop_id > 0)
    {
        const std::string text = "配送门店：" + shop.shopName + "(" + shop.address + ")";
        const float textHeight = ZJTextMetrics::height(text, 26, width - 68);
        store->setText(text);
        store->setFrame(frameOf(10, 10, width - 68, textHeight));
        panel->setFrame(frameOf(24, 140, width - 48, textHeight + 20));
        // Example: a store text 60 high makes the panel 80 (10 above and below the text) and the
        // block 160 + 60 + 20 = 240.
        height = 160.0f + textHeight + 20.0f;
        block->setFrame(DRect(0, y + 20, width, height));
    }
    else
    {
        panel->setVisible(false);
    }
    // Truncated like the goods block's return.
    return static_cast<float>(static_cast<int>(y + 20 + height));
}

float ZJMyOrderDetailViewController::addAmountsBlock(float width, float y)
{
    CAView* block = CAView::createWithFrame(DRect(0, y + 20, width, 0));
    m_pScrollView->addSubview(block);

    // One amount row; shown decides whether the row takes any room at all.
    struct AmountLine
    {
        const char* caption;
        std::string value;
        bool shown;
    };
    // The goods total and the fare always show, and the three deductions show only from one whole
    // cent on.
    const ZJOrderDetailData& data = m_detailData;
    // Deductions show from one whole cent on.
    const AmountLine lines[] = {
        {"商品总额：", ZJMoney::text(data.orderBase.tradeAmount), true},
        {"运费：", ZJMoney::text(data.fare), true},
        {"优惠券：", "-" + ZJMoney::text(data.coupon), ZJMoney::cents(data.coupon) >= 1},
        {"红包：", "-" + ZJMoney::text(data.redPackage), ZJMoney::cents(data.redPackage) >= 1},
        {"溪贝：", "-" + ZJMoney::text(data.jf), ZJMoney::cents(data.jf) >= 1},
    };
    // Holds the bottom of the last row placed, then, after the loop, the running height of the
    // whole block.
    float a = 0.0f;
    bool first = true;
    for (const AmountLine& line : lines)
    {
        if (!line.shown)
        {
            continue;
        }
        // The first shown row sits 30 from the top and each later one 10 below the previous row's
        // value label.
        const float top = first ? 30.0f : a + 10.0f;
        first = false;
        const float captionWidth = ZJTextMetrics::width(line.caption, 30);
        addLabel(block, frameOf(24, top, captionWidth, ZJTextMetrics::height(line.caption, 30, captionWidth)),
                 line.caption, 30, CATextAlignmentLeft, CAVerticalTextAlignmentCenter);
        const float valueWidth = ZJTextMetrics::width(line.value, 30);
        const float valueHeight = ZJTextMetrics::height(line.value, 30, valueWidth);
        addLabel(block, frameOf(width - 24 - valueWidth, top, valueWidth, valueHeight), line.value, 30,
                 CATextAlignmentLeft, CAVerticalTextAlignmentCenter);
        a = top + valueHeight;
    }

    // With no shown rows, a stays 0, so the divider lands at 30.
    block->addSubview(CAView::createWithFrameAndColor(frameOf(24, a + 30, width - 24, 1), ZJPalette::kLineGrey));
    a += 30.0f;

    // The paid value ends 24 from the right, and its caption is placed just left of it so both
    // read as one red line.
    const std::string paid = ZJMoney::text(data.orderBase.finalMoney);
    const float paidWidth = ZJTextMetrics::width(paid, 34);
    const float paidHeight = ZJTextMetrics::height(paid, 34, paidWidth);
    addLabel(block, frameOf(width - 24 - paidWidth, a + 20, paidWidth, paidHeight), paid, 34, CATextAlignmentLeft,
             CAVerticalTextAlignmentCenter, ZJPalette::kRed);
    const std::string caption = "实付：";
    const float captionWidth = ZJTextMetrics::width(caption, 34);
    addLabel(block,
             frameOf(width - 24 - paidWidth - captionWidth, a + 20, captionWidth,
                     ZJTextMetrics::height(caption, 34, captionWidth)),
             caption, 34, CATextAlignmentLeft, CAVerticalTextAlignmentCenter, ZJPalette::kRed);
    a += 20.0f + paidHeight;

    const std::string time = "下单时间 ：" + data.orderBase.createTime;
    const float timeWidth = ZJTextMetrics::width(time, 26);
    addLabel(block, frameOf(width - 24 - timeWidth, a, timeWidth, 40), time, 26, CATextAlignmentLeft,
             CAVerticalTextAlignmentCenter);
    // The time row takes 40, plus a 30 bottom margin.
    a += 40.0f + 30.0f;

    block->setFrame(DRect(0, y + 20, width, a));
    // Example: rows ending at a = 200 after the time row, with y = 1000, return 1000 + 20 + 200 +
    // 20 = 1240.
    return static_cast<float>(static_cast<int>(y + 20 + a + 20));
}

void ZJMyOrderDetailViewController::updateActionButtons()
{
    // Both buttons are hidden and unwired first, so a status that offers fewer actions leaves no
    // stale button or doubled target.
    CAButton* buttons[] = {m_pFirstActionButton, m_pSecondActionButton};
    for (CAButton* button : buttons)
    {
        if (button != nullptr)
        {
            button->setVisible(false);
            // A state without buttons leaves nothing to press.
            button->removeTarget(this, nullptr, CAControlEventTouchUpInside);
        }
    }
    // The first button is the right-hand, red one; statuses 2, 5 and 6 use only it, and any status
    // outside 1 to 6 shows no button.
    switch (m_detailData.orderBase.status)
    {
    case 1:
        wire(m_pFirstActionButton, "去支付", this, control_selector(ZJMyOrderDetailViewController::payOrder));
        wire(m_pSecondActionButton, "取消订单", this,
             control_selector(ZJMyOrderDetailViewController::confirmCancelOrder));
        break;
    case 2:
        wire(m_pFirstActionButton, "订单跟踪", this, control_selector(ZJMyOrderDetailViewController::trackOrder));
        break;
    case 3:
        wire(m_pFirstActionButton, "确认收货", this, control_selector(ZJMyOrderDetailViewController::confirmReceipt));
        wire(m_pSecondActionButton, "查看物流", this, control_selector(ZJMyOrderDetailViewController::trackOrder));
        break;
    case 4:
        wire(m_pFirstActionButton, "评价", this, control_selector(ZJMyOrderDetailViewController::evaluateOrder));
        wire(m_pSecondActionButton, "查看物流", this, control_selector(ZJMyOrderDetailViewController::trackOrder));
        break;
    case 5:
    case 6:
        wire(m_pFirstActionButton, "删除订单", this,
             control_selector(ZJMyOrderDetailViewController::confirmDeleteOrder));
        break;
    default:
        break;
    }
}

void ZJMyOrderDetailViewController::onGoodsClicked(CAControl* sender, DPoint point)
{
    (void)point;
    const std::vector<ZJProductDataInOrder>& lines = m_detailData.orderBase.orderItems;
    // Rejects a missing sender and any tag outside the current lines, which a rebuild from a
    // shorter order could leave.
    if (sender == nullptr || sender->getTag() < 0 || static_cast<std::size_t>(sender->getTag()) >= lines.size())
    {
        return;
    }
    ZJOrderActions::openGoodsPage(lines[static_cast<std::size_t>(sender->getTag())]);
}

void ZJMyOrderDetailViewController::payOrder(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    // Each direct action works on whatever order m_detailData holds at the moment of the tap.
    ZJOrderActions::openCashierDesk(m_detailData.orderBase);
}

void ZJMyOrderDetailViewController::trackOrder(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    ZJOrderActions::openTracking(m_detailData.orderBase);
}

void ZJMyOrderDetailViewController::evaluateOrder(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    ZJOrderActions::openEvaluation(m_detailData.orderBase);
}

void ZJMyOrderDetailViewController::confirmCancelOrder(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    // The alert's chosen button index comes back to requestCancelOrder, which acts only on index
    // 1.
    ZJOrderActions::showConfirm(ZJOrderActions::CancelOrder, this,
                                alertbutton_selector(ZJMyOrderDetailViewController::requestCancelOrder));
}

void ZJMyOrderDetailViewController::confirmReceipt(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    ZJOrderActions::showConfirm(ZJOrderActions::ConfirmReceipt, this,
                                alertbutton_selector(ZJMyOrderDetailViewController::requestConfirmReceipt));
}

void ZJMyOrderDetailViewController::confirmDeleteOrder(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    ZJOrderActions::showConfirm(ZJOrderActions::DeleteOrder, this,
                                alertbutton_selector(ZJMyOrderDetailViewController::requestDeleteOrder));
}

const ZJOrderData* ZJMyOrderDetailViewController::orderOf(int orderId) const
{
    // Points into m_detailData, so what it shows changes when a later reply is stored; null when
    // the held order has another id.
    const ZJOrderData& shown = m_detailData.orderBase;
    return shown.orderId == orderId ? &shown : nullptr;
}

void ZJMyOrderDetailViewController::requestAction(int kind, int orderId, CommonHttpDataCallback reply)
{
    // Passes a lookup of the order by id and a callback that repeats this same request with the
    // same kind, id and reply, so the action can run again later.
    ZJOrderActions::requestAction(
        static_cast<ZJOrderActions::Kind>(kind), orderId, this, m_freshness, m_pHub,
        [this, orderId] { return orderOf(orderId); },
        [this, kind, orderId, reply] { requestAction(kind, orderId, reply); }, reply);
}

void ZJMyOrderDetailViewController::requestCancelOrder(int index)
{
    // Any other index is a dismissal, and nothing is sent.
    if (index == 1)
    {
        requestAction(ZJOrderActions::CancelOrder, m_detailData.orderBase.orderId,
                      commonhttpdata_selector(ZJMyOrderDetailViewController::onCancelOrderReply));
    }
}

void ZJMyOrderDetailViewController::requestConfirmReceipt(int index)
{
    if (index == 1)
    {
        requestAction(ZJOrderActions::ConfirmReceipt, m_detailData.orderBase.orderId,
                      commonhttpdata_selector(ZJMyOrderDetailViewController::onConfirmReceiptReply));
    }
}

void ZJMyOrderDetailViewController::requestDeleteOrder(int index)
{
    if (index == 1)
    {
        requestAction(ZJOrderActions::DeleteOrder, m_detailData.orderBase.orderId,
                      commonhttpdata_selector(ZJMyOrderDetailViewController::onDeleteOrderReply));
    }
}

void ZJMyOrderDetailViewController::onCancelOrderReply(int* status, const char* body)
{
    // Taken, the order shows its new state once it is read again; the kit
    // asks for it once no change of the orders is out.
    ZJOrderActions::Outcome outcome;
    // status is read through the pointer the HTTP layer hands in; the outcome is not used here.
    ZJOrderActions::takeActionReply(ZJOrderActions::CancelOrder, *status, body, getView(), m_freshness, &outcome);
    hideHubWhenIdle();
}

void ZJMyOrderDetailViewController::onConfirmReceiptReply(int* status, const char* body)
{
    ZJOrderActions::Outcome outcome;
    ZJOrderActions::takeActionReply(ZJOrderActions::ConfirmReceipt, *status, body, getView(), m_freshness,
                                    &outcome);
    hideHubWhenIdle();
}

void ZJMyOrderDetailViewController::onDeleteOrderReply(int* status, const char* body)
{
    ZJOrderActions::Outcome outcome;
    // Only a delete that was counted and succeeded leaves the screen; anything else stays, with
    // the hub already settled.
    const bool counted =
        ZJOrderActions::takeActionReply(ZJOrderActions::DeleteOrder, *status, body, getView(), m_freshness, &outcome);
    hideHubWhenIdle();
    if (!counted || outcome != ZJOrderActions::Succeeded)
    {
        return;
    }
    // On the navigation controller's view the text stays over the screen
    // the pop uncovers.
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    // Falls back to this screen's own view when there is no root navigation controller.
    ZJToastView::show(navigation != nullptr ? navigation->getView() : getView(), kDeletedText);
    popSelf();
}

void ZJMyOrderDetailViewController::onToastViewFinish()
{
    // Goes through popSelf, so a screen no longer on top is not popped.
    popSelf();
}

void ZJMyOrderDetailViewController::popSelf()
{
    // Popping while another screen is on top would remove that screen instead of this one.
    if (!ZJScreenNavigation::isTopScreen(this))
    {
        return;
    }
    // Holds this alive across the pop, since the pop can let go of this controller while its own
    // method is still running.
    CAKeepAlive keep(this);
    ZJScreenNavigation::rootNavigation()->popViewControllerAnimated(false);
}

void ZJMyOrderDetailViewController::scrollViewDidScroll(CAScrollView* view)
{
    // Called on every scroll offset change, so the hold applies at once.
    ZJScrollHold::holdAtTop(view);
}
