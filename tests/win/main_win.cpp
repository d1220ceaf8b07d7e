// The Windows test runner. A watchdog ends the run when one test takes too long, so a GUI test
// that hangs on a window nobody answers fails instead of stalling the whole run.
#include <windows.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::atomic<long long> g_deadline{0};
std::string g_current;
constexpr int kTestSeconds = 60;

long long NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

class Watchdog : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        g_current = std::string(info.test_suite_name()) + "." + info.name();
        g_deadline = NowMs() + kTestSeconds * 1000;
    }
    void OnTestEnd(const ::testing::TestInfo&) override { g_deadline = 0; }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new Watchdog);
    std::thread([] {
        for (;;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            const long long d = g_deadline;
            if (d && NowMs() > d) {
                std::fprintf(stderr, "\nTIMEOUT: %s took longer than %d s\n", g_current.c_str(),
                             kTestSeconds);
                std::fflush(stderr);
                std::_Exit(3);
            }
        }
    }).detach();
    return RUN_ALL_TESTS();
}
