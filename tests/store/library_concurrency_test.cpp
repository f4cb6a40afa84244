// The library under concurrency and faults: parallel processes registering GIFs on one home,
// a run killed in the middle of its work, and an index write that fails midway.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <set>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/AppHome.h"
#include "engine/core/FileUtil.h"
#include "engine/store/GifManager.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using nv::test::TempDir;

namespace {

const std::vector<std::uint8_t> kGifBytes(2000, 'G');

// One registration as the tool makes it: reserve, write the GIF, register.
bool addOne(GifManager& store) {
    auto name = store.newGifName();
    if (!name) return false;
    if (!nv::writeFileAtomic(store.gifPath(*name), kGifBytes)) return false;
    return store.registerGif(*name, std::chrono::system_clock::now(), 220).ok();
}

// Runs `body` in a child process and returns its exit status (or 128 + signal).
template <typename Body>
int inChild(Body body) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(body());
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

// Files of the library folder that are neither a GIF, the index, nor the thumbnail folder.
std::vector<std::string> strayFiles(const fs::path& folder) {
    std::vector<std::string> stray;
    for (const auto& e : fs::directory_iterator(folder)) {
        const std::string name = e.path().filename().string();
        if (name == GifManager::kIndexFileName || name == GifManager::kThumbnailFolderName) continue;
        if (e.path().extension() == ".gif" && name[0] != '.') continue;
        stray.push_back(name);
    }
    return stray;
}

class LibraryConcurrency : public ::testing::Test {
protected:
    TempDir dir;
    nv::AppHome home{dir / "home", dir / "album"};

    // Every listed name is unique and has its file.
    std::vector<std::string> listedNames() {
        GifManager store(home);
        auto list = store.getGifList();
        EXPECT_TRUE(list.has_value()) << "index not readable";
        std::vector<std::string> names;
        if (!list) return names;
        for (const auto& e : *list) {
            EXPECT_TRUE(fs::is_regular_file(store.gifPath(e.name))) << e.name;
            names.push_back(e.name);
        }
        EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << "a name listed twice";
        return names;
    }
};

}  // namespace

TEST_F(LibraryConcurrency, ParallelProcessesLoseNoEntry) {
    constexpr int kProcesses = 8, kEach = 6;
    { GifManager setUp(home); }
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            GifManager store(home);
            int failures = 0;
            for (int i = 0; i < kEach; ++i) failures += addOne(store) ? 0 : 1;
            ::_exit(failures);
        }
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ::waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a child failed to register";
    }
    EXPECT_EQ(listedNames().size(), static_cast<std::size_t>(kProcesses * kEach));
    EXPECT_EQ(strayFiles(home.gifLibrary()), std::vector<std::string>{});
}

TEST_F(LibraryConcurrency, KilledRunLeavesEarlierGifsAndIsSweptAway) {
    GifManager store(home);
    ASSERT_TRUE(addOne(store));
    ASSERT_TRUE(addOne(store));
    // A run killed at three moments: right after reserving, with half a GIF written, and with
    // the GIF and thumbnail written but not registered.
    for (int moment = 0; moment < 3; ++moment) {
        const int status = inChild([&] {
            GifManager run(home);
            auto name = run.newGifName();
            if (!name) return 1;
            if (moment >= 1) std::ofstream(run.gifPath(*name), std::ios::binary) << "GIF89a partial";
            if (moment >= 2) std::ofstream(run.thumbnailPath(*name), std::ios::binary) << "png";
            ::raise(SIGKILL);
            return 0;
        });
        ASSERT_EQ(status, 128 + SIGKILL);
    }
    // What the killed runs left is visible until the next reservation sweeps it away.
    EXPECT_FALSE(strayFiles(home.gifLibrary()).empty());
    GifManager next(home);
    ASSERT_TRUE(addOne(next));
    EXPECT_EQ(listedNames().size(), 3u);
    EXPECT_EQ(strayFiles(home.gifLibrary()), std::vector<std::string>{});
    EXPECT_TRUE(fs::is_empty(next.thumbnailFolder()));
}

TEST_F(LibraryConcurrency, LiveReservationsAreNotSwept) {
    GifManager first(home);
    auto held = first.newGifName(5000);
    ASSERT_TRUE(held);
    std::ofstream(first.gifPath(*held), std::ios::binary) << "GIF89a being written";
    GifManager second(home);
    second.sweepAbandoned();
    EXPECT_TRUE(fs::exists(first.gifPath(*held)));
    EXPECT_NE(second.newGifName(5000).value(), *held);
}

TEST_F(LibraryConcurrency, IndexWriteThatFailsMidwayKeepsTheOldIndex) {
    GifManager store(home);
    for (int i = 0; i < 60; ++i) ASSERT_TRUE(addOne(store));
    const auto before = nv::test::readAll(store.indexPath());
    ASSERT_GT(before.size(), 4096u);
    // A child whose files may not grow past 4 KiB (as on a full disk): the index write fails
    // part way through.
    const int status = inChild([&] {
        std::signal(SIGXFSZ, SIG_IGN);
        GifManager run(home);
        auto name = run.newGifName();
        if (!name) return 2;
        struct rlimit limit {4096, 4096};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const nv::Status s = run.registerGif(*name, std::chrono::system_clock::now(), 220);
        if (s) return 3;
        return s.error().find("File too large") != std::string::npos ? 0 : 4;
    });
    EXPECT_EQ(status, 0) << "the failed write was not reported with its reason";
    EXPECT_EQ(nv::test::readAll(store.indexPath()), before);
    EXPECT_EQ(listedNames().size(), 60u);
    EXPECT_EQ(strayFiles(home.gifLibrary()), std::vector<std::string>{});
}
