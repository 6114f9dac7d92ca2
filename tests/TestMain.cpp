#include <gtest/gtest.h>

#include <clocale>

// The windowing library sets the C library's locale from the environment
// when a program starts; the tests start the same way, so code that depends
// on the locale shows it in the runs under pt_BR.UTF-8 too.
int main(int argc, char** argv) {
    std::setlocale(LC_ALL, "");
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
