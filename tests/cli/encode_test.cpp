// Whole-command tests of `nuvatgif encode`, with the written GIF checked by decoders that are not
// ours (Pillow, ImageMagick): every pixel must be the palette colour the encoder chose.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdio>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "engine/core/ImageFile.h"
#include "engine/gif/CGif89a.h"
#include "engine/gif/CQuantizer.h"
#include "engine/gif/CyImageGIF.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using nv::test::runCommand;

// Four fixture frames, each already 220x220, which expectedFrames relies on.
const std::vector<std::string> kFrames = {"gif/street_01.jpg", "gif/street_05.jpg", "gif/street_09.jpg",
                                          "gif/street_13.jpg"};

std::string quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Each path gets a leading space, so the result can be appended straight after the options.
std::string frameArgs() {
    std::string s;
    for (const auto& f : kFrames) s += " " + quoted(nv::test::fixture(f));
    return s;
}

// The RGB bytes of every frame as the encoder means them: the frames are already 220 x 220, so
// cutting them is a plain copy; then one quantizer for the file and error-diffused mapping.
std::vector<std::vector<std::uint8_t>> expectedFrames() {
    // One quantizer and one encoder serve all four frames. The palette is read back after each
    // frame is processed, and that frame's pixels are mapped with it. A frame that fails to load
    // makes the function return an empty list, so the size check in expectDecodedFrames fails.
    std::vector<std::vector<std::uint8_t>> out;
    CQuantizer quantizer(256, 8);
    CyImageGIF encoder;
    encoder.SetWidth(220);
    encoder.SetHeight(220);
    std::array<unsigned char, 768> palette{};
    std::vector<unsigned char> indices(220 * 220);
    for (const auto& f : kFrames) {
        auto image = nv::loadImageFile(nv::test::fixture(f));
        EXPECT_TRUE(image.ok());
        if (!image.ok()) return {};
        nv::PixelBuffer pixels = image->toBuffer();
        quantizer.ProcessImage2(pixels.data(), 220, 220);
        quantizer.SetColorTable(palette.data());
        encoder.DecreaseBpp2(8, true, 256, indices.data(), pixels.data(), palette.data());
        std::vector<std::uint8_t> rgb;
        // Index i selects palette bytes 3i to 3i + 2, so each frame becomes 220 * 220 * 3 = 145200
        // RGB bytes, the layout both outside decoders write.
        for (unsigned char i : indices) rgb.insert(rgb.end(), &palette[3 * i], &palette[3 * i] + 3);
        out.push_back(std::move(rgb));
    }
    return out;
}

// The shell builtin `command -v` exits with 0 only when the program can be found.
bool haveProgram(const std::string& name) { return runCommand("command -v " + name).status == 0; }

class EncodeCommand : public ::testing::Test {
protected:
    nv::test::TempDir dir;
    fs::path gif = dir / "out.gif";

    // When extra options are given they must begin with a space, because they are joined straight
    // after "encode".
    void encode(const std::string& extra = "") {
        auto r = runCommand(quoted(nv::test::cliPath()) + " encode" + extra + " -o " + quoted(gif) + frameArgs());
        ASSERT_EQ(r.status, 0) << r.err;
    }

    // Raw RGB of each frame from an outside decoder's command, compared with our intent.
    void expectDecodedFrames(const std::string& commandFor, const std::string& frameFile) {
        const auto expected = expectedFrames();
        ASSERT_EQ(expected.size(), kFrames.size());
        for (std::size_t k = 0; k < expected.size(); ++k) {
            std::string cmd = commandFor;
            for (std::string::size_type p; (p = cmd.find("{K}")) != std::string::npos;) cmd.replace(p, 3, std::to_string(k));
            auto r = runCommand(cmd);
            ASSERT_EQ(r.status, 0) << cmd << "\n" << r.err;
            const auto decoded = nv::test::readAll(dir / frameFile);
            ASSERT_EQ(decoded.size(), expected[k].size()) << "frame " << k;
            std::size_t differing = 0;
            for (std::size_t i = 0; i < decoded.size(); ++i) differing += decoded[i] != expected[k][i];
            EXPECT_EQ(differing, 0u) << "frame " << k;
        }
    }
};

TEST_F(EncodeCommand, PillowDecodesEveryPixelAsTheChosenPaletteColour) {
    // The test is skipped, not failed, when python3 or its Pillow module is missing.
    if (!haveProgram("/usr/bin/python3") || runCommand("/usr/bin/python3 -c 'import PIL'").status != 0)
        GTEST_SKIP() << "Pillow is not installed";
    encode();
    // The script's arguments are the GIF, the frame number and the output path. convert('RGB')
    // turns the palette indices into three bytes per pixel.
    const std::string script =
        "import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\nim.seek(int(sys.argv[2]))\n"
        "open(sys.argv[3], 'wb').write(im.convert('RGB').tobytes())\n";
    const fs::path py = dir / "frame.py";
    FILE* f = std::fopen(py.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs(script.c_str(), f);
    std::fclose(f);
    expectDecodedFrames("/usr/bin/python3 " + quoted(py) + " " + quoted(gif) + " {K} " + quoted(dir / "frame.rgb"),
                        "frame.rgb");
}

TEST_F(EncodeCommand, ImageMagickDecodesEveryPixelAsTheChosenPaletteColour) {
    if (!haveProgram("convert")) GTEST_SKIP() << "ImageMagick is not installed";
    encode();
    // In ImageMagick, "file[k]" selects frame k, and "rgb:" with -depth 8 writes headerless 8-bit
    // RGB.
    expectDecodedFrames("convert " + quoted(gif) + "'[{K}]' -depth 8 rgb:" + quoted(dir / "frame.rgb"), "frame.rgb");
}

TEST_F(EncodeCommand, WritesTheDelayAndSizeAsked) {
    encode(" --delay 40 --size 120x90");
    // The file is read back with the engine's own CGif89a decoder. Every frame must keep the asked
    // 120x90 size and delay 40, not just the first.
    CGif89a decoder;
    ASSERT_TRUE(decoder.open(gif.c_str(), false));
    EXPECT_EQ(decoder.getGlobalInfo()->frames, kFrames.size());
    for (std::size_t k = 0; k < kFrames.size(); ++k) {
        const CGif89a::FRAME* frame = decoder.getNextFrame();
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->imageWidth, 120);
        EXPECT_EQ(frame->imageHeight, 90);
        EXPECT_EQ(frame->ctrlExt.delayTime, 40);
    }
}

TEST_F(EncodeCommand, HighQualityIsTrueToThePicturesInAnotherDecoder) {
    if (!haveProgram("/usr/bin/python3") || runCommand("/usr/bin/python3 -c 'import PIL'").status != 0)
        GTEST_SKIP() << "Pillow is not installed";
    encode(" --quality high");
    std::string refs;
    for (const auto& f : kFrames) refs += " " + quoted(nv::test::fixture(f));
    auto r = runCommand("/usr/bin/python3 " + quoted(nv::test::sourcePath("tests/cli/gifcheck.py")) + " psnr " +
                        quoted(gif) + refs);
    ASSERT_EQ(r.status, 0) << r.err;
    // gifcheck.py prints a single number on stdout. It must be at least 32 when compared against
    // the original JPEGs.
    EXPECT_GE(std::stod(r.out), 32.0) << r.out;
}

TEST_F(EncodeCommand, ProgressIsPrintedAsItComes) {
    auto r = runCommand(quoted(nv::test::cliPath()) + " encode --progress -o " + quoted(gif) + " " +
                        quoted(nv::test::fixture(kFrames[0])) + " " + quoted(nv::test::fixture(kFrames[1])) + " " +
                        quoted(nv::test::fixture(kFrames[2])));
    ASSERT_EQ(r.status, 0) << r.err;
    // Three frames give six progress lines, two per frame, followed by a final "100%". The exact
    // text is compared, so a change to the rounding or the line count fails the test.
    EXPECT_EQ(r.out, "16%\n33%\n50%\n66%\n83%\n99%\n100%\n");
}

TEST_F(EncodeCommand, BadInputFailsWithOneLineAndNoOutput) {
    const std::string cli = quoted(nv::test::cliPath()) + " encode";
    const fs::path notPicture = dir / "notes.jpg";
    FILE* f = std::fopen(notPicture.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("not a picture", f);
    std::fclose(f);
    struct Case {
        std::string args;
        int status;
    };
    // Each row pairs arguments with the exit status expected: 2 for usage errors, 1 for files that
    // cannot be read or written. An unreadable file fails the run whether it comes first or among
    // good frames.
    const Case cases[] = {
        {" -o " + quoted(gif), 2},                                                      // no frames: usage
        {" -o " + quoted(gif) + " " + quoted(dir / "missing.jpg"), 1},                   // missing file
        {" -o " + quoted(gif) + " " + quoted(notPicture), 1},                            // unreadable picture
        {" -o " + quoted(gif) + " " + quoted(notPicture) + frameArgs(), 1},              // ... first of several
        {" -o " + quoted(gif) + frameArgs() + " " + quoted(notPicture) + frameArgs(), 1},  // ... among several
        {" -o " + quoted(dir / "no-such-folder" / "x.gif") + frameArgs(), 1},            // cannot write
        {" --delay -3 -o " + quoted(gif) + frameArgs(), 2},                              // usage
        {" --size 0x10 -o " + quoted(gif) + frameArgs(), 2},
        {" --quality best -o " + quoted(gif) + frameArgs(), 2},
        {frameArgs(), 2},                                                                // no -o
    };
    for (const auto& c : cases) {
        auto r = runCommand(cli + c.args);
        EXPECT_EQ(r.status, c.status) << c.args;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        // No case, even one with good frames before the bad one, may create out.gif.
        EXPECT_FALSE(fs::exists(gif)) << c.args;
    }
    // Nothing is left behind in the output folder (no temporary files either).
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);  // notes.jpg
}

TEST_F(EncodeCommand, InterruptLeavesAValidShorterGif) {
    // Many large frames so the encoding is still running when the signal arrives.
    std::string many;
    // Forty frames, cycling through the four fixtures and enlarged to 1200x1200, keep the encoder
    // busy long enough to be interrupted part-way.
    for (int i = 0; i < 40; ++i) many += " " + quoted(nv::test::fixture(kFrames[i % 4]));
    const std::string cmd = quoted(nv::test::cliPath()) + " encode --progress --size 1200x1200 -o " + quoted(gif) + many +
                            " >" + quoted(dir / "progress.txt") + " 2>" + quoted(dir / "err.txt");
    // The command is started with fork and exec rather than runCommand, so that the test knows its
    // pid and can signal it while it runs.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // "exec" makes the shell replace itself with the command, so pid is the encoder itself and
        // SIGINT reaches it directly.
        execl("/bin/sh", "sh", "-c", ("exec " + cmd).c_str(), static_cast<char*>(nullptr));
        // _exit runs only if execl fails. It ends the child without running the test process's
        // exit handlers.
        _exit(127);
    }
    // Wait until the first frame is written (its second progress line), then interrupt.
    auto lines = [&] {
        const auto text = nv::test::readAll(dir / "progress.txt");
        return std::count(text.begin(), text.end(), '\n');
    };
    // The test waits at most 4000 * 5 ms = 20 s for the second progress line before sending the
    // signal.
    for (int i = 0; i < 4000 && lines() < 2; ++i) usleep(5000);
    kill(pid, SIGINT);
    int status = 0;
    waitpid(pid, &status, 0);
    // WIFEXITED requires that the encoder caught the signal and exited on its own. Status 130 is
    // 128 plus SIGINT's number 2.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 130);
    const auto err = nv::test::readAll(dir / "err.txt");
    EXPECT_NE(std::string(err.begin(), err.end()).find("interrupted"), std::string::npos);

    const auto bytes = nv::test::readAll(gif);
    ASSERT_FALSE(bytes.empty());
    // A GIF ends with the trailer byte ';'. Finding it last shows the file was closed properly.
    EXPECT_EQ(bytes.back(), ';');
    CGif89a decoder;
    ASSERT_TRUE(decoder.open(gif.c_str(), false));
    const unsigned frames = decoder.getGlobalInfo()->frames;
    EXPECT_GE(frames, 1u);
    // At least one frame but fewer than all 40 must have been kept, and each one counted must
    // decode.
    EXPECT_LT(frames, 40u);
    for (unsigned k = 0; k < frames; ++k) EXPECT_NE(decoder.getNextFrame(), nullptr) << k;
}

}  // namespace
