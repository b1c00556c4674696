#pragma once

#include <string>
#include <vector>

#include "CAKit/widgets/CAAlertView.h"

// The text tag every app popup over the window carries; the back key does
// nothing while a window subview with it is up.
extern const char* const kAlertPopupTextTag; // "alertviewshowtexttag"

// The app's question popup: the framework's modal alert with a red title, a
// grey message and one red-titled button per entry of buttons, in order
// (the alert reports a press by the button's position). Autoreleased, not
// yet shown, without a target; a null or empty title or message is left out.
//
//   CAAlertView* alert = showConfirmAlert("提示", "是否删除此订单?");
//   alert->setTarget(this, alertbutton_selector(MyScreen::onDeleteAnswer));
//   alert->show();                     // the answer: 0 "取消", 1 "确定"
//
// A screen that goes while its alert may be up calls
// CAAlertView::clearTarget(this) from its destructor.
CAKit::CAAlertView* createAlertView(const char* title, const char* message, std::vector<std::string> buttons);

// createAlertView with the buttons "取消" (0) and "确定" (1).
CAKit::CAAlertView* showConfirmAlert(const char* title, const char* message);
