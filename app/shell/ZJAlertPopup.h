#pragma once

#include <string>
#include <vector>

// The popup helpers stand on the framework's alert view; the build defines
// ZJ_HAS_ALERT_VIEW once the widgets have it.
#ifndef ZJ_HAS_ALERT_VIEW
#define ZJ_HAS_ALERT_VIEW 0
#endif

namespace CAKit {
class CAAlertView;
}

// The text tag every app popup over the window carries; the back key does
// nothing while a window subview with it is up.
extern const char* const kAlertPopupTextTag; // "alertviewshowtexttag"

// The app's question popup: the framework's modal alert with a red title, a
// grey message and one red-titled button per entry of buttons, in order
// (the alert reports a press by the button's position). Autoreleased, not
// yet shown, without a target; a null or empty title or message is left out.
//
//   CAAlertView* alert = showConfirmAlert("提示", "是否删除此订单?");
//   alert->setTarget(this, ...MyScreen::onDeleteAnswer);   // takes the index
//   alert->show();                                         // 0 "取消", 1 "确定"
//
// A screen that goes while its alert is up clears the alert's target first.
CAKit::CAAlertView* createAlertView(const char* title, const char* message, std::vector<std::string> buttons);

// createAlertView with the buttons "取消" (0) and "确定" (1).
CAKit::CAAlertView* showConfirmAlert(const char* title, const char* message);
