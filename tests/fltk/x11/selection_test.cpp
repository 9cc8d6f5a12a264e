// The window's X selections and drops as another program on the same display meets them: a second
// X client asks for what the program copied, owns what the program pastes (honestly or not), and
// drags text onto a field. Both clients run in this thread: the program's events are handled
// while the other client waits for its answers.
// GoogleTest first: Xlib's headers define macros (None, Bool) that its names collide with.
#include <gtest/gtest.h>

#include "platform/fltk/dialog_window.h"
#include "platform/fltk/x11/selection/owner.h"
#include "platform/fltk/x11/selection/paste.h"
#include "platform/fltk/x11/selection/pasted_text.h"
#include "tests/dialog/fields.h"
#include "tests/dialog/user.h"
#include "tests/fltk/user_fltk.h"
#include "tests/fltk/x_keys.h"

#include <FL/Fl.H>
#include <FL/Fl_Input.H>
#include <FL/x.H>
#include <X11/Xatom.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xfixes.h>
#include <X11/keysym.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <utility>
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

    // The property's type and items; `remove` deletes it, as a requestor does with an answer.
    Answer Read(Window window, Atom property, bool remove = true) const
    {
        Answer answer;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char *data = nullptr;
        if (XGetWindowProperty(m_display, window, property, 0, 1 << 20, remove ? True : False, AnyPropertyType,
                               &answer.type, &answer.format, &count, &after, &data) == Success &&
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
        names.reserve(targets.items.size());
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
        // Another program's word that the clipboard was taken at another time changes nothing.
        int xfixesEvent = 0;
        int xfixesError = 0;
        ASSERT_TRUE(XFixesQueryExtension(other.display(), &xfixesEvent, &xfixesError));
        const ::Window owner = XGetSelectionOwner(other.display(), clipboard);
        XEvent forgedChange{};
        auto &change = reinterpret_cast<XFixesSelectionNotifyEvent &>(forgedChange);
        change.type = xfixesEvent + XFixesSelectionNotify;
        change.send_event = True;
        change.window = owner;
        change.selection = clipboard;
        change.selection_timestamp = 4242;
        XSendEvent(other.display(), owner, False, NoEventMask, &forgedChange);
        XSync(other.display(), False);
        user::Settle();
        EXPECT_EQ(other.Ask(clipboard, other.A("TIMESTAMP"), property).items, timestamp.items);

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

        // A request that another program sends as an event, naming the window's own title, is
        // not answered: only the X server makes requests.
        const ::Window window = fl_xid(user::ShownDialogWindow());
        XEvent forged{};
        forged.xselectionrequest = {SelectionRequest,
                                    0,
                                    True,
                                    other.display(),
                                    XGetSelectionOwner(other.display(), clipboard),
                                    window,
                                    clipboard,
                                    other.A("UTF8_STRING"),
                                    other.A("WM_NAME"),
                                    CurrentTime};
        XSendEvent(other.display(), window, False, NoEventMask, &forged);
        XSync(other.display(), False);
        user::Settle();
        EXPECT_EQ(other.Read(window, other.A("WM_NAME"), false).bytes, "Zahlix");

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

// What the pastes below do not show: line ends, sequences cut short or too long, Latin-1's C1 bytes.
TEST(PastedText, IsTextOrNothing)
{
    using enum fltkhost::TextEncoding;
    const struct {
        std::string bytes;
        fltkhost::TextEncoding encoding;
        std::optional<std::string> text;
    } rows[] = {
        {"\xE2\x82\xAC\r\n1\r", Utf8, "\xE2\x82\xAC\n1\n"},
        {"1\xE2\x82", Utf8, std::nullopt},
        {"\xC0\xB1", Utf8, std::nullopt},
        {"\x85", Utf8, std::nullopt},
        {"\xFF\x85", Latin1, "\xC3\xBF\xC2\x85"},
        {"", Utf8, ""},
    };
    for (const auto &row : rows)
        EXPECT_EQ(fltkhost::PastedText(row.bytes, row.encoding), row.text) << testing::PrintToString(row.bytes);
}

// A window manager that died left its check window's id on the root, which FLTK reads when the
// window takes the focus: with no window manager, at the start.
TEST(XErrors, CheckWindowOfADeadWindowManagerEndsNothing)
{
    OtherClient other;
    ASSERT_NE(other.display(), nullptr);
    const ::Window root = DefaultRootWindow(other.display());
    const auto gone = static_cast<long>(XCreateSimpleWindow(other.display(), root, 0, 0, 1, 1, 0, 0, 0));
    XDestroyWindow(other.display(), static_cast<::Window>(gone));
    const Atom check = other.A("_NET_SUPPORTING_WM_CHECK");
    XChangeProperty(other.display(), root, check, XA_WINDOW, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char *>(&gone), 1);
    XSync(other.display(), False);
    Play([](HWND hDlg) {
        user::Type("255");
        EXPECT_EQ(FieldText(hDlg, IDC_HEX), "FF");
    });
    XDeleteProperty(other.display(), root, check);
    XSync(other.display(), False);
}

fltkhost::DialogWindow &ShownWindow()
{
    return *user::ShownDialogWindow();
}

Fl_Input &Input(HWND hDlg, int id)
{
    return *static_cast<Fl_Input *>(ShownWindow().WidgetOf(GetDlgItem(hDlg, id)));
}

// What the user does while a paste runs: types "1", moves on to HEX with Tab and types "1" there,
// or pastes again, which the owner answers at once with "5". Or pastes again once the first paste
// must have been given up, which the owner answers with "5" and then goes on with the first
// transfer in its property; or pastes again, which the owner refuses and then answers all the same.
enum class Meanwhile { TypeOne, TabThenOne, PasteAgain, PasteAgainLate, PasteAgainRefused };

// How an owner of the clipboard answers a paste: the list of targets, then the text, directly or
// in pieces (INCR), as an honest owner does or as a careless or hostile one might.
struct OwnerBehaviour {
    const char *name;
    int targetsFormat;          // of a list of atoms
    bool incr;                  // the text in pieces
    int incrFormat;             // of the INCR property, which announces the size
    std::vector<long> incrSize; // its items (format 32) or bytes (format 8)
    std::vector<std::string> pieces;
    bool endsTransfer;        // an empty piece after the last
    std::size_t endlessPiece; // > 0: pieces of this size for as long as they are asked for
    bool textAsAtoms;         // the text answered as a list of atoms
    const char *expected;     // DEC afterwards: "7" typed, the paste at the caret, "1" typed while it runs
    const char *textType = "UTF8_STRING";
    const char *answerTarget = nullptr;       // the notify names another target than the one asked for
    const char *answerSelection = nullptr;    // or another selection
    Meanwhile meanwhile = Meanwhile::TypeOne; // else the pieces come only once the user has acted
};

OwnerBehaviour SlowPaste(const char *name, Meanwhile meanwhile, const char *expected)
{
    OwnerBehaviour row{name, 32, true, 32, {2}, {"12"}, true, 0, false, expected};
    row.meanwhile = meanwhile;
    return row;
}

class HostileOwner : public testing::TestWithParam<OwnerBehaviour> {};

void PrintTo(const OwnerBehaviour &param, std::ostream *out)
{
    *out << param.name;
}

// Answers the program's requests for the clipboard as the row says, and acts as the user while the
// paste runs: the program handles the keys before or after the paste, never drops them, and the
// fields show one number whatever comes.
TEST_P(HostileOwner, PasteEndsInBoundedTimeAndKeepsOtherEvents)
{
    const OwnerBehaviour &row = GetParam();
    Play([&](HWND hDlg) {
        OtherClient other;
        ASSERT_NE(other.display(), nullptr);
        user::Type("7");
        Display *d = other.display();
        XSetSelectionOwner(d, other.A("CLIPBOARD"), other.window(), CurrentTime);
        XSync(d, False);
        xkeys::Tap(fl_display, XK_v, xkeys::kControl);
        bool typed = false;
        bool pieceAsked = false; // while the row holds its pieces back
        int textRequests = 0;
        std::size_t piece = 0;
        std::optional<XSelectionRequestEvent> incr;
        const auto reply = [&](const XSelectionRequestEvent &request, Atom type, int format, const void *data,
                               int count) {
            if (request.property != None) // else a refusal
                XChangeProperty(d, request.requestor, request.property, type, format, PropModeReplace,
                                static_cast<const unsigned char *>(data), count);
            const bool text = request.target != other.A("TARGETS");
            XEvent notify{};
            notify.xselection = {SelectionNotify,
                                 0,
                                 True,
                                 d,
                                 request.requestor,
                                 text && row.answerSelection != nullptr ? other.A(row.answerSelection)
                                                                        : request.selection,
                                 text && row.answerTarget != nullptr ? other.A(row.answerTarget) : request.target,
                                 request.property,
                                 request.time};
            XSendEvent(d, request.requestor, False, NoEventMask, &notify);
            XFlush(d);
        };
        const auto nextPiece = [&] {
            std::string text;
            if (row.endlessPiece > 0)
                text.assign(row.endlessPiece, '9');
            else if (piece < row.pieces.size())
                text = row.pieces[piece];
            else if (!row.endsTransfer || piece > row.pieces.size())
                return;
            ++piece;
            XChangeProperty(d, incr->requestor, incr->property, other.A(row.textType), 8, PropModeReplace,
                            reinterpret_cast<const unsigned char *>(text.data()), static_cast<int>(text.size()));
            XFlush(d);
        };
        const auto start = Clock::now();
        other.Pump(
            [&](const XEvent &e) {
                if (e.type == SelectionRequest) {
                    const XSelectionRequestEvent &request = e.xselectionrequest;
                    if (request.target == other.A("TARGETS")) {
                        const long atoms[] = {static_cast<long>(other.A("UTF8_STRING")), 0, 0, 0, 0, 0, 0, 0};
                        reply(request, XA_ATOM, row.targetsFormat, atoms, row.targetsFormat == 32 ? 1 : 64);
                    } else if (++textRequests > 3) {
                        return true;   // asked again and again: fails below
                    } else if (incr) { // the second paste
                        if (row.meanwhile == Meanwhile::PasteAgainRefused) {
                            XSelectionRequestEvent refused = request;
                            refused.property = None;
                            reply(refused, None, 8, nullptr, 0);
                        }
                        reply(request, other.A("UTF8_STRING"), 8, "5", 1);
                        if (row.meanwhile == Meanwhile::PasteAgainLate)
                            nextPiece();
                    } else if (row.textAsAtoms) {
                        const long atom = static_cast<long>(XA_STRING);
                        reply(request, XA_ATOM, 32, &atom, 1);
                    } else if (row.incr) {
                        incr = request;
                        XSelectInput(d, request.requestor, PropertyChangeMask);
                        const int count = static_cast<int>(row.incrSize.size());
                        if (row.incrFormat == 8) {
                            std::string bytes(row.incrSize.begin(), row.incrSize.end());
                            reply(request, other.A("INCR"), 8, bytes.data(), count);
                        } else
                            reply(request, other.A("INCR"), 32, row.incrSize.data(), count);
                    } else
                        reply(request, other.A(row.textType), 8, row.pieces[0].data(),
                              static_cast<int>(row.pieces[0].size()));
                }
                if (incr && e.type == PropertyNotify && e.xproperty.window == incr->requestor &&
                    e.xproperty.atom == incr->property && e.xproperty.state == PropertyDelete) {
                    pieceAsked = row.meanwhile != Meanwhile::TypeOne && !typed;
                    if (!pieceAsked)
                        nextPiece();
                }
                return false;
            },
            fltkhost::kPieceWait + 1s,
            [&] {
                const bool late = row.meanwhile == Meanwhile::PasteAgainLate;
                if (!typed && Clock::now() - start > (late ? fltkhost::kPieceWait + 200ms : 300ms)) {
                    typed = true;
                    const bool paste = row.meanwhile != Meanwhile::TypeOne && row.meanwhile != Meanwhile::TabThenOne;
                    if (row.meanwhile == Meanwhile::TabThenOne)
                        xkeys::Tap(fl_display, XK_Tab);
                    xkeys::Tap(fl_display, paste ? XK_v : XK_1, paste ? xkeys::kControl : xkeys::kNone);
                    // The first paste's pieces wait where the second paste is the row's point.
                    if (pieceAsked &&
                        (row.meanwhile == Meanwhile::TabThenOne || row.meanwhile == Meanwhile::PasteAgain))
                        nextPiece();
                }
                // A row that pastes nothing, or late, waits until the transfer must have ended.
                return typed && std::string(row.expected) != "71" && row.meanwhile == Meanwhile::TypeOne &&
                       FieldText(hDlg, IDC_DEC) == row.expected;
            });
        EXPECT_LE(textRequests, 3) << "the program asked for the text again and again";
        EXPECT_EQ(FieldText(hDlg, IDC_DEC), row.expected);
        const Fl_Input &dec = Input(hDlg, IDC_DEC);
        EXPECT_EQ(std::string_view(dec.value(), static_cast<std::size_t>(dec.size())).find('\0'), std::string::npos)
            << "a NUL went into the field";
        EXPECT_LT(other.longestSettle, 500ms) << "the program stopped handling events";
    });
}

INSTANTIATE_TEST_SUITE_P(
    SelectionPaste, HostileOwner,
    testing::Values(
        OwnerBehaviour{"Direct", 32, false, 0, {}, {"12"}, false, 0, false, "7121"},
        OwnerBehaviour{"InPieces", 32, true, 32, {3}, {"1", "23"}, true, 0, false, "71231"},
        OwnerBehaviour{"NegativeSize", 32, true, 32, {-1}, {"3"}, true, 0, false, "731"},
        OwnerBehaviour{"HugeSize", 32, true, 32, {0x7FFFFFFF}, {"3"}, true, 0, false, "731"},
        OwnerBehaviour{"SizeInOneByte", 32, true, 8, {4}, {"4"}, true, 0, false, "741"},
        OwnerBehaviour{"NoSize", 32, true, 32, {}, {"5"}, true, 0, false, "751"},
        OwnerBehaviour{"PiecesNeverCome", 32, true, 32, {100}, {}, false, 0, false, "71"},
        OwnerBehaviour{"PiecesStopHalfWay", 32, true, 32, {100}, {"8"}, false, 0, false, "71"},
        OwnerBehaviour{"PiecesWithoutEnd", 32, true, 32, {100}, {}, false, 300000, false, "71"},
        OwnerBehaviour{"TargetsOfBytes", 8, false, 0, {}, {"6"}, false, 0, false, "761"},
        OwnerBehaviour{"TextAsAtoms", 32, false, 0, {}, {}, false, 0, true, "71"},
        // Bytes that are not text: nothing of them goes in.
        OwnerBehaviour{"ByteFF", 32, false, 0, {}, {"\xFF"}, false, 0, false, "71"},
        OwnerBehaviour{"InvalidUtf8", 32, false, 0, {}, {"1\xFFx"}, false, 0, false, "71"},
        OwnerBehaviour{"InvalidUtf8InPieces", 32, true, 32, {4}, {"1\xE2\x82", "\xFF"}, true, 0, false, "71"},
        OwnerBehaviour{"NulInside", 32, false, 0, {}, {std::string("1\0x", 3)}, false, 0, false, "71"},
        OwnerBehaviour{"NulAtTheEnd", 32, false, 0, {}, {std::string("2\0", 2)}, false, 0, false, "721"},
        OwnerBehaviour{"Latin1String", 32, false, 0, {}, {"2\xE9"}, false, 0, false, "72\xE9\x31", "STRING"},
        OwnerBehaviour{"CompoundText", 32, false, 0, {}, {"2"}, false, 0, false, "71", "COMPOUND_TEXT"},
        // Answers to what the program did not ask.
        OwnerBehaviour{"AnotherTarget", 32, false, 0, {}, {"2"}, false, 0, false, "71", "UTF8_STRING", "image/png"},
        OwnerBehaviour{
            "AnotherSelection", 32, false, 0, {}, {"2"}, false, 0, false, "71", "UTF8_STRING", nullptr, "SECONDARY"},
        // A slow paste: the user left the field before its text came, or pasted again meanwhile.
        SlowPaste("LateAfterTab", Meanwhile::TabThenOne, "1"), SlowPaste("PastedAgain", Meanwhile::PasteAgain, "75"),
        // The owner of a paste given up goes on writing into its property: the next paste's text is its own.
        SlowPaste("WritesOnAfterGivenUp", Meanwhile::PasteAgainLate, "75"),
        // A refusal ends the paste that asked, also while the one before it reads pieces.
        SlowPaste("RefusedWhileTheFirstIsInPieces", Meanwhile::PasteAgainRefused, "7")),
    [](const testing::TestParamInfo<OwnerBehaviour> &info) { return info.param.name; });

// Another program sends a SelectionNotify of its own making that names one of the window's
// properties: nothing is pasted, and the property stays.
TEST(SelectionPaste, ForgedAnswerPastesNothing)
{
    Play([](HWND hDlg) {
        OtherClient other;
        ASSERT_NE(other.display(), nullptr);
        user::Type("7");
        // A paste that the owner never answers: one is waiting.
        XSetSelectionOwner(other.display(), other.A("CLIPBOARD"), other.window(), CurrentTime);
        XSync(other.display(), False);
        fltkhost::PasteSelection(Input(hDlg, IDC_DEC), true);
        const ::Window window = fl_xid(&ShownWindow());
        XEvent notify{};
        notify.xselection = {
            SelectionNotify,    0,          True, other.display(), window, other.A("CLIPBOARD"), other.A("UTF8_STRING"),
            other.A("WM_NAME"), CurrentTime};
        XSendEvent(other.display(), window, False, NoEventMask, &notify);
        XSync(other.display(), False);
        other.Pump([](const XEvent &) { return false; }, 200ms);
        EXPECT_EQ(FieldText(hDlg, IDC_DEC), "7");
        EXPECT_EQ(other.Read(window, other.A("WM_NAME"), false).bytes, "Zahlix");
    });
}

// The root coordinates of a point of a field, `dx` pixels from its left edge, half-way down.
std::pair<int, int> RootPoint(HWND hDlg, int id, int dx)
{
    const Fl_Widget &field = Input(hDlg, id);
    int x = 0;
    int y = 0;
    ::Window child = 0;
    XTranslateCoordinates(fl_display, fl_xid(&ShownWindow()), DefaultRootWindow(fl_display), field.x() + dx,
                          field.y() + field.h() / 2, &x, &y, &child);
    return {x, y};
}

// Text dragged from another program onto HEX goes in where it is dropped, as a paste: HEX takes
// the focus and the other fields follow. Also with the pointer over the field before the drag and
// entering the window again before the drop, as when the drag source lets its grab go. A drag
// that leaves without a drop gives the focus back to DEC, where the next key goes. Bytes that are
// not text are refused, and the source is told; a drop from a window that did not enter is ignored.
TEST(Drop, GoesInAtTheDropPointAsAPaste)
{
    const struct {
        const char *name;
        bool pointerOver; // else away from the window
        bool drop;        // else the drag leaves, and "1" is typed
        bool inPieces;    // the dropped text comes by INCR
        Fields expected;
        int focus;
        std::string dropped = "1";
        bool fromAnotherSource = false; // the drop names a window other than the one that entered
    } rows[] = {
        {"PointerAway", false, true, false, {"511", "1FF", "111111111"}, IDC_HEX},
        {"PointerOverTheField", true, true, false, {"511", "1FF", "111111111"}, IDC_HEX},
        {"InPieces", false, true, true, {"511", "1FF", "111111111"}, IDC_HEX},
        {"LeavesWithoutDrop", false, false, false, {"2551", "9F7", "100111110111"}, IDC_DEC},
        {"NotText", false, true, false, {"255", "FF", "11111111"}, IDC_HEX, "1\xFFx"},
        {"NotTextInPieces", false, true, true, {"255", "FF", "11111111"}, IDC_HEX, std::string("1\0x", 3)},
        {"FromAnotherSource", false, true, false, {"255", "FF", "11111111"}, IDC_HEX, "1", true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Play([&](HWND hDlg) {
            OtherClient other;
            ASSERT_NE(other.display(), nullptr);
            user::Type("255");
            const auto [x, y] = RootPoint(hDlg, IDC_HEX, 3);
            const auto movePointer = [&, x = x, y = y](int dx) {
                XTestFakeMotionEvent(fl_display, -1, row.pointerOver ? x + dx : 0, row.pointerOver ? y : 0,
                                     CurrentTime);
                user::Settle();
            };
            movePointer(0);
            const Atom selection = other.A("XdndSelection");
            XSetSelectionOwner(other.display(), selection, other.window(), CurrentTime);
            const ::Window target = fl_xid(&ShownWindow());
            const auto send = [&](const char *message, std::array<long, 5> data) {
                XEvent event{};
                event.xclient.type = ClientMessage;
                event.xclient.window = target;
                event.xclient.message_type = other.A(message);
                event.xclient.format = 32;
                std::copy(data.begin(), data.end(), event.xclient.data.l);
                XSendEvent(other.display(), target, False, NoEventMask, &event);
                XFlush(other.display());
            };
            const auto source = static_cast<long>(other.window());
            const auto status = [&] {
                std::optional<bool> accepted;
                other.Pump([&](const XEvent &e) {
                    if (e.type == ClientMessage && e.xclient.message_type == other.A("XdndStatus"))
                        accepted = (e.xclient.data.l[1] & 1) != 0;
                    return accepted.has_value();
                });
                return accepted;
            };
            send("XdndEnter", {source, 4L << 24, static_cast<long>(other.A("UTF8_STRING")), 0, 0});
            const long copy = static_cast<long>(other.A("XdndActionCopy"));
            for (int dx = 0; dx < 2; ++dx) {
                send("XdndPosition", {source, 0, ((x + dx) << 16) | y, CurrentTime, copy});
                EXPECT_EQ(status(), std::optional<bool>(true)) << "position " << dx;
            }
            if (!row.drop) {
                send("XdndLeave", {source, 0, 0, 0, 0});
                other.Pump([](const XEvent &) { return false; }, 100ms);
                user::Press(user::Key::End);
                user::Type("1");
            } else {
                movePointer(1);
                const long stranger = static_cast<long>(
                    XCreateSimpleWindow(other.display(), DefaultRootWindow(other.display()), 0, 0, 1, 1, 0, 0, 0));
                send("XdndDrop", {row.fromAnotherSource ? stranger : source, 0, CurrentTime, 0, 0});
                bool finished = false;
                std::vector<std::string> pieces{row.dropped, ""};
                other.Pump(
                    [&](const XEvent &e) {
                        if (e.type == PropertyNotify && e.xproperty.state == PropertyDelete && !pieces.empty()) {
                            XChangeProperty(other.display(), e.xproperty.window, e.xproperty.atom,
                                            other.A("UTF8_STRING"), 8, PropModeReplace,
                                            reinterpret_cast<const unsigned char *>(pieces.front().data()),
                                            static_cast<int>(pieces.front().size()));
                            pieces.erase(pieces.begin());
                            XFlush(other.display());
                        }
                        if (e.type == SelectionRequest) {
                            const XSelectionRequestEvent &request = e.xselectionrequest;
                            const long size = 1;
                            if (row.inPieces) {
                                XSelectInput(other.display(), request.requestor, PropertyChangeMask);
                                XChangeProperty(other.display(), request.requestor, request.property, other.A("INCR"),
                                                32, PropModeReplace, reinterpret_cast<const unsigned char *>(&size), 1);
                            } else
                                XChangeProperty(other.display(), request.requestor, request.property,
                                                other.A("UTF8_STRING"), 8, PropModeReplace,
                                                reinterpret_cast<const unsigned char *>(row.dropped.data()),
                                                static_cast<int>(row.dropped.size()));
                            XEvent notify{};
                            notify.xselection = {SelectionNotify,
                                                 0,
                                                 True,
                                                 other.display(),
                                                 request.requestor,
                                                 request.selection,
                                                 request.target,
                                                 request.property,
                                                 request.time};
                            XSendEvent(other.display(), request.requestor, False, NoEventMask, &notify);
                            XFlush(other.display());
                        }
                        finished = e.type == ClientMessage && e.xclient.message_type == other.A("XdndFinished");
                        return finished;
                    },
                    row.fromAnotherSource ? 300ms : 2s);
                EXPECT_EQ(finished, !row.fromAnotherSource);
            }
            EXPECT_EQ(ReadFields(hDlg), row.expected);
            EXPECT_EQ(GetFocus(), GetDlgItem(hDlg, row.focus));
        });
    }
}

// Selecting with the keys or a triple-click takes the primary selection from another program.
TEST(PrimarySelection, FollowsWhatTheUserSelects)
{
    const struct {
        const char *name;
        const char *typed;
        std::function<void(HWND)> select;
        const char *expected;
    } rows[] = {
        {"ShiftHome", "-5", [](HWND) { xkeys::Tap(fl_display, XK_Home, xkeys::kShift); }, "-5"},
        {"ShiftLeft", "-5", [](HWND) { xkeys::Tap(fl_display, XK_Left, xkeys::kShift); }, "5"},
        {"HomeThenShiftEnd", "-5",
         [](HWND) {
             xkeys::Tap(fl_display, XK_Home);
             xkeys::Tap(fl_display, XK_End, xkeys::kShift);
         },
         "-5"},
        {"CtrlA", "-5", [](HWND) { xkeys::Tap(fl_display, XK_a, xkeys::kControl); }, "-5"},
        // The edit menu's Select All, chosen by its letter while the menu runs.
        {"MenuSelectAll", "-5",
         [](HWND) {
             Fl::add_timeout(0.1, [](void *) { xkeys::Tap(fl_display, XK_a); });
             xkeys::Tap(fl_display, XK_Menu);
             user::Settle();
         },
         "-5"},
        // A double-click selects the word under the pointer, "34"; the third click the whole text.
        {"TripleClick", "12 34",
         [](HWND hDlg) {
             const auto [x, y] = RootPoint(hDlg, IDC_DEC, 25);
             for (int i = 0; i < 3; ++i)
                 xkeys::Click(fl_display, x, y, 1);
         },
         "12 34"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Play([&](HWND hDlg) {
            OtherClient other;
            ASSERT_NE(other.display(), nullptr);
            XSetSelectionOwner(other.display(), XA_PRIMARY, other.window(), CurrentTime);
            XSync(other.display(), False);
            user::Type(row.typed);
            row.select(hDlg);
            user::Settle();
            EXPECT_NE(XGetSelectionOwner(fl_display, XA_PRIMARY), other.window()) << "the program took it";
            const Answer answer = other.Ask(XA_PRIMARY, other.A("UTF8_STRING"), other.A("ZAHLIX_TEST_ANSWER"));
            EXPECT_EQ(answer.bytes, row.expected);
            const Fl_Input &dec = Input(hDlg, IDC_DEC);
            EXPECT_EQ(std::abs(dec.position() - dec.mark()), static_cast<int>(std::string(row.expected).size()));
        });
    }
}

} // namespace
