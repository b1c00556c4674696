#pragma once

#include <string>
#include <vector>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "app/shell/scanner/ZJCameraFrame.h"
#include "app/shell/scanner/ZJQRCodeReader.h"

namespace CAKit {
class CAImageView;
}

class ZJCaptureSession;

// Told of the codes a running session read: one call for each frame in
// which codes were found, on the main thread, at the earliest on the tick
// after the frame came (never inside the call that handed the frame over).
class ZJCaptureMetadataDelegate
{
public:
    virtual ~ZJCaptureMetadataDelegate() {}
    // codes: the contents of the frame's QR codes, first found first; an
    // empty text for a code that holds no data.
    virtual void captureOutputDidOutputMetadataObjects(ZJCaptureSession* session,
                                                       const std::vector<std::string>& codes)
    {
        (void)session;
        (void)codes;
    }
};

// The part of the preview whose codes are reported, in fractions of the
// preview, the way a phone's metadata output takes it: the first axis runs
// along the preview's height, the second along its width. The default is
// the whole preview.
struct ZJRectOfInterest
{
    double top = 0.0;
    double left = 0.0;
    double height = 1.0;
    double width = 1.0;
};

// The scanner's capture session: the camera (ZJScanCamera) hands every frame
// to the running sessions; a session shows the frame in its preview view,
// filling the preview with the frame's aspect kept (centred, the overflow
// cut off), and reads QR codes in the part of the frame that lies under the
// rect of interest of that preview. A stopped session takes no frames and
// reports nothing more, not even codes already read.
//
//   ZJCaptureSession* session = ZJCaptureSession::create();
//   session->setMetadataDelegate(page);
//   session->setRectOfInterest(area);
//   session->setPreviewView(preview);   // or setPreviewSize without a view
//   session->startRunning();
class ZJCaptureSession : public CAKit::CAObject
{
public:
    static ZJCaptureSession* create();

    ZJCaptureSession();
    virtual ~ZJCaptureSession();

    // Not retained; the delegate clears itself when it goes.
    void setMetadataDelegate(ZJCaptureMetadataDelegate* delegate) { m_pDelegate = delegate; }
    ZJCaptureMetadataDelegate* getMetadataDelegate() const { return m_pDelegate; }

    void setRectOfInterest(const ZJRectOfInterest& rect) { m_rectOfInterest = rect; }
    const ZJRectOfInterest& getRectOfInterest() const { return m_rectOfInterest; }

    // The image view the frames are shown in (retained; null for none). Its
    // size is the preview's size; until the first frame it shows black.
    void setPreviewView(CAKit::CAImageView* view);
    CAKit::CAImageView* getPreviewView() const { return m_pPreviewView; }
    // The preview's size for a session without a view, in the same units
    // as the rect of interest's frame of reference (any, it only scales).
    void setPreviewSize(const CAKit::DExtent& size) { m_previewSize = size; }
    // The preview view's size when there is one, else the size set.
    CAKit::DExtent getPreviewSize();

    void startRunning();
    void stopRunning();
    bool isRunning() const { return m_bRunning; }

    // A frame from the camera. Ignored while the session is stopped.
    void captureFrame(const ZJCameraFrame& frame);

    // The frame pixels that a preview of previewSize, filled with a
    // frameWidth x frameHeight frame aspect-filled, shows under rect,
    // widened to whole pixels and cut to the frame (empty when nothing of
    // the frame lies under it).
    static ZJPixelRect frameAreaUnder(int frameWidth, int frameHeight, const CAKit::DExtent& previewSize,
                                      const ZJRectOfInterest& rect);

    // Frames taken and read while running.
    unsigned long getFramesRead() const { return m_uFramesRead; }

private:
    void showFrame(const ZJCameraFrame& frame);
    void deliverCodes(float dt);

    ZJCaptureMetadataDelegate* m_pDelegate;
    ZJRectOfInterest m_rectOfInterest;
    CAKit::CAImageView* m_pPreviewView;
    CAKit::DExtent m_previewSize;
    bool m_bRunning;
    unsigned long m_uFramesRead;
    ZJQRCodeReader m_reader;
    // Codes read and not yet reported, one entry per frame.
    std::vector<std::vector<std::string>> m_pending;
};
