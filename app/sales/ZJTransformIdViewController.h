#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/platform/linux/CAMediaDelegate.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMySalesData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/requests/CommonHttpTypes.h"
#include "app/shell/widgets/ZJDialogViewDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAImage;
class CALabel;
class CAView;
} // namespace CAKit

class CommonUrlImageView;
class ZJDialogView;
class ZJNavigationBar;
class ZJProgressHub;

// The application to join the promotion scheme as a promoter (type 2, the
// default) or a store (type 1). The sales home makes it, calls setApplyType
// and pushes it.
//
// The member adds a photo of the front of the ID card (camera or album, from
// a list dialog on the card), may turn it by quarter turns on the screen
// (the uploaded file is never turned), and sends it with "确定" on the bar
// (request 72, a multipart upload). Each appearance asks for the state of
// the application (request 73): none (-1), under review (0: the card is
// locked and shows the uploaded picture) or refused (2: the reviewer's note).
//
// The photo is written for the upload as a JPEG only this user can read
// (0600) under the writable folder's "image/", and removed once the upload
// has been answered, whatever the answer.
//
// The state and the upload are the member's application, weighed against
// each other from every showing of the screen: a state the shop may have
// read before an upload is dropped and asked again once no upload is out,
// and an upload asked while the state shown is unsure waits for it.
class ZJTransformIdViewController : public CAKit::CAViewController,
                                    public ZJDialogViewDelegate,
                                    public CAKit::CAMediaDelegate
{
public:
    ZJTransformIdViewController();
    virtual ~ZJTransformIdViewController();

    // 2 promoter, 1 store; set before the push.
    void setApplyType(int type) { m_nApplyType = type; }
    int getApplyType() const { return m_nApplyType; }

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    void onCardButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onRotateButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onSubmitButtonClicked(CAKit::CAControl* control, CAKit::DPoint point);

    // ZJDialogViewDelegate: the photo source.
    virtual void onDialogViewConfirm(ZJDialogView* dialog, std::string text) override;
    // CAMediaDelegate: the picture from the camera or the album.
    virtual void imagePicked(CAKit::CAImage* image) override;

    // Scheduler callback of request 73, and the replies of 73 and 72.
    void loadApplyResult(float dt);
    void onApplyResult(int* status, const char* body);
    void onUploadResult(int* status, const char* body);
    // The view in line with the application's state.
    void showApplyResult();

    const ZJTransformIDResult& getApplyResult() const { return m_applyResult; }
    // The photo file of the upload under way; empty when none is.
    const std::string& getUploadFile() const { return m_sUploadFile; }
    ZJProgressHub* getHub() const { return m_pHub; }
    ZJDialogView* getSourceDialog() const { return m_pSourceDialog; }
    CAKit::CAButton* getCardButton() const { return m_pCardButton; }
    CommonUrlImageView* getPhotoView() const { return m_pPhotoView; }
    CAKit::CAButton* getRotateButton() const { return m_pRotateButton; }
    CAKit::CAView* getStatusPanel() const { return m_pStatusPanel; }
    CAKit::CALabel* getStatusLabel() const { return m_pStatusLabel; }
    CAKit::CALabel* getNoteLabel() const { return m_pNoteLabel; }
    CAKit::CAButton* getSubmitButton() const { return m_pSubmitButton; }
    ZJNavigationBar* getNavigationBar() const { return m_pNavigationBar; }

private:
    ZJTransformIdViewController(const ZJTransformIdViewController&) = delete;
    ZJTransformIdViewController& operator=(const ZJTransformIdViewController&) = delete;

    // The look of an application under review.
    void showUnderReview();
    // Removes the photo of the upload that has been answered.
    void removeUploadFile();

    int m_nApplyType;
    ZJProgressHub* m_pHub;
    ZJDialogView* m_pSourceDialog;
    CAKit::CAButton* m_pCardButton;
    CommonUrlImageView* m_pPhotoView;
    CAKit::CAButton* m_pRotateButton;
    CAKit::CAView* m_pStatusPanel;
    CAKit::CALabel* m_pStatusLabel;
    CAKit::CALabel* m_pNoteLabel;
    ZJTransformIDResult m_applyResult;
    CAKit::CAButton* m_pSubmitButton;
    ZJNavigationBar* m_pNavigationBar;
    std::string m_sUploadFile;
    // The parameters the upload of m_sUploadFile went with.
    CommonHttpParams m_uploadParams;
    ZJLoadFreshness m_freshness;
};
