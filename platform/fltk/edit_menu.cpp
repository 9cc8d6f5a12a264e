// The edit control's context menu.
#include "platform/fltk/edit_menu.h"

#include "platform/fltk/a11y/accessibility.h"
#include "platform/fltk/x11/selection/paste.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Menu_Button.H>
#include <FL/Fl_Menu_Item.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <utility>

namespace fltkhost {

namespace {

// FLTK keeps the item that its menu highlights to itself, but it draws a box under that item's
// label, and only while it is highlighted, just before the label: the box and the labels of the
// open menu are drawn here, and a label drawn right after the box is the highlighted item's.
// The news goes out once the menu window is drawn, so that a move is one change, not a step
// through "none".
constexpr auto kItemLabel = static_cast<Fl_Labeltype>(FL_FREE_LABELTYPE);
constexpr auto kHighlight = static_cast<Fl_Boxtype>(FL_FREE_BOXTYPE);
const Fl_Menu_Item *g_openItems; // while the menu is open
bool g_highlightDrawn = false;   // since the last label
int g_drawnHighlight = -1;       // as the last drawing showed it
int g_toldHighlight = -1;        // as the bridge last heard it

// The highlight, always in the selection's colour: FLTK would draw it white where that colour
// stands out too little from the menu's face by its rule, as a desktop's accent may.
void DrawHighlight(int x, int y, int w, int h, Fl_Color /*colour*/)
{
    fl_draw_box(FL_FLAT_BOX, x, y, w, h, FL_SELECTION_COLOR);
    g_highlightDrawn = true;
}

void TellHighlight(void * /*data*/)
{
    Fl::remove_idle(TellHighlight);
    if (g_openItems != nullptr && g_drawnHighlight != g_toldHighlight) {
        g_toldHighlight = g_drawnHighlight;
        AccessibleMenuHighlighted(g_toldHighlight);
    }
}

void DrawItemLabel(const Fl_Label *label, int x, int y, int w, int h, Fl_Align align)
{
    const bool highlighted = std::exchange(g_highlightDrawn, false);
    fl_font(label->font, label->size);
    // On the highlight, as selected text is drawn in a field.
    fl_color(highlighted ? fl_contrast(FL_FOREGROUND_COLOR, FL_SELECTION_COLOR) : label->color);
    fl_draw(label->value, x, y, w, h, align, label->image);
    if (g_openItems == nullptr)
        return;
    int index = 0;
    const Fl_Menu_Item *item = g_openItems;
    while (item->label() != nullptr && item->label() != label->value) {
        item = item->next();
        ++index;
    }
    if (item->label() == nullptr)
        return;
    if (highlighted)
        g_drawnHighlight = index;
    else if (g_drawnHighlight == index)
        g_drawnHighlight = -1;
    // FLTK's loop runs an idle callback before it waits again.
    if (Fl::has_idle(TellHighlight) == 0)
        Fl::add_idle(TellHighlight);
}

void MeasureItemLabel(const Fl_Label *label, int &w, int &h)
{
    fl_font(label->font, label->size);
    fl_measure(label->value, w, h);
}

enum Command : long { kUndo, kCut, kCopy, kPaste, kDelete, kSelectAll };

void RunCommand(Command command, HWND control, Fl_Input &input)
{
    switch (command) {
    case kUndo:
        SendMessageA(control, EM_UNDO, 0, 0);
        break;
    case kCut:
        input.copy(1);
        input.cut();
        break;
    case kCopy:
        input.copy(1);
        break;
    case kPaste:
        // The text arrives as a paste event, which the input handles as Ctrl+V's.
        PasteSelection(input, true);
        break;
    case kDelete:
        input.cut();
        break;
    case kSelectAll:
        input.position(input.size(), 0);
        input.copy(0); // the primary selection, as for a selection made with the keys
        break;
    }
}

} // namespace

EditMenuState EditMenuStateOf(HWND control, Fl_Input &input)
{
    const int low = std::min(input.position(), input.mark());
    const int high = std::max(input.position(), input.mark());
    return {
        .undo = SendMessageA(control, EM_CANUNDO, 0, 0) != 0,
        .selection = low != high,
        .paste = ClipboardHoldsText(),
        .selectAll = input.size() > 0 && (low != 0 || high != input.size()),
    };
}

void ShowEditMenu(HWND control, Fl_Input &input, int x, int y)
{
    const EditMenuState state = EditMenuStateOf(control, input);
    const Fl_Font font = input.textfont();
    const Fl_Fontsize size = input.textsize();
    const auto item = [&](const char *label, Command command, bool enabled, int divider = 0) {
        return Fl_Menu_Item{label,
                            0,
                            nullptr,
                            reinterpret_cast<void *>(command),
                            (enabled ? 0 : FL_MENU_INACTIVE) | divider,
                            static_cast<uchar>(kItemLabel),
                            font,
                            size,
                            FL_FOREGROUND_COLOR};
    };
    // The labels and the separators (after Undo and after Delete) of Windows' edit control in
    // English; '&' underlines the letter that chooses an item.
    const Fl_Menu_Item items[] = {
        item("&Undo", kUndo, state.undo, FL_MENU_DIVIDER),
        item("Cu&t", kCut, state.selection),
        item("&Copy", kCopy, state.selection),
        item("&Paste", kPaste, state.paste),
        item("&Delete", kDelete, state.selection, FL_MENU_DIVIDER),
        item("Select &All", kSelectAll, state.selectAll),
        Fl_Menu_Item{nullptr, 0, nullptr, nullptr, 0, 0, 0, 0, 0},
    };
    Fl::set_labeltype(kItemLabel, DrawItemLabel, MeasureItemLabel);
    Fl::set_boxtype(kHighlight, DrawHighlight, 0, 0, 0, 0);
    // The menu takes its look from a menu widget: the one here is never shown and lies in no
    // window, so that the menu opens where it is asked to.
    Fl_Group *const current = Fl_Group::current();
    Fl_Group::current(nullptr);
    Fl_Menu_Button look(0, 0, 0, 0);
    Fl_Group::current(current);
    look.down_box(kHighlight);
    AccessibleMenuOpened(control, items, x, y);
    g_openItems = items;
    g_drawnHighlight = -1;
    g_toldHighlight = -1;
    g_highlightDrawn = false;
    const Fl_Menu_Item *chosen = items->popup(x, y, nullptr, nullptr, &look);
    g_openItems = nullptr;
    Fl::remove_idle(TellHighlight);
    AccessibleMenuClosed();
    if (chosen != nullptr)
        RunCommand(static_cast<Command>(chosen->argument()), control, input);
}

} // namespace fltkhost
