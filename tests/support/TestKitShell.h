#ifndef ZJ_TESTS_SUPPORT_TESTKITSHELL_H
#define ZJ_TESTS_SUPPORT_TESTKITSHELL_H

// Probes of the app shell's widgets for screen tests. Link zj_testkit_shell.
//
//   using namespace CAKit::TestKit;
//   currentToast()                   the newest toast in the window (null
//                                    when none): a live ZJToastView whose
//                                    parents reach the application's root
//                                    window; toastText() its text ("" when
//                                    none)
//   toastsIn(root)                   every live toast under root (root
//                                    null: the root window), oldest first
//   newToasts(seen, root)            the same, less those whose object ids
//                                    are in seen (objectIds(toastsIn()) taken
//                                    before): a toast is known by its id, as
//                                    a new toast may take the address of one
//                                    gone
//   waitForToast(app, "网络请求超时!") ticks until a toast with that text is
//                                    in the window; false after maxTicks
//   waitForNoToast(app)              ticks until no toast is in the window
//   pressAlert(app, "确定")           the button with that title of the alert
//                                    in the window tapped, as a shopper's
//                                    tap; false when there is none
//
// Toasts are found through the toast's own list of live toasts, so a toast
// hidden deep in a dialog is found as well as one on a screen's view.

#include <string>
#include <vector>

#include "CAKit/drawing/CAView.h"
#include "app/shell/widgets/ZJToastView.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitViews.h"

namespace CAKit {
namespace TestKit {

std::vector<ZJToastView*> toastsIn(CAView* root = nullptr);
std::vector<ZJToastView*> newToasts(const std::vector<unsigned int>& seen, CAView* root = nullptr);
ZJToastView* currentToast(CAView* root = nullptr);
std::string toastText(CAView* root = nullptr);

bool waitForToast(HeadlessApp& app, const std::string& text, int maxTicks = 10);
// 1 s toasts are gone after 60 ticks; 61 leaves a tick to spare.
bool waitForNoToast(HeadlessApp& app, int maxTicks = 61);

bool pressAlert(HeadlessApp& app, const std::string& title);

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_SUPPORT_TESTKITSHELL_H
