#pragma once

#include <functional>
#include <string>

#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAControl.h"
#include "app/model/ZJMySalesData.h"
#include "app/shell/requests/CommonHttpTypes.h"

namespace CAKit {
class CAButton;
class CALabel;
class CAScale9ImageView;
class CAScrollView;
class CATextField;
class CAView;
class CAViewController;
} // namespace CAKit

class ZJDialogView;
class ZJDialogViewDelegate;
class ZJLoadFreshness;
class ZJProgressHub;

// The steps the two forms that spend sales earnings share, the points
// exchange ("兑换溪积分") and the cash withdrawal ("提现"): their rows on a
// scrolling page below the top bar (a title at the left, a value or a
// field at the right, an arrow on a row edited in the input dialog), the
// red button under the rows, the load of the earnings and terms (request
// 69), the check of the amount typed, the confirm alert and the request
// that spends the amount, closing the form with a toast when it is taken.
// The load and the request are the member's earnings and points
// (ZJRecordKind::EarningsAndPoints), weighed through the screen's
// ZJLoadFreshness against every change of them from any screen. Main
// thread only.
class ZJEarningsForm
{
public:
    // A row's height; rows start kFirstRowTop down the page, kRowStep apart.
    static constexpr float kRowHeight = 100.0f;
    static constexpr float kFirstRowTop = 30.0f;
    static constexpr float kRowStep = 99.0f;

    // The scroll view of the form below the top bar, on the page colour;
    // added to view (ZJFormPage, which also fits it to the rows).
    static CAKit::CAScrollView* addPage(CAKit::CAView* view);
    // A row of the form, as wide as the page, kRowHeight high at top, with
    // its title at the left; titleWidth (if given) gets the title's width.
    static CAKit::CAScale9ImageView* addRow(CAKit::CAView* page, float top, const std::string& title,
                                            int* titleWidth);
    // The value at the right of a row (secondary text, right-aligned), the
    // row width wide; added to row.
    static CAKit::CALabel* addValue(CAKit::CAView* row, float width, const std::string& text);
    // The button over a whole row edited in the dialog (a tap calls onTap
    // on target), then the arrow at its right edge; added to row.
    static CAKit::CAButton* addEditButton(CAKit::CAView* row, float width, CAKit::CAObject* target,
                                          CAKit::SEL_CAControl onTap);
    // The field that shows what the dialog took for a row: from after the
    // title (titleWidth) to the arrow, right-aligned in colour; only the
    // dialog edits it. Added to row.
    static CAKit::CATextField* addRowField(CAKit::CAView* row, float width, int titleWidth,
                                           const CAKit::CAColorRGBA8& colour);
    // The red button under the rows, top down the page, a tap calling
    // onTap on target; added to page.
    static CAKit::CAButton* addSendButton(CAKit::CAView* page, float top, const std::string& title,
                                          CAKit::CAObject* target, CAKit::SEL_CAControl onTap);

    // The input dialog over view, hidden, answering delegate; and its
    // letting go of delegate when the screen's views go.
    static ZJDialogView* addDialog(CAKit::CAView* view, ZJDialogViewDelegate* delegate);
    static void releaseDialog(ZJDialogView* dialog, ZJDialogViewDelegate* delegate);
    // The dialog opened on a row's field: the title, the field's
    // placeholder and text, one line of text to type.
    static void openDialog(ZJDialogView* dialog, const std::string& title, CAKit::CATextField* field);

    // The screen appears (ZJScreenLoad::appear with its freshness): load,
    // which calls loadEarnings, scheduled, and the hub shown while the
    // earnings load of an earlier appearance, or a change of the screen's,
    // is still out. It goes: load unscheduled, the hub hidden, a change
    // waiting for the earnings given up.
    static void appear(CAKit::CAViewController* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub,
                       const ZJLoadFreshness& freshness);
    static void disappear(CAKit::CAViewController* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub,
                          ZJLoadFreshness& freshness);
    // The load of the earnings and terms: nothing once the screen's views
    // are gone (no hub), "你未登录!!!" without a member; otherwise request 69
    // with the member's parameters, counted by freshness (the earnings and
    // points), the hub shown when it is taken.
    static void loadEarnings(CAKit::CAViewController* screen, ZJProgressHub* hub, ZJLoadFreshness& freshness,
                             CommonHttpDataCallback reply);
    // Its reply. Nothing for the answer of an earlier load, nor once the
    // screen's views are gone (no hub); an answer the shop may have read
    // before a change of the earnings is dropped (asked again by the kit).
    // Otherwise, parsed and accepted, show takes the terms and shows them,
    // then a change that waited for them goes; what went wrong is shown
    // (ZJLoadFailure::readReply). The hub is hidden once nothing is out.
    static void readEarnings(ZJProgressHub* hub, CAKit::CAView* view, ZJLoadFreshness& freshness, const int* status,
                             const char* body, const std::function<void(const ZJSalesExchangeData&)>& show);

    // The amount typed, before anything else is checked: "请填写数量!" on
    // view when there is none, then refusal (empty when the amount
    // passes). True when the amount goes on.
    static bool checkAmount(CAKit::CAView* view, const std::string& amount, const std::string& refusal);
    // The last step before the form is sent: "你未登录!!!" without a member;
    // otherwise the confirm alert ("提示" and the question), whose buttons
    // go to the screen's selector.
    static void confirm(CAKit::CAViewController* screen, const std::string& question,
                        CAKit::SEL_CAAlertBtnEvent answer);
    // The request that spends the amount, a change of the earnings and
    // points: the member's parameters and params to url, sent through
    // freshness; the hub shown when it is taken. The screen has passed the
    // kit's gate (ZJLoadFreshness::mayChange) and checked the amount on the
    // earnings shown.
    static void send(ZJProgressHub* hub, ZJLoadFreshness& freshness, const std::string& url,
                     const CommonHttpParams& params, CommonHttpDataCallback reply);
    // Its reply, when it answers the screen's change: when the server took
    // it and the screen is in front, the toast done on the navigation
    // controller's view (it outlives the screen) and the screen closed;
    // anything else shown on the screen, and an answer that did not read
    // (the shop may have taken it) has the earnings loaded again.
    static void readSent(CAKit::CAViewController* screen, ZJProgressHub* hub, ZJLoadFreshness& freshness,
                         const int* status, const char* body, const std::string& done);

private:
    ZJEarningsForm() = delete;
};
