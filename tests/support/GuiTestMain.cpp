// The main of the widget tests: one application object for all of them, on the offscreen
// platform unless another is asked for.
#include "gui/Application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    Application::preferOffscreenPlatform();
    testing::InitGoogleTest(&argc, argv);
    Application application(argc, argv);
    Application::setTitle(QStringLiteral("Kandrel"));
    return RUN_ALL_TESTS();
}
