#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

int main(int argc, char** argv) {
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // Qt's dialogs remember folders in the user's settings: keep the tests'
    // settings apart and fresh; the folder goes when the run ends.
    QTemporaryDir configHome(QDir::tempPath() + "/test_viewer-config-XXXXXX");
    if (configHome.isValid())
        setenv("XDG_CONFIG_HOME", QFile::encodeName(configHome.path()).constData(), 1);
    QApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
