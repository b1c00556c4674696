#ifndef ZJ_TESTS_SUPPORT_ONCECHANGEDRIVER_H
#define ZJ_TESTS_SUPPORT_ONCECHANGEDRIVER_H

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "CAKit/widgets/CANavigationControllerDelegate.h"
#include "app/common/ZJRequestType.h"
#include "tests/support/TestKitScreens.h"

class AddressShop;
class ZJAddressNewAndEditViewController;
class ZJProgressHub;

namespace CAKit {
namespace TestKit {

// A way a screen may be taken off the root navigation's stack: each of the
// navigation controller's own (CANavigationRemoval: a pop, a pop to root, a
// replace asked from outside the screen, the swipe from the left edge by
// touches), and the shopper's (the back key, the top bar's back button, the
// fill-order form's give-up question).
struct TakeAway
{
    enum Kind
    {
        Navigation,
        BackKey,
        BackButton,
        // "是否放弃此订单?", asked while the order waited for the addresses,
        // answered "确定" once the order has gone.
        GiveUpQuestion,
    };
    Kind kind;
    CANavigationRemoval way;

    // Every way: the navigation controller's, by their count, then the
    // shopper's.
    static std::vector<TakeAway> all();
    std::string name() const;
};

// How the member signed in changes between a change's tap and its answer:
// an expired login (another answer's "NOLOGIN") signs the member out and
// pushes the login screen, which the shopper then leaves (nobody signed
// in), or on which another member signs in; or, once the shopper has left
// it, a login screen opened later on which the member who sent the change,
// or another, signs in.
enum class MemberChange
{
    SignOut,
    OtherMemberSignsIn,
    SignOutThenSameSignsIn,
    SignOutThenOtherSignsIn,
};
const char* nameOf(MemberChange change);

// The four changes the app sends only once (an order, an evaluation, a
// points code, a new address), each driven the way a shopper meets it, so
// that one table plays the same steps on all of them:
//
//   OnceChangeDriver change(app, OnceChangeDriver::Evaluation);
//   ASSERT_TRUE(change.boot());                 // signed in, its screens' loads served
//   change.answer(change.taken().hold());       // the shop's answer to the change
//   ASSERT_TRUE(change.open());                 // the screen that asks it
//   ASSERT_TRUE(change.ask());                  // "提交" (the code scanned ...)
//   ASSERT_TRUE(change.waitForSent(1));
//   change.leave();                             // the back key (the other tab): the
//                                               // screen stays
//   ASSERT_TRUE(change.openAgain());            // a screen asking the same change
//   ASSERT_TRUE(change.ask());
//   app.shop().releaseHeld();
//   EXPECT_TRUE(change.waitForTakenTold());     // "提交评论成功!" ...
//
// The order is asked on the fill-order form over the home tab, a store
// chosen, to the address 7 the shop holds beside 8 (AddressShop); the
// evaluation of order 9500 over the order list; the code "SAME" scanned
// from the home tab, and from the category tab as the screen opened again;
// the new address "李雷" filled in on the editor the address list opens.
class OnceChangeDriver
{
public:
    enum Change
    {
        Order,
        Evaluation,
        PointsCode,
        NewAddress,
    };
    static const char* nameOf(Change change);
    // The four, in that order.
    static std::vector<Change> all();

    OnceChangeDriver(ScreenApp& app, Change change);
    ~OnceChangeDriver();
    OnceChangeDriver(const OnceChangeDriver&) = delete;
    OnceChangeDriver& operator=(const OnceChangeDriver&) = delete;

    Change change() const { return m_eChange; }
    // The addresses the shop holds (the order and the new address only).
    AddressShop& addresses() { return *m_pAddresses; }
    // The points code scanned from now on ("SAME" at first).
    void setPointsCode(const std::string& code) { m_sCode = code; }

    // The member the app boots signed in as, and the one the login screen
    // signs in otherwise.
    static const char* const kMemberId;       // "101"
    static const char* const kOtherMemberId;  // "315"

    // Boots signed in as kMemberId and waits for the home tab's load.
    bool boot();
    // The shop's answer to the change from now on.
    void answer(const TestServer::Reply& reply);
    // The shop's "y" to the change, with the record it makes.
    TestServer::Reply taken() const;
    // The change's request kind, and how many of them the shop saw.
    ZJRequestType request() const;
    std::size_t sent();
    // Ticks until the shop has seen count of them.
    bool waitForSent(std::size_t count);

    // Opens the screen that asks the change and waits until it takes taps.
    bool open();
    // The order only: the addresses changed by the list the form's address
    // row opens (the other address deleted, the shop's "y" read, or held
    // when deleteStillOut), and the form shown again: its next change waits
    // for its own load of them. True at once for the others.
    bool changeAddressesBehindTheForm(bool deleteStillOut = false);
    // The shopper asks the change on the screen shown now.
    bool ask();
    // Tries to leave the screen while the change is out: the back key,
    // which leaves it in place (for the points code the category tab
    // selected).
    void leave();
    // A screen that asks the same change opened anew, taking taps: a new
    // form of the same order, evaluation of the same order, editor holding
    // the same address pushed over the one that asked it (for the points
    // code the category tab).
    bool openAgain();

    // Whether how applies to change's screen (the tabs, which ask the
    // points code, never leave; the give-up question is the form's).
    static bool takesAway(Change change, const TakeAway& how);
    // Plays how on the change's screen, shown with its change out (the give
    // up question: the order asked after the addresses changed, the
    // question answered once it has gone). A pop to root goes from a blank
    // screen over it; a replace puts a blank screen on top.
    ::testing::AssertionResult takeAway(const TakeAway& how);
    // Plays change: the login screen over everything, then left or signed
    // in on as kOtherMemberId; meanwhile runs while that login screen shows
    // (SignOut, OtherMemberSignsIn), or once the shopper has left it, nobody
    // signed in (the other two, which then open a login screen and sign in
    // on it as kMemberId or kOtherMemberId).
    ::testing::AssertionResult changeMember(MemberChange change, const std::function<void()>& meanwhile);
    // Signs in on the login screen shown as memberId.
    ::testing::AssertionResult signIn(const std::string& memberId);
    // A login screen opened over the screen shown, as the shell opens one
    // for a code scanned while nobody is signed in, and memberId signed in
    // on it.
    ::testing::AssertionResult signInLater(const std::string& memberId);
    // The loads of the records where the change shows (the orders, the
    // addresses, the points), which the notice's button leads to.
    std::vector<ZJRequestType> recordLoads() const;
    // Takes the change's screen off the stack the app's own way that asks
    // nobody (the navigation without its rule), as no shopper can.
    void dropScreen();
    // The shop's readable refusal of the change, with text.
    TestServer::Reply refused(const std::string& text) const;
    // What the change's screen tells of a taken change once it has gone.
    const char* takenAloneText() const;
    // The notice's text of an outcome not known.
    const char* noticeText() const;

    // The screen that asked the change is on the stack.
    bool screenStays() const;
    // What the shopper is shown now: every toast's text, every alert's
    // message, and "submitted" while the order-submitted screen is on the
    // stack.
    std::vector<std::string> told() const;

    // The screen that asks the change now (null before open).
    CAViewController* screen() const { return m_pScreen; }
    // Its hub shows (false for the tabs, which have none for the code).
    bool hubShown() const;
    // A row of the screen that opens another screen (the form's address
    // row, the editor's region row) tapped; true when nothing opened. True
    // for the screens without such a row.
    bool rowOpensNothing();
    // Waits until the shopper is told the change was made: the order
    // submitted screen, the evaluation's and the address's toasts (their
    // screens then gone), the code's toast on the tab that asked it.
    bool waitForTakenTold();
    // The notice of an outcome not known shows.
    bool noticeShown() const;
    // The notice's one button pressed (it leads to where the change shows).
    bool followNotice();

private:
    bool openForm();
    bool openEvaluation();
    bool openEditor();
    // A new editor of the same address, pushed.
    bool pushEditor();
    // Shows the editor as the screen and fills in one address.
    void fillEditor(ZJAddressNewAndEditViewController* editor);
    void setScreen(CAViewController* screen);
    bool scanCode();
    ZJProgressHub* hub() const;

    ScreenApp& m_app;
    Change m_eChange;
    CAViewController* m_pScreen;
    CAViewController* m_pBelow;
    // m_pScreen's object id: whether it is still on the stack is asked by
    // it, never by the address of a screen that may have gone.
    unsigned int m_uScreenId;
    std::unique_ptr<AddressShop> m_pAddresses;
    std::string m_sCode;
};

} // namespace TestKit
} // namespace CAKit

#endif
