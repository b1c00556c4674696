#include "app/shell/kit/ZJViewDetach.h"

#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CAScrollView.h"
#include "CAKit/widgets/CATableView.h"
#include "CAKit/widgets/CATextField.h"
#include "CAKit/widgets/CATextView.h"

using namespace CAKit;

namespace
{

template <class Interface>
bool belongsTo(Interface* part, const void* owner)
{
    return part != nullptr && dynamic_cast<const void*>(part) == owner;
}

void dropControlTargets(CAView* view, CAObject* target)
{
    if (CAControl* control = dynamic_cast<CAControl*>(view))
    {
        for (int event = 0; event < kCAControlEventCount; ++event)
        {
            ZJViewDetach::dropTarget(control, target, static_cast<CAControlEvents>(event));
        }
    }
}

void detachView(CAView* view, const void* owner, CAObject* ownerObject)
{
    dropControlTargets(view, ownerObject);
    if (CATableView* table = dynamic_cast<CATableView*>(view))
    {
        if (belongsTo(table->getTableViewDataSource(), owner))
        {
            table->setTableViewDataSource(nullptr);
        }
        if (belongsTo(table->getTableViewDelegate(), owner))
        {
            table->setTableViewDelegate(nullptr);
        }
    }
    if (CAScrollView* scroll = dynamic_cast<CAScrollView*>(view))
    {
        if (belongsTo(scroll->getScrollViewDelegate(), owner))
        {
            scroll->setScrollViewDelegate(nullptr);
        }
    }
    if (CATextField* field = dynamic_cast<CATextField*>(view))
    {
        if (belongsTo(field->getTextFieldDelegate(), owner))
        {
            field->setTextFieldDelegate(nullptr);
        }
    }
    if (CATextView* text = dynamic_cast<CATextView*>(view))
    {
        if (belongsTo(text->getTextViewDelegate(), owner))
        {
            text->setTextViewDelegate(nullptr);
        }
    }
    // A copy: nothing here changes the tree, but the walk must not depend
    // on it.
    const CAVector<CAView*> subviews = view->getSubviews();
    for (CAView* subview : subviews)
    {
        detachView(subview, owner, ownerObject);
    }
}

} // namespace

void ZJViewDetach::detachOwner(CAObject* owner, CAView* root)
{
    if (owner == nullptr || root == nullptr)
    {
        return;
    }
    detachView(root, dynamic_cast<const void*>(owner), owner);
}

void ZJViewDetach::dropTargets(CAView* root, CAObject* target)
{
    if (root == nullptr || target == nullptr)
    {
        return;
    }
    dropControlTargets(root, target);
    // A copy: nothing here changes the tree, but the list is the view's own.
    const CAVector<CAView*> subviews = root->getSubviews();
    for (CAView* subview : subviews)
    {
        dropTargets(subview, target);
    }
}

void ZJViewDetach::dropTarget(CAControl* control, CAObject* target, CAControlEvents event)
{
    if (control != nullptr && control->getTarget(event) == target)
    {
        control->removeTarget(target, nullptr, event);
    }
}

void ZJViewDetach::dropFieldDelegate(std::initializer_list<CATextField*> fields, CATextFieldDelegate* delegate)
{
    for (CATextField* field : fields)
    {
        if (field != nullptr && field->getTextFieldDelegate() == delegate)
        {
            field->setTextFieldDelegate(nullptr);
        }
    }
}

void ZJViewDetach::detachTable(CATableView* table)
{
    if (table != nullptr)
    {
        table->setTableViewDataSource(nullptr);
        table->setTableViewDelegate(nullptr);
        table->setScrollViewDelegate(nullptr);
    }
}
