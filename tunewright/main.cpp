#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunewright"));
    QApplication::setApplicationDisplayName(QStringLiteral("Tunewright"));
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Tunewright"));
    window.resize(800, 600);
    window.show();
    return QApplication::exec();
}
