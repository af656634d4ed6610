#include <QCoreApplication>
#include <QLocale>
#include <clocale>
#include <gtest/gtest.h>

// The main of the tests of the widget-free library: an event loop, no GUI.
int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Tunewright"));
    // As the program does: numbers in the C locale whatever the environment says.
    std::setlocale(LC_NUMERIC, "C");
    QLocale::setDefault(QLocale::c());
    return RUN_ALL_TESTS();
}
