/*
 * Screen where a member applies, with a photo of the front of their ID card, to become a promoter
 * (m_nApplyType 2) or a shop (1). On appearing it schedules a load of the application's state,
 * whose reply goes through showApplyResult to one of three states: nothing applied (-1), under
 * review (0) or refused (2, with the reviewer's note). The card button opens a dialog to take or
 * pick a picture, which imagePicked lays on the card and the rotate button turns; submit saves it
 * as a JPEG and posts it with the member's params. m_freshness links the load and the upload, and
 * m_sUploadFile holds the saved file from the send until its answer, a refused send, or
 * viewDidAppear finding the request no longer out.
 */
#include "app/sales/ZJTransformIdViewController.h"

#include <cstdio>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/CCFileUtils.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJDialogView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

// An ID-1 card, 85.6 by 54 mm.
const float kCardLength = 85.6f;
const float kCardWidth = 54.0f;
// Opaque red, for the reviewer's note under the status.
const CAColorRGBA8 kNoteColor = {255, 0, 0, 255};
// Only this user may read the photo of an ID card.
const unsigned int kPhotoFileMode = 0600;

// A label centred both ways; the caller adds it to a parent.
CALabel* makeLabel(const DRect& frame, int fontSize, const CAColorRGBA8& colour)
{
    CALabel* label = CALabel::createWithFrame(frame);
    label->setFontSize(fontSize);
    label->setColor(colour);
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    return label;
}

} // namespace

// Type 2 holds unless something sets m_nApplyType otherwise; m_freshness gets this screen and
// loadApplyResult, the same loader that viewDidAppear and viewDidDisappear name.
ZJTransformIdViewController::ZJTransformIdViewController()
    : m_nApplyType(2)
    , m_pHub(nullptr)
    , m_pSourceDialog(nullptr)
    , m_pCardButton(nullptr)
    , m_pPhotoView(nullptr)
    , m_pRotateButton(nullptr)
    , m_pStatusPanel(nullptr)
    , m_pStatusLabel(nullptr)
    , m_pNoteLabel(nullptr)
    , m_pSubmitButton(nullptr)
    , m_pNavigationBar(nullptr)
    , m_freshness(ZJRecordKind::SalesApplication, this, schedule_selector(ZJTransformIdViewController::loadApplyResult))
{
}

ZJTransformIdViewController::~ZJTransformIdViewController()
{
    // The screen goes only once its requests have been answered (the
    // request manager keeps it until then): the photo is not needed.
    removeUploadFile();
}

void ZJTransformIdViewController::viewDidLoad()
{
    const DExtent size = getView()->getFrame().size;
    const float w = size.width;
    const float h = size.height;
    const float cardW = w - 48;
    // Example: a 640-wide view gives a 592-wide card (24 margin each side), 592 × 54 / 85.6 ≈
    // 373.5 high, the ID card's shape.
    const float cardH = cardW * kCardWidth / kCardLength;
    // The card is centred on the view, so the panel takes half of the height the card leaves, less
    // the top bar.
    const float panelH = (h - cardH) / 2 - ZJNavigationBar::kHeight;

    m_pHub = ZJProgressHub::create(getView());

    m_pStatusPanel = CAView::createWithFrame(DRect(24, ZJNavigationBar::kHeight, cardW, panelH));
    getView()->addSubview(m_pStatusPanel);
    // The 60-high status label, a 10 gap and the 100-high note make 170, so an offset of (panelH -
    // 170) / 2 centres the pair in the panel.
    m_pStatusLabel = makeLabel(DRect(0, (panelH - 170) / 2, cardW, 60), 34, ZJPalette::kMainText);
    m_pStatusLabel->setVisible(false);
    m_pStatusPanel->addSubview(m_pStatusLabel);
    m_pNoteLabel = makeLabel(DRect(0, (panelH - 170) / 2 + 70, cardW, 100), 26, kNoteColor);
    m_pNoteLabel->setVisible(false);
    m_pStatusPanel->addSubview(m_pNoteLabel);

    m_pCardButton = CAButton::createWithCenter(DRect(w / 2, h / 2, cardW, cardH), CAButtonTypeCustom);
    m_pCardButton->setBackgroundViewForState(CAControlStateAll,
                                             CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png")));
    m_pCardButton->setTitleForState(CAControlStateAll, unicode_to_utf8(L"请添加身份证正面照"));
    m_pCardButton->setTitleColorForState(CAControlStateAll, ZJPalette::kMainText);
    m_pCardButton->setTitleFontSize(30);
    m_pCardButton->addTarget(this, control_selector(ZJTransformIdViewController::onCardButtonClicked),
                             CAControlEventTouchUpInside);
    getView()->addSubview(m_pCardButton);

    const DRect card = m_pCardButton->getFrame();
    // The photo fills the card inside the button; imagePicked re-sizes and re-centres it for each
    // picture.
    m_pPhotoView = CommonUrlImageView::createWithFrame(DRect(0, 0, card.size.width, card.size.height));
    m_pPhotoView->setDefaultImage("");
    m_pCardButton->addSubview(m_pPhotoView);

    m_pRotateButton = CAButton::createWithFrame(DRect(0, 0, 0, 0), CAButtonTypeCustom);
    // An 80 square, centred horizontally, 40 below the card.
    m_pRotateButton->setFrame(DRect(w / 2 - 40, card.origin.y + card.size.height + 40, 80, 80));
    m_pRotateButton->setBackgroundViewForState(CAControlStateAll,
                                               CAImageView::createWithImage(CAImage::create("zj/rotate_imv.png")));
    m_pRotateButton->addTarget(this, control_selector(ZJTransformIdViewController::onRotateButtonClicked),
                               CAControlEventTouchUpInside);
    getView()->addSubview(m_pRotateButton);

    // Hidden until the card button is tapped; it may be null, which every use checks.
    m_pSourceDialog = ZJDialogView::create(getView());
    if (m_pSourceDialog != nullptr)
    {
        m_pSourceDialog->setVisible(false);
        m_pSourceDialog->setDelegate(this);
    }

    m_pNavigationBar = new ZJNavigationBar(true);
    m_pNavigationBar->init();
    m_pNavigationBar->setLeftButtonVisible(true, true);
    // Any other type leaves the bar without a title.
    if (m_nApplyType == 2)
    {
        m_pNavigationBar->setTitle(unicode_to_utf8(L"申请成为推广员"));
    }
    else if (m_nApplyType == 1)
    {
        m_pNavigationBar->setTitle(unicode_to_utf8(L"申请成为门店"));
    }
    m_pNavigationBar->setNavigationController(ZJScreenNavigation::rootNavigation());
    getView()->addSubview(m_pNavigationBar);
    // release balances new: the bar lives on through the view it was added to, and
    // m_pNavigationBar does not own it.
    m_pNavigationBar->release();

    const std::string submitTitle = unicode_to_utf8(L"确定");
    const float tw = ZJTextMetrics::width(submitTitle, 30);
    // As wide as the title plus 40, ending at the bar's right edge, 88 high.
    m_pSubmitButton = CAButton::createWithFrame(DRect(w - tw - 40, 40, tw + 40, 88), CAButtonTypeCustom);
    m_pSubmitButton->setTitleForState(CAControlStateAll, submitTitle);
    m_pSubmitButton->setTitleFontSize(30);
    m_pSubmitButton->setTitleColorForState(CAControlStateAll, ZJPalette::kMinorText);
    m_pSubmitButton->addTarget(this, control_selector(ZJTransformIdViewController::onSubmitButtonClicked),
                               CAControlEventTouchUpInside);
    m_pNavigationBar->addSubview(m_pSubmitButton);
}

void ZJTransformIdViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJTransformIdViewController::loadApplyResult), this);
    // The dialog's delegate is cleared only while it still points at this screen.
    if (m_pSourceDialog != nullptr && m_pSourceDialog->getDelegate() == this)
    {
        m_pSourceDialog->setDelegate(nullptr);
    }
    withdrawMediaDelegate(this);
    // The callbacks test these pointers (m_pHub, m_pCardButton, m_pPhotoView) to do nothing once
    // the views are gone.
    m_pHub = nullptr;
    m_pSourceDialog = nullptr;
    m_pCardButton = nullptr;
    m_pPhotoView = nullptr;
    m_pRotateButton = nullptr;
    m_pStatusPanel = nullptr;
    m_pStatusLabel = nullptr;
    m_pNoteLabel = nullptr;
    m_pSubmitButton = nullptr;
    m_pNavigationBar = nullptr;
}

void ZJTransformIdViewController::viewDidAppear()
{
    // An upload answered while the screen was covered never reached it:
    // its photo is not needed any more.
    // One still out keeps it, and keeps the next upload back.
    if (!m_sUploadFile.empty() &&
        !ZJScreenRequest::isOut(this, ZJScreenRequest::postFile(getRequestUrl(ZJRequestBeSpread), m_uploadParams,
                                                                m_sUploadFile)))
    {
        // isOut is asked about the upload rebuilt from the kept path and params, which is why
        // m_uploadParams is stored along with the file.
        removeUploadFile();
    }
    ZJScreenLoad::appear(this, schedule_selector(ZJTransformIdViewController::loadApplyResult), m_pHub, m_freshness);
}

void ZJTransformIdViewController::viewDidDisappear()
{
    ZJScreenLoad::cancel(this, schedule_selector(ZJTransformIdViewController::loadApplyResult), m_pHub, m_freshness);
}

void ZJTransformIdViewController::loadApplyResult(float dt)
{
    (void)dt;
    // Unscheduled first, so each scheduling runs the load at most once.
    CAScheduler::unschedule(schedule_selector(ZJTransformIdViewController::loadApplyResult), this);
    // Nothing once the views are gone (no hub) or without a signed-in member.
    if (m_pHub != nullptr && ZJScreenRequest::checkSignedIn(getView()))
    {
        // Refused, the same load is on its way, and its answer comes here.
        m_freshness.sendLoad(m_pHub,
                             ZJScreenRequest::post(getRequestUrl(ZJRequestShopResult), ZJScreenRequest::memberParams()),
                             commonhttpdata_selector(ZJTransformIdViewController::onApplyResult));
    }
}

void ZJTransformIdViewController::onApplyResult(int* status, const char* body)
{
    // A state the shop may have read before an upload it took since is
    // dropped, and asked for again once none is out; an upload that waited
    // for the state looks at it once it shows.
    if (m_pHub != nullptr)
    {
        // The lambda keeps the parsed result in m_applyResult and shows it.
        m_freshness.readLoadReply(status, body, getView(), parseTransformIDResult, m_pHub,
                                  [this](const ZJTransformIDResult& result) {
                                      m_applyResult = result;
                                      showApplyResult();
                                  });
    }
}

// Locks the card: no picking, no title, no rotate button; the photo shown stays as it is.
void ZJTransformIdViewController::showUnderReview()
{
    m_pStatusLabel->setVisible(true);
    m_pStatusLabel->setText(unicode_to_utf8(L"审核中..."));
    m_pNoteLabel->setVisible(true);
    m_pNoteLabel->setText(unicode_to_utf8(L"工作人员正在审核中"));
    m_pCardButton->setTouchEnabled(false);
    m_pCardButton->setTitleForState(CAControlStateAll, "");
    m_pRotateButton->setVisible(false);
}

void ZJTransformIdViewController::showApplyResult()
{
    // Replies can land after viewDidUnload; a null card button means there are no views to update.
    if (m_pCardButton == nullptr)
    {
        return;
    }
    switch (m_applyResult.status)
    {
    // Nothing applied yet: the card can be picked and turned again, and a photo already on it
    // stays.
    case -1:
        m_pStatusLabel->setVisible(false);
        m_pNoteLabel->setVisible(false);
        m_pCardButton->setTouchEnabled(true);
        m_pRotateButton->setVisible(true);
        break;
    case 0:
        // The server's stored picture, at the base URL plus its path, replaces whatever was
        // picked.
        showUnderReview();
        m_pPhotoView->setUrl(getServerBaseUrl() + m_applyResult.image);
        break;
    case 2:
        // Refused: the reviewer's note is shown and the card can be picked again.
        m_pStatusLabel->setVisible(true);
        m_pStatusLabel->setText(unicode_to_utf8(L"审核不通过"));
        m_pNoteLabel->setVisible(true);
        m_pNoteLabel->setText(m_applyResult.note);
        m_pCardButton->setTouchEnabled(true);
        // No picture, not even the uploaded one arriving late.
        if (!m_pPhotoView->getUrl().empty())
        {
            m_pPhotoView->setUrl("");
        }
        m_pPhotoView->setImage(nullptr);
        m_pRotateButton->setVisible(true);
        break;
    // Any other status leaves the screen as it is.
    default:
        break;
    }
}

void ZJTransformIdViewController::onCardButtonClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_pSourceDialog == nullptr)
    {
        return;
    }
    m_pSourceDialog->setVisible(true);
    m_pSourceDialog->setDialogType(ZJDialogView::kTypeList);
    m_pSourceDialog->setTitle(unicode_to_utf8(L"添加照片"));
    // Two list items with empty second values; onDialogViewConfirm tells them apart by their text.
    m_pSourceDialog->setItems({unicode_to_utf8(L"拍照上传"), unicode_to_utf8(L"相册上传")}, {"", ""});
}

void ZJTransformIdViewController::onDialogViewConfirm(ZJDialogView* dialog, std::string text)
{
    (void)dialog;
    // Text matching neither item does nothing.
    if (text == unicode_to_utf8(L"拍照上传"))
    {
        openCamera(this);
    }
    else if (text == unicode_to_utf8(L"相册上传"))
    {
        openAlbum(this);
    }
}

void ZJTransformIdViewController::imagePicked(CAImage* image)
{
    // Nothing once the views are gone or without a picture.
    if (m_pPhotoView == nullptr || image == nullptr)
    {
        return;
    }
    m_pCardButton->setTitleForState(CAControlStateAll, "");
    const DExtent card = m_pCardButton->getFrame().size;
    const DExtent picture = image->getContentSize();
    // A portrait picture gets a portrait box: a quarter turn lays it over
    // the card.
    const bool portrait = picture.height > picture.width;
    // With a 592 × 373.5 card, a 900 × 1200 picture gets a 373.5 × 592 box centred on the card,
    // reaching past it above and below until turned by 90.
    const DExtent box = portrait ? DExtent(card.height, card.width) : card;
    m_pPhotoView->setCenter(DRect(card.width / 2, card.height / 2, box.width, box.height));
    // A new picture starts upright.
    m_pPhotoView->setRotation(0);
    // The URL is cleared before the image is set, so the view shows the picked picture rather than
    // the one at the URL.
    if (!m_pPhotoView->getUrl().empty())
    {
        m_pPhotoView->setUrl("");
    }
    m_pPhotoView->setImage(image);
}

void ZJTransformIdViewController::onRotateButtonClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_pPhotoView != nullptr)
    {
        // Each tap turns a quarter more; the angle keeps growing (360, 450 ...) and is reset to 0
        // only by a new picture.
        m_pPhotoView->setRotation(m_pPhotoView->getRotation() + 90);
    }
}

void ZJTransformIdViewController::onSubmitButtonClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_pPhotoView == nullptr)
    {
        return;
    }
    CAImage* photo = m_pPhotoView->getImage();
    if (photo == nullptr)
    {
        // No picture yet: the same prompt the card shows as its title.
        ZJToastView::show(getView(), unicode_to_utf8(L"请添加身份证正面照"));
        return;
    }
    // Under review, or an upload still waiting for its answer.
    if (m_applyResult.status == 0 || !m_sUploadFile.empty())
    {
        return;
    }
    // While the state shown is unsure, the upload waits for it and looks
    // again.
    if (!m_freshness.mayChange(getView(), [this] { onSubmitButtonClicked(nullptr, DPoint()); }))
    {
        return;
    }
    // The file goes in the image/ folder under the writable path, named id-<milliseconds>.jpg by
    // getCurrentTimeMillis.
    const std::string folder = CCFileUtils::getInstance()->getWritablePath() + "image/";
    CCFileUtils::createDirectory(folder.c_str());
    const std::string path = folder + "id-" + getCurrentTimeMillis() + ".jpg";
    if (!photo->saveToJPEG(path, kPhotoFileMode))
    {
        ZJToastView::show(getView(), unicode_to_utf8(L"照片保存失败!"));
        return;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params["type"] = intToString(m_nApplyType);
    // Stored before sending so viewDidAppear can rebuild the same request; a refused send deletes
    // the file and clears both.
    m_sUploadFile = path;
    m_uploadParams = params;
    if (!m_freshness.sendChange(m_pHub, ZJScreenRequest::postFile(getRequestUrl(ZJRequestBeSpread), params, path),
                                commonhttpdata_selector(ZJTransformIdViewController::onUploadResult)))
    {
        removeUploadFile();
    }
}

void ZJTransformIdViewController::removeUploadFile()
{
    // An empty path means no file is kept, so a second call does nothing; the file, path and
    // params are cleared together.
    if (!m_sUploadFile.empty())
    {
        std::remove(m_sUploadFile.c_str());
        m_sUploadFile.clear();
        m_uploadParams.clear();
    }
}

void ZJTransformIdViewController::onUploadResult(int* status, const char* body)
{
    // Answered: the photo has done its work, whatever the answer says.
    removeUploadFile();
    // The file was removed before this check, so it goes even when the views are gone.
    if (m_pHub == nullptr)
    {
        return;
    }
    // Unknown, the state is asked for again once no upload is out; a reply
    // to none of the screen's uploads locks nothing.
    if (m_freshness.readChangeReply(status, body, getView(), m_pHub))
    {
        ZJToastView::show(getView(), unicode_to_utf8(L"上传成功"));
        // The state is set to under review here, without waiting for a new load.
        m_applyResult.status = 0;
        showUnderReview();
    }
}
