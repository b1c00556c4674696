// The keyboard input dispatcher with recording receivers: attach, re-attach
// and detach orders, routing to the current receiver only, keyboard-will-hide
// keeping the receiver current, receivers destroyed while current (also from
// inside their own callbacks), the keyboard bridge's input arriving through
// the GL view, and the dispatcher still there for inputs destroyed at exit.

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "CAKit/platform/linux/CCEGLView.h"
#include "CAKit/widgets/CAIMEDelegate.h"
#include "CAKit/widgets/CAIMEDispatcher.h"
#include "CAKit/widgets/CATextResponder.h"
#include "tests/support/TestKitApp.h"
#include "tests/support/TestKitRecorder.h"

using namespace CAKit;

namespace {

// Formats with %g so whole numbers print without decimals: DPoint(10, 20) becomes "10,20", which
// lets logged handle and cursor calls be compared as plain strings.
std::string pointText(const DPoint& p)
{
    char buffer[64];
    std::snprintf(buffer, sizeof(buffer), "%g,%g", p.x, p.y);
    return buffer;
}

// Prints the begin rect, the end rect and the duration, in that order. For example, begin
// (0,-432,750,432), end (0,0,750,432) and 0.25 give "(0,-432,750,432)->(0,0,750,432) 0.25".
std::string infoText(const CAIMEKeyboardNotificationInfo& info)
{
    char buffer[128];
    std::snprintf(buffer, sizeof(buffer), "(%g,%g,%g,%g)->(%g,%g,%g,%g) %g", info.begin.origin.x,
                  info.begin.origin.y, info.begin.size.width, info.begin.size.height, info.end.origin.x,
                  info.end.origin.y, info.end.size.width, info.end.size.height, info.duration);
    return buffer;
}

// Logs every call as "NAME.call" into a shared recorder. canAttach and
// canDetach give the answers; hook runs after a call is logged (with the
// call's name), so a test can act from inside a callback.
class Receiver : public CAIMEDelegate
{
public:
    // The name prefixes every logged entry, as in "A.didAttach". The tests expect a receiver to be
    // listed with the dispatcher as soon as it is constructed, without any call to addDelegate.
    Receiver(const std::string& name, TestKit::Recorder& rec)
        : name(name)
        , m_rec(rec)
    {
    }

    // The answer is read first: the hook may destroy the receiver.
    bool canAttachWithIME() override
    {
        const bool answer = canAttach;
        note("canAttach");
        return answer;
    }
    bool canDetachWithIME() override
    {
        const bool answer = canDetach;
        note("canDetach");
        return answer;
    }
    void didAttachWithIME() override { note("didAttach"); }
    void didDetachWithIME() override { note("didDetach"); }
    // The string is built from text and len. The dispatch test expects empty, negative-length and
    // null text never to get here, so only valid pairs such as ("ab", 2) reach this line.
    void insertText(const char* text, int len) override { note("insert(" + std::string(text, len) + ")"); }
    // An empty composition logs "marked()", which the dispatch test expects to arrive, while null
    // marked text is expected not to.
    void setMarkedText(const char* text, int len) override { note("marked(" + std::string(text, len) + ")"); }
    void deleteBackward() override { note("delete"); }
    // The tests expect height(0) to come before each didDetach, and a nonzero height to follow a
    // didAttach.
    void keyboardHeightChanged(int height) override { note("height(" + std::to_string(height) + ")"); }
    void moveSelectionHandle(bool start, const DPoint& p) override
    {
        note(std::string(start ? "startHandle(" : "endHandle(") + pointText(p) + ")");
    }
    void moveCursorToPoint(const DPoint& p) override { note("cursorTo(" + pointText(p) + ")"); }
    void copyToClipboard() override { note("copy"); }
    void cutToClipboard() override { note("cut"); }
    void pasteFromClipboard() override { note("paste"); }
    void keyboardWillShow(CAIMEKeyboardNotificationInfo& info) override { note("willShow " + infoText(info)); }
    void keyboardDidShow(CAIMEKeyboardNotificationInfo& info) override { note("didShow " + infoText(info)); }
    // Only the call name is logged; the hide tests pass a default info and do not check it.
    void keyboardWillHide(CAIMEKeyboardNotificationInfo&) override { note("willHide"); }
    void keyboardDidHide(CAIMEKeyboardNotificationInfo&) override { note("didHide"); }

    std::string name;
    // Both answers default to true, so the plain attach in each case's setup succeeds; cases
    // change them only after that attach.
    bool canAttach = true;
    bool canDetach = true;
    // Empty by default; only the destroyed-receiver test sets it.
    std::function<void(const std::string&)> hook;

private:
    void note(const std::string& call)
    {
        m_rec.log(call, name);
        if (hook)
        {
            // The hook may destroy this receiver: nothing of it is used after.
            std::function<void(const std::string&)> h = hook;
            // The local copy keeps the closure alive while it runs, because the hook clears this
            // member and may delete or rebuild the receiver that holds it.
            h(call);
        }
    }

    // Refers to the fixture's recorder, which must outlive every receiver that logs into it.
    TestKit::Recorder& m_rec;
};

// Shorthand for the shared dispatcher that every receiver in these tests registers with.
CAIMEDispatcher* dispatcher()
{
    return CAIMEDispatcher::sharedDispatcher();
}

// The table cases reach into the fixture, so its members are public.
class IMEDispatcherTest : public ::testing::Test
{
public:
    // Also called by hand at the start of each table case. Each reset deletes the previous
    // receiver, and with it its registration.
    void SetUp() override
    {
        a.reset(new Receiver("A", rec));
        b.reset(new Receiver("B", rec));
    }
    // Destroying the receivers must leave no current delegate behind, even if one was still
    // attached.
    void TearDown() override
    {
        a.reset();
        b.reset();
        // Receivers go with their tests; nothing stays attached.
        EXPECT_EQ(dispatcher()->getCurrentDelegate(), nullptr);
    }
    std::string current() const
    {
        CAIMEDelegate* c = dispatcher()->getCurrentDelegate();
        // The static_cast holds only because every delegate that becomes current in this fixture
        // is a Receiver.
        return c == nullptr ? "none" : static_cast<Receiver*>(c)->name;
    }

    // Declared before a and b, so it is destroyed after them, since members go in reverse order.
    // The receivers log into it until they are gone.
    TestKit::Recorder rec;
    std::unique_ptr<Receiver> a;
    std::unique_ptr<Receiver> b;
};

} // namespace

TEST_F(IMEDispatcherTest, AttachAndDetachFollowTheirOrders)
{
    // Each row gives a starting state, one operation, and the result, call log and current
    // receiver expected after it.
    struct Case {
        const char* what;
        bool startWithA; // A attached first
        bool aCanAttach;
        bool aCanDetach;
        bool bCanAttach;
        // Takes the fixture so the operation reaches the receivers made by this case's SetUp, not
        // those that existed when the table was built.
        std::function<bool(IMEDispatcherTest&)> op;
        bool result;
        const char* log;
        const char* currentAfter;
    } cases[] = {
        {"attach A", false, true, true, true, [](IMEDispatcherTest& t) { return t.a->attachWithIME(); }, true,
         "A.canAttach,A.didAttach", "A"},
        {"attach A again", true, true, true, true, [](IMEDispatcherTest& t) { return t.a->attachWithIME(); }, true,
         "A.canAttach,A.height(0),A.didDetach,A.didAttach", "A"},
        {"A refuses to attach again", true, false, true, true,
         [](IMEDispatcherTest& t) { return t.a->attachWithIME(); }, false, "A.canAttach", "A"},
        {"B takes over from an A that would not detach", true, true, false, true,
         [](IMEDispatcherTest& t) { return t.b->attachWithIME(); }, true,
         "B.canAttach,A.height(0),A.didDetach,B.didAttach", "B"},
        {"B refuses to attach", true, true, true, false, [](IMEDispatcherTest& t) { return t.b->attachWithIME(); },
         false, "B.canAttach", "A"},
        {"detach B, not current", true, true, true, true, [](IMEDispatcherTest& t) { return t.b->detachWithIME(); },
         false, "", "A"},
        {"A refuses to detach", true, true, false, true, [](IMEDispatcherTest& t) { return t.a->detachWithIME(); },
         false, "A.canDetach", "A"},
        {"detach A", true, true, true, true, [](IMEDispatcherTest& t) { return t.a->detachWithIME(); }, true,
         "A.canDetach,A.height(0),A.didDetach", "none"},
        {"detach with none current", false, true, true, true,
         [](IMEDispatcherTest& t) { return t.a->detachWithIME(); }, false, "", "none"},
        {"null receivers", true, true, true, true,
         [](IMEDispatcherTest&) {
             // The || short-circuits, so the null detach runs only after the null attach returned
             // false, as expected. Neither may log anything or disturb A.
             return dispatcher()->attachDelegateWithIME(nullptr) || dispatcher()->detachDelegateWithIME(nullptr);
         },
         false, "", "A"},
    };
    // gtest ran SetUp once for the whole test, so each case calls it again to get fresh receivers.
    for (const Case& c : cases)
    {
        SetUp();
        if (c.startWithA)
        {
            ASSERT_TRUE(a->attachWithIME()) << c.what;
        }
        // The flags are set after the starting attach, so a refusing A was still current when the
        // operation runs.
        a->canAttach = c.aCanAttach;
        a->canDetach = c.aCanDetach;
        b->canAttach = c.bCanAttach;
        // Only the operation's calls are compared; joined gives them comma-separated.
        rec.clear();
        EXPECT_EQ(c.op(*this), c.result) << c.what;
        EXPECT_EQ(rec.joined(), c.log) << c.what;
        EXPECT_EQ(current(), c.currentAfter) << c.what;
        // Destroying the receivers clears the current one, so the next case starts with none.
        a.reset();
        b.reset();
    }
}

TEST_F(IMEDispatcherTest, ReceiversAreListedOnceAndAnUnlistedOneCannotAttach)
{
    // Taken with A and B both already listed by their constructors.
    const int listed = dispatcher()->getDelegateCount();
    EXPECT_TRUE(dispatcher()->isListed(a.get()));
    // Adding an already listed receiver, or null, must not change the count.
    dispatcher()->addDelegate(a.get());
    dispatcher()->addDelegate(nullptr);
    EXPECT_EQ(dispatcher()->getDelegateCount(), listed);

    ASSERT_TRUE(a->attachWithIME());
    dispatcher()->removeDelegate(a.get()); // off the list: no longer current, quietly
    EXPECT_EQ(current(), "none");
    rec.clear();
    // An unlisted receiver's attach fails before canAttach is even asked, so nothing is logged.
    EXPECT_FALSE(a->attachWithIME());
    EXPECT_TRUE(rec.empty()) << rec.joined();
    // A was removed and is now added back, so the count returns to its first value.
    dispatcher()->addDelegate(a.get());
    EXPECT_EQ(dispatcher()->getDelegateCount(), listed);
    // Destroying B takes it off the list.
    b.reset();
    EXPECT_EQ(dispatcher()->getDelegateCount(), listed - 1);
}

TEST_F(IMEDispatcherTest, EventsReachTheCurrentReceiverOnly)
{
    // The keyboard moves from fully below the view up to 0 in a quarter second; %g prints the
    // duration as 0.25.
    CAIMEKeyboardNotificationInfo info;
    info.begin = DRect(0, -432, 750, 432);
    info.end = DRect(0, 0, 750, 432);
    info.duration = 0.25f;
    // Sends every notification except willHide, once with no receiver current and once with A
    // current. WillHide detaches and has its own test.
    auto sendAll = [&] {
        CAIMEDispatcher* d = dispatcher();
        d->dispatchInsertText("ab", 2);
        d->dispatchInsertText("", 0);     // nothing to insert
        d->dispatchInsertText("x", -1);   // nor here
        // Null text with a positive length is also expected to be dropped.
        d->dispatchInsertText(nullptr, 3);
        d->dispatchSetMarkedText("", 0);  // an empty composition is news
        d->dispatchSetMarkedText(nullptr, 0);
        d->dispatchDeleteBackward();
        // A nonzero height to the current receiver is expected to call didAttach first and then
        // height, as the log below shows.
        d->dispatchKeyboardHeight(432);
        d->dispatchMoveSelectionHandle(true, DPoint(10, 20));
        d->dispatchMoveSelectionHandle(false, DPoint(30, 20));
        d->dispatchMoveCursorToPoint(DPoint(5, 6));
        d->dispatchCopyToClipboard();
        d->dispatchCutToClipboard();
        d->dispatchPasteFromClipboard();
        d->dispatchKeyboardWillShow(info);
        d->dispatchKeyboardDidShow(info);
        d->dispatchKeyboardDidHide(info);
    };
    // With no current receiver, no listed receiver may hear anything.
    sendAll();
    EXPECT_TRUE(rec.empty()) << "with no current receiver: " << rec.joined();

    ASSERT_TRUE(a->attachWithIME());
    rec.clear();
    sendAll();
    EXPECT_EQ(rec.calls(), (std::vector<std::string>{
                               "A.insert(ab)",
                               "A.marked()",
                               "A.delete",
                               "A.didAttach", // the keyboard about to show: show the cursor again
                               "A.height(432)",
                               "A.startHandle(10,20)",
                               "A.endHandle(30,20)",
                               "A.cursorTo(5,6)",
                               "A.copy",
                               "A.cut",
                               "A.paste",
                               "A.willShow (0,-432,750,432)->(0,0,750,432) 0.25",
                               "A.didShow (0,-432,750,432)->(0,0,750,432) 0.25",
                               "A.didHide",
                           }));
    // Detaching here leaves none current for the check in TearDown.
    ASSERT_TRUE(a->detachWithIME());
}

TEST_F(IMEDispatcherTest, KeyboardWillHideDetachesQuietlyButKeepsTheReceiverCurrent)
{
    struct Case {
        bool canDetach;
        const char* log;
    } cases[] = {
        {true, "A.willHide,A.canDetach,A.height(0),A.didDetach"},
        {false, "A.willHide,A.canDetach"},
    };
    for (const Case& c : cases)
    {
        SetUp();
        ASSERT_TRUE(a->attachWithIME());
        a->canDetach = c.canDetach;
        rec.clear();
        CAIMEKeyboardNotificationInfo info;
        // WillHide asks canDetach. When allowed, height(0) and didDetach follow, yet the check
        // below expects A to stay current.
        dispatcher()->dispatchKeyboardWillHide(info);
        EXPECT_EQ(rec.joined(), c.log);
        EXPECT_EQ(current(), "A");
        // Text typed meanwhile still reaches it, and attaching it again
        // passes through a detach once more.
        rec.clear();
        dispatcher()->dispatchInsertText("k", 1);
        // A already heard didDetach, but re-attaching a current receiver still runs height(0) and
        // didDetach before didAttach.
        EXPECT_TRUE(a->attachWithIME());
        EXPECT_EQ(rec.joined(), "A.insert(k),A.canAttach,A.height(0),A.didDetach,A.didAttach");
        // Restored so the final detach succeeds and the next case starts with none current.
        a->canDetach = true;
        ASSERT_TRUE(a->detachWithIME());
        a.reset();
        b.reset();
    }
}

TEST_F(IMEDispatcherTest, ADestroyedReceiverIsNeverCalledAgain)
{
    // Destroyed while current: no current receiver, the others hear nothing.
    ASSERT_TRUE(a->attachWithIME());
    // Destroyed while current, without detaching first.
    a.reset();
    EXPECT_EQ(current(), "none");
    rec.clear();
    dispatcher()->dispatchInsertText("x", 1);
    dispatcher()->dispatchKeyboardHeight(100);
    EXPECT_TRUE(rec.empty()) << rec.joined();
    // B stays current until the first case's SetUp destroys it, which leaves none current.
    EXPECT_TRUE(b->attachWithIME());

    struct Case {
        const char* what;
        const char* dieOn; // A destroys itself right after this call
        // Gets the raw pointer because the fixture's a is released, and A may be destroyed while
        // the action runs.
        std::function<void(IMEDispatcherTest&, Receiver* a)> act;
        const char* log;
        const char* currentAfter;
    } cases[] = {
        {"A goes while B takes over", "A.height(0)", [](IMEDispatcherTest& t, Receiver*) { t.b->attachWithIME(); },
         "B.canAttach,A.height(0),B.didAttach", "B"},
        {"A goes while it re-attaches", "A.height(0)", [](IMEDispatcherTest&, Receiver* a) { a->attachWithIME(); },
         "A.canAttach,A.height(0)", "none"},
        {"A goes while asked to attach", "A.canAttach", [](IMEDispatcherTest&, Receiver* a) { a->attachWithIME(); },
         "A.canAttach", "none"},
        {"A goes while asked to detach", "A.canDetach", [](IMEDispatcherTest&, Receiver* a) { a->detachWithIME(); },
         "A.canDetach", "none"},
        {"A goes on the keyboard hiding", "A.willHide",
         [](IMEDispatcherTest&, Receiver*) {
             CAIMEKeyboardNotificationInfo info;
             dispatcher()->dispatchKeyboardWillHide(info);
         },
         "A.willHide", "none"},
        {"A goes on the keyboard showing", "A.didAttach",
         [](IMEDispatcherTest&, Receiver*) { dispatcher()->dispatchKeyboardHeight(432); }, "A.didAttach", "none"},
    };
    // Each case twice: A simply goes, and A goes while a new receiver C is
    // listed in its place (at its very address), which is another receiver:
    // it hears nothing of A's and does not become current.
    for (const Case& c : cases)
    {
        for (const bool replaced : {false, true})
        {
            SCOPED_TRACE(std::string(c.what) + (replaced ? ", C made in its place" : ""));
            SetUp();
            const int listedBefore = dispatcher()->getDelegateCount();
            ASSERT_TRUE(a->attachWithIME());
            // Released so the unique_ptr will not delete A a second time; from here only the hook
            // destroys it.
            Receiver* raw = a.release();
            Receiver* placed = nullptr;
            const std::string dieOn = c.dieOn;
            // placed is captured by reference; it is a local of this iteration and lives until the
            // checks below.
            raw->hook = [this, raw, dieOn, replaced, &placed](const std::string& call) {
                // The full entry is compared, for example "A" + "." + "height(0)" against
                // "A.height(0)".
                if (raw->name + "." + call != dieOn)
                {
                    return;
                }
                // Cleared before A goes, so the closure acts at most once; meanwhile it stays
                // alive through the copy made in note.
                raw->hook = nullptr;
                if (replaced)
                {
                    raw->~Receiver();
                    // C is built in A's storage, so it has A's address but a new name and an empty
                    // hook. It must not inherit A's current status or hear A's pending calls.
                    placed = new (raw) Receiver("C", rec);
                }
                else
                {
                    delete raw;
                }
            };
            rec.clear();
            // raw may be destroyed inside the action; it is not touched again after this call.
            c.act(*this, raw);
            EXPECT_EQ(rec.joined(), c.log);
            EXPECT_EQ(current(), c.currentAfter);
            // A has left the list; C, when made, is in it.
            EXPECT_EQ(dispatcher()->getDelegateCount(), listedBefore - 1 + (replaced ? 1 : 0));
            if (replaced)
            {
                ASSERT_NE(placed, nullptr);
                EXPECT_TRUE(dispatcher()->isListed(placed));
                // C sits in the storage that new gave A, so plain delete frees it.
                delete placed;
            }
            // Only the case where B takes over leaves B current.
            if (current() == "B")
            {
                ASSERT_TRUE(b->detachWithIME());
            }
            // The next SetUp makes a new B.
            b.reset();
        }
    }
}

TEST_F(IMEDispatcherTest, TheKeyboardBridgeReachesTheCurrentReceiverThroughTheGLView)
{
    TestKit::HeadlessApp app;
    TestKit::AppOptions options;
    options.widthUnits = 750; // 375 x 667 points at scale 3
    options.heightUnits = 1334;
    options.scale = 3.0f;
    ASSERT_TRUE(app.start(options));
    // Keyboard input from the view goes straight to the shared dispatcher.
    EXPECT_EQ(app.view()->getKeyboardDelegate(), dispatcher());

    app.typeText("lost"); // no receiver attached: dropped
    ASSERT_TRUE(a->attachWithIME());
    rec.clear();
    app.typeText("你好");
    app.setMarkedText("ni");
    // A repeated identical composition is expected to produce no second marked call, and unmarking
    // commits it as insert(ni).
    app.setMarkedText("ni");
    app.unmarkText();
    // Return arrives as an inserted newline.
    app.pressReturn();
    app.pressBackspace();
    // The keyboard is 216 points tall. That is 432 units at 2 units per point, and 648 pixels at
    // scale 3. Its y is flipped into units from the bottom: (667 - 667 - 216) x 2 = -432 at the
    // start and (667 - 451 - 216) x 2 = 0 at the end.
    app.keyboardNotice(CAKeyboardNotice::WillShow, DRect(0, 667, 375, 216), DRect(0, 451, 375, 216), 0.25f);
    // Hiding runs canDetach, then height(0) and didDetach, just as a direct willHide dispatch
    // does.
    app.keyboardNotice(CAKeyboardNotice::WillHide, DRect(0, 451, 375, 216), DRect(0, 667, 375, 216), 0.25f);
    EXPECT_EQ(rec.calls(), (std::vector<std::string>{
                               "A.insert(你好)",
                               "A.marked(ni)",
                               "A.insert(ni)",
                               "A.insert(\n)",
                               "A.delete",
                               "A.didAttach",
                               "A.height(648)", // pixels
                               "A.willShow (0,-432,750,432)->(0,0,750,432) 0.25",
                               "A.willHide",
                               "A.canDetach",
                               "A.height(0)",
                               "A.didDetach",
                           }));
    ASSERT_TRUE(a->detachWithIME());
}

namespace {

// A text input made and destroyed around the process's exit.
class LateInput : public CAIMEDelegate, public CATextResponder
{
public:
    // Overrides only what the class needs to be constructible and attachable: canAttach always
    // answers true, and resetEditing does nothing.
    bool canAttachWithIME() override { return true; }
    void resetEditing() override {}
};

// Global so that the exit handler can reach it.
LateInput* s_pLateInput = nullptr;

void destroyLateInput()
{
    // Runs the CAIMEDelegate and CATextResponder destructors during exit, after the input was
    // attached.
    delete s_pLateInput;
    s_pLateInput = nullptr;
}

} // namespace

TEST(IMEDispatcherDeathTest, InputsDestroyedAtExitStillFindTheDispatcherAndTheResponderList)
{
    // Threadsafe death tests run the statement in a freshly started copy of the test binary, so
    // nothing from the earlier tests exists there yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh process the exit handler is registered before the
    // dispatcher and the list exist, so it runs after anything torn down
    // with them at exit; the sanitizer fails the exit if they were.
    EXPECT_EXIT(
        {
            std::atexit(destroyLateInput);
            s_pLateInput = new LateInput();
            s_pLateInput->attachWithIME();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
