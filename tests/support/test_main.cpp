#include <QApplication>
#include <gtest/gtest.h>
#include <cstdlib>

// Every test binary runs its widgets offscreen unless a display is asked for: test discovery
// runs the binary without the test's environment, so it cannot rely on ctest to set it.
int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
