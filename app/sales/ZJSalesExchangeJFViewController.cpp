#include "app/sales/ZJSalesExchangeJFViewController.h"

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAAlertView.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATextField.h"
#include "app/common/ZJRequestType.h"
#include "app/common/ZJUtils.h"
#include "app/sales/ZJSalesUtils.h"
#include "app/shell/CommonHttpManager.h"
#include "app/shell/ZJDialogView.h"
#include "app/shell/ZJProgressHub.h"

using namespace CAKit;

namespace
{

const std::string kRowTitles[3] = {unicode_to_utf8(L"现有收益"), unicode_to_utf8(L"兑换比例"),
                                   unicode_to_utf8(L"兑换数量")};

const float kBarHeight = 128.0f;
const int kRowCount = 3;
const float kFirstRowTop = 30.0f;
const float kRowStep = 99.0f;
const float kRowHeight = 100.0f;
const CAColorRGBA8 kSecondaryText = {154, 154, 154, 255};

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

    m_pScrollView = ZJSalesUtils::addFormScrollView(getView());

    buildRows();

    m_pDialog = ZJDialogView::create(getView());
    if (m_pDialog != nullptr)
    {
        m_pDialog->setDelegate(this);
        m_pDialog->setVisible(false);
    }

    ZJSalesUtils::addNavigationBar(getView(), text(L"兑换溪积分"));
}

void ZJSalesExchangeJFViewController::buildRows()
{
    const float w = getView()->getFrame().size.width;
    const float h = getView()->getFrame().size.height;
    float y = kFirstRowTop;
    for (int i = 0; i < kRowCount; ++i)
    {
        int titleWidth = 0;
        CAScale9ImageView* row = ZJSalesUtils::addFormRow(m_pScrollView, y, kRowTitles[i], &titleWidth);

        if (i < 2)
        {
            CALabel* value = CALabel::createWithFrame(DRect(w / 2 - 30, 0, w / 2, kRowHeight));
            value->setFontSize(30);
            value->setColor(kSecondaryText);
            value->setTextAlignment(CATextAlignmentRight);
            value->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
            value->setText(i == 0 ? "0" : "1 : 1");
            row->addSubview(value);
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
            m_pAmountRowButton = CAButton::createWithFrame(DRect(0, 0, w, kRowHeight), CAButtonTypeCustom);
            m_pAmountRowButton->addTarget(this, control_selector(ZJSalesExchangeJFViewController::onAmountRowClicked),
                                          CAControlEventTouchUpInside);
            row->addSubview(m_pAmountRowButton);

            CAScale9ImageView* arrow = CAScale9ImageView::createWithImage(CAImage::create("zj/cell_next.png"));
            arrow->setFrame(DRect(w - 44, 37, 14, 26));
            row->addSubview(arrow);

            const float x = 30 + static_cast<float>(titleWidth + 1) + 20;
            m_pAmountField = CATextField::createWithFrame(DRect(x, 0, w - x - 64, kRowHeight));
            m_pAmountField->setBackgroundView(nullptr);
            m_pAmountField->setHorizontalMargins(0);
            m_pAmountField->setTextAlignment(CATextAlignmentRight);
            m_pAmountField->setFontSize(30);
            m_pAmountField->setPlaceHolder(text(L"填写兑换数量"));
            m_pAmountField->setKeyboardType(KeyBoardTypeNumberPad);
            m_pAmountField->setTouchEnabled(false);
            m_pAmountField->setTextColor(kSecondaryText);
            row->addSubview(m_pAmountField);
        }
        y += kRowStep;
    }

    m_pExchangeButton = ZJSalesUtils::addFormButton(m_pScrollView, y + 40, text(L"兑换"));
    m_pExchangeButton->addTarget(this, control_selector(ZJSalesExchangeJFViewController::onExchangeClicked),
                                 CAControlEventTouchUpInside);

    ZJSalesUtils::fitFormContent(m_pScrollView, y + 140, h - kBarHeight);
}

void ZJSalesExchangeJFViewController::viewDidUnload()
{
    // The views go right after this.
    CAScheduler::unschedule(schedule_selector(ZJSalesExchangeJFViewController::requestExchangeInfo), this);
    if (m_pDialog != nullptr && m_pDialog->getDelegate() == this)
    {
        m_pDialog->setDelegate(nullptr);
    }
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
    CommonHttpManager::getInstance()->takeWithheldReply(this);
    ZJSalesUtils::scheduleLoad(this, schedule_selector(ZJSalesExchangeJFViewController::requestExchangeInfo));
}

void ZJSalesExchangeJFViewController::viewDidDisappear()
{
    ZJSalesUtils::stopLoad(this, schedule_selector(ZJSalesExchangeJFViewController::requestExchangeInfo), m_pHub);
}

void ZJSalesExchangeJFViewController::requestExchangeInfo(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJSalesExchangeJFViewController::requestExchangeInfo), this);
    ZJSalesUtils::loadForMember(this, m_pHub, getRequestUrl(ZJRequestGetShopJf),
                                commonhttpdata_selector(ZJSalesExchangeJFViewController::onExchangeInfoReply));
}

void ZJSalesExchangeJFViewController::onExchangeInfoReply(int* status, const char* body)
{
    ZJSalesExchangeData reply;
    if (ZJSalesUtils::readRecord(m_pHub, getView(), status, body, parseSalesExchangeData, &reply))
    {
        m_exchangeData = reply;
        showEarnings();
    }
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
    ZJSalesUtils::openFieldDialog(m_pDialog, text(L"填写兑换数量"), m_pAmountField);
}

void ZJSalesExchangeJFViewController::onDialogViewConfirm(ZJDialogView* dialog, std::string value)
{
    (void)dialog;
    if (m_pAmountField == nullptr)
    {
        return;
    }
    const std::string refusal = ZJSalesUtils::amountRefusal(value, m_exchangeData.jfCount);
    if (!refusal.empty())
    {
        ZJSalesUtils::toast(getView(), refusal);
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
    if (amount.empty())
    {
        ZJSalesUtils::toast(getView(), text(L"请填写数量!"));
        return;
    }
    const std::string refusal = ZJSalesUtils::amountRefusal(amount, m_exchangeData.jfCount);
    if (!refusal.empty())
    {
        ZJSalesUtils::toast(getView(), refusal);
        return;
    }
    ZJSalesUtils::confirmForMember(this, text(L"是否确认兑换?"), alertbutton_selector(ZJSalesExchangeJFViewController::onExchangeConfirmClicked));
}

void ZJSalesExchangeJFViewController::onExchangeConfirmClicked(int index)
{
    if (index != 1 || m_pHub == nullptr)
    {
        return;
    }
    CommonHttpParams params = ZJSalesUtils::memberParams();
    params["count"] = m_pAmountField->getText();
    ZJSalesUtils::post(this, m_pHub, getRequestUrl(ZJRequestExchange), params, commonhttpdata_selector(ZJSalesExchangeJFViewController::onExchangeReply));
}

void ZJSalesExchangeJFViewController::onExchangeReply(int* status, const char* body)
{
    ZJDataStructure reply;
    if (ZJSalesUtils::readRecord(m_pHub, getView(), status, body, parseDataStructure, &reply))
    {
        ZJSalesUtils::closeWithToast(this, text(L"兑换成功!"));
    }
}
