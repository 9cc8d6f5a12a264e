// The bridge's objects on the stand-in's dialog, without a bus and with a host that edits the
// model directly: what the black-box test cannot reach, the exact parts that the text events
// carry, and the calls that come after the dialog has ended.
#include <gtest/gtest.h>

#include "dialog/converter_dialog.h"
#include "dialog/resource.h"
#include "platform/fltk/a11y/bridge/events.h"
#include "platform/fltk/a11y/bridge/keys.h"
#include "platform/fltk/a11y/bridge/nodes.h"
#include "platform/standin/codepage.h"
#include "platform/standin/edit.h"
#include "platform/standin/window.h"

#include <string>
#include <tuple>
#include <vector>

namespace {

bool ReplaceInModel(HWND edit, std::size_t start, std::size_t end, std::string_view utf8)
{
    SetFocus(edit);
    standin::ReplaceRange(edit, start, end, standin::Utf8ToAnsi(utf8));
    standin::DispatchPostedMessages();
    return true;
}

int g_placesOnScreen;

a11yabi::Host ModelHost(HWND dialog)
{
    a11yabi::Host host;
    host.dialog = dialog;
    host.Focused = GetFocus;
    host.ToUtf8 = standin::AnsiToUtf8;
    host.FromUtf8 = standin::Utf8ToAnsi;
    // The dialog's client area stands at 1000,500 on the screen; each place asked for on the
    // screen is counted, as the real host asks the X server for it.
    host.Extents = [](HWND w, bool onScreen, a11yabi::Rect *out) {
        const bool dialog = w->parent == nullptr;
        *out = {dialog ? 0 : w->x, dialog ? 0 : w->y, w->cx, w->cy};
        if (onScreen) {
            ++g_placesOnScreen;
            out->x += 1000;
            out->y += 500;
        }
        return true;
    };
    host.Showing = [](HWND) { return true; };
    host.Active = [] { return true; };
    host.Focus = [](HWND c) { return SetFocus(c) != nullptr || GetFocus() == c; };
    host.Replace = ReplaceInModel;
    host.Selection = [](HWND e, std::size_t *s, std::size_t *end) {
        *s = e->selStart;
        *end = e->selEnd;
    };
    host.Select = [](HWND e, std::size_t s, std::size_t end) {
        e->selStart = s;
        e->selEnd = end;
        return true;
    };
    // Every character 10 pixels wide on a line 14 high, from the control's left; on the screen the
    // window stands at 1000,500.
    host.Layout = [](HWND e, bool onScreen, a11yabi::TextLayout *out) {
        const int origin = onScreen ? 1000 : 0;
        out->y = e->y + (onScreen ? 500 : 0);
        out->h = 14;
        out->edges.clear();
        for (std::size_t i = 0; i <= e->text.size(); ++i)
            out->edges.push_back(origin + e->x + 10 * static_cast<int>(i));
        return true;
    };
    host.Copy = [](std::string_view) {};
    host.Paste = [](HWND, std::size_t) { return false; };
    return host;
}

// The dialog and its objects, once for the process: the bridge's tree is the process's own.
struct Published {
    HWND dialog;
    a11yabi::Host host;
    a11yabi::Bridge bridge;
};

Published &Publish()
{
    static Published published = [] {
        HWND dialog = CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CONVERTER), nullptr,
                                         ConverterDlgProc, 0);
        return Published{dialog, ModelHost(dialog), {}};
    }();
    if (a11y::TheTree().host == nullptr) {
        a11y::TheTree().host = &published.host;
        a11y::BuildTree();
    }
    a11y::ConnectEvents(&published.bridge);
    return published;
}

struct TextEvent {
    int position;
    int length;
    std::string text;
    bool operator==(const TextEvent &) const = default;
};

// The signal's handler type fixes the parameters' types.
// NOLINTNEXTLINE(readability-non-const-parameter)
void Record(AtkObject * /*node*/, gint position, gint length, gchar *text, gpointer events)
{
    static_cast<std::vector<TextEvent> *>(events)->push_back({position, length, text});
}

TEST(AccessibleField, TextEventsCarryTheChangedPartInCharacters)
{
    Published &p = Publish();
    HWND hex = GetDlgItem(p.dialog, IDC_HEX);
    AtkObject *node = a11y::NodeOf(hex);
    std::vector<TextEvent> removed;
    std::vector<TextEvent> inserted;
    g_signal_connect(node, "text-remove", G_CALLBACK(Record), &removed);
    g_signal_connect(node, "text-insert", G_CALLBACK(Record), &inserted);
    struct Case {
        std::string before, after;
        std::vector<TextEvent> removed, inserted;
    };
    const Case cases[] = {
        {"12", "123", {}, {{2, 1, "3"}}},
        {"FF", "F", {{1, 1, "F"}}, {}},
        {"255", "5", {{0, 2, "25"}}, {}},
        {"10", "01", {{0, 2, "10"}}, {{0, 2, "01"}}},
        // The euro sign (0x80 in the code page) is one character and three bytes of UTF-8.
        {"a\200", "a\200b", {}, {{2, 1, "b"}}},
        {"\2001", "\20021", {}, {{1, 1, "2"}}},
        {"\200", "", {{0, 1, "\u20ac"}}, {}},
        {"7", "7", {}, {}},
    };
    for (const Case &c : cases) {
        removed.clear();
        inserted.clear();
        hex->text = c.after;
        p.bridge.TextChanged(hex, c.before);
        EXPECT_EQ(removed, c.removed) << "from \"" << c.before << "\" to \"" << c.after << "\"";
        EXPECT_EQ(inserted, c.inserted) << "from \"" << c.before << "\" to \"" << c.after << "\"";
    }
}

TEST(AccessibleField, NamedByTheLabelOnItsRow)
{
    Published &p = Publish();
    for (const auto &[field, name] : {std::pair{IDC_DEC, "DEC:"}, {IDC_HEX, "HEX:"}, {IDC_BIN, "BIN:"}})
        EXPECT_STREQ(atk_object_get_name(a11y::NodeOf(GetDlgItem(p.dialog, field))), name);
    const std::pair<const char *, const char *> mnemonics[] = {
        {"&Undo", "Undo"}, {"Select &All", "Select All"}, {"a&&b", "a&b"}, {"end&", "end"}, {"", ""}};
    for (const auto &[text, plain] : mnemonics)
        EXPECT_EQ(a11y::WithoutMnemonic(text), plain) << text;
}

using Unit = std::tuple<std::string, int, int>;

Unit Take(gchar *text, gint start, gint end)
{
    Unit unit{text, start, end};
    g_free(text);
    return unit;
}

Unit TextAt(AtkObject *field, int offset, AtkTextBoundary boundary, int step)
{
    gint start = -9;
    gint end = -9;
    AtkText *text = ATK_TEXT(field);
    // The older calls, which a screen reader still makes.
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gchar *found = step < 0   ? atk_text_get_text_before_offset(text, offset, boundary, &start, &end)
                   : step > 0 ? atk_text_get_text_after_offset(text, offset, boundary, &start, &end)
                              : atk_text_get_text_at_offset(text, offset, boundary, &start, &end);
    G_GNUC_END_IGNORE_DEPRECATIONS
    return Take(found, start, end);
}

// The older calls, by boundary, read what a screen reader reads a field with: the character, the
// word and the line at, before and after an offset.
TEST(AccessibleField, TextAtBeforeAndAfterAnOffset)
{
    Published &p = Publish();
    HWND hex = GetDlgItem(p.dialog, IDC_HEX);
    AtkObject *field = a11y::NodeOf(hex);
    struct Case {
        std::string text;
        int offset;
        AtkTextBoundary boundary;
        Unit before, at, after;
    };
    const Case cases[] = {
        {"FF", 0, ATK_TEXT_BOUNDARY_CHAR, {"", 0, 0}, {"F", 0, 1}, {"F", 1, 2}},
        {"FF", 1, ATK_TEXT_BOUNDARY_CHAR, {"F", 0, 1}, {"F", 1, 2}, {"", 2, 2}},
        {"FF", 2, ATK_TEXT_BOUNDARY_CHAR, {"F", 1, 2}, {"", 2, 2}, {"", 2, 2}},
        {"FF", 0, ATK_TEXT_BOUNDARY_LINE_START, {"", 0, 0}, {"FF", 0, 2}, {"", 2, 2}},
        // The caret after the last character still stands on the line: a field read on focus.
        {"FF", 2, ATK_TEXT_BOUNDARY_LINE_START, {"", 0, 0}, {"FF", 0, 2}, {"", 2, 2}},
        {"FF", 2, ATK_TEXT_BOUNDARY_LINE_END, {"", 0, 0}, {"FF", 0, 2}, {"", 2, 2}},
        {"FF", 1, ATK_TEXT_BOUNDARY_WORD_START, {"", 0, 0}, {"FF", 0, 2}, {"", 2, 2}},
        {"FF", 2, ATK_TEXT_BOUNDARY_SENTENCE_START, {"", 0, 0}, {"FF", 0, 2}, {"", 2, 2}},
        // Words with spaces: a *_START word takes the spaces after it, a *_END word those before.
        {"12 34", 1, ATK_TEXT_BOUNDARY_WORD_START, {"", 0, 0}, {"12 ", 0, 3}, {"34", 3, 5}},
        {"12 34", 3, ATK_TEXT_BOUNDARY_WORD_START, {"12 ", 0, 3}, {"34", 3, 5}, {"", 5, 5}},
        {"12 34", 2, ATK_TEXT_BOUNDARY_WORD_END, {"", 0, 0}, {"12", 0, 2}, {" 34", 2, 5}},
        {"12 34", 3, ATK_TEXT_BOUNDARY_WORD_END, {"12", 0, 2}, {" 34", 2, 5}, {"", 5, 5}},
        {"", 0, ATK_TEXT_BOUNDARY_CHAR, {"", 0, 0}, {"", 0, 0}, {"", 0, 0}},
        {"", 0, ATK_TEXT_BOUNDARY_LINE_START, {"", 0, 0}, {"", 0, 0}, {"", 0, 0}},
        // An offset out of the text is taken as the nearest place in it.
        {"FF", 3, ATK_TEXT_BOUNDARY_CHAR, {"F", 1, 2}, {"", 2, 2}, {"", 2, 2}},
        {"FF", 9, ATK_TEXT_BOUNDARY_LINE_START, {"", 0, 0}, {"FF", 0, 2}, {"", 2, 2}},
        {"FF", G_MAXINT, ATK_TEXT_BOUNDARY_WORD_END, {"", 0, 0}, {"FF", 0, 2}, {"", 2, 2}},
        // A boundary type that ATK does not define: nothing, at the offset.
        {"FF", 1, static_cast<AtkTextBoundary>(7), {"", 1, 1}, {"", 1, 1}, {"", 1, 1}},
        {"FF", 5, static_cast<AtkTextBoundary>(7), {"", 2, 2}, {"", 2, 2}, {"", 2, 2}},
    };
    for (const Case &c : cases) {
        hex->text = c.text;
        const std::string where =
            "\"" + c.text + "\" at " + std::to_string(c.offset) + " by " + std::to_string(static_cast<int>(c.boundary));
        EXPECT_EQ(TextAt(field, c.offset, c.boundary, -1), c.before) << "before, " << where;
        EXPECT_EQ(TextAt(field, c.offset, c.boundary, 0), c.at) << "at, " << where;
        EXPECT_EQ(TextAt(field, c.offset, c.boundary, 1), c.after) << "after, " << where;
    }

    // Without spaces, the older call and the newer one agree at every offset.
    const std::pair<AtkTextBoundary, AtkTextGranularity> same[] = {
        {ATK_TEXT_BOUNDARY_CHAR, ATK_TEXT_GRANULARITY_CHAR},
        {ATK_TEXT_BOUNDARY_WORD_START, ATK_TEXT_GRANULARITY_WORD},
        {ATK_TEXT_BOUNDARY_LINE_START, ATK_TEXT_GRANULARITY_LINE},
    };
    hex->text = "7FFFFFFF";
    for (const auto &[boundary, granularity] : same) {
        for (int offset = 0; offset <= 8; ++offset) {
            gint start = -9;
            gint end = -9;
            gchar *string = atk_text_get_string_at_offset(ATK_TEXT(field), offset, granularity, &start, &end);
            EXPECT_EQ(TextAt(field, offset, boundary, 0), Take(string, start, end))
                << "at " << offset << " by " << static_cast<int>(boundary);
        }
    }
    // Never NULL, which the bus's fallback for older toolkits would abort on: out of the text the
    // nearest place, and nothing for a granularity that ATK does not define.
    struct StringCase {
        int offset;
        AtkTextGranularity granularity;
        Unit found;
    };
    const StringCase strings[] = {
        {99, ATK_TEXT_GRANULARITY_CHAR, {"", 8, 8}},
        {G_MAXINT, ATK_TEXT_GRANULARITY_PARAGRAPH, {"7FFFFFFF", 0, 8}},
        {3, static_cast<AtkTextGranularity>(5), {"", 3, 3}},
        {99, static_cast<AtkTextGranularity>(7), {"", 8, 8}},
        // ATK answers a negative offset itself, without the field.
        {-1, ATK_TEXT_GRANULARITY_WORD, {"(null)", -1, -1}},
    };
    for (const StringCase &c : strings) {
        gint start = -9;
        gint end = -9;
        gchar *string = atk_text_get_string_at_offset(ATK_TEXT(field), c.offset, c.granularity, &start, &end);
        const Unit found{string != nullptr ? string : "(null)", start, end};
        g_free(string);
        EXPECT_EQ(found, c.found) << "string at " << c.offset << " by " << static_cast<int>(c.granularity);
    }
    // One run without attributes over the whole text, which a screen reader splits the line by.
    gint start = -9;
    gint end = -9;
    EXPECT_EQ(atk_text_get_run_attributes(ATK_TEXT(field), 3, &start, &end), nullptr);
    EXPECT_EQ(std::pair(start, end), std::pair(0, 8));
}

struct HeardKey {
    AtkKeyEventStruct event;
    std::string string;
};

// A listener that keeps what it heard and consumes the keys it is told to.
gint Listen(AtkKeyEventStruct *event, gpointer heard)
{
    auto &keys = *static_cast<std::vector<HeardKey> *>(heard);
    keys.push_back({*event, event->string});
    return event->keyval == 0xFF8D ? TRUE : FALSE; // KP_Enter: the screen reader's own key
}

// Every key reaches every listener, as ATK's key event carries it, with the string GTK gives:
// the text of a visible character or of a key with Control, else the keysym's name.
TEST(AccessibleKeys, EveryListenerHearsEachKeyAndOneConsumingItConsumesIt)
{
    auto *util = static_cast<AtkUtilClass *>(g_type_class_ref(ATK_TYPE_UTIL));
    a11y::InitKeyListeners(util, nullptr);
    std::vector<HeardKey> first;
    std::vector<HeardKey> second;
    const guint one = atk_add_key_event_listener(Listen, &first);
    const guint two = atk_add_key_event_listener(Listen, &second);
    ASSERT_NE(one, two);
    struct Case {
        a11yabi::KeyEvent key;
        std::string string;
        bool consumed;
    };
    const Case cases[] = {
        {{true, 0, '2', 11, 100, "2", "2"}, "2", false},
        {{false, 0, '2', 11, 101, "", "2"}, "2", false},
        {{true, 1, 'A', 38, 102, "A", "A"}, "A", false},
        {{true, 0, 0xFF09, 23, 103, "\t", "Tab"}, "Tab", false},
        {{true, 0, ' ', 65, 104, " ", "space"}, "space", false},
        {{true, 4, 'a', 38, 105, "\001", "a"}, "\001", false},
        {{true, 0, 0xFF8D, 104, 106, "\r", "KP_Enter"}, "KP_Enter", true},
        {{true, 0, 0xE9, 47, 107, "\u00e9", "eacute"}, "\u00e9", false},
    };
    for (const Case &c : cases) {
        first.clear();
        second.clear();
        EXPECT_EQ(a11y::DeliverKey(c.key), c.consumed) << c.key.name;
        ASSERT_EQ(first.size(), 1U) << c.key.name;
        ASSERT_EQ(second.size(), 1U) << c.key.name << ": a consumed key still reaches every listener";
        const AtkKeyEventStruct &heard = first.front().event;
        EXPECT_EQ(heard.type, c.key.press ? ATK_KEY_EVENT_PRESS : ATK_KEY_EVENT_RELEASE) << c.key.name;
        EXPECT_EQ(heard.state, c.key.state) << c.key.name;
        EXPECT_EQ(heard.keyval, c.key.keysym) << c.key.name;
        EXPECT_EQ(heard.keycode, c.key.keycode) << c.key.name;
        EXPECT_EQ(heard.timestamp, c.key.timestamp) << c.key.name;
        EXPECT_EQ(first.front().string, c.string) << c.key.name;
        EXPECT_EQ(heard.length, static_cast<gint>(c.string.size())) << c.key.name;
    }
    atk_remove_key_event_listener(one);
    first.clear();
    second.clear();
    EXPECT_TRUE(a11y::DeliverKey({true, 0, 0xFF8D, 104, 108, "\r", "KP_Enter"}));
    EXPECT_TRUE(first.empty()) << "a removed listener hears nothing";
    EXPECT_EQ(second.size(), 1U);
    atk_remove_key_event_listener(two);
    EXPECT_FALSE(a11y::DeliverKey({true, 0, 0xFF8D, 104, 109, "\r", "KP_Enter"})) << "no listener, nothing consumed";
}

struct StateEvent {
    AtkObject *node;
    std::string state;
    bool on;
    bool operator==(const StateEvent &) const = default;
};

// NOLINTNEXTLINE(readability-non-const-parameter)
void RecordState(AtkObject *node, gchar *state, gboolean on, gpointer events)
{
    static_cast<std::vector<StateEvent> *>(events)->push_back({node, state, on != FALSE});
}

bool Has(AtkObject *node, AtkStateType state)
{
    AtkStateSet *states = atk_object_ref_state_set(node);
    const bool has = atk_state_set_contains_state(states, state) != FALSE;
    g_object_unref(states);
    return has;
}

// The menu, in a window of its own that is the active one while it is open, takes the keyboard
// from the field; the highlighted item is focused and selected as it moves; closing gives the
// keyboard back to the field and the activation back to the dialog. Each step says so with state
// changes.
TEST(AccessibleMenu, TheHighlightedItemHasTheKeyboardAndClosingReturnsItToTheField)
{
    Published &p = Publish();
    HWND dec = GetDlgItem(p.dialog, IDC_DEC);
    HWND hex = GetDlgItem(p.dialog, IDC_HEX);
    p.bridge.Activated(true);
    p.bridge.FocusMoved(dec);
    AtkObject *field = a11y::NodeOf(dec);
    std::vector<StateEvent> events;
    const auto watch = [&events](AtkObject *node) {
        g_signal_connect(node, "state-change", G_CALLBACK(RecordState), &events);
    };
    watch(field);
    AtkObject *dialog = a11y::TheTree().dialog;
    watch(dialog);
    p.bridge.MenuOpened(dec, {{"", true, {}}, {"&Undo", false, {}}, {"Cu&t", true, {}}, {"&Copy", true, {}}});
    AtkObject *window = a11y::TheTree().menuWindow;
    AtkObject *menu = a11y::TheTree().menu;
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(atk_object_get_role(window), ATK_ROLE_WINDOW);
    EXPECT_EQ(atk_object_get_parent(window), a11y::TheTree().application);
    EXPECT_EQ(atk_object_get_parent(menu), window);
    EXPECT_TRUE(Has(window, ATK_STATE_ACTIVE) && !Has(dialog, ATK_STATE_ACTIVE)) << "the menu's window is active";
    EXPECT_EQ(events, (std::vector<StateEvent>{{dialog, "active", false}, {field, "focused", false}}));
    const std::vector<AtkObject *> items = a11y::DataOf(menu).children;
    ASSERT_EQ(items.size(), 3U);
    watch(menu);
    for (AtkObject *item : items)
        watch(item);
    EXPECT_TRUE(Has(menu, ATK_STATE_FOCUSED)) << "the menu has the keyboard as it opens";
    EXPECT_FALSE(Has(field, ATK_STATE_FOCUSED));

    struct Step {
        int highlight;
        std::vector<StateEvent> events;
    };
    const Step steps[] = {
        {1, {{menu, "focused", false}, {items[1], "selected", true}, {items[1], "focused", true}}},
        {2,
         {{items[1], "selected", false},
          {items[1], "focused", false},
          {items[2], "selected", true},
          {items[2], "focused", true}}},
        {2, {}},
        {-1, {{items[2], "selected", false}, {items[2], "focused", false}, {menu, "focused", true}}},
        {0, {{menu, "focused", false}, {items[0], "selected", true}, {items[0], "focused", true}}},
        {7, {{items[0], "selected", false}, {items[0], "focused", false}, {menu, "focused", true}}},
    };
    for (const Step &step : steps) {
        events.clear();
        p.bridge.MenuHighlighted(step.highlight);
        EXPECT_EQ(events, step.events) << "highlight " << step.highlight;
        for (std::size_t i = 0; i < items.size(); ++i) {
            const bool on = static_cast<int>(i) == step.highlight;
            EXPECT_EQ(Has(items[i], ATK_STATE_FOCUSED), on) << "item " << i << ", highlight " << step.highlight;
            EXPECT_EQ(Has(items[i], ATK_STATE_SELECTED), on) << "item " << i << ", highlight " << step.highlight;
        }
    }
    // The focus that the dialog manager moves meanwhile is announced when the menu closes.
    p.bridge.MenuHighlighted(1);
    SetFocus(hex);
    p.bridge.FocusMoved(hex);
    events.clear();
    watch(a11y::NodeOf(hex));
    watch(window);
    p.bridge.MenuClosed();
    const std::vector<StateEvent> closing{{items[1], "focused", false},
                                          {window, "active", false},
                                          {a11y::NodeOf(hex), "focused", true},
                                          {dialog, "active", true}};
    std::vector<StateEvent> focusEvents;
    for (const StateEvent &e : events) {
        if (e.state == "focused" || e.state == "active")
            focusEvents.push_back(e);
    }
    EXPECT_EQ(focusEvents, closing);
    EXPECT_EQ(a11y::TheTree().menu, nullptr);
    EXPECT_EQ(a11y::TheTree().menuWindow, nullptr);
    EXPECT_TRUE(Has(dialog, ATK_STATE_ACTIVE));
    EXPECT_TRUE(Has(a11y::NodeOf(hex), ATK_STATE_FOCUSED));
    EXPECT_FALSE(Has(field, ATK_STATE_FOCUSED));
}

// Only the field with the keyboard reports a selection and caret events: braille follows them.
TEST(AccessibleField, OnlyTheFocusedFieldReportsItsSelection)
{
    Published &p = Publish();
    HWND dec = GetDlgItem(p.dialog, IDC_DEC);
    HWND hex = GetDlgItem(p.dialog, IDC_HEX);
    SetFocus(dec);
    p.bridge.FocusMoved(dec);
    hex->text = "FF";
    hex->selStart = 0;
    hex->selEnd = 2;
    dec->text = "255";
    dec->selStart = 1;
    dec->selEnd = 3;
    int caretEvents = 0;
    const auto count = +[](AtkObject *, gint, gpointer n) { ++*static_cast<int *>(n); };
    g_signal_connect(a11y::NodeOf(hex), "text-caret-moved", G_CALLBACK(count), &caretEvents);
    g_signal_connect(a11y::NodeOf(dec), "text-caret-moved", G_CALLBACK(count), &caretEvents);
    p.bridge.CaretMoved(hex);
    EXPECT_EQ(caretEvents, 0) << "no caret event from HEX without the keyboard";
    EXPECT_EQ(atk_text_get_n_selections(ATK_TEXT(a11y::NodeOf(hex))), 0);
    EXPECT_EQ(atk_text_get_n_selections(ATK_TEXT(a11y::NodeOf(dec))), 1);
    p.bridge.CaretMoved(dec);
    EXPECT_EQ(caretEvents, 1);
    SetFocus(hex);
    p.bridge.FocusMoved(hex);
    EXPECT_EQ(caretEvents, 2) << "HEX tells its caret when it gets the keyboard";
    EXPECT_EQ(atk_text_get_n_selections(ATK_TEXT(a11y::NodeOf(hex))), 1);
    EXPECT_EQ(atk_text_get_n_selections(ATK_TEXT(a11y::NodeOf(dec))), 0);
}

using Box = std::vector<int>;

Box BoxOf(const AtkTextRectangle &r)
{
    return {r.x, r.y, r.width, r.height};
}

// Where the characters are, from the host's one layout of the line (10 pixels a character here):
// whatever offsets or points a client names, the answer is cut to the text, and a coordinate or
// clip type that ATK does not define finds nothing.
TEST(AccessibleField, GeometryComesFromOneLayoutOfTheLine)
{
    Published &p = Publish();
    HWND hex = GetDlgItem(p.dialog, IDC_HEX);
    AtkText *field = ATK_TEXT(a11y::NodeOf(hex));
    hex->text = "12345";
    const int x = hex->x;
    const int y = hex->y;
    const Box none{-1, -1, -1, -1};
    const auto coords = [](int type) { return static_cast<AtkCoordType>(type); };

    struct ExtentsCase {
        int start, end; // a character's extents where end is -2
        AtkCoordType coords;
        Box box;
    };
    const ExtentsCase extents[] = {
        {0, 5, ATK_XY_WINDOW, {x, y, 50, 14}},
        {1, 3, ATK_XY_SCREEN, {1000 + x + 10, 500 + y, 20, 14}},
        {0, G_MAXINT, ATK_XY_PARENT, {x, y, 50, 14}},
        {4, G_MAXINT, ATK_XY_WINDOW, {x + 40, y, 10, 14}},
        {5, 9, ATK_XY_WINDOW, none},
        {G_MAXINT - 1, G_MAXINT, ATK_XY_SCREEN, none},
        {2, 3, coords(3), none},
        {4, -2, ATK_XY_WINDOW, {x + 40, y, 10, 14}},
        {0, -2, ATK_XY_SCREEN, {1000 + x, 500 + y, 10, 14}},
        // No character: ATK turns the width of -1 around.
        {5, -2, ATK_XY_WINDOW, {-2, -1, 1, -1}},
        {G_MAXINT, -2, ATK_XY_SCREEN, {-2, -1, 1, -1}},
        {0, -2, coords(3), {-2, -1, 1, -1}},
    };
    for (const ExtentsCase &c : extents) {
        AtkTextRectangle r{-9, -9, -9, -9};
        if (c.end == -2)
            atk_text_get_character_extents(field, c.start, &r.x, &r.y, &r.width, &r.height, c.coords);
        else
            atk_text_get_range_extents(field, c.start, c.end, c.coords, &r);
        EXPECT_EQ(BoxOf(r), c.box) << c.start << ".." << c.end << " in " << static_cast<int>(c.coords);
    }

    struct PointCase {
        int px, py;
        AtkCoordType coords;
        int offset;
    };
    const PointCase points[] = {
        {x + 25, y + 7, ATK_XY_WINDOW, 2},       {x, y, ATK_XY_WINDOW, 0},
        {x + 49, y + 13, ATK_XY_WINDOW, 4},      {1000 + x + 45, 500 + y + 13, ATK_XY_SCREEN, 4},
        {x + 50, y, ATK_XY_WINDOW, -1},          {x - 1, y, ATK_XY_WINDOW, -1},
        {x + 5, y + 14, ATK_XY_WINDOW, -1},      {x + 5, y - 1, ATK_XY_WINDOW, -1},
        {x + 5, y + 5, coords(3), -1},           {G_MAXINT, G_MAXINT, ATK_XY_WINDOW, -1},
        {G_MININT, G_MININT, ATK_XY_SCREEN, -1},
    };
    for (const PointCase &c : points)
        EXPECT_EQ(atk_text_get_offset_at_point(field, c.px, c.py, c.coords), c.offset)
            << c.px << "," << c.py << " in " << static_cast<int>(c.coords);

    using Found = std::tuple<int, int, std::string, Box>;
    struct RangesCase {
        AtkTextRectangle rect;
        AtkCoordType coords;
        AtkTextClipType xClip, yClip;
        std::vector<Found> ranges;
    };
    const Found all{0, 5, "12345", {x, y, 50, 14}};
    const RangesCase ranges[] = {
        {{x - 5, y - 5, 100, 30}, ATK_XY_WINDOW, ATK_TEXT_CLIP_NONE, ATK_TEXT_CLIP_NONE, {all}},
        {{1000 + x, 500 + y, 50, 14},
         ATK_XY_SCREEN,
         ATK_TEXT_CLIP_BOTH,
         ATK_TEXT_CLIP_BOTH,
         {{0, 5, "12345", {1000 + x, 500 + y, 50, 14}}}},
        // Characters 1 and 3 lie partly in [15, 35]: a clipped side holds only whole ones.
        {{x + 15, y, 20, 14},
         ATK_XY_WINDOW,
         ATK_TEXT_CLIP_NONE,
         ATK_TEXT_CLIP_NONE,
         {{1, 4, "234", {x + 10, y, 30, 14}}}},
        {{x + 15, y, 20, 14},
         ATK_XY_WINDOW,
         ATK_TEXT_CLIP_BOTH,
         ATK_TEXT_CLIP_NONE,
         {{2, 3, "3", {x + 20, y, 10, 14}}}},
        {{x + 15, y, 20, 14},
         ATK_XY_WINDOW,
         ATK_TEXT_CLIP_MIN,
         ATK_TEXT_CLIP_NONE,
         {{2, 4, "34", {x + 20, y, 20, 14}}}},
        {{x + 15, y, 20, 14},
         ATK_XY_WINDOW,
         ATK_TEXT_CLIP_MAX,
         ATK_TEXT_CLIP_NONE,
         {{1, 3, "23", {x + 10, y, 20, 14}}}},
        {{x + 15, y + 2, 20, 10}, ATK_XY_WINDOW, ATK_TEXT_CLIP_NONE, ATK_TEXT_CLIP_BOTH, {}},
        {{x + 500, y, 20, 14}, ATK_XY_WINDOW, ATK_TEXT_CLIP_NONE, ATK_TEXT_CLIP_NONE, {}},
        // Sums past the int's range.
        {{G_MININT, G_MININT, G_MAXINT, G_MAXINT}, ATK_XY_WINDOW, ATK_TEXT_CLIP_NONE, ATK_TEXT_CLIP_NONE, {}},
        {{0, 0, G_MAXINT, G_MAXINT}, ATK_XY_WINDOW, ATK_TEXT_CLIP_BOTH, ATK_TEXT_CLIP_BOTH, {all}},
        {{x - 5, y - 5, 100, 30}, coords(3), ATK_TEXT_CLIP_NONE, ATK_TEXT_CLIP_NONE, {}},
    };
    for (const RangesCase &c : ranges) {
        AtkTextRectangle rect = c.rect;
        AtkTextRange **list = atk_text_get_bounded_ranges(field, &rect, c.coords, c.xClip, c.yClip);
        std::vector<Found> found;
        for (AtkTextRange **r = list; r != nullptr && *r != nullptr; ++r)
            found.emplace_back((*r)->start_offset, (*r)->end_offset, (*r)->content, BoxOf((*r)->bounds));
        atk_text_free_ranges(list);
        EXPECT_EQ(found, c.ranges) << BoxOf(c.rect)[0] << "," << BoxOf(c.rect)[1] << " " << BoxOf(c.rect)[2] << "x"
                                   << BoxOf(c.rect)[3] << " clip " << c.xClip << "/" << c.yClip;
    }
}

// The control under a point on the screen is the one under the same point in the window, found
// with the window's place asked for once, however many controls there are.
TEST(AccessibleDialog, TheControlAtAPointOnTheScreenCostsOnePlace)
{
    Published &p = Publish();
    HWND dec = GetDlgItem(p.dialog, IDC_DEC);
    HWND label = GetDlgItem(p.dialog, IDC_HEX_LABEL);
    auto *dialog = ATK_COMPONENT(a11y::NodeOf(p.dialog));
    const auto inWindow = [dialog](int x, int y) {
        AtkObject *found = atk_component_ref_accessible_at_point(dialog, x, y, ATK_XY_WINDOW);
        if (found != nullptr)
            g_object_unref(found); // the tree keeps it
        return found;
    };
    struct Case {
        int x, y; // on the screen
        AtkObject *found;
    };
    const Case cases[] = {
        {1000 + dec->x + 1, 500 + dec->y + 1, inWindow(dec->x + 1, dec->y + 1)},
        {1000 + label->x + 1, 500 + label->y + 1, a11y::NodeOf(label)},
        {995, 495, nullptr},
        // Moved into the window, the point leaves the int's range.
        {G_MININT, G_MININT, nullptr},
    };
    for (const Case &c : cases) {
        g_placesOnScreen = 0;
        AtkObject *found = atk_component_ref_accessible_at_point(dialog, c.x, c.y, ATK_XY_SCREEN);
        EXPECT_EQ(found, c.found) << c.x << "," << c.y;
        EXPECT_LE(g_placesOnScreen, 1) << c.x << "," << c.y;
        if (found != nullptr)
            g_object_unref(found);
    }
}

// Once the dialog has ended, every call is refused and changes nothing.
TEST(AccessibleField, EveryCallOnAnEndedDialogIsRefused)
{
    Published &p = Publish();
    HWND dec = GetDlgItem(p.dialog, IDC_DEC);
    AtkObject *field = a11y::NodeOf(dec);
    AtkObject *dialog = a11y::NodeOf(p.dialog);
    atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(field), "12");
    ASSERT_EQ(dec->text, "12") << "an edit before the end";
    p.bridge.Ending();

    gchar *text = atk_text_get_text(ATK_TEXT(field), 0, -1);
    EXPECT_STREQ(text, "");
    g_free(text);
    EXPECT_EQ(atk_text_get_character_count(ATK_TEXT(field)), -1);
    EXPECT_EQ(atk_text_get_caret_offset(ATK_TEXT(field)), -1);
    EXPECT_FALSE(atk_text_set_caret_offset(ATK_TEXT(field), 1));
    EXPECT_FALSE(atk_component_grab_focus(ATK_COMPONENT(field)));
    gint x = 0;
    gint y = 0;
    gint w = 0;
    gint h = 0;
    atk_component_get_extents(ATK_COMPONENT(field), &x, &y, &w, &h, ATK_XY_SCREEN);
    EXPECT_EQ(std::vector({x, y, w, h}), std::vector({-1, -1, -1, -1}));
    atk_editable_text_set_text_contents(ATK_EDITABLE_TEXT(field), "99");
    gint position = 0;
    atk_editable_text_insert_text(ATK_EDITABLE_TEXT(field), "9", 1, &position);
    atk_editable_text_delete_text(ATK_EDITABLE_TEXT(field), 0, -1);
    EXPECT_EQ(dec->text, "12");
    EXPECT_EQ(atk_object_get_n_accessible_children(dialog), 0);
    EXPECT_EQ(atk_object_ref_accessible_child(dialog, 0), nullptr);
    EXPECT_EQ(atk_object_get_n_accessible_children(a11y::TheTree().application), 0);
    for (AtkObject *node : {field, dialog}) {
        AtkStateSet *states = atk_object_ref_state_set(node);
        EXPECT_TRUE(atk_state_set_contains_state(states, ATK_STATE_DEFUNCT));
        EXPECT_FALSE(atk_state_set_contains_state(states, ATK_STATE_SHOWING));
        g_object_unref(states);
    }
}

} // namespace
