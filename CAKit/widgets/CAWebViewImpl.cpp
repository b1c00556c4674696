/*
 * Connects a web view to its platform wrapper. The constructor retains a new wrapper, makes itself
 * its delegate and registers the pair in a process-wide map; the destructor removes the entry
 * before closing and releasing the wrapper. Each wrapper callback finds its view by looking up the
 * wrapper it was passed, then the impl's owner and that owner's delegate, and does nothing when
 * any of these is missing. pointsPerUnit converts framework units into platform points, both for
 * update and for touch points.
 */
#include "CAKit/widgets/CAWebViewImpl.h"

#include <map>

#include "CAKit/support/CADevice.h"
#include "CAKit/widgets/CAWebView.h"

namespace CAKit {

namespace {

// Wrapper to impl, main thread only.
std::map<UIWebViewWrapper*, CAWebViewImpl*>& implMap()
{
    // A function-local static, built on first use.
    static std::map<UIWebViewWrapper*, CAWebViewImpl*> map;
    return map;
}

// The delegate of the view whose wrapper calls; null when any link is gone.
CAWebViewDelegate* delegateOf(UIWebViewWrapper* wrapper, CAWebView** view)
{
    // *view is always written, as null when the chain is broken.
    CAWebViewImpl* impl = CAWebViewImpl::getImpl(wrapper);
    CAWebView* owner = impl != nullptr ? impl->getOwner() : nullptr;
    *view = owner;
    return owner != nullptr ? owner->getWebViewDelegate() : nullptr;
}

} // namespace

CAWebViewImpl::CAWebViewImpl(CAWebView* owner)
    : m_pWrapper(UIWebViewWrapper::webViewWrapper())
    , m_pOwner(owner)
{
    // Kept alive until the destructor releases it.
    m_pWrapper->retain();
    m_pWrapper->setVisible(true);
    m_pWrapper->setDelegate(this);
    m_pWrapper->setHostView(owner);
    // From here on, callbacks carrying this wrapper find this impl.
    implMap()[m_pWrapper] = this;
}

CAWebViewImpl::~CAWebViewImpl()
{
    // Erased before close, so anything the wrapper reports while closing finds no impl and does
    // nothing.
    implMap().erase(m_pWrapper);
    // Whatever the engine still has on its way finds nothing to call.
    m_pWrapper->close();
    m_pWrapper->release();
    m_pWrapper = nullptr;
}

CAWebViewImpl* CAWebViewImpl::getImpl(UIWebViewWrapper* wrapper)
{
    auto found = implMap().find(wrapper);
    return found != implMap().end() ? found->second : nullptr;
}

float CAWebViewImpl::pointsPerUnit()
{
    // Guards against a zero, negative or NaN scale: !(scale > 0) is true for NaN too.
    float scale = getDeviceConfiguration().screenScale;
    if (!(scale > 0.0f))
    {
        scale = 1.0f;
    }
    // A DPI of 320 at scale 2 gives 320 / 320 / 2 = 0.5; a DPI of 480 at scale 1 gives 1.5.
    return getScreenDPI() / 320.0f / scale;
}

void CAWebViewImpl::update(float dt)
{
    (void)dt;
    if (m_pOwner == nullptr)
    {
        return;
    }
    // In world space, so the rectangle matches the view's place on screen.
    const DRect rect = m_pOwner->convertRectToWorldSpace(m_pOwner->getBounds());
    const float factor = pointsPerUnit();
    // With a factor of 0.5, a world rect of (100, 200, 400, 300) is pushed as (50, 100, 200, 150).
    m_pWrapper->setFrameWith_X_Y_Width_Height(rect.origin.x * factor, rect.origin.y * factor,
                                              rect.size.width * factor, rect.size.height * factor);
}

void CAWebViewImpl::setVisible(bool visible)
{
    m_pWrapper->setVisible(visible);
}

bool CAWebViewImpl::wrapperShouldLoadUrl(UIWebViewWrapper* wrapper, const std::string& url)
{
    CAWebView* view = nullptr;
    CAWebViewDelegate* delegate = delegateOf(wrapper, &view);
    // With no delegate the navigation is allowed.
    return delegate == nullptr || delegate->shouldLoadUrl(view, url);
}

void CAWebViewImpl::wrapperJsSchemeCalled(UIWebViewWrapper* wrapper, const std::string& url)
{
    CAWebView* view = nullptr;
    if (CAWebViewDelegate* delegate = delegateOf(wrapper, &view))
    {
        delegate->jsSchemeCalled(view, url);
    }
}

void CAWebViewImpl::wrapperDidFinishLoading(UIWebViewWrapper* wrapper, const std::string& url)
{
    CAWebView* view = nullptr;
    if (CAWebViewDelegate* delegate = delegateOf(wrapper, &view))
    {
        delegate->didFinishLoading(view, url);
    }
}

void CAWebViewImpl::wrapperDidFailLoading(UIWebViewWrapper* wrapper, const std::string& url)
{
    CAWebView* view = nullptr;
    if (CAWebViewDelegate* delegate = delegateOf(wrapper, &view))
    {
        delegate->didFailLoading(view, url);
    }
}

void CAWebViewImpl::wrapperTitleLoaded(UIWebViewWrapper* wrapper, const std::string& title)
{
    CAWebView* view = nullptr;
    if (CAWebViewDelegate* delegate = delegateOf(wrapper, &view))
    {
        delegate->titleLoaded(view, title);
    }
}

void CAWebViewImpl::wrapperFrameChanged(UIWebViewWrapper* wrapper)
{
    // Frame and editing changes need only the owner, not a delegate.
    CAWebViewImpl* impl = getImpl(wrapper);
    if (impl != nullptr && impl->m_pOwner != nullptr)
    {
        impl->m_pOwner->frameChanged();
    }
}

void CAWebViewImpl::wrapperEditingChanged(UIWebViewWrapper* wrapper, bool editing)
{
    CAWebViewImpl* impl = getImpl(wrapper);
    if (impl != nullptr && impl->m_pOwner != nullptr)
    {
        impl->m_pOwner->editingChanged(editing);
    }
}

} // namespace CAKit
