#ifndef ZJ_TESTS_CAKIT_PLATFORM_LINUX_KEYBOARDLOG_H
#define ZJ_TESTS_CAKIT_PLATFORM_LINUX_KEYBOARDLOG_H

// A keyboard delegate that writes what the GL view's keyboard bridge hands
// on into a recorder, one entry a call:
//   insert:TEXT  marked:TEXT  delete  height:PIXELS
//   WillShow (x,y,w,h)->(x,y,w,h) DURATION   (and DidShow, WillHide, DidHide)
// Installed on the GL view for its life; the previous delegate comes back.

#include <cstdio>
#include <string>

#include "CAKit/platform/linux/CCEGLKeyboardDelegate.h"
#include "CAKit/platform/linux/CCEGLView.h"
#include "tests/support/TestKitRecorder.h"

namespace CAKit {
namespace TestKit {

inline std::string rectText(const DRect& r)
{
    char buffer[96];
    std::snprintf(buffer, sizeof(buffer), "(%g,%g,%g,%g)", r.origin.x, r.origin.y, r.size.width, r.size.height);
    return buffer;
}

class KeyboardLog : public CCEGLKeyboardDelegate
{
public:
    KeyboardLog()
        : m_pPrevious(CCEGLView::sharedEGLView()->getKeyboardDelegate())
    {
        CCEGLView::sharedEGLView()->setKeyboardDelegate(this);
    }
    ~KeyboardLog() override { CCEGLView::sharedEGLView()->setKeyboardDelegate(m_pPrevious); }
    KeyboardLog(const KeyboardLog&) = delete;
    KeyboardLog& operator=(const KeyboardLog&) = delete;

    void keyboardInsertText(const char* text, int len) override { rec.log("insert:" + std::string(text, len)); }
    void keyboardSetMarkedText(const char* text, int len) override
    {
        rec.log("marked:" + std::string(text, len));
    }
    void keyboardDeleteBackward() override { rec.log("delete"); }
    void keyboardWillShowHeight(int heightPixels) override { rec.log("height:" + std::to_string(heightPixels)); }
    void keyboardNotice(CAKeyboardNotice kind, const DRect& begin, const DRect& end, float duration) override
    {
        static const char* const kNames[] = {"WillShow", "DidShow", "WillHide", "DidHide"};
        char d[32];
        std::snprintf(d, sizeof(d), "%g", duration);
        rec.log(std::string(kNames[static_cast<int>(kind)]) + " " + rectText(begin) + "->" + rectText(end) + " " + d);
    }

    Recorder rec;

private:
    CCEGLKeyboardDelegate* m_pPrevious;
};

} // namespace TestKit
} // namespace CAKit

#endif // ZJ_TESTS_CAKIT_PLATFORM_LINUX_KEYBOARDLOG_H
