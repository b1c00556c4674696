#pragma once

#include <string>
#include <vector>

#include "CAKit/basics/CAObject.h"
#include "app/shell/scanner/ZJCameraFrame.h"

class ZJCaptureSession;

// The phone's camera: the one video device the scanner's capture sessions
// take frames from. There is no camera here; frames are handed to it, by a
// test, or, when the picture setting names a file, from that picture: each
// session that starts then gets the picture as one frame on the next tick
// (read anew at every start, so the file may change between scans; a
// picture that cannot be read is logged and gives no frame).
//
// Frames go at once, on the main thread, to every running session, in the
// order the sessions started. A frame that no session takes is dropped.
class ZJScanCamera : public CAKit::CAObject
{
public:
    // The environment variable naming the picture file of the window host.
    static const char* const kPictureSetting;

    // Made on first use, never destroyed.
    static ZJScanCamera* getInstance();

    // Hands the frame to the running sessions; false when none runs.
    bool feedFrame(const ZJCameraFrame& frame);
    // The picture file as one frame; false when it cannot be read or
    // decoded, or no session runs.
    bool feedPictureFile(const std::string& path);

    // A picture file (any kind the image decoders read) as a grey frame;
    // see decodePicture. False, and the frame untouched, on any failure.
    static bool loadPictureFile(const std::string& path, ZJCameraFrame* frame);
    // Encoded picture bytes as a grey frame: luma of the colours (ITU-R
    // BT.601 weights), transparent parts over white.
    static bool decodePicture(const unsigned char* data, unsigned long length, ZJCameraFrame* frame);

    bool hasRunningSession() const { return !m_sessions.empty(); }
    // Frames handed over that a running session took.
    unsigned long getFramesTaken() const { return m_uFramesTaken; }

    // For ZJCaptureSession: a session starts or stops taking frames.
    void attachSession(ZJCaptureSession* session);
    void detachSession(ZJCaptureSession* session);

private:
    ZJScanCamera();
    virtual ~ZJScanCamera();

    void feedSettingPicture(float dt);

    // Running sessions, not retained: a session detaches itself when it
    // stops, and it stops before it goes.
    std::vector<ZJCaptureSession*> m_sessions;
    // Sessions started since the setting's picture was last handed out.
    std::vector<ZJCaptureSession*> m_waitingForPicture;
    unsigned long m_uFramesTaken;
};
