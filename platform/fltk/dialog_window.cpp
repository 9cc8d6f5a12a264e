// The dialog's window and widgets, and the boundary between FLTK and the dialog manager. Texts
// cross it converted between UTF-8 (FLTK) and the program's code page.
#include "platform/fltk/dialog_window.h"

#include "platform/fltk/a11y/accessibility.h"
#include "platform/fltk/colours.h"
#include "platform/fltk/edit_menu.h"
#include "platform/fltk/x11/layout_dpi.h"
#include "platform/fltk/x11/selection/paste.h"
#include "platform/standin/codepage.h"
#include "platform/standin/module.h"
#include "platform/standin/standin.h"
#include "platform/standin/window.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace fltkhost {

namespace {

constexpr int kDefaultPoints = 8;

// The dialog font's size in pixels at the layout DPI.
int DialogFontSize(const HWND__ &dialog, double dpi)
{
    const bool ownFont = (dialog.style & DS_SETFONT) != 0 && dialog.pointSize != 0;
    return FontPixelSize(ownFont ? dialog.pointSize : kDefaultPoints, dpi);
}

BaseUnits MeasureBaseUnits(int fontSize)
{
    fl_font(FL_HELVETICA, fontSize);
    const double width = fl_width("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    return BaseUnitsOfFont(static_cast<int>(std::lround(width)), fl_height());
}

// FLTK draws '@' sequences in labels as symbols; a control's text is plain text.
std::string LabelText(const std::string &ansi)
{
    std::string label;
    for (const char c : standin::AnsiToUtf8(ansi)) {
        label.push_back(c);
        if (c == '@')
            label.push_back('@');
    }
    return label;
}

// Where a byte offset of a control's text in the program's code page falls in the UTF-8 text
// that its widget shows.
int Utf8Offset(const std::string &ansi, std::size_t offset)
{
    return static_cast<int>(standin::AnsiToUtf8(std::string_view(ansi).substr(0, offset)).size());
}

} // namespace

// An edit control: a single-line input that scrolls horizontally, tells the dialog manager
// when it takes the keyboard focus, so that GetFocus answers with its control, and opens the
// edit control's context menu on a right-click, taking the focus first. A selection made with the
// keyboard becomes the primary selection, as one made with the mouse does, and a triple-click
// selects the whole text. Its pastes are asked for by the program (PasteSelection), not by FLTK.
class EditWidget : public Fl_Input {
public:
    EditWidget(DialogWindow &window, HWND control, const PixelRect &r)
        : Fl_Input(r.x, r.y, r.w, r.h), m_window(window), m_control(control)
    {
    }

    int handle(int event) override
    {
        if (event == FL_PUSH && Fl::event_button() == FL_RIGHT_MOUSE) {
            if (Fl::focus() != this)
                take_focus();
            ShowEditMenu(m_control, *this, Fl::event_x(), Fl::event_y());
            m_window.Sync();
            return 1;
        }
        if (const std::optional<bool> clipboard = PasteAsked(event)) {
            PasteSelection(*this, *clipboard);
            return 1;
        }
        if (const int handled = HandleTripleClick(event); handled >= 0)
            return handled;
        const int position = this->position();
        const int mark = this->mark();
        const int handled = Fl_Input::handle(event);
        if (event == FL_FOCUS)
            m_window.UserFocused(m_control);
        // A drag that leaves the field gives the focus back to the widget that had it, without
        // telling that widget: the dialog manager's focus follows here.
        if (event == FL_DND_LEAVE)
            m_window.FltkFocusMoved();
        if (event == FL_KEYBOARD && handled != 0 && this->mark() != this->position() &&
            (this->position() != position || this->mark() != mark))
            copy(0);
        AccessibleCaretMoved(m_control);
        // The frame shows where the focus is when an accent draws it.
        if ((event == FL_FOCUS || event == FL_UNFOCUS) && FocusFrameColour())
            redraw();
        return handled;
    }

    // The focused field's frame in the desktop's accent, where it gives one: both of the frame's
    // rings, in the place of the engraving.
    void draw() override
    {
        Fl_Input::draw();
        const std::optional<Fl_Color> frame = FocusFrameColour();
        if (!frame || Fl::focus() != this)
            return;
        fl_color(*frame);
        fl_rect(x(), y(), w(), h());
        fl_rect(x() + 1, y() + 1, w() - 2, h() - 2);
    }

private:
    // The keys and the click with which FLTK's input pastes: Ctrl+V and Shift+Insert the
    // clipboard, the middle button's release the primary selection.
    static std::optional<bool> PasteAsked(int event)
    {
        const int mods = Fl::event_state() & (FL_META | FL_CTRL | FL_ALT);
        if (event == FL_KEYBOARD && ((Fl::event_key() == 'v' && mods == FL_CTRL) ||
                                     (Fl::event_key() == FL_Insert && mods == 0 && Fl::event_shift() != 0)))
            return true;
        if (event == FL_RELEASE && Fl::event_button() == FL_MIDDLE_MOUSE) {
            Fl::event_is_click(0); // a double-click would select a word
            return false;
        }
        return std::nullopt;
    }

    // FLTK's input takes a third click inside the word that the second selected as the start of a
    // drag, and its release as a click that clears the selection. Returns -1 for an event that is
    // not this one's.
    int HandleTripleClick(int event)
    {
        if (event == FL_PUSH)
            m_tripleClick = false;
        if (event == FL_PUSH && Fl::event_button() == FL_LEFT_MOUSE && Fl::event_clicks() >= 2 &&
            Fl::event_state(FL_SHIFT) == 0) {
            const int clicks = Fl::event_clicks();
            Fl_Input::handle(event); // the focus, as for any click
            Fl::event_clicks(clicks);
            position(size(), 0);
            m_tripleClick = true;
            AccessibleCaretMoved(m_control);
            return 1;
        }
        if (!m_tripleClick || (event != FL_DRAG && event != FL_RELEASE))
            return -1;
        if (event == FL_RELEASE) {
            m_tripleClick = false;
            copy(0);
        }
        return 1;
    }

    DialogWindow &m_window;
    HWND m_control;
    bool m_tripleClick = false; // from its press to its release
};

// A group box's frame, drawn only. It lies over the fields and comes after them in FLTK's order,
// so a box that took FL_ENTER (as Fl_Box does) would become the widget below the mouse whenever
// the pointer moved or FLTK fixed the focus, and take the drags and the drop of a drag-and-drop,
// which it refuses.
class GroupFrame : public Fl_Box {
public:
    GroupFrame(int x, int y, int w, int h) : Fl_Box(FL_ENGRAVED_FRAME, x, y, w, h, nullptr) {}
    int handle(int /*event*/) override { return 0; }
};

DialogWindow::DialogWindow(HWND hDlg)
    : Fl_Double_Window(0, 0, 1, 1), m_dialog(hDlg), m_dpi(LayoutDpi(fl_display)),
      m_fontSize(DialogFontSize(*hDlg, m_dpi)), m_topLevel(*this)
{
    copy_label(LabelText(hDlg->text).c_str());
    xclass("zahlix");
    callback(OnCloseRequest, this);
    size_range(1, 1, 1, 1); // the dialog cannot be resized
    // The window manager answers while the font is measured, which takes a few milliseconds.
    m_topLevel.Create();
    // The desktop's colours from the first frame on, and whenever the desktop changes them.
    FollowDesktopScheme([this](ColourScheme scheme) {
        m_themeScheme = scheme;
        ShowScheme();
    });
    FollowPortalAppearance([this](const PortalAppearance &portal) {
        m_portal = portal;
        ShowScheme();
    });
    m_units = MeasureBaseUnits(m_fontSize);
    const PixelRect client = DialogRectToPixels(0, 0, hDlg->cx, hDlg->cy, m_units);
    const PixelPoint origin = m_topLevel.FirstOrigin(client.w, client.h);
    resize(origin.x, origin.y, client.w, client.h);
    size_range(client.w, client.h, client.w, client.h);

    begin();
    for (auto &child : hDlg->children)
        AddControl(child.get(), m_fontSize);
    end();
}

DialogWindow::~DialogWindow()
{
    FollowDesktopScheme({});
    FollowPortalAppearance({});
}

void DialogWindow::ShowScheme()
{
    const ColourScheme scheme = CombinedScheme(m_portal, m_themeScheme);
    UseColours(scheme, m_portal.accent);
    m_topLevel.ThemeVariant(scheme == ColourScheme::Dark || scheme == ColourScheme::HighContrastDark);
    redraw();
}

void DialogWindow::show()
{
    if (m_placed) {
        Fl_Double_Window::show();
        return;
    }
    m_placed = true;
    m_topLevel.Show((m_dialog->exStyle & WS_EX_TOPMOST) != 0);
}

void DialogWindow::flush()
{
    Fl_Double_Window::flush();
    if (!std::exchange(m_drawn, true))
        PortalAfterFirstFrame();
}

void DialogWindow::AddControl(HWND control, int fontSize)
{
    const PixelRect r = DialogRectToPixels(control->x, control->y, control->cx, control->cy, m_units);
    Fl_Widget *widget = nullptr;
    switch (control->kind) {
    case WindowKind::Edit: {
        auto *input = new EditWidget(*this, control, r);
        input->textfont(FL_HELVETICA);
        input->textsize(fontSize);
        input->when(FL_WHEN_CHANGED);
        input->callback(OnEdited, this);
        input->value(standin::AnsiToUtf8(control->text).c_str());
        widget = input;
        break;
    }
    case WindowKind::Button:
        if ((control->style & BS_TYPEMASK) == BS_GROUPBOX) {
            // The frame runs through the middle of the title's line, as a group box draws it.
            const int top = fl_height() / 2;
            auto *frame = new GroupFrame(r.x, r.y + top, r.w, std::max(0, r.h - top));
            frame->align(FL_ALIGN_TOP_LEFT);
            widget = frame;
        } else {
            auto *button = new Fl_Button(r.x, r.y, r.w, r.h);
            button->callback(OnClicked, this);
            widget = button;
        }
        break;
    case WindowKind::Static:
    default: {
        auto *label = new Fl_Box(FL_NO_BOX, r.x, r.y, r.w, r.h, nullptr);
        label->align(FL_ALIGN_TOP_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
        widget = label;
        break;
    }
    }
    widget->labelfont(FL_HELVETICA);
    widget->labelsize(fontSize);
    if (control->kind != WindowKind::Edit)
        widget->copy_label(LabelText(control->text).c_str());
    if ((control->style & WS_VISIBLE) == 0)
        widget->hide();
    if ((control->style & WS_DISABLED) != 0)
        widget->deactivate();
    m_controls.push_back({control, widget, control->text});
}

void DialogWindow::KeyboardFocus(bool has)
{
    m_keyboardFocus = has;
    m_topLevel.KeyboardFocus(has);
    // FLTK keeps the widget that had the focus; the dialog manager's may have moved meanwhile.
    if (has && standin::LiveWindow(m_dialog) != nullptr && WidgetOf(GetFocus()) != Fl::focus())
        FocusWidgetOf(GetFocus());
}

int DialogWindow::handle(int event)
{
    if (event == FL_FOCUS && standin::LiveWindow(m_dialog) != nullptr && FocusWidgetOf(GetFocus()))
        return 1;
    return Fl_Double_Window::handle(event);
}

bool DialogWindow::FocusWidgetOf(HWND control) const
{
    Fl_Widget *widget = WidgetOf(control);
    if (widget == nullptr || widget->take_focus() == 0)
        return false;
    // Tab selects the whole text of the field it enters.
    if (control->kind == WindowKind::Edit && control->selStart == 0 && control->selEnd == control->text.size()) {
        auto *input = static_cast<Fl_Input *>(widget);
        input->position(input->size(), 0);
    }
    return true;
}

Fl_Widget *DialogWindow::WidgetOf(HWND control) const
{
    const auto found =
        std::find_if(m_controls.begin(), m_controls.end(), [control](const Control &c) { return c.hwnd == control; });
    return found != m_controls.end() ? found->widget : nullptr;
}

void DialogWindow::Sync()
{
    if (standin::LiveWindow(m_dialog) == nullptr)
        return;
    for (auto &control : m_controls) {
        if (control.hwnd->text == control.shown)
            continue;
        const std::string before = std::exchange(control.shown, control.hwnd->text);
        if (control.hwnd->kind == WindowKind::Edit) {
            // value() raises no callback: no second EN_CHANGE.
            auto *input = static_cast<Fl_Input *>(control.widget);
            input->value(standin::AnsiToUtf8(control.shown).c_str());
            // The field shows the edit control's selection: what an undo selected, and none,
            // the caret at the start, after the program set the text (FLTK's value() would leave
            // the caret at the end).
            input->position(Utf8Offset(control.shown, control.hwnd->selEnd),
                            Utf8Offset(control.shown, control.hwnd->selStart));
        } else
            control.widget->copy_label(LabelText(control.shown).c_str());
        AccessibleTextChanged(control.hwnd, before);
    }

    HWND focus = GetFocus();
    if (focus != m_focus) {
        m_focus = focus;
        // Without the keyboard focus, FLTK would ask the window manager for it: KeyboardFocus
        // gives the widget its focus once the window has it.
        if (m_keyboardFocus || !m_topLevel.ManagerActivates())
            FocusWidgetOf(focus);
        AccessibleFocusMoved(focus);
    }

    if ((m_dialog->exStyle & WS_EX_TOPMOST) != 0)
        m_topLevel.KeepAbove();
}

bool DialogWindow::HandleDialogKey()
{
    // While a menu is open, its own keys go to it: Escape closes the menu, not the dialog.
    if (Fl::grab() != nullptr)
        return false;
    const int key = Fl::event_key();
    const int state = Fl::event_state();
    HWND focus = GetFocus();
    Fl_Widget *focusWidget = focus != nullptr && focus->kind == WindowKind::Edit ? WidgetOf(focus) : nullptr;
    const bool undo = (key == 'z' && (state & (FL_CTRL | FL_ALT | FL_META)) == FL_CTRL) ||
                      (key == FL_BackSpace && (state & (FL_CTRL | FL_ALT | FL_META)) == FL_ALT);
    const bool menu = key == FL_Menu || (key == FL_F + 10 && (state & (FL_SHIFT | FL_CTRL | FL_ALT)) == FL_SHIFT);
    if (undo && focusWidget != nullptr) {
        // The edit control's own undo, per field; FLTK's would be one record for all inputs.
        SendMessageA(focus, EM_UNDO, 0, 0);
    } else if (menu && focusWidget != nullptr) {
        // Centred on the field, as the edit control opens it from the keyboard.
        ShowEditMenu(focus, *static_cast<Fl_Input *>(focusWidget), focusWidget->x() + focusWidget->w() / 2,
                     focusWidget->y() + focusWidget->h() / 2);
    } else if (key == FL_Tab && (state & (FL_CTRL | FL_ALT | FL_META)) == 0)
        standin::PressKey((state & FL_SHIFT) != 0 ? standin::Key::ShiftTab : standin::Key::Tab);
    else if (key == FL_Enter || key == FL_KP_Enter)
        standin::PressKey(standin::Key::Enter);
    else if (key == FL_Escape)
        standin::PressKey(standin::Key::Escape);
    else if (key == FL_F + 4 && (state & FL_ALT) != 0)
        standin::PressKey(standin::Key::AltF4);
    else
        return false;
    Sync();
    return true;
}

void DialogWindow::UserEdited(Fl_Input *input)
{
    const auto found =
        std::find_if(m_controls.begin(), m_controls.end(), [input](const Control &c) { return c.widget == input; });
    if (found == m_controls.end())
        return;
    const std::string_view value(input->value(), static_cast<std::size_t>(input->size()));
    const std::size_t caret = standin::Utf8ToAnsi(value.substr(0, static_cast<std::size_t>(input->position()))).size();
    const std::string before = std::exchange(found->shown, standin::Utf8ToAnsi(value));
    standin::ReplaceText(found->hwnd, found->shown, caret);
    AccessibleTextChanged(found->hwnd, before);
    Sync();
}

void DialogWindow::FltkFocusMoved()
{
    const auto found =
        std::find_if(m_controls.begin(), m_controls.end(), [](const Control &c) { return c.widget == Fl::focus(); });
    if (found != m_controls.end())
        UserFocused(found->hwnd);
}

void DialogWindow::UserFocused(HWND control)
{
    if (standin::LiveWindow(control) == nullptr || GetFocus() == control)
        return;
    SetFocus(control);
    m_focus = control;
    AccessibleFocusMoved(control);
}

void DialogWindow::OnEdited(Fl_Widget *widget, void *window)
{
    static_cast<DialogWindow *>(window)->UserEdited(static_cast<Fl_Input *>(widget));
}

void DialogWindow::OnClicked(Fl_Widget *widget, void *window)
{
    auto *self = static_cast<DialogWindow *>(window);
    for (const auto &control : self->m_controls) {
        if (control.widget == widget) {
            SendMessageA(self->m_dialog, WM_COMMAND, MAKEWPARAM(control.hwnd->id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(control.hwnd));
            standin::DispatchPostedMessages();
            break;
        }
    }
    self->Sync();
}

// The close box, Close on the window menu and Alt+F4 of a window manager: WM_DELETE_WINDOW.
void DialogWindow::OnCloseRequest(Fl_Widget * /*widget*/, void *window)
{
    standin::ClickCloseBox();
    static_cast<DialogWindow *>(window)->Sync();
}

} // namespace fltkhost
