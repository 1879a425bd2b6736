// One main for every test executable: a QApplication on the offscreen
// platform so windows can be built and driven without a screen.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // No test prints on the machine's printers: without a server of its own
    // (support/ServeurCups.h) a test sees a workstation with no printer.
    qputenv("CUPS_SERVER", "/nonexistent/carvonel-tests/cups.sock");
    // The tests are not in the program's folder, where a run finds its modules.
    if (qEnvironmentVariableIsEmpty("CARVONEL_MODULE_MESSAGERIE"))
        qputenv("CARVONEL_MODULE_MESSAGERIE", CARVONEL_PROGDIR "/libcarvonel_messagerie.so");
    if (qEnvironmentVariableIsEmpty("CARVONEL_MODULE_IMPRESSION"))
        qputenv("CARVONEL_MODULE_IMPRESSION", CARVONEL_PROGDIR "/libcarvonel_impression.so");
    if (qEnvironmentVariableIsEmpty("CARVONEL_WIM"))
        qputenv("CARVONEL_WIM", CARVONEL_PROGDIR "/libwim_dlls.so");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
