#ifndef CAKIT_PLATFORM_LINUX_CAALBUMCONTROLLER_H
#define CAKIT_PLATFORM_LINUX_CAALBUMCONTROLLER_H

#include "CAKit/platform/linux/CAMediaPickerController.h"

namespace CAKit {

// The photo-album picker: the chosen picture comes back upright, at its
// size, through a JPEG of quality 1.0 (see CAMediaPickerController).
class CAAlbumController : public CAMediaPickerController
{
public:
    // A new autoreleased controller; the open picker keeps it alive.
    static CAAlbumController* create();

    // Opens the picker over the photo library; touch dispatch goes off.
    virtual void openAlbumView(bool allowsEditing);

    virtual Source getSource() const override { return SourcePhotoLibrary; }

protected:
    virtual float getJPEGQuality() const override { return 1.0f; }
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAALBUMCONTROLLER_H
