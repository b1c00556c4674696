#pragma once

#include <string>

namespace CAKit {
class CAImage;
}

// Receives the avatar cut out in a ZJChangeAvatarViewController: the square
// image and the path of the JPEG file written for it, once, after the
// cropper has closed. Screens take it as a further base class.
//
// A cropper keeps a plain pointer to its receiver; a receiver that goes
// while a cropper still exists withdraws from every live cropper in its
// destructor, so no cropper ever calls a receiver that has gone.
class ZJChangeAvatarDelegate
{
public:
    ZJChangeAvatarDelegate() {}
    virtual ~ZJChangeAvatarDelegate();

    virtual void onAvatarChanged(CAKit::CAImage* image, std::string path) = 0;

protected:
    // A copy is a receiver of its own: it is set on no cropper.
    ZJChangeAvatarDelegate(const ZJChangeAvatarDelegate&) {}
    ZJChangeAvatarDelegate& operator=(const ZJChangeAvatarDelegate&) { return *this; }
};
