/*
 * The account management screen: five info rows (avatar, user name, nickname, sex, birth date) and
 * two menu rows (change password, address management) on a scroll view, filled from the member's
 * account load and changed through a dialog, a date picker and an avatar cropper. Loads and saves
 * both go through m_freshness: requestAccountInfo asks for the account while it is due,
 * onAccountInfoResponse reads it into m_accountInfo, and sendSave and sendAvatar post saves that
 * onSaveResponse answers. While a save is out, refreshAccountInfo shows its value instead of the
 * record, and keepSaved writes an accepted save into the record. Cropped pictures are held in
 * m_uploads by file path until no upload of them is out or waiting. releaseViews unhooks the
 * screen from its views, both on unload and on destruction.
 */
#include "app/account/ZJAccountManagerViewController.h"

#include <algorithm>
#include <map>
#include <vector>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "app/account/ZJAccountForm.h"
#include "app/account/ZJChangeAvatarViewController.h"
#include "app/account/ZJChangePWViewController.h"
#include "app/account/ZJDataPickerView.h"
#include "app/account/ZJLoginViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/mine/ZJAddressManagerViewController.h"
#include "app/model/ZJDataStructure.h"
#include "app/model/ZJMemberData.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJNoLoginHandler.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/CommonUrlImageView.h"
#include "app/shell/widgets/ZJDialogView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

// The sum of the rows and the gap: 180 + 4 × 100 info rows = 580, plus the 30 gap = 610, plus 2 ×
// 100 menu rows = 810, where viewDidLoad's y ends.
const float ZJAccountManagerViewController::kContentHeight = 810.0f;

namespace
{

// The grey of the values on the right of the info rows.
const CAColorRGBA8 kValueColor = {154, 154, 154, 255};
// The line above the gap between the two groups; the line below it is ZJPalette::kLineGrey.
const CAColorRGBA8 kGapLineColor = {242, 242, 242, 255};
// Font size of both the titles and the values.
const int kFontSize = 30;
// Shown when there is no upload, no saved picture and no usable headImg, and before the record is
// read.
const char* const kDefaultAvatar = "zj/avatar_imv.png";

// The rows' titles, in row order.
const wchar_t* const kInfoTitles[] = {L"头像", L"用户名", L"昵称", L"性别", L"出生日期"};
// Indexed by the row's tag, as viewDidLoad hands addRow its index i as the tag.
const wchar_t* const kMenuTitles[] = {L"修改登录密码", L"收货地址管理"};
// The avatar row is 180 high to hold the 130 × 130 picture with 25 above and below; the other four
// are 100.
const float kInfoHeights[] = {180, 100, 100, 100, 100};
const float kMenuRowHeight = 100.0f;

// The UTF-8 form that labels take and that the dialog's chosen values are compared against.
std::string text(const wchar_t* wide)
{
    return unicode_to_utf8(wide);
}

// 1 is 男, 2 is 女, anything else (the 0 of an empty record too) is 未知.
std::string sexText(int sex)
{
    return sex == 1 ? text(L"男") : sex == 2 ? text(L"女") : text(L"未知");
}

} // namespace

// m_freshness is tied to the account record, to this screen and to requestAccountInfo as its load
// selector.
ZJAccountManagerViewController::ZJAccountManagerViewController()
    : m_pScrollView(nullptr)
    , m_pHub(nullptr)
    , m_pAvatarView(nullptr)
    , m_pUserNameLabel(nullptr)
    , m_pNicknameLabel(nullptr)
    , m_pSexLabel(nullptr)
    , m_pBirthLabel(nullptr)
    , m_nSex(0)
    , m_pDialog(nullptr)
    , m_pDataPicker(nullptr)
    , m_pInfoRows()
    , m_pMenuRows()
    , m_freshness(ZJRecordKind::Account, this, schedule_selector(ZJAccountManagerViewController::requestAccountInfo))
    , m_pSavedAvatar(nullptr)
{
}

// Each upload picture was retained in onAvatarChanged, and m_pSavedAvatar in keepSaved; both are
// released here.
ZJAccountManagerViewController::~ZJAccountManagerViewController()
{
    releaseViews();
    for (const std::pair<const std::string, CAImage*>& upload : m_uploads)
    {
        upload.second->release();
    }
    CC_SAFE_RELEASE(m_pSavedAvatar);
}

// Called on unload and from the destructor; after it the null members make the callbacks below
// stop early.
void ZJAccountManagerViewController::releaseViews()
{
    // The views may outlive the screen by a frame: none of them calls it.
    if (m_pScrollView != nullptr &&
        m_pScrollView->getScrollViewDelegate() == static_cast<CAScrollViewDelegate*>(this))
    {
        m_pScrollView->setScrollViewDelegate(nullptr);
    }
    if (m_pDialog != nullptr && m_pDialog->getDelegate() == static_cast<ZJDialogViewDelegate*>(this))
    {
        m_pDialog->setDelegate(nullptr);
    }
    if (m_pDataPicker != nullptr && m_pDataPicker->getDelegate() == static_cast<ZJDataPickerViewDelegate*>(this))
    {
        m_pDataPicker->setDelegate(nullptr);
    }
    // The rows were given this screen as target in addRow; their slots are emptied, so getInfoRow
    // and getMenuRow give null afterwards.
    for (CAButton*& row : m_pInfoRows)
    {
        ZJViewDetach::dropTarget(row, this);
        row = nullptr;
    }
    for (CAButton*& row : m_pMenuRows)
    {
        ZJViewDetach::dropTarget(row, this);
        row = nullptr;
    }
    // refreshAccountInfo tests m_pAvatarView, onDialogViewConfirm m_pNicknameLabel and
    // requestAccountInfo m_pHub, so nulling these stops them from touching released views.
    m_pScrollView = nullptr;
    m_pHub = nullptr;
    m_pAvatarView = nullptr;
    m_pUserNameLabel = nullptr;
    m_pNicknameLabel = nullptr;
    m_pSexLabel = nullptr;
    m_pBirthLabel = nullptr;
    m_pDialog = nullptr;
    m_pDataPicker = nullptr;
}

// Null outside 0 to kInfoRowCount - 1, and for every row after releaseViews.
CAButton* ZJAccountManagerViewController::getInfoRow(int row) const
{
    return row >= 0 && row < kInfoRowCount ? m_pInfoRows[row] : nullptr;
}

CAButton* ZJAccountManagerViewController::getMenuRow(int row) const
{
    return row >= 0 && row < kMenuRowCount ? m_pMenuRows[row] : nullptr;
}

// Builds one full-width row at y in the scroll view; the tag picks what a tap does in
// onInfoRowClicked or onMenuRowClicked, and for info rows also which value member it fills.
CAButton* ZJAccountManagerViewController::addRow(float y, float height, const std::string& title, int tag,
                                                 bool arrow, bool infoRow)
{
    const float W = getView()->getFrame().size.width;
    CAButton* row = CAButton::createWithFrame(DRect(0, y, W, height), CAButtonTypeCustom);
    row->setTag(tag);
    row->addTarget(this,
                   infoRow ? control_selector(ZJAccountManagerViewController::onInfoRowClicked)
                           : control_selector(ZJAccountManagerViewController::onMenuRowClicked),
                   CAControlEventTouchUpInside);
    m_pScrollView->addSubview(row);

    // The title is as wide as its text at font 30, starting 24 from the left, so the value label
    // can begin just after it.
    const float tw = ZJTextMetrics::width(title, kFontSize);
    CALabel* titleLabel = CALabel::createWithFrame(DRect(24, 0, tw, height));
    titleLabel->setText(title);
    titleLabel->setFontSize(kFontSize);
    titleLabel->setColor(ZJPalette::kMainText);
    titleLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    row->addSubview(titleLabel);

    if (arrow)
    {
        CAImageView* arrowView = CAImageView::createWithFrame(DRect(W - 38, height / 2 - 13, 14, 26));
        arrowView->setImage(CAImage::create("zj/cell_next.png"));
        row->addSubview(arrowView);
    }

    if (infoRow && tag == kAvatarRow)
    {
        // 130 wide ending at W - 53, left of the arrow at W - 38, and 25 down in the 180 row, so
        // it is centred vertically.
        m_pAvatarView = CommonUrlImageView::createWithFrame(DRect(W - 183, 25, 130, 130));
        m_pAvatarView->setImageViewScaleType(CAImageViewScaleTypeFitImageXY);
        m_pAvatarView->setImage(CAImage::create(kDefaultAvatar));
        row->addSubview(m_pAvatarView);
    }
    else if (infoRow)
    {
        // The user name has no arrow: its value reaches further right.
        const float width = tag == kUserNameRow ? W - tw - 78 : W - tw - 107;
        CALabel* value = CALabel::createWithFrame(DRect(tw + 54, 0, width, height));
        value->setFontSize(kFontSize);
        value->setColor(kValueColor);
        value->setTextAlignment(CATextAlignmentRight);
        value->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
        row->addSubview(value);
        switch (tag)
        {
            case kUserNameRow:
                m_pUserNameLabel = value;
                break;
            case kNicknameRow:
                m_pNicknameLabel = value;
                break;
            case kSexRow:
                m_pSexLabel = value;
                break;
            // The remaining info row, the birth date, as the avatar row never reaches this switch.
            default:
                m_pBirthLabel = value;
                break;
        }
    }

    // Separators are inset 24 by default; the birth row and the address row span the full width,
    // the birth row's one pixel higher.
    DRect line(24, height - 1, W - 24, 1);
    if (infoRow && tag == kBirthRow)
    {
        line = DRect(0, height - 2, W, 1);
    }
    else if (!infoRow && tag == kAddressRow)
    {
        line = DRect(0, height - 1, W, 1);
    }
    CAView* separator = CAView::createWithFrame(line);
    separator->setColor(ZJPalette::kLineGrey);
    row->addSubview(separator);
    return row;
}

void ZJAccountManagerViewController::viewDidLoad()
{
    CAView* view = getView();
    // Taken before anything is built, so raiseEarlierSubviews can put those views back in front at
    // the end.
    const std::vector<CAView*> earlier = ZJAccountForm::subviewsOf(view);
    const float W = view->getFrame().size.width;
    const float H = view->getFrame().size.height;

    m_pHub = ZJProgressHub::create(view);

    m_pScrollView = CAScrollView::createWithFrame(DRect(0, ZJNavigationBar::kHeight, W, H - ZJNavigationBar::kHeight));
    m_pScrollView->setShowsScrollIndicators(false);
    m_pScrollView->setScrollViewDelegate(this);
    m_pScrollView->setBounceHorizontal(false);
    view->addSubview(m_pScrollView);

    // y runs 0, 180, 280, 380, 480 for the info rows, ending at 580; the gap lines sit at 579 and
    // 609, and the menu rows start at 610 and 710.
    float y = 0;
    for (int i = 0; i < kInfoRowCount; ++i)
    {
        m_pInfoRows[i] = addRow(y, kInfoHeights[i], unicode_to_utf8(kInfoTitles[i]), i, i != kUserNameRow, true);
        y += kInfoHeights[i];
    }
    CAView* gapTop = CAView::createWithFrame(DRect(0, y - 1, W, 1));
    gapTop->setColor(kGapLineColor);
    m_pScrollView->addSubview(gapTop);
    y += 30;
    CAView* gapBottom = CAView::createWithFrame(DRect(0, y - 1, W, 1));
    gapBottom->setColor(ZJPalette::kLineGrey);
    m_pScrollView->addSubview(gapBottom);
    for (int i = 0; i < kMenuRowCount; ++i)
    {
        m_pMenuRows[i] = addRow(y, kMenuRowHeight, unicode_to_utf8(kMenuTitles[i]), i, true, false);
        y += kMenuRowHeight;
    }

    ZJScreenNavigation::addBackBar(view, text(L"账户管理"));

    // Scrolls only when 810 is taller than the visible height less 10: with 700 visible, 810 - 690
    // = 120 > 0 and it bounces; with 900 visible, 810 - 890 < 0 and it stays put.
    if (kContentHeight - (H - ZJNavigationBar::kHeight - 10) > 0)
    {
        m_pScrollView->setScrollContentSize(DExtent(W, kContentHeight));
        m_pScrollView->setBounceVertical(true);
    }
    else
    {
        m_pScrollView->setBounceVertical(false);
    }

    // Both start hidden and are shown by onInfoRowClicked; the picker may be null, and every use
    // of it checks.
    m_pDialog = ZJDialogView::create(view);
    m_pDialog->setVisible(false);
    m_pDialog->setDelegate(this);

    m_pDataPicker = ZJDataPickerView::create(view);
    if (m_pDataPicker != nullptr)
    {
        m_pDataPicker->setDelegate(this);
        m_pDataPicker->setVisible(false);
    }
    ZJAccountForm::raiseEarlierSubviews(view, earlier);
}

void ZJAccountManagerViewController::viewDidUnload()
{
    releaseViews();
}

void ZJAccountManagerViewController::viewDidAppear()
{
    // An empty m_sAccountMemberId, nothing asked yet or forgotten, never leads to forgetAccount.
    if (ZJScreenRequest::isSignedIn() && !m_sAccountMemberId.empty() && m_sAccountMemberId != g_memberData.memberId)
    {
        // Another member signed in meanwhile (on the login screen an expired
        // save brought): the rows of the one before go, and the account of
        // the new one loads.
        forgetAccount();
    }
    // Asked until a load is read, and for a new login of the member; a
    // reply held back while the screen was covered left it due. While the
    // load is still on its way, the hub shows until it answers.
    ZJScreenLoad::appear(this, schedule_selector(ZJAccountManagerViewController::requestAccountInfo), m_pHub,
                         m_freshness);
}

void ZJAccountManagerViewController::viewDidDisappear()
{
    // Mirrors viewDidAppear with the same selector, hub and freshness.
    ZJScreenLoad::cancel(this, schedule_selector(ZJAccountManagerViewController::requestAccountInfo), m_pHub,
                         m_freshness);
}

// Built anew from the current member each time, so comparing it with m_freshness.loadRequest()
// tells whether the member changed since the load was asked.
CommonHttpRequestInfo ZJAccountManagerViewController::accountLoad()
{
    return ZJScreenRequest::post(getRequestUrl(ZJRequestGetMyAccount), ZJScreenRequest::memberParams());
}

void ZJAccountManagerViewController::requestAccountInfo(float dt)
{
    (void)dt;
    // Unscheduled first, so a scheduled call runs once per schedule.
    CAScheduler::unschedule(schedule_selector(ZJAccountManagerViewController::requestAccountInfo), this);
    // Asked only while due, or when the member signed in again since the
    // load asked last (a reply to that one is the login before's).
    const CommonHttpRequestInfo load = accountLoad();
    // Nothing is asked without a member or after the views are released (no hub).
    if (g_memberData.memberId.empty() || m_pHub == nullptr ||
        (!m_freshness.isLoadDue() && m_freshness.loadRequest() == load))
    {
        return;
    }
    // Recorded so viewDidAppear can tell when another member signed in.
    m_sAccountMemberId = g_memberData.memberId;
    // Not taken: the same load is on its way, and its reply answers.
    m_freshness.sendLoad(m_pHub, load, commonhttpdata_selector(ZJAccountManagerViewController::onAccountInfoResponse));
}

// The hub stays while a load or save is still out, so the last answer hides it.
void ZJAccountManagerViewController::hideHubWhenIdle()
{
    if (m_pHub != nullptr && !m_freshness.isBusy())
    {
        m_pHub->hide();
    }
}

void ZJAccountManagerViewController::onAccountInfoResponse(int* status, const char* body)
{
    // A load asked for before the one out (for a login that is gone): the
    // one out answers. Read before a save the shop may have taken after it:
    // dropped, and asked for again once no save is out. A save that waited
    // for the account goes once it is read.
    bool otherLogin = false;
    bool refused = false;
    ZJMineBasicInfo info;
    const ZJLoadFreshness::Reading reading = m_freshness.readLoad(nullptr, [&]() {
        if (m_freshness.loadRequest() != accountLoad())
        {
            // The account of a login that is no longer the one signed in:
            // the new login's is asked for.
            otherLogin = true;
            return ZJLoadFreshness::Reading::NotRead;
        }
        if (!ZJReplyStatus::hasBody(status, body, getView(), m_pHub))
        {
            return ZJLoadFreshness::Reading::NotRead;
        }
        parseMineBasicInfo(body, &info);
        if (info.errorCode != "y")
        {
            // Whoever signs in on the login screen has the account asked for.
            refused = true;
            return ZJLoadFreshness::Reading::NotRead;
        }
        m_accountInfo = info;
        // The record now holds the server's avatar.
        CC_SAFE_RELEASE_NULL(m_pSavedAvatar);
        refreshAccountInfo();
        return ZJLoadFreshness::Reading::Read;
    });
    // A load for a login that is gone asks again at once, for the member signed in now.
    if (reading == ZJLoadFreshness::Reading::Dropped || otherLogin)
    {
        hideHubWhenIdle();
        if (otherLogin)
        {
            requestAccountInfo(0);
        }
        return;
    }
    // A read account, and a reply without a body, end here; only a refusal goes on.
    if (!refused)
    {
        return;
    }
    // An expired login goes to the shared handler instead of a toast.
    if (info.errorCode == "NOLOGIN")
    {
        ZJNoLoginHandler::handle(info.errorText);
        return;
    }
    ZJToastView::show(getView(), ZJReplyStatus::refusalText(info.errorText));
}

void ZJAccountManagerViewController::forgetAccount()
{
    // With the record empty refreshAccountInfo shows the default avatar, empty names and 未知 for
    // sex.
    m_accountInfo = ZJMineBasicInfo();
    m_sAccountMemberId.clear();
    CC_SAFE_RELEASE_NULL(m_pSavedAvatar);
    // The earlier member's saves and load answer nothing of this one's.
    m_freshness.forgetAll();
    refreshAccountInfo();
}

void ZJAccountManagerViewController::setAvatarImage(CAImage* image)
{
    if (m_pAvatarView != nullptr)
    {
        // No picture of an earlier address may come after this one.
        m_pAvatarView->setUrl("");
        m_pAvatarView->setImage(image);
    }
}

// Walks the saves out from the back: with two nickname saves out, "a" then "b", the first found
// from the end carrying the key is "b", and the row shows "b"; with none it shows saved.
std::string ZJAccountManagerViewController::valueShown(ZJRequestType save, const std::string& key,
                                                       const std::string& saved) const
{
    const std::string url = getRequestUrl(save);
    const std::vector<CommonHttpRequestInfo> out = m_freshness.changesOut();
    for (std::vector<CommonHttpRequestInfo>::const_reverse_iterator it = out.rbegin(); it != out.rend(); ++it)
    {
        CommonHttpParams::const_iterator value = it->params.find(key);
        if (it->url == url && value != it->params.end())
        {
            return value->second;
        }
    }
    return saved;
}

// The same walk for the avatar, matching the upload's filePath in m_uploads; an upload whose
// picture is no longer held is passed over.
CAImage* ZJAccountManagerViewController::avatarUploading() const
{
    const std::string url = getRequestUrl(ZJRequestSaveHeadImg);
    const std::vector<CommonHttpRequestInfo> out = m_freshness.changesOut();
    for (std::vector<CommonHttpRequestInfo>::const_reverse_iterator it = out.rbegin(); it != out.rend(); ++it)
    {
        std::map<std::string, CAImage*>::const_iterator upload = m_uploads.find(it->filePath);
        if (it->url == url && upload != m_uploads.end())
        {
            return upload->second;
        }
    }
    return nullptr;
}

void ZJAccountManagerViewController::refreshAccountInfo()
{
    // m_pAvatarView and the four labels are set together in addRow, so this one test covers them
    // all.
    if (m_pAvatarView == nullptr)
    {
        return;
    }
    // Each row shows the newest save of its field still out, or else the
    // record: a save answered leaves the rows of the others alone.
    if (CAImage* uploading = avatarUploading())
    {
        setAvatarImage(uploading);
    }
    else if (m_pSavedAvatar != nullptr)
    {
        setAvatarImage(m_pSavedAvatar);
    }
    else if (!m_accountInfo.headImg.empty() && m_accountInfo.headImg.find("http://") != std::string::npos)
    {
        m_pAvatarView->setUrl(m_accountInfo.headImg);
    }
    else
    {
        setAvatarImage(CAImage::create(kDefaultAvatar));
    }
    m_pUserNameLabel->setText(m_accountInfo.uname);
    m_pNicknameLabel->setText(valueShown(ZJRequestSaveNickname, "nickname", m_accountInfo.nickname));
    m_nSex = m_accountInfo.sex;
    // The empty default tells that no sex save is out; a save of "1" shows 男, any other 女, while
    // m_nSex keeps the record's value.
    const std::string sex = valueShown(ZJRequestSaveSex, "sex", std::string());
    m_pSexLabel->setText(sex.empty() ? sexText(m_nSex) : sexText(sex == "1" ? 1 : 2));
    m_pBirthLabel->setText(valueShown(ZJRequestSaveBirth, "birth", m_accountInfo.birth));
}

void ZJAccountManagerViewController::onInfoRowClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr || m_pDialog == nullptr)
    {
        return;
    }
    // Without a member, the login screen is pushed instead of a dialog.
    if (g_memberData.memberId.empty())
    {
        ZJScreenNavigation::pushScreen(new ZJLoginViewController());
        return;
    }
    // The text tag marks which question the dialog asks, and onDialogViewConfirm reads it back;
    // the user name row falls to default and does nothing.
    switch (control->getTag())
    {
        case kAvatarRow:
        {
            m_pDialog->setVisible(true);
            m_pDialog->setDialogType(ZJDialogView::kTypeList);
            m_pDialog->setTitle(text(L"修改头像"));
            m_pDialog->setItems({text(L"拍照上传"), text(L"相册上传")}, {});
            m_pDialog->setTextTag("avatar");
            break;
        }
        case kNicknameRow:
        {
            m_pDialog->setVisible(true);
            m_pDialog->setDialogType(ZJDialogView::kTypeText);
            m_pDialog->setTitle(text(L"填写昵称"));
            m_pDialog->setText(m_pNicknameLabel->getText());
            m_pDialog->setPlaceHolder(text(L"小于20字符"));
            m_pDialog->setTextTag("nickname");
            break;
        }
        case kSexRow:
        {
            m_pDialog->setVisible(true);
            m_pDialog->setDialogType(ZJDialogView::kTypeList);
            m_pDialog->setTitle(text(L"选择性别"));
            m_pDialog->setText(m_pSexLabel->getText());
            m_pDialog->setItems({text(L"男"), text(L"女")}, {"zj/man_imv.jpg", "zj/woman_imv.jpg"});
            m_pDialog->setTextTag("sex");
            break;
        }
        case kBirthRow:
        {
            if (m_pDataPicker != nullptr)
            {
                // The picker starts from the date the row shows, a pending save's included.
                m_pDataPicker->setDateString(m_pBirthLabel->getText());
                m_pDataPicker->setVisible(true);
            }
            break;
        }
        default:
            break;
    }
}

void ZJAccountManagerViewController::onMenuRowClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    // Same guard as the info rows.
    if (g_memberData.memberId.empty())
    {
        ZJScreenNavigation::pushScreen(new ZJLoginViewController());
        return;
    }
    switch (control->getTag())
    {
        case kChangePasswordRow:
            ZJScreenNavigation::pushScreen(new ZJChangePWViewController());
            break;
        case kAddressRow:
            ZJScreenNavigation::pushScreen(new ZJAddressManagerViewController());
            break;
        default:
            break;
    }
}

void ZJAccountManagerViewController::sendSave(ZJRequestType kind, const std::string& key, const std::string& value)
{
    // While the account is not known to be the shop's the save waits for
    // it.
    if (!m_freshness.mayChange(getView(), [this, kind, key, value] { sendSave(kind, key, value); }))
    {
        return;
    }
    CommonHttpParams params = ZJScreenRequest::memberParams();
    params[key] = value;
    m_freshness.sendChange(nullptr, ZJScreenRequest::post(getRequestUrl(kind), params),
                           commonhttpdata_selector(ZJAccountManagerViewController::onSaveResponse));
    // The row shows what it saves (or, taken for the same save on its way,
    // that one).
    refreshAccountInfo();
}

void ZJAccountManagerViewController::sendAvatar(const std::string& path)
{
    // Deferred the same way as sendSave, with the path copied.
    if (!m_freshness.mayChange(getView(), [this, path] { sendAvatar(path); }))
    {
        return;
    }
    m_freshness.sendChange(nullptr,
                           ZJScreenRequest::postFile(getRequestUrl(ZJRequestSaveHeadImg),
                                                     ZJScreenRequest::memberParams(), path),
                           commonhttpdata_selector(ZJAccountManagerViewController::onSaveResponse));
    refreshAccountInfo();
}

// Releases the pictures no upload needs any more; all are kept while a change waits, since a
// deferred sendAvatar still needs its picture.
void ZJAccountManagerViewController::forgetUploadsDone()
{
    const std::string url = getRequestUrl(ZJRequestSaveHeadImg);
    const std::vector<CommonHttpRequestInfo> out = m_freshness.changesOut();
    for (std::map<std::string, CAImage*>::iterator it = m_uploads.begin(); it != m_uploads.end();)
    {
        const bool uploading = std::any_of(out.begin(), out.end(), [&](const CommonHttpRequestInfo& request) {
            return request.url == url && request.filePath == it->first;
        });
        if (uploading || m_freshness.isChangeWaiting())
        {
            ++it;
            continue;
        }
        it->second->release();
        // erase gives the next element, so the loop goes on without a stale iterator.
        it = m_uploads.erase(it);
    }
}

void ZJAccountManagerViewController::onDialogViewConfirm(ZJDialogView* dialog, std::string value)
{
    if (dialog == nullptr || m_pNicknameLabel == nullptr)
    {
        return;
    }
    // The tag set in onInfoRowClicked; values are compared with the UTF-8 item titles, and any
    // other value is ignored.
    const std::string& question = dialog->getTextTag();
    if (question == "sex")
    {
        if (value == text(L"男"))
        {
            sendSave(ZJRequestSaveSex, "sex", "1");
        }
        else if (value == text(L"女"))
        {
            sendSave(ZJRequestSaveSex, "sex", "2");
        }
    }
    else if (question == "nickname")
    {
        // Bytes of the UTF-8 text, as the server counts them.
        if (value.size() > kNicknameLimit)
        {
            ZJToastView::show(getView(), text(L"长度大于20字符"));
            return;
        }
        sendSave(ZJRequestSaveNickname, "nickname", value);
    }
    else if (question == "avatar")
    {
        if (value == text(L"拍照上传"))
        {
            openCamera(this);
        }
        else if (value == text(L"相册上传"))
        {
            openAlbum(this);
        }
    }
}

void ZJAccountManagerViewController::onDataPickerViewConfirm(std::string date)
{
    // A null label means the views are gone, so nothing is saved.
    if (m_pBirthLabel == nullptr)
    {
        return;
    }
    sendSave(ZJRequestSaveBirth, "birth", date);
}

// The camera or album picture goes to the cropper first, which answers with onAvatarChanged.
void ZJAccountManagerViewController::imagePicked(CAImage* image)
{
    if (image == nullptr)
    {
        return;
    }
    ZJChangeAvatarViewController* cropper = new ZJChangeAvatarViewController();
    cropper->setDelegate(this);
    cropper->setImage(image);
    ZJScreenNavigation::pushScreen(cropper);
}

void ZJAccountManagerViewController::onAvatarChanged(CAImage* image, std::string path)
{
    if (image == nullptr || path.empty())
    {
        return;
    }
    // The picture of each upload by its file (two uploads differ by their
    // files alone), shown while its upload is the newest out.
    image->retain();
    std::map<std::string, CAImage*>::iterator held = m_uploads.find(path);
    if (held != m_uploads.end())
    {
        held->second->release();
        held->second = image;
    }
    else
    {
        m_uploads[path] = image;
    }
    sendAvatar(path);
}

void ZJAccountManagerViewController::keepSaved()
{
    // The save this reply answers; its parameters say which field it saved.
    const CommonHttpRequestInfo* answered = ZJScreenRequest::answeredRequest();
    if (answered == nullptr)
    {
        return;
    }
    // An absent key gives an empty string.
    auto value = [answered](const char* key) {
        const auto found = answered->params.find(key);
        return found != answered->params.end() ? found->second : std::string();
    };
    if (answered->url == getRequestUrl(ZJRequestSaveNickname))
    {
        m_accountInfo.nickname = value("nickname");
    }
    else if (answered->url == getRequestUrl(ZJRequestSaveSex))
    {
        // "1" gives 1 and any other value 2, as refreshAccountInfo shows it.
        m_accountInfo.sex = value("sex") == "1" ? 1 : 2;
    }
    else if (answered->url == getRequestUrl(ZJRequestSaveBirth))
    {
        m_accountInfo.birth = value("birth");
    }
    else if (answered->url == getRequestUrl(ZJRequestSaveHeadImg))
    {
        // The accepted upload's picture stays shown until an account load is read or the account
        // is forgotten, both of which release it.
        std::map<std::string, CAImage*>::iterator upload = m_uploads.find(answered->filePath);
        if (upload != m_uploads.end())
        {
            upload->second->retain();
            CC_SAFE_RELEASE(m_pSavedAvatar);
            m_pSavedAvatar = upload->second;
        }
    }
}

void ZJAccountManagerViewController::onSaveResponse(int* status, const char* body)
{
    ZJDataStructure reply;
    // Parsed only with a body; otherwise errorCode stays empty and takeChangeAnswer hears that no
    // answer came.
    if (status != nullptr && *status == ZJReplyStatus::kStatusBody && body != nullptr)
    {
        parseDataStructure(body, &reply);
    }
    // The save answered is no longer out. Without the shop's answer (taken
    // or refused) the save may or may not have been taken: the account is
    // asked for again once no save is out. A save the screen no longer
    // counts (the member signed in before's) shows nothing.
    const bool counted = m_freshness.takeChangeAnswer(!reply.errorCode.empty());
    // The hub the screen showed again while the save was out.
    hideHubWhenIdle();
    // A save from a member signed in before shows nothing on this one's rows.
    if (!counted || ZJScreenRequest::answeredParam("memberId") != g_memberData.memberId)
    {
        return;
    }
    const ZJReplyStatus::Outcome outcome = ZJReplyStatus::read(status, body, getView());
    if (outcome == ZJReplyStatus::OutcomeBody && reply.errorCode == "y")
    {
        keepSaved();
    }
    else if (outcome == ZJReplyStatus::OutcomeBody && reply.errorCode == "NOLOGIN")
    {
        // The rows keep what they were saving.
        ZJNoLoginHandler::handle(reply.errorText);
        return;
    }
    else if (outcome == ZJReplyStatus::OutcomeBody)
    {
        ZJToastView::show(getView(), ZJReplyStatus::refusalText(reply.errorText));
    }
    // The answered save is no longer out, so the rows fall back to the record, updated by
    // keepSaved when it was taken.
    refreshAccountInfo();
    forgetUploadsDone();
}

// Called by m_pScrollView while this screen is its delegate, set in viewDidLoad and cleared in
// releaseViews.
void ZJAccountManagerViewController::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}
