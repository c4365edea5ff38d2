#pragma once

#include <QByteArray>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringView>
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <xcb/xproto.h>

class QImage;

namespace paneo {

namespace x11 {
struct SizeHints;
}

class AccessibilityElement;
using AccessibilityElementPtr = std::shared_ptr<AccessibilityElement>;

// The application's only handle on another application or one of its windows.
// On X11 an element is a managed client window (the one carrying WM_STATE), an
// application (its windows grouped by _NET_WM_PID, else WM_CLIENT_LEADER, else
// WM_CLASS), a window's minimise button, or the system-wide element. Attributes
// keep the names other code knows them by ("AXRole", "AXPosition", ...).
// Every read of a window that has gone answers its failure value; no X error
// ends the process. Handles are shared by reference and have no equality.
class AccessibilityElement
{
public:
    struct Key {
        QString rawValue;
        Key(QStringView raw) : rawValue(raw.toString()) {}
        friend bool operator==(const Key &, const Key &) = default;
    };

    static inline const Key roleAttribute{u"AXRole"};
    static inline const Key subroleAttribute{u"AXSubrole"};
    static inline const Key titleAttribute{u"AXTitle"};
    static inline const Key identifierAttribute{u"AXIdentifier"};
    static inline const Key parentAttribute{u"AXParent"};
    static inline const Key mainAttribute{u"AXMain"};
    static inline const Key positionAttribute{u"AXPosition"};
    static inline const Key sizeAttribute{u"AXSize"};
    static inline const Key hiddenAttribute{u"AXHidden"};
    static inline const Key minimizedAttribute{u"AXMinimized"};
    static inline const Key enhancedUserInterfaceAttribute{u"AXEnhancedUserInterface"};
    static inline const Key focusedWindowAttribute{u"AXFocusedWindow"};
    static inline const Key windowsAttribute{u"AXWindows"};
    static inline const Key windowAttribute{u"AXWindow"};
    static inline const Key childrenAttribute{u"AXChildren"};
    static inline const Key minimizeButtonAttribute{u"AXMinimizeButton"};

    static inline const QString systemWideRole = QStringLiteral("AXSystemWide");
    static inline const QString applicationRole = QStringLiteral("AXApplication");
    static inline const QString windowRole = QStringLiteral("AXWindow");
    // A modal transient window: it belongs to its parent and is not placed on its own.
    static inline const QString sheetRole = QStringLiteral("AXSheet");
    static inline const QString buttonRole = QStringLiteral("AXButton");

    static inline const QString standardWindowSubrole = QStringLiteral("AXStandardWindow");
    static inline const QString dialogSubrole = QStringLiteral("AXDialog");
    static inline const QString floatingWindowSubrole = QStringLiteral("AXFloatingWindow");
    // Panels, desktops, notifications, menus, tooltips, splash screens, unmanaged windows.
    static inline const QString systemDialogSubrole = QStringLiteral("AXSystemDialog");
    static inline const QString minimizeButtonSubrole = QStringLiteral("AXMinimizeButton");

    enum class Kind { systemWide, application, window, minimizeButton };

    // How the windows of one application are told apart from the others'.
    struct ApplicationId {
        enum class By { processId, clientLeader, windowClass };
        By by = By::processId;
        quint32 pid = 0;
        xcb_window_t leader = XCB_WINDOW_NONE;
        QByteArray windowClass;
        friend bool operator==(const ApplicationId &, const ApplicationId &) = default;
    };

    struct ElementRef {
        Kind kind = Kind::systemWide;
        xcb_window_t window = XCB_WINDOW_NONE; // window and minimise button
        ApplicationId application;             // application
    };

    explicit AccessibilityElement(ElementRef ref);

    const ElementRef elementRef;

    // Factories; null when nothing fits.
    static AccessibilityElementPtr systemWide();
    // The first application whose WM_CLASS class, GTK application id or KDE desktop
    // file equals the identifier (a trailing ".desktop" is ignored).
    static AccessibilityElementPtr application(const QString &bundleIdentifier);
    // The application of a process, whether or not it has windows now.
    static AccessibilityElementPtr applicationForProcess(qint32 pid);
    // A handle to the window with this number (XID); null for 0.
    static AccessibilityElementPtr windowWithNumber(quint32 windowNumber);
    static AccessibilityElementPtr focusedWindow();
    static AccessibilityElementPtr windowUnderMouse();
    static AccessibilityElementPtr window(const QPoint &point);

    // The topmost element under the point in root coordinates, within this element.
    AccessibilityElementPtr element(double x, double y) const;

    std::optional<QString> stringAttribute(const Key &attribute) const;
    AccessibilityElementPtr elementAttribute(const Key &attribute) const;
    std::optional<std::vector<AccessibilityElementPtr>> elementsAttribute(const Key &attribute) const;
    std::optional<bool> boolAttribute(const Key &attribute) const;
    std::optional<std::pair<int, int>> axValue(const Key &attribute) const;
    // The window manager's frame: top-left corner and size, root coordinates.
    std::optional<QPoint> axPosition() const;
    std::optional<QSize> axSize() const;
    // Both in one read.
    std::optional<QRect> frame() const;
    bool isAttributeSettable(const Key &attribute) const;
    // X has no such mode: always no value.
    std::optional<bool> enhancedUserInterface() const;

    AccessibilityElementPtr application() const;
    AccessibilityElementPtr applicationElement() const;
    std::optional<qint32> pid() const;
    std::optional<quint32> windowID() const;
    void bringToFront() const;

    // Writes, made by their users. Each returns false when the window has gone
    // or the request was refused; the window manager applies them later.
    bool setPosition(const QPoint &framePosition) const;
    bool setSize(const QSize &frameSize) const;
    bool minimize() const;
    // WM_NORMAL_HINTS in client pixels; nothing when the window has gone.
    std::optional<x11::SizeHints> sizeHints() const;
};

// The icon of the application that owns a process: its windows' _NET_WM_ICON, else
// the icon theme's icon for its WM_CLASS, scaled to size x size. Nothing when the
// process has no window or nothing names the application; an empty image of the
// size when the application has no icon.
std::optional<QImage> appIcon(std::optional<qint32> processIdentifier, int size);

} // namespace paneo
