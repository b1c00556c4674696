/*
 * Opens the camera or the album picker for a media delegate, which is set as the controller's
 * sender before its view opens. The delegate is withdrawn as a sender from the picker controller
 * when it is destroyed.
 */
#include "CAKit/platform/linux/CAMediaDelegate.h"

#include "CAKit/platform/linux/CAAlbumController.h"
#include "CAKit/platform/linux/CACameraController.h"
#include "CAKit/platform/linux/CAMediaPickerController.h"

namespace CAKit {

CAMediaDelegate::~CAMediaDelegate()
{
    CAMediaPickerController::withdrawSender(this);
}

void openCamera(CAMediaDelegate* sender)
{
    CACameraController* controller = CACameraController::create();
    controller->setSender(sender);
    controller->openCameraView(false);
}

void openAlbum(CAMediaDelegate* sender)
{
    CAAlbumController* controller = CAAlbumController::create();
    controller->setSender(sender);
    controller->openAlbumView(false);
}

void withdrawMediaDelegate(CAMediaDelegate* sender)
{
    // Does the same withdrawal as the destructor, for a caller that lets go of a delegate before
    // it is destroyed.
    CAMediaPickerController::withdrawSender(sender);
}

} // namespace CAKit
