#ifndef CAKIT_WIDGETS_CAWEBVIEWIMPL_H
#define CAKIT_WIDGETS_CAWEBVIEWIMPL_H

#include <string>

#include "CAKit/basics/CAObject.h"
#include "CAKit/platform/linux/UIWebViewWrapper.h"

namespace CAKit {

class CAWebView;

// The bridge between a web view and its platform page: it holds the wrapper
// (retained), converts the view's rectangle into platform points, and turns
// the wrapper's callbacks into calls of the web view's delegate.
//
// A process-wide map from wrapper to impl lets a callback find its view:
// each callback looks the impl up there, then its owner view and the
// view's delegate; when any of them is gone the callback does nothing (and
// a navigation is allowed).
class CAWebViewImpl : public CAObject, public UIWebViewWrapperDelegate
{
public:
    explicit CAWebViewImpl(CAWebView* owner);
    // Closes the wrapper (nothing more is reported) and lets it go.
    virtual ~CAWebViewImpl();

    // Pushes the owner's rectangle, in points, to the wrapper.
    virtual void update(float dt) override;
    virtual void setVisible(bool visible);

    UIWebViewWrapper* getWrapper() const { return m_pWrapper; }
    CAWebView* getOwner() const { return m_pOwner; }

    // The impl of a wrapper; null when it has none.
    static CAWebViewImpl* getImpl(UIWebViewWrapper* wrapper);
    // Platform points in one framework unit: screen density / 320 pixels a
    // unit, divided by the screen's pixels per point.
    static float pointsPerUnit();

    // UIWebViewWrapperDelegate
    virtual bool wrapperShouldLoadUrl(UIWebViewWrapper* wrapper, const std::string& url) override;
    virtual void wrapperJsSchemeCalled(UIWebViewWrapper* wrapper, const std::string& url) override;
    virtual void wrapperDidFinishLoading(UIWebViewWrapper* wrapper, const std::string& url) override;
    virtual void wrapperDidFailLoading(UIWebViewWrapper* wrapper, const std::string& url) override;
    virtual void wrapperTitleLoaded(UIWebViewWrapper* wrapper, const std::string& title) override;
    virtual void wrapperFrameChanged(UIWebViewWrapper* wrapper) override;
    virtual void wrapperEditingChanged(UIWebViewWrapper* wrapper, bool editing) override;

private:
    UIWebViewWrapper* m_pWrapper;
    CAWebView* m_pOwner;
};

} // namespace CAKit

#endif // CAKIT_WIDGETS_CAWEBVIEWIMPL_H
