#include "app/shell/widgets/ZJDialogView.h"

#include <algorithm>

#include "CAKit/basics/CAScheduler.h"
#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CATouch.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScrollHold.h"
#include "app/shell/widgets/ZJDialogTableViewCell.h"
#include "app/shell/widgets/ZJDialogViewDelegate.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

const float ZJDialogView::kBoxWidth = 450.0f;
const float ZJDialogView::kTitleHeight = 120.0f;
const float ZJDialogView::kTextBoxHeight = 340.0f;
const char* const ZJDialogView::kCellIdentifier = "ZJDIALOGTABLEVIEWCELL_IDENTITY";

namespace
{

// Above every other subview of the parent.
const int kDialogZOrder = 0xffffff;
const CAColorRGBA8 kBackdropColor = {0, 0, 0, 100};
const CAColorRGBA8 kButtonTitleColor = {255, 255, 255, 255};
const CAColorRGBA8 kOkColor = {205, 20, 28, 255};
const CAColorRGBA8 kCancelColor = {173, 173, 173, 255};
const int kTitleFontSize = 34;
const int kFieldFontSize = 30;
const float kButtonFontSize = 30.0f;
// Room under the list inside the box.
const float kListBottomMargin = 30.0f;
// The list takes at most this share of the dialog's height.
const double kListShare = 0.6;
// The box's lower edge stays this far above the keyboard.
const float kKeyboardGap = 10.0f;

const char kOkTag[] = "ok";
const char kCancelTag[] = "cancel";
const wchar_t kEmptyText[] = L"数据为空!";

// Every dialog that exists: a delegate that goes withdraws from these.
// Never destroyed, so a delegate that goes during the process's exit still
// finds it.
std::vector<ZJDialogView*>& liveDialogs()
{
    static std::vector<ZJDialogView*>* dialogs = new std::vector<ZJDialogView*>();
    return *dialogs;
}

CAButton* makeButton(const DRect& frame, const std::string& title, const CAColorRGBA8& colour, const char* tag)
{
    CAButton* button = CAButton::createWithFrame(frame, CAButtonTypeCustom);
    button->setTitleForState(CAControlStateAll, title);
    button->setTitleColorForState(CAControlStateAll, kButtonTitleColor);
    button->setTitleFontSize(kButtonFontSize);
    button->setBackgroundViewForState(CAControlStateAll, CAView::createWithColor(colour));
    button->setTextTag(tag);
    return button;
}

} // namespace

ZJDialogView* ZJDialogView::create(CAView* parent)
{
    if (parent == nullptr)
    {
        return nullptr;
    }
    ZJDialogView* dialog = new ZJDialogView();
    if (!dialog->init())
    {
        delete dialog;
        return nullptr;
    }
    const DExtent size = parent->getFrame().size;
    dialog->setFrame(DRect(0, 0, size.width, size.height));
    dialog->setColor(kBackdropColor);
    dialog->initDialogView(size);
    parent->insertSubview(dialog, kDialogZOrder);
    dialog->autorelease();
    return dialog;
}

void ZJDialogView::removeDelegate(ZJDialogViewDelegate* delegate)
{
    if (delegate == nullptr)
    {
        return;
    }
    for (ZJDialogView* dialog : liveDialogs())
    {
        if (dialog->m_pDelegate == delegate)
        {
            dialog->m_pDelegate = nullptr;
        }
    }
}

ZJDialogView::ZJDialogView()
    : m_pDelegate(nullptr)
    , m_nType(kTypeList)
    , m_pBoxView(nullptr)
    , m_pTableView(nullptr)
    , m_pLineView(nullptr)
    , m_pTitleLabel(nullptr)
    , m_pTextField(nullptr)
    , m_pOkButton(nullptr)
    , m_pCancelButton(nullptr)
{
    liveDialogs().push_back(this);
}

ZJDialogView::~ZJDialogView()
{
    std::vector<ZJDialogView*>& dialogs = liveDialogs();
    dialogs.erase(std::remove(dialogs.begin(), dialogs.end(), this), dialogs.end());
    // The children may outlive the dialog by a frame (an autorelease pool, a
    // touch in progress): none of them may call it again.
    if (m_pTableView != nullptr)
    {
        if (m_pTableView->getTableViewDataSource() == this)
        {
            m_pTableView->setTableViewDataSource(nullptr);
        }
        if (m_pTableView->getScrollViewDelegate() == this)
        {
            m_pTableView->setScrollViewDelegate(nullptr);
        }
        // The rows shown now; queued rows are out of the tree and take no
        // touches, and are filled again before they show.
        for (CAView* view : m_pTableView->getSubviews())
        {
            if (ZJDialogTableViewCell* cell = dynamic_cast<ZJDialogTableViewCell*>(view))
            {
                dropTarget(dynamic_cast<CAControl*>(cell->getSubviewByTag(ZJDialogTableViewCell::kButtonTag)));
            }
        }
    }
    if (m_pTextField != nullptr && m_pTextField->getTextFieldDelegate() == this)
    {
        m_pTextField->setTextFieldDelegate(nullptr);
    }
    dropTarget(m_pOkButton);
    dropTarget(m_pCancelButton);
}

void ZJDialogView::dropTarget(CAControl* control)
{
    if (control != nullptr && control->getTarget(CAControlEventTouchUpInside) == this)
    {
        control->removeTarget(this, nullptr, CAControlEventTouchUpInside);
    }
}

void ZJDialogView::initDialogView(const DExtent& size)
{
    m_pBoxView = CAView::createWithCenter(DRect(size.width / 2, size.height / 2, kBoxWidth, kTextBoxHeight));
    addSubview(m_pBoxView);

    m_pTitleLabel = CALabel::createWithFrame(DRect(0, 0, kBoxWidth, kTitleHeight));
    m_pTitleLabel->setFontSize(kTitleFontSize);
    m_pTitleLabel->setColor(ZJPalette::kMainText);
    m_pTitleLabel->setTextAlignment(CATextAlignmentCenter);
    m_pTitleLabel->setVerticalTextAlignment(CAVerticalTextAlignmentCenter);
    m_pBoxView->addSubview(m_pTitleLabel);

    m_pLineView = CAView::createWithFrame(DRect(0, kTitleHeight - 1, kBoxWidth, 1));
    m_pLineView->setColor(ZJPalette::kLineGrey);
    m_pBoxView->addSubview(m_pLineView);

    m_pTableView = CATableView::createWithFrame(DRect(0, kTitleHeight, kBoxWidth, 2));
    m_pTableView->setShowsScrollIndicators(false);
    m_pTableView->setSeparatorColor(ZJPalette::kLineGrey);
    m_pTableView->setSeparatorHeight(1);
    m_pTableView->setTableViewDataSource(this);
    m_pTableView->setScrollViewDelegate(this);
    m_pBoxView->addSubview(m_pTableView);

    m_pTextField = CATextField::createWithFrame(DRect(50, 110, 350, 100));
    m_pTextField->setFontSize(kFieldFontSize);
    m_pTextField->setBackgroundView(CAScale9ImageView::createWithImage(CAImage::create("zj/frame_im_w.png")));
    m_pTextField->setTextAlignment(CATextAlignmentCenter);
    m_pTextField->setTextFieldDelegate(this);
    m_pBoxView->addSubview(m_pTextField);

    m_pOkButton = makeButton(DRect(240, 240, 180, 80), unicode_to_utf8(L"确定"), kOkColor, kOkTag);
    m_pOkButton->addTarget(this, control_selector(ZJDialogView::onButtonClicked), CAControlEventTouchUpInside);
    m_pBoxView->addSubview(m_pOkButton);

    m_pCancelButton = makeButton(DRect(30, 240, 180, 80), unicode_to_utf8(L"取消"), kCancelColor, kCancelTag);
    m_pCancelButton->addTarget(this, control_selector(ZJDialogView::onButtonClicked), CAControlEventTouchUpInside);
    m_pBoxView->addSubview(m_pCancelButton);

    relayout();
}

int ZJDialogView::listHeight()
{
    const std::size_t count = std::max(m_vTitles.size(), m_vIcons.size());
    const double rows = static_cast<double>(count) * kRowHeight;
    const double limit = kListShare * static_cast<double>(getFrame().size.height);
    return static_cast<int>(rows - limit > 0.01 ? limit : rows);
}

void ZJDialogView::centreBox(float lift)
{
    if (m_pBoxView == nullptr)
    {
        return;
    }
    const DExtent size = getFrame().size;
    const DExtent box = m_pBoxView->getFrame().size;
    m_pBoxView->setCenter(DRect(size.width / 2, size.height / 2 - lift, box.width, box.height));
}

void ZJDialogView::layoutList()
{
    if (m_pBoxView == nullptr || m_pTableView == nullptr)
    {
        return;
    }
    const float list = static_cast<float>(listHeight());
    const DExtent size = getFrame().size;
    m_pBoxView->setCenter(
        DRect(size.width / 2, size.height / 2, kBoxWidth, kTitleHeight + list + kListBottomMargin));
    m_pTableView->setFrame(DRect(0, kTitleHeight, kBoxWidth, list + 2));
    m_pTableView->reloadData();
}

void ZJDialogView::redrawField()
{
    if (m_pTextField != nullptr)
    {
        m_pTextField->didEnter();
    }
}

void ZJDialogView::relayout()
{
    if (m_pBoxView == nullptr)
    {
        return;
    }
    if (m_nType == kTypeList)
    {
        m_pTableView->setVisible(true);
        m_pLineView->setVisible(true);
        m_pTextField->setVisible(false);
        m_pOkButton->setVisible(false);
        m_pCancelButton->setVisible(false);
        layoutList();
    }
    else if (m_nType == kTypeText)
    {
        m_pTableView->setVisible(false);
        m_pLineView->setVisible(false);
        m_pTextField->setVisible(true);
        m_pTextField->setText(m_sText);
        redrawField();
        m_pOkButton->setVisible(true);
        m_pCancelButton->setVisible(true);
        const DExtent size = getFrame().size;
        m_pBoxView->setCenter(DRect(size.width / 2, size.height / 2, kBoxWidth, kTextBoxHeight));
    }
}

void ZJDialogView::setTitle(const std::string& title)
{
    if (m_pTitleLabel != nullptr)
    {
        m_pTitleLabel->setText(title);
    }
}

void ZJDialogView::setText(const std::string& text)
{
    m_sText = text;
    if (m_nType == kTypeText)
    {
        if (m_pTextField != nullptr)
        {
            m_pTextField->setText(text);
            redrawField();
        }
    }
    else if (m_nType == kTypeList && m_pTableView != nullptr)
    {
        m_pTableView->reloadData();
    }
}

void ZJDialogView::setPlaceHolder(const std::string& placeHolder)
{
    if (m_pTextField != nullptr)
    {
        m_pTextField->setPlaceHolder(placeHolder);
    }
}

void ZJDialogView::setItems(const std::vector<std::string>& titles, const std::vector<std::string>& icons)
{
    m_vTitles = titles;
    m_vIcons = icons;
    layoutList();
}

void ZJDialogView::setDialogType(int type)
{
    m_nType = type;
    relayout();
}

void ZJDialogView::onButtonClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    const std::string& tag = control->getTextTag();
    if (tag == kOkTag)
    {
        if (m_pTextField == nullptr)
        {
            return;
        }
        const std::string text = m_pTextField->getText();
        if (text.empty())
        {
            ZJToastView::show(this, unicode_to_utf8(kEmptyText), 0, 1.0f);
            return;
        }
        // Kept alive through the delegate, which may let the screen go.
        retain();
        if (m_pDelegate != nullptr)
        {
            m_pDelegate->onDialogViewConfirm(this, text);
        }
        setVisible(false);
        release();
    }
    else if (tag == kCancelTag)
    {
        setVisible(false);
    }
}

void ZJDialogView::onItemClicked(CAControl* control, DPoint point)
{
    (void)point;
    if (control == nullptr)
    {
        return;
    }
    const std::string title = control->getTextTag();
    retain();
    if (m_pDelegate != nullptr)
    {
        m_pDelegate->onDialogViewConfirm(this, title);
    }
    setVisible(false);
    release();
}

bool ZJDialogView::touchBegan(CATouch* touch, CAEvent* event)
{
    // Compared in the dialog's own space, wherever its parent lies.
    if (m_pBoxView != nullptr && touch != nullptr && !m_pBoxView->getFrame().containsPoint(convertTouchToViewSpace(touch)))
    {
        setVisible(false);
    }
    return CAView::touchBegan(touch, event);
}

void ZJDialogView::setVisible(bool visible)
{
    if (visible)
    {
        redrawField();
    }
    else if (m_pTextField != nullptr && m_pTextField->isFirstResponder())
    {
        // A hidden dialog keeps no keyboard open for a field nobody sees.
        m_pTextField->resignFirstResponder();
    }
    CAView::setVisible(visible);
}

CATableViewCell* ZJDialogView::cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                          unsigned int row)
{
    (void)section;
    ZJDialogTableViewCell* cell =
        dynamic_cast<ZJDialogTableViewCell*>(table->dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (cell == nullptr)
    {
        cell = ZJDialogTableViewCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
        cell->setFrame(DRect(0, 0, cellSize.width, cellSize.height));
        cell->initCell();
    }
    const std::string title = row < m_vTitles.size() ? m_vTitles[row] : std::string();
    const std::string icon = row < m_vIcons.size() ? m_vIcons[row] : std::string();
    cell->fillCell(title, icon);
    if (CAControl* button = dynamic_cast<CAControl*>(cell->getSubviewByTag(ZJDialogTableViewCell::kButtonTag)))
    {
        button->addTarget(this, control_selector(ZJDialogView::onItemClicked), CAControlEventTouchUpInside);
    }
    if (CAView* check = cell->getSubviewByTag(ZJDialogTableViewCell::kCheckTag))
    {
        check->setVisible(title == m_sText);
    }
    return cell;
}

unsigned int ZJDialogView::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return kRowHeight;
}

unsigned int ZJDialogView::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return static_cast<unsigned int>(std::max(m_vTitles.size(), m_vIcons.size()));
}

void ZJDialogView::scrollViewDidScroll(CAScrollView* view)
{
    ZJScrollHold::holdAtTop(view);
}

bool ZJDialogView::textFieldShouldDetachKeyboard(CATextField* sender)
{
    (void)sender;
    // The keyboard goes when a touch that began off the field ends, and the
    // field hears that end before the control under the finger: moving the
    // box at once would take ok away from under the finger and the tap would
    // be lost. The box goes back on the next frame, once the touch is done.
    CAScheduler::scheduleForever(schedule_selector(ZJDialogView::restoreBox), this, 0.0f);
    return true;
}

void ZJDialogView::restoreBox(float dt)
{
    (void)dt;
    CAScheduler::unschedule(schedule_selector(ZJDialogView::restoreBox), this);
    centreBox(0.0f);
}

void ZJDialogView::keyboardHeightChanged(int height)
{
    if (height <= 0 || m_pBoxView == nullptr)
    {
        return;
    }
    // The keyboard is back before the box went down.
    CAScheduler::unschedule(schedule_selector(ZJDialogView::restoreBox), this);
    CAApplication* application = CAApplication::getApplication();
    const int windowHeight = static_cast<int>(application->getWinSize().height);
    const float boxHeight = m_pBoxView->getFrame().size.height;
    // Measured from where the box rests, in the middle: a keyboard that
    // changes its height while it is up (another input method) moves the
    // box to the same place as one that opens at that height.
    const float restingTop = getFrame().size.height / 2 - boxHeight / 2;
    const int below = static_cast<int>(windowHeight - convertToWorldSpace(DPoint(0, restingTop)).y);
    const float ratio = application->getScreenScaleRatio();
    const float keyboard = ratio > 0.0f ? static_cast<float>(height) / ratio : static_cast<float>(height);
    const int lift = static_cast<int>(keyboard + boxHeight - static_cast<float>(below) + kKeyboardGap);
    // With room under the box it stays in the middle.
    centreBox(static_cast<float>(std::max(lift, 0)));
}
