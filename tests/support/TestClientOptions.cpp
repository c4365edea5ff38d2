#include "TestClientOptions.h"

using namespace Qt::Literals::StringLiterals;

namespace paneo::test {

namespace {

QString typeName(TestClientOptions::Type type)
{
    using Type = TestClientOptions::Type;
    switch (type) {
    case Type::Normal: return u"normal"_s;
    case Type::Dialog: return u"dialog"_s;
    case Type::Utility: return u"utility"_s;
    case Type::Dock: return u"dock"_s;
    case Type::Desktop: return u"desktop"_s;
    case Type::Splash: return u"splash"_s;
    case Type::Toolbar: return u"toolbar"_s;
    case Type::Menu: return u"menu"_s;
    case Type::Notification: return u"notification"_s;
    case Type::Untyped: return u"none"_s;
    }
    return u"normal"_s;
}

QString size(const QSize &s)
{
    return u"%1x%2"_s.arg(s.width()).arg(s.height());
}

QString numbers(std::initializer_list<int> values)
{
    QStringList parts;
    for (int value : values)
        parts.append(QString::number(value));
    return parts.join(u',');
}

} // namespace

QStringList TestClientOptions::arguments() const
{
    QStringList args{u"--geometry"_s, size(geometry.size()) + u"+%1+%2"_s.arg(geometry.x()).arg(geometry.y()),
                     u"--type"_s, typeName(type),
                     u"--name"_s, name,
                     u"--class"_s, instanceName + u',' + className};
    if (!decorated)
        args << u"--undecorated"_s;
    if (const auto &e = gtkFrameExtents)
        args << u"--gtk-frame-extents"_s << numbers({e->left(), e->right(), e->top(), e->bottom()});
    if (shadowlessMaximized)
        args << u"--shadowless-maximized"_s;
    if (pid == noPid)
        args << u"--no-pid"_s;
    else if (pid != ownProcess)
        args << u"--pid"_s << QString::number(pid);
    const auto addSize = [&args](const char *option, const std::optional<QSize> &value) {
        if (value)
            args << QString::fromLatin1(option) << size(*value);
    };
    addSize("--min-size", minimumSize);
    addSize("--max-size", maximumSize);
    addSize("--size-inc", sizeIncrement);
    addSize("--base-size", baseSize);
    addSize("--icon", iconSize);
    if (strut)
        args << u"--strut"_s << numbers({strut->left(), strut->right(), strut->top(), strut->bottom()});
    if (partialStrut) {
        const PartialStrut &s = *partialStrut;
        args << u"--strut-partial"_s
             << numbers({s.left, s.right, s.top, s.bottom, s.leftStartY, s.leftEndY, s.rightStartY, s.rightEndY,
                         s.topStartX, s.topEndX, s.bottomStartX, s.bottomEndX});
    }
    if (transientFor != XCB_WINDOW_NONE)
        args << u"--transient-for"_s << QString::number(transientFor);
    if (leader != XCB_WINDOW_NONE)
        args << u"--leader"_s << QString::number(leader);
    if (modal)
        args << u"--modal"_s;
    if (desktop)
        args << u"--desktop"_s << QString::number(*desktop);
    if (overrideRedirect)
        args << u"--override-redirect"_s;
    if (!mapped)
        args << u"--unmapped"_s;
    return args;
}

} // namespace paneo::test
