#include <gtest/gtest.h>

#include "ElemLang.h"

// Every test binary starts like the program: the language table first.
int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    bramtolix::CreateElemLang();
    return RUN_ALL_TESTS();
}
