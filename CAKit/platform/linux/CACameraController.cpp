/*
 * Opens the camera picker only when the host reports a rear camera, and otherwise only logs. It
 * scales each upright picture to the photo width, keeping its proportions, before it is handed
 * over.
 */
#include "CAKit/platform/linux/CACameraController.h"

#include "CAKit/platform/linux/CAMediaPickerHost.h"

namespace CAKit {

CACameraController* CACameraController::create()
{
    CACameraController* controller = new CACameraController();
    controller->autorelease();
    return controller;
}

void CACameraController::openCameraView(bool allowsEditing)
{
    if (!CAMediaPickerHost::isRearCameraAvailable())
    {
        CAMediaPickerHost::log("no rear camera");
        return;
    }
    presentPicker(allowsEditing);
}

bool CACameraController::preparePicture(const CAPickerImage& upright, CAPickerImage* out)
{
    // A picture that cannot be scaled leaves out empty, and the picker
    // ends as a cancel.
    const float width = static_cast<float>(upright.getWidth());
    // Example: 1280x960 becomes 640 wide and 960 / (1280 / 640) = 480 high; a zero width gives an
    // empty image instead of a division by zero.
    const float height = static_cast<float>(upright.getHeight());
    *out = width > 0.0f ? scaleFromImage(upright, DExtent(kPhotoWidth, height / (width / kPhotoWidth)))
                        : CAPickerImage();
    return true;
}

} // namespace CAKit
