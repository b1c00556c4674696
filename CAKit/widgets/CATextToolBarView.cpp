/*
 * Implements a full-window modal menu. create sizes a dimmed view to the window, addButton only
 * records entries, and show builds a clipped, rounded panel with one equal-width button per entry,
 * then tags the view and inserts it on top of the root window. The static helpers find menus by
 * scanning the root window's subviews for that tag, so a menu counts as showing only while it is
 * attached there. Every close path wraps resignFirstResponder and removeFromSuperview in
 * retain/release, because removal may drop the last reference. The destructor then hands first
 * responder back to the owner.
 */
#include "CAKit/widgets/CATextToolBarView.h"

#include <algorithm>
#include <cmath>

#include "CAKit/drawing/CAApplication.h"
#include "CAKit/drawing/CAClippingView.h"
#include "CAKit/drawing/CADrawView.h"
#include "CAKit/drawing/CAImage.h"
#include "CAKit/drawing/CALabel.h"
#include "CAKit/drawing/CAScale9ImageView.h"
#include "CAKit/drawing/CAWindow.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAButton.h"

namespace CAKit {

namespace {

// Fill of the whole-window view behind the panel (set in init); it covers everything under the
// menu.
const CAColorRGBA8 kDimmed = {135, 135, 135, 190};
// Title colour used for every button state.
const CAColorRGBA8 kTitle = {3, 100, 255, 255};
// Normal-state button background; its zero alpha lets the panel image show through.
const CAColorRGBA8 kClear = {255, 255, 255, 0};
const CAColorRGBA8 kPressed = {226, 226, 226, 225};
// Colour of the one-unit lines drawn between neighbouring buttons.
const CAColorRGBA8 kSeparator = {206, 206, 211, 255};

// Corner radius of the panel image (source_material/alert_back.png).
const float kPanelRadius = 16.0f;
// Segments per quarter circle: each corner adds kCornerSteps + 1 points, so the outline has 4 × 7
// = 28 points.
const int kCornerSteps = 6;

// Null when peekApplication has no application, so every caller must cope with having no window.
CAWindow* rootWindow()
{
    CAApplication* app = CAApplication::peekApplication();
    return app ? app->getRootWindow() : nullptr;
}

// Zero extent without an application, in which case init gives the menu a 0 × 0 frame.
DExtent windowSize()
{
    CAApplication* app = CAApplication::peekApplication();
    return app ? app->getWinSize() : DExtent(0.0f, 0.0f);
}

// The menus in the root window, oldest first.
std::vector<CATextToolBarView*> menusInWindow()
{
    std::vector<CATextToolBarView*> menus;
    if (CAWindow* window = rootWindow())
    {
        for (CAView* view : window->getSubviews())
        {
            // The tag check is the cheap filter; the dynamic_cast rejects any other view that
            // carries the same text tag.
            if (view->getTextTag() == CATextToolBarView::kTextTag)
            {
                if (CATextToolBarView* menu = dynamic_cast<CATextToolBarView*>(view))
                {
                    menus.push_back(menu);
                }
            }
        }
    }
    return menus;
}

// The panel's rounded outline as the stencil draws it, in the panel's GL
// space (origin at its bottom-left corner, y up).
CADrawView* roundedStencil(float width, float height)
{
    CADrawView* stencil = CADrawView::create();
    stencil->setFrameOrigin(DPoint(0.0f, height));
    // The radius is clamped to half the shorter side: a panel 20 high gets r = 10 so the corners
    // meet, while the 88-high panel keeps r = 16 whenever it is at least 32 wide.
    const float r = std::min(kPanelRadius, std::min(width, height) / 2.0f);
    // Centres run counter-clockwise from top-right, so corner k sweeps angles k·90° to (k+1)·90°:
    // the top-right arc goes east to north, the top-left arc north to west, and so on.
    const DPoint centres[4] = {
        DPoint(width - r, height - r), DPoint(r, height - r), DPoint(r, r), DPoint(width - r, r)};
    std::vector<DPoint> outline;
    for (int corner = 0; corner < 4; ++corner)
    {
        for (int step = 0; step <= kCornerSteps; ++step)
        {
            // Example: corner 2, step 3 gives angle = π/2 · (2 + 3/6) = 1.25π, the point at 225°
            // from the bottom-left centre.
            const float angle = static_cast<float>(M_PI) * 0.5f *
                                (static_cast<float>(corner) + static_cast<float>(step) / kCornerSteps);
            outline.push_back(DPoint(centres[corner].x + r * std::cos(angle), centres[corner].y + r * std::sin(angle)));
        }
    }
    // Filled white with a zero-width transparent border; the panel's alpha threshold of 0.5 keeps
    // only the pixels inside this polygon.
    stencil->drawPolygon(outline.data(), static_cast<unsigned int>(outline.size()),
                         makeColorRGBAF(1.0f, 1.0f, 1.0f, 1.0f), 0.0f, makeColorRGBAF(0.0f, 0.0f, 0.0f, 0.0f));
    return stencil;
}

// Presenter handed to CALabel. show(nullptr) leaves the menu without an owner, so nothing regains
// first responder when it closes.
void presentLabelCopyMenu(CALabel* label)
{
    CATextToolBarView* menu = CATextToolBarView::create();
    menu->addButton(unicode_to_utf8(L"复制"), label, callfunc_selector(CALabel::ccCopyToClipboard));
    // Nothing closes the menu when the label goes: the menu holds it.
    menu->holdTarget(label);
    menu->show(nullptr);
}

// The label's copy menu is there as soon as the program starts.
struct LabelCopyMenuInstaller {
    LabelCopyMenuInstaller() { CATextToolBarView::installLabelCopyMenu(); }
} s_labelCopyMenuInstaller;

} // namespace

// Two-phase creation: if init fails, the object is released and null is returned; on success it
// comes back autoreleased.
CATextToolBarView* CATextToolBarView::create()
{
    CATextToolBarView* menu = new CATextToolBarView();
    if (menu->init())
    {
        menu->autorelease();
        return menu;
    }
    menu->release();
    return nullptr;
}

CATextToolBarView::CATextToolBarView()
    : m_pPanel(nullptr)
    , m_pOwner(nullptr)
    , m_pHeldTarget(nullptr)
{
}

CATextToolBarView::~CATextToolBarView()
{
    // The owner gets focus back here, not at close time. closeMenusOf clears m_pOwner beforehand,
    // so an owner that is going away is never called.
    CAView* owner = m_pOwner;
    m_pOwner = nullptr;
    if (owner != nullptr)
    {
        owner->becomeFirstResponder();
    }
    m_vCallbackTargets.clear();
    // The held target is released last, after the entries that may point at it are gone.
    CC_SAFE_RELEASE_NULL(m_pHeldTarget);
}

bool CATextToolBarView::init()
{
    if (!CAView::init())
    {
        return false;
    }
    setColor(kDimmed);
    const DExtent size = windowSize();
    setFrame(DRect(0.0f, 0.0f, size.width, size.height));
    return true;
}

// Only records the entry. Buttons are built once in show, so entries added after show never
// appear.
void CATextToolBarView::addButton(const std::string& title, CAObject* target, SEL_CallFunc selector)
{
    m_vCallbackTargets.push_back(CallbackTarget{target, selector, title});
}

void CATextToolBarView::holdTarget(CAObject* object)
{
    // The new object is retained before the old one is released, so passing the same object twice
    // does not free it.
    CC_SAFE_RETAIN(object);
    CC_SAFE_RELEASE(m_pHeldTarget);
    m_pHeldTarget = object;
}

void CATextToolBarView::show(CAView* owner)
{
    CAWindow* window = rootWindow();
    // A second show is ignored once the panel exists. Without a root window nothing is built and
    // the view is never tagged.
    if (window == nullptr || m_pPanel != nullptr)
    {
        return;
    }
    const DExtent size = windowSize();
    // Example: a 960-wide window gives a 640-wide panel.
    const float panelWidth = size.width * 2.0f / 3.0f;

    m_pPanel = CAClippingView::create();
    // The centre y is the middle minus kPanelHeight: a window 640 high puts it at 320 − 88 = 232.
    m_pPanel->setCenter(DRect(size.width / 2.0f, size.height / 2.0f - kPanelHeight, panelWidth, kPanelHeight));
    m_pPanel->setAlphaThreshold(0.5f);
    addSubview(m_pPanel);
    // The tag is set only here, so menusInWindow finds only menus that have been shown.
    setTextTag(kTextTag);

    CAScale9ImageView* background =
        CAScale9ImageView::createWithImage(CAImage::create("source_material/alert_back.png"));
    if (background != nullptr)
    {
        background->setFrame(DRect(0.0f, 0.0f, panelWidth, kPanelHeight));
        m_pPanel->addSubview(background);
    }
    m_pPanel->setStencil(roundedStencil(panelWidth, kPanelHeight));

    // With no entries the panel holds only its background.
    const int count = static_cast<int>(m_vCallbackTargets.size());
    for (int i = 0; i < count; ++i)
    {
        // Example: 640 wide with 3 entries gives buttons 213.33 wide at x = 0, 213.33 and 426.67,
        // and separators at x = 213 and 426 after truncation.
        const float buttonWidth = panelWidth / static_cast<float>(count);
        CAButton* button = CAButton::createWithFrame(
            DRect(panelWidth * static_cast<float>(i) / static_cast<float>(count), 0.0f, buttonWidth, kPanelHeight),
            CAButtonTypeSquareRect);
        button->setTitleForState(CAControlStateAll, m_vCallbackTargets[i].title);
        button->setTitleColorForState(CAControlStateAll, kTitle);
        button->setBackgroundViewForState(CAControlStateNormal, CAView::createWithColor(kClear));
        button->setBackgroundViewForState(CAControlStateHighlighted, CAView::createWithColor(kPressed));
        // The tag is the entry index that ccButtonClicked reads back.
        button->setTag(i);
        button->addTarget(this, control_selector(CATextToolBarView::ccButtonClicked), CAControlEventTouchUpInside);
        m_pPanel->addSubview(button);
        if (i > 0)
        {
            const int x = static_cast<int>(buttonWidth * static_cast<float>(i));
            // The separator is as tall as the window; the clipping panel cuts it to the panel's
            // outline.
            m_pPanel->addSubview(
                CAView::createWithFrameAndColor(DRect(static_cast<float>(x), 0.0f, 1.0f, size.height), kSeparator));
        }
    }

    // The large z-order keeps the menu above the window's other subviews.
    window->insertSubview(this, 65535);
    becomeFirstResponder();
    m_pOwner = owner;
}

void CATextToolBarView::ccButtonClicked(CAControl* button, DPoint point)
{
    (void)point;
    // The action may close the menu (and so free it) or open another.
    retain();
    // A null button or an index outside the entries runs nothing, but the menu still closes.
    const int index = button ? button->getTag() : -1;
    if (index >= 0 && index < static_cast<int>(m_vCallbackTargets.size()))
    {
        // The entry is copied because the action may call closeMenusOf, which clears
        // m_vCallbackTargets while the call runs.
        const CallbackTarget entry = m_vCallbackTargets[index];
        if (entry.target != nullptr && entry.selector != nullptr)
        {
            (entry.target->*entry.selector)();
        }
    }
    // This menu closes, also when another one was put up meanwhile.
    resignFirstResponder();
    removeFromSuperview();
    // Balances the retain above; this may free the menu, so nothing may follow it.
    release();
}

bool CATextToolBarView::touchBegan(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    // Claiming every touch keeps views under the dimmed area from receiving any.
    return true;
}

void CATextToolBarView::touchEnded(CATouch* touch, CAEvent* event)
{
    (void)touch;
    (void)event;
    retain();
    resignFirstResponder();
    removeFromSuperview();
    release();
}

bool CATextToolBarView::isShowing()
{
    return getShowing() != nullptr;
}

CATextToolBarView* CATextToolBarView::getShowing()
{
    std::vector<CATextToolBarView*> menus = menusInWindow();
    // back() is the last matching subview, which is the menu inserted most recently.
    return menus.empty() ? nullptr : menus.back();
}

void CATextToolBarView::hide()
{
    // Only the topmost menu closes; any older menus stay in the window.
    if (CATextToolBarView* menu = getShowing())
    {
        menu->retain();
        menu->resignFirstResponder();
        menu->removeFromSuperview();
        menu->release();
    }
}

void CATextToolBarView::closeMenusOf(CAObject* object)
{
    if (object == nullptr)
    {
        return;
    }
    for (CATextToolBarView* menu : menusInWindow())
    {
        bool concerned = menu->m_pOwner == object;
        for (const CallbackTarget& entry : menu->m_vCallbackTargets)
        {
            // Any one entry whose target is object is enough to close the menu.
            concerned = concerned || entry.target == object;
        }
        if (!concerned)
        {
            continue;
        }
        menu->retain();
        menu->m_pOwner = nullptr;
        // Clearing the entries means no button of this menu can reach object after this call.
        menu->m_vCallbackTargets.clear();
        menu->resignFirstResponder();
        menu->removeFromSuperview();
        menu->release();
    }
}

void CATextToolBarView::installLabelCopyMenu()
{
    // Registers presentLabelCopyMenu as CALabel's presenter.
    CALabel::setCopyMenuPresenter(presentLabelCopyMenu);
}

} // namespace CAKit
