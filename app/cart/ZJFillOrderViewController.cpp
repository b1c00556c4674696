#include "app/cart/ZJFillOrderViewController.h"

#include <cmath>
#include <vector>

#include "CAKit/basics/CAKeepAlive.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CASwitch.h"
#include "app/cart/ZJChoicePayViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/mine/ZJMyRedpacketViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/model/ZJMoney.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJRecordFreshness.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScreenStay.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace {

const CAColorRGBA8 kGreyText = {90, 88, 88, 255};
const CAColorRGBA8 kBar = {0, 0, 0, 210};
const CAColorRGBA8 kGoodsSeparator = {229, 229, 229, 255};
const CAColorRGBA8 kShopPanel = {242, 242, 242, 255};
const CAColorRGBA8 kShopText = {154, 154, 154, 255};
const CAColorRGBA8 kPointsPanel = {248, 248, 248, 255};

std::string u8(const wchar_t* text)
{
    return unicode_to_utf8(text);
}

CALabel* makeLabel(const DRect& frame, const std::string& text, int fontSize, const CAColorRGBA8& color,
                   bool centreVertically = true)
{
    // The look first, the text last: a label with text renders it again on
    // a change of colour.
    CALabel* label = CALabel::createWithFrame(frame);
    label->setFontSize(fontSize);
    label->setColor(color);
    if (centreVertically)
    {
        label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    }
    label->setText(text);
    return label;
}

CAButton* makeRowButton(const DRect& frame, bool highlight)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    if (highlight)
    {
        button->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(ZJPalette::kWhite));
        button->setBackgroundViewForState(CAControlStateHighlighted, CAView::createWithColor(ZJPalette::kPressedGrey));
    }
    else
    {
        button->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(ZJPalette::kWhite));
    }
    return button;
}

CAImageView* arrow(const DRect& frame)
{
    CAImageView* view = CAImageView::createWithFrame(frame);
    view->setImage(CAImage::create("zj/cell_next.png"));
    return view;
}

CAButton* rulesButton(const DRect& frame)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeSquareRect);
    button->setBackgroundViewForState(CAControlStateAll,
                                      CAScale9ImageView::createWithImage(CAImage::create("zj/point_info_bt.png")));
    return button;
}

float bottomOf(CAView* view)
{
    const DRect frame = view->getFrame();
    return frame.origin.y + frame.size.height;
}

void setHeight(CAView* view, float height)
{
    const DRect frame = view->getFrame();
    view->setFrame(DRect(frame.origin.x, frame.origin.y, frame.size.width, height));
}

void setY(CAView* view, float y)
{
    const DRect frame = view->getFrame();
    view->setFrame(DRect(frame.origin.x, y, frame.size.width, frame.size.height));
}

CAWindow* rootWindow()
{
    CAApplication* application = CAApplication::peekApplication();
    return application != nullptr ? application->getRootWindow() : nullptr;
}

} // namespace

const char* const ZJFillOrderViewController::kOrderUnknownText =
    "未能确认订单是否提交成功，订单可能已经生成，请到“我的订单”中查看，以免重复下单";
const char* const ZJFillOrderViewController::kOrderTakenText = "订单已提交成功，请到“我的订单”中查看";

ZJFillOrderViewController::ZJFillOrderViewController()
    : m_pScrollView(nullptr)
    , m_pGoodsView(nullptr)
    , m_pPayTypeLabel(nullptr)
    , m_pDeliveryLabel(nullptr)
    , m_pPayAmountLabel(nullptr)
    , m_pTotalLabel(nullptr)
    , m_pShopInfoView(nullptr)
    , m_pShopInfoLabel(nullptr)
    , m_pPayDeliveryButton(nullptr)
    , m_pRedpacketButton(nullptr)
    , m_pSubmitButton(nullptr)
    , m_pHub(nullptr)
    , m_pAddressButton(nullptr)
    , m_pAddressIcon(nullptr)
    , m_pConsigneeLabel(nullptr)
    , m_pMobileLabel(nullptr)
    , m_pAddressLabel(nullptr)
    , m_pNoAddressLabel(nullptr)
    , m_nPayType(1)
    , m_nDeliveryType(0)
    , m_bBuyAtOnce(false)
    , m_pPointsSwitch(nullptr)
    , m_pRedpacketCountLabel(nullptr)
    , m_pRedpacketAmountLabel(nullptr)
    , m_pRemarkField(nullptr)
    , m_nKeyboardOffset(0)
    , m_nRedpacketId(-1)
    , m_fRedpacketAmount(0.0f)
    , m_pTotalView(nullptr)
    , m_pPointsView(nullptr)
    , m_pPointsDetailView(nullptr)
    , m_pPointsDetailLabel(nullptr)
    , m_nShopId(-1)
    , m_bTakesBackKey(false)
    , m_bSubmitted(false)
    , m_bSubmitWaits(false)
    , m_order(this, commonhttpdata_selector(ZJFillOrderViewController::onAddOrderResponse))
    , m_addresses(ZJRecordKind::Addresses, this, schedule_selector(ZJFillOrderViewController::loadAddresses))
{
    // Nothing of the addresses shows before the record is set.
    m_addresses.readElsewhere();
}

ZJFillOrderViewController::~ZJFillOrderViewController()
{
    CAScheduler::unschedule(schedule_selector(ZJFillOrderViewController::loadAddresses), this);
    CAScheduler::unschedule(schedule_selector(ZJFillOrderViewController::leaveForOtherMember), this);
    CAAlertView::clearTarget(this);
    releaseViews();
}

void ZJFillOrderViewController::releaseViews()
{
    if (m_pRemarkField != nullptr && m_pRemarkField->getTextFieldDelegate() == this)
    {
        m_pRemarkField->setTextFieldDelegate(nullptr);
    }
    if (m_pScrollView != nullptr)
    {
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
    m_pScrollView = nullptr;
    m_pGoodsView = nullptr;
    m_pPayTypeLabel = nullptr;
    m_pDeliveryLabel = nullptr;
    m_pPayAmountLabel = nullptr;
    m_pTotalLabel = nullptr;
    m_pShopInfoView = nullptr;
    m_pShopInfoLabel = nullptr;
    m_pPayDeliveryButton = nullptr;
    m_pRedpacketButton = nullptr;
    m_pSubmitButton = nullptr;
    m_pHub = nullptr;
    m_pAddressButton = nullptr;
    m_pAddressIcon = nullptr;
    m_pConsigneeLabel = nullptr;
    m_pMobileLabel = nullptr;
    m_pAddressLabel = nullptr;
    m_pNoAddressLabel = nullptr;
    m_pPointsSwitch = nullptr;
    m_pRedpacketCountLabel = nullptr;
    m_pRedpacketAmountLabel = nullptr;
    m_pRemarkField = nullptr;
    m_pTotalView = nullptr;
    m_pPointsView = nullptr;
    m_pPointsDetailView = nullptr;
    m_pPointsDetailLabel = nullptr;
}

void ZJFillOrderViewController::setFillOrderData(const ZJFillOrderData& data)
{
    m_fillOrderData = data;
    // The record is the signed-in member's.
    m_sMemberId = g_memberData.memberId;
    // The address is the shop's as the checkout reply read it, unless a
    // change of the addresses is still out: the shop may take it after.
    if (ZJRecordFreshness::isChangeOut(ZJRecordKind::Addresses))
    {
        m_addresses.requestLoad();
    }
    else
    {
        m_addresses.readElsewhere();
    }
}

void ZJFillOrderViewController::setBuyAtOnce(bool buyAtOnce)
{
    m_bBuyAtOnce = buyAtOnce;
}

// ------------------------------------------------------------------ views

void ZJFillOrderViewController::viewDidLoad()
{
    CAView* view = getView();
    const DExtent size = view->getFrame().size;
    const float W = size.width;
    const float H = size.height;

    view->setColor(ZJPalette::kPageGrey);
    m_pHub = ZJProgressHub::create(view);
    m_order.setNotice(kOrderUnknownText, u8(L"查看订单"), this,
                      alertbutton_selector(ZJFillOrderViewController::onOrderUnknownClicked));
    m_order.setTakenText(kOrderTakenText);

    m_pScrollView = CAScrollView::createWithFrame(
        DRect(0, ZJNavigationBar::kHeight, W, H - ZJNavigationBar::kHeight - 98));
    m_pScrollView->setBackgroundColor(ZJPalette::kPageGrey);
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setBounceHorizontal(false);
    m_pScrollView->setScrollViewDelegate(this);
    view->addSubview(m_pScrollView);

    initFillOrderView();

    CAView* bar = CAView::createWithColor(kBar);
    bar->setFrame(DRect(0, H - 98, W, 98));
    view->addSubview(bar);
    {
        const std::string pay = u8(L"实付：");
        const float w = ZJTextMetrics::width(pay, 26);
        const float h = ZJTextMetrics::height(pay, 26, w);
        bar->addSubview(makeLabel(DRect(24, 49 - h / 2, w, h), pay, 26, ZJPalette::kWhite));

        m_pPayAmountLabel = makeLabel(DRect(24 + w, 0, W - 24 - w - 220, 98),
                                      ZJMoney::text(m_fillOrderData.cart.tradeAmount + m_fillOrderData.fare),
                                      34, ZJPalette::kWhite);
        m_pPayAmountLabel->setBold(true);
        m_pPayAmountLabel->setTextAlignment(CATextAlignmentLeft);
        bar->addSubview(m_pPayAmountLabel);

        m_pSubmitButton = CAButton::create(CAButtonTypeCustom);
        m_pSubmitButton->setFrame(DRect(W - 220, 0, 220, 98));
        m_pSubmitButton->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
        m_pSubmitButton->addTarget(this, control_selector(ZJFillOrderViewController::onButtonClicked),
                                   CAControlEventTouchUpInside);
        m_pSubmitButton->setTag(kSubmitTag);
        m_pSubmitButton->setTitleForState(CAControlStateAll, u8(L"提交订单"));
        m_pSubmitButton->setTitleFontSize(34);
        m_pSubmitButton->setBackgroundViewForState(CAControlStateNormal,
                                                   CAView::createWithColor(ZJPalette::kActionRed));
        m_pSubmitButton->setBackgroundViewForState(CAControlStateHighlighted,
                                                   CAView::createWithColor(ZJPalette::kPressedGrey));
        m_pSubmitButton->setTouchEnabled(!m_bSubmitted);
        bar->addSubview(m_pSubmitButton);
    }

    ZJNavigationBar* navigationBar = new ZJNavigationBar(true);
    navigationBar->init();
    navigationBar->setLeftButtonVisible(true, false);
    navigationBar->setNavigationController(ZJScreenNavigation::rootNavigation());
    if (CAButton* back = navigationBar->getLeftButton())
    {
        back->addTarget(this, control_selector(ZJFillOrderViewController::onBackButtonClicked),
                        CAControlEventTouchUpInside);
    }
    navigationBar->setTitle(u8(L"填写订单"));
    view->addSubview(navigationBar);
    navigationBar->release();
}

void ZJFillOrderViewController::viewDidUnload()
{
    releaseViews();
}

void ZJFillOrderViewController::initFillOrderView()
{
    const float W = getView()->getFrame().size.width;
    const float H = getView()->getFrame().size.height;
    float Y = 0;

    // The address.
    m_pAddressButton = makeRowButton(DRect(0, 20, W, 190), true);
    m_pAddressButton->addTarget(this, control_selector(ZJFillOrderViewController::onButtonClicked),
                                CAControlEventTouchUpInside);
    m_pAddressButton->setTag(kAddressTag);
    m_pScrollView->addSubview(m_pAddressButton);
    m_pAddressIcon = CAImageView::createWithImage(CAImage::create("zj/fillorder_local.png"));
    m_pAddressIcon->setFrame(DRect(24, 73, 34, 44));
    m_pAddressButton->addSubview(m_pAddressIcon);
    m_pConsigneeLabel = makeLabel(DRect(78, 20, 0, 0), "", 30, kGreyText);
    m_pConsigneeLabel->setTextAlignment(CATextAlignmentCenter);
    m_pAddressButton->addSubview(m_pConsigneeLabel);
    m_pMobileLabel = makeLabel(DRect(W - 58, 20, 0, 0), "", 30, kGreyText);
    m_pMobileLabel->setTextAlignment(CATextAlignmentRight);
    m_pAddressButton->addSubview(m_pMobileLabel);
    m_pAddressLabel = makeLabel(DRect(78, 40, W - 136, 80), "", 30, kGreyText);
    m_pAddressLabel->setTextAlignment(CATextAlignmentLeft);
    m_pAddressLabel->setWordWrap(true);
    m_pAddressButton->addSubview(m_pAddressLabel);
    m_pAddressButton->addSubview(arrow(DRect(W - 38, 82, 14, 26)));
    m_pNoAddressLabel = CALabel::createWithCenter(DRect(W / 2, 95, W, 190));
    m_pNoAddressLabel->setColor(kGreyText);
    m_pNoAddressLabel->setFontSize(30);
    m_pNoAddressLabel->setTextAlignment(CATextAlignmentCenter);
    m_pNoAddressLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pNoAddressLabel->setText(u8(L"请选择收货地址"));
    m_pAddressButton->addSubview(m_pNoAddressLabel);
    updateAddressView();
    Y = 20 + 190;

    // The goods.
    m_pGoodsView = CAView::create();
    m_pScrollView->addSubview(m_pGoodsView);
    float r = 0;
    const std::vector<ZJProductInShopCartData>& goods = m_fillOrderData.cartGoodsList;
    for (std::size_t i = 0; i < goods.size(); ++i)
    {
        const ZJProductInShopCartData& g = goods[i];
        CAView* row = CAView::createWithFrame(DRect(0, r, W, 190));
        m_pGoodsView->addSubview(row);

        CommonUrlImageView* picture = CommonUrlImageView::createWithFrame(DRect(24, 20, 150, 150));
        picture->setUrl(getServerBaseUrl() + g.goodImage);
        row->addSubview(picture);

        CALabel* name = makeLabel(DRect(194, 20, W - 218, 80), g.goodName, 28, kGreyText, false);
        name->setTextAlignment(CATextAlignmentLeft);
        name->setWordWrap(true);
        if (ZJTextMetrics::width(g.goodName, 28) - (W - 218) > 0.01f)
        {
            name->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
            name->setNumberOfLine(2);
        }
        else
        {
            name->setVerticalTextAlignment(CAVerticalTextAlignmentTop);
        }
        row->addSubview(name);

        const std::string price = ZJMoney::text(g.price);
        const float wp = ZJTextMetrics::width(price, 28);
        row->addSubview(makeLabel(DRect(194, 110, wp, 60), price, 28, kGreyText));

        if (g.isValid != 1)
        {
            const std::string reason = "(" + g.noValReason + ")";
            const float wn = ZJTextMetrics::width(reason, 28);
            row->addSubview(makeLabel(DRect(194 + wp + 20, 110, wn, 60), reason, 28, ZJPalette::kRed));
        }

        const std::string quantity = "x " + intToString(g.productNum);
        const float wq = ZJTextMetrics::width(quantity, 28);
        CALabel* count = makeLabel(DRect(W - 24 - wq, 110, wq, 60), quantity, 28, kGreyText);
        count->setTextAlignment(CATextAlignmentRight);
        row->addSubview(count);

        if (i + 1 < goods.size())
        {
            row->addSubview(CAView::createWithFrameAndColor(DRect(24, 189, W - 24, 1), kGoodsSeparator));
        }
        r += 190;
    }
    m_pGoodsView->setFrame(DRect(0, Y + 20, W, r));
    Y = Y + 20 + r;

    // The remark.
    {
        CAView* remark = CAView::createWithFrame(DRect(0, Y + 20, W, 100));
        m_pScrollView->addSubview(remark);
        const std::string title = u8(L"备注：");
        const float w = ZJTextMetrics::width(title, 30);
        remark->addSubview(makeLabel(DRect(24, 0, w, 100), title, 30, kGreyText));
        m_pRemarkField = CATextField::createWithFrame(DRect(24 + w, 5, W - 48 - w, 90));
        m_pRemarkField->setPlaceHolder(u8(L"请输入留言(选填)"));
        m_pRemarkField->setBackgroundView(nullptr);
        m_pRemarkField->setFontSize(30);
        m_pRemarkField->setTextColor(kGreyText);
        m_pRemarkField->setTextFieldDelegate(this);
        remark->addSubview(m_pRemarkField);
        Y += 120;
    }

    // Payment and delivery.
    {
        m_pPayDeliveryButton = makeRowButton(DRect(0, Y + 20, W, 160), false);
        m_pPayDeliveryButton->setTag(kPayDeliveryTag);
        m_pPayDeliveryButton->addTarget(this, control_selector(ZJFillOrderViewController::onButtonClicked),
                                        CAControlEventTouchUpInside);
        m_pScrollView->addSubview(m_pPayDeliveryButton);
        const std::string title = u8(L"支付配送");
        m_pPayDeliveryButton->addSubview(makeLabel(DRect(24, 0, ZJTextMetrics::width(title, 30), 160), title, 30,
                                                   kGreyText));
        m_pPayDeliveryButton->addSubview(arrow(DRect(W - 38, 67, 14, 26)));
        m_pPayTypeLabel = makeLabel(DRect(W / 2, 15, W / 2 - 58, 60), u8(L"在线支付"), 28, kGreyText, false);
        m_pPayTypeLabel->setTextAlignment(CATextAlignmentRight);
        m_pPayTypeLabel->setVerticalTextAlignment(CAVerticalTextAlignmentBottom);
        m_pPayDeliveryButton->addSubview(m_pPayTypeLabel);
        m_pDeliveryLabel = makeLabel(DRect(W / 2, 85, W / 2 - 58, 60), "", 28, kGreyText, false);
        m_pDeliveryLabel->setTextAlignment(CATextAlignmentRight);
        m_pDeliveryLabel->setVerticalTextAlignment(CAVerticalTextAlignmentTop);
        m_pPayDeliveryButton->addSubview(m_pDeliveryLabel);
        m_pShopInfoView = CAView::createWithFrameAndColor(DRect(24, 140, W - 48, 0), kShopPanel);
        m_pPayDeliveryButton->addSubview(m_pShopInfoView);
        m_pShopInfoLabel = makeLabel(DRect(0, 0, 0, 0), "", 26, kShopText);
        m_pShopInfoLabel->setTextAlignment(CATextAlignmentLeft);
        m_pShopInfoView->addSubview(m_pShopInfoLabel);
        Y += 180;
    }

    // The red packet.
    {
        m_pRedpacketButton = makeRowButton(DRect(0, Y + 20, W, 120), false);
        m_pRedpacketButton->addTarget(this, control_selector(ZJFillOrderViewController::onRedpacketButtonClicked),
                                      CAControlEventTouchUpInside);
        m_pScrollView->addSubview(m_pRedpacketButton);
        const std::string title = u8(L"红包");
        const std::string count = "(" + intToString(m_fillOrderData.redPackageCount) + u8(L"个可用)");
        const float w1 = ZJTextMetrics::width(title, 30);
        const float w2 = ZJTextMetrics::width(count, 26);
        m_pRedpacketButton->addSubview(makeLabel(DRect(24, 0, w1, 120), title, 30, kGreyText));
        m_pRedpacketCountLabel = makeLabel(DRect(24 + w1 + 10, 0, w2, 120), count, 26, ZJPalette::kRed);
        m_pRedpacketButton->addSubview(m_pRedpacketCountLabel);
        CAButton* rules = rulesButton(DRect(24 + w1 + 10 + w2, 16, 88, 88));
        rules->addTarget(this, control_selector(ZJFillOrderViewController::onRedpacketRuleClicked),
                         CAControlEventTouchUpInside);
        m_pRedpacketButton->addSubview(rules);
        const std::string deduction = u8(L"抵扣\u00a5");
        const float w3 = ZJTextMetrics::width(deduction, 26);
        m_pRedpacketAmountLabel = makeLabel(DRect(W - 58 - w3, 0, w3, 120), deduction, 26, ZJPalette::kRed);
        m_pRedpacketAmountLabel->setVisible(false);
        m_pRedpacketButton->addSubview(m_pRedpacketAmountLabel);
        m_pRedpacketButton->addSubview(arrow(DRect(W - 38, 47, 14, 26)));
        m_pRedpacketButton->addSubview(CAView::createWithFrameAndColor(DRect(24, 119, W - 24, 1),
                                                                       ZJPalette::kLineGrey));
        Y += 140;
    }

    // The points.
    {
        m_pPointsView = CAView::createWithFrame(DRect(0, Y, W, 120));
        m_pScrollView->addSubview(m_pPointsView);
        const std::string title = u8(L"溪贝");
        const std::string count = u8(L"共") + intToString(m_fillOrderData.jfCount) + u8(L"个");
        const float w1 = ZJTextMetrics::width(title, 30);
        const float w2 = ZJTextMetrics::width(count, 26);
        m_pPointsView->addSubview(makeLabel(DRect(24, 0, w1, 120), title, 30, kGreyText));
        m_pPointsView->addSubview(makeLabel(DRect(24 + w1 + 10, 0, w2, 120), count, 26, kGreyText));
        m_pPointsSwitch = CASwitch::createWithFrame(DRect(W - 124, 30, 60, 60));
        m_pPointsSwitch->addTarget(this, control_selector(ZJFillOrderViewController::onPointsSwitchChanged));
        m_pPointsSwitch->setIsOn(false, false);
        m_pPointsView->addSubview(m_pPointsSwitch);

        m_pPointsDetailView = CAView::createWithFrameAndColor(DRect(0, 120, W, 100), kPointsPanel);
        m_pPointsDetailView->setVisible(false);
        m_pPointsView->addSubview(m_pPointsDetailView);
        m_pPointsDetailView->addSubview(CAView::createWithFrameAndColor(DRect(0, 0, W, 1), ZJPalette::kLineGrey));
        m_pPointsDetailView->addSubview(CAView::createWithFrameAndColor(DRect(0, 99, W, 1), ZJPalette::kLineGrey));
        CAButton* rules = rulesButton(DRect(W - 98, 6, 88, 88));
        rules->addTarget(this, control_selector(ZJFillOrderViewController::onPointsRuleClicked),
                         CAControlEventTouchUpInside);
        m_pPointsDetailView->addSubview(rules);
        m_pPointsDetailLabel = makeLabel(DRect(24, 0, W - 122, 100), "", 26, ZJPalette::kRed);
        m_pPointsDetailLabel->setTextAlignment(CATextAlignmentLeft);
        m_pPointsDetailView->addSubview(m_pPointsDetailLabel);
        Y += 140;
    }

    // The totals.
    {
        m_pTotalView = CAView::createWithFrame(DRect(0, Y, W, 0));
        m_pScrollView->addSubview(m_pTotalView);
        float A = 0;
        const std::string totalTitle = u8(L"总额：");
        const std::string total = ZJMoney::text(m_fillOrderData.cart.tradeAmount);
        float w = ZJTextMetrics::width(totalTitle, 30);
        float h = ZJTextMetrics::height(totalTitle, 30, w);
        m_pTotalView->addSubview(makeLabel(DRect(24, 30, w, h), totalTitle, 30, kGreyText));
        w = ZJTextMetrics::width(total, 30);
        h = ZJTextMetrics::height(total, 30, w);
        m_pTotalLabel = makeLabel(DRect(W - 24 - w, 30, w, h), total, 30, kGreyText);
        m_pTotalView->addSubview(m_pTotalLabel);
        A = 30 + h;

        const std::string fareTitle = u8(L"运费：");
        const std::string fare = ZJMoney::text(m_fillOrderData.fare);
        w = ZJTextMetrics::width(fareTitle, 30);
        h = ZJTextMetrics::height(fareTitle, 30, w);
        m_pTotalView->addSubview(makeLabel(DRect(24, A + 10, w, h), fareTitle, 30, kGreyText));
        w = ZJTextMetrics::width(fare, 30);
        h = ZJTextMetrics::height(fare, 30, w);
        m_pTotalView->addSubview(makeLabel(DRect(W - 24 - w, A + 10, w, h), fare, 30, kGreyText));
        A += 10 + h;
        A += 30;
        setHeight(m_pTotalView, A);
        Y = Y + 20 + A + 20;
    }

    if (Y - (H - 206) > 0.01f)
    {
        m_pScrollView->setScrollContentSize(DExtent(W, Y));
    }
}

void ZJFillOrderViewController::updateAddressView()
{
    if (m_pAddressButton == nullptr)
    {
        return;
    }
    const float W = getView()->getFrame().size.width;
    const ZJAddressData& address = m_fillOrderData.address;
    m_pAddressIcon->setFrame(DRect(24, 73, 34, 44));

    const std::string consignee = u8(L"收货人：") + address.name;
    const float w = ZJTextMetrics::width(consignee, 30);
    const float h = ZJTextMetrics::height(consignee, 30, w);
    m_pConsigneeLabel->setFrame(DRect(78, 30, w, h));
    m_pConsigneeLabel->setText(consignee);

    const float wm = ZJTextMetrics::width(address.mobile, 30);
    const float hm = ZJTextMetrics::height(address.mobile, 30, wm);
    m_pMobileLabel->setFrame(DRect(W - 58 - wm, 30, wm, hm));
    m_pMobileLabel->setText(address.mobile);

    m_pAddressLabel->setFrame(DRect(78, 40 + h, W - 136, 80));
    m_pAddressLabel->setText(address.address + address.detailAddress);

    const bool known = address.id != 0;
    m_pAddressIcon->setVisible(known);
    m_pConsigneeLabel->setVisible(known);
    m_pMobileLabel->setVisible(known);
    m_pAddressLabel->setVisible(known);
    m_pNoAddressLabel->setVisible(!known);
}

// --------------------------------------------------------------- choices

void ZJFillOrderViewController::onAddressSelected(const ZJAddressData& address)
{
    m_fillOrderData.address = address;
    updateAddressView();
    // The store chosen for the earlier address no longer counts.
    m_nShopId = -1;
    updateShopView();
}

void ZJFillOrderViewController::loadAddresses(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJFillOrderViewController::loadAddresses), this);
    // Only while the address shown may not be the shop's, and once at a
    // time.
    if (m_pHub == nullptr || !m_addresses.isLoadDue() || m_addresses.isLoadOut() || !ZJScreenRequest::isSignedIn())
    {
        return;
    }
    m_addresses.sendLoad(m_pHub,
                         ZJScreenRequest::post(getRequestUrl(ZJRequestGetPostAddress), ZJScreenRequest::memberParams()),
                         commonhttpdata_selector(ZJFillOrderViewController::onAddressesReply));
}

void ZJFillOrderViewController::onAddressesReply(int* status, const char* body)
{
    // An answer the shop may have read before a change of the addresses is
    // dropped and asked again; a submission that waited runs once the
    // address shows, and the hub stays while its order is on its way.
    m_addresses.readLoadReply(status, body, getView(), &parseAddressListData, m_pHub,
                              [this](const ZJAddressListData& list) { takeShopAddress(list); });
}

void ZJFillOrderViewController::takeShopAddress(const ZJAddressListData& list)
{
    const ZJAddressData& shown = m_fillOrderData.address;
    const ZJAddressData* held = nullptr;
    const ZJAddressData* byDefault = nullptr;
    for (const ZJAddressData& address : list.addressList)
    {
        if (shown.id != 0 && address.id == shown.id)
        {
            held = &address;
        }
        if (byDefault == nullptr && address.isDefault == 1)
        {
            byDefault = &address;
        }
    }
    if (held != nullptr)
    {
        const bool moved = held->province != shown.province || held->city != shown.city ||
                           held->area != shown.area || held->street != shown.street || held->town != shown.town;
        m_fillOrderData.address = *held;
        updateAddressView();
        if (moved)
        {
            // The stores near it are others.
            m_nShopId = -1;
            updateShopView();
        }
        return;
    }
    // Gone: the shop's default, as a checkout would give it, or none, and
    // the shopper chooses.
    m_fillOrderData.address = byDefault != nullptr ? *byDefault : ZJAddressData();
    updateAddressView();
    m_nShopId = -1;
    updateShopView();
}

void ZJFillOrderViewController::onChoicePayFinish(int payType, int deliveryType, const ZJShopDelivery& shop)
{
    m_nPayType = payType;
    m_nShopId = shop.shop_id;
    m_shopDelivery = shop;
    if (m_pPayTypeLabel != nullptr)
    {
        if (payType == 2)
        {
            m_pPayTypeLabel->setText(u8(L"货到付款"));
        }
        else if (payType == 1)
        {
            m_pPayTypeLabel->setText(u8(L"在线支付"));
        }
        if (deliveryType == 0)
        {
            m_pDeliveryLabel->setText(u8(L"门店配送"));
        }
    }
    updateShopView();
}

void ZJFillOrderViewController::updateShopView()
{
    if (m_pPayDeliveryButton == nullptr)
    {
        return;
    }
    const float W = getView()->getFrame().size.width;
    if (m_nShopId == -1)
    {
        m_pShopInfoLabel->setFrame(DRect(10, 10, W - 68, 0));
        m_pShopInfoLabel->setText("");
        setHeight(m_pShopInfoView, 0);
        m_pDeliveryLabel->setText("");
        setHeight(m_pPayDeliveryButton, 160);
    }
    else
    {
        const std::string text =
            u8(L"配送门店：") + m_shopDelivery.shopName + "(" + m_shopDelivery.address + ")";
        const float h = ZJTextMetrics::height(text, 26, static_cast<float>(static_cast<int>(W - 68)));
        m_pShopInfoLabel->setFrame(DRect(10, 10, W - 68, h));
        m_pShopInfoLabel->setText(text);
        setHeight(m_pShopInfoView, h + 20);
        setHeight(m_pPayDeliveryButton, 160 + h + 20);
    }
    setY(m_pRedpacketButton, bottomOf(m_pPayDeliveryButton) + 20);
    setY(m_pPointsView, bottomOf(m_pRedpacketButton));
    setY(m_pTotalView, bottomOf(m_pPointsView) + 20);
    m_pScrollView->setScrollContentSize(
        DExtent(m_pScrollView->getScrollContentSize().width, bottomOf(m_pTotalView) + 20));
}

void ZJFillOrderViewController::onRedpacketSelected(int redpacketId, bool selected, float amount, float percent)
{
    if (!selected)
    {
        m_nRedpacketId = -1;
        m_fRedpacketAmount = 0;
        if (m_pRedpacketAmountLabel != nullptr)
        {
            m_pRedpacketAmountLabel->setVisible(false);
        }
    }
    else
    {
        m_nRedpacketId = redpacketId;
        const double capped = static_cast<double>(m_fillOrderData.cart.tradeAmount) * percent;
        const float deduction = capped - amount <= 0.001 ? static_cast<float>(capped) : amount;
        m_fRedpacketAmount = deduction;
        if (m_pRedpacketAmountLabel != nullptr)
        {
            const float W = getView()->getFrame().size.width;
            const std::string text = u8(L"抵扣") + ZJMoney::text(deduction);
            const float w = ZJTextMetrics::width(text, 26);
            m_pRedpacketAmountLabel->setFrame(DRect(W - 24 - 14 - 20 - w, 0, w, 120));
            m_pRedpacketAmountLabel->setText(text);
            m_pRedpacketAmountLabel->setVisible(true);
        }
    }
    updatePayAmount();
}

void ZJFillOrderViewController::updatePayAmount()
{
    if (m_pPointsSwitch == nullptr)
    {
        return;
    }
    const double T = m_fillOrderData.cart.tradeAmount;
    const double R = m_fRedpacketAmount;
    double D = 0;
    double P = 0;
    if (T - R <= 0.001)
    {
        if (m_pPointsSwitch->isOn())
        {
            m_pPointsSwitch->setIsOn(false, false);
        }
    }
    else
    {
        if (m_pPointsSwitch->isOn())
        {
            const double V = static_cast<double>(m_fillOrderData.jfCount) * m_fillOrderData.jfCashRatio;
            const double M = T * m_fillOrderData.usejfratio;
            D = V - M <= 0.01 ? V : M;
            // Points below zero (a damaged balance, ratio or share) deduct
            // nothing; they never add to the amount to pay.
            if (D < 0)
            {
                D = 0;
            }
        }
        if (D - (T - R) > 0.001)
        {
            D = T - R;
        }
        P = T - R - D > 0.001 ? T - R - D : 0;
    }
    updatePointsView(static_cast<float>(D));
    P += m_fillOrderData.fare;
    m_pPayAmountLabel->setText(ZJMoney::text(static_cast<float>(P)));
}

int ZJFillOrderViewController::pointsUsed(float deduction, float ratio)
{
    if (!(ratio > 0.0f) || !(deduction > 0.0f))
    {
        return 0;
    }
    const double n = static_cast<double>(deduction) / ratio;
    const double whole = std::floor(n);
    return static_cast<int>(n - whole <= 0.001 ? whole : whole + 1);
}

void ZJFillOrderViewController::updatePointsView(float deduction)
{
    if (m_pPointsView == nullptr)
    {
        return;
    }
    if (!m_pPointsSwitch->isOn())
    {
        m_pPointsDetailView->setVisible(false);
        setHeight(m_pPointsView, 120);
    }
    else
    {
        m_pPointsDetailView->setVisible(true);
        setHeight(m_pPointsView, 220);
        const int used = pointsUsed(deduction, m_fillOrderData.jfCashRatio);
        m_pPointsDetailLabel->setText(u8(L"本次使用") + intToString(used) + u8(L"个, 抵扣") +
                                      ZJMoney::text(deduction));
    }
    setY(m_pTotalView, bottomOf(m_pPointsView) + 20);
    m_pScrollView->setScrollContentSize(
        DExtent(m_pScrollView->getScrollContentSize().width, bottomOf(m_pTotalView) + 20));
}

// ------------------------------------------------------ keyboard, scroll

bool ZJFillOrderViewController::textFieldShouldAttachKeyboard(CATextField* sender)
{
    (void)sender;
    return true;
}

bool ZJFillOrderViewController::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    if (m_nKeyboardOffset > 0 && m_pScrollView != nullptr)
    {
        m_pScrollView->setContentOffset(DPoint(0, 0), false);
    }
    return true;
}

void ZJFillOrderViewController::keyboardHeightChanged(int height)
{
    CAApplication* application = CAApplication::peekApplication();
    if (height < 1 || application == nullptr || m_pRemarkField == nullptr)
    {
        return;
    }
    CAView* remark = m_pRemarkField->getSuperview();
    if (remark == nullptr)
    {
        return;
    }
    const int windowHeight = static_cast<int>(application->getWinSize().height);
    const int room = static_cast<int>(windowHeight - (remark->getFrame().origin.y + 88));
    const float ratio = application->getScreenScaleRatio();
    const float keyboard = ratio > 0 ? height / ratio : static_cast<float>(height);
    m_nKeyboardOffset = static_cast<int>(keyboard + remark->getFrame().size.height - room);
    if (m_nKeyboardOffset > 0)
    {
        m_pScrollView->setContentOffset(DPoint(0, static_cast<float>(m_nKeyboardOffset)), true);
    }
}

void ZJFillOrderViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}

// ------------------------------------------------- appearing and leaving

void ZJFillOrderViewController::viewDidAppear()
{
    // The order's answer came while another screen covered the form: it is
    // read now (the success screen, the refusal), the hub up until then.
    m_order.appear(m_pHub);
    if (isOtherMemberSignedIn())
    {
        // Once the screen over it has gone.
        CAScheduler::schedule(schedule_selector(ZJFillOrderViewController::leaveForOtherMember), this, 0.0f, 0, 0.0f,
                              false);
    }
    CAApplication* application = CAApplication::peekApplication();
    if (application != nullptr && !m_bTakesBackKey)
    {
        application->getKeypadDispatcher()->addDelegate(this);
        m_bTakesBackKey = true;
    }
    // The addresses again when a change of them came meanwhile (the load
    // goes only then); the hub while they are still on their way.
    ZJScreenLoad::appear(this, schedule_selector(ZJFillOrderViewController::loadAddresses), m_pHub, m_addresses);
}

void ZJFillOrderViewController::viewDidDisappear()
{
    CAApplication* application = CAApplication::peekApplication();
    if (application != nullptr && m_bTakesBackKey)
    {
        application->getKeypadDispatcher()->removeDelegate(this);
    }
    m_bTakesBackKey = false;
    // The hub hidden; a submission or a store choice that waited for the
    // addresses is given up.
    ZJScreenLoad::cancel(this, schedule_selector(ZJFillOrderViewController::loadAddresses), m_pHub, m_addresses);
}

bool ZJFillOrderViewController::isOtherMemberSignedIn() const
{
    return ZJScreenRequest::isSignedIn() && g_memberData.memberId != m_sMemberId;
}

void ZJFillOrderViewController::leaveForOtherMember(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJFillOrderViewController::leaveForOtherMember), this);
    // The address and the lines are the member's before: back to where the
    // form was opened (the cart, or the goods page), which read the one of
    // now. Covered again meanwhile, it leaves when it shows; with its order
    // on its way, it stays until the answer (read for the member before).
    if (isOtherMemberSignedIn())
    {
        CAKeepAlive keep(this);
        ZJScreenNavigation::popIfTop(this);
    }
}

bool ZJFillOrderViewController::isOrderOnItsWay() const
{
    return m_order.isOut() || (m_bSubmitWaits && m_addresses.isChangeWaiting());
}

void ZJFillOrderViewController::onToastViewFinish()
{
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        navigation->popViewControllerAnimated(false);
    }
}

void ZJFillOrderViewController::keyBackClicked()
{
    CAWindow* window = rootWindow();
    if (window != nullptr && window->getSubviewByTextTag(kAlertPopupTextTag) != nullptr)
    {
        return;
    }
    onBackButtonClicked(nullptr, DPoint());
}

void ZJFillOrderViewController::onBackButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    if (ZJScreenStay::mustStay(this))
    {
        // The order waits or is out: the form stays until its answer, and
        // nothing asks to give it up. "确定" of a question asked before
        // pops nothing either.
        return;
    }
    CAAlertView* alert = showConfirmAlert(u8(L"提示").c_str(), u8(L"是否放弃此订单?").c_str());
    alert->setTarget(this, alertbutton_selector(ZJFillOrderViewController::onGiveUpAlertClicked));
    alert->show();
}

void ZJFillOrderViewController::onGiveUpAlertClicked(int index)
{
    if (index != 1)
    {
        return;
    }
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        navigation->popViewControllerAnimated(false);
    }
}

// ---------------------------------------------------------- row handlers

void ZJFillOrderViewController::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    if (control->getTag() != kSubmitTag && isOrderOnItsWay())
    {
        // What the order sends is the form as it was: nothing is chosen
        // anew before its answer.
        return;
    }
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    switch (control->getTag())
    {
    case kAddressTag:
        if (navigation != nullptr)
        {
            ZJAddressManagerViewController* list = new ZJAddressManagerViewController();
            list->setSelectedAddressId(m_fillOrderData.address.id);
            list->setDelegate(this);
            list->setViewType(1);
            navigation->pushViewController(list, true);
            list->release();
        }
        break;
    case kPayDeliveryTag:
        openPayDelivery();
        break;
    case kSubmitTag:
        submitOrder();
        break;
    default:
        break;
    }
}

void ZJFillOrderViewController::openPayDelivery()
{
    // The stores near an address the shop holds: after a change of the
    // addresses, once they have been read again.
    const bool waitedBefore = m_addresses.isChangeWaiting();
    if (!m_addresses.mayChange(getView(), [this] { openPayDelivery(); }, m_pHub))
    {
        if (!waitedBefore && m_addresses.isChangeWaiting())
        {
            m_bSubmitWaits = false;
        }
        return;
    }
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    if (m_fillOrderData.address.id == 0)
    {
        ZJToastView::show(getView(), u8(L"请填写收货地址"));
    }
    else if (navigation != nullptr)
    {
        ZJChoicePayViewController* choice = new ZJChoicePayViewController();
        choice->setDelegate(this);
        choice->setDeliveryType(m_nDeliveryType);
        choice->setPayType(m_nPayType);
        choice->setShopId(m_nShopId);
        choice->setReceiveId(m_fillOrderData.address.id);
        navigation->pushViewController(choice, true);
        choice->release();
    }
}

void ZJFillOrderViewController::onRedpacketButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    if (isOrderOnItsWay())
    {
        return;
    }
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        ZJMyRedpacketViewController* chooser = new ZJMyRedpacketViewController(1);
        chooser->setSelectedRedpacketId(m_nRedpacketId);
        chooser->setDelegate(this);
        navigation->pushViewController(chooser, true);
        chooser->release();
    }
}

void ZJFillOrderViewController::onPointsSwitchChanged(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    // Runs when the thumb arrives and when the switch enters the screen:
    // each run leaves the same state.
    if (m_fillOrderData.jfCount == 0 && m_pPointsSwitch != nullptr && m_pPointsSwitch->isOn())
    {
        m_pPointsSwitch->setIsOn(false, false);
    }
    updatePayAmount();
}

void ZJFillOrderViewController::showRulesAlert(const std::string& title, const std::string& message)
{
    CAAlertView* alert = CAAlertView::create();
    alert->addButton(u8(L"知道了"), ZJPalette::kRed, nullptr, nullptr);
    alert->setTitle(title, ZJPalette::kRed);
    alert->setMessage(message, kGreyText);
    alert->setTextTag(kAlertPopupTextTag);
    alert->show();
}

void ZJFillOrderViewController::onRedpacketRuleClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    showRulesAlert(u8(L"红包使用说明"),
                   u8(L"1、订单提交后，抵扣的红包不会退还\n2、红包抵扣是根据其类型做相应抵扣的\n3、红包不可抵扣运费"));
}

void ZJFillOrderViewController::onPointsRuleClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    const std::string share = floatToString(2, m_fillOrderData.usejfratio * 100);
    const std::string ratio = floatToString(2, m_fillOrderData.jfCashRatio);
    showRulesAlert(u8(L"溪贝使用说明"), u8(L"1、溪贝支付不超过每笔订单应付金额的") + share +
                                            u8(L"%\n2、溪贝不可抵扣运费\n3、溪贝抵扣比例为1：") + ratio);
}

// ------------------------------------------------------------ submission

void ZJFillOrderViewController::submitOrder()
{
    if (m_bSubmitted || !m_order.maySend(orderName(), m_pHub))
    {
        return;
    }
    if (m_bSubmitWaits && m_addresses.isChangeWaiting())
    {
        // The order of a tap before waits for the addresses: its answer
        // answers this tap too.
        return;
    }
    m_bSubmitWaits = false;
    // To an address the shop holds: after a change of the addresses the
    // order waits for them (the hub up from now), and looks at its address
    // again.
    const bool waitedBefore = m_addresses.isChangeWaiting();
    if (!m_addresses.mayChange(getView(), [this] { submitOrder(); }, m_pHub))
    {
        m_bSubmitWaits = !waitedBefore && m_addresses.isChangeWaiting();
        return;
    }
    if (m_fillOrderData.address.id == 0)
    {
        ZJToastView::show(getView(), u8(L"请填写收货地址"));
        return;
    }
    if (m_nShopId == -1)
    {
        ZJToastView::show(getView(), u8(L"请选择配送方式"));
        return;
    }
    if (m_nRedpacketId == -1)
    {
        requestAddOrder();
        return;
    }
    CAAlertView* alert = showConfirmAlert(u8(L"提示").c_str(), u8(L"订单提交后，使用的红包将不予返还！").c_str());
    alert->setTarget(this, alertbutton_selector(ZJFillOrderViewController::onSubmitAlertClicked));
    alert->show();
}

void ZJFillOrderViewController::onSubmitAlertClicked(int index)
{
    if (index == 1)
    {
        requestAddOrder();
    }
}

void ZJFillOrderViewController::requestAddOrder()
{
    if (m_bSubmitted || !m_order.maySend(orderName(), m_pHub))
    {
        return;
    }
    if (isOtherMemberSignedIn())
    {
        // Never the lines and the address of one member under another.
        leaveForOtherMember(0.0f);
        return;
    }
    std::string goods;
    const std::vector<ZJProductInShopCartData>& lines = m_fillOrderData.cartGoodsList;
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        if (lines[i].isValid != 1)
        {
            ZJToastView::show(getView(), u8(L"存在失效商品"));
            return;
        }
        if (i != 0)
        {
            goods += ",";
        }
        goods += intToString(lines[i].productId) + "-" + intToString(lines[i].productNum);
    }

    CommonHttpParams params;
    params["receiceId"] = intToString(m_fillOrderData.address.id);
    params["productIdAndCount"] = goods;
    params["isBuyAtOnce"] = m_bBuyAtOnce ? "1" : "0";
    const bool usePoints = m_pPointsSwitch != nullptr && m_pPointsSwitch->isOn();
    params["ifusejf"] = usePoints ? "1" : "0";
    params["paymentType"] = intToString(m_nPayType);
    params["shopId"] = intToString(m_nShopId);
    if (m_nRedpacketId != -1)
    {
        params["redPackageId"] = intToString(m_nRedpacketId);
    }
    params["markText"] = m_pRemarkField != nullptr ? m_pRemarkField->getText() : std::string();
    // A new order, made of cart lines and paid partly with points when the
    // switch is on: every screen's load of the orders, of the cart or of the
    // points out may have been read before it, and what they show is due.
    std::vector<ZJRecordKind> changed = {ZJRecordKind::Orders, ZJRecordKind::CartLines};
    if (usePoints)
    {
        changed.push_back(ZJRecordKind::EarningsAndPoints);
    }
    if (ZJScreenRequest::checkSignedIn(getView()))
    {
        m_order.send(changed, m_pHub,
                     ZJScreenRequest::post(getRequestUrl(ZJRequestAddOrder), ZJScreenRequest::memberParams(params)),
                     orderName());
    }
}

std::string ZJFillOrderViewController::orderName() const
{
    // What is ordered, whichever form orders it: the member, the goods with
    // their options and counts, and whether they are bought at once or
    // from the cart. Not the address, the store, the remark or the red
    // packet, which a second form of the same order may choose anew.
    std::string lines;
    for (const ZJProductInShopCartData& line : m_fillOrderData.cartGoodsList)
    {
        lines += intToString(line.goodsId) + ":" + intToString(line.productId) + "-" + intToString(line.productNum) +
                 ",";
    }
    return ZJOnceChange::nameOf("order", {{"memberId", m_sMemberId},
                                          {"isBuyAtOnce", m_bBuyAtOnce ? "1" : "0"},
                                          {"lines", lines}});
}

void ZJFillOrderViewController::onAddOrderResponse(int* status, const char* body)
{
    // A refusal is shown and the form stays as it is; an outcome not known
    // shows the notice, and the order is not sent again.
    ZJOrderPayInfoData record;
    const ZJOnceChange::Outcome outcome =
        m_order.readReply(status, body, getView(), &parseOrderPayInfoData, &record, m_pHub);
    if (outcome == ZJOnceChange::OtherMember)
    {
        // The member before's order, told to nobody of now: the form, which
        // holds that member's lines and address, leaves.
        leaveForOtherMember(0.0f);
        return;
    }
    if (outcome != ZJOnceChange::Taken)
    {
        return;
    }
    // The order exists now: a second tap would order again.
    m_bSubmitted = true;
    if (m_pSubmitButton != nullptr)
    {
        m_pSubmitButton->setTouchEnabled(false);
    }
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        ZJSubmitOrderSuccessViewController* done = new ZJSubmitOrderSuccessViewController();
        done->setOrderNum(record.orderNum);
        done->setPayAmount(floatToString(2, record.finalMoney));
        done->setOrderId(intToString(record.orderId));
        done->setPaymentType(m_nPayType);
        navigation->pushViewController(done, true);
        done->release();
    }
}

void ZJFillOrderViewController::onOrderUnknownClicked(int index)
{
    (void)index;
    // The pop to the root lets the form go: it lives to the end of this call.
    CAKeepAlive keep(this);
    ZJSubmitOrderSuccessViewController::showAllOrdersOnMineTab();
}
