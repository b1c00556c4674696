#include "app/order/ZJOrderTrackViewController.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "app/common/ZJRequestType.h"
#include "app/order/ZJOrderActions.h"
#include "app/shell/kit/ZJFormPage.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"

using namespace CAKit;

namespace
{

const char* const kLine = "zj/delivery_line_im.png";

const CAColorRGBA8 kTimeText = {102, 102, 102, 255};
const CAColorRGBA8 kSeparator = {184, 183, 183, 255};

void addPicture(CAView* row, const char* path, const DRect& frame)
{
    CAScale9ImageView* picture = CAScale9ImageView::createWithImage(CAImage::create(path));
    if (picture == nullptr)
    {
        return;
    }
    picture->setFrame(frame);
    row->addSubview(picture);
}

} // namespace

ZJOrderTrackViewController::ZJOrderTrackViewController()
    : m_bLogisticsMode(false)
    , m_pScrollView(nullptr)
{
}

ZJOrderTrackViewController::~ZJOrderTrackViewController()
{
}

void ZJOrderTrackViewController::viewDidLoad()
{
    CAView* view = getView();

    m_requests.setHub(ZJProgressHub::create(view));

    m_pScrollView = ZJFormPage::addBelowBar(view, ZJPalette::kWhite);

    ZJScreenNavigation::addBackBar(view, m_bLogisticsMode ? "物流详情" : "订单跟踪");
}

void ZJOrderTrackViewController::viewDidUnload()
{
    CAScheduler::unschedule(schedule_selector(ZJOrderTrackViewController::requestOrderTrack), this);
    m_pScrollView = nullptr;
    m_requests.setHub(nullptr);
}

void ZJOrderTrackViewController::viewDidAppear()
{
    m_requests.appear(this, schedule_selector(ZJOrderTrackViewController::requestOrderTrack),
                      getRequestUrl(ZJRequestGetOrderTrack), ZJOrderActions::orderParams(m_sOrderId));
}

void ZJOrderTrackViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJOrderTrackViewController::requestOrderTrack), m_requests.getHub());
}

void ZJOrderTrackViewController::requestOrderTrack(float dt)
{
    (void)dt;
    if (ZJOrderActions::startLoad(this, schedule_selector(ZJOrderTrackViewController::requestOrderTrack),
                                  m_pScrollView != nullptr))
    {
        ZJOrderActions::sendOrderRequest(ZJRequestGetOrderTrack, m_sOrderId, this,
                                         commonhttpdata_selector(ZJOrderTrackViewController::onOrderTrackReply),
                                         m_requests);
    }
}

void ZJOrderTrackViewController::onOrderTrackReply(int* status, const char* body)
{
    ZJOrderTrackListData reply;
    if (!ZJOrderActions::readLoadReply(status, body, getView(), &parseOrderTrackListData, &reply, m_requests))
    {
        return;
    }
    m_trackListData = reply;
    if (m_pScrollView != nullptr)
    {
        m_pScrollView->removeAllSubviews();
    }
    buildTrackList();
}

void ZJOrderTrackViewController::buildTrackList()
{
    if (m_pScrollView == nullptr)
    {
        return;
    }
    const float width = getView()->getFrame().size.width;
    const float noteLimit = static_cast<float>(static_cast<int>(std::max(0.0f, width - 116)));
    float top = 0.0f;
    const std::vector<ZJOrderTrackData>& steps = m_trackListData.orderTrackList;
    for (std::size_t i = 0; i < steps.size(); ++i)
    {
        const bool first = i == 0;
        const ZJOrderTrackData& step = steps[i];
        const float noteWidth = std::min(ZJTextMetrics::width(step.note, 30), noteLimit);
        const float noteHeight = ZJTextMetrics::height(step.note, 30, noteWidth);
        const float noteTop = first ? 48.0f : 30.0f;
        const float rowHeight = noteHeight + noteTop + 70.0f;

        CAView* row = CAView::createWithFrame(DRect(0, top, width, rowHeight));
        m_pScrollView->addSubview(row);

        CALabel* note = CALabel::createWithFrame(DRect(94, noteTop, noteWidth, noteHeight));
        note->setFontSize(30);
        note->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        note->setColor(first ? ZJPalette::kRed : ZJPalette::kMainText);
        note->setText(step.note);
        row->addSubview(note);

        CALabel* time = CALabel::createWithFrame(DRect(94, noteTop + noteHeight + 10, std::max(0.0f, width - 116), 50));
        time->setFontSize(24);
        time->setColor(kTimeText);
        time->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        time->setText(step.createTime);
        row->addSubview(time);

        row->addSubview(
            CAView::createWithFrameAndColor(DRect(82, rowHeight - 1, std::max(0.0f, width - 104), 1), kSeparator));
        if (first)
        {
            addPicture(row, "zj/delivery_selected_im.png", DRect(26, 58, 29, 29));
            addPicture(row, kLine, DRect(40, 87, 3, rowHeight - 87));
        }
        else
        {
            addPicture(row, kLine, DRect(40, 0, 3, 42));
            addPicture(row, "zj/delivery_unselected_im.png", DRect(30, 42, 23, 23));
            addPicture(row, kLine, DRect(40, 65, 3, rowHeight - 65));
        }
        top += rowHeight;
    }
    m_pScrollView->setScrollContentSize(DExtent(width, top + 48));
}
