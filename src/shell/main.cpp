/*
 * Creates ElemLang, then the QApplication, and returns RunApplication's status.
 */
#include <QApplication>

#include "Application.h"
#include "ElemLang.h"

int main(int argc, char** argv) {
    bramtolix::CreateElemLang();
    QApplication application(argc, argv);
    return bramtolix::RunApplication(application);
}
