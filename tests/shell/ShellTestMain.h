#pragma once

#include <QApplication>
#include <QTest>

#include "ElemLang.h"

// Every shell test starts like the program: the language table first, then
// the application, always on the offscreen platform so no window appears.
#define BRAMTOLIX_SHELL_TEST_MAIN(TestClass)                  \
    int main(int argc, char** argv) {                         \
        bramtolix::CreateElemLang();                          \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) { \
            qputenv("QT_QPA_PLATFORM", "offscreen");          \
        }                                                     \
        QApplication application(argc, argv);                 \
        TestClass test;                                       \
        return QTest::qExec(&test, argc, argv);               \
    }
