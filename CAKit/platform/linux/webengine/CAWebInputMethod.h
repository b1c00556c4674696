#ifndef CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBINPUTMETHOD_H
#define CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBINPUTMETHOD_H

#include <string>

typedef struct _WebKitInputMethodContext WebKitInputMethodContext;

namespace CAKit {

// Hears when a field of the page takes or loses the focus.
class CAWebInputMethodListener
{
public:
    virtual ~CAWebInputMethodListener() {}
    virtual void webInputFocusChanged(bool focused) { (void)focused; }
};

// The page engine's input method for a web page: the engine tells it when
// an editable element of the page gains or loses the focus, and it hands the
// engine the text the keyboard bridge commits and the composition in
// progress. Key presses (delete, return) go to the page as key events, not
// through here. Main thread only.
class CAWebInputMethod
{
public:
    // A new input method context (one reference, the caller's) telling
    // listener (not retained) about the focus.
    static WebKitInputMethodContext* create(CAWebInputMethodListener* listener);
    // The listener is told nothing more.
    static void detach(WebKitInputMethodContext* context);
    // The page went (a new document, its process gone): no field has the
    // focus any more.
    static void dropFocus(WebKitInputMethodContext* context);
    // Whether an editable element of the page has the focus.
    static bool hasFocus(WebKitInputMethodContext* context);
    // Committed text (UTF-8) into the focused element; a composition in
    // progress ends with it.
    static void commit(WebKitInputMethodContext* context, const std::string& text);
    // The composition as it now stands; empty ends it.
    static void setPreedit(WebKitInputMethodContext* context, const std::string& text);
};

} // namespace CAKit

#endif // CAKIT_PLATFORM_LINUX_WEBENGINE_CAWEBINPUTMETHOD_H
