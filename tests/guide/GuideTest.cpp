// Every BASIC example of the user's guide compiles, and those that state their results with
// EXPECT lines produce them in gpsim at every optimiser level the e2e runner uses.
#include "platform/Process.h"
#include "platform/TempFolder.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

struct Example {
    fs::path page;
    int line = 0;      // of the opening fence
    std::string text;
};

// The ```basic blocks of one page, in order.
std::vector<Example> ExtractExamples(const fs::path& page) {
    // Pairs each opening fence with the closing one that follows. Fences of other languages are
    // never opened, so their lines and their closing ``` fall through unused while open is null.
    std::vector<Example> examples;
    std::ifstream in(page);
    std::string line;
    int number = 0;
    // Points at the last element of examples. A push_back could move the elements, but one happens
    // only while open is null, so the pointer is never used after it has gone stale.
    Example* open = nullptr;
    while (std::getline(in, line)) {
        ++number;
        // getline keeps the '\r' of a CRLF page, and with it neither fence would compare equal.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (open == nullptr) {
            if (line == "```basic") {
                examples.push_back({page, number, {}});
                open = &examples.back();
            }
        } else if (line == "```") {
            open = nullptr;
        } else {
            open->text += line + "\n";
        }
    }
    return examples;
}

std::vector<Example> AllExamples() {
    std::vector<fs::path> pages;
    for (const auto& entry : fs::directory_iterator(testsupport::SourceFolder() / "docs" / "guide"))
        if (entry.path().extension() == ".md") pages.push_back(entry.path());
    // The directory gives its entries in no fixed order. Sorting keeps an example's index, and so
    // the name of its program file, the same from run to run.
    std::sort(pages.begin(), pages.end());
    std::vector<Example> all;
    for (const auto& page : pages) {
        auto examples = ExtractExamples(page);
        all.insert(all.end(), examples.begin(), examples.end());
    }
    return all;
}

// Compiles (or runs) one example in a folder of its own; empty when it does what it should.
std::string Check(const Example& example, int index) {
    // The workers call this at the same time, so no two calls may share a folder.
    platform::TempFolder folder("tarvel-guide");
    if (!folder.ok()) return "no temporary folder";
    const fs::path program = folder.path() / ("example" + std::to_string(index) + ".bas");
    testsupport::WriteFile(program, example.text);
    // One EXPECT comment anywhere in the text sends the example to the e2e runner; without one it
    // is compiled and then verified.
    const bool runs = example.text.find("' EXPECT") != std::string::npos;
    std::string output;
    platform::ProcessStatus status;
    if (runs) {
        status = platform::RunProcess(TARVEL_E2E_RUN, {"--dist", testsupport::DistFolder().string(),
                                                       program.string()},
                                      platform::ChildOutput::Pipe, &output);
    } else {
        status = platform::RunProcess(testsupport::DistFolder() / "tarvel", {program.string()},
                                      platform::ChildOutput::Pipe, &output);
        // Exit status alone is not enough here: example7.bas must also have left example7.hex
        // beside it.
        if (status.Succeeded() && !fs::exists(program.parent_path() / ("example" + std::to_string(index) + ".hex")))
            return "compiled without a HEX file\n" + output;
        // The code of an example that does not run is verified at every optimiser level.
        if (status.Succeeded()) {
            status = platform::RunProcess(TARVEL_E2E_RUN, {"--dist", testsupport::DistFolder().string(), "--verify",
                                                           program.string()},
                                          platform::ChildOutput::Pipe, &output);
            if (!status.Succeeded()) return "its code does not verify (" + status.Describe() + ")\n" + output;
        }
    }
    if (status.Succeeded()) return {};
    return (runs ? "did not run as its EXPECT lines say (" : "did not compile (") + status.Describe() +
           ")\n" + output;
}

TEST(Guide, EveryBasicExampleCompilesAndTheComputingOnesRun) {
    const auto examples = AllExamples();
    // An empty list would pass the loops below without checking anything.
    ASSERT_GT(examples.size(), 20u) << "the guide's examples were not found";
    // Sized before the threads start, and each worker writes only the element whose index it drew,
    // so no lock is needed. The expectations wait until after the joins and run on the main
    // thread.
    std::vector<std::string> failures(examples.size());
    std::atomic<size_t> next{0};
    // Half the hardware threads, kept between 2 and 6: 8 give 4, 16 give 6, and an unknown count,
    // reported as 0, gives 2.
    const unsigned workers = std::max(2u, std::min(6u, std::thread::hardware_concurrency() / 2));
    std::vector<std::thread> pool;
    for (unsigned w = 0; w < workers; ++w)
        pool.emplace_back([&] {
            // next++ hands each index to one worker. A worker ends when it draws an index past the
            // last example.
            for (size_t i = next++; i < examples.size(); i = next++) failures[i] = Check(examples[i], int(i));
        });
    for (auto& t : pool) t.join();
    for (size_t i = 0; i < examples.size(); ++i)
        EXPECT_TRUE(failures[i].empty()) << examples[i].page.filename().string() << ":" << examples[i].line
                                         << ": the example\n" << examples[i].text << failures[i];
}

}  // namespace
