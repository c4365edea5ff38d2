#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setOrganizationName(QStringLiteral("paneo"));
    QApplication::setApplicationName(QStringLiteral("paneo"));
    return QApplication::exec();
}
