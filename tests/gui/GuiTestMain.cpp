// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/RuntimeFolder.h"

#include <QApplication>
#include <gtest/gtest.h>

// Runs every linked GoogleTest case under one QApplication, offscreen unless QT_QPA_PLATFORM is
// set, and destroys the application before the runtime folder goes.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const testkit::TRuntimeFolder runtime;
    int result = 0;
    {
        QApplication app(argc, argv);
        result = RUN_ALL_TESTS();
    }
    return result;
}
