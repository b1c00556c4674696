#include "app/shell/startup/RootWindow.h"

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAKeypadDispatcher.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/home/ZJSearchFilterViewController.h"
#include "app/order/ZJSubmitOrderSuccessViewController.h"
#include "app/shell/startup/ZJMainTabBar.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace {

const char* const kGoodsSpecTag = "goodsspecviewshowtexttag";
const char* const kSearchFilterTag = "searchfilterviewshowtexttag";
const char* const kAlertTag = "alertviewshowtexttag";
const char* const kChangeCountTag = "changecountviewshowtexttag";

// The tab the order list opens on from the order-submitted screen: "我的".
// How long the exit hint shows, and so how long a second press counts.
const float kExitHintSeconds = 1.0f;

} // namespace

RootWindow* RootWindow::create()
{
    RootWindow* window = new RootWindow();
    window->init();
    window->autorelease();
    return window;
}

RootWindow::RootWindow()
    : m_bExitHintShown(false)
    , m_pExitHintToast(nullptr)
{
    if (CAKeypadDispatcher* keypad = CAApplication::getApplication()->getKeypadDispatcher())
    {
        keypad->addDelegate(this);
    }
}

RootWindow::~RootWindow()
{
    // The application may have ended first (its dispatcher with it).
    if (CAApplication* application = CAApplication::peekApplication())
    {
        if (CAKeypadDispatcher* keypad = application->getKeypadDispatcher())
        {
            for (int left = keypad->countHandlersOf(this); left > 0; --left)
            {
                keypad->removeDelegate(this);
            }
        }
    }
    dropExitHintToast();
    // The navigation controller may outlive the window (a bar holds it).
    CANavigationController* navigation = dynamic_cast<CANavigationController*>(getRootViewController());
    if (navigation != nullptr && navigation->getDelegate() == &m_screenStay)
    {
        navigation->setDelegate(nullptr);
    }
}

bool RootWindow::init()
{
    if (!CAWindow::init())
    {
        return false;
    }
    setupMainWindow(this);
    if (CANavigationController* navigation = dynamic_cast<CANavigationController*>(getRootViewController()))
    {
        navigation->setDelegate(&m_screenStay);
    }
    return true;
}

void RootWindow::keyBackClicked()
{
    // Nothing below the window's own popups runs while a modal is up.
    if (closeModalPopup())
    {
        return;
    }
    if (getSubviewByTextTag(kAlertTag) != nullptr || getSubviewByTextTag(kChangeCountTag) != nullptr)
    {
        return;
    }
    CANavigationController* navigation = dynamic_cast<CANavigationController*>(getRootViewController());
    if (navigation == nullptr)
    {
        return;
    }
    const unsigned int count = navigation->getViewControllerCount();
    // A screen that takes the back key itself (registered with the keypad
    // dispatcher, as the fill-order form does while it shows) answers it
    // alone: one press never both asks there and pops here.
    CAViewController* top = navigation->getTopViewController();
    CAApplication* application = CAApplication::peekApplication();
    if (count >= 2 && top != nullptr && application != nullptr &&
        application->getKeypadDispatcher()->countHandlersOf(top) > 0)
    {
        return;
    }
    if (count >= 2)
    {
        if (dynamic_cast<ZJSubmitOrderSuccessViewController*>(navigation->getTopViewController()) != nullptr)
        {
            ZJSubmitOrderSuccessViewController::showAllOrdersOnMineTab();
        }
        else
        {
            navigation->popViewControllerAnimated(false);
        }
    }
    else if (count == 1)
    {
        if (m_bExitHintShown)
        {
            endApplication();
        }
        else
        {
            showExitHint();
        }
    }
    else
    {
        endApplication();
    }
}

void RootWindow::keyMenuClicked()
{
}

void RootWindow::onToastViewFinish()
{
    m_bExitHintShown = false;
    dropExitHintToast();
}

bool RootWindow::closeModalPopup()
{
    CAViewController* modal = getModalViewController();
    if (modal == nullptr)
    {
        return false;
    }
    if (isModalDismissing())
    {
        // Already on its way out.
        return true;
    }
    const std::string& tag = modal->getTextTag();
    if (tag == kGoodsSpecTag)
    {
        modal->getView()->setVisible(false);
        dismissModalViewController(false);
    }
    else if (tag == kSearchFilterTag)
    {
        ZJSearchFilterViewController* filter = dynamic_cast<ZJSearchFilterViewController*>(modal);
        if (filter == nullptr)
        {
            return true;
        }
        if (filter->isConditionViewVisible())
        {
            filter->setConditionViewVisible(false);
        }
        else
        {
            filter->getView()->setVisible(false);
            dismissModalViewController(false);
        }
    }
    return true;
}

void RootWindow::showExitHint()
{
    CAViewController* root = getRootViewController();
    if (root == nullptr)
    {
        return;
    }
    dropExitHintToast();
    const std::string hint = unicode_to_utf8(L"再按一次返回键退出");
    m_pExitHintToast = new ZJToastView(hint.c_str(), 1, false, kExitHintSeconds);
    m_pExitHintToast->scheduleRemove();
    m_pExitHintToast->setDelegate(this);
    root->getView()->addSubview(m_pExitHintToast);
    m_bExitHintShown = true;
}

void RootWindow::dropExitHintToast()
{
    if (m_pExitHintToast == nullptr)
    {
        return;
    }
    ZJToastView* toast = m_pExitHintToast;
    m_pExitHintToast = nullptr;
    if (toast->getDelegate() == this)
    {
        toast->setDelegate(nullptr);
    }
    toast->release();
}

void RootWindow::endApplication()
{
    CAApplication::getApplication()->requestPurge();
}
