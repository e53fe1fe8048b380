#pragma once
// The input loop shared by the fuzz harnesses. Built with afl++'s compiler it runs persistent
// (many inputs per process, from shared memory); built with any other compiler it reads one input
// from standard input or from the file named on the command line, so a crash afl++ found can be
// replayed under a debugger or the sanitizers.
#include <unistd.h>

#include <cstddef>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#ifdef __AFL_FUZZ_TESTCASE_LEN
__AFL_FUZZ_INIT();
#endif

namespace fuzzinput {

template <class Body>
int Run(int argc, char** argv, Body body) {
#ifdef __AFL_FUZZ_TESTCASE_LEN
    (void)argc;
    (void)argv;
    __AFL_INIT();
    const unsigned char* buffer = __AFL_FUZZ_TESTCASE_BUF;
    while (__AFL_LOOP(10000)) {
        const std::size_t length = static_cast<std::size_t>(__AFL_FUZZ_TESTCASE_LEN);
        body(std::string_view(reinterpret_cast<const char*>(buffer), length));
    }
#else
    std::string data;
    if (argc > 1) {
        std::ifstream in(argv[1], std::ios::binary);
        data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } else {
        int c;
        while ((c = std::getchar()) != EOF) data.push_back(static_cast<char>(c));
    }
    body(std::string_view(data));
#endif
    return 0;
}

}  // namespace fuzzinput
