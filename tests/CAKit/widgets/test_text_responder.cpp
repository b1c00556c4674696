// The text-responder list: an input that starts editing resets every other
// one, in list order, and the touch dispatcher's first responder goes; an
// input destroyed, also by another's reset, drops out of the list.

#include <functional>
#include <initializer_list>
#include <memory>
#include <new>
#include <string>

#include <gtest/gtest.h>

#include "CAKit/drawing/CATouchDispatcher.h"
#include "CAKit/drawing/CAView.h"
#include "CAKit/widgets/CATextResponder.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"

using namespace CAKit;

namespace {

class Input : public CATextResponder
{
public:
    Input(const std::string& name, TestKit::Recorder& rec)
        : name(name)
        , m_rec(rec)
    {
    }
    void resetEditing() override
    {
        m_rec.log("reset", name);
        if (onReset)
        {
            onReset();
        }
    }

    std::string name;
    std::function<void()> onReset;

private:
    TestKit::Recorder& m_rec;
};

// The list as it should be: the inputs made before the test, then these. A
// destroyed input is never looked for by its address (a new one may take
// it): the whole list is compared, and every input in it is alive.
std::vector<CATextResponder*> listOf(const std::vector<CATextResponder*>& earlier,
                                     std::initializer_list<CATextResponder*> ours)
{
    std::vector<CATextResponder*> list = earlier;
    list.insert(list.end(), ours.begin(), ours.end());
    return list;
}

} // namespace

TEST(TextResponder, StartingToEditResetsEveryOtherInputAndDropsTheFirstResponder)
{
    TestKit::HeadlessApp app;
    ASSERT_TRUE(app.start());
    TestKit::Recorder rec;
    const std::vector<CATextResponder*> earlier = CATextResponder::getResponders();
    std::unique_ptr<Input> a(new Input("A", rec));
    std::unique_ptr<Input> b(new Input("B", rec));
    std::unique_ptr<Input> c(new Input("C", rec));
    EXPECT_EQ(CATextResponder::getResponders(), listOf(earlier, {a.get(), b.get(), c.get()}));

    CAView* responder = CAView::create();
    CATouchDispatcher* touches = app.app()->getTouchDispatcher();
    touches->setFirstResponder(responder);
    CATextResponder::resetOtherResponders(b.get());
    EXPECT_EQ(rec.joined(), "A.reset,C.reset");
    EXPECT_EQ(touches->getFirstResponder(), nullptr);

    // A reset that destroys a later input and makes another: the destroyed
    // one is skipped, and gone from the list; the one made is not reached
    // this time, wherever it lies, also in the destroyed one's place.
    struct Way {
        const char* name;
        bool samePlace;
    };
    const Way ways[] = {{"made anew", false}, {"made in the destroyed one's place", true}};
    for (const Way& way : ways)
    {
        SCOPED_TRACE(way.name);
        if (!c)
        {
            c.reset(new Input("C", rec));
        }
        rec.clear();
        Input* raw = c.release();
        std::unique_ptr<Input> d;
        a->onReset = [&] {
            if (way.samePlace)
            {
                raw->~Input();
                d.reset(new (raw) Input("D", rec));
            }
            else
            {
                delete raw;
                d.reset(new Input("D", rec));
            }
        };
        CATextResponder::resetOtherResponders(nullptr);
        a->onReset = nullptr;
        EXPECT_EQ(rec.joined(), "A.reset,B.reset");
        EXPECT_EQ(CATextResponder::getResponders(), listOf(earlier, {a.get(), b.get(), d.get()}));
        d.reset();
    }

    a.reset();
    b.reset();
    EXPECT_EQ(CATextResponder::getResponders(), earlier);
}
