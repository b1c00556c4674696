#pragma once

#include <string>

#include "CAKit/basics/CAGeometry.h"
#include "CAKit/basics/CAColor.h"
#include "CAKit/basics/CAObject.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CATableView.h"
#include "app/model/ZJDataStructure.h"
#include "app/shell/CommonHttpTypes.h"

namespace CAKit {
class CALabel;
class CANavigationController;
class CAObject;
class CAScrollView;
class CAView;
class CAViewController;
} // namespace CAKit

class ZJNavigationBar;
class ZJProgressHub;

// What the member centre's screens share: the root navigation stack, the
// signed-in member's request parameters, the one way a reply is read, text
// measuring and the clean-up of a screen's views when it goes. Main thread
// only.
class ZJMineScreenKit
{
public:
    // Colours of the member centre.
    static const CAKit::CAColorRGBA8 kPageGrey;   // (242, 242, 242)
    static const CAKit::CAColorRGBA8 kMainText;   // (90, 88, 88)
    static const CAKit::CAColorRGBA8 kMinorText;  // (154, 154, 154)
    static const CAKit::CAColorRGBA8 kLineGrey;   // (208, 208, 208)
    static const CAKit::CAColorRGBA8 kWhite;
    static const CAKit::CAColorRGBA8 kRed;        // (255, 0, 0)
    // The top bar's height; content starts below it.
    static const float kBarHeight;

    // The texts every screen shows for the same outcomes.
    static const char* const kTimeoutText;        // a failed transfer
    static const char* const kNotSignedInText;    // a load while nobody is signed in
    static const char* const kLastPageText;       // a paged list with no further page

    // The root window's navigation controller, or null.
    static CAKit::CANavigationController* rootNavigation();
    // Pushes the screen on the root navigation controller and drops the
    // caller's reference (the stack holds the only one). Null screen:
    // nothing.
    static void pushScreen(CAKit::CAViewController* screen, bool animated = true);
    // Whether screen is the top of the root navigation stack.
    static bool isTopScreen(CAKit::CAViewController* screen);
    // Pops screen without animation, but only while it is the top: a
    // screen that is covered or gone already pops nothing else.
    static bool popIfTop(CAKit::CAViewController* screen);

    // A member is signed in: the member id is not empty.
    static bool isSignedIn();
    // "memberId" and "token" of the signed-in member.
    static CommonHttpParams memberParams();

    // Shows hub, then posts params to url for target's callback; a send the
    // request manager refuses hides hub again. True when it was taken.
    static bool sendWithHub(ZJProgressHub* hub, const std::string& url, const CommonHttpParams& params,
                            CAKit::CAObject* target, CommonHttpDataCallback callback);

    // The centred, plain toast of one second on parent (position 1: near
    // the bottom).
    static void toast(CAKit::CAView* parent, const std::string& text, int position = 0);

    // The shared reading of a reply: true when the body held a record whose
    // errorCode is "y" (parsed into *record). Every other outcome is handled
    // here and answers false:
    //   status 4, or status 0 without a body     nothing shown
    //   any other status                         "网络请求超时!" on toastParent
    //   errorCode "NOLOGIN"                      the shell's expired-login path
    //   any other errorCode (or a body that is not JSON, whose errorCode
    //   stays empty)                             errorText on toastParent,
    //                                            "网络请求超时!" when it is blank
    // A hub given (the one shown for the request) is hidden first.
    template <class Record>
    static bool readReply(int* status, const char* body, CAKit::CAView* toastParent,
                          void (*parse)(const char*, Record*), Record* record, ZJProgressHub* hub = nullptr)
    {
        hideHub(hub);
        if (!checkStatus(status, body, toastParent))
        {
            return false;
        }
        parse(body, record);
        return checkErrorCode(*record, toastParent);
    }
    // Hides hub; null: nothing.
    static void hideHub(ZJProgressHub* hub);
    // The transfer part of readReply: true for status 0 with a body.
    static bool checkStatus(int* status, const char* body, CAKit::CAView* toastParent);
    // The errorCode part of readReply.
    static bool checkErrorCode(const ZJDataStructure& record, CAKit::CAView* toastParent);

    // Whether the reply being delivered now answers a request to url with
    // exactly these parameters (true outside a delivery, so a direct call
    // is never dropped).
    static bool isAnswering(const std::string& url, const CommonHttpParams& params);
    // The parameter of the request the reply being delivered answers; empty
    // when there is none or it has no such parameter.
    static std::string answeredParam(const std::string& name);

    // One-line width of text in the default font at size, plus 1.
    static float textWidth(int fontSize, const std::string& text);
    // Height of text wrapped to width in the default font (line spacing 0,
    // word wrap on), plus 1.
    static float textHeight(int fontSize, const std::string& text, float width);
    // A label with the default look of the member centre's labels: font
    // size, colour, alignments.
    static CAKit::CALabel* makeLabel(const CAKit::DRect& frame, int fontSize, const CAKit::CAColorRGBA8& color,
                                     int textAlignment, int verticalAlignment, const std::string& text = "");
    // The top bar of a pushed screen, added to parent: title, and a visible
    // back button that pops the root navigation controller. Owned by parent.
    static ZJNavigationBar* addBackBar(CAKit::CAView* parent, const std::string& title);
    // A plain view of one colour at frame.
    static CAKit::CAView* makeLine(const CAKit::DRect& frame, const CAKit::CAColorRGBA8& color);

    // The load a screen runs 0.3 s after it appears: scheduled once on
    // screen.
    static void scheduleLoad(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load);
    // The screen disappears: its load is unscheduled and hub (when given)
    // hidden.
    static void cancelLoad(CAKit::CAObject* screen, CAKit::SEL_SCHEDULE load, ZJProgressHub* hub);

    // The table of a list screen whose view has size: below the top bar,
    // the full width down to the bottom, with the screen's table delegate
    // and data source. Not added to the view yet.
    static CAKit::CATableView* makeListTable(const CAKit::DExtent& size, CAKit::CATableViewDelegate* delegate,
                                             CAKit::CATableViewDataSource* dataSource);

    // The cell a table row is filled in: one table gives back for reuse
    // under identifier, or a new Cell made under it, framed to cellSize, on
    // a white background view when whiteBackground, and set up by init.
    // Null when no new cell could be made.
    template <class Cell>
    static Cell* dequeueCell(CAKit::CATableView* table, const char* identifier, const CAKit::DExtent& cellSize,
                             void (Cell::*init)(), bool whiteBackground = false)
    {
        Cell* cell = dynamic_cast<Cell*>(table->dequeueReusableCellWithIdentifier(identifier));
        if (cell == nullptr)
        {
            cell = Cell::create(identifier);
            if (cell == nullptr)
            {
                return nullptr;
            }
            cell->setFrame(CAKit::DRect(0, 0, cellSize.width, cellSize.height));
            if (whiteBackground)
            {
                cell->setBackgroundView(CAKit::CAView::createWithColor(kWhite));
            }
            (cell->*init)();
        }
        return cell;
    }

    // Ends a pull refresh of the scroll view without reloading it: its pull
    // views go back to rest and the content settles inside its bounds.
    static void endPullRefresh(CAKit::CAScrollView* scrollView);

    // Lets go of everything the views under root hold of owner: control
    // targets, table, scroll, text field and text view delegates and data
    // sources. A screen calls it when it goes, since its views may outlive
    // it by a frame.
    static void detachOwner(CAKit::CAObject* owner, CAKit::CAView* root);
};
