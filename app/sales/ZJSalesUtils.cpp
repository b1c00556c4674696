#include "app/sales/ZJSalesUtils.h"

#include <cctype>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAPullToRefreshView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/common/ZJUtils.h"
#include "app/model/ZJMemberData.h"
#include "app/sales/ZJSalesPageQuery.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJAlertPopup.h"
#include "app/shell/ZJDialogView.h"
#include "app/shell/ZJLoadFailure.h"
#include "app/shell/ZJNavigationBar.h"
#include "app/shell/ZJProgressHub.h"
#include "app/shell/ZJReplyStatus.h"
#include "app/shell/ZJToastView.h"

using namespace CAKit;

namespace
{

const CAColorRGBA8 kPageColor = {242, 242, 242, 255};
const CAColorRGBA8 kLineColor = {208, 208, 208, 255};
const CAColorRGBA8 kEmptyTextColor = {166, 166, 166, 255};
const CAColorRGBA8 kMainText = {90, 88, 88, 255};
const CAColorRGBA8 kButtonColor = {205, 20, 28, 255};
const CAColorRGBA8 kWhite = {255, 255, 255, 255};
const float kFormRowHeight = 100.0f;
const float kLoadDelay = 0.3f;

// A text as atoi reads it: the sign and the significant digits (no leading
// zeros; empty for the value 0).
struct AmountValue
{
    bool negative = false;
    std::string digits;
};

AmountValue readAmount(const std::string& text)
{
    AmountValue value;
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i])))
    {
        ++i;
    }
    if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    {
        value.negative = text[i] == '-';
        ++i;
    }
    while (i < text.size() && text[i] == '0')
    {
        ++i;
    }
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
    {
        value.digits.push_back(text[i]);
        ++i;
    }
    if (value.digits.empty())
    {
        value.negative = false;
    }
    return value;
}

// -1, 0, 1 for the magnitudes of two digit runs without leading zeros.
int compareMagnitudes(const std::string& a, const std::string& b)
{
    if (a.size() != b.size())
    {
        return a.size() < b.size() ? -1 : 1;
    }
    const int order = a.compare(b);
    return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

} // namespace

CANavigationController* ZJSalesUtils::rootNavigationController()
{
    CAApplication* application = CAApplication::getApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    return window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
}

void ZJSalesUtils::scheduleLoad(CAObject* screen, SEL_SCHEDULE loader)
{
    CAScheduler::schedule(loader, screen, 0.0f, 1, kLoadDelay, false);
}

void ZJSalesUtils::stopLoad(CAObject* screen, SEL_SCHEDULE loader, ZJProgressHub* hub)
{
    CAScheduler::unschedule(loader, screen);
    if (hub != nullptr)
    {
        hub->hide();
    }
}

ZJNavigationBar* ZJSalesUtils::addNavigationBar(CAView* view, const std::string& title)
{
    ZJNavigationBar* bar = new ZJNavigationBar(true);
    bar->init();
    bar->setLeftButtonVisible(true, true);
    bar->setTitle(title);
    bar->setNavigationController(rootNavigationController());
    view->addSubview(bar);
    bar->release();
    return bar;
}

CAScrollView* ZJSalesUtils::addFormScrollView(CAView* view)
{
    return ZJNavigationBar::addFormPageBelow(view, kPageColor);
}

CAScale9ImageView* ZJSalesUtils::addFormRow(CAView* parent, float top, const std::string& title, int* titleWidth)
{
    const float w = parent->getFrame().size.width;
    CAScale9ImageView* row = CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png"));
    row->setFrame(DRect(0, top, w, kFormRowHeight));
    parent->addSubview(row);

    const int width = CAFTFontCache::getInstance()->getStringWidth("", 30, title, false, false);
    CALabel* label = CALabel::createWithFrame(DRect(30, 0, static_cast<float>(width + 1), kFormRowHeight));
    label->setFontSize(30);
    label->setColor(kMainText);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    label->setText(title);
    row->addSubview(label);
    if (titleWidth != nullptr)
    {
        *titleWidth = width;
    }
    return row;
}

CAButton* ZJSalesUtils::addFormButton(CAView* parent, float top, const std::string& title)
{
    const float w = parent->getFrame().size.width;
    CAButton* button = CAButton::createWithFrame(DRect(24, top, w - 48, 90), CAButtonTypeCustom);
    button->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(kButtonColor));
    button->setTitleFontSize(34);
    button->setTitleForState(CAControlStateAll, title);
    button->setTitleColorForState(CAControlStateAll, kWhite);
    parent->addSubview(button);
    return button;
}

void ZJSalesUtils::fitFormContent(CAScrollView* scroll, float contentHeight, float visibleHeight)
{
    if (contentHeight - visibleHeight > 0.01f)
    {
        scroll->setScrollContentSize(DExtent(scroll->getFrame().size.width, contentHeight));
        scroll->setBounceVertical(true);
    }
    else
    {
        scroll->setBounceVertical(false);
    }
}

CATableView* ZJSalesUtils::addListTable(CAView* view, const DRect& frame, CATableViewDataSource* dataSource,
                                        CATableViewDelegate* delegate, CAScrollViewDelegate* scrollDelegate)
{
    CATableView* table = CATableView::createWithFrame(frame);
    table->setTableViewDataSource(dataSource);
    table->setTableViewDelegate(delegate);
    table->setScrollViewDelegate(scrollDelegate);
    table->setSectionHeaderPinned(false);
    table->setSectionFooterPinned(false);
    table->setAllowsSelection(true);
    table->setSeparatorColor(kLineColor);
    table->setSeparatorHeight(1);
    table->setBackgroundColor(kPageColor);
    table->setPullFooterView(CAPullToRefreshView::create(CAPullToRefreshView::Footer));
    table->setPullHeaderView(CAPullToRefreshView::create(CAPullToRefreshView::Header));
    view->addSubview(table);
    return table;
}

void ZJSalesUtils::detachTable(CATableView* table)
{
    if (table != nullptr)
    {
        table->setTableViewDataSource(nullptr);
        table->setTableViewDelegate(nullptr);
        table->setScrollViewDelegate(nullptr);
    }
}

bool ZJSalesUtils::wantsNextPage(CATableView* table, CAView* view, const ZJSalesPageQuery& query, bool hasNext)
{
    if (query.isFirstPageOut())
    {
        table->reloadData();
        return false;
    }
    if (!hasNext)
    {
        table->reloadData();
        toast(view, unicode_to_utf8(L"已经是最后一页!"), 1);
        return false;
    }
    return true;
}

CALabel* ZJSalesUtils::addEmptyLabel(CAView* view, const std::string& text)
{
    const float w = view->getFrame().size.width;
    const float h = view->getFrame().size.height;
    const int height = CAFTFontCache::getInstance()->getStringHeight("", 30, text, static_cast<int>(w), 0, true) + 1;
    CALabel* label = CALabel::createWithCenter(DRect(w / 2, h / 2, w, static_cast<float>(height)));
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    label->setFontSize(30);
    label->setColor(kEmptyTextColor);
    label->setText(text);
    view->addSubview(label);
    label->setVisible(false);
    return label;
}

void ZJSalesUtils::sendPage(ZJSalesPageQuery* query, CAViewController* screen, ZJProgressHub* hub, CATableView* table,
                            const std::string& url, const CommonHttpParams& params, CommonHttpDataCallback callback)
{
    query->begin(url, params);
    if (CommonHttpManager::getInstance()->sendPost(url, params, screen, callback, false))
    {
        hub->show();
    }
    else
    {
        hub->hide();
        table->reloadData();
    }
}

bool ZJSalesUtils::startPageReply(ZJSalesPageQuery* query, CATableView* table, ZJProgressHub* hub, CAView* parent,
                                  const int* status, const char* body)
{
    if (!query->takeAnswer() || table == nullptr)
    {
        return false;
    }
    if (!readReply(hub, parent, status, body))
    {
        table->reloadData();
        return false;
    }
    return true;
}

void ZJSalesUtils::refusePage(CATableView* table, CAView* parent, const ZJDataStructure& record)
{
    table->reloadData();
    showRefusal(parent, record);
}

void ZJSalesUtils::showRows(CATableView* table, CALabel* emptyLabel, bool empty)
{
    emptyLabel->setVisible(empty);
    table->setVisible(!empty);
    table->reloadData();
}

CALabel* ZJSalesUtils::makeCellLabel(int tag, int fontSize, const CAColorRGBA8& colour, CATextAlignment alignment)
{
    CALabel* label = CALabel::createWithFrame(DRect(0, 0, 0, 0));
    label->setTag(tag);
    label->setFontSize(fontSize);
    label->setColor(colour);
    label->setTextAlignment(alignment);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    return label;
}

float ZJSalesUtils::textWidth(int fontSize, const std::string& text)
{
    return static_cast<float>(CAFTFontCache::getInstance()->getStringWidth("", fontSize, text, false, false) + 1);
}

void ZJSalesUtils::toast(CAView* parent, const std::string& text, int position)
{
    // A bubble without a word in it tells the member nothing.
    if (text.empty())
    {
        return;
    }
    ZJToastView::show(parent, text, position, 1.0f);
}

CommonHttpParams ZJSalesUtils::memberParams()
{
    CommonHttpParams params;
    params["memberId"] = g_memberData.memberId;
    params["token"] = g_memberData.token;
    return params;
}

void ZJSalesUtils::loadForMember(CAViewController* screen, ZJProgressHub* hub, const std::string& url,
                                 CommonHttpDataCallback callback)
{
    if (screen == nullptr || hub == nullptr)
    {
        return;
    }
    if (g_memberData.memberId.empty())
    {
        toast(screen->getView(), unicode_to_utf8(L"你未登录!!!"));
        return;
    }
    post(screen, hub, url, memberParams(), callback);
}

void ZJSalesUtils::post(CAViewController* screen, ZJProgressHub* hub, const std::string& url,
                        const CommonHttpParams& params, CommonHttpDataCallback callback)
{
    if (CommonHttpManager::getInstance()->sendPost(url, params, screen, callback, false))
    {
        hub->show();
    }
}

void ZJSalesUtils::confirmForMember(CAViewController* screen, const std::string& question,
                                    SEL_CAAlertBtnEvent selector)
{
    if (g_memberData.memberId.empty())
    {
        toast(screen->getView(), unicode_to_utf8(L"你未登录!!!"));
        return;
    }
    CAAlertView* alert = showConfirmAlert(unicode_to_utf8(L"提示").c_str(), question.c_str());
    alert->setTarget(screen, selector);
    alert->show();
}

bool ZJSalesUtils::readReply(ZJProgressHub* hub, CAView* parent, const int* status, const char* body)
{
    return hub != nullptr && ZJReplyStatus::hasBody(status, body, parent, hub);
}

void ZJSalesUtils::showRefusal(CAView* parent, const ZJDataStructure& record)
{
    ZJLoadFailure::acceptRecord(record, parent);
}

void ZJSalesUtils::closeWithToast(CAViewController* screen, const std::string& text)
{
    CANavigationController* navigation = rootNavigationController();
    if (navigation != nullptr && navigation->getTopViewController() == screen)
    {
        toast(navigation->getView(), text);
        navigation->popViewControllerAnimated(false);
    }
}

int ZJSalesUtils::compareAmounts(const std::string& a, const std::string& b)
{
    const AmountValue x = readAmount(a);
    const AmountValue y = readAmount(b);
    if (x.negative != y.negative)
    {
        return x.negative ? -1 : 1;
    }
    const int magnitude = compareMagnitudes(x.digits, y.digits);
    return x.negative ? -magnitude : magnitude;
}

bool ZJSalesUtils::isZeroAmount(const std::string& text)
{
    return readAmount(text).digits.empty();
}

std::string ZJSalesUtils::amountRefusal(const std::string& amount, int earnings)
{
    if (!isDigitString(amount))
    {
        return unicode_to_utf8(L"含有非法字符!");
    }
    // "0", "00", ...: nothing to exchange.
    if (isZeroAmount(amount))
    {
        return unicode_to_utf8(L"数量为空!");
    }
    if (compareAmounts(amount, intToString(earnings)) > 0)
    {
        return unicode_to_utf8(L"大于现有收益!");
    }
    return std::string();
}

void ZJSalesUtils::openFieldDialog(ZJDialogView* dialog, const std::string& title, CATextField* field)
{
    dialog->setVisible(true);
    dialog->setTitle(title);
    dialog->setPlaceHolder(field->getPlaceHolder());
    dialog->setText(field->getText());
    dialog->setDialogType(ZJDialogView::kTypeText);
}
