#pragma once

#include <map>
#include <string>

#include "CAKit/platform/linux/CAMediaDelegate.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/account/ZJChangeAvatarDelegate.h"
#include "app/account/ZJDataPickerViewDelegate.h"
#include "app/common/ZJRequestType.h"
#include "app/model/ZJMineInfoData.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/requests/CommonHttpTypes.h"
#include "app/shell/widgets/ZJDialogViewDelegate.h"

namespace CAKit {
class CAButton;
class CAControl;
class CAImage;
class CALabel;
} // namespace CAKit

class CommonUrlImageView;
class ZJDataPickerView;
class ZJDialogView;
class ZJProgressHub;

// "账户管理": avatar, user name, nickname, sex and birth date of the signed-in
// member, then "修改登录密码" and "收货地址管理". The mine page opens it for a
// signed-in member with the default constructor.
//
// The account (request 48) loads 0.3 s after the screen appears, until a
// load of it has been read (again only when a reply of the screen was held
// back while it was covered, when the member was not signed in yet, when
// the load was refused as a login that is gone, or when the member has
// signed in again since: another member's rows replace the earlier ones,
// and a late reply to a load of the login before is dropped). Shown again
// while its load is still out, the screen keeps its hub up until that load
// answers. Each edit is saved
// with a request of its own and shows at once: the avatar (camera or album,
// then the cropper; uploaded as a file, request 49), the nickname (at most 20
// bytes, 50), the sex (51) and the birth date (the pop-up, 52). A save the
// server takes becomes part of the account record. Each row shows the
// newest save of its field still out, else the record: a save that fails
// or is refused puts its own row back, and leaves the rows of the other
// saves still out as they are. "NOLOGIN" goes to the shell's one login
// path. Signed out, every row opens the login screen.
//
// The load against the saves (ZJLoadFreshness, kind Account): a load the
// shop may have read before a save (one was out when it went, or went while
// it was out) is dropped and asked again once no save is out; a save whose
// outcome is not known (its transfer failed, its reply could not be read or
// was held back from the covered screen) has the account loaded again as
// soon as no other save is out. A save asked while the account is not known
// to be the shop's (before the first load is read, after one that failed,
// or one of unknown outcome) waits for the load and goes once it is read,
// or is given up with a word when it is not.
class ZJAccountManagerViewController : public CAKit::CAViewController,
                                       public CAKit::CAScrollViewDelegate,
                                       public ZJDialogViewDelegate,
                                       public ZJDataPickerViewDelegate,
                                       public CAKit::CAMediaDelegate,
                                       public ZJChangeAvatarDelegate
{
public:
    // Info rows and menu rows, by tag.
    enum InfoRow
    {
        kAvatarRow = 0,
        kUserNameRow = 1,
        kNicknameRow = 2,
        kSexRow = 3,
        kBirthRow = 4,
        kInfoRowCount = 5,
    };
    enum MenuRow
    {
        kChangePasswordRow = 0,
        kAddressRow = 1,
        kMenuRowCount = 2,
    };
    // Bytes a nickname may hold.
    static const std::size_t kNicknameLimit = 20;
    // The running y after all rows.
    static const float kContentHeight;

    ZJAccountManagerViewController();
    virtual ~ZJAccountManagerViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;

    // CAScrollViewDelegate: the rows are never pulled down past the top.
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;
    // ZJDialogViewDelegate: the avatar source, the nickname or the sex.
    virtual void onDialogViewConfirm(ZJDialogView* dialog, std::string value) override;
    // ZJDataPickerViewDelegate: the birth date.
    virtual void onDataPickerViewConfirm(std::string date) override;
    // CAMediaDelegate: the camera's or the album's picture, to the cropper.
    virtual void imagePicked(CAKit::CAImage* image) override;
    // ZJChangeAvatarDelegate: the cropped avatar, shown and uploaded.
    virtual void onAvatarChanged(CAKit::CAImage* image, std::string path) override;

    void requestAccountInfo(float dt);
    void onAccountInfoResponse(int* status, const char* body);
    void onSaveResponse(int* status, const char* body);
    // Every row from the account record.
    void refreshAccountInfo();
    void onInfoRowClicked(CAKit::CAControl* control, CAKit::DPoint point);
    void onMenuRowClicked(CAKit::CAControl* control, CAKit::DPoint point);

    const ZJMineBasicInfo& getAccountInfo() const { return m_accountInfo; }
    int getSexCode() const { return m_nSex; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    ZJProgressHub* getHub() const { return m_pHub; }
    CommonUrlImageView* getAvatarView() const { return m_pAvatarView; }
    CAKit::CALabel* getUserNameLabel() const { return m_pUserNameLabel; }
    CAKit::CALabel* getNicknameLabel() const { return m_pNicknameLabel; }
    CAKit::CALabel* getSexLabel() const { return m_pSexLabel; }
    CAKit::CALabel* getBirthLabel() const { return m_pBirthLabel; }
    ZJDialogView* getDialog() const { return m_pDialog; }
    ZJDataPickerView* getDataPicker() const { return m_pDataPicker; }
    // The row buttons (null out of range or before the view is built).
    CAKit::CAButton* getInfoRow(int row) const;
    CAKit::CAButton* getMenuRow(int row) const;

private:
    ZJAccountManagerViewController(const ZJAccountManagerViewController&) = delete;
    ZJAccountManagerViewController& operator=(const ZJAccountManagerViewController&) = delete;

    // A save (nickname, sex, birth) with the member's id and token, and the
    // avatar's upload of the file at path, through the kit's gate.
    void sendSave(ZJRequestType kind, const std::string& key, const std::string& value);
    void sendAvatar(const std::string& path);
    // The pictures of uploads no longer out let go.
    void forgetUploadsDone();
    // What a row shows: the value of key in the newest save (to save's URL)
    // still out, else saved; the picture of the newest upload out (null for
    // none).
    std::string valueShown(ZJRequestType save, const std::string& key, const std::string& saved) const;
    CAKit::CAImage* avatarUploading() const;
    // The account's load for the member signed in now.
    static CommonHttpRequestInfo accountLoad();
    // The hub hidden when nothing of the screen's is on its way.
    void hideHubWhenIdle();
    // The server took a save: the record takes its value.
    void keepSaved();
    // Empties the rows and the record; the account is asked for again.
    void forgetAccount();
    void setAvatarImage(CAKit::CAImage* image);
    CAKit::CAButton* addRow(float y, float height, const std::string& title, int tag, bool arrow, bool infoRow);
    void releaseViews();

    CAKit::CAScrollView* m_pScrollView;
    ZJProgressHub* m_pHub;
    CommonUrlImageView* m_pAvatarView;
    CAKit::CALabel* m_pUserNameLabel;
    CAKit::CALabel* m_pNicknameLabel;
    CAKit::CALabel* m_pSexLabel;
    CAKit::CALabel* m_pBirthLabel;
    int m_nSex;
    ZJMineBasicInfo m_accountInfo;
    ZJDialogView* m_pDialog;
    ZJDataPickerView* m_pDataPicker;
    CAKit::CAButton* m_pInfoRows[kInfoRowCount];
    CAKit::CAButton* m_pMenuRows[kMenuRowCount];
    // The load against the saves (the load asked for last, with its member
    // and login, and each save out).
    ZJLoadFreshness m_freshness;
    // The member whose account was asked for last (empty: none yet).
    std::string m_sAccountMemberId;
    // The picture of each avatar upload by its file (retained), and the one
    // the server took last, shown in place of the record's picture until
    // the next load (retained).
    std::map<std::string, CAKit::CAImage*> m_uploads;
    CAKit::CAImage* m_pSavedAvatar;
};
