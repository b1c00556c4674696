#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/shell/scanner/ZJBarCodeManagerDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAImage;
class CAImageView;
class CALabel;
} // namespace CAKit

class ZJProgressHub;

// The referral page ("推荐注册"), opened from the sales home's third row
// with the default constructor. It loads the member's referral record
// (request 47) 0.3 s after each appearance, shows the referral ID in large
// copyable text and, 0.2 s after the reply, a QR code of the registration
// link. The share button on the bar hands the link, a promotional text and
// the logo to the sharing front for WeChat chat and moments.
//
// The QR code is kept as a PNG under the writable folder's "image/": named
// by the referral ID when that is 1 to 64 of [A-Za-z0-9_-], else by the
// ID's MD5 in hex, so no ID leads out of the folder. Beside it a file of the
// same name plus ".url" holds the link it was made from: a file is used
// again only for the same link, and made anew otherwise. An empty link makes
// no code.
class ZJMyRecommendViewController : public CAKit::CAViewController,
                                    public ZJBarCodeManagerDelegate,
                                    public CAKit::CAScrollViewDelegate
{
public:
    // The share's text (also the moments title) and the chat title.
    static const char* const kShareText;
    static const char* const kShareTitle;

    ZJMyRecommendViewController();
    virtual ~ZJMyRecommendViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // ZJBarCodeManagerDelegate: the QR picture made for this page.
    virtual void onEncodeImage(CAKit::CAImage* image) override;
    // CAScrollViewDelegate: the content never moves down past its top.
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

    // Scheduler callbacks and the reply of request 47.
    void requestRecInfo(float dt);
    void onRecInfoReply(int* status, const char* body);
    void buildQRImage(float dt);
    void showShareMessage(float dt);

    void onShareClicked(CAKit::CAControl* control, CAKit::DPoint point);
    // The sharing front's outcome callback.
    static void onShareResult(int platform, int code, std::string* message);

    // The QR file's name (without folder and ".png") for a referral ID.
    static std::string qrFileName(const std::string& refereeNum);
    // The QR file of a referral ID: writable folder + "image/" + name + ".png".
    static std::string qrFilePath(const std::string& refereeNum);

    const std::string& getRefereeNum() const { return m_sRefereeNum; }
    const std::string& getRefereeUrl() const { return m_sRefereeUrl; }
    const std::string& getLogoUrl() const { return m_sLogoUrl; }
    ZJProgressHub* getProgressHub() const { return m_pProgressHub; }
    CAKit::CAImageView* getQRImageView() const { return m_pQRImageView; }
    CAKit::CALabel* getRefereeNumLabel() const { return m_pRefereeNumLabel; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CAKit::CAButton* getShareButton() const { return m_pShareButton; }

private:
    ZJMyRecommendViewController(const ZJMyRecommendViewController&) = delete;
    ZJMyRecommendViewController& operator=(const ZJMyRecommendViewController&) = delete;

    ZJProgressHub* m_pProgressHub;
    CAKit::CAImageView* m_pQRImageView;
    CAKit::CALabel* m_pRefereeNumLabel;
    std::string m_sRefereeNum;
    std::string m_sRefereeUrl;
    std::string m_sLogoUrl;
    CAKit::CAScrollView* m_pScrollView;
    CAKit::CAButton* m_pShareButton;
};

// The referral page that exists now (null when none), and the text of the
// last share outcome.
extern ZJMyRecommendViewController* g_recommendViewController;
extern std::string g_shareResultMessage;
