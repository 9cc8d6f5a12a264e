// The modal run on a real display: the dialog shown in an FLTK window, FLTK's event loop
// delivering the user's input until EndDialog.
#include "platform/fltk/a11y/accessibility.h"
#include "platform/fltk/a11y/accessibility_status.h"
#include "platform/fltk/dialog_window.h"
#include "platform/fltk/x11/display.h"
#include "platform/standin/module.h"
#include "platform/standin/window.h"

#include <FL/Fl.H>

#include <cstdio>

namespace {

// Every key goes to the screen reader first, while the bridge is loaded, as GTK hands it on; one
// that it consumes goes nowhere else. The dialog manager's keys go to the dialog before the
// focused widget sees them, as IsDialogMessage takes them in a Win32 modal loop.
int DispatchEvent(int event, Fl_Window *window)
{
    if ((event == FL_KEYBOARD || event == FL_KEYUP) && fltkhost::AccessibleKeyConsumed())
        return 1;
    auto *dialog = dynamic_cast<fltkhost::DialogWindow *>(window);
    if (event == FL_KEYBOARD && dialog != nullptr && dialog->HandleDialogKey())
        return 1;
    // A menu's keyboard grab moves no focus: the window stays the active one while it is open.
    if ((event == FL_FOCUS || event == FL_UNFOCUS) && dialog != nullptr && !fltkhost::FocusChangeOfGrab()) {
        fltkhost::AccessibleWindowActivated(event == FL_FOCUS);
        const int handled = Fl::handle_(event, window);
        dialog->KeyboardFocus(event == FL_FOCUS);
        return handled;
    }
    return Fl::handle_(event, window);
}

// Opens the display once for the process. No locale modifiers are set (XSetLocaleModifiers), so
// the fields join no input method (IBus, fcitx5) and take keys as the keyboard gives them, on
// purpose: they hold digits; IBus's XIM in Debian 12 reorders keys now and then; and a CJK input
// method would only turn digits into fullwidth ones, which the code page turns back.
bool OpenDisplay()
{
    if (!fltkhost::OpenX11Display())
        return false;
    Fl::event_dispatch(DispatchEvent);
    return true;
}

void NoIdleWork(void * /*data*/) {}

// The window of the modal run in progress. The session may want accessibility at any time while
// FLTK's loop runs; after the run, there is no window left to publish.
fltkhost::DialogWindow *g_shownWindow = nullptr;

void PublishShownWindow(void * /*data*/)
{
    if (g_shownWindow != nullptr)
        fltkhost::PublishAccessibility(*g_shownWindow);
}

} // namespace

namespace standin {

INT_PTR RunModalLoop(HWND hDlg)
{
    if (!OpenDisplay())
        return -1;
    fltkhost::DialogWindow window(hDlg);
    if (!QuitPending()) {
        window.show();
        window.Sync();
        g_shownWindow = &window;
        fltkhost::WatchAccessibilityStatus(PublishShownWindow, nullptr);
    }
    // A quit request ends the run, as on Windows, whether it was left in the queue before the
    // run or posted during it; it stays there for the caller's own loop.
    bool lost = false;
    while (LiveWindow(hDlg) != nullptr && !hDlg->ended && !QuitPending() && !lost) {
        lost = window.shown() == 0;
        if (!lost)
            Fl::wait();
    }
    Fl::remove_idle(NoIdleWork);
    g_shownWindow = nullptr;
    fltkhost::AccessibleDialogEnding();
    window.Withdraw();
    if (lost) {
        std::fputs("zahlix: the dialog's window went away before the dialog ended\n", stderr);
        return -1;
    }
    return LiveWindow(hDlg) != nullptr ? hDlg->result : -1;
}

void WakeModalLoop()
{
    // EndDialog may come from a timer callback, after which FLTK would go on to wait for the
    // next X event. While an idle callback is set, FLTK does not wait: it returns to the loop,
    // which then sees the dialog ended and takes the callback away.
    if (Fl::has_idle(NoIdleWork) == 0)
        Fl::add_idle(NoIdleWork);
}

} // namespace standin
