#include "app/cart/ZJChoicePayViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/cart/ZJChooseShopCell.h"
#include "app/cart/ZJRowTag.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace {

const char* const kCellIdentifier = "zjchooseshopcell_identity";
const CAColorRGBA8 kLabel = {68, 68, 68, 255};
const CAColorRGBA8 kConfirmTitle = {154, 154, 154, 255};

CALabel* sectionLabel(const std::string& text, float w, float t)
{
    CALabel* label = CALabel::createWithFrame(DRect(24, 20, w - 48, t));
    label->setText(text);
    label->setFontSize(30);
    label->setColor(kLabel);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    return label;
}

// The shops near the address: the screen's load.
CommonHttpParams nearShopParams(int receiveId)
{
    CommonHttpParams params;
    params["receiveId"] = intToString(receiveId);
    return params;
}

} // namespace

ZJChoicePayViewController::ZJChoicePayViewController()
    : m_pPayButton(nullptr)
    , m_pDeliveryButton(nullptr)
    , m_pTableView(nullptr)
    , m_pHub(nullptr)
    , m_nSelectedIndex(-1)
    , m_pDelegate(nullptr)
    , m_nPayType(1)
    , m_nDeliveryType(0)
    , m_nShopId(-1)
    , m_nReceiveId(0)
    , m_pConfirmButton(nullptr)
{
}

ZJChoicePayViewController::~ZJChoicePayViewController()
{
    releaseViews();
}

void ZJChoicePayViewController::releaseViews()
{
    if (m_pTableView != nullptr)
    {
        m_pTableView->setTableViewDataSource(nullptr);
        m_pTableView->setScrollViewDelegate(nullptr);
    }
    m_pPayButton = nullptr;
    m_pDeliveryButton = nullptr;
    m_pTableView = nullptr;
    m_pHub = nullptr;
    m_pConfirmButton = nullptr;
}

void ZJChoicePayViewController::viewDidLoad()
{
    CAView* view = getView();
    const DExtent size = view->getFrame().size;
    const float w = size.width;
    const float h = size.height;
    view->setColor(ZJPalette::kPageGrey);
    m_pHub = ZJProgressHub::create(view);

    const std::string payTitle = unicode_to_utf8(L"支付方式");
    const std::string deliveryTitle = unicode_to_utf8(L"配送方式");
    const float t = ZJTextMetrics::height(payTitle, 30, w - 48);

    CAScale9ImageView* payPanel = CAScale9ImageView::createWithFrame(DRect(0, 148, w, 170));
    payPanel->setImage(CAImage::create("zj/frame_im_w.png"));
    view->addSubview(payPanel);
    payPanel->addSubview(sectionLabel(payTitle, w, t));
    m_pPayButton = CAButton::createWithFrame(DRect(24, 40 + t, 150, 60), CAButtonTypeCustom);
    m_pPayButton->setTitleForState(CAControlStateAll, unicode_to_utf8(L"在线支付"));
    m_pPayButton->setTitleFontSize(28);
    m_pPayButton->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
    m_pPayButton->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(ZJPalette::kActionRed));
    m_pPayButton->setTag(1);
    m_pPayButton->addTarget(this, control_selector(ZJChoicePayViewController::onPayButtonClicked),
                            CAControlEventTouchUpInside);
    m_pPayButton->setTouchEnabled(false);
    m_pPayButton->setControlState(CAControlStateSelected);
    payPanel->addSubview(m_pPayButton);

    CAScale9ImageView* deliveryPanel = CAScale9ImageView::createWithFrame(DRect(0, 338, w, 170));
    deliveryPanel->setImage(CAImage::create("zj/frame_im_w.png"));
    view->addSubview(deliveryPanel);
    deliveryPanel->addSubview(sectionLabel(deliveryTitle, w, t));
    m_pDeliveryButton = CAButton::createWithFrame(DRect(24, 40 + t, 150, 60), CAButtonTypeCustom);
    m_pDeliveryButton->setTitleForState(CAControlStateAll, unicode_to_utf8(L"门店配送"));
    m_pDeliveryButton->setTitleFontSize(28);
    m_pDeliveryButton->setTitleColorForState(CAControlStateNormal, kLabel);
    m_pDeliveryButton->setTitleColorForState(CAControlStateSelected, ZJPalette::kWhite);
    CAScale9ImageView* normal = CAScale9ImageView::createWithImage(CAImage::create("zj/payanddel_normal.png"));
    m_pDeliveryButton->setBackgroundViewForState(CAControlStateNormal, normal);
    m_pDeliveryButton->setBackgroundViewForState(CAControlStateSelected,
                                                 CAView::createWithColor(ZJPalette::kActionRed));
    m_pDeliveryButton->setTag(0);
    m_pDeliveryButton->addTarget(this, control_selector(ZJChoicePayViewController::onDeliveryButtonClicked),
                                 CAControlEventTouchUpInside);
    m_pDeliveryButton->setTouchEnabled(false);
    m_pDeliveryButton->setControlState(CAControlStateSelected);
    deliveryPanel->addSubview(m_pDeliveryButton);

    m_pTableView = CATableView::createWithFrame(DRect(0, 508, w, h - 508));
    m_pTableView->setTableViewDataSource(this);
    m_pTableView->setScrollViewDelegate(this);
    m_pTableView->setSectionHeaderPinned(false);
    m_pTableView->setSeparatorColor(ZJPalette::kLineGrey);
    m_pTableView->setSeparatorHeight(1);
    m_pTableView->setBackgroundColor(ZJPalette::kPageGrey);
    view->addSubview(m_pTableView);

    ZJNavigationBar* bar = ZJNavigationBar::addBackBar(view, unicode_to_utf8(L"支付配送"),
                                                       ZJScreenNavigation::rootNavigation());

    const std::string confirm = unicode_to_utf8(L"确定");
    const float c = ZJTextMetrics::width(confirm, 30);
    m_pConfirmButton = CAButton::createWithFrame(DRect(w - c - 40, 40, c + 40, 88), CAButtonTypeCustom);
    m_pConfirmButton->setTitleForState(CAControlStateAll, confirm);
    m_pConfirmButton->setTitleFontSize(30);
    m_pConfirmButton->setTitleColorForState(CAControlStateAll, kConfirmTitle);
    m_pConfirmButton->addTarget(this, control_selector(ZJChoicePayViewController::onConfirmClicked),
                                CAControlEventTouchUpInside);
    bar->addSubview(m_pConfirmButton);
}

void ZJChoicePayViewController::viewDidUnload()
{
    CAScheduler::unschedule(schedule_selector(ZJChoicePayViewController::requestNearShops), this);
    releaseViews();
}

void ZJChoicePayViewController::viewDidAppear()
{
    ZJScreenLoad::appear(this, schedule_selector(ZJChoicePayViewController::requestNearShops), m_pHub,
                         getRequestUrl(ZJRequestGetNearShop),
                         ZJScreenRequest::memberParams(nearShopParams(m_nReceiveId)));
}

void ZJChoicePayViewController::viewDidDisappear()
{
    CAScheduler::unschedule(schedule_selector(ZJChoicePayViewController::requestNearShops), this);
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

void ZJChoicePayViewController::requestNearShops(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJChoicePayViewController::requestNearShops), this);
    if (!ZJScreenRequest::isSignedIn())
    {
        return;
    }
    ZJScreenRequest::sendForMember(m_pHub, getView(), getRequestUrl(ZJRequestGetNearShop),
                                   nearShopParams(m_nReceiveId), this,
                                   commonhttpdata_selector(ZJChoicePayViewController::onNearShopsResponse));
}

void ZJChoicePayViewController::onNearShopsResponse(int* status, const char* body)
{
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
    ZJShopDeliveryListData record;
    if (!ZJLoadFailure::readReply(status, body, getView(), &parseShopDeliveryListData, &record))
    {
        return;
    }
    m_shopListData = record;
    if (m_pTableView != nullptr)
    {
        m_pTableView->reloadData();
    }
}

unsigned int ZJChoicePayViewController::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table, (void)section;
    return static_cast<unsigned int>(m_shopListData.shopList.size());
}

unsigned int ZJChoicePayViewController::headerHeightForSection(CATableView* table, unsigned int section)
{
    (void)table, (void)section;
    return 80;
}

CAView* ZJChoicePayViewController::headerViewForSection(CATableView* table, const DExtent& viewSize,
                                                       unsigned int section)
{
    (void)table, (void)section;
    CAView* header = CAView::createWithFrame(DRect(0, 0, viewSize.width, viewSize.height));
    CALabel* label = CALabel::createWithFrame(DRect(0, 0, viewSize.width, viewSize.height));
    label->setText(unicode_to_utf8(L"请选择配送门店"));
    label->setFontSize(30);
    label->setColor(ZJPalette::kMainText);
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    header->addSubview(label);
    header->addSubview(CAView::createWithFrameAndColor(DRect(0, viewSize.height - 1, viewSize.width, 1),
                                                       ZJPalette::kLineGrey));
    return header;
}

unsigned int ZJChoicePayViewController::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table, (void)section;
    if (row >= m_shopListData.shopList.size())
    {
        return 0;
    }
    const ZJShopDelivery& shop = m_shopListData.shopList[row];
    const float W = getView()->getFrame().size.width;
    const std::string text = ZJChooseShopCell::shopText(shop);
    const float th = ZJTextMetrics::height(text, 30, W - 85);
    const float tw = ZJTextMetrics::width(text, 30);
    float height = th + 30;
    if (shop.distance > 0)
    {
        height += 40 + 20;
    }
    if (shop.distance < 1 && tw <= W - 85)
    {
        height = 100;
    }
    return static_cast<unsigned int>(height);
}

CATableViewCell* ZJChoicePayViewController::cellForRow(CATableView* table, const DExtent& cellSize,
                                                       unsigned int section, unsigned int row)
{
    (void)section;
    ZJChooseShopCell* cell = dynamic_cast<ZJChooseShopCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJChooseShopCell::create(kCellIdentifier);
        cell->initCell();
    }
    cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
    if (row >= m_shopListData.shopList.size())
    {
        return cell;
    }
    const ZJShopDelivery& shop = m_shopListData.shopList[row];
    cell->fillCell(shop);
    if (CAControl* button = dynamic_cast<CAControl*>(cell->getSubviewByTag(ZJChooseShopCell::kButtonTag)))
    {
        button->setTextTag(intToString(static_cast<int>(row)));
        button->addTarget(this, control_selector(ZJChoicePayViewController::onShopSelected),
                          CAControlEventTouchUpInside);
    }
    if (CAImageView* mark = dynamic_cast<CAImageView*>(cell->getSubviewByTag(ZJChooseShopCell::kMarkTag)))
    {
        mark->setImage(CAImage::create(shop.shop_id == m_nShopId ? "zj/shopcart_selected_im.png"
                                                                  : "zj/shopcart_unselected_im.png"));
    }
    return cell;
}

void ZJChoicePayViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}

void ZJChoicePayViewController::onShopSelected(CAControl* control, DPoint point)
{
    (void)point;
    const int index = ZJRowTag::rowOf(control, m_shopListData.shopList.size());
    m_nSelectedIndex = index;
    if (index < 0)
    {
        return;
    }
    m_nShopId = m_shopListData.shopList[index].shop_id;
    if (m_pTableView != nullptr)
    {
        m_pTableView->reloadData();
    }
}

void ZJChoicePayViewController::onConfirmClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
    if (m_pDelegate == nullptr)
    {
        return;
    }
    // The marked store of the list as it is now: a reload may have moved
    // it, and a store given by setShopId is marked without a tap.
    const ZJShopDelivery* chosen = nullptr;
    if (m_nShopId != -1)
    {
        for (const ZJShopDelivery& shop : m_shopListData.shopList)
        {
            if (shop.shop_id == m_nShopId)
            {
                chosen = &shop;
                break;
            }
        }
    }
    if (chosen == nullptr)
    {
        ZJToastView::show(getView(), unicode_to_utf8(L"请选择配送门店"));
        return;
    }
    const ZJShopDelivery shop = *chosen;
    m_pDelegate->onChoicePayFinish(m_nPayType, m_nDeliveryType, shop);
    if (CANavigationController* navigation = ZJScreenNavigation::rootNavigation())
    {
        navigation->popViewControllerAnimated(false);
    }
}

void ZJChoicePayViewController::onPayButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
}

void ZJChoicePayViewController::onDeliveryButtonClicked(CAControl* control, DPoint point)
{
    (void)control, (void)point;
}
