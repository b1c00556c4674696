/*
 * Helpers for building and checking account screens. They make red action buttons and tagged
 * buttons, input boxes with an optional icon and a borderless text field inside, checks that toast
 * the first failing message, an MD5 password digest, subview reordering, and the page shown after
 * a password reset. Reply handling runs in two stages: the status and body are checked first, and
 * only then is the body parsed for its error code. Each builder returns the view it made so the
 * caller can finish setting it up.
 */
#include "app/account/ZJAccountForm.h"

#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CAImageView.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/support/MD5.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/model/ZJDataStructure.h"
#include "app/shell/kit/ZJFormPage.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJTextMetrics.h"
#include "app/shell/kit/ZJReplyStatus.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

// On the screen the done picture's centre, the message's top and the
// button's centre lie 293, 388 and 588 below the top; the page starts at
// the bar's foot, 128.
const float kDonePictureCentreY = 165.0f;
const float kDonePictureSide = 123.0f;
// Each Y is its screen position minus the bar's 128: 293 − 128 = 165, 388 − 128 = 260, 588 − 128 =
// 460.
const float kDoneMessageTop = 260.0f;
const float kDoneButtonCentreY = 460.0f;
// The same width as the boxes made by addWideInputRow.
const float kDoneButtonWidth = 556.0f;
const int kDoneFontSize = 28;
const CAColorRGBA8 kDoneColor = {248, 96, 91, 255};

} // namespace

CAButton* ZJAccountForm::actionButton(const DRect& rect, bool centred, const std::string& title)
{
    // When centred is true, the rect's origin is the button's centre.
    CAButton* button = centred ? CAButton::createWithCenter(rect, CAButtonTypeCustom)
                               : CAButton::createWithFrame(rect, CAButtonTypeCustom);
    button->setTitleForState(CAControlStateAll, title);
    button->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
    button->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(ZJPalette::kActionRed));
    button->setBackgroundViewForState(CAControlStateHighlighted, CAView::createWithColor(ZJPalette::kPressedGrey));
    return button;
}

CAButton* ZJAccountForm::addTaggedButton(CAView* parent, CAButton* button, int tag, CAObject* target,
                                         SEL_CAControl selector)
{
    // Tag and touch-up-inside target are set before the button joins parent; it is returned for
    // further setup.
    button->setTag(tag);
    button->addTarget(target, selector, CAControlEventTouchUpInside);
    parent->addSubview(button);
    return button;
}

CAScale9ImageView* ZJAccountForm::inputBox(const DRect& rect, bool centred, const char* icon)
{
    CAScale9ImageView* box =
        centred ? CAScale9ImageView::createWithCenter(rect) : CAScale9ImageView::createWithFrame(rect);
    box->setImage(CAImage::create("zj/signin_bg.png"));
    if (icon != nullptr)
    {
        // In the box's coordinates: an icon 30×44 at (32, 23), left of the field that
        // addWideInputRow places at x 80.
        CAImageView* iconView = CAImageView::createWithFrame(DRect(32, 23, 30, 44));
        iconView->setImage(CAImage::create(icon));
        box->addSubview(iconView);
    }
    return box;
}

CATextField* ZJAccountForm::inputField(const DRect& frame, const std::string& placeHolder, int keyboard,
                                       bool password)
{
    CATextField* field = CATextField::createWithFrame(frame);
    field->setBackgroundView(nullptr);
    field->setPlaceHolder(placeHolder);
    field->setFontSize(30);
    // A keyboard value of 1 gives the number pad; any other value gives the default keyboard.
    field->setKeyboardType(keyboard == 1 ? KeyBoardTypeNumberPad : KeyBoardTypeDefault);
    if (password)
    {
        field->setInputType(KeyBoardInputTypePassword);
    }
    return field;
}

CATextField* ZJAccountForm::addInputRow(CAView* parent, CAView* box, const DRect& fieldFrame,
                                        const std::string& placeHolder, int keyboard, bool password,
                                        CATextFieldDelegate* delegate)
{
    // The box joins parent first; the field is placed inside the box, so fieldFrame is in the
    // box's coordinates.
    parent->addSubview(box);
    CATextField* field = inputField(fieldFrame, placeHolder, keyboard, password);
    field->setTextFieldDelegate(delegate);
    box->addSubview(field);
    return field;
}

CATextField* ZJAccountForm::addWideInputRow(CAView* parent, const DPoint& centre, const char* icon,
                                            const std::string& placeHolder, int keyboard, bool password,
                                            CATextFieldDelegate* delegate)
{
    // A 556×90 box centred at centre, with the field at (80, 5) sized 454×80: it ends at x 534 and
    // y 85, inside the box.
    return addInputRow(parent, inputBox(DRect(centre.x, centre.y, 556, 90), true, icon), DRect(80, 5, 454, 80),
                       placeHolder, keyboard, password, delegate);
}

bool ZJAccountForm::passesChecks(CAView* view, std::initializer_list<FormCheck> checks)
{
    // Checked in list order: the first failing check toasts its text and stops, and an empty list
    // passes.
    for (const FormCheck& check : checks)
    {
        if (check.fails)
        {
            ZJToastView::show(view, unicode_to_utf8(check.text));
            return false;
        }
    }
    return true;
}

std::string ZJAccountForm::passwordDigest(const std::string& password)
{
    // An uppercase hex string of 32 characters.
    return MD5(password).toUpperHexString();
}

std::vector<CAView*> ZJAccountForm::subviewsOf(CAView* view)
{
    // A copy, so the list stays fixed while the view's subviews are reordered or added to.
    std::vector<CAView*> views;
    if (view != nullptr)
    {
        for (CAView* subview : view->getSubviews())
        {
            views.push_back(subview);
        }
    }
    return views;
}

void ZJAccountForm::raiseEarlierSubviews(CAView* view, const std::vector<CAView*>& earlier)
{
    if (view == nullptr)
    {
        return;
    }
    // Only subviews below z-order 1 are raised to 1: a subview at 0 moves up, one at 2 is left
    // alone.
    for (CAView* subview : earlier)
    {
        // Still there (nothing removes them while the screen builds), and
        // drawn in the screen's own layer: one above it.
        if (subview->getSuperview() == view && subview->getZOrder() < 1)
        {
            view->reorderSubview(subview, 1);
        }
    }
}

CAScrollView* ZJAccountForm::formScrollView(CAView* view)
{
    return ZJFormPage::addBelowBar(view, ZJPalette::kPageGrey);
}

CAScrollView* ZJAccountForm::addPasswordDonePage(CAView* view, const DoneLayout& layout, CAObject* target,
                                                 SEL_CAControl onLogin, int loginTag, CAButton** loginButton)
{
    CAScrollView* page = ZJFormPage::addBelowBar(view, ZJPalette::kWhite);
    // The host view's width; every element below is centred on w / 2.
    const float w = view->getFrame().size.width;
    CAImageView* picture =
        CAImageView::createWithCenter(DRect(w / 2, kDonePictureCentreY, kDonePictureSide, kDonePictureSide));
    picture->setImage(CAImage::create("zj/findpw.png"));
    page->addSubview(picture);

    const std::string message = unicode_to_utf8(L"密码重置成功\n请使用新密码登录");
    DExtent box = layout.messageBox;
    // A box of the text's own size holds it from its top; a larger one in
    // its middle.
    const bool fitted = box.width <= 0 || box.height <= 0;
    if (fitted)
    {
        // The width is measured first, and the height at that width; a layout box of (0, 100)
        // counts as fitted and both sides are replaced.
        box.width = ZJTextMetrics::width(message, kDoneFontSize);
        box.height = ZJTextMetrics::height(message, kDoneFontSize, box.width);
    }
    // Centred horizontally: with w 640 and a box 300 wide, x is 170.
    CALabel* label = CALabel::createWithFrame(DRect(w / 2 - box.width / 2, kDoneMessageTop, box.width, box.height));
    label->setColor(kDoneColor);
    label->setFontSize(kDoneFontSize);
    label->setTextAlignment(CATextAlignmentCenter);
    if (!fitted)
    {
        label->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    }
    label->setText(message);
    page->addSubview(label);

    // Centred at y 460, 556 wide, with its height taken from the layout.
    CAButton* button = addTaggedButton(
        page, actionButton(DRect(w / 2, kDoneButtonCentreY, kDoneButtonWidth, layout.buttonHeight), true,
                           unicode_to_utf8(L"立即登录")),
        loginTag, target, onLogin);
    // Optional output: pass null when the button is not needed.
    if (loginButton != nullptr)
    {
        *loginButton = button;
    }
    return page;
}

bool ZJAccountForm::replyAccepted(ZJProgressHub* hub, CAView* view, const int* status, const char* body)
{
    // Short-circuits: the body is parsed only when hasBody accepts the status and body.
    return ZJReplyStatus::hasBody(status, body, view, hub) && bodyAccepted(view, body);
}

bool ZJAccountForm::bodyAccepted(CAView* view, const char* body)
{
    ZJDataStructure reply;
    parseDataStructure(body, &reply);
    // Only an error code of exactly "y" is accepted; anything else toasts the refusal text built
    // from errorText.
    if (reply.errorCode != "y")
    {
        ZJToastView::show(view, ZJReplyStatus::refusalText(reply.errorText));
        return false;
    }
    return true;
}

void ZJAccountForm::emptyField(CATextField* field)
{
    // A null field is ignored; otherwise the text is emptied and didEnter is called on the field.
    if (field != nullptr)
    {
        field->setText("");
        field->didEnter();
    }
}
