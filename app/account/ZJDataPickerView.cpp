#include "app/account/ZJDataPickerView.h"

#include <algorithm>
#include <cstdlib>

#include "CAKit/drawing/CALabel.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/account/ZJDataPickerViewDelegate.h"
#include "app/common/ZJUtils.h"
#include "app/shell/kit/ZJPalette.h"

using namespace CAKit;

const float ZJDataPickerView::kPanelWidth = 450.0f;
const float ZJDataPickerView::kPanelHeight = 540.0f;

namespace
{

const CAColorRGBA8 kDimColor = {0, 0, 0, 100};
const int kPopupZOrder = 0xffffff;

// Every pop-up that exists: a delegate that goes withdraws from these.
// Never destroyed, so a delegate that goes during the process's exit
// still finds it.
std::vector<ZJDataPickerView*>& livePopups()
{
    static std::vector<ZJDataPickerView*>* popups = new std::vector<ZJDataPickerView*>();
    return *popups;
}

CAButton* makeButton(const DRect& frame, const std::string& title, const CAColorRGBA8& colour, const char* tag)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setTitleForState(CAControlStateAll, title);
    button->setTitleColorForState(CAControlStateAll, ZJPalette::kWhite);
    button->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(colour));
    button->setTitleFontSize(30);
    button->setTextTag(tag);
    return button;
}

} // namespace

ZJDataPickerView* ZJDataPickerView::create(CAView* parent)
{
    if (parent == nullptr)
    {
        return nullptr;
    }
    ZJDataPickerView* popup = new ZJDataPickerView();
    if (!popup->init())
    {
        delete popup;
        return nullptr;
    }
    const DExtent size = parent->getFrame().size;
    popup->setFrame(DRect(0, 0, size.width, size.height));
    popup->setColor(kDimColor);
    popup->initDataPickerView(size);
    parent->insertSubview(popup, kPopupZOrder);
    popup->autorelease();
    return popup;
}

void ZJDataPickerView::removeDelegate(ZJDataPickerViewDelegate* delegate)
{
    if (delegate == nullptr)
    {
        return;
    }
    for (ZJDataPickerView* popup : livePopups())
    {
        if (popup->m_pDelegate == delegate)
        {
            popup->m_pDelegate = nullptr;
        }
    }
}

ZJDataPickerView::ZJDataPickerView()
    : m_pDelegate(nullptr)
    , m_pDatePicker(nullptr)
    , m_pPanel(nullptr)
    , m_pOkButton(nullptr)
    , m_pCancelButton(nullptr)
{
    livePopups().push_back(this);
}

ZJDataPickerView::~ZJDataPickerView()
{
    std::vector<ZJDataPickerView*>& popups = livePopups();
    popups.erase(std::remove(popups.begin(), popups.end(), this), popups.end());
    // The wheels and buttons may outlive the pop-up by a frame.
    if (m_pDatePicker != nullptr && m_pDatePicker->getDelegate() == static_cast<CADatePickerViewDelegate*>(this))
    {
        m_pDatePicker->setDelegate(nullptr);
    }
    for (CAButton* button : {m_pOkButton, m_pCancelButton})
    {
        if (button != nullptr && button->getTarget(CAControlEventTouchUpInside) == this)
        {
            button->removeTarget(this, nullptr, CAControlEventTouchUpInside);
        }
    }
}

void ZJDataPickerView::initDataPickerView(const DExtent& size)
{
    m_pPanel = CAView::createWithCenter(DRect(size.width / 2, size.height / 2, kPanelWidth, kPanelHeight));
    addSubview(m_pPanel);

    CALabel* title = CALabel::createWithFrame(DRect(0, 0, kPanelWidth, 120));
    title->setText(unicode_to_utf8(L"选择出生日期"));
    title->setFontSize(34);
    title->setColor(ZJPalette::kMainText);
    title->setTextAlignment(CATextAlignmentCenter);
    title->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pPanel->addSubview(title);

    CAView* upperLine = CAView::createWithFrame(DRect(0, 119, kPanelWidth, 1));
    upperLine->setColor(ZJPalette::kLineGrey);
    m_pPanel->addSubview(upperLine);

    m_pDatePicker = CADatePickerView::create(DRect(25, 120, 400, 300), CADatePickerView::ModeDate);
    if (m_pDatePicker != nullptr)
    {
        m_pDatePicker->setDelegate(this);
        m_pPanel->addSubview(m_pDatePicker);
    }

    CAView* lowerLine = CAView::createWithFrame(DRect(0, 421, kPanelWidth, 1));
    lowerLine->setColor(ZJPalette::kLineGrey);
    m_pPanel->addSubview(lowerLine);

    m_pOkButton = makeButton(DRect(240, 440, 180, 80), unicode_to_utf8(L"确定"), ZJPalette::kActionRed, "ok");
    m_pOkButton->addTarget(this, control_selector(ZJDataPickerView::onButtonClicked), CAControlEventTouchUpInside);
    m_pPanel->addSubview(m_pOkButton);
    m_pCancelButton =
        makeButton(DRect(30, 440, 180, 80), unicode_to_utf8(L"取消"), ZJPalette::kPressedGrey, "cancel");
    m_pCancelButton->addTarget(this, control_selector(ZJDataPickerView::onButtonClicked),
                               CAControlEventTouchUpInside);
    m_pPanel->addSubview(m_pCancelButton);

    m_sDate = getCurrentDate();
}

void ZJDataPickerView::setDateString(std::string date)
{
    if (date.empty())
    {
        return;
    }
    m_sDate = date;
    std::string yearText = date;
    std::string rest = date;
    const std::size_t dash = date.find('-');
    if (dash != std::string::npos)
    {
        yearText = date.substr(0, dash);
        rest = date.substr(dash + 1);
    }
    std::string monthText;
    std::string dayText = rest;
    const std::size_t restDash = rest.find('-');
    if (!rest.empty() && restDash != std::string::npos)
    {
        monthText = rest.substr(0, restDash);
        dayText = rest.substr(restDash + 1);
    }
    if (m_pDatePicker != nullptr)
    {
        m_pDatePicker->setDate(leadingInt(yearText), leadingInt(monthText), leadingInt(dayText), false);
    }
}

void ZJDataPickerView::dateChanged(const tm& date)
{
    char buffer[64];
    if (std::strftime(buffer, sizeof(buffer), "%F", &date) > 0)
    {
        m_sDate = buffer;
    }
}

void ZJDataPickerView::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control != nullptr && control->getTextTag() == "ok" && m_pDelegate != nullptr)
    {
        const std::string date = m_sDate;
        setVisible(false);
        m_pDelegate->onDataPickerViewConfirm(date);
        return;
    }
    setVisible(false);
}

bool ZJDataPickerView::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    setVisible(false);
    return false;
}
