/*
 * Tests the channel through which a loader's server passes texts to its listeners. The texts lie
 * in a ring inside the server; a client registers with the handle from the start message, hears
 * the slot number of a stored text, and asks for that slot, which the server copies into a named
 * shared block under a mutex. The tests run this within one process and across two, try the ring's
 * limits and a mutex that is held or whose holder died, and check that shared objects and message
 * folders open to others are refused.
 */
#include "loader/cMMServer.h"

#include "platform/MessageBus.h"
#include "platform/SharedMemory.h"
#include "platform/TempFolder.h"
#include "tests/loader/BoardSimulator.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace loader;
using platform::BusMessage;

namespace {

// A channel of its own per test, removed afterwards, with its messages in a private folder.
class ChannelTest : public ::testing::Test {
protected:
    ChannelTest() {
        // The process id and test name keep tests that run at the same time out of each other's
        // channel.
        name_ = "TEST_" + std::to_string(getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
    }
    ~ChannelTest() override {
        // Named shared memory outlives the process that made it, so the block and its mutex have
        // to be removed by name.
        platform::SharedMemory::Remove(name_);
        platform::SharedMemory::Remove(name_ + "Mutex");
    }
    std::filesystem::path bus() const { return tmp_.path() / "bus"; }

    static std::optional<BusMessage> WaitFor(TMMClient& client, std::uint32_t code,
                                             int timeoutMs = testsupport::kEventWaitMs) {
        return loadertest::WaitForServer(client, code, timeoutMs);
    }

    platform::TempFolder tmp_{"ldrbus-"};
    std::string name_;
};

// Keeps a server answering on a thread of its own, as the loader's window does while it waits.
class ServingThread {
public:
    // Holds the server by reference, so it must be destroyed before the server; declaring it after
    // the server ensures that.
    explicit ServingThread(TMMServer& server)
        : thread_([this, &server] {
              while (!stop_) {
                  server.ProcessMessages();
                  std::this_thread::sleep_for(std::chrono::milliseconds(2));
              }
          }) {}
    ~ServingThread() {
        stop_ = true;
        thread_.join();
    }

private:
    // Declared before the thread, so that the flag is initialised when the thread first reads it.
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

// Builds a client's message by hand, so that a test can give it to the server directly, without a
// client or a serving thread.
BusMessage ClientMessage(std::uint32_t code, std::uint64_t lParam) {
    BusMessage m;
    m.name = kClientMessage;
    m.wParam = code;
    m.lParam = lParam;
    return m;
}

// Reads up to the first zero byte, so it relies on the text in the block being terminated.
std::string BlockText(const TMMObject& block) {
    return std::string(reinterpret_cast<const char*>(block.View()));
}

}  // namespace

TEST_F(ChannelTest, AListenerHearsTheServerAndReadsItsTexts) {
    // The client listens before the server exists; otherwise it could miss the start message that
    // carries the handle.
    TMMClient client(name_, 512, bus());
    ASSERT_TRUE(client.Connected());
    std::uint64_t serverHandle = 0;
    {
        TMMServer server(name_, 512, bus());
        ASSERT_TRUE(server.Connected());
        auto started = WaitFor(client, kServerStarted);
        ASSERT_TRUE(started);
        EXPECT_EQ(started->lParam, server.handle());
        serverHandle = server.handle();

        // Registering and fetching need the server to process messages while this thread waits for
        // the result, hence a second thread.
        ServingThread serving(server);
        ASSERT_TRUE(client.Register(serverHandle));
        auto accepted = WaitFor(client, kClientAccepted);
        ASSERT_TRUE(accepted);
        EXPECT_EQ(accepted->lParam, serverHandle);

        server.AddMessage("[loader]on");
        server.AddMessage("second");
        // Both texts were added before this wait. Their notices queue up and arrive in order, with
        // slots 0 and 1.
        auto stored = WaitFor(client, kTextStored);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->lParam, 0u);
        EXPECT_EQ(WaitFor(client, kTextStored)->lParam, 1u);
        EXPECT_EQ(client.Fetch(serverHandle, 0), std::optional<std::string>("[loader]on"));
        EXPECT_EQ(client.Fetch(serverHandle, 1), std::optional<std::string>("second"));
        // Slot 7 is in the ring but unused and slot 600 is outside it. Both give an empty text,
        // which differs from no answer at all (nullopt).
        EXPECT_EQ(client.Fetch(serverHandle, 7), std::optional<std::string>(""));
        EXPECT_EQ(client.Fetch(serverHandle, 600), std::optional<std::string>(""));
    }
    // Leaving the inner scope ended the serving thread first and then the server, whose end is
    // announced to the client.
    EXPECT_TRUE(WaitFor(client, kServerStopped));
    // The server is gone: a request goes nowhere and says so.
    EXPECT_EQ(client.Fetch(serverHandle, 0, 100), std::nullopt);
}

TEST_F(ChannelTest, RingClientsAndTheBlockFollowTheirRules) {
    TMMServer server(name_, 512, bus());
    ASSERT_EQ(server.Size, 512);
    // Without listeners a text is still stored and the slot advances; after 512 the ring wraps.
    for (int i = 0; i < 512; ++i) server.AddMessage("t" + std::to_string(i));
    // The texts t0 to t511 fill slots 0 to 511 and the next slot is 0 again, so the 513th text
    // replaces t0.
    EXPECT_EQ(server.NextSlot, 0);
    server.AddMessage("wrapped");
    EXPECT_EQ(server.GetSlot(0), "wrapped");
    EXPECT_EQ(server.GetSlot(511), "t511");
    EXPECT_EQ(server.GetSlot(512), "");
    EXPECT_EQ(server.GetSlot(-1), "");

    // Registered twice: told twice; one unregister removes one registration.
    EXPECT_TRUE(server.HandleClientMessage(ClientMessage(kClientRegister, 77)));
    EXPECT_TRUE(server.HandleClientMessage(ClientMessage(kClientRegister, 77)));
    EXPECT_EQ(server.Clients, (std::vector<std::uint64_t>{77, 77}));
    EXPECT_TRUE(server.HandleClientMessage(ClientMessage(kClientUnregister, 77)));
    EXPECT_EQ(server.Clients, (std::vector<std::uint64_t>{77}));
    // Removing a handle that was not registered still counts as handled, unlike the unknown code
    // 253 below.
    EXPECT_TRUE(server.HandleClientMessage(ClientMessage(kClientUnregister, 5)));
    EXPECT_FALSE(server.HandleClientMessage(ClientMessage(253, 0)));
    BusMessage other = ClientMessage(kClientRegister, 1);
    // The code alone is not enough: a valid register code under another message name must be
    // refused.
    other.name = kServerMessage;
    EXPECT_FALSE(server.HandleClientMessage(other));

    // A long text is cut to what fits, with its zero byte.
    server.AddMessage(std::string(600, 'x'));
    // The wrapped text went into slot 0, so the long one is in slot 1. Of its 600 characters 511
    // fit into the 512 bytes beside the zero byte.
    EXPECT_TRUE(server.HandleClientMessage(ClientMessage(kClientFetch, 1)));
    EXPECT_EQ(BlockText(server), std::string(511, 'x'));
    // A slot outside the ring leaves a single zero byte.
    EXPECT_TRUE(server.HandleClientMessage(ClientMessage(kClientFetch, 600)));
    EXPECT_EQ(server.View()[0], 0);
}

TEST_F(ChannelTest, AFetchNeverWritesTheBlockWhileAnotherHoldsTheMutex) {
    TMMServer server(name_, 512, bus());
    server.AddMessage("fresh");
    // A second view of the same block, used to see from outside whether the server wrote to it.
    TMMObject other(name_);
    other.Open(512);
    other.WriteString("kept");
    std::atomic<bool> locked{false}, release{false};
    // The mutex is held from another thread through an object of its own, so the server's request
    // meets a foreign holder.
    std::thread holder([&] {
        TMMObject mine(name_);
        mine.Open(512);
        locked = mine.Lock();
        while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        mine.Unlock();
    });
    while (!locked) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const auto start = std::chrono::steady_clock::now();
    EXPECT_FALSE(server.HandleClientMessage(ClientMessage(kClientFetch, 0)));
    // The lower bound shows that the server waited for the mutex before giving up, instead of
    // failing at the first try.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(450));
    EXPECT_EQ(BlockText(other), "kept");
    release = true;
    holder.join();
    // The same request succeeds once the mutex is free, so the failed one left the server usable.
    EXPECT_TRUE(server.HandleClientMessage(ClientMessage(kClientFetch, 0)));
    EXPECT_EQ(BlockText(other), "fresh");
}

TEST_F(ChannelTest, TwoProcessesShareTheBlockTheMutexAndTheMessages) {
    // Opened before the fork, so the client is already listening when the child's server announces
    // itself.
    TMMClient client(name_, 512, bus());
    ASSERT_TRUE(client.Connected());
    // The client tells the server through a pipe when it has read the announcements: a busy
    // machine may take any time over it.
    int fetched[2];
    ASSERT_EQ(::pipe(fetched), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The loader's side: announce, serve until the client has read, leave.
        ::close(fetched[1]);
        ::fcntl(fetched[0], F_SETFL, O_NONBLOCK);
        {
            // The inner scope destroys the server before _exit, which runs no destructors; without
            // it the stop message awaited below would not be sent.
            TMMServer server(name_, 512, bus());
            for (int i = 0; i < 3; ++i) server.AddMessage("[loader]on");
            const auto until = std::chrono::steady_clock::now() + testsupport::kEventWait;
            char done = 0;
            // A byte, or the end of the pipe (the client gone): either way the serving is over.
            while (std::chrono::steady_clock::now() < until && ::read(fetched[0], &done, 1) < 0) server.ProcessMessages();
            server.AddMessage("[loader]off");
        }
        // A normal return would run the child's copy of the fixture's clean-up and remove the
        // channel and folder the parent still uses.
        _exit(0);
    }
    ::close(fetched[0]);
    const std::uint64_t server = loadertest::JoinServer(client);
    ASSERT_NE(server, 0u);
    for (int slot = 0; slot < 3; ++slot)
        EXPECT_EQ(client.Fetch(server, slot), std::optional<std::string>("[loader]on")) << slot;
    // Still empty, because the child adds its fourth text only after the byte is written to the
    // pipe.
    EXPECT_EQ(client.Fetch(server, 3), std::optional<std::string>(""));
    ASSERT_EQ(::write(fetched[1], "x", 1), 1);
    ::close(fetched[1]);
    auto off = WaitFor(client, kTextStored);
    ASSERT_TRUE(off);
    // The first notice the client sees is for slot 3: slots 0 to 2 were filled before the server
    // processed its registration.
    EXPECT_EQ(off->lParam, 3u);
    EXPECT_TRUE(WaitFor(client, kServerStopped));
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

TEST_F(ChannelTest, AMutexWhoseHolderDiedCanBeTakenAgain) {
    platform::SharedMutex mutex;
    ASSERT_TRUE(mutex.Open(name_ + "Mutex"));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        platform::SharedMutex mine;
        // Exit code 0 means that the child did get the lock; it then ends without unlocking.
        _exit(mine.Open(name_ + "Mutex") && mine.Lock(500) ? 0 : 1);  // dies holding it
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_TRUE(mutex.Lock(500));
    EXPECT_TRUE(mutex.Unlock());
    // A second round shows that the mutex stays usable after the recovery and was not merely taken
    // once.
    EXPECT_TRUE(mutex.Lock(500));
    EXPECT_TRUE(mutex.Unlock());
}

TEST_F(ChannelTest, ObjectsThatOthersCouldReachAreRefused) {
    // A block someone made open to everybody under our name.
    const std::string sysName = platform::SharedObjectName(name_);
    int fd = shm_open(sysName.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
    ASSERT_GE(fd, 0);
    // The umask can strip bits from the mode given to shm_open, so the open permissions are set
    // separately.
    ASSERT_EQ(fchmod(fd, 0666), 0);
    // The size matches the one asked for below, leaving the permissions as the reason for the
    // refusal.
    ASSERT_EQ(ftruncate(fd, 512), 0);
    close(fd);
    platform::SharedMemory block;
    EXPECT_FALSE(block.Open(name_, 512));
    EXPECT_NE(block.error().find("not private"), std::string::npos);

    // A message folder that others may enter.
    const auto open = tmp_.path() / "open";
    std::filesystem::create_directory(open);
    std::filesystem::permissions(open, std::filesystem::perms::all);
    std::string error;
    EXPECT_FALSE(platform::PreparePrivateFolder(open, &error));
    platform::MessageEndpoint endpoint(open);
    EXPECT_FALSE(endpoint.Open());
}

TEST_F(ChannelTest, TheMessageFolderIsPrivateAndFallsBackToTmp) {
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied at once, since setenv may invalidate the pointer getenv returned.
    const std::string savedValue = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", tmp_.path().c_str(), 1);
    auto folder = platform::DefaultBusFolder();
    EXPECT_EQ(folder, tmp_.path() / "tarvel");
    struct stat st {};
    ASSERT_EQ(stat(folder.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    unsetenv("XDG_RUNTIME_DIR");
    folder = platform::DefaultBusFolder();
    EXPECT_EQ(folder, std::filesystem::path("/tmp") / ("tarvel-" + std::to_string(geteuid())));
    // lstat does not follow a symbolic link, so a link under this name in /tmp would fail the
    // directory check.
    ASSERT_EQ(lstat(folder.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    if (saved) setenv("XDG_RUNTIME_DIR", savedValue.c_str(), 1);
}
