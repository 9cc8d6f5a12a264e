// The window's X selections and drops as another program on the same display meets them: a second
// X client asks for what the program copied, owns what the program pastes (honestly or not), and
// drags text onto a field. Both clients run in this thread: the program's events are handled
// while the other client waits for its answers.
// GoogleTest first: Xlib's headers define macros (None, Bool) that its names collide with.
#include <gtest/gtest.h>

#include "platform/fltk/dialog_window.h"
#include "platform/fltk/x11/selection_owner.h"
#include "tests/dialog/fields.h"
#include "tests/dialog/user.h"
#include "tests/fltk/user_fltk.h"
#include "tests/fltk/x_keys.h"

#include <FL/Fl.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const bool kFontPinned = setenv("FONTCONFIG_FILE", ZAHLIX_FONTS_CONF, 1) == 0;

// What a SelectionNotify said, and what the property it named held.
struct Answer {
    XSelectionEvent notify{};
    Atom type = None;
    int format = 0;
    std::string bytes;       // format 8
    std::vector<long> items; // format 32
};

// Another X client with a window of its own.
class OtherClient {
public:
    OtherClient() : m_display(XOpenDisplay(nullptr))
    {
        if (m_display == nullptr)
            return;
        m_window = XCreateSimpleWindow(m_display, DefaultRootWindow(m_display), 0, 0, 1, 1, 0, 0, 0);
        XSelectInput(m_display, m_window, PropertyChangeMask);
        XSync(m_display, False);
    }
    ~OtherClient()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    OtherClient(const OtherClient &) = delete;
    OtherClient &operator=(const OtherClient &) = delete;

    Display *display() const { return m_display; }
    Window window() const { return m_window; }
    Atom A(const char *name) const { return XInternAtom(m_display, name, False); }

    // Handles the program's events and hands each of this client's to `each` until it returns
    // true or the time is up; `tick` runs before each round, and also ends the wait with true. Records the longest time
    // that the program took for its events.
    bool Pump(const std::function<bool(const XEvent &)> &each, std::chrono::milliseconds limit = 2s,
              const std::function<bool()> &tick = {})
    {
        const auto deadline = Clock::now() + limit;
        for (;;) {
            if (tick && tick())
                return true;
            const auto start = Clock::now();
            user::Settle();
            longestSettle = std::max(longestSettle, Clock::now() - start);
            while (XPending(m_display) > 0) {
                XEvent event{};
                XNextEvent(m_display, &event);
                if (each(event))
                    return true;
            }
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(5ms);
        }
    }

    // The X server's time now, from a property change of this client's window.
    Time ServerTime()
    {
        const Atom property = A("ZAHLIX_TEST_CLOCK");
        XChangeProperty(m_display, m_window, property, XA_STRING, 8, PropModeAppend, nullptr, 0);
        Time time = CurrentTime;
        Pump([&](const XEvent &e) {
            time = e.xproperty.time;
            return e.type == PropertyNotify && e.xproperty.atom == property;
        });
        return time;
    }

    Answer Read(Window window, Atom property) const
    {
        Answer answer;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, window, property, 0, 1 << 20, True, AnyPropertyType, &answer.type,
                               &answer.format, &count, &after, &data) == Success &&
            data != nullptr) {
            if (answer.format == 8)
                answer.bytes.assign(reinterpret_cast<const char *>(data), count);
            else if (answer.format == 32)
                answer.items.assign(reinterpret_cast<const long *>(data), reinterpret_cast<const long *>(data) + count);
        }
        if (data != nullptr)
            XFree(data);
        return answer;
    }

    // Asks the owner of the selection for the target; the notify's target is 0 without an answer.
    Answer Ask(Atom selection, Atom target, Atom property)
    {
        XConvertSelection(m_display, selection, target, property, m_window, CurrentTime);
        XFlush(m_display);
        XSelectionEvent notify{};
        Pump([&](const XEvent &e) {
            notify = e.xselection;
            return e.type == SelectionNotify;
        });
        if (notify.type != SelectionNotify)
            return {};
        Answer answer = notify.property != None ? Read(m_window, notify.property) : Answer{};
        answer.notify = notify;
        return answer;
    }

    std::string Name(Atom atom) const
    {
        if (atom == None)
            return "None";
        char *name = XGetAtomName(m_display, atom);
        std::string text = name != nullptr ? name : "?";
        if (name != nullptr)
            XFree(name);
        return text;
    }

    Clock::duration longestSettle{};

private:
    Display *m_display;
    Window m_window = 0;
};

// Runs the scenario on the program's window and ends the program with Escape, also after a
// scenario that an assertion cut short.
void Play(const user::Scenario &scenario)
{
    ASSERT_TRUE(kFontPinned);
    const auto run = user::RunProgram([&](HWND hDlg) {
        scenario(hDlg);
        user::Press(user::Key::Escape);
    });
    EXPECT_TRUE(run.scenarioRan);
    EXPECT_EQ(run.result, 0);
}

// The text the fields copy below: characters of Latin-1, of 1252 beyond it, and ASCII.
constexpr const char *kCopiedUtf8 = "\xC3\xA9\xE2\x82\xAC"
                                    "5";

TEST(SelectionOwner, AnswersEachTargetAsAsked)
{
    const struct {
        const char *target;
        const char *type; // nullptr: refused
        std::string bytes;
    } rows[] = {
        {"UTF8_STRING", "UTF8_STRING", kCopiedUtf8},
        {"TEXT", "UTF8_STRING", kCopiedUtf8},
        {"text/plain;charset=utf-8", "UTF8_STRING", kCopiedUtf8},
        {"text/plain", "UTF8_STRING", kCopiedUtf8},
        {"STRING", "STRING", "\xE9?5"},
        {"text/html", nullptr, ""},
        {"image/png", nullptr, ""},
        {"COMPOUND_TEXT", nullptr, ""},
        {"SAVE_TARGETS", nullptr, ""},
    };
    Play([&](HWND /*hDlg*/) {
        OtherClient other;
        ASSERT_NE(other.display(), nullptr);
        xkeys::TypeUtf8(fl_display, kCopiedUtf8);
        user::Settle();
        const Time before = other.ServerTime();
        xkeys::Tap(fl_display, XK_a, xkeys::kControl);
        xkeys::Tap(fl_display, XK_c, xkeys::kControl);
        user::Settle();
        const Time after = other.ServerTime();
        const Atom clipboard = other.A("CLIPBOARD");
        ASSERT_NE(XGetSelectionOwner(other.display(), clipboard), None);
        const Atom property = other.A("ZAHLIX_TEST_ANSWER");

        for (const auto &row : rows) {
            const Answer answer = other.Ask(clipboard, other.A(row.target), property);
            EXPECT_EQ(other.Name(answer.notify.target), row.target) << "the notify names the target asked for";
            if (row.type == nullptr) {
                EXPECT_EQ(answer.notify.property, None) << row.target << " is refused";
                continue;
            }
            EXPECT_EQ(answer.notify.property, property) << row.target;
            EXPECT_EQ(other.Name(answer.type), row.type) << row.target;
            EXPECT_EQ(answer.format, 8) << row.target;
            EXPECT_EQ(answer.bytes, row.bytes) << row.target;
        }

        const Answer targets = other.Ask(clipboard, other.A("TARGETS"), property);
        std::vector<std::string> names;
        for (const long atom : targets.items)
            names.push_back(other.Name(static_cast<Atom>(atom)));
        std::sort(names.begin(), names.end());
        EXPECT_EQ(other.Name(targets.type), "ATOM");
        EXPECT_EQ(names, (std::vector<std::string>{"MULTIPLE", "STRING", "TARGETS", "TEXT", "TIMESTAMP", "UTF8_STRING",
                                                   "text/plain", "text/plain;charset=utf-8"}));

        const Answer timestamp = other.Ask(clipboard, other.A("TIMESTAMP"), property);
        EXPECT_EQ(other.Name(timestamp.type), "INTEGER");
        ASSERT_EQ(timestamp.items.size(), 1U);
        const auto taken = static_cast<Time>(timestamp.items[0]);
        EXPECT_TRUE(taken >= before && taken <= after) << before << " <= " << taken << " <= " << after;

        // MULTIPLE: each pair on its own; one that fails has its property replaced by None.
        const Atom p1 = other.A("ZAHLIX_TEST_P1");
        const Atom p2 = other.A("ZAHLIX_TEST_P2");
        const Atom p3 = other.A("ZAHLIX_TEST_P3");
        const std::vector<long> pairs = {static_cast<long>(other.A("UTF8_STRING")),
                                         static_cast<long>(p1),
                                         static_cast<long>(other.A("text/html")),
                                         static_cast<long>(p2),
                                         static_cast<long>(XA_STRING),
                                         static_cast<long>(p3),
                                         static_cast<long>(other.A("MULTIPLE")),
                                         static_cast<long>(p2),
                                         static_cast<long>(other.A("TARGETS")),
                                         None};
        XChangeProperty(other.display(), other.window(), property, other.A("ATOM_PAIR"), 32, PropModeReplace,
                        reinterpret_cast<const unsigned char *>(pairs.data()), static_cast<int>(pairs.size()));
        const Answer multiple = other.Ask(clipboard, other.A("MULTIPLE"), property);
        EXPECT_EQ(other.Name(multiple.notify.target), "MULTIPLE");
        EXPECT_EQ(multiple.notify.property, property);
        std::vector<long> expected = pairs;
        expected[3] = None;
        expected[7] = None;
        EXPECT_EQ(multiple.items, expected);
        EXPECT_EQ(other.Read(other.window(), p1).bytes, kCopiedUtf8);
        EXPECT_EQ(other.Read(other.window(), p3).bytes, "\xE9?5");
        // MULTIPLE without its list of pairs is refused.
        EXPECT_EQ(other.Ask(clipboard, other.A("MULTIPLE"), property).notify.property, None);

        // A requestor of before ICCCM 2 names no property: the answer is in the target's.
        const Answer old = other.Ask(clipboard, other.A("UTF8_STRING"), None);
        EXPECT_EQ(old.notify.property, other.A("UTF8_STRING"));
        EXPECT_EQ(old.bytes, kCopiedUtf8);
    });
}

TEST(SelectionOwner, StringIsLatin1)
{
    const struct {
        std::string utf8, latin1;
    } rows[] = {
        {"255", "255"},
        {"\xC3\xA9\xC3\xBF", "\xE9\xFF"},
        {"\xE2\x82\xAC\xE6\x97\xA5", "??"},
        {"", ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(fltkhost::Latin1Of(row.utf8), row.latin1) << row.utf8;
}

} // namespace
