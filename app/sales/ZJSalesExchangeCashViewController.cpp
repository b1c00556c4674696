#include "app/sales/ZJSalesExchangeCashViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/sales/ZJEarningsAmount.h"
#include "app/sales/ZJEarningsForm.h"
#include "app/shell/kit/ZJFormPage.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/widgets/ZJDialogView.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const std::string kRowTitles[6] = {unicode_to_utf8(L"现有收益"), unicode_to_utf8(L"兑换比例"),
                                   unicode_to_utf8(L"账户类型"), unicode_to_utf8(L"兑换数量"),
                                   unicode_to_utf8(L"账号"),     unicode_to_utf8(L"姓名")};

// The rows edited in the dialog: its title and the text tag it carries.
struct EditedRow
{
    int row;
    const wchar_t* title;
    const char* textTag;
};
const EditedRow kEditedRows[3] = {
    {3, L"填写兑换数量", "exchangenum"},
    {4, L"填写账户", "fillaccount"},
    {5, L"填写账户真实姓名", "fillname"},
};

const int kRowCount = 6;

std::string text(const wchar_t* wide)
{
    return unicode_to_utf8(wide);
}

} // namespace

ZJSalesExchangeCashViewController::ZJSalesExchangeCashViewController()
    : m_pScrollView(nullptr)
    , m_pHub(nullptr)
    , m_pEarningsLabel(nullptr)
    , m_pAmountField(nullptr)
    , m_pRatioLabel(nullptr)
    , m_pAccountTypeLabel(nullptr)
    , m_pAccountField(nullptr)
    , m_pNameField(nullptr)
    , m_nAccountType(0)
    , m_pDialog(nullptr)
    , m_pRowButtons{}
    , m_pSubmitButton(nullptr)
    , m_pBarButton(nullptr)
    , m_freshness(ZJRecordKind::EarningsAndPoints, this,
                  schedule_selector(ZJSalesExchangeCashViewController::requestExchangeInfo))
{
}

ZJSalesExchangeCashViewController::~ZJSalesExchangeCashViewController()
{
    // A confirm alert still up only closes from now on.
    CAAlertView::clearTarget(this);
}

void ZJSalesExchangeCashViewController::viewDidLoad()
{
    const float w = getView()->getFrame().size.width;

    m_pHub = ZJProgressHub::create(getView());

    m_pScrollView = ZJEarningsForm::addPage(getView());

    buildRows();

    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(getView(), text(L"提现"));

    m_pBarButton = CAButton::createWithFrame(DRect(w - 98, 40, 88, 88), CAButtonTypeCustom);
    m_pBarButton->setTitleForState(CAControlStateAll, text(L"提现"));
    m_pBarButton->setTitleColorForState(CAControlStateAll, ZJPalette::kMinorText);
    m_pBarButton->setTitleFontSize(30);
    m_pBarButton->setTitleColorForState(CAControlStateHighlighted, ZJPalette::kPressedGrey);
    m_pBarButton->addTarget(this, control_selector(ZJSalesExchangeCashViewController::onWithdrawClicked),
                            CAControlEventTouchUpInside);
    bar->addSubview(m_pBarButton);

    m_pDialog = ZJEarningsForm::addDialog(getView(), this);
}

void ZJSalesExchangeCashViewController::buildRows()
{
    const float w = getView()->getFrame().size.width;
    const float h = getView()->getFrame().size.height;
    float y = ZJEarningsForm::kFirstRowTop;
    for (int i = 0; i < kRowCount; ++i)
    {
        int titleWidth = 0;
        CAScale9ImageView* row = ZJEarningsForm::addRow(m_pScrollView, y, kRowTitles[i], &titleWidth);

        CALabel* value = ZJEarningsForm::addValue(row, w, i == 0 ? "0" : (i == 1 ? "1 : 1" : ""));
        if (i == 0)
        {
            m_pEarningsLabel = value;
        }
        else if (i == 1)
        {
            m_pRatioLabel = value;
        }
        if (i >= 2)
        {
            CAButton* button = ZJEarningsForm::addEditButton(
                row, w, this, control_selector(ZJSalesExchangeCashViewController::onRowClicked));
            // Over the row's field, which only shows what the dialog took.
            button->setZOrder(1);
            button->setTag(i);
            m_pRowButtons[i] = button;
        }
        if (i == 2)
        {
            m_pAccountTypeLabel = value;
            value->setFrame(DRect(w - 64 - w / 2, 0, w / 2, ZJEarningsForm::kRowHeight));
            value->setText(m_nAccountType == 0 ? text(L"支付宝") : text(L"微信"));
        }
        if (i >= 3)
        {
            value->setVisible(false);
            CATextField* field = ZJEarningsForm::addRowField(row, w, titleWidth, ZJPalette::kMainText);
            if (i == 3)
            {
                m_pAmountField = field;
                field->setPlaceHolder(text(L"填写兑换数量"));
                field->setKeyboardType(KeyBoardTypeNumberPad);
            }
            else if (i == 4)
            {
                m_pAccountField = field;
                field->setPlaceHolder(text(L"填写账户"));
            }
            else
            {
                m_pNameField = field;
                field->setPlaceHolder(text(L"账户的真实姓名"));
            }
        }
        y += ZJEarningsForm::kRowStep;
    }

    m_pSubmitButton = ZJEarningsForm::addSendButton(m_pScrollView, y + 40, text(L"提现"), this,
                                                    control_selector(ZJSalesExchangeCashViewController::onWithdrawClicked));

    ZJFormPage::fitContent(m_pScrollView, y + 140, h - ZJNavigationBar::kHeight);
}

CAButton* ZJSalesExchangeCashViewController::getRowButton(int row) const
{
    return row >= 0 && row < kRowCount ? m_pRowButtons[row] : nullptr;
}

void ZJSalesExchangeCashViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJSalesExchangeCashViewController::requestExchangeInfo), this);
    ZJEarningsForm::releaseDialog(m_pDialog, this);
    m_pScrollView = nullptr;
    m_pHub = nullptr;
    m_pEarningsLabel = nullptr;
    m_pAmountField = nullptr;
    m_pRatioLabel = nullptr;
    m_pAccountTypeLabel = nullptr;
    m_pAccountField = nullptr;
    m_pNameField = nullptr;
    m_pDialog = nullptr;
    for (CAButton*& button : m_pRowButtons)
    {
        button = nullptr;
    }
    m_pSubmitButton = nullptr;
    m_pBarButton = nullptr;
}

void ZJSalesExchangeCashViewController::viewDidAppear()
{
    ZJEarningsForm::appear(this, schedule_selector(ZJSalesExchangeCashViewController::requestExchangeInfo), m_pHub,
                           m_freshness);
}

void ZJSalesExchangeCashViewController::viewDidDisappear()
{
    ZJEarningsForm::disappear(this, schedule_selector(ZJSalesExchangeCashViewController::requestExchangeInfo),
                              m_pHub, m_freshness);
}

void ZJSalesExchangeCashViewController::requestExchangeInfo(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJSalesExchangeCashViewController::requestExchangeInfo), this);
    ZJEarningsForm::loadEarnings(this, m_pHub, m_freshness,
                                 commonhttpdata_selector(ZJSalesExchangeCashViewController::onExchangeInfoReply));
}

void ZJSalesExchangeCashViewController::onExchangeInfoReply(int* status, const char* body)
{
    ZJEarningsForm::readEarnings(m_pHub, getView(), m_freshness, status, body,
                                 [this](const ZJSalesExchangeData& data) {
                                     m_exchangeData = data;
                                     showExchangeInfo();
                                 });
}

void ZJSalesExchangeCashViewController::showExchangeInfo()
{
    if (m_pEarningsLabel == nullptr)
    {
        return;
    }
    m_pEarningsLabel->setText(intToString(m_exchangeData.jfCount));
    m_pRatioLabel->setText("1 : " + m_exchangeData.ratio);
    m_pAmountField->setPlaceHolder(text(L"大于") + m_exchangeData.quota + text(L"才可兑换"));
}

void ZJSalesExchangeCashViewController::onRowClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr || m_pDialog == nullptr)
    {
        return;
    }
    const int row = control->getTag();
    const EditedRow* edited = nullptr;
    for (const EditedRow& candidate : kEditedRows)
    {
        if (candidate.row == row)
        {
            edited = &candidate;
        }
    }
    // The account type row (and any tag that is no edited row) does nothing.
    if (edited == nullptr)
    {
        return;
    }
    CATextField* field = row == 3 ? m_pAmountField : (row == 4 ? m_pAccountField : m_pNameField);
    ZJEarningsForm::openDialog(m_pDialog, text(edited->title), field);
    m_pDialog->setTextTag(edited->textTag);
}

std::string ZJSalesExchangeCashViewController::amountRefusal(const std::string& amount, bool withQuota) const
{
    const std::string refusal = ZJEarningsAmount::amountRefusal(amount, m_exchangeData.jfCount);
    if (!refusal.empty())
    {
        return refusal;
    }
    if (withQuota && ZJEarningsAmount::compareAmounts(amount, m_exchangeData.quota) < 0)
    {
        return text(L"数量大于") + m_exchangeData.quota + text(L"才可兑换!");
    }
    return std::string();
}

void ZJSalesExchangeCashViewController::onDialogViewConfirm(ZJDialogView* dialog, std::string value)
{
    if (dialog == nullptr || m_pAmountField == nullptr)
    {
        return;
    }
    const std::string& tag = dialog->getTextTag();
    if (tag == "exchangenum")
    {
        const std::string refusal = amountRefusal(value, true);
        if (!refusal.empty())
        {
            ZJToastView::show(getView(), refusal);
            return;
        }
        m_pAmountField->setText(value);
    }
    else if (tag == "fillaccount")
    {
        m_pAccountField->setText(value);
    }
    else if (tag == "fillname")
    {
        m_pNameField->setText(value);
    }
}

void ZJSalesExchangeCashViewController::onWithdrawClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_pAmountField == nullptr)
    {
        return;
    }
    const std::string amount = m_pAmountField->getText();
    if (!ZJEarningsForm::checkAmount(getView(), amount, amountRefusal(amount, false)))
    {
        return;
    }
    if (m_pAccountField->getText().empty())
    {
        ZJToastView::show(getView(), text(L"账号为空!"));
        return;
    }
    if (m_pNameField->getText().empty())
    {
        ZJToastView::show(getView(), text(L"姓名为空!"));
        return;
    }
    const std::string quotaRefusal = amountRefusal(amount, true);
    if (!quotaRefusal.empty())
    {
        ZJToastView::show(getView(), quotaRefusal);
        return;
    }
    ZJEarningsForm::confirm(this, text(L"是否确认提现?"),
                            alertbutton_selector(ZJSalesExchangeCashViewController::onWithdrawConfirmClicked));
}

void ZJSalesExchangeCashViewController::onWithdrawConfirmClicked(int index)
{
    if (index != 1 || m_pHub == nullptr)
    {
        return;
    }
    CommonHttpParams params;
    params["count"] = m_pAmountField->getText();
    params["accountType"] = intToString(m_nAccountType + 1);
    params["accoutName"] = m_pNameField->getText();
    params["account"] = m_pAccountField->getText();
    sendCashApply(params);
}

void ZJSalesExchangeCashViewController::sendCashApply(const CommonHttpParams& params)
{
    if (m_pHub == nullptr || !m_freshness.mayChange(getView(), [this, params] { sendCashApply(params); }))
    {
        return;
    }
    // The earnings and the minimum may have been read again since the
    // amount was checked.
    const std::string refusal = amountRefusal(params.at("count"), true);
    if (!refusal.empty())
    {
        ZJToastView::show(getView(), refusal);
        return;
    }
    ZJEarningsForm::send(m_pHub, m_freshness, getRequestUrl(ZJRequestCashApply), params,
                         commonhttpdata_selector(ZJSalesExchangeCashViewController::onCashApplyReply));
}

void ZJSalesExchangeCashViewController::onCashApplyReply(int* status, const char* body)
{
    ZJEarningsForm::readSent(this, m_pHub, m_freshness, status, body, text(L"提现成功!"));
}
