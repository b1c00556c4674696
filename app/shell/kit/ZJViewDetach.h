#pragma once

#include <initializer_list>

#include "CAKit/widgets/CAControl.h"

namespace CAKit {
class CAObject;
class CATableView;
class CATextField;
class CATextFieldDelegate;
class CAView;
} // namespace CAKit

// A screen letting go of its views: they may outlive it by a frame (in an
// autorelease pool, or under a toast still up), so nothing in them may call
// the screen again once it goes. Main thread only.
class ZJViewDetach
{
public:
    // Lets go of everything the views under root (root included) hold of
    // owner: control targets of every event, table, scroll, text field and
    // text view delegates and data sources.
    static void detachOwner(CAKit::CAObject* owner, CAKit::CAView* root);
    // Takes target off every event of every control under root (root
    // included); delegates stay.
    static void dropTargets(CAKit::CAView* root, CAKit::CAObject* target);

    // Takes target off one event of control, when it is the target there.
    static void dropTarget(CAKit::CAControl* control, CAKit::CAObject* target,
                           CAKit::CAControlEvents event = CAKit::CAControlEventTouchUpInside);
    // Takes delegate off the fields it is the delegate of.
    static void dropFieldDelegate(std::initializer_list<CAKit::CATextField*> fields,
                                  CAKit::CATextFieldDelegate* delegate);
    // A table no longer calls anyone: no data source, delegate or scroll
    // delegate. Null: nothing.
    static void detachTable(CAKit::CATableView* table);

private:
    ZJViewDetach() = delete;
};
