#include "app/shell/scanner/ZJCaptureSession.h"

#include <algorithm>
#include <cmath>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "app/shell/scanner/ZJScanCamera.h"

using namespace CAKit;

ZJCaptureSession* ZJCaptureSession::create()
{
    ZJCaptureSession* session = new ZJCaptureSession();
    session->autorelease();
    return session;
}

ZJCaptureSession::ZJCaptureSession()
    : m_pDelegate(nullptr)
    , m_pPreviewView(nullptr)
    , m_previewSize(0.0f, 0.0f)
    , m_bRunning(false)
    , m_uFramesRead(0)
{
}

ZJCaptureSession::~ZJCaptureSession()
{
    stopRunning();
    CC_SAFE_RELEASE(m_pPreviewView);
}

void ZJCaptureSession::setPreviewView(CAImageView* view)
{
    CC_SAFE_RETAIN(view);
    CC_SAFE_RELEASE(m_pPreviewView);
    m_pPreviewView = view;
    if (m_pPreviewView && m_pPreviewView->getImage() == nullptr)
    {
        // Black until the first frame.
        m_pPreviewView->setImage(CAImage::getWhiteImage());
        m_pPreviewView->setColor(makeColorRGBA8(0, 0, 0, 255));
    }
}

DExtent ZJCaptureSession::getPreviewSize()
{
    if (m_pPreviewView)
    {
        return m_pPreviewView->getBounds().size;
    }
    return m_previewSize;
}

void ZJCaptureSession::startRunning()
{
    if (m_bRunning)
    {
        return;
    }
    m_bRunning = true;
    ZJScanCamera::getInstance()->attachSession(this);
}

void ZJCaptureSession::stopRunning()
{
    m_pending.clear();
    CAScheduler::unschedule(schedule_selector(ZJCaptureSession::deliverCodes), this);
    if (!m_bRunning)
    {
        return;
    }
    m_bRunning = false;
    ZJScanCamera::getInstance()->detachSession(this);
}

ZJPixelRect ZJCaptureSession::frameAreaUnder(int frameWidth, int frameHeight, const DExtent& previewSize,
                                             const ZJRectOfInterest& rect)
{
    ZJPixelRect area;
    const double pw = previewSize.width;
    const double ph = previewSize.height;
    if (frameWidth <= 0 || frameHeight <= 0 || !(pw > 0.0) || !(ph > 0.0))
    {
        return area;
    }
    // Aspect fill: the frame scaled to cover the preview, centred.
    const double scale = std::max(pw / frameWidth, ph / frameHeight);
    const double offsetX = (pw - frameWidth * scale) / 2.0;
    const double offsetY = (ph - frameHeight * scale) / 2.0;

    const double x0 = (rect.left * pw - offsetX) / scale;
    const double x1 = ((rect.left + rect.width) * pw - offsetX) / scale;
    const double y0 = (rect.top * ph - offsetY) / scale;
    const double y1 = ((rect.top + rect.height) * ph - offsetY) / scale;
    if (!std::isfinite(x0) || !std::isfinite(x1) || !std::isfinite(y0) || !std::isfinite(y1))
    {
        return area;
    }
    const double left = std::max(std::floor(std::min(x0, x1)), 0.0);
    const double right = std::min(std::ceil(std::max(x0, x1)), static_cast<double>(frameWidth));
    const double top = std::max(std::floor(std::min(y0, y1)), 0.0);
    const double bottom = std::min(std::ceil(std::max(y0, y1)), static_cast<double>(frameHeight));
    if (right <= left || bottom <= top)
    {
        return area;
    }
    area.x = static_cast<int>(left);
    area.y = static_cast<int>(top);
    area.width = static_cast<int>(right - left);
    area.height = static_cast<int>(bottom - top);
    return area;
}

void ZJCaptureSession::captureFrame(const ZJCameraFrame& frame)
{
    if (!m_bRunning || frame.isEmpty())
    {
        return;
    }
    ++m_uFramesRead;
    showFrame(frame);

    const ZJPixelRect area = frameAreaUnder(frame.width, frame.height, getPreviewSize(), m_rectOfInterest);
    std::vector<std::string> codes = m_reader.read(frame, area);
    if (codes.empty())
    {
        return;
    }
    m_pending.push_back(std::move(codes));
    // Reported from the next tick, like the platform's main-queue callback.
    CAScheduler::scheduleForever(schedule_selector(ZJCaptureSession::deliverCodes), this, 0.0f);
}

void ZJCaptureSession::showFrame(const ZJCameraFrame& frame)
{
    if (m_pPreviewView == nullptr)
    {
        return;
    }
    const int limit = CAImage::getMaxTextureSize();
    if (frame.width > limit || frame.height > limit)
    {
        return;
    }
    CAImage* image = CAImage::createWithRawData(frame.pixels.data(), CAImagePixelFormat_I8,
                                                static_cast<unsigned int>(frame.width),
                                                static_cast<unsigned int>(frame.height));
    if (image == nullptr)
    {
        return;
    }
    m_pPreviewView->setImage(image);
    m_pPreviewView->setColor(makeColorRGBA8(255, 255, 255, 255));
}

void ZJCaptureSession::deliverCodes(float)
{
    CAScheduler::unschedule(schedule_selector(ZJCaptureSession::deliverCodes), this);
    // The delegate may stop the session (which empties the list) or let go
    // of it.
    retain();
    while (m_bRunning && !m_pending.empty())
    {
        std::vector<std::string> codes = std::move(m_pending.front());
        m_pending.erase(m_pending.begin());
        if (m_pDelegate)
        {
            m_pDelegate->captureOutputDidOutputMetadataObjects(this, codes);
        }
    }
    release();
}
