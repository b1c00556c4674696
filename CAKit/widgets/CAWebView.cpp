/*
 * Shows a web page inside the view tree: the constructor makes the impl, which holds the platform
 * wrapper, and init adds an image view for the page's frames and a loading indicator, then
 * schedules update at 60 Hz. Each update pushes the view's rectangle to the wrapper when the
 * screen was redrawn, then pumps the wrapper; the wrapper's callbacks return through the impl as
 * frameChanged and editingChanged. Whether the page shows is decided in one place,
 * updatePageVisibility, from the view's visibility and m_bShowingActivity. Touches are turned into
 * page points and forwarded, and keyboard input is passed straight to the wrapper.
 */
#include "CAKit/widgets/CAWebView.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/platform/linux/CAWebFrameImage.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/widgets/CAActivityIndicatorView.h"
#include "CAKit/widgets/CATextEditing.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAWebViewImpl.h"

namespace CAKit {

// On success the view is autoreleased, so the caller does not own it; when initWithFrame fails it
// is released at once and null is returned.
CAWebView* CAWebView::createWithFrame(const DRect& rect)
{
    CAWebView* view = new CAWebView();
    if (view->initWithFrame(rect))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

// Same as createWithFrame, but the rect's origin is taken as the view's centre.
CAWebView* CAWebView::createWithCenter(const DRect& rect)
{
    CAWebView* view = new CAWebView();
    if (view->initWithCenter(rect))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CAWebView::CAWebView()
    : m_pWebViewDelegate(nullptr)
    , m_pImpl(nullptr)
    , m_pLoadingView(nullptr)
    , m_pPageView(nullptr)
    , m_bShowingActivity(false)
    , m_bEditing(false)
{
    // The impl exists from construction, before init, so every method that calls
    // m_pImpl->getWrapper() may rely on it; the destructor releases it.
    m_pImpl = new CAWebViewImpl(this);
}

CAWebView::~CAWebView()
{
    // Unscheduling first keeps update from running on a view being destroyed; the keyboard is
    // closed only if editingChanged left m_bEditing set.
    CAScheduler::unscheduleAllForTarget(this);
    if (m_bEditing)
    {
        CATextEditing::closeKeyboardOf(this);
    }
    // Releasing the impl erases its wrapper from the map and closes the wrapper, so later engine
    // callbacks no longer reach this view.
    CC_SAFE_RELEASE_NULL(m_pImpl);
}

bool CAWebView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    // The interval is one frame at 60 fps: about 0.0167 s.
    CAScheduler::scheduleForever(schedule_selector(CAWebView::update), this, 1.0f / 60.0f);

    // The page's frames, stretched over the view; hidden until the first.
    m_pPageView = CAImageView::createWithFrame(getBounds());
    // Stretching makes a texture of any size fill the bounds.
    m_pPageView->setImageViewScaleType(CAImageViewScaleType_Stretch);
    // Stays hidden until frameChanged gives it an image.
    m_pPageView->setVisible(false);
    addSubview(m_pPageView);

    // The loading indicator, in the middle, dark, hidden until asked for.
    m_pLoadingView = CAActivityIndicatorView::create();
    const DRect bounds = getBounds();
    // For bounds of 400×300 the indicator's centre is (200, 150).
    m_pLoadingView->setCenterOrigin(DPoint(bounds.size.width / 2, bounds.size.height / 2));
    m_pLoadingView->setStyle(1);
    m_pLoadingView->setVisible(false);
    addSubview(m_pLoadingView);
    return true;
}

void CAWebView::onEnter()
{
    CAView::onEnter();
    // The null check covers an onEnter before init has created the indicator.
    if (!m_bShowingActivity && m_pLoadingView != nullptr)
    {
        m_pLoadingView->stopAnimating();
        m_pLoadingView->setVisible(false);
    }
}

void CAWebView::update(float dt)
{
    // The rectangle, when the screen is redrawn (nothing on it moved while
    // nothing is).
    CAApplication* app = CAApplication::peekApplication();
    if (app != nullptr && app->getRedrawCounter() >= 1)
    {
        m_pImpl->update(dt);
    }
    // Last, the engine's work of this frame and a new frame of the page: a
    // delegate told meanwhile may let this view go, and nothing of it is
    // read after that.
    m_pImpl->getWrapper()->pump();
}

void CAWebView::setVisible(bool visible)
{
    CAView::setVisible(visible);
    updatePageVisibility();
}

// Called from setVisible, showLoadingActivity and frameChanged; for example, view visible, no
// indicator and no image yet gives an impl that is visible but a page view that stays hidden.
void CAWebView::updatePageVisibility()
{
    // The page stays hidden under a loading indicator.
    const bool shown = isVisible() && !m_bShowingActivity;
    m_pImpl->setVisible(shown);
    if (m_pPageView != nullptr)
    {
        // The image is null until the first frame arrives.
        m_pPageView->setVisible(shown && m_pPageView->getImage() != nullptr);
    }
}

bool CAWebView::isCoveredByPage()
{
    // Any one of these gives false: no page view, page view hidden, no image yet, a frame the
    // wrapper reports as not opaque, or an alpha below 1.
    if (m_pPageView == nullptr || !m_pPageView->isVisible() || m_pPageView->getImage() == nullptr ||
        !m_pImpl->getWrapper()->isFrameOpaque() || m_pPageView->getDisplayedAlpha() < 1.0f)
    {
        return false;
    }
    const CAColorRGBA8 tint = m_pPageView->getColor();
    const DRect page = m_pPageView->getFrame();
    const DRect bounds = getBounds();
    // Only a fully white, fully opaque tint counts, and the page's frame must contain the bounds:
    // a frame of (0,0,400,300) over bounds of (0,0,400,300) covers them, while (10,0,400,300) does
    // not.
    return tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255 && page.origin.x <= bounds.origin.x &&
           page.origin.y <= bounds.origin.y && page.size.width >= bounds.size.width &&
           page.size.height >= bounds.size.height;
}

bool CAWebView::isOwnContentVisible()
{
    // Under the page's opaque frame the view's own colour is a full layer
    // of drawing that nobody sees.
    return !isCoveredByPage();
}

// The base resize runs first so getBounds already has the new size; both children then get the
// full bounds, and the null checks cover calls made before init created them.
void CAWebView::setContentSize(const DExtent& size)
{
    CAView::setContentSize(size);
    if (m_pLoadingView != nullptr)
    {
        m_pLoadingView->setFrame(getBounds());
    }
    if (m_pPageView != nullptr)
    {
        m_pPageView->setFrame(getBounds());
    }
}

CAWebViewDelegate* CAWebView::getWebViewDelegate()
{
    return m_pWebViewDelegate;
}

void CAWebView::setWebViewDelegate(CAWebViewDelegate* delegate)
{
    // Stored as a raw pointer and not retained: the owner must keep the delegate alive while the
    // view can call it.
    m_pWebViewDelegate = delegate;
}

// ---------------------------------------------------------------- loading

void CAWebView::loadURL(const std::string& url)
{
    // Results of every load come back later, as delegate calls routed through the impl.
    m_pImpl->getWrapper()->loadUrl(url);
}

void CAWebView::loadFile(const std::string& file)
{
    // When the file utilities resolve nothing (an empty path) the name is passed on unchanged.
    const std::string path = CCFileUtils::getInstance()->resolvePath(file);
    m_pImpl->getWrapper()->loadFile(path.empty() ? file : path);
}

void CAWebView::loadHTMLString(const std::string& html, const std::string& baseUrl)
{
    m_pImpl->getWrapper()->loadHTMLString(html, baseUrl);
}

void CAWebView::stopLoading()
{
    m_pImpl->getWrapper()->stopLoading();
}

void CAWebView::reload()
{
    m_pImpl->getWrapper()->reload();
}

bool CAWebView::canGoBack()
{
    return m_pImpl->getWrapper()->canGoBack();
}

void CAWebView::goBack()
{
    m_pImpl->getWrapper()->goBack();
}

bool CAWebView::canGoForward()
{
    return m_pImpl->getWrapper()->canGoForward();
}

void CAWebView::goForward()
{
    m_pImpl->getWrapper()->goForward();
}

std::string CAWebView::evaluateJS(const std::string& script)
{
    return m_pImpl->getWrapper()->evaluateJS(script);
}

void CAWebView::setJavascriptInterfaceScheme(const std::string& scheme)
{
    m_pImpl->getWrapper()->setJavascriptInterfaceScheme(scheme);
}

void CAWebView::setScalesPageToFit(bool scales)
{
    m_pImpl->getWrapper()->setScalesPageToFit(scales);
}

CAImage* CAWebView::getWebViewImage()
{
    return m_pImpl->getWrapper()->getWebViewImage();
}

void CAWebView::showLoadingActivity(bool show)
{
    // Set before updatePageVisibility, which reads it; m_pLoadingView is used without a null
    // check, so init must have run.
    m_bShowingActivity = show;
    if (show)
    {
        m_pLoadingView->startAnimating();
        m_pLoadingView->setVisible(true);
    }
    else
    {
        m_pLoadingView->stopAnimating();
        m_pLoadingView->setVisible(false);
    }
    updatePageVisibility();
}

// ---------------------------------------------------------------- frames

void CAWebView::frameChanged()
{
    // The wrapper's current frame; null before the engine has drawn one.
    CAWebFrameImage* image = m_pImpl->getWrapper()->getFrameImage();
    if (m_pPageView == nullptr || image == nullptr)
    {
        return;
    }
    // A new size of the texture needs its whole rectangle anew; the same
    // texture with new pixels needs only a redraw.
    if (m_pPageView->getImage() != image || !m_pPageView->getImageRect().size.equals(image->getContentSize()))
    {
        m_pPageView->setImage(image);
    }
    // The first frame makes the page view visible, since it now has an image.
    updatePageVisibility();
    // A redraw is requested every time, even when the texture object is the same, because its
    // pixels have changed.
    m_pPageView->requestRedraw();
}

// ---------------------------------------------------------------- touches

DPoint CAWebView::pagePoint(CATouch* touch)
{
    // With a factor of 0.5, a local point of (100, 50) becomes (50, 25) in the page.
    const DPoint local = convertTouchToViewSpace(touch);
    const float factor = CAWebViewImpl::pointsPerUnit();
    return DPoint(local.x * factor, local.y * factor);
}

bool CAWebView::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)event;
    // No touch is claimed while the indicator covers the page, while the view is hidden, or before
    // the first frame.
    if (m_bShowingActivity || !isVisible() || m_pPageView == nullptr || m_pPageView->getImage() == nullptr)
    {
        return false;
    }
    // The touch's ID keeps several fingers apart in the page.
    m_pImpl->getWrapper()->touch(UIWebViewWrapper::TouchBegan, touch->getID(), pagePoint(touch));
    return true;
}

void CAWebView::touchMoved(CATouch* touch, CAEvent* event)
{
    (void)event;
    // Moves, ends and cancels are forwarded without touchBegan's checks.
    m_pImpl->getWrapper()->touch(UIWebViewWrapper::TouchMoved, touch->getID(), pagePoint(touch));
}

void CAWebView::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)event;
    m_pImpl->getWrapper()->touch(UIWebViewWrapper::TouchEnded, touch->getID(), pagePoint(touch));
}

void CAWebView::touchCancelled(CATouch* touch, CAEvent* event)
{
    (void)event;
    m_pImpl->getWrapper()->touch(UIWebViewWrapper::TouchCancelled, touch->getID(), pagePoint(touch));
}

// ---------------------------------------------------------------- keyboard

void CAWebView::editingChanged(bool editing)
{
    // Set before attaching, because canAttachWithIME returns this flag.
    m_bEditing = editing;
    if (editing)
    {
        attachWithIME();
    }
    else
    {
        detachWithIME();
    }
}

bool CAWebView::attachWithIME()
{
    // The keyboard opens only when the base class agrees to attach.
    if (!CAIMEDelegate::attachWithIME())
    {
        return false;
    }
    CATextEditing::openKeyboard(KeyBoardTypeDefault, KeyBoardReturnTypeDone);
    return true;
}

bool CAWebView::detachWithIME()
{
    if (!CAIMEDelegate::detachWithIME())
    {
        return false;
    }
    CATextEditing::closeKeyboard();
    return true;
}

void CAWebView::insertText(const char* text, int len)
{
    if (text != nullptr && len > 0)
    {
        // Exactly len bytes are copied, so the text need not be null-terminated; null or empty
        // input sends nothing.
        m_pImpl->getWrapper()->insertText(std::string(text, static_cast<std::size_t>(len)));
    }
}

void CAWebView::setMarkedText(const char* text, int len)
{
    // A null text or a len of zero or less sends an empty string as the marked text.
    m_pImpl->getWrapper()->setMarkedText(text != nullptr && len > 0 ? std::string(text, static_cast<std::size_t>(len))
                                                                    : std::string());
}

void CAWebView::deleteBackward()
{
    m_pImpl->getWrapper()->deleteBackward();
}

void CAWebView::keyboardReturn()
{
    m_pImpl->getWrapper()->pressReturn();
}

} // namespace CAKit
