#pragma once

#include <string>

#include "CAKit/widgets/CAViewController.h"

namespace CAKit {
class CAButton;
class CAClippingView;
class CAControl;
class CADrawView;
class CAImage;
class CAScrollView;
} // namespace CAKit

class ZJChangeAvatarDelegate;

// "修剪图片": the picture just taken or chosen lies under a dimmed mask with
// a clear square (two thirds of the width, in the middle of the screen); the
// member drags and pinches it into place. "确定" renders the square into an
// image, writes it as "image/avator-<milliseconds>.jpg" under the writable
// path (JPEG, quality 90), closes the screen and hands image and path to
// the receiver. When the image cannot be made or the file not written,
// nothing is left on disk, the screen closes and the receiver hears
// nothing. The picture is held from setImage until the screen goes.
//
//   ZJChangeAvatarViewController* crop = new ZJChangeAvatarViewController();
//   crop->setDelegate(this);
//   crop->setImage(picked);
//   navigationController->pushViewController(crop, true);
//   crop->release();
class ZJChangeAvatarViewController : public CAKit::CAViewController
{
public:
    // The largest zoom.
    static const float kMaximumZoom;

    ZJChangeAvatarViewController();
    virtual ~ZJChangeAvatarViewController();

    // Stops every live cropper from calling delegate (it is going away).
    static void removeDelegate(ZJChangeAvatarDelegate* delegate);
    // The square's shape for a clipping view of that size.
    static CAKit::CADrawView* createStencil(const CAKit::DExtent& size);

    // Retained until the screen goes; set before the push.
    void setImage(CAKit::CAImage* image);
    CAKit::CAImage* getImage() const { return m_pImage; }
    // Not retained.
    void setDelegate(ZJChangeAvatarDelegate* delegate) { m_pDelegate = delegate; }
    ZJChangeAvatarDelegate* getDelegate() const { return m_pDelegate; }

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;

    void onConfirmClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // The crop square in the screen's view.
    CAKit::DRect cropRect() const;
    CAKit::CAClippingView* getMaskView() const { return m_pMaskView; }
    CAKit::CAClippingView* getCropView() const { return m_pCropView; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CAButton* getConfirmButton() const { return m_pConfirmButton; }
    // The path of the last file written ("" before, or when it failed).
    const std::string& getSavedPath() const { return m_sSavedPath; }

private:
    ZJChangeAvatarViewController(const ZJChangeAvatarViewController&) = delete;
    ZJChangeAvatarViewController& operator=(const ZJChangeAvatarViewController&) = delete;

    CAKit::CAImage* m_pImage;  // retained
    CAKit::CAClippingView* m_pMaskView;
    CAKit::CAClippingView* m_pCropView;
    ZJChangeAvatarDelegate* m_pDelegate;
    CAKit::CAScrollView* m_pScrollView;
    CAKit::CAButton* m_pConfirmButton;
    std::string m_sSavedPath;
};
