#include "XErrors.h"

#include <xcb/randr.h>
#include <xcb/xcb.h>
#include <xcb/xinput.h>
// xcb/xkb.h names a member `explicit`.
#define explicit explicit_
#include <xcb/xkb.h>
#undef explicit

#include <algorithm>
#include <span>

using namespace Qt::Literals::StringLiterals;

namespace paneo::x11 {

namespace {

struct Name {
    int code;
    const char *name;
};

// The core requests of ours, of libxkbcommon-x11 and of the checks in Platform.
constexpr Name coreRequests[] = {
    {XCB_CREATE_WINDOW, "CreateWindow"},
    {XCB_CHANGE_WINDOW_ATTRIBUTES, "ChangeWindowAttributes"},
    {XCB_GET_WINDOW_ATTRIBUTES, "GetWindowAttributes"},
    {XCB_DESTROY_WINDOW, "DestroyWindow"},
    {XCB_MAP_WINDOW, "MapWindow"},
    {XCB_UNMAP_WINDOW, "UnmapWindow"},
    {XCB_CONFIGURE_WINDOW, "ConfigureWindow"},
    {XCB_GET_GEOMETRY, "GetGeometry"},
    {XCB_QUERY_TREE, "QueryTree"},
    {XCB_INTERN_ATOM, "InternAtom"},
    {XCB_GET_ATOM_NAME, "GetAtomName"},
    {XCB_CHANGE_PROPERTY, "ChangeProperty"},
    {XCB_DELETE_PROPERTY, "DeleteProperty"},
    {XCB_GET_PROPERTY, "GetProperty"},
    {XCB_SET_SELECTION_OWNER, "SetSelectionOwner"},
    {XCB_GET_SELECTION_OWNER, "GetSelectionOwner"},
    {XCB_SEND_EVENT, "SendEvent"},
    {XCB_GRAB_KEY, "GrabKey"},
    {XCB_UNGRAB_KEY, "UngrabKey"},
    {XCB_QUERY_POINTER, "QueryPointer"},
    {XCB_TRANSLATE_COORDINATES, "TranslateCoordinates"},
    {XCB_GET_INPUT_FOCUS, "GetInputFocus"},
    {XCB_FREE_PIXMAP, "FreePixmap"},
    {XCB_GET_IMAGE, "GetImage"},
    {XCB_QUERY_EXTENSION, "QueryExtension"},
    {XCB_GET_KEYBOARD_MAPPING, "GetKeyboardMapping"},
    {XCB_BELL, "Bell"},
    {XCB_GET_MODIFIER_MAPPING, "GetModifierMapping"},
};

constexpr Name coreErrors[] = {
    {XCB_REQUEST, "BadRequest"},     {XCB_VALUE, "BadValue"},         {XCB_WINDOW, "BadWindow"},
    {XCB_PIXMAP, "BadPixmap"},       {XCB_ATOM, "BadAtom"},           {XCB_CURSOR, "BadCursor"},
    {XCB_FONT, "BadFont"},           {XCB_MATCH, "BadMatch"},         {XCB_DRAWABLE, "BadDrawable"},
    {XCB_ACCESS, "BadAccess"},       {XCB_ALLOC, "BadAlloc"},         {XCB_COLORMAP, "BadColormap"},
    {XCB_G_CONTEXT, "BadGContext"},  {XCB_ID_CHOICE, "BadIDChoice"},  {XCB_NAME, "BadName"},
    {XCB_LENGTH, "BadLength"},       {XCB_IMPLEMENTATION, "BadImplementation"},
};

constexpr Name randrRequests[] = {
    {XCB_RANDR_QUERY_VERSION, "QueryVersion"},
    {XCB_RANDR_SELECT_INPUT, "SelectInput"},
    {XCB_RANDR_GET_OUTPUT_INFO, "GetOutputInfo"},
    {XCB_RANDR_GET_OUTPUT_PROPERTY, "GetOutputProperty"},
    {XCB_RANDR_GET_MONITORS, "GetMonitors"},
};
constexpr Name randrErrors[] = {
    {XCB_RANDR_BAD_OUTPUT, "BadOutput"},
    {XCB_RANDR_BAD_CRTC, "BadCrtc"},
    {XCB_RANDR_BAD_MODE, "BadMode"},
};

constexpr Name inputRequests[] = {
    {XCB_INPUT_XI_SELECT_EVENTS, "XISelectEvents"},
    {XCB_INPUT_XI_QUERY_VERSION, "XIQueryVersion"},
};
constexpr Name inputErrors[] = {
    {XCB_INPUT_DEVICE, "BadDevice"},
};

constexpr Name xkbRequests[] = {
    {XCB_XKB_USE_EXTENSION, "UseExtension"},     {XCB_XKB_SELECT_EVENTS, "SelectEvents"},
    {XCB_XKB_GET_STATE, "GetState"},             {XCB_XKB_GET_CONTROLS, "GetControls"},
    {XCB_XKB_GET_MAP, "GetMap"},                 {XCB_XKB_GET_COMPAT_MAP, "GetCompatMap"},
    {XCB_XKB_GET_INDICATOR_MAP, "GetIndicatorMap"}, {XCB_XKB_GET_NAMES, "GetNames"},
    {XCB_XKB_PER_CLIENT_FLAGS, "PerClientFlags"},
};
constexpr Name xkbErrors[] = {
    {XCB_XKB_KEYBOARD, "BadKeyboard"},
};

struct Extension {
    xcb_extension_t *id;
    const char *name;
    std::span<const Name> requests;
    std::span<const Name> errors;
};

const Extension extensions[] = {
    {&xcb_randr_id, "RANDR", randrRequests, randrErrors},
    {&xcb_input_id, "XInputExtension", inputRequests, inputErrors},
    {&xcb_xkb_id, "XKEYBOARD", xkbRequests, xkbErrors},
};

const char *find(std::span<const Name> names, int code)
{
    const auto it = std::find_if(names.begin(), names.end(), [code](const Name &n) { return n.code == code; });
    return it == names.end() ? nullptr : it->name;
}

// "GetProperty (20)", or "request 20" when the table has no name.
QString named(const char *name, int code, const QString &kind)
{
    return name ? u"%1 (%2)"_s.arg(QLatin1StringView(name)).arg(code) : kind + u' ' + QString::number(code);
}

// The extension a request or error belongs to, when it is one of ours and the server has it.
const Extension *extensionOf(xcb_connection_t *connection, const xcb_generic_error_t &error, bool forRequest)
{
    if (!connection)
        return nullptr;
    for (const Extension &extension : extensions) {
        const xcb_query_extension_reply_t *data = xcb_get_extension_data(connection, extension.id);
        if (!data || !data->present)
            continue;
        if (forRequest ? error.major_code == data->major_opcode
                       : error.error_code >= data->first_error
                           && error.error_code < data->first_error + int(extension.errors.size()))
            return &extension;
    }
    return nullptr;
}

} // namespace

QString describeError(xcb_connection_t *connection, const xcb_generic_error_t &error)
{
    const QString errorKind = u"error"_s;
    QString errorText;
    if (const char *name = find(coreErrors, error.error_code)) {
        errorText = named(name, error.error_code, errorKind);
    } else if (const Extension *extension = extensionOf(connection, error, false)) {
        const int first = xcb_get_extension_data(connection, extension->id)->first_error;
        errorText = named(find(extension->errors, error.error_code - first), error.error_code, errorKind);
    } else {
        errorText = named(nullptr, error.error_code, errorKind);
    }

    const QString requestKind = u"request"_s;
    QString requestText;
    if (error.major_code < 128) {
        requestText = named(find(coreRequests, error.major_code), error.major_code, requestKind);
    } else if (const Extension *extension = extensionOf(connection, error, true)) {
        requestText = QLatin1StringView(extension->name) + u' '
            + named(find(extension->requests, error.minor_code), error.minor_code, requestKind);
    } else {
        requestText = u"request %1.%2"_s.arg(error.major_code).arg(error.minor_code);
    }

    return u"%1 in %2 on resource 0x%3"_s.arg(errorText, requestText, QString::number(error.resource_id, 16));
}

} // namespace paneo::x11
