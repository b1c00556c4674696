// The text-responder list: an input that starts editing resets every other
// one, in list order, and the touch dispatcher's first responder goes; an
// input destroyed, also by another's reset, drops out of the list.

#include <algorithm>
#include <functional>
#include <memory>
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

bool listed(CATextResponder* r)
{
    const std::vector<CATextResponder*>& list = CATextResponder::getResponders();
    return std::find(list.begin(), list.end(), r) != list.end();
}

} // namespace

TEST(TextResponder, StartingToEditResetsEveryOtherInputAndDropsTheFirstResponder)
{
    TestKit::HeadlessApp app;
    ASSERT_TRUE(app.start());
    TestKit::Recorder rec;
    const std::size_t before = CATextResponder::getResponders().size();
    std::unique_ptr<Input> a(new Input("A", rec));
    std::unique_ptr<Input> b(new Input("B", rec));
    std::unique_ptr<Input> c(new Input("C", rec));
    EXPECT_EQ(CATextResponder::getResponders().size(), before + 3);

    CAView* responder = CAView::create();
    CATouchDispatcher* touches = app.app()->getTouchDispatcher();
    touches->setFirstResponder(responder);
    CATextResponder::resetOtherResponders(b.get());
    EXPECT_EQ(rec.joined(), "A.reset,C.reset");
    EXPECT_EQ(touches->getFirstResponder(), nullptr);

    // A reset that destroys a later input: that one is skipped, and gone
    // from the list; the one it makes is not reached this time.
    rec.clear();
    Input* raw = c.release();
    std::unique_ptr<Input> d;
    a->onReset = [&] {
        delete raw;
        d.reset(new Input("D", rec));
    };
    CATextResponder::resetOtherResponders(nullptr);
    EXPECT_EQ(rec.joined(), "A.reset,B.reset");
    EXPECT_FALSE(listed(raw));
    EXPECT_TRUE(listed(d.get()));
    a->onReset = nullptr;

    a.reset();
    b.reset();
    d.reset();
    EXPECT_EQ(CATextResponder::getResponders().size(), before);
}
