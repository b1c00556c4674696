#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/model/ZJMineInfoData.h"
#include "app/shell/kit/ZJLoadFreshness.h"

namespace CAKit {
class CAButton;
class CAControl;
class CALabel;
} // namespace CAKit

class CommonUrlImageView;
class ZJProgressHub;

// The mine tab, tab 3 of the main tab bar: the member's header (avatar,
// nickname, level, or "登录/注册" while nobody is signed in), the order
// block ("查看全部订单" and the four order states with their count badges),
// five menu rows ("账户管理", "我的资产", "我的推荐", "意见反馈",
// "客服热线") and the settings button in the top bar. The tab bar makes it
// once with the default constructor and sets nothing.
//
// While a member is signed in, every showing asks for the member's summary
// (getBaseInfo) 0.3 s after the page appears, and fills the header and the
// badges from the answer. While nobody is signed in, every entry that
// concerns the member opens the login screen; feedback, the hotline and the
// settings work either way.
//
// The summary holds the member's account (nickname, avatar) and the counts
// of the member's orders: an answer the shop may have read before a change
// of either, from any screen (a save in the account manager, an order
// cancelled, received, deleted, evaluated or made), is dropped and asked
// again once no change of them is out.
//
// What the page shows belongs to one member: a showing with nobody signed
// in, or with another member than the one the last answer was about,
// starts from an empty summary; an answer for a member who is no longer the
// signed-in one is dropped.
class ZJMineViewController : public CAKit::CAViewController, public CAKit::CAScrollViewDelegate
{
public:
    // The customer-service number shown in the last menu row and dialled by
    // it (a build setting).
    static const char* hotlineNumber();

    ZJMineViewController();
    virtual ~ZJMineViewController();

    virtual void viewDidLoad() override;
    virtual void viewDidUnload() override;
    virtual void viewDidAppear() override;
    virtual void viewDidDisappear() override;
    virtual void scrollViewDidScroll(CAKit::CAScrollView* view) override;

    void onHeaderClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    // Tag 0 all orders, 1 to 4 the order states (the order type given to
    // the order list).
    void onOrderButtonClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    // Tag = the menu row.
    void onMenuRowClicked(CAKit::CAControl* sender, CAKit::DPoint point);
    void onMoreButtonClicked(CAKit::CAControl* sender, CAKit::DPoint point);

    void requestMemberInfo(float dt);
    void onMemberInfoReply(int* status, const char* body);
    // Shows memberInfo and the sign-in state in the header and the badges.
    void refreshMemberInfo();

    const ZJMineInfoData& getMemberInfo() const { return m_memberInfo; }
    ZJProgressHub* getHub() const { return m_pHub; }
    CAKit::CAScrollView* getScrollView() const { return m_pScrollView; }
    CommonUrlImageView* getAvatarView() const { return m_pAvatarView; }
    CAKit::CALabel* getNicknameLabel() const { return m_pNicknameLabel; }
    CAKit::CALabel* getLevelLabel() const { return m_pLevelLabel; }
    CAKit::CALabel* getLoginLabel() const { return m_pLoginLabel; }
    const std::vector<CAKit::CAButton*>& getOrderStateButtons() const { return m_vOrderStateButtons; }
    // The badge of order state i (0 to 3) and its count label; null out of
    // range.
    CAKit::CAView* getBadge(int state) const;
    CAKit::CALabel* getBadgeLabel(int state) const;

private:
    ZJMineViewController(const ZJMineViewController&) = delete;
    ZJMineViewController& operator=(const ZJMineViewController&) = delete;

    void buildHeader(CAKit::CAView* parent, float width);
    void buildOrderBlock(CAKit::CAView* parent, float width);
    void buildMenuRows(CAKit::CAView* parent, float width);
    // The default avatar, or the member's picture when its address holds
    // "http://".
    void showAvatar();
    void showSignedOut();
    // Forgets the summary of a member who is no longer the one signed in.
    void forgetOtherMember();
    void hideHubWhenIdle();

    ZJProgressHub* m_pHub;
    CAKit::CAScrollView* m_pScrollView;
    CommonUrlImageView* m_pAvatarView;
    CAKit::CALabel* m_pNicknameLabel;
    CAKit::CALabel* m_pLevelLabel;
    CAKit::CALabel* m_pLoginLabel;
    ZJMineInfoData m_memberInfo;
    std::vector<CAKit::CAButton*> m_vOrderStateButtons;
    // The member the summary and the header belong to.
    std::string m_sInfoMemberId;
    // One load weighed against the changes of both kinds it shows.
    ZJLoadFreshness m_accountFreshness;
    ZJLoadFreshness m_ordersFreshness;
};
