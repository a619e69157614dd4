#pragma once

// The main function of a GUI test: the application attributes that the browser control
// needs are set before the application object exists.
#include <QApplication>
#include <QtTest>

#include "platform/widgets/Fonts.h"

#define DORVAL_TEST_MAIN(TestClass)                                 \
    int main(int argc, char **argv)                                 \
    {                                                               \
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts); \
        QApplication app(argc, argv);                               \
        app.setAttribute(Qt::AA_Use96Dpi, true);                    \
        InstallFontSubstitutes();                                   \
        TestClass tc;                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                  \
        return QTest::qExec(&tc, argc, argv);                       \
    }
