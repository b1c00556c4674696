#ifndef CAKIT_PLATFORM_LINUX_CAMEDIAPICKERHOST_H
#define CAKIT_PLATFORM_LINUX_CAMEDIAPICKERHOST_H

#include <cstddef>
#include <string>
#include <vector>

namespace CAKit {

class CAMediaPickerController;

// The picker of this host, in the phone's image picker's place: it keeps
// the open pickers, says whether there is a rear camera, answers pickers
// and keeps a log of what it was asked and how each picker ended.
//
// Who answers an open picker:
//   - tests (AnswerFromTests): a picker stays open until a test hands it a
//     picture file with an orientation code (answerTopWithFile) or cancels
//     it (cancelTop);
//   - the window host's settings (AnswerFromSettings, the default): on the
//     frame after it opened, a picker hands over the picture file named by
//     ZJ_PICKER_IMAGE, with the orientation code in ZJ_PICKER_ORIENTATION
//     (0 to 7; unset or anything else is 0, up), or is cancelled when
//     ZJ_PICKER_IMAGE is unset or empty.
// The rear camera: what a test set (setRearCameraAvailable); else
// ZJ_REAR_CAMERA "1" (there is one) or "0" (there is none); else there is
// one exactly when ZJ_PICKER_IMAGE names a file.
//
// The photo album is the folder "album/" under the writable path.
//
// Log entries, in order ("<source>" is "album" or "camera"):
//   "open <source>"             a picker opened ("open <source> editing"
//                               when it edits)
//   "no rear camera"            the camera picker was asked for, none opened
//   "picked <source> WxH"       the sender got a picture of W x H pixels
//   "undecodable <source> <path>"  the file could not be read as a picture
//   "cancel <source>"           the picker ended as a cancel (also after an
//                               undecodable file)
//   "no sender <source>"        a picture came and nobody was there to take
//                               it
//   "withdrawn <source>"        the sender went away while its picker was
//                               open
//   "close <source>"            the picker closed; touch dispatch is back
//   "album save <name>"         a picture file was copied into the album
//   "album refused <path>"      the file is no picture; nothing was saved
//   "album failed <path>"       the copy could not be written; file kept
//   "delete <path>"             the file was deleted after its copy
//
// Main thread only.
class CAMediaPickerHost
{
public:
    enum AnswerMode
    {
        AnswerFromSettings,
        AnswerFromTests,
    };

    static void setAnswerMode(AnswerMode mode);
    static AnswerMode getAnswerMode();

    // Overrides the settings for the rear camera.
    static void setRearCameraAvailable(bool available);
    // Back to the settings.
    static void clearRearCameraSetting();
    static bool isRearCameraAvailable();

    // The open pickers, oldest first (not retained by the caller).
    static std::vector<CAMediaPickerController*> getOpenPickers();
    // The picker opened last that is still open, or null.
    static CAMediaPickerController* getTopPicker();
    // The top picker hands over the picture file (with its orientation
    // code) on the next frame; false when no picker is open, its answer is
    // already on its way or the code is not 0 to 7.
    static bool answerTopWithFile(const std::string& path, int orientation = 0);
    // The top picker is cancelled on the next frame; false as above.
    static bool cancelTop();

    // The album folder (made when missing), ending with "/".
    static std::string getAlbumFolder();

    static const std::vector<std::string>& getLog();
    static void clearLog();
    static void log(const std::string& entry);

    // Closes every open picker without calling its sender (touch dispatch
    // comes back), forgets the rear-camera setting and the log, and goes
    // back to answering from the settings.
    static void reset();

    // --- the controllers' side -------------------------------------------
    // The picker is on screen: the host keeps the controller (retained)
    // and, answering from the settings, gives it the settings' answer.
    static void pickerOpened(CAMediaPickerController* controller);
    // The picker is gone: the host lets go of the controller.
    static void pickerClosed(CAMediaPickerController* controller);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAMEDIAPICKERHOST_H
