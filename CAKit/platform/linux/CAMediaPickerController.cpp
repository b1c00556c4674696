/*
 * Runs one image picker per controller on this host. presentPicker turns off touch dispatch and
 * hands the controller to CAMediaPickerHost, which keeps it retained while it is open. An answer,
 * a file or a cancel, is queued and then taken in on a later pass of the main thread's queue
 * through takeAnswer. A file is loaded, made upright, passed to the subclass's preparePicture,
 * turned into a CAImage through JPEG and given to the sender. Every ending goes through
 * dismissPicker, which gives touch dispatch back and lets the host release the controller. A
 * file-scope list of live controllers lets queued answers find their controller by id, and lets
 * withdrawSender find a sender's controllers.
 */
#include "CAKit/platform/linux/CAMediaPickerController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

#include "CAKit/basics/CALog.h"
#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/platform/linux/CAMediaDelegate.h"
#include "CAKit/platform/linux/CAMediaPickerHost.h"
#include "CAKit/support/CAFileHelpers.h"

namespace CAKit {

namespace {

// Every controller alive, so that a sender that goes away can be taken off
// all of them, and so that a queued answer finds its controller (or finds
// it gone).
std::vector<CAMediaPickerController*>& liveControllers()
{
    // Allocated once and never freed, so a controller destroyed during static teardown at exit
    // still has a vector to remove itself from.
    static std::vector<CAMediaPickerController*>* live = new std::vector<CAMediaPickerController*>();
    return *live;
}

// A linear search by object id. It returns null when the controller was destroyed after its answer
// was queued, and that is how a queued callback detects it.
CAMediaPickerController* findLive(unsigned int objectId)
{
    for (CAMediaPickerController* controller : liveControllers())
    {
        if (controller->getObjectId() == objectId)
        {
            return controller;
        }
    }
    return nullptr;
}

// One output pixel's share of the source along one axis.
struct Taps {
    // Index of the first source pixel read; weights[k] applies to source pixel first + k.
    unsigned int first = 0;
    std::vector<float> weights;
};

// Area averaging when shrinking, linear interpolation between pixel
// centres when growing.
std::vector<Taps> resampleTaps(unsigned int from, unsigned int to)
{
    std::vector<Taps> taps(to);
    // Source pixels per output pixel: shrinking 4 to 2 gives 2.0, and growing 2 to 4 gives 0.5.
    const double ratio = static_cast<double>(from) / to;
    for (unsigned int i = 0; i < to; ++i)
    {
        Taps& t = taps[i];
        if (ratio >= 1.0)
        {
            // Output pixel i covers the source span [i*ratio, (i+1)*ratio). Each source pixel is
            // weighted by its overlap divided by ratio, so the weights sum to 1. For 3 to 2 (ratio
            // 1.5), pixel 0 spans [0, 1.5), which gives 1/1.5 = 0.667 to source 0 and 0.5/1.5 =
            // 0.333 to source 1.
            const double start = i * ratio;
            // Clamped so that float error on the last output pixel cannot reach past the end of
            // the source.
            const double end = std::min(static_cast<double>(from), (i + 1) * ratio);
            const unsigned int first = static_cast<unsigned int>(start);
            t.first = first;
            for (unsigned int j = first; j < from && j < end; ++j)
            {
                const double overlap = std::min(end, j + 1.0) - std::max(start, static_cast<double>(j));
                t.weights.push_back(static_cast<float>(overlap / ratio));
            }
        }
        else
        {
            // The centre of output pixel i is mapped into source coordinates, then clamped between
            // the first and last source centres. For 2 to 4, pixel 1 gives x = 1.5*0.5 - 0.5 =
            // 0.25, so 0.75 goes to source 0 and 0.25 to source 1. Pixel 3 gives 1.25, clamped to
            // 1.0, so only source 1 is read.
            double x = (i + 0.5) * ratio - 0.5;
            x = std::max(0.0, std::min(x, from - 1.0));
            const unsigned int j = static_cast<unsigned int>(x);
            const float frac = static_cast<float>(x - j);
            t.first = j;
            t.weights.push_back(1.0f - frac);
            // When j is the last source pixel, the clamp has made frac 0, so leaving out the
            // second tap loses nothing and never reads past the row.
            if (j + 1 < from)
            {
                t.weights.push_back(frac);
            }
        }
    }
    return taps;
}

unsigned char toByte(float value)
{
    // Rounds to the nearest value and clamps to 0..255, so a filter overshoot of 255.6 gives 255
    // and -0.4 gives 0.
    const long v = std::lround(value);
    return static_cast<unsigned char>(v < 0 ? 0 : (v > 255 ? 255 : v));
}

// The extension of an album copy, by the picture's first bytes.
const char* extensionFor(CAImageType type)
{
    // An unrecognised type yields an empty extension, so the album name then has no extension.
    switch (type)
    {
    case CAImageType_JPEG:
        return ".jpg";
    case CAImageType_PNG:
        return ".png";
    case CAImageType_GIF:
        return ".gif";
    case CAImageType_TIFF:
        return ".tiff";
    case CAImageType_WEBP:
        return ".webp";
    default:
        return "";
    }
}

bool pathTaken(const std::string& path)
{
    struct stat info;
    // lstat treats any directory entry as taken, including a symbolic link whose target is
    // missing, so a name is never written over such an entry.
    return ::lstat(path.c_str(), &info) == 0;
}

} // namespace

CAMediaPickerController::CAMediaPickerController()
    : m_pSender(nullptr)
    , m_bOpen(false)
    , m_bAllowsEditing(false)
    , m_bViewInGLView(false)
    , m_pSuspendedDispatcher(nullptr)
    , m_eAnswer(AnswerNone)
    , m_iAnswerOrientation(0)
    , m_uAnswerSerial(0)
{
    // Registered from construction on, so withdrawSender and queued answers see the controller
    // whether or not a picker is open.
    liveControllers().push_back(this);
}

CAMediaPickerController::~CAMediaPickerController()
{
    std::vector<CAMediaPickerController*>& live = liveControllers();
    // Removed from the list first, so an answer queued before destruction finds nothing when it
    // looks up this id.
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    // The host keeps an open picker alive, so this is only a safety net.
    if (m_pSuspendedDispatcher != nullptr)
    {
        m_pSuspendedDispatcher->setDispatchEnabled(true);
        m_pSuspendedDispatcher->release();
        m_pSuspendedDispatcher = nullptr;
    }
}

const char* CAMediaPickerController::getSourceName() const
{
    return getSource() == SourceCamera ? "camera" : "album";
}

void CAMediaPickerController::viewDidLoad()
{
    m_bViewInGLView = true;
}

void CAMediaPickerController::presentPicker(bool allowsEditing)
{
    // A second open while the picker is on screen is ignored. The host therefore never holds the
    // controller twice, and only one dispatcher suspension is outstanding.
    if (m_bOpen)
    {
        logMessage("the %s picker is open already", getSourceName());
        return;
    }
    viewDidLoad();
    // m_bOpen is set before pickerOpened below. In settings mode the host answers from inside that
    // call, and scheduleAnswer refuses a picker that is not open.
    m_bOpen = true;
    m_bAllowsEditing = allowsEditing;
    CAMediaPickerHost::log(std::string("open ") + getSourceName() + (allowsEditing ? " editing" : ""));
    // No touches reach the framework while the picker covers it.
    if (CAApplication* application = CAApplication::peekApplication())
    {
        if (CATouchDispatcher* dispatcher = application->getTouchDispatcher())
        {
            // Retained so that the same dispatcher can be re-enabled and released at close, even
            // if the application later hands out a different one.
            dispatcher->retain();
            dispatcher->setDispatchEnabled(false);
            m_pSuspendedDispatcher = dispatcher;
        }
    }
    // The last step: the host retains the controller here and may queue its answer.
    CAMediaPickerHost::pickerOpened(this);
}

void CAMediaPickerController::dismissPicker()
{
    if (!m_bOpen)
    {
        return;
    }
    m_bOpen = false;
    m_bViewInGLView = false;
    // Clearing the answer and bumping the serial makes any answer still in the queue fail the
    // serial check in scheduleAnswer's callback.
    m_eAnswer = AnswerNone;
    ++m_uAnswerSerial;
    CAMediaPickerHost::log(std::string("close ") + getSourceName());
    if (m_pSuspendedDispatcher != nullptr)
    {
        // The member is cleared before the dispatcher is re-enabled, so the destructor cannot
        // restore or release it a second time.
        CATouchDispatcher* dispatcher = m_pSuspendedDispatcher;
        m_pSuspendedDispatcher = nullptr;
        dispatcher->setDispatchEnabled(true);
        dispatcher->release();
    }
    // May free this controller: the last thing done here.
    CAMediaPickerHost::pickerClosed(this);
}

void CAMediaPickerController::closeQuietly()
{
    // The retain keeps this object alive until dismissPicker returns, because pickerClosed may
    // drop the host's reference. The final release may free the controller.
    retain();
    dismissPicker();
    release();
}

void CAMediaPickerController::imagePickerControllerDidCancel()
{
    // A cancel that arrives after the picker closed does nothing, so a late or repeated answer
    // cannot close it twice.
    if (!m_bOpen)
    {
        return;
    }
    retain();
    CAMediaPickerHost::log(std::string("cancel ") + getSourceName());
    dismissPicker();
    release();
}

void CAMediaPickerController::imagePickerControllerDidFinishPickingMediaWithInfo(const MediaInfo& info)
{
    if (!m_bOpen)
    {
        return;
    }
    retain();
    // An editing picker hands over editedImage; on this host takeAnswer fills that with a copy of
    // the original.
    const CAPickerImage& picked = m_bAllowsEditing ? info.editedImage : info.originalImage;
    CAImage* image = nullptr;
    if (picked.isEmpty())
    {
        logMessage("the %s picker handed over no picture: it ends as a cancel", getSourceName());
        CAMediaPickerHost::log(std::string("cancel ") + getSourceName());
    }
    else if (m_pSender == nullptr)
    {
        // Nobody takes the picture: close as a cancel would.
        CAMediaPickerHost::log(std::string("no sender ") + getSourceName());
    }
    else
    {
        CAPickerImage upright;
        const CAPickerImage* current = &picked;
        // Only a picture that is not upright is redrawn; an upright one is used without copying.
        if (picked.getOrientation() != CAPickerImage::OrientationUp)
        {
            upright = fixOrientation(picked);
            current = &upright;
        }
        CAPickerImage prepared;
        // The base preparePicture returns false, so the upright picture is encoded as it is. A
        // subclass that prepares returns true and leaves its result in prepared.
        if (preparePicture(*current, &prepared))
        {
            current = &prepared;
        }
        image = makeImage(*current);
        if (image == nullptr)
        {
            logMessage("the %s picture could not be made into an image: the picker ends as a cancel", getSourceName());
            CAMediaPickerHost::log(std::string("cancel ") + getSourceName());
        }
    }
    // image can only be non-null on the branch that found m_pSender non-null.
    if (image != nullptr)
    {
        char size[48];
        std::snprintf(size, sizeof(size), " %ux%u", image->getPixelsWide(), image->getPixelsHigh());
        CAMediaPickerHost::log(std::string("picked ") + getSourceName() + size);
        // The sender is called before dismissPicker, so the picker is still open and touch
        // dispatch still off while it runs. It must retain the image to keep it past the release
        // below.
        m_pSender->imagePicked(image);
        image->release();
    }
    // Every path, whether a picture came or not, closes the picker here.
    dismissPicker();
    release();
}

bool CAMediaPickerController::preparePicture(const CAPickerImage& upright, CAPickerImage* out)
{
    (void)upright;
    (void)out;
    return false;
}

CAImage* CAMediaPickerController::makeImage(const CAPickerImage& picture)
{
    std::vector<unsigned char> jpeg;
    // The picture is encoded at the subclass's quality and the bytes are decoded back, so the
    // sender gets exactly what a JPEG of that quality holds. If either step fails, the result is
    // null and the half-made image is released.
    if (!picture.encodeJPEG(getJPEGQuality(), &jpeg))
    {
        return nullptr;
    }
    CAImage* image = new CAImage();
    if (!image->initWithImageData(jpeg.data(), static_cast<unsigned long>(jpeg.size())))
    {
        image->release();
        return nullptr;
    }
    return image;
}

CAPickerImage CAMediaPickerController::fixOrientation(const CAPickerImage& image)
{
    const CAPickerImage::Orientation orientation = image.getOrientation();
    // An empty or already upright picture is returned as it is, with no pixel work.
    if (image.isEmpty() || orientation == CAPickerImage::OrientationUp)
    {
        return image;
    }
    const unsigned int w = image.getPixelsWide();
    const unsigned int h = image.getPixelsHigh();
    // The loops walk the stored pixels, w by h, and write each one where the orientation puts it
    // in out.
    CAPickerImage out(image.getWidth(), image.getHeight(), CAPickerImage::OrientationUp);
    // Where the stored pixel (x, y) lands, y from the top.
    for (unsigned int y = 0; y < h; ++y)
    {
        for (unsigned int x = 0; x < w; ++x)
        {
            unsigned int ox = x;
            unsigned int oy = y;
            switch (orientation)
            {
            case CAPickerImage::OrientationDown: // half a turn
                ox = w - 1 - x;
                oy = h - 1 - y;
                break;
            case CAPickerImage::OrientationLeft: // a quarter turn anticlockwise
                ox = y;
                oy = w - 1 - x;
                break;
            case CAPickerImage::OrientationRight: // a quarter turn clockwise
                // For example, a stored 4 by 2 picture marked Right sends stored (3, 0) to (h-1-0,
                // 3) = (1, 3).
                ox = h - 1 - y;
                oy = x;
                break;
            case CAPickerImage::OrientationUpMirrored: // left and right swapped
                ox = w - 1 - x;
                break;
            case CAPickerImage::OrientationDownMirrored: // top and bottom swapped
                oy = h - 1 - y;
                break;
            case CAPickerImage::OrientationLeftMirrored: // rows become columns
                ox = y;
                oy = x;
                break;
            case CAPickerImage::OrientationRightMirrored: // the other diagonal
                ox = h - 1 - y;
                oy = w - 1 - x;
                break;
            default:
                break;
            }
            const unsigned char* from = image.pixelAt(x, y);
            unsigned char* to = out.pixelAt(ox, oy);
            // Three bytes are copied for each pixel.
            to[0] = from[0];
            to[1] = from[1];
            to[2] = from[2];
        }
    }
    return out;
}

CAPickerImage CAMediaPickerController::scaleFromImage(const CAPickerImage& image, const DExtent& size)
{
    // The > 0 tests also fail for NaN, so a NaN size returns an empty picture, just as a zero or
    // negative size does.
    if (image.isEmpty() || !(size.width > 0.0f) || !(size.height > 0.0f) || !std::isfinite(size.width) ||
        !std::isfinite(size.height))
    {
        return CAPickerImage();
    }
    if (image.getOrientation() != CAPickerImage::OrientationUp)
    {
        // The picture is made upright first so that the passes below read stored pixels in display
        // order. The recursion runs only once, because fixOrientation returns an up picture.
        return scaleFromImage(fixOrientation(image), size);
    }
    // A bitmap larger than a decoder would accept is no bitmap at all.
    const double wide = std::max(1.0, std::round(static_cast<double>(size.width)));
    const double high = std::max(1.0, std::round(static_cast<double>(size.height)));
    // The product is checked in double, before converting to unsigned, so a huge size cannot
    // overflow the pixel count.
    if (wide * high > static_cast<double>(CAImage::kMaxDecodedPixels))
    {
        return CAPickerImage();
    }
    const unsigned int dw = static_cast<unsigned int>(wide);
    const unsigned int dh = static_cast<unsigned int>(high);
    const unsigned int sw = image.getPixelsWide();
    const unsigned int sh = image.getPixelsHigh();

    // Across first (sh rows of dw pixels), then down.
    const std::vector<Taps> across = resampleTaps(sw, dw);
    // The intermediate rows keep float sums, so the horizontal pass adds no rounding before the
    // vertical one. For 1280x960 to 640x480, each horizontal tap pair averages two pixels at
    // weight 0.5, and the buffer holds 960 rows of 640 pixels.
    std::vector<float> rows(static_cast<std::size_t>(sh) * dw * 3);
    for (unsigned int y = 0; y < sh; ++y)
    {
        float* row = &rows[static_cast<std::size_t>(y) * dw * 3];
        for (unsigned int x = 0; x < dw; ++x)
        {
            const Taps& t = across[x];
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (std::size_t k = 0; k < t.weights.size(); ++k)
            {
                const unsigned char* p = image.pixelAt(t.first + static_cast<unsigned int>(k), y);
                sum[0] += p[0] * t.weights[k];
                sum[1] += p[1] * t.weights[k];
                sum[2] += p[2] * t.weights[k];
            }
            row[x * 3] = sum[0];
            row[x * 3 + 1] = sum[1];
            row[x * 3 + 2] = sum[2];
        }
    }
    // The vertical taps index rows of the intermediate buffer, which has sh rows of dw pixels
    // each.
    const std::vector<Taps> down = resampleTaps(sh, dh);
    CAPickerImage out(dw, dh, CAPickerImage::OrientationUp);
    for (unsigned int y = 0; y < dh; ++y)
    {
        const Taps& t = down[y];
        for (unsigned int x = 0; x < dw; ++x)
        {
            float sum[3] = {0.0f, 0.0f, 0.0f};
            for (std::size_t k = 0; k < t.weights.size(); ++k)
            {
                const float* p = &rows[(static_cast<std::size_t>(t.first + k) * dw + x) * 3];
                sum[0] += p[0] * t.weights[k];
                sum[1] += p[1] * t.weights[k];
                sum[2] += p[2] * t.weights[k];
            }
            unsigned char* to = out.pixelAt(x, y);
            // Rounding and clamping happen only here, once per channel.
            to[0] = toByte(sum[0]);
            to[1] = toByte(sum[1]);
            to[2] = toByte(sum[2]);
        }
    }
    return out;
}

bool CAMediaPickerController::writeImageToPhoto(const std::string& path)
{
    unsigned long length = 0;
    // The read is capped at CAPickerImage::kMaxFileLength; a null result is treated as no picture.
    unsigned char* data = CAFileHelpers::readRegularFile(path, &length, CAPickerImage::kMaxFileLength);
    bool picture = false;
    if (data != nullptr)
    {
        CAImage* probe = new CAImage();
        // A full decode, not a look at the first bytes, decides whether the file is a picture. The
        // probe image is released right after.
        picture = probe->decodeImageData(data, length);
        probe->release();
    }
    if (!picture)
    {
        // Nothing reached the album: the file stays where it is.
        logMessage("Save image have some error");
        CAMediaPickerHost::log("album refused " + path);
        delete[] data;
        return false;
    }
    const std::string folder = CAMediaPickerHost::getAlbumFolder();
    const char* extension = extensionFor(CAImage::detectImageType(data, length));
    std::string name;
    // Names from IMG_0001 upwards are tried until one is free. %04u pads to at least four digits,
    // so the ten-thousandth try is IMG_10000. If all 99999 names are taken, name stays empty and
    // the save fails.
    for (unsigned int n = 1; n <= 99999 && name.empty(); ++n)
    {
        char candidate[32];
        std::snprintf(candidate, sizeof(candidate), "IMG_%04u%s", n, extension);
        if (!pathTaken(folder + candidate))
        {
            name = candidate;
        }
    }
    // The copy is written through writeFileAtomically, and the source file is removed only after
    // this succeeds.
    const bool saved = !name.empty() && CAFileHelpers::writeFileAtomically(folder + name, data, length);
    delete[] data;
    if (!saved)
    {
        logMessage("Save image have some error: %s was not copied into the album; it is kept", path.c_str());
        CAMediaPickerHost::log("album failed " + path);
        return false;
    }
    CAMediaPickerHost::log("album save " + name);
    // Only now that the album holds the copy does the file go.
    if (::unlink(path.c_str()) == 0)
    {
        CAMediaPickerHost::log("delete " + path);
    }
    else
    {
        // The result stays true here, because the copy is already in the album.
        logMessage("%s was copied into the album but could not be deleted", path.c_str());
    }
    return true;
}

bool CAMediaPickerController::answerWithFile(const std::string& path, int orientation)
{
    // Codes outside 0 to 7 are refused here, before anything is queued.
    if (!CAPickerImage::isValidOrientation(orientation))
    {
        return false;
    }
    return scheduleAnswer(AnswerFile, path, orientation);
}

bool CAMediaPickerController::answerWithCancel()
{
    return scheduleAnswer(AnswerCancel, std::string(), 0);
}

bool CAMediaPickerController::scheduleAnswer(Answer answer, const std::string& path, int orientation)
{
    // Only one answer is allowed per opening; a second one given before the first is taken in is
    // refused.
    if (!m_bOpen || m_eAnswer != AnswerNone)
    {
        return false;
    }
    m_eAnswer = answer;
    m_sAnswerPath = path;
    m_iAnswerOrientation = orientation;
    const unsigned int id = getObjectId();
    // The serial marks this answer. dismissPicker bumps it, so a picker that closed and reopened
    // before the queued call runs does not take the stale answer.
    const unsigned long serial = ++m_uAnswerSerial;
    // The answer is taken in on the next frame, never inside this call. The
    // queue holds no reference: a controller gone by then is simply not
    // found.
    CAScheduler::performInMainThread([id, serial]() {
        // The controller is looked up by id, not through a captured pointer, because it may have
        // been freed by then.
        CAMediaPickerController* controller = findLive(id);
        if (controller != nullptr && controller->m_uAnswerSerial == serial)
        {
            controller->takeAnswer();
        }
    });
    return true;
}

void CAMediaPickerController::takeAnswer()
{
    // The pending answer is copied and cleared before either handler runs, because both handlers
    // end in dismissPicker, which resets these fields.
    const Answer answer = m_eAnswer;
    if (!m_bOpen || answer == AnswerNone)
    {
        return;
    }
    // Held for the whole call, because the handlers' dismissPicker can drop the host's reference.
    retain();
    const std::string path = m_sAnswerPath;
    const int orientation = m_iAnswerOrientation;
    m_eAnswer = AnswerNone;
    m_sAnswerPath.clear();
    if (answer == AnswerCancel)
    {
        imagePickerControllerDidCancel();
    }
    else
    {
        MediaInfo info;
        std::string why;
        // A file that cannot be loaded ends as a cancel, with the loader's reason in the console
        // line.
        if (!info.originalImage.loadFile(path, static_cast<CAPickerImage::Orientation>(orientation), &why))
        {
            logMessage("the picked file %s cannot be used (%s): the %s picker ends as a cancel", path.c_str(),
                       why.c_str(), getSourceName());
            CAMediaPickerHost::log(std::string("undecodable ") + getSourceName() + " " + path);
            imagePickerControllerDidCancel();
        }
        else
        {
            if (m_bAllowsEditing)
            {
                // This host's picker edits nothing.
                info.editedImage = info.originalImage;
            }
            imagePickerControllerDidFinishPickingMediaWithInfo(info);
        }
    }
    release();
}

void CAMediaPickerController::withdrawSender(CAMediaDelegate* sender)
{
    if (sender == nullptr)
    {
        return;
    }
    // Every live controller is checked, open or not, so a sender set on several controllers is
    // cleared from all of them. An open picker then takes the no-sender path when its picture
    // arrives.
    for (CAMediaPickerController* controller : liveControllers())
    {
        if (controller->m_pSender == sender)
        {
            controller->m_pSender = nullptr;
            if (controller->m_bOpen)
            {
                CAMediaPickerHost::log(std::string("withdrawn ") + controller->getSourceName());
            }
        }
    }
}

} // namespace CAKit
