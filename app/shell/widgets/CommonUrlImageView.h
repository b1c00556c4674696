#pragma once

#include <string>

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"

class CommonUrlImageView;

// Told when a URL image view has set a picture.
class CommonUrlImageViewDelegate
{
public:
    virtual ~CommonUrlImageViewDelegate() {}
    virtual void onUrlImageViewLoaded(CommonUrlImageView* view) { (void)view; }
};

// An image view for a picture on the server. It shows a placeholder (a
// square in its middle) until the picture of its URL arrives from memory,
// disk or the network, and shows the placeholder again when it is given
// another URL whose picture is not at hand. An answer for an URL it no
// longer shows is ignored, so a reused cell never shows another row's
// picture.
//
//   CommonUrlImageView* view = CommonUrlImageView::createWithFrame(DRect(0, 0, 200, 200));
//   parent->addSubview(view);
//   view->setUrl("http://host/goods/1.jpg");
class CommonUrlImageView : public CAKit::CAImageView
{
public:
    static CommonUrlImageView* createWithFrame(const CAKit::DRect& frame);

    CommonUrlImageView();
    virtual ~CommonUrlImageView();

    virtual void setFrame(const CAKit::DRect& rect) override;
    virtual void setCenter(const CAKit::DRect& rect) override;
    // A real picture hides the placeholder.
    virtual void setImage(CAKit::CAImage* image) override;
    // The end of setImageAsync: the picture, then (release flag set) out of
    // the memory cache, then the delegate.
    virtual void asyncFinish(CAKit::CAObject* image) override;

    // Retained when it is a framework object.
    virtual CommonUrlImageViewDelegate* getDelegate() { return m_pDelegate; }
    virtual void setDelegate(CommonUrlImageViewDelegate* delegate);
    // The release flag of CommonHttpManager::getImage (0 by default).
    virtual const int& getReleaseCache() { return m_nReleaseCache; }
    virtual void setReleaseCache(const int& releaseCache) { m_nReleaseCache = releaseCache; }
    // The picture callback.
    virtual void onImageDownloaded(CAKit::CAImage* image, const char* url);

    // Shows the picture of url (percent-decoded first).
    void setUrl(const std::string& url);
    const std::string& getUrl() const { return m_sUrl; }
    // The placeholder shows this bundle picture instead.
    void setDefaultImage(const std::string& path);
    CAKit::CAImageView* getPlaceholder() const { return m_pPlaceholder; }

    // Percent-decoding: "%" and two hex digits become that byte; a "%"
    // without two hex digits after it, and "+", stay as they are.
    static std::string urlDecode(const std::string& text);

private:
    void layoutPlaceholder(float width, float height);

    CommonUrlImageViewDelegate* m_pDelegate;
    int m_nReleaseCache;
    std::string m_sUrl;
    CAKit::CAImageView* m_pPlaceholder;
    bool m_bAnswered;
};
