/*
 * Builds and runs a modal alert: a full-window grey mask holding a panel with an optional title,
 * an optional message and buttons. Callers set the texts, add buttons and a target, then call
 * show. show rebuilds the whole panel in layout (heights first in measureHeights, then labels,
 * separators and buttons in placeButtons), inserts the alert on the root window and fades it in. A
 * button press reports its index to the target and calls hide, which fades out; onHidden then
 * removes the alert. Two process-wide lists tie alerts together: shownAlerts holds retained alerts
 * between show and hide or exit, and liveAlerts holds every constructed alert so clearTarget can
 * reach them.
 */
#include "CAKit/widgets/CAAlertView.h"

#include <algorithm>
#include <vector>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAClippingView.h"
#include "CAKit/drawing/CADrawView.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAViewAnimation.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/CADevice.h"
#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableViewCell.h"

namespace CAKit {

namespace {

const CAColorRGBA8 kMaskColor = {127, 127, 127, 127};
const CAColorRGBA8 kSeparatorColor = {206, 206, 211, 255};
const CAColorRGBA8 kPressedColor = {226, 226, 226, 225};
const CAColorRGBA8 kClearColor = {255, 255, 255, 0};
const CAColorRGBA8 kPanelColor = {255, 255, 255, 255};

const float kWidthFactor = 0.67f;
const float kMessageInset = 100.0f;
const int kTitleFontSize = 35;
const int kMessageFontSize = 30;
const float kTopMargin = 30.0f;
const float kTitleGap = 15.0f;
const float kMessageTop = 50.0f;
const float kBottomMargin = 30.0f;
const float kButtonGap = 75.0f;
const float kRowHeight = 88.0f;
// Three rows of kRowHeight. measureHeights reserves this height for any button count other than 1
// or 2, zero included.
const float kStackHeight = 264.0f;
const float kScrollingMessageHeight = 150.0f;
const float kFadeDuration = 0.2f;
const float kHiddenScale = 0.5f;
const int kAlertZOrder = 65535;

const char* const kPanelImage = "source_material/alert_back.png";
const char* const kBottomImage = "source_material/alert_back_bottom.png";
const char* const kBottomLeftImage = "source_material/alert_back_bottom_left.png";
const char* const kBottomRightImage = "source_material/alert_back_bottom_right.png";
const char* const kCellIdentifier = "cellID";

CAWindow* rootWindow()
{
    CAApplication* app = CAApplication::peekApplication();
    return app ? app->getRootWindow() : nullptr;
}

DExtent rootWindowSize()
{
    // Falls back to the application's window size, and to 0 x 0 when there is no application.
    if (CAWindow* window = rootWindow())
    {
        return window->getBounds().size;
    }
    CAApplication* app = CAApplication::peekApplication();
    return app ? app->getWinSize() : DExtent(0.0f, 0.0f);
}

// Alerts between show and hide; each is retained while in the list.
CAVector<CAAlertView*>& shownAlerts()
{
    // Allocated on first use and never deleted.
    static CAVector<CAAlertView*>* alerts = new CAVector<CAAlertView*>();
    return *alerts;
}

// Every alert alive, not retained, so that a target can be taken off all of
// them (shown, fading out or not yet shown).
std::vector<CAAlertView*>& liveAlerts()
{
    static std::vector<CAAlertView*>* alerts = new std::vector<CAAlertView*>();
    return *alerts;
}

// A nine-slice view of a built-in image, or null when the image is missing.
CAScale9ImageView* nineSliceOf(const char* path)
{
    CAImage* image = CAImage::create(path);
    return image ? CAScale9ImageView::createWithImage(image) : nullptr;
}

} // namespace

// Marks each button's text so that a reused table cell can find and drop the button it held
// before.
const char* const CAAlertView::kButtonTextTag = "btn";

CAAlertView* CAAlertView::create()
{
    CAAlertView* alert = new CAAlertView();
    if (alert->init())
    {
        alert->autorelease();
        return alert;
    }
    alert->release();
    return nullptr;
}

CAAlertView::CAAlertView()
    : m_pTitleLabel(nullptr)
    , m_pMessageLabel(nullptr)
    , m_pButtonTable(nullptr)
    , m_pTarget(nullptr)
    , m_pSelector(nullptr)
    , m_fAlertHeight(0.0f)
    , m_fTitleHeight(0.0f)
    , m_fMessageHeight(0.0f)
    , m_fButtonTop(0.0f)
    , m_pPanel(nullptr)
    , m_fPanelWidth(0.0f)
    , m_fMessageWidth(0.0f)
    , m_pScrollView(nullptr)
{
    // Every alert joins the live list here and leaves it in the destructor, so clearTarget never
    // reaches a destroyed alert.
    liveAlerts().push_back(this);
}

CAAlertView::~CAAlertView()
{
    std::vector<CAAlertView*>& live = liveAlerts();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());

    if (m_pButtonTable != nullptr)
    {
        // The table is detached from its data source and delegate first, so it cannot ask this
        // alert for rows while the alert is torn down.
        m_pButtonTable->setTableViewDataSource(nullptr);
        m_pButtonTable->setTableViewDelegate(nullptr);
        CC_SAFE_RELEASE_NULL(m_pButtonTable);
    }
    CC_SAFE_RELEASE_NULL(m_pPanel);
    CC_SAFE_RELEASE_NULL(m_pTitleLabel);
    CC_SAFE_RELEASE_NULL(m_pMessageLabel);
    // A button kept by someone else must not call back into a freed alert.
    for (CAButton* button : m_vButtons)
    {
        button->removeTarget(this, control_selector(CAAlertView::onButtonClicked), CAControlEventTouchUpInside);
    }
    m_vButtons.clear();
}

bool CAAlertView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    setColor(kMaskColor);
    // The mask covers the root window. Example: a 640-wide window gives a 428.8 panel and a 328.8
    // message width. A panel of 100 or narrower uses its full width for the message.
    const DExtent size = rootWindowSize();
    setFrame(DRect(0.0f, 0.0f, size.width, size.height));
    m_fPanelWidth = size.width * kWidthFactor;
    m_fMessageWidth = m_fPanelWidth - kMessageInset > 0.0f ? m_fPanelWidth - kMessageInset : m_fPanelWidth;
    return true;
}

void CAAlertView::onExit()
{
    CAView::onExit();
    // Leaving the tree, whether through onHidden or a parent's removal, takes the alert off the
    // shown list, so isShowing turns false.
    leaveShownAlerts();
}

CALabel* CAAlertView::makeLabel(const std::string& fontName)
{
    CALabel* label = CALabel::createWithFrame(DRect(0.0f, 0.0f, 0.0f, 0.0f));
    if (label == nullptr)
    {
        return nullptr;
    }
    // The label is returned retained, and the alert releases it in its destructor. Both labels
    // start at the message size; layout sets the title's size.
    label->retain();
    label->setTextAlignment(CATextAlignmentCenter);
    label->setVerticalTextAlignment(CAVerticalTextAlignmentTop);
    label->setFontName(fontName);
    label->setFontSize(kMessageFontSize);
    return label;
}

void CAAlertView::setTitle(const std::string& title, const CAColorRGBA8& color)
{
    // An empty title is ignored, so an earlier title stays. A title cannot be cleared this way.
    if (title.empty())
    {
        return;
    }
    if (m_pTitleLabel == nullptr)
    {
        m_pTitleLabel = makeLabel("");
        if (m_pTitleLabel == nullptr)
        {
            return;
        }
    }
    m_pTitleLabel->setText(title);
    m_pTitleLabel->setColor(color);
}

void CAAlertView::setMessage(const std::string& message, const CAColorRGBA8& color)
{
    if (message.empty())
    {
        // As with the title, an empty message leaves any earlier message in place.
        return;
    }
    if (m_pMessageLabel == nullptr)
    {
        m_pMessageLabel = makeLabel(m_sMessageFontName);
        if (m_pMessageLabel == nullptr)
        {
            return;
        }
    }
    m_pMessageLabel->setText(message);
    m_pMessageLabel->setColor(color);
    // The message is left-aligned, unlike the centred title.
    m_pMessageLabel->setTextAlignment(CATextAlignmentLeft);
}

void CAAlertView::addButton(const char* title, const CAColorRGBA8& titleColor, CAImage* normalImage,
                            CAImage* highlightedImage)
{
    CAButton* button = CAButton::create(CAButtonTypeSquareRect);
    if (button == nullptr)
    {
        return;
    }
    // A null title becomes an empty one.
    const std::string text = title ? title : "";
    button->setTitleForState(CAControlStateAll, text);
    button->setTitleColorForState(CAControlStateAll, titleColor);

    // Without images, the normal background is clear and the pressed one is a flat light colour.
    CAView* normal = normalImage ? CAScale9ImageView::createWithImage(normalImage) : nullptr;
    button->setBackgroundViewForState(CAControlStateNormal, normal ? normal : CAView::createWithColor(kClearColor));
    CAView* pressed = highlightedImage ? CAScale9ImageView::createWithImage(highlightedImage) : nullptr;
    button->setBackgroundViewForState(CAControlStateHighlighted,
                                      pressed ? pressed : CAView::createWithColor(kPressedColor));

    button->setTextTag(kButtonTextTag);
    // The tag is the button's index. onButtonClicked checks it against m_vButtons and passes it to
    // the target.
    button->setTag(static_cast<int>(m_vButtons.size()));
    button->addTarget(this, control_selector(CAAlertView::onButtonClicked), CAControlEventTouchUpInside);
    m_vButtons.pushBack(button);
}

void CAAlertView::addButton(const std::string& title, const CAColorRGBA8& titleColor, CAImage* normalImage,
                            CAImage* highlightedImage)
{
    addButton(title.c_str(), titleColor, normalImage, highlightedImage);
}

void CAAlertView::setTarget(CAObject* target, SEL_CAAlertBtnEvent selector)
{
    // The target is not retained; clearTarget unhooks it from every alert.
    m_pTarget = target;
    m_pSelector = selector;
}

void CAAlertView::clearTarget(CAObject* target)
{
    if (target == nullptr)
    {
        return;
    }
    // Walking the live list also covers alerts not yet shown and alerts fading out, which the
    // shown list does not hold.
    for (CAAlertView* alert : liveAlerts())
    {
        if (alert->m_pTarget == target)
        {
            alert->setTarget(nullptr, nullptr);
        }
    }
}

bool CAAlertView::isShowing() const
{
    // True from show until hide or onExit, so an alert that is fading out no longer counts as
    // showing.
    return shownAlerts().contains(const_cast<CAAlertView*>(this));
}

unsigned long CAAlertView::getShownAlertCount()
{
    return shownAlerts().size();
}

CAButton* CAAlertView::getButton(unsigned int index) const
{
    return index < m_vButtons.size() ? m_vButtons.at(index) : nullptr;
}

float CAAlertView::separatorThickness()
{
    const float dpi = getScreenDPI();
    // Two units at 320 dpi, scaled inversely with density: 160 dpi gives 4 and 640 dpi gives 1. A
    // non-positive DPI gives 2.
    return dpi > 0.0f ? 2.0f / (dpi / 320.0f) : 2.0f;
}

// ---------------------------------------------------------------------------
// Layout

void CAAlertView::measureHeights()
{
    m_fAlertHeight = 0.0f;
    m_fTitleHeight = 0.0f;
    m_fMessageHeight = 0.0f;
    // The message counts for at most half the window's height. Taller text is given a scroll view
    // in layout.
    const float halfWindow = rootWindowSize().height / 2.0f;

    m_fAlertHeight += kTopMargin;
    if (m_pTitleLabel != nullptr && !m_pTitleLabel->getText().empty())
    {
        m_fTitleHeight = static_cast<float>(CAImage::getFontHeight("", kTitleFontSize));
        m_fAlertHeight += m_fTitleHeight;
    }
    m_fAlertHeight += kTitleGap;
    if (m_pMessageLabel != nullptr && !m_pMessageLabel->getText().empty())
    {
        m_fMessageHeight = static_cast<float>(CAImage::getStringHeight(
            m_sMessageFontName, kMessageFontSize, m_pMessageLabel->getText(), static_cast<int>(m_fMessageWidth), 0,
            true));
        m_fAlertHeight += std::min(m_fMessageHeight, halfWindow);
    }
    m_fAlertHeight += kBottomMargin;
    const unsigned long count = m_vButtons.size();
    // Example: a title of 40, a message of 100 and two buttons give 30 + 40 + 15 + 100 + 30 + 88 =
    // 303. With three buttons the total is 479.
    m_fAlertHeight += (count == 1 || count == 2) ? kRowHeight : kStackHeight;
    // Measured from the panel's top. In the example above it is 100 + 40 + 75 = 215, and 215 + 88
    // = 303 ends at the panel's bottom.
    m_fButtonTop = std::min(m_fMessageHeight, halfWindow) + m_fTitleHeight + kButtonGap;
}

void CAAlertView::layout()
{
    // Whatever an earlier show built goes; the labels and buttons move over.
    if (m_pTitleLabel != nullptr)
    {
        // Each show reuses the same labels and buttons, so they are detached from the old panel
        // before that panel is released.
        m_pTitleLabel->removeFromSuperview();
    }
    if (m_pMessageLabel != nullptr)
    {
        m_pMessageLabel->removeFromSuperview();
    }
    for (CAButton* button : m_vButtons)
    {
        button->removeFromSuperview();
    }
    if (m_pButtonTable != nullptr)
    {
        m_pButtonTable->setTableViewDataSource(nullptr);
        m_pButtonTable->setTableViewDelegate(nullptr);
        CC_SAFE_RELEASE_NULL(m_pButtonTable);
    }
    if (m_pPanel != nullptr)
    {
        m_pPanel->removeFromSuperview();
        CC_SAFE_RELEASE_NULL(m_pPanel);
    }
    // The scroll view was a subview of the old panel, so only the pointer is reset.
    m_pScrollView = nullptr;

    measureHeights();

    const DExtent size = getBounds().size;
    m_pPanel = CAClippingView::create();
    if (m_pPanel == nullptr)
    {
        return;
    }
    m_pPanel->retain();
    // Centred on the mask, with the width fixed in init and the height just measured.
    m_pPanel->setCenter(DRect(size.width / 2.0f, size.height / 2.0f, m_fPanelWidth, m_fAlertHeight));
    addSubview(m_pPanel);
    m_pPanel->setAlphaThreshold(0.5f);

    // The panel takes the rounded shape of its background: a copy of it is
    // the stencil, clipped by the alpha of its pixels.
    const DRect panelBounds(0.0f, 0.0f, m_fPanelWidth, m_fAlertHeight);
    CAScale9ImageView* background = nineSliceOf(kPanelImage);
    CADrawView* stencil = background ? CADrawView::create() : nullptr;
    // The stencil and its copy are made only when the image loaded. If any of the three is
    // missing, the fallback below is used.
    CAView* shape = background ? background->copy() : nullptr;
    if (background != nullptr && stencil != nullptr && shape != nullptr)
    {
        background->setFrame(panelBounds);
        m_pPanel->addSubview(background);
        shape->setFrame(panelBounds);
        stencil->addSubview(shape);
        m_pPanel->setStencil(stencil);
    }
    else
    {
        // Without the image the panel is a plain white rectangle.
        m_pPanel->addSubview(CAView::createWithFrameAndColor(panelBounds, kPanelColor));
        m_pPanel->setClippingEnabled(false);
    }

    const bool hasTitle = m_pTitleLabel != nullptr && !m_pTitleLabel->getText().empty();
    const bool hasMessage = m_pMessageLabel != nullptr && !m_pMessageLabel->getText().empty();
    if (hasTitle)
    {
        m_pTitleLabel->setFrame(DRect(0.0f, kTopMargin, m_fPanelWidth, m_fTitleHeight));
        // The title's font size is set here, not in makeLabel.
        m_pTitleLabel->setFontSize(kTitleFontSize);
        m_pPanel->addSubview(m_pTitleLabel);
    }

    const DRect messageFrame((m_fPanelWidth - m_fMessageWidth) / 2.0f, m_fTitleHeight + kMessageTop, m_fMessageWidth,
                             m_fMessageHeight);
    // m_fMessageHeight is non-zero only when the message label has text, so the label exists in
    // this branch. Example: a 200-high message scrolls, while a 150-high one sits directly on the
    // panel.
    if (m_fMessageHeight > kScrollingMessageHeight)
    {
        // The scroll view runs from the panel's top to 30 above the button separator. The title
        // moves into it so the title and message scroll together.
        m_pScrollView = CAScrollView::createWithFrame(DRect(0.0f, 0.0f, m_fPanelWidth, m_fButtonTop - kTopMargin));
        if (m_pScrollView != nullptr)
        {
            m_pScrollView->setBackgroundColor(kClearColor);
            m_pScrollView->setShowsHorizontalScrollIndicator(false);
            m_pScrollView->setShowsVerticalScrollIndicator(true);
            m_pScrollView->setBounceHorizontal(false);
            // Tall enough for the message's end, which lies 50 below the
            // title.
            m_pScrollView->setScrollContentSize(
                DExtent(m_fMessageWidth, m_fTitleHeight + kMessageTop + m_fMessageHeight));
            m_pPanel->addSubview(m_pScrollView);
            if (hasTitle)
            {
                m_pTitleLabel->removeFromSuperview();
                m_pScrollView->addSubview(m_pTitleLabel);
            }
            m_pMessageLabel->setFrame(messageFrame);
            m_pScrollView->addSubview(m_pMessageLabel);
        }
    }
    else if (hasMessage)
    {
        m_pMessageLabel->setFrame(messageFrame);
        m_pPanel->addSubview(m_pMessageLabel);
    }

    // The separator above the buttons is drawn even when there are no buttons.
    addLine(DRect(0.0f, m_fButtonTop, m_fPanelWidth, separatorThickness()));
    placeButtons();
}

void CAAlertView::addLine(const DRect& rect)
{
    m_pPanel->addSubview(CAView::createWithFrameAndColor(rect, kSeparatorColor));
}

void CAAlertView::setHighlightedImage(CAButton* button, const char* path)
{
    // A missing image leaves the button's earlier pressed background in place.
    if (CAScale9ImageView* view = nineSliceOf(path))
    {
        button->setBackgroundViewForState(CAControlStateHighlighted, view);
    }
}

void CAAlertView::placeButtons()
{
    const unsigned long count = m_vButtons.size();
    if (count == 1)
    {
        CAButton* button = m_vButtons.at(0);
        // A single button spans the whole row.
        button->setFrame(DRect(0.0f, m_fButtonTop, m_fPanelWidth, kRowHeight));
        m_pPanel->addSubview(button);
    }
    else if (count == 2)
    {
        // A vertical line between the two halves. The left and right buttons then get the
        // bottom-left and bottom-right pressed images.
        addLine(DRect(m_fPanelWidth / 2.0f, m_fButtonTop, separatorThickness(), kRowHeight));
        for (unsigned long i = 0; i < count; ++i)
        {
            CAButton* button = m_vButtons.at(i);
            button->setFrame(DRect(static_cast<float>(i) * m_fPanelWidth / 2.0f, m_fButtonTop, m_fPanelWidth / 2.0f,
                                   kRowHeight));
            m_pPanel->addSubview(button);
        }
        setHighlightedImage(m_vButtons.at(0), kBottomLeftImage);
        setHighlightedImage(m_vButtons.at(1), kBottomRightImage);
    }
    else if (count == 3)
    {
        for (unsigned long j = 0; j < count; ++j)
        {
            const float y = m_fButtonTop + kRowHeight * static_cast<float>(j);
            // Each of the three rows gets a line along its top edge.
            addLine(DRect(0.0f, y, m_fPanelWidth, separatorThickness()));
            CAButton* button = m_vButtons.at(j);
            button->setFrame(DRect(0.0f, y, m_fPanelWidth, kRowHeight));
            m_pPanel->addSubview(button);
        }
    }
    else if (count >= 4)
    {
        // Four or more buttons go into a table 264 high, which shows three rows at a time;
        // cellForRow places the buttons into its cells.
        m_pButtonTable = CATableView::createWithFrame(DRect(0.0f, m_fButtonTop, m_fPanelWidth, kStackHeight));
        if (m_pButtonTable != nullptr)
        {
            m_pButtonTable->retain();
            m_pButtonTable->setBackgroundColor(kClearColor);
            m_pButtonTable->setTableViewDataSource(this);
            m_pButtonTable->setTableViewDelegate(this);
            m_pButtonTable->setAllowsSelection(true);
            m_pButtonTable->setSeparatorColor(kSeparatorColor);
            m_pPanel->addSubview(m_pButtonTable);
        }
    }
    // With one button, or three or more, the last button gets the bottom pressed image. A pair
    // already has its corner images.
    if (count > 0 && count != 2)
    {
        setHighlightedImage(m_vButtons.back(), kBottomImage);
    }
}

// ---------------------------------------------------------------------------
// The button table

CATableViewCell* CAAlertView::cellForRow(CATableView* table, const DExtent& cellSize, unsigned int section,
                                         unsigned int row)
{
    (void)section;
    // A dequeued cell may still hold another row's button. That button is dropped by its text tag,
    // and this row's button is taken out of any other cell before being added here.
    CATableViewCell* cell = table->dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (cell == nullptr)
    {
        cell = CATableViewCell::create(kCellIdentifier);
        if (cell == nullptr)
        {
            return nullptr;
        }
    }
    // The button of the row the cell showed before leaves it.
    cell->getContentView()->removeSubviewByTextTag(kButtonTextTag);
    if (CAButton* button = getButton(row))
    {
        button->removeFromSuperview();
        button->setFrame(DRect(0.0f, 0.0f, cellSize.width, cellSize.height));
        cell->getContentView()->addSubview(button);
    }
    return cell;
}

unsigned int CAAlertView::numberOfRows(CATableView* table, unsigned int section)
{
    (void)table;
    (void)section;
    return static_cast<unsigned int>(m_vButtons.size());
}

unsigned int CAAlertView::heightForRow(CATableView* table, unsigned int section, unsigned int row)
{
    (void)table;
    (void)section;
    (void)row;
    return static_cast<unsigned int>(kRowHeight);
}

// ---------------------------------------------------------------------------
// Showing and hiding

void CAAlertView::show()
{
    // A second show while showing does nothing. Without a root window, nothing is shown.
    if (isShowing())
    {
        return;
    }
    CAWindow* window = rootWindow();
    if (window == nullptr)
    {
        return;
    }
    // The object's id text names its animation block, so removeAnimations reaches only this
    // alert's animations.
    const std::string& blockID = getObjectIdText();
    if (getSuperview() != nullptr)
    {
        // Still fading out from the last hide: that fade and its removal are
        // called off, and the alert comes in afresh.
        CAViewAnimation::removeAnimations(blockID);
        // The retain and autorelease keep the alert alive across removeFromSuperview in case the
        // superview held its last reference.
        retain();
        removeFromSuperview();
        autorelease();
    }

    layout();
    // If the panel could not be made, the alert is neither inserted nor listed as shown.
    if (m_pPanel == nullptr)
    {
        return;
    }
    window->insertSubview(this, kAlertZOrder);
    shownAlerts().pushBack(this);

    // Starts transparent at half scale and animates to full opacity and scale over 0.2 s.
    setAlpha(0.0f);
    m_pPanel->setScale(kHiddenScale);
    CAViewAnimation::beginAnimations(blockID, nullptr);
    CAViewAnimation::setAnimationDuration(kFadeDuration);
    CAViewAnimation::setAnimationCurve(CAViewAnimationCurveEaseOut);
    setAlpha(1.0f);
    m_pPanel->setScale(1.0f);
    CAViewAnimation::commitAnimations();
}

void CAAlertView::hide()
{
    if (!isShowing())
    {
        return;
    }
    // Leaving the list first makes a second hide, or a press during the fade, return early.
    leaveShownAlerts();

    // A fade-in still under way gives way to the fade-out.
    const std::string& blockID = getObjectIdText();
    CAViewAnimation::removeAnimations(blockID);
    CAViewAnimation::beginAnimations(blockID, nullptr);
    CAViewAnimation::setAnimationDuration(kFadeDuration);
    CAViewAnimation::setAnimationCurve(CAViewAnimationCurveEaseIn);
    // onHidden removes the alert when the fade ends. A show before then cancels this animation and
    // its callback.
    CAViewAnimation::setAnimationDidStopSelector(this, callfunc_selector(CAAlertView::onHidden));
    setAlpha(0.0f);
    if (m_pPanel != nullptr)
    {
        m_pPanel->setScale(kHiddenScale);
    }
    CAViewAnimation::commitAnimations();
}

void CAAlertView::leaveShownAlerts()
{
    CAVector<CAAlertView*>& alerts = shownAlerts();
    if (alerts.contains(this))
    {
        // The list's erase releases the alert. The retain and autorelease keep it alive until the
        // pool drains, since the caller may still be running inside it.
        retain();
        alerts.eraseObject(this, true);
        autorelease();
    }
}

void CAAlertView::onHidden()
{
    removeFromSuperview();
}

void CAAlertView::onButtonClicked(CAControl* button, DPoint point)
{
    (void)point;
    // Once per show: a press while fading out (or off screen) does nothing.
    if (button == nullptr || !isRunning() || !isShowing())
    {
        return;
    }
    // The tag must point back to this very button, so a control with a foreign or stale tag cannot
    // pick another button's index.
    const int index = button->getTag();
    if (index < 0 || static_cast<unsigned long>(index) >= m_vButtons.size() ||
        m_vButtons.at(static_cast<unsigned long>(index)) != button)
    {
        return;
    }
    // The target may let go of the alert's last owner.
    retain();
    if (m_pTarget != nullptr && m_pSelector != nullptr)
    {
        (m_pTarget->*m_pSelector)(index);
    }
    // If the target already called hide, this call returns at once.
    hide();
    // Drops the reference taken before the callback; this may free the alert, so nothing follows
    // it.
    release();
}

} // namespace CAKit
