/*
 * Keeps the host-wide picker state in one record that lives for the whole process: the answer
 * mode, a rear-camera override, the retained open controllers (oldest first) and the log.
 * pickerOpened and pickerClosed are the controllers' calls into it; they retain a controller on
 * open and release it on close. In settings mode, pickerOpened queues an answer read from the
 * environment at once. Tests switch the mode and answer the most recently opened picker, and reset
 * closes everything and restores the defaults.
 */
#include "CAKit/platform/linux/CAMediaPickerHost.h"

#include <algorithm>
#include <cstdlib>

#include "CAKit/basics/CALog.h"
#include "CAKit/platform/linux/CAMediaPickerController.h"
#include "CAKit/support/CAFileHelpers.h"
#include "CAKit/support/CCFileUtils.h"

namespace CAKit {

namespace {

// Set names of the window host.
const char* const kPictureSetting = "ZJ_PICKER_IMAGE";
const char* const kOrientationSetting = "ZJ_PICKER_ORIENTATION";
const char* const kRearCameraSetting = "ZJ_REAR_CAMERA";

struct PickerHostState {
    // These starting values are the defaults that reset goes back to.
    CAMediaPickerHost::AnswerMode mode = CAMediaPickerHost::AnswerFromSettings;
    bool rearCameraSet = false;
    bool rearCamera = false;
    // Retained, oldest first.
    std::vector<CAMediaPickerController*> open;
    std::vector<std::string> log;
};

PickerHostState& state()
{
    static PickerHostState* host = new PickerHostState(); // lives for the whole process
    return *host;
}

std::string setting(const char* name)
{
    // Settings are read from the environment; an unset variable reads as an empty string.
    const char* value = std::getenv(name);
    return value != nullptr ? std::string(value) : std::string();
}

// The orientation setting: one digit 0 to 7, anything else is up.
int orientationSetting()
{
    const std::string text = setting(kOrientationSetting);
    // Exactly one character is accepted: "3" gives 3. "03" or "8" fall back to 0 with a console
    // line, and an unset or empty value falls back to 0 silently.
    if (text.size() == 1 && text[0] >= '0' && text[0] <= '7')
    {
        return text[0] - '0';
    }
    if (!text.empty())
    {
        logMessage("%s=%s is no orientation code (0 to 7); the picture is taken as up", kOrientationSetting,
                   text.c_str());
    }
    return 0;
}

} // namespace

void CAMediaPickerHost::setAnswerMode(AnswerMode mode)
{
    state().mode = mode;
}

CAMediaPickerHost::AnswerMode CAMediaPickerHost::getAnswerMode()
{
    return state().mode;
}

void CAMediaPickerHost::setRearCameraAvailable(bool available)
{
    state().rearCameraSet = true;
    state().rearCamera = available;
}

void CAMediaPickerHost::clearRearCameraSetting()
{
    state().rearCameraSet = false;
    state().rearCamera = false;
}

bool CAMediaPickerHost::isRearCameraAvailable()
{
    // A test override wins first, then ZJ_REAR_CAMERA, then whether ZJ_PICKER_IMAGE is set. A
    // ZJ_REAR_CAMERA value other than "1" or "0" falls through to the last rule.
    if (state().rearCameraSet)
    {
        return state().rearCamera;
    }
    const std::string camera = setting(kRearCameraSetting);
    if (camera == "1")
    {
        return true;
    }
    if (camera == "0")
    {
        return false;
    }
    return !setting(kPictureSetting).empty();
}

std::vector<CAMediaPickerController*> CAMediaPickerHost::getOpenPickers()
{
    // Returned by value, so pickers that close while a caller walks the result do not change it.
    return state().open;
}

CAMediaPickerController* CAMediaPickerHost::getTopPicker()
{
    const std::vector<CAMediaPickerController*>& open = state().open;
    // back is the most recently opened picker, since pickerOpened appends.
    return open.empty() ? nullptr : open.back();
}

bool CAMediaPickerHost::answerTopWithFile(const std::string& path, int orientation)
{
    CAMediaPickerController* top = getTopPicker();
    return top != nullptr && top->answerWithFile(path, orientation);
}

bool CAMediaPickerHost::cancelTop()
{
    CAMediaPickerController* top = getTopPicker();
    return top != nullptr && top->answerWithCancel();
}

std::string CAMediaPickerHost::getAlbumFolder()
{
    const std::string folder = CCFileUtils::getInstance()->getWritablePath() + "album/";
    // The folder is made on each call, so one removed in the meantime is recreated before use.
    CAFileHelpers::makePrivateFolder(folder);
    return folder;
}

const std::vector<std::string>& CAMediaPickerHost::getLog()
{
    return state().log;
}

void CAMediaPickerHost::clearLog()
{
    state().log.clear();
}

void CAMediaPickerHost::log(const std::string& entry)
{
    state().log.push_back(entry);
}

void CAMediaPickerHost::reset()
{
    // Each close takes the controller off the list.
    while (!state().open.empty())
    {
        // The newest picker is closed first; closeQuietly normally takes it off the list through
        // pickerClosed.
        CAMediaPickerController* controller = state().open.back();
        controller->closeQuietly();
        // If the controller is still on the list, it is removed and released here, so every pass
        // shrinks the list and the loop ends.
        if (!state().open.empty() && state().open.back() == controller)
        {
            // Not closed after all: let go of it anyway.
            state().open.pop_back();
            controller->release();
        }
    }
    clearRearCameraSetting();
    state().mode = AnswerFromSettings;
    state().log.clear();
}

void CAMediaPickerHost::pickerOpened(CAMediaPickerController* controller)
{
    std::vector<CAMediaPickerController*>& open = state().open;
    // A null or already listed controller is ignored, so the host holds exactly one reference per
    // open controller.
    if (controller == nullptr || std::find(open.begin(), open.end(), controller) != open.end())
    {
        return;
    }
    controller->retain();
    open.push_back(controller);
    if (state().mode != AnswerFromSettings)
    {
        return;
    }
    const std::string picture = setting(kPictureSetting);
    if (picture.empty())
    {
        logMessage("no picture for the %s picker (%s is not set): it is cancelled", controller->getSourceName(),
                   kPictureSetting);
        // Both answers are queued for a later frame rather than taken in inside this call.
        controller->answerWithCancel();
    }
    else
    {
        logMessage("the %s picker hands over %s", controller->getSourceName(), picture.c_str());
        controller->answerWithFile(picture, orientationSetting());
    }
}

void CAMediaPickerHost::pickerClosed(CAMediaPickerController* controller)
{
    std::vector<CAMediaPickerController*>& open = state().open;
    auto it = std::find(open.begin(), open.end(), controller);
    // An unlisted controller is ignored, so a repeated close cannot release it twice.
    if (it == open.end())
    {
        return;
    }
    open.erase(it);
    // This may be the last reference and free the controller, so nothing touches it afterwards.
    controller->release();
}

} // namespace CAKit
