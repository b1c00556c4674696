#include "app/mine/ZJSuggestionFeedbackViewController.h"

#include "CAKit/widgets/CAButton.h"
#include "CAKit/widgets/CANavigationController.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CATextView.h"
#include "app/common/ZJRequestType.h"
#include "app/shell/kit/ZJPalette.h"
#include "app/shell/kit/ZJScreenNavigation.h"
#include "app/shell/kit/ZJScreenRequest.h"
#include "app/shell/kit/ZJViewDetach.h"
#include "app/shell/kit/ZJLoadFailure.h"
#include "app/shell/widgets/ZJNavigationBar.h"
#include "app/shell/widgets/ZJProgressHub.h"
#include "app/shell/widgets/ZJToastView.h"

using namespace CAKit;

namespace
{

const char* const kNotePlaceholder = "请输入意见内容!";
const char* const kContactPlaceholder = "请输入联系方式, 方便我们联系你!";

} // namespace

ZJSuggestionFeedbackViewController::ZJSuggestionFeedbackViewController()
    : m_pNoteView(nullptr)
    , m_pHub(nullptr)
    , m_pContactField(nullptr)
    , m_pSubmitButton(nullptr)
{
}

ZJSuggestionFeedbackViewController::~ZJSuggestionFeedbackViewController()
{
    // The success toast outlives the page on the navigation controller's
    // view; ZJToastViewDelegate takes the page off it.
    ZJViewDetach::detachOwner(this, getView());
}

void ZJSuggestionFeedbackViewController::viewDidLoad()
{
    const float width = getView()->getFrame().size.width;
    getView()->setColor(ZJPalette::kPageGrey);

    m_pHub = ZJProgressHub::create(getView());

    m_pNoteView = CATextView::createWithFrame(DRect(22, ZJNavigationBar::kHeight + 38.0f, width - 44.0f, 192));
    m_pNoteView->setPlaceHolder(kNotePlaceholder);
    m_pNoteView->setTextColor(ZJPalette::kMainText);
    m_pNoteView->setFontSize(28);
    m_pNoteView->setBackgroundColor(CAColorRGBA8{255, 255, 255, 0});
    m_pNoteView->setKeyboardType(KeyBoardTypeDefault);
    m_pNoteView->setBackgroundView(CAView::createWithColor(ZJPalette::kWhite));
    getView()->addSubview(m_pNoteView);

    m_pContactField = CATextField::createWithFrame(DRect(22, ZJNavigationBar::kHeight + 250.0f, width - 44.0f, 62));
    m_pContactField->setPlaceHolder(kContactPlaceholder);
    m_pContactField->setTextColor(ZJPalette::kMainText);
    m_pContactField->setFontSize(28);
    m_pContactField->setBackgroundView(CAView::createWithColor(ZJPalette::kWhite));
    getView()->addSubview(m_pContactField);

    ZJNavigationBar* bar = ZJScreenNavigation::addBackBar(getView(), "意见反馈");

    const float barWidth = bar->getFrame().size.width;
    m_pSubmitButton = CAButton::createWithFrame(DRect(barWidth - 98.0f, ZJNavigationBar::kHeight - 88.0f, 88, 88),
                                                CAButtonTypeCustom);
    m_pSubmitButton->setTitleForState(CAControlStateAll, "提交");
    m_pSubmitButton->setTitleFontSize(30);
    m_pSubmitButton->setTitleColorForState(CAControlStateAll, ZJPalette::kMinorText);
    m_pSubmitButton->addTarget(this, control_selector(ZJSuggestionFeedbackViewController::onSubmitClicked),
                               CAControlEventTouchUpInside);
    bar->addSubview(m_pSubmitButton);
}

void ZJSuggestionFeedbackViewController::viewDidUnload()
{
}

void ZJSuggestionFeedbackViewController::viewDidDisappear()
{
    if (m_pHub != nullptr)
    {
        m_pHub->hide();
    }
}

void ZJSuggestionFeedbackViewController::onSubmitClicked(CAControl* sender, DPoint point)
{
    (void)sender;
    (void)point;
    if (m_pNoteView == nullptr)
    {
        return;
    }
    const std::string note = m_pNoteView->getText();
    if (note.empty())
    {
        ZJToastView::show(getView(), kNotePlaceholder);
        return;
    }
    // Who writes (nobody signed in sends an empty id), without the token.
    CommonHttpParams params = ZJScreenRequest::memberIdParams();
    params["feedNote"] = note;
    params["feedContactPhone"] = m_pContactField->getText();
    ZJScreenRequest::send(m_pHub, getRequestUrl(ZJRequestFeedback), params, this,
                          commonhttpdata_selector(ZJSuggestionFeedbackViewController::onFeedbackReply));
}

void ZJSuggestionFeedbackViewController::onFeedbackReply(int* status, const char* body)
{
    ZJDataStructure result;
    if (!ZJLoadFailure::readReply(status, body, getView(), &parseDataStructure, &result, m_pHub))
    {
        return;
    }
    CANavigationController* navigation = ZJScreenNavigation::rootNavigation();
    if (navigation == nullptr)
    {
        return;
    }
    ZJToastView::show(navigation->getView(), "提交成功!", 0, 1.0f, this);
}

void ZJSuggestionFeedbackViewController::onToastViewFinish()
{
    ZJScreenNavigation::popIfTop(this);
}
