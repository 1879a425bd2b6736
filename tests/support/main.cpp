// One main for every test executable: a QApplication on the offscreen
// platform so windows can be built and driven without a screen.
#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QWidget>
#include <gtest/gtest.h>

namespace {
constexpr char kPolices[] = CARVONEL_OUTILS "/polices/fonts.conf";
// The application takes its keyboard state from the last key pressed: a
// test that sends Ctrl+Up leaves Ctrl held for every later test of the
// process, where a row chosen in a list then toggles instead of being
// chosen. Each test starts with no modifier held, whatever ran before it.
class ModificateursRelaches : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        QWidget neutre;
        QKeyEvent sansModificateur(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier);
        QCoreApplication::sendEvent(&neutre, &sansModificateur);
    }
};
} // namespace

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
    // The fonts' configuration whose cache the build made (tests/CMakeLists.txt):
    // no run builds a font cache, so two runs of one command make the same calls.
    if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE") && QFile::exists(QString::fromUtf8(kPolices)))
        qputenv("FONTCONFIG_FILE", kPolices);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new ModificateursRelaches);
    return RUN_ALL_TESTS();
}
