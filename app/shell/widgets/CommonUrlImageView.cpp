#include "app/shell/widgets/CommonUrlImageView.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageCache.h"
#include "CAKit/support/CAPercentCoding.h"
#include "app/shell/requests/CommonHttpManager.h"

using namespace CAKit;

namespace
{

const char* const kPlaceholderPicture = "zj/zj_default_im.png";

CAObject* asObject(CommonUrlImageViewDelegate* delegate)
{
    return dynamic_cast<CAObject*>(delegate);
}

} // namespace

CommonUrlImageView* CommonUrlImageView::createWithFrame(const DRect& frame)
{
    CommonUrlImageView* view = new CommonUrlImageView();
    if (view->initWithFrame(frame))
    {
        view->autorelease();
        return view;
    }
    view->release();
    return nullptr;
}

CommonUrlImageView::CommonUrlImageView()
    : m_pDelegate(nullptr)
    , m_nReleaseCache(0)
    , m_pPlaceholder(nullptr)
    , m_bAnswered(false)
{
    m_pPlaceholder = CAImageView::createWithImage(CAImage::create(kPlaceholderPicture));
    addSubview(m_pPlaceholder);
}

CommonUrlImageView::~CommonUrlImageView()
{
    if (CAObject* object = asObject(m_pDelegate))
    {
        object->release();
    }
    m_pDelegate = nullptr;
}

void CommonUrlImageView::layoutPlaceholder(float width, float height)
{
    if (m_pPlaceholder == nullptr)
    {
        return;
    }
    float side = (width - height > 0.001f) ? height : width;
    if (side * 0.75f > 300.0f)
    {
        side *= 0.75f;
    }
    m_pPlaceholder->setCenter(DRect(width * 0.5f, height * 0.5f, side, side));
}

void CommonUrlImageView::setFrame(const DRect& rect)
{
    CAImageView::setFrame(rect);
    layoutPlaceholder(rect.size.width, rect.size.height);
}

void CommonUrlImageView::setCenter(const DRect& rect)
{
    CAImageView::setCenter(rect);
    layoutPlaceholder(rect.size.width, rect.size.height);
}

void CommonUrlImageView::setImage(CAImage* image)
{
    if (image != nullptr && m_pPlaceholder != nullptr && m_pPlaceholder->isVisible())
    {
        m_pPlaceholder->setVisible(false);
    }
    CAImageView::setImage(image);
}

void CommonUrlImageView::asyncFinish(CAObject* image)
{
    CAImageView::asyncFinish(image);
    if (m_nReleaseCache != 0)
    {
        CAImageCache::getInstance()->removeImage(dynamic_cast<CAImage*>(image));
    }
    if (m_pDelegate)
    {
        m_pDelegate->onUrlImageViewLoaded(this);
    }
}

void CommonUrlImageView::setDelegate(CommonUrlImageViewDelegate* delegate)
{
    if (delegate == m_pDelegate)
    {
        return;
    }
    if (CAObject* object = asObject(delegate))
    {
        object->retain();
    }
    if (CAObject* object = asObject(m_pDelegate))
    {
        object->release();
    }
    m_pDelegate = delegate;
}

void CommonUrlImageView::setDefaultImage(const std::string& path)
{
    if (m_pPlaceholder)
    {
        m_pPlaceholder->setImage(CAImage::create(path));
    }
}

std::string CommonUrlImageView::urlDecode(const std::string& text)
{
    return CAPercentCoding::percentDecode(text);
}

void CommonUrlImageView::setUrl(const std::string& url)
{
    const std::string decoded = urlDecode(url);
    const bool changed = decoded != m_sUrl;
    m_sUrl = decoded;
    m_bAnswered = false;
    // Kept alive by the call: a memory hit answers inside it.
    retain();
    CommonHttpManager::getInstance()->getImage(decoded, this, commonhttpimage_selector(CommonUrlImageView::onImageDownloaded),
                                               &m_nReleaseCache);
    if (changed && !m_bAnswered)
    {
        // The last picture belongs to another URL: back to the placeholder.
        CAImageView::setImage(nullptr);
        if (m_pPlaceholder)
        {
            m_pPlaceholder->setVisible(true);
        }
    }
    release();
}

void CommonUrlImageView::onImageDownloaded(CAImage* image, const char* url)
{
    if (url != nullptr && m_sUrl != url)
    {
        return;
    }
    m_bAnswered = true;
    setImage(image);
    if (m_pDelegate)
    {
        m_pDelegate->onUrlImageViewLoaded(this);
    }
}
