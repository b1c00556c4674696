#include "app/sales/ZJSalesExchangeJFViewController.h"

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
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const std::string kRowTitles[3] = {unicode_to_utf8(L"现有收益"), unicode_to_utf8(L"兑换比例"),
                                   unicode_to_utf8(L"兑换数量")};

const int kRowCount = 3;

std::string text(const wchar_t* wide)
{
    return unicode_to_utf8(wide);
}

} // namespace

ZJSalesExchangeJFViewController::ZJSalesExchangeJFViewController()
    : m_pScrollView(nullptr)
    , m_pHub(nullptr)
    , m_pEarningsLabel(nullptr)
    , m_pAmountField(nullptr)
    , m_pRatioLabel(nullptr)
    , m_pDialog(nullptr)
    , m_pAmountRowButton(nullptr)
    , m_pExchangeButton(nullptr)
    , m_freshness(ZJRecordKind::EarningsAndPoints, this,
                  schedule_selector(ZJSalesExchangeJFViewController::requestExchangeInfo))
{
}

ZJSalesExchangeJFViewController::~ZJSalesExchangeJFViewController()
{
    // A confirm alert still up only closes from now on.
    CAAlertView::clearTarget(this);
}

void ZJSalesExchangeJFViewController::viewDidLoad()
{
    m_pHub = ZJProgressHub::create(getView());

    m_pScrollView = ZJEarningsForm::addPage(getView());

    buildRows();

    m_pDialog = ZJEarningsForm::addDialog(getView(), this);

    ZJScreenNavigation::addBackBar(getView(), text(L"兑换溪积分"));
}

void ZJSalesExchangeJFViewController::buildRows()
{
    const float w = getView()->getFrame().size.width;
    const float h = getView()->getFrame().size.height;
    float y = ZJEarningsForm::kFirstRowTop;
    for (int i = 0; i < kRowCount; ++i)
    {
        int titleWidth = 0;
        CAScale9ImageView* row = ZJEarningsForm::addRow(m_pScrollView, y, kRowTitles[i], &titleWidth);

        if (i < 2)
        {
            CALabel* value = ZJEarningsForm::addValue(row, w, i == 0 ? "0" : "1 : 1");
            if (i == 0)
            {
                m_pEarningsLabel = value;
            }
            else
            {
                m_pRatioLabel = value;
            }
        }
        else
        {
            m_pAmountRowButton = ZJEarningsForm::addEditButton(
                row, w, this, control_selector(ZJSalesExchangeJFViewController::onAmountRowClicked));

            m_pAmountField = ZJEarningsForm::addRowField(row, w, titleWidth, ZJPalette::kMinorText);
            m_pAmountField->setHorizontalMargins(0);
            m_pAmountField->setPlaceHolder(text(L"填写兑换数量"));
            m_pAmountField->setKeyboardType(KeyBoardTypeNumberPad);
        }
        y += ZJEarningsForm::kRowStep;
    }

    m_pExchangeButton = ZJEarningsForm::addSendButton(
        m_pScrollView, y + 40, text(L"兑换"), this, control_selector(ZJSalesExchangeJFViewController::onExchangeClicked));

    ZJFormPage::fitContent(m_pScrollView, y + 140, h - ZJNavigationBar::kHeight);
}

void ZJSalesExchangeJFViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJSalesExchangeJFViewController::requestExchangeInfo), this);
    ZJEarningsForm::releaseDialog(m_pDialog, this);
    m_pScrollView = nullptr;
    m_pHub = nullptr;
    m_pEarningsLabel = nullptr;
    m_pAmountField = nullptr;
    m_pRatioLabel = nullptr;
    m_pDialog = nullptr;
    m_pAmountRowButton = nullptr;
    m_pExchangeButton = nullptr;
}

void ZJSalesExchangeJFViewController::viewDidAppear()
{
    ZJEarningsForm::appear(this, schedule_selector(ZJSalesExchangeJFViewController::requestExchangeInfo), m_pHub,
                           m_freshness);
}

void ZJSalesExchangeJFViewController::viewDidDisappear()
{
    ZJEarningsForm::disappear(this, schedule_selector(ZJSalesExchangeJFViewController::requestExchangeInfo), m_pHub,
                              m_freshness);
}

void ZJSalesExchangeJFViewController::requestExchangeInfo(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJSalesExchangeJFViewController::requestExchangeInfo), this);
    ZJEarningsForm::loadEarnings(this, m_pHub, m_freshness,
                                 commonhttpdata_selector(ZJSalesExchangeJFViewController::onExchangeInfoReply));
}

void ZJSalesExchangeJFViewController::onExchangeInfoReply(int* status, const char* body)
{
    ZJEarningsForm::readEarnings(m_pHub, getView(), m_freshness, status, body,
                                 [this](const ZJSalesExchangeData& data) {
                                     m_exchangeData = data;
                                     showEarnings();
                                 });
}

void ZJSalesExchangeJFViewController::showEarnings()
{
    if (m_pEarningsLabel != nullptr)
    {
        m_pEarningsLabel->setText(intToString(m_exchangeData.jfCount));
    }
}

void ZJSalesExchangeJFViewController::onAmountRowClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_pDialog == nullptr)
    {
        return;
    }
    ZJEarningsForm::openDialog(m_pDialog, text(L"填写兑换数量"), m_pAmountField);
}

void ZJSalesExchangeJFViewController::onDialogViewConfirm(ZJDialogView* dialog, std::string value)
{
    (void)dialog;
    if (m_pAmountField == nullptr)
    {
        return;
    }
    const std::string refusal = ZJEarningsAmount::amountRefusal(value, m_exchangeData.jfCount);
    if (!refusal.empty())
    {
        ZJToastView::show(getView(), refusal);
        return;
    }
    m_pAmountField->setText(value);
}

void ZJSalesExchangeJFViewController::onExchangeClicked(CAControl* control, DPoint point)
{
    (void)control;
    (void)point;
    if (m_pAmountField == nullptr)
    {
        return;
    }
    m_pAmountField->resetEditing();
    const std::string amount = m_pAmountField->getText();
    if (!ZJEarningsForm::checkAmount(getView(), amount,
                                     ZJEarningsAmount::amountRefusal(amount, m_exchangeData.jfCount)))
    {
        return;
    }
    ZJEarningsForm::confirm(this, text(L"是否确认兑换?"),
                            alertbutton_selector(ZJSalesExchangeJFViewController::onExchangeConfirmClicked));
}

void ZJSalesExchangeJFViewController::onExchangeConfirmClicked(int index)
{
    if (index != 1 || m_pHub == nullptr)
    {
        return;
    }
    sendExchange(m_pAmountField->getText());
}

void ZJSalesExchangeJFViewController::sendExchange(const std::string& amount)
{
    if (m_pHub == nullptr || !m_freshness.mayChange(getView(), [this, amount] { sendExchange(amount); }))
    {
        return;
    }
    // The earnings may have been read again since the amount was checked.
    const std::string refusal = ZJEarningsAmount::amountRefusal(amount, m_exchangeData.jfCount);
    if (!refusal.empty())
    {
        ZJToastView::show(getView(), refusal);
        return;
    }
    CommonHttpParams params;
    params["count"] = amount;
    ZJEarningsForm::send(m_pHub, m_freshness, getRequestUrl(ZJRequestExchange), params,
                         commonhttpdata_selector(ZJSalesExchangeJFViewController::onExchangeReply));
}

void ZJSalesExchangeJFViewController::onExchangeReply(int* status, const char* body)
{
    ZJEarningsForm::readSent(this, m_pHub, m_freshness, status, body, text(L"兑换成功!"));
}
