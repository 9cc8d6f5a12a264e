// The node types: what every accessible object answers (role, name, states, children, parent),
// read from the window model at each call, and the types that stand for each kind of node.
#include "platform/fltk/a11y/bridge/nodes.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

namespace a11y {

namespace {

GObjectClass *g_nodeParentClass;

// Maps a button's style to a role through its BS_TYPEMASK bits: a group box reads as a panel, the
// two checkbox styles and the two radio styles as their own roles, and any other type, such as a
// default push button, as a push button.
AtkRole ButtonRole(DWORD style)
{
    switch (style & BS_TYPEMASK) {
    case BS_GROUPBOX:
        return ATK_ROLE_PANEL;
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        return ATK_ROLE_CHECK_BOX;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        return ATK_ROLE_RADIO_BUTTON;
    default:
        return ATK_ROLE_PUSH_BUTTON;
    }
}

// The node kind decides first; only a Control falls through to its window's kind, so a static
// window reads as a label, a button takes its role from its style, and any other window reports
// ATK_ROLE_UNKNOWN.
AtkRole RoleOf(const NodeData &data)
{
    switch (data.kind) {
    case NodeKind::Application:
        return ATK_ROLE_APPLICATION;
    case NodeKind::Dialog:
        return ATK_ROLE_DIALOG;
    case NodeKind::Field:
        return ATK_ROLE_ENTRY;
    case NodeKind::MenuWindow:
        return ATK_ROLE_WINDOW;
    case NodeKind::Menu:
        return ATK_ROLE_MENU; // as GTK names a popup menu in its window
    case NodeKind::MenuItem:
        return ATK_ROLE_MENU_ITEM;
    case NodeKind::Control:
        break;
    }
    switch (data.hwnd->kind) {
    case WindowKind::Static:
        return ATK_ROLE_LABEL;
    case WindowKind::Button:
        return ButtonRole(data.hwnd->style);
    default:
        return ATK_ROLE_UNKNOWN;
    }
}

// What a node is, for the table of states below.
struct Facts {
    AtkObject *node;
    // A reference into the node's data, so a Facts is only meaningful during the RefStateSet call
    // that builds it.
    const NodeData &data;
    const a11yabi::Host &host;
    AtkObject *focus; // the node that has the keyboard
    // The tree's active flag at the time of the call; ActiveWindow requires it as well as the
    // right node kind.
    bool active;
    // True while the tree holds a menu; it moves the active state from the dialog to the menu's
    // window.
    bool menuOpen;
};

bool InMenu(const Facts &f)
{
    return f.data.kind == NodeKind::MenuWindow || f.data.kind == NodeKind::Menu || f.data.kind == NodeKind::MenuItem;
}

bool HasWindow(const Facts &f)
{
    return f.data.hwnd != nullptr;
}
// A menu item takes its enabled state from its item, the menu and its window are always enabled,
// and any other node needs a window without WS_DISABLED, so a node with no window reads as
// disabled.
bool Enabled(const Facts &f)
{
    if (f.data.kind == NodeKind::MenuItem)
        return f.data.item.enabled;
    if (InMenu(f))
        return true;
    return HasWindow(f) && (f.data.hwnd->style & WS_DISABLED) == 0;
}
// Both the style and the host must agree: a control with WS_VISIBLE that the host does not report
// as showing still reads as not visible.
bool Visible(const Facts &f)
{
    if (InMenu(f))
        return true;
    if (!HasWindow(f))
        return false;
    // A modal dialog is shown by the dialog manager whatever its template's style says.
    const bool shown = f.data.kind == NodeKind::Dialog || (f.data.hwnd->style & WS_VISIBLE) != 0;
    return shown && f.host.Showing(f.data.hwnd);
}
bool IsEdit(const Facts &f)
{
    return f.data.kind == NodeKind::Field;
}
bool Editable(const Facts &f)
{
    return IsEdit(f) && (f.data.hwnd->style & ES_READONLY) == 0;
}
bool SingleLine(const Facts &f)
{
    return IsEdit(f) && (f.data.hwnd->style & ES_MULTILINE) == 0;
}
// Fields and menus are always focusable, menu items only while enabled, other controls only with
// WS_TABSTOP; the application and the dialog never are.
bool Focusable(const Facts &f)
{
    return IsEdit(f) || f.data.kind == NodeKind::Menu || (f.data.kind == NodeKind::MenuItem && f.data.item.enabled) ||
           (f.data.kind == NodeKind::Control && (f.data.hwnd->style & WS_TABSTOP) != 0);
}
bool Focused(const Facts &f)
{
    // The dialog is left out even when it holds the focus node, so it never reports FOCUSED.
    return f.node == f.focus && f.data.kind != NodeKind::Dialog;
}
bool Highlighted(const Facts &f)
{
    // The menu item that holds the focus also reports SELECTED, which marks it as the highlighted
    // item.
    return f.data.kind == NodeKind::MenuItem && f.node == f.focus;
}
// As GTK's popup menus: while the menu is open, its window is the active one.
bool ActiveWindow(const Facts &f)
{
    // With a menu open only the MenuWindow node can be ACTIVE, with none only the dialog, and in
    // both cases only while the tree's active flag is set.
    const NodeKind window = f.menuOpen ? NodeKind::MenuWindow : NodeKind::Dialog;
    return f.data.kind == window && f.active;
}
bool Selectable(const Facts &f)
{
    return f.data.kind == NodeKind::MenuItem;
}

// One row a fact about the node, and the state it sets.
struct StateRule {
    bool (*applies)(const Facts &);
    AtkStateType state;
};
// Every rule is tested on its own, so a node collects several states: a focused, enabled, shown
// single-line field that is not read-only gets ENABLED, SENSITIVE, VISIBLE, SHOWING, EDITABLE,
// SINGLE_LINE, FOCUSABLE and FOCUSED.
constexpr std::array kStateRules{
    StateRule{Enabled, ATK_STATE_ENABLED},      StateRule{Enabled, ATK_STATE_SENSITIVE},
    StateRule{Visible, ATK_STATE_VISIBLE},      StateRule{Visible, ATK_STATE_SHOWING},
    StateRule{Editable, ATK_STATE_EDITABLE},    StateRule{SingleLine, ATK_STATE_SINGLE_LINE},
    StateRule{Focusable, ATK_STATE_FOCUSABLE},  StateRule{Focused, ATK_STATE_FOCUSED},
    StateRule{ActiveWindow, ATK_STATE_ACTIVE},  StateRule{Selectable, ATK_STATE_SELECTABLE},
    StateRule{Highlighted, ATK_STATE_SELECTED},
};

// The name is rebuilt at each call into data.name and the returned pointer points into that
// string, so it holds only until the next GetName on this node; a field takes the text of its
// label, or an empty name when there is none.
const gchar *GetName(AtkObject *object)
{
    NodeData &data = DataOf(object);
    if (!Alive(object))
        return nullptr;
    const a11yabi::Host &host = *TheTree().host;
    switch (data.kind) {
    case NodeKind::Application:
        data.name = "zahlix";
        break;
    case NodeKind::Dialog:
        data.name = host.ToUtf8(data.hwnd->text);
        break;
    case NodeKind::Field: {
        HWND label = LabelOf(data.hwnd);
        data.name = label != nullptr ? host.ToUtf8(WithoutMnemonic(label->text)) : std::string();
        break;
    }
    case NodeKind::Control:
        data.name = host.ToUtf8(WithoutMnemonic(data.hwnd->text));
        break;
    case NodeKind::MenuWindow:
    case NodeKind::Menu:
        data.name.clear();
        break;
    case NodeKind::MenuItem:
        data.name = WithoutMnemonic(data.item.label);
        break;
    }
    return data.name.c_str();
}

AtkRole GetRole(AtkObject *object)
{
    return RoleOf(DataOf(object));
}

gint GetNChildren(AtkObject *object)
{
    if (!Alive(object))
        return 0;
    return static_cast<gint>(DataOf(object).children.size());
}

// Returns a new reference that the caller must release; an index out of range, or a node that is
// no longer alive, gives NULL.
AtkObject *RefChild(AtkObject *object, gint index)
{
    const auto &children = DataOf(object).children;
    if (!Alive(object) || index < 0 || static_cast<std::size_t>(index) >= children.size())
        return nullptr;
    return ATK_OBJECT(g_object_ref(children[static_cast<std::size_t>(index)]));
}

gint GetIndexInParent(AtkObject *object)
{
    return Alive(object) ? DataOf(object).index : -1;
}

// A node that is no longer alive gets DEFUNCT alone; otherwise each rule runs against facts read
// from the tree at this call, so the set follows the current window model.
AtkStateSet *RefStateSet(AtkObject *object)
{
    AtkStateSet *states = atk_state_set_new();
    if (!Alive(object)) {
        atk_state_set_add_state(states, ATK_STATE_DEFUNCT);
        return states;
    }
    const Tree &tree = TheTree();
    const Facts facts{object, DataOf(object), *tree.host, FocusNode(), tree.active, tree.menu != nullptr};
    for (const StateRule &rule : kStateRules) {
        if (rule.applies(facts))
            atk_state_set_add_state(states, rule.state);
    }
    return states;
}

// Frees the NodeData that NewNode allocated and clears the pointer before chaining to the parent
// class's finalize.
void FinalizeNode(GObject *object)
{
    auto *node = reinterpret_cast<Node *>(object);
    delete node->data;
    node->data = nullptr;
    g_nodeParentClass->finalize(object);
}

// Installed only on the base node type, so every derived type inherits these virtual functions.
void NodeClassInit(gpointer klass, gpointer /*data*/)
{
    g_nodeParentClass = G_OBJECT_CLASS(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = FinalizeNode;
    auto *atkClass = ATK_OBJECT_CLASS(klass);
    atkClass->get_name = GetName;
    atkClass->get_role = GetRole;
    atkClass->get_n_children = GetNChildren;
    atkClass->ref_child = RefChild;
    atkClass->get_index_in_parent = GetIndexInParent;
    atkClass->ref_state_set = RefStateSet;
}

// These adapters give the Init functions the GInterfaceInitFunc signature that GType registration
// expects.
void AddComponent(gpointer iface, gpointer /*data*/)
{
    InitComponent(static_cast<AtkComponentIface *>(iface));
}
void AddText(gpointer iface, gpointer /*data*/)
{
    InitText(static_cast<AtkTextIface *>(iface));
}
void AddEditableText(gpointer iface, gpointer /*data*/)
{
    InitEditableText(static_cast<AtkEditableTextIface *>(iface));
}
// AtkWindow has signals only (activate, deactivate, create, destroy): implementing it lets the
// dialog and the menu's window emit them.
void AddWindow(gpointer /*iface*/, gpointer /*data*/) {}

// Pairs a function returning an interface's GType with the function that fills its table; the
// GType is fetched only when Register runs.
struct Interface {
    GType (*type)();
    GInterfaceInitFunc init;
};

// Only the base type gets a class_init; every type shares the Node instance size, so DataOf reads
// any node the same way. Each getter below keeps its type in a function-local static, so
// registration runs once per type.
GType Register(GType parent, const char *name, std::initializer_list<Interface> interfaces, bool base = false)
{
    GTypeInfo info{};
    info.class_size = sizeof(NodeClass);
    info.class_init = base ? NodeClassInit : nullptr;
    info.instance_size = sizeof(Node);
    const GType type = g_type_register_static(parent, name, &info, GTypeFlags{});
    for (const Interface &added : interfaces) {
        GInterfaceInfo interfaceInfo{added.init, nullptr, nullptr};
        g_type_add_interface_static(type, added.type(), &interfaceInfo);
    }
    return type;
}

} // namespace

// No check is made: the caller relies on the data still being set, which FinalizeNode clears.
NodeData &DataOf(AtkObject *object)
{
    return *reinterpret_cast<Node *>(object)->data;
}

GType NodeType()
{
    static const GType type = Register(ATK_TYPE_OBJECT, "ZahlixAccessible", {}, true);
    return type;
}
GType ApplicationType()
{
    static const GType type = Register(NodeType(), "ZahlixAccessibleApplication", {});
    return type;
}
GType DialogType()
{
    static const GType type = Register(NodeType(), "ZahlixAccessibleDialog",
                                       {{atk_component_get_type, AddComponent}, {atk_window_get_type, AddWindow}});
    return type;
}
GType ControlType()
{
    static const GType type = Register(NodeType(), "ZahlixAccessibleControl", {{atk_component_get_type, AddComponent}});
    return type;
}
// Derived from ControlType, so a field inherits AtkComponent and adds AtkText and AtkEditableText.
GType FieldType()
{
    static const GType type = Register(ControlType(), "ZahlixAccessibleField",
                                       {{atk_text_get_type, AddText}, {atk_editable_text_get_type, AddEditableText}});
    return type;
}
GType MenuWindowType()
{
    static const GType type = Register(NodeType(), "ZahlixAccessibleMenuWindow",
                                       {{atk_component_get_type, AddComponent}, {atk_window_get_type, AddWindow}});
    return type;
}
GType MenuType()
{
    static const GType type = Register(NodeType(), "ZahlixAccessibleMenu", {{atk_component_get_type, AddComponent}});
    return type;
}
GType MenuItemType()
{
    static const GType type =
        Register(NodeType(), "ZahlixAccessibleMenuItem", {{atk_component_get_type, AddComponent}});
    return type;
}

// The node owns the NodeData allocated here until FinalizeNode frees it; the data is attached
// before atk_object_initialize, and the caller receives the reference from g_object_new.
AtkObject *NewNode(NodeKind kind, HWND hwnd, AtkObject *parent, int index)
{
    constexpr std::array<std::pair<NodeKind, GType (*)()>, 7> kTypes{{
        {NodeKind::Application, ApplicationType},
        {NodeKind::Dialog, DialogType},
        {NodeKind::Control, ControlType},
        {NodeKind::Field, FieldType},
        {NodeKind::MenuWindow, MenuWindowType},
        {NodeKind::Menu, MenuType},
        {NodeKind::MenuItem, MenuItemType},
    }};
    const auto *row = std::find_if(kTypes.begin(), kTypes.end(), [kind](const auto &r) { return r.first == kind; });
    auto *object = ATK_OBJECT(g_object_new(row->second(), nullptr));
    auto *data = new NodeData;
    data->kind = kind;
    data->hwnd = hwnd;
    data->index = index;
    reinterpret_cast<Node *>(object)->data = data;
    atk_object_initialize(object, nullptr);
    if (parent != nullptr)
        atk_object_set_parent(object, parent);
    return object;
}

bool Alive(AtkObject *object)
{
    const NodeData *data = reinterpret_cast<Node *>(object)->data;
    // The application node outlives the end of the dialog; any other node is alive only until it
    // is marked defunct or the tree has ended.
    return data != nullptr && !data->defunct && (data->kind == NodeKind::Application || !TheTree().ended);
}

// An ampersand is dropped and the character after it kept, and a trailing lone ampersand is
// dropped: "&Save && Exit&" gives "Save & Exit".
std::string WithoutMnemonic(std::string_view text)
{
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '&' && i + 1 < text.size())
            ++i;
        else if (text[i] == '&')
            continue;
        plain.push_back(text[i]);
    }
    return plain;
}

// Picks, among the static siblings whose vertical middle lies within the field's rows and whose
// right edge is at or left of the field, the one with the rightmost right edge. For a field at
// x=100, y=10, cy=20, statics spanning x 0..40 and 50..90 with y=12, cy=16 (middle 20) both
// qualify, and the second one wins.
HWND LabelOf(HWND field)
{
    HWND best = nullptr;
    HWND dialog = field->parent;
    if (dialog == nullptr)
        return nullptr;
    for (const auto &child : dialog->children) {
        const HWND__ &c = *child;
        const int middle = c.y + c.cy / 2;
        const bool onRow = middle >= field->y && middle < field->y + field->cy;
        const bool leftOf = c.x + c.cx <= field->x;
        if (c.kind == WindowKind::Static && onRow && leftOf && (best == nullptr || c.x + c.cx > best->x + best->cx))
            best = child.get();
    }
    return best;
}

} // namespace a11y
