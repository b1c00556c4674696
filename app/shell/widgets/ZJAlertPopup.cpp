#include "app/shell/widgets/ZJAlertPopup.h"

const char* const kAlertPopupTextTag = "alertviewshowtexttag";

#include "CAKit/basics/CAColor.h"
#include "CAKit/support/ConvertUTFWrapper.h"
#include "CAKit/widgets/CAAlertView.h"

using namespace CAKit;

namespace
{

const CAColorRGBA8 kTitleColor = {255, 0, 0, 255};

std::string textOf(const char* text)
{
    return text != nullptr ? std::string(text) : std::string();
}

} // namespace

CAAlertView* createAlertView(const char* title, const char* message, std::vector<std::string> buttons)
{
    CAAlertView* alert = CAAlertView::create();
    if (alert == nullptr)
    {
        return nullptr;
    }
    for (const std::string& button : buttons)
    {
        alert->addButton(button.c_str(), kTitleColor, nullptr, nullptr);
    }
    alert->setTitle(textOf(title), kTitleColor);
    alert->setMessage(textOf(message), makeColorRGBA8(90, 88, 88, 255));
    alert->setTextTag(kAlertPopupTextTag);
    return alert;
}

CAAlertView* showConfirmAlert(const char* title, const char* message)
{
    std::vector<std::string> buttons;
    buttons.push_back(unicode_to_utf8(L"取消"));
    buttons.push_back(unicode_to_utf8(L"确定"));
    return createAlertView(title, message, buttons);
}
