#ifndef CAKIT_PLATFORM_LINUX_CAMEDIADELEGATE_H
#define CAKIT_PLATFORM_LINUX_CAMEDIADELEGATE_H

namespace CAKit {

class CAImage;

// The receiver of a picture taken with the camera or chosen from the album
// (a screen, usually). imagePicked is called on the main thread, from the
// frame loop, with a picture that is never null and never empty; a
// cancelled picker, or a picture that could not be read, calls nothing.
// The image is released right after the call: keep it by retaining it.
//
// A receiver that goes away while its picker is open is never called: its
// destructor withdraws it from every picker (the picker then closes
// without a call when it ends). A screen that wants to stop listening
// earlier calls withdrawMediaDelegate(this).
class CAMediaDelegate
{
public:
    virtual ~CAMediaDelegate();
    virtual void imagePicked(CAImage* image) = 0;
};

// Opens the camera picker without editing, with sender as the receiver.
// Nothing happens on a device without a rear camera. The photo comes back
// upright, 640 wide with its height in proportion, through a JPEG of
// quality 0.5.
void openCamera(CAMediaDelegate* sender);
// Opens the photo-album picker without editing, with sender as the
// receiver. The picture comes back upright, at its size, through a JPEG of
// quality 1.0.
void openAlbum(CAMediaDelegate* sender);

// Takes sender off every picker; they close without calling it.
void withdrawMediaDelegate(CAMediaDelegate* sender);

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_CAMEDIADELEGATE_H
