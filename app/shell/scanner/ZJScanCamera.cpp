#include "app/shell/scanner/ZJScanCamera.h"

#include <algorithm>
#include <cstdlib>

#include "CAKit/basics/CALog.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/support/CAFileHelpers.h"
#include "app/shell/scanner/ZJCaptureSession.h"

using namespace CAKit;

namespace
{

// A picture file larger than this is no camera picture.
const unsigned long kMaxPictureFileBytes = 64ul << 20;

inline unsigned int luma(unsigned int r, unsigned int g, unsigned int b)
{
    // 0.299, 0.587 and 0.114 in 16-bit fixed point.
    return (19595u * r + 38470u * g + 7471u * b + 32768u) >> 16;
}

// A grey value with its coverage over white. premultiplied: grey is
// already multiplied by alpha.
inline unsigned char overWhite(unsigned int grey, unsigned int alpha, bool premultiplied)
{
    if (premultiplied)
    {
        return static_cast<unsigned char>(std::min(255u, grey + (255u - alpha)));
    }
    return static_cast<unsigned char>((grey * alpha + 255u * (255u - alpha) + 127u) / 255u);
}

} // namespace

const char* const ZJScanCamera::kPictureSetting = "ZJ_SCAN_PICTURE";

ZJScanCamera* ZJScanCamera::getInstance()
{
    static ZJScanCamera* instance = new ZJScanCamera();
    return instance;
}

ZJScanCamera::ZJScanCamera()
    : m_uFramesTaken(0)
{
}

ZJScanCamera::~ZJScanCamera()
{
}

bool ZJScanCamera::feedFrame(const ZJCameraFrame& frame)
{
    if (m_sessions.empty() || frame.isEmpty())
    {
        return false;
    }
    ++m_uFramesTaken;
    // A session may stop, or go, while another one reads.
    const std::vector<ZJCaptureSession*> sessions(m_sessions);
    for (ZJCaptureSession* session : sessions)
    {
        if (std::find(m_sessions.begin(), m_sessions.end(), session) == m_sessions.end())
        {
            continue;
        }
        session->retain();
        session->captureFrame(frame);
        session->release();
    }
    return true;
}

bool ZJScanCamera::feedPictureFile(const std::string& path)
{
    ZJCameraFrame frame;
    if (!loadPictureFile(path, &frame))
    {
        return false;
    }
    return feedFrame(frame);
}

bool ZJScanCamera::loadPictureFile(const std::string& path, ZJCameraFrame* frame)
{
    unsigned long length = 0;
    unsigned char* bytes = CAFileHelpers::readRegularFile(path, &length, kMaxPictureFileBytes);
    if (bytes == nullptr)
    {
        return false;
    }
    const bool ok = decodePicture(bytes, length, frame);
    delete[] bytes;
    return ok;
}

bool ZJScanCamera::decodePicture(const unsigned char* data, unsigned long length, ZJCameraFrame* frame)
{
    if (data == nullptr || length == 0 || frame == nullptr)
    {
        return false;
    }
    // Decoding only: no texture is made.
    CAImage* image = new CAImage();
    bool ok = image->decodeImageData(data, length);
    const unsigned char* pixels = image->getData();
    const int width = static_cast<int>(image->getPixelsWide());
    const int height = static_cast<int>(image->getPixelsHigh());
    if (!ok || pixels == nullptr || width <= 0 || height <= 0)
    {
        image->release();
        return false;
    }

    ZJCameraFrame grey(width, height);
    const std::size_t count = grey.pixels.size();
    const bool premultiplied = image->hasPremultipliedAlpha();
    unsigned char* out = grey.pixels.data();
    switch (image->getPixelFormat())
    {
    case CAImagePixelFormat_I8:
        std::copy(pixels, pixels + count, out);
        break;
    case CAImagePixelFormat_AI88:
        for (std::size_t i = 0; i < count; ++i)
        {
            out[i] = overWhite(pixels[2 * i], pixels[2 * i + 1], premultiplied);
        }
        break;
    case CAImagePixelFormat_RGB888:
        for (std::size_t i = 0; i < count; ++i)
        {
            const unsigned char* p = pixels + 3 * i;
            out[i] = static_cast<unsigned char>(luma(p[0], p[1], p[2]));
        }
        break;
    case CAImagePixelFormat_RGBA8888:
        for (std::size_t i = 0; i < count; ++i)
        {
            const unsigned char* p = pixels + 4 * i;
            out[i] = overWhite(luma(p[0], p[1], p[2]), p[3], premultiplied);
        }
        break;
    default:
        ok = false;
        break;
    }
    image->release();
    if (ok)
    {
        *frame = std::move(grey);
    }
    return ok;
}

void ZJScanCamera::attachSession(ZJCaptureSession* session)
{
    if (session == nullptr || std::find(m_sessions.begin(), m_sessions.end(), session) != m_sessions.end())
    {
        return;
    }
    m_sessions.push_back(session);

    const char* picture = std::getenv(kPictureSetting);
    if (picture != nullptr && picture[0] != '\0')
    {
        m_waitingForPicture.push_back(session);
        CAScheduler::scheduleForever(schedule_selector(ZJScanCamera::feedSettingPicture), this, 0.0f);
    }
}

void ZJScanCamera::detachSession(ZJCaptureSession* session)
{
    m_sessions.erase(std::remove(m_sessions.begin(), m_sessions.end(), session), m_sessions.end());
    m_waitingForPicture.erase(std::remove(m_waitingForPicture.begin(), m_waitingForPicture.end(), session),
                              m_waitingForPicture.end());
}

void ZJScanCamera::feedSettingPicture(float)
{
    CAScheduler::unschedule(schedule_selector(ZJScanCamera::feedSettingPicture), this);
    std::vector<ZJCaptureSession*> waiting;
    waiting.swap(m_waitingForPicture);
    if (waiting.empty())
    {
        return;
    }
    const char* setting = std::getenv(kPictureSetting);
    const std::string path = setting != nullptr ? setting : "";
    ZJCameraFrame frame;
    if (path.empty() || !loadPictureFile(path, &frame))
    {
        logMessage("scanner: the camera picture \"%s\" could not be read", path.c_str());
        return;
    }
    for (ZJCaptureSession* session : waiting)
    {
        // Only sessions still running: a stopped one has detached itself.
        if (std::find(m_sessions.begin(), m_sessions.end(), session) == m_sessions.end())
        {
            continue;
        }
        ++m_uFramesTaken;
        session->retain();
        session->captureFrame(frame);
        session->release();
    }
}
