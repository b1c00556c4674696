#ifndef CAKIT_PLATFORM_LINUX_CACAMERACONTROLLER_H
#define CAKIT_PLATFORM_LINUX_CACAMERACONTROLLER_H

#include "CAKit/platform/linux/CAMediaPickerController.h"

namespace CAKit {

// The camera picker: the photo comes back upright, scaled to 640 wide with
// its height in proportion, through a JPEG of quality 0.5 (see
// CAMediaPickerController).
class CACameraController : public CAMediaPickerController
{
public:
    // Width of every photo handed over.
    static constexpr float kPhotoWidth = 640.0f;

    // A new autoreleased controller; the open picker keeps it alive.
    static CACameraController* create();

    // Opens the picker over the rear camera; nothing at all (touch dispatch
    // stays on) when the device has none.
    virtual void openCameraView(bool allowsEditing);

    virtual Source getSource() const override { return SourceCamera; }

protected:
    virtual bool preparePicture(const CAPickerImage& upright, CAPickerImage* out) override;
    virtual float getJPEGQuality() const override { return 0.5f; }
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CACAMERACONTROLLER_H
