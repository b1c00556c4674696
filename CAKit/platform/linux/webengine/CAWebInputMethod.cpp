/*
 * Subclasses WebKit's input method context to hold the composition text and the focus state, and
 * passes focus changes on to a listener. The engine drives it through the class hooks: focus in
 * and out, the preedit query, key filtering and reset. The CAWebInputMethod statics drive it from
 * the app's side by setting or clearing the composition and emitting the context's signals in the
 * order preedit-started, preedit-changed, preedit-finished, committed. Each entry point first
 * checks the instance type, so a context of any other type is ignored.
 */
#include "CAKit/platform/linux/webengine/CAWebInputMethod.h"

#include <wpe/webkit.h>

namespace {

struct CAWebIMContext
{
    WebKitInputMethodContext parent;
    // Not retained; detach sets it to null so that a listener that is gone is not called.
    CAKit::CAWebInputMethodListener* listener;
    // Owned UTF-8 copy of the composition. Null means no composition is in progress, which is
    // distinct from an empty one.
    gchar* preedit;
    gboolean focused;
};

struct CAWebIMContextClass
{
    WebKitInputMethodContextClass parent_class;
};

GType ca_web_im_context_get_type();

G_DEFINE_TYPE(CAWebIMContext, ca_web_im_context, WEBKIT_TYPE_INPUT_METHOD_CONTEXT)

CAWebIMContext* own(WebKitInputMethodContext* context)
{
    // Null for a null context or one of another type, so every caller returns early or does
    // nothing for it.
    return G_TYPE_CHECK_INSTANCE_TYPE(context, ca_web_im_context_get_type())
               ? reinterpret_cast<CAWebIMContext*>(context)
               : nullptr;
}

void setFocus(WebKitInputMethodContext* context, gboolean focused)
{
    CAWebIMContext* self = own(context);
    // A repeat of the current state is dropped, so the listener hears only real changes.
    if (self == nullptr || self->focused == focused)
    {
        return;
    }
    self->focused = focused;
    if (self->listener != nullptr)
    {
        self->listener->webInputFocusChanged(focused != FALSE);
    }
}

void notifyFocusIn(WebKitInputMethodContext* context)
{
    setFocus(context, TRUE);
}

void notifyFocusOut(WebKitInputMethodContext* context)
{
    setFocus(context, FALSE);
}

void getPreedit(WebKitInputMethodContext* context, gchar** text, GList** underlines, guint* cursorOffset)
{
    CAWebIMContext* self = own(context);
    const gchar* preedit = self != nullptr && self->preedit != nullptr ? self->preedit : "";
    // Counts characters, not bytes, because the underline and cursor offsets count characters:
    // "né" gives 2 though it takes 3 bytes.
    const guint length = static_cast<guint>(g_utf8_strlen(preedit, -1));
    if (text != nullptr)
    {
        *text = g_strdup(preedit);
    }
    // One underline across the whole composition, and none when it is empty.
    if (underlines != nullptr)
    {
        *underlines = length > 0 ? g_list_prepend(nullptr, webkit_input_method_underline_new(0, length)) : nullptr;
    }
    // The cursor sits at the end of the composition.
    if (cursorOffset != nullptr)
    {
        *cursorOffset = length;
    }
}

gboolean filterKeyEvent(WebKitInputMethodContext*, struct wpe_input_keyboard_event*)
{
    // Keys go to the page as they are.
    return FALSE;
}

void resetContext(WebKitInputMethodContext* context)
{
    if (CAWebIMContext* self = own(context))
    {
        // Drops the composition without emitting any signal.
        g_clear_pointer(&self->preedit, g_free);
    }
}

void finalizeContext(GObject* object)
{
    CAWebIMContext* self = reinterpret_cast<CAWebIMContext*>(object);
    g_clear_pointer(&self->preedit, g_free);
    // Chains up after freeing its own string, as GObject finalizers must.
    G_OBJECT_CLASS(ca_web_im_context_parent_class)->finalize(object);
}

void ca_web_im_context_class_init(CAWebIMContextClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = finalizeContext;
    WebKitInputMethodContextClass* im = WEBKIT_INPUT_METHOD_CONTEXT_CLASS(klass);
    im->get_preedit = getPreedit;
    im->filter_key_event = filterKeyEvent;
    im->notify_focus_in = notifyFocusIn;
    im->notify_focus_out = notifyFocusOut;
    im->reset = resetContext;
}

void ca_web_im_context_init(CAWebIMContext* self)
{
    self->listener = nullptr;
    self->preedit = nullptr;
    self->focused = FALSE;
}

} // namespace

namespace CAKit {

WebKitInputMethodContext* CAWebInputMethod::create(CAWebInputMethodListener* listener)
{
    // g_object_new runs ca_web_im_context_init, so the listener is set on an object whose fields
    // start null and unfocused.
    CAWebIMContext* self = static_cast<CAWebIMContext*>(g_object_new(ca_web_im_context_get_type(), nullptr));
    self->listener = listener;
    return &self->parent;
}

void CAWebInputMethod::detach(WebKitInputMethodContext* context)
{
    if (CAWebIMContext* self = own(context))
    {
        self->listener = nullptr;
    }
}

void CAWebInputMethod::dropFocus(WebKitInputMethodContext* context)
{
    if (CAWebIMContext* self = own(context))
    {
        g_clear_pointer(&self->preedit, g_free);
    }
    // The composition is cleared silently before focus is dropped, with no preedit signals for a
    // page that is gone.
    setFocus(context, FALSE);
}

bool CAWebInputMethod::hasFocus(WebKitInputMethodContext* context)
{
    CAWebIMContext* self = own(context);
    return self != nullptr && self->focused;
}

void CAWebInputMethod::commit(WebKitInputMethodContext* context, const std::string& text)
{
    CAWebIMContext* self = own(context);
    // Empty text commits nothing and leaves any composition open.
    if (self == nullptr || text.empty())
    {
        return;
    }
    // Read before clearing, so preedit-changed and preedit-finished are sent only when a
    // composition was open, and always before committed.
    const bool composing = self->preedit != nullptr;
    g_clear_pointer(&self->preedit, g_free);
    if (composing)
    {
        g_signal_emit_by_name(context, "preedit-changed");
        g_signal_emit_by_name(context, "preedit-finished");
    }
    g_signal_emit_by_name(context, "committed", text.c_str());
}

void CAWebInputMethod::setPreedit(WebKitInputMethodContext* context, const std::string& text)
{
    CAWebIMContext* self = own(context);
    if (self == nullptr)
    {
        return;
    }
    // For the sequence "k", "ka", "", the signals are started and changed, then changed, then
    // changed and finished.
    const bool composing = self->preedit != nullptr;
    if (text.empty())
    {
        if (composing)
        {
            g_clear_pointer(&self->preedit, g_free);
            g_signal_emit_by_name(context, "preedit-changed");
            g_signal_emit_by_name(context, "preedit-finished");
        }
        return;
    }
    g_free(self->preedit);
    self->preedit = g_strdup(text.c_str());
    if (!composing)
    {
        g_signal_emit_by_name(context, "preedit-started");
    }
    g_signal_emit_by_name(context, "preedit-changed");
}

} // namespace CAKit
