// The tool's stand-ins for LAPACK, BLAS and TBB, linked as the tool links them: none of the
// libraries is loaded at start, and the first call of each kind (pointer arguments, floating-
// point arguments in vector registers, C++ calls passing objects) loads its library and reaches
// it with every argument intact.

#include <gtest/gtest.h>

#include <opencv2/core.hpp>

#include <atomic>
#include <fstream>
#include <string>
#include <vector>

namespace {

bool loaded(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line))
        if (line.find(library) != std::string::npos) return true;
    return false;
}

TEST(DeferredLibraries, LoadOnFirstCallAndPassArgumentsThrough) {
#if !defined(NUVATGIF_DEFER_LIBRARIES)
    GTEST_SKIP() << "the libraries are linked as usual on this build";
#else
    for (const char* library : {"liblapack", "libblas", "libtbb"}) EXPECT_FALSE(loaded(library)) << library;

    // A product of matrices large enough for BLAS, with the scale 0.5 in a vector register.
    cv::RNG rng(7);
    cv::Mat a(128, 128, CV_32F), b(128, 128, CV_32F), product;
    rng.fill(a, cv::RNG::UNIFORM, -1.0, 1.0);
    rng.fill(b, cv::RNG::UNIFORM, -1.0, 1.0);
    cv::gemm(a, b, 0.5, cv::noArray(), 0.0, product);
    EXPECT_TRUE(loaded("libblas"));
    for (int i : {0, 63, 127})
        for (int j : {0, 64, 127}) {
            double expected = 0;
            for (int k = 0; k < 128; ++k) expected += 0.5 * a.at<float>(i, k) * b.at<float>(k, j);
            EXPECT_NEAR(product.at<float>(i, j), expected, 1e-3) << i << ", " << j;
        }

    // A linear system large enough for LAPACK's solver.
    cv::Mat system(120, 120, CV_64F), rhs(120, 1, CV_64F), solution;
    rng.fill(system, cv::RNG::UNIFORM, -1.0, 1.0);
    system += cv::Mat::eye(120, 120, CV_64F) * 120.0;  // well conditioned
    rng.fill(rhs, cv::RNG::UNIFORM, -1.0, 1.0);
    ASSERT_TRUE(cv::solve(system, rhs, solution, cv::DECOMP_LU));
    EXPECT_TRUE(loaded("liblapack"));
    EXPECT_LT(cv::norm(system * solution - rhs, cv::NORM_INF), 1e-9);

    // A parallel loop on two threads, through TBB.
    const int threads = cv::getNumThreads();
    cv::setNumThreads(2);
    std::vector<std::atomic<int>> visits(10000);
    cv::parallel_for_(cv::Range(0, 10000), [&](const cv::Range& range) {
        for (int i = range.start; i < range.end; ++i) visits[i] += 1;
    });
    cv::setNumThreads(threads);
    EXPECT_TRUE(loaded("libtbb"));
    int once = 0;
    for (const auto& v : visits) once += v == 1;
    EXPECT_EQ(once, 10000);
#endif
}

}  // namespace
