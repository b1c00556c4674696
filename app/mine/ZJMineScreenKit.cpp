#include "app/mine/ZJMineScreenKit.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAFTFontCache.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/widgets/CAControl.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CATextView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJNavigationBar.h"
#include "app/shell/ZJNoLoginHandler.h"
#include "app/shell/ZJProgressHub.h"
#include "app/shell/ZJLoadFailure.h"
#include "app/shell/ZJReplyStatus.h"
#include "app/shell/ZJScrollHold.h"
#include "app/shell/ZJToastView.h"

using namespace CAKit;

const CAColorRGBA8 ZJMineScreenKit::kPageGrey = {242, 242, 242, 255};
const CAColorRGBA8 ZJMineScreenKit::kMainText = {90, 88, 88, 255};
const CAColorRGBA8 ZJMineScreenKit::kMinorText = {154, 154, 154, 255};
const CAColorRGBA8 ZJMineScreenKit::kLineGrey = {208, 208, 208, 255};
const CAColorRGBA8 ZJMineScreenKit::kWhite = {255, 255, 255, 255};
const CAColorRGBA8 ZJMineScreenKit::kRed = {255, 0, 0, 255};
const float ZJMineScreenKit::kBarHeight = 128.0f;

const char* const ZJMineScreenKit::kTimeoutText = "网络请求超时!";
const char* const ZJMineScreenKit::kNotSignedInText = "你未登录!!!";
const char* const ZJMineScreenKit::kLastPageText = "已经是最后一页!";

namespace
{

template <class Interface>
bool belongsTo(Interface* part, const void* owner)
{
    return part != nullptr && dynamic_cast<const void*>(part) == owner;
}

void detachView(CAView* view, const void* owner, CAObject* ownerObject)
{
    if (CAControl* control = dynamic_cast<CAControl*>(view))
    {
        const CAControlEvents events[] = {CAControlEventTouchDown,         CAControlEventTouchMoved,
                                          CAControlEventTouchMovedOutside, CAControlEventTouchUpInside,
                                          CAControlEventTouchUpOutside,    CAControlEventValueChanged,
                                          CAControlEventTouchLongPress,    CAControlEventTouchCancelled};
        for (CAControlEvents event : events)
        {
            if (control->getTarget(event) == ownerObject)
            {
                control->removeTarget(ownerObject, nullptr, event);
            }
        }
    }
    if (CATableView* table = dynamic_cast<CATableView*>(view))
    {
        if (belongsTo(table->getTableViewDataSource(), owner))
        {
            table->setTableViewDataSource(nullptr);
        }
        if (belongsTo(table->getTableViewDelegate(), owner))
        {
            table->setTableViewDelegate(nullptr);
        }
    }
    if (CAScrollView* scroll = dynamic_cast<CAScrollView*>(view))
    {
        if (belongsTo(scroll->getScrollViewDelegate(), owner))
        {
            scroll->setScrollViewDelegate(nullptr);
        }
    }
    if (CATextField* field = dynamic_cast<CATextField*>(view))
    {
        if (belongsTo(field->getTextFieldDelegate(), owner))
        {
            field->setTextFieldDelegate(nullptr);
        }
    }
    if (CATextView* text = dynamic_cast<CATextView*>(view))
    {
        if (belongsTo(text->getTextViewDelegate(), owner))
        {
            text->setTextViewDelegate(nullptr);
        }
    }
    // A copy: nothing here changes the tree, but the walk must not depend
    // on it.
    const CAVector<CAView*> subviews = view->getSubviews();
    for (CAView* subview : subviews)
    {
        detachView(subview, owner, ownerObject);
    }
}

} // namespace

CANavigationController* ZJMineScreenKit::rootNavigation()
{
    CAApplication* application = CAApplication::peekApplication();
    CAWindow* window = application != nullptr ? application->getRootWindow() : nullptr;
    return window != nullptr ? dynamic_cast<CANavigationController*>(window->getRootViewController()) : nullptr;
}

void ZJMineScreenKit::pushScreen(CAViewController* screen, bool animated)
{
    if (screen == nullptr)
    {
        return;
    }
    if (CANavigationController* navigation = rootNavigation())
    {
        navigation->pushViewController(screen, animated);
    }
    screen->release();
}

bool ZJMineScreenKit::isTopScreen(CAViewController* screen)
{
    CANavigationController* navigation = rootNavigation();
    return screen != nullptr && navigation != nullptr && navigation->getTopViewController() == screen;
}

bool ZJMineScreenKit::popIfTop(CAViewController* screen)
{
    if (!isTopScreen(screen))
    {
        return false;
    }
    rootNavigation()->popViewControllerAnimated(false);
    return true;
}

bool ZJMineScreenKit::isSignedIn()
{
    return !g_memberData.memberId.empty();
}

CommonHttpParams ZJMineScreenKit::memberParams()
{
    CommonHttpParams params;
    params["memberId"] = g_memberData.memberId;
    params["token"] = g_memberData.token;
    return params;
}

bool ZJMineScreenKit::sendWithHub(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                                  CAObject* target, CommonHttpDataCallback callback)
{
    hub->show();
    const bool sent = CommonHttpManager::getInstance()->sendPost(url, params, target, callback, false);
    if (!sent)
    {
        hub->hide();
    }
    return sent;
}

void ZJMineScreenKit::toast(CAView* parent, const std::string& text, int position)
{
    ZJToastView::show(parent, text, position);
}

bool ZJMineScreenKit::checkStatus(int* status, const char* body, CAView* toastParent)
{
    return ZJReplyStatus::hasBody(status, body, toastParent) && body[0] != '\0';
}

bool ZJMineScreenKit::checkErrorCode(const ZJDataStructure& record, CAView* toastParent)
{
    return ZJLoadFailure::acceptRecord(record, toastParent);
}

bool ZJMineScreenKit::isAnswering(const std::string& url, const CommonHttpParams& params)
{
    CommonHttpManager* manager = CommonHttpManager::getInstance();
    if (manager->getAnsweredRequest() == nullptr)
    {
        return true;
    }
    return manager->isAnswering(url, params);
}

std::string ZJMineScreenKit::answeredParam(const std::string& name)
{
    const CommonHttpRequestInfo* info = CommonHttpManager::getInstance()->getAnsweredRequest();
    if (info == nullptr)
    {
        return std::string();
    }
    CommonHttpParams::const_iterator found = info->params.find(name);
    return found != info->params.end() ? found->second : std::string();
}

float ZJMineScreenKit::textWidth(int fontSize, const std::string& text)
{
    return static_cast<float>(CAFTFontCache::getInstance()->getStringWidth("", fontSize, text, false, false) + 1);
}

float ZJMineScreenKit::textHeight(int fontSize, const std::string& text, float width)
{
    return static_cast<float>(
        CAFTFontCache::getInstance()->getStringHeight("", fontSize, text, static_cast<int>(width), 0, true) + 1);
}

CALabel* ZJMineScreenKit::makeLabel(const DRect& frame, int fontSize, const CAColorRGBA8& color, int textAlignment,
                                    int verticalAlignment, const std::string& text)
{
    CALabel* label = CALabel::createWithFrame(frame);
    label->setFontSize(fontSize);
    label->setColor(color);
    label->setTextAlignment(static_cast<CATextAlignment>(textAlignment));
    label->setVerticalTextAlignment(static_cast<CAVerticalTextAlignment>(verticalAlignment));
    if (!text.empty())
    {
        label->setText(text);
    }
    return label;
}

ZJNavigationBar* ZJMineScreenKit::addBackBar(CAView* parent, const std::string& title)
{
    return ZJNavigationBar::addBackBar(parent, title, rootNavigation());
}

CAView* ZJMineScreenKit::makeLine(const DRect& frame, const CAColorRGBA8& color)
{
    CAView* line = CAView::createWithFrame(frame);
    line->setColor(color);
    return line;
}

void ZJMineScreenKit::scheduleLoad(CAObject* screen, SEL_SCHEDULE load)
{
    CAScheduler::schedule(load, screen, 0.0f, 1, 0.3f, false);
}

void ZJMineScreenKit::cancelLoad(CAObject* screen, SEL_SCHEDULE load, ZJProgressHub* hub)
{
    CAScheduler::unschedule(load, screen);
    hideHub(hub);
}

void ZJMineScreenKit::hideHub(ZJProgressHub* hub)
{
    if (hub != nullptr)
    {
        hub->hide();
    }
}

CATableView* ZJMineScreenKit::makeListTable(const DExtent& size, CATableViewDelegate* delegate,
                                            CATableViewDataSource* dataSource)
{
    CATableView* table = CATableView::createWithFrame(DRect(0, kBarHeight, size.width, size.height - kBarHeight));
    table->setTableViewDelegate(delegate);
    table->setTableViewDataSource(dataSource);
    return table;
}

void ZJMineScreenKit::endPullRefresh(CAScrollView* scrollView)
{
    if (scrollView == nullptr)
    {
        return;
    }
    scrollView->layoutPullViews();
    scrollView->startDeceleration();
}

void ZJMineScreenKit::detachOwner(CAObject* owner, CAView* root)
{
    if (owner == nullptr || root == nullptr)
    {
        return;
    }
    detachView(root, dynamic_cast<const void*>(owner), owner);
}
