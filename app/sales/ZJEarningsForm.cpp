/*
 * Static helpers shared by the earnings forms, covering layout, dialog and request steps. The
 * layout helpers place rows, values, fields, arrows and the send button at fixed metrics; the
 * dialog helpers create, open and detach the input dialog; the request steps pass through the
 * screen's ZJLoadFreshness. A screen builds its page with addPage and addRow, then hangs either a
 * value or an edit button plus a row field on each row, and the dialog writes into those fields.
 * At run time the load goes loadEarnings then readEarnings, and spending goes checkAmount,
 * confirm, send, then readSent.
 */
#include "app/sales/ZJEarningsForm.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CAViewController.h"
#include "app/common/ZJRequestType.h"
#include "app/shell/kit/ZJFormPage.h"
#include "app/shell/kit/ZJLoadFreshness.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenLoad.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/widgets/ZJAlertPopup.h"
#include "app/shell/widgets/ZJDialogView.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const int kFontSize = 30;
// Left of a row's title; the arrow's room at the right.
const float kTitleLeft = 30.0f;
const float kArrowRoom = 64.0f;

} // namespace

CAScrollView* ZJEarningsForm::addPage(CAView* view)
{
    return ZJFormPage::addBelowBar(view, ZJPalette::kPageGrey);
}

CAScale9ImageView* ZJEarningsForm::addRow(CAView* page, float top, const std::string& title, int* titleWidth)
{
    const float w = page->getFrame().size.width;
    CAScale9ImageView* row = CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png"));
    row->setFrame(DRect(0, top, w, kRowHeight));
    page->addSubview(row);

    const float width = ZJTextMetrics::width(title, kFontSize);
    CALabel* label = CALabel::createWithFrame(DRect(kTitleLeft, 0, width, kRowHeight));
    label->setFontSize(kFontSize);
    label->setColor(ZJPalette::kMainText);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    label->setText(title);
    row->addSubview(label);
    // The stored width is truncated and then lowered by one, and addRowField adds the one back: a
    // title 120.7 wide stores 119, so the field starts at 30 + 120 + 20 = 170.
    if (titleWidth != nullptr)
    {
        *titleWidth = static_cast<int>(width) - 1;
    }
    return row;
}

CALabel* ZJEarningsForm::addValue(CAView* row, float width, const std::string& text)
{
    // The value starts at the middle less kTitleLeft and is half the row wide, so its right edge
    // sits kTitleLeft in from the row's right, mirroring the title's left margin.
    CALabel* value = CALabel::createWithFrame(DRect(width / 2 - kTitleLeft, 0, width / 2, kRowHeight));
    value->setFontSize(kFontSize);
    value->setColor(ZJPalette::kMinorText);
    value->setTextAlignment(CATextAlignmentRight);
    value->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    value->setText(text);
    row->addSubview(value);
    return value;
}

CAButton* ZJEarningsForm::addEditButton(CAView* row, float width, CAObject* target, SEL_CAControl onTap)
{
    // The button covers the whole row and is added before the arrow, so the arrow sits above it in
    // subview order.
    CAButton* button = CAButton::createWithFrame(DRect(0, 0, width, kRowHeight), CAButtonTypeCustom);
    button->addTarget(target, onTap, CAControlEventTouchUpInside);
    row->addSubview(button);

    CAScale9ImageView* arrow = CAScale9ImageView::createWithImage(CAImage::create("zj/cell_next.png"));
    // The 14 by 26 arrow ends 30 from the right edge, matching kTitleLeft; its top at 37 centres
    // it in the 100-high row.
    arrow->setFrame(DRect(width - 44, 37, 14, 26));
    row->addSubview(arrow);
    return button;
}

CATextField* ZJEarningsForm::addRowField(CAView* row, float width, int titleWidth, const CAColorRGBA8& colour)
{
    const float x = kTitleLeft + static_cast<float>(titleWidth + 1) + 20;
    // The field stops kArrowRoom short of the right edge, leaving room for the arrow that
    // addEditButton places.
    CATextField* field = CATextField::createWithFrame(DRect(x, 0, width - x - kArrowRoom, kRowHeight));
    field->setBackgroundView(nullptr);
    field->setFontSize(kFontSize);
    field->setTextColor(colour);
    field->setTextAlignment(CATextAlignmentRight);
    // With touch off, the field cannot be edited in place; its text changes only through code,
    // such as after the dialog.
    field->setTouchEnabled(false);
    row->addSubview(field);
    return field;
}

CAButton* ZJEarningsForm::addSendButton(CAView* page, float top, const std::string& title, CAObject* target,
                                        SEL_CAControl onTap)
{
    const float w = page->getFrame().size.width;
    CAButton* button = CAButton::createWithFrame(DRect(24, top, w - 48, 90), CAButtonTypeCustom);
    button->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(ZJPalette::kActionRed));
    button->setTitleFontSize(34);
    button->setTitleForState(CAControlStateAll, title);
    button->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
    button->addTarget(target, onTap, CAControlEventTouchUpInside);
    page->addSubview(button);
    return button;
}

ZJDialogView* ZJEarningsForm::addDialog(CAView* view, ZJDialogViewDelegate* delegate)
{
    // When create gives null, the null is returned and no delegate is set.
    ZJDialogView* dialog = ZJDialogView::create(view);
    if (dialog != nullptr)
    {
        dialog->setDelegate(delegate);
        dialog->setVisible(false);
    }
    return dialog;
}

void ZJEarningsForm::releaseDialog(ZJDialogView* dialog, ZJDialogViewDelegate* delegate)
{
    // The delegate is cleared only while it is still the caller's, so a dialog already handed to
    // another delegate keeps it.
    if (dialog != nullptr && dialog->getDelegate() == delegate)
    {
        dialog->setDelegate(nullptr);
    }
}

void ZJEarningsForm::openDialog(ZJDialogView* dialog, const std::string& title, CATextField* field)
{
    dialog->setVisible(true);
    dialog->setTitle(title);
    dialog->setPlaceHolder(field->getPlaceHolder());
    // The dialog opens with the row field's current text, so editing starts from what was taken
    // before.
    dialog->setText(field->getText());
    dialog->setDialogType(ZJDialogView::kTypeText);
}

void ZJEarningsForm::appear(CAViewController* screen, SEL_SCHEDULE load, ZJProgressHub* hub,
                            const ZJLoadFreshness& freshness)
{
    ZJScreenLoad::appear(screen, load, hub, freshness);
}

void ZJEarningsForm::disappear(CAViewController* screen, SEL_SCHEDULE load, ZJProgressHub* hub,
                               ZJLoadFreshness& freshness)
{
    ZJScreenLoad::cancel(screen, load, hub, freshness);
}

void ZJEarningsForm::loadEarnings(CAViewController* screen, ZJProgressHub* hub, ZJLoadFreshness& freshness,
                                  CommonHttpDataCallback reply)
{
    // No hub means the views were unloaded, so nothing is sent; checkSignedIn also stops the load
    // when no member is signed in.
    if (hub == nullptr || !ZJScreenRequest::checkSignedIn(screen->getView()))
    {
        return;
    }
    // Refused, the same load is on its way, and its answer comes here.
    freshness.sendLoad(hub, ZJScreenRequest::post(getRequestUrl(ZJRequestGetShopJf), ZJScreenRequest::memberParams()),
                       reply);
}

void ZJEarningsForm::readEarnings(ZJProgressHub* hub, CAView* view, ZJLoadFreshness& freshness, const int* status,
                                  const char* body, const std::function<void(const ZJSalesExchangeData&)>& show)
{
    // A reply that arrives after the views are gone, when there is no hub, is dropped without
    // being read.
    if (hub != nullptr)
    {
        // A spending that waited for the earnings is checked on them once
        // they show.
        freshness.readLoadReply(status, body, view, parseSalesExchangeData, hub, show);
    }
}

bool ZJEarningsForm::checkAmount(CAView* view, const std::string& amount, const std::string& refusal)
{
    // Empty is tested before the refusal, so a blank amount always shows the fill-in message and
    // never the refusal text.
    if (amount.empty())
    {
        ZJToastView::show(view, unicode_to_utf8(L"请填写数量!"));
        return false;
    }
    if (!refusal.empty())
    {
        ZJToastView::show(view, refusal);
        return false;
    }
    return true;
}

void ZJEarningsForm::confirm(CAViewController* screen, const std::string& question, SEL_CAAlertBtnEvent answer)
{
    if (!ZJScreenRequest::checkSignedIn(screen->getView()))
    {
        return;
    }
    // The alert's target is set before it shows, so either button reaches answer on the screen.
    CAAlertView* alert = showConfirmAlert(unicode_to_utf8(L"提示").c_str(), question.c_str());
    alert->setTarget(screen, answer);
    alert->show();
}

void ZJEarningsForm::send(ZJProgressHub* hub, ZJLoadFreshness& freshness, const std::string& url,
                          const CommonHttpParams& params, CommonHttpDataCallback reply)
{
    freshness.sendChange(hub, ZJScreenRequest::post(url, ZJScreenRequest::memberParams(params)), reply);
}

void ZJEarningsForm::readSent(CAViewController* screen, ZJProgressHub* hub, ZJLoadFreshness& freshness,
                              const int* status, const char* body, const std::string& done)
{
    // No hub means the screen's views are gone, so the reply is ignored and nothing closes.
    if (hub == nullptr)
    {
        return;
    }
    // Unknown, the earnings are loaded again once no change of them is
    // out; a reply to none of the form's changes closes nothing.
    if (!freshness.readChangeReply(status, body, screen->getView(), hub))
    {
        return;
    }
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    // Only the front screen is closed, and the toast goes on the navigation controller's view
    // before the pop; a screen that is not on top stays open and shows no toast.
    if (ZJScreenNavigation::isTopScreen(screen))
    {
        ZJToastView::show(navigation->getView(), done);
        navigation->popViewControllerAnimated(false);
    }
}
