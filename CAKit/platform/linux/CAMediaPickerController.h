#ifndef CAKIT_PLATFORM_LINUX_CAMEDIAPICKERCONTROLLER_H
#define CAKIT_PLATFORM_LINUX_CAMEDIAPICKERCONTROLLER_H

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/platform/linux/CAPickerImage.h"

namespace CAKit {

class CAImage;
class CAMediaDelegate;
class CATouchDispatcher;

// What the album and camera controllers share: one picker over the GL
// view, for the photo library or the camera, and the way its picture gets
// to the sender (a CAMediaDelegate, not retained).
//
// While the picker is open the controller is kept by the picker host
// (CAMediaPickerHost) and the application's touch dispatch is off: one
// suspension of the touch dispatcher taken when the picker opens and given
// back, to that same dispatcher, on every ending (a picture, a cancel, a
// picture that does not decode, no sender, a reset of the host).
//
// A picture (imagePickerControllerDidFinishPickingMediaWithInfo):
//   1. the edited picture when the picker edits, else the original, made
//      upright (fixOrientation);
//   2. the camera scales it to 640 wide, height in proportion;
//   3. without a sender the picker closes as after a cancel, calling
//      nothing;
//   4. it is encoded as JPEG (album quality 1.0, camera 0.5) and decoded
//      into a new CAImage, handed to the sender's imagePicked and released;
//   5. the picker closes and touch dispatch comes back.
// A cancel: step 5 only. A picture that cannot be read or decoded ends as
// a cancel, with a console line.
//
// The answer (a picture file or a cancel) comes from the picker host: from
// a test, or from the window host's settings. It is taken in on the frame
// after it was given, never inside the call that gave it.
//
// Main thread only.
class CAMediaPickerController : public CAObject
{
public:
    enum Source
    {
        SourcePhotoLibrary = 0,
        SourceCamera = 1,
    };

    // What the picker hands over: the picture as taken, and as edited when
    // the picker edits (this host's picker edits nothing: the same picture).
    struct MediaInfo {
        CAPickerImage originalImage;
        CAPickerImage editedImage;
    };

    virtual ~CAMediaPickerController();

    // The picker's view joins the GL view (nothing to draw on this host).
    virtual void viewDidLoad();

    // Copies the picture file at path into the photo album (a folder under
    // the writable path, see CAMediaPickerHost::getAlbumFolder) and then
    // deletes the file. A file that is no picture is logged with "Save
    // image have some error" and kept; so is a file whose copy could not
    // be written. True once the copy is in the album (even when the file
    // could not be deleted afterwards).
    static bool writeImageToPhoto(const std::string& path);

    // The picker's answers.
    virtual void imagePickerControllerDidFinishPickingMediaWithInfo(const MediaInfo& info);
    virtual void imagePickerControllerDidCancel();

    // The picture drawn into a new bitmap of size (rounded to whole pixels,
    // at least 1 x 1), upright; an empty picture stays empty.
    static CAPickerImage scaleFromImage(const CAPickerImage& image, const DExtent& size);
    // The picture redrawn upright: its stored pixels turned and mirrored as
    // its orientation code says, and the code set to up.
    static CAPickerImage fixOrientation(const CAPickerImage& image);

    virtual CAMediaDelegate* getSender() const { return m_pSender; }
    virtual void setSender(CAMediaDelegate* sender) { m_pSender = sender; }

    virtual Source getSource() const = 0;
    // The picker is on screen.
    bool isOpen() const { return m_bOpen; }
    bool allowsEditing() const { return m_bAllowsEditing; }
    // The controller's view is in the GL view (viewDidLoad ran, the picker
    // has not closed since).
    bool isViewInGLView() const { return m_bViewInGLView; }
    // "album" or "camera", as the picker log writes it.
    const char* getSourceName() const;

    // --- picker side (the host and its tests) ----------------------------
    // The picker hands over the picture in the file, with its orientation
    // code, on the next frame. False when the picker is not open, an answer
    // is already on its way, or the code is no orientation (0 to 7).
    bool answerWithFile(const std::string& path, int orientation);
    // The picker is cancelled on the next frame; false as above.
    bool answerWithCancel();
    bool hasPendingAnswer() const { return m_eAnswer != AnswerNone; }
    // Closes the picker at once without calling the sender (host reset).
    void closeQuietly();
    // Takes sender off every live controller.
    static void withdrawSender(CAMediaDelegate* sender);

protected:
    CAMediaPickerController();

    // Shows the picker (once); the subclasses' open operations call it.
    void presentPicker(bool allowsEditing);
    // The step between upright and encoding: true with the picture to
    // encode in out, false to encode the upright one (the camera scales).
    virtual bool preparePicture(const CAPickerImage& upright, CAPickerImage* out);
    virtual float getJPEGQuality() const = 0;

private:
    enum Answer
    {
        AnswerNone,
        AnswerFile,
        AnswerCancel,
    };

    bool scheduleAnswer(Answer answer, const std::string& path, int orientation);
    // The picker's answer arrives (from the main thread's queue).
    void takeAnswer();
    // Closes the picker: view out of the GL view, touch dispatch back on,
    // the host lets go of the controller.
    void dismissPicker();
    CAImage* makeImage(const CAPickerImage& picture);

    CAMediaDelegate* m_pSender;
    bool m_bOpen;
    bool m_bAllowsEditing;
    bool m_bViewInGLView;
    // The dispatcher suspended when the picker opened; retained.
    CATouchDispatcher* m_pSuspendedDispatcher;
    Answer m_eAnswer;
    std::string m_sAnswerPath;
    int m_iAnswerOrientation;
    // Tells a queued answer from one that was dropped since.
    unsigned long m_uAnswerSerial;
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAMEDIAPICKERCONTROLLER_H
