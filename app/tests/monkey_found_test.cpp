// Faults the random-input run of the real window found, each replayed by the shortest sequence
// that shows it. Run under AddressSanitizer (scripts/test-sanitized.sh) a use of a freed screen
// fails at once; in a plain build it may pass unnoticed.

#include <QFile>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>

#include "app/capture/CameraPicVC.h"
#include "app/library/GifManagerDetailVC.h"
#include "app/shell/AppContext.h"
#include "app/tests/CaptureTestSupport.h"
#include "app/tests/TestPlatform.h"
#include "engine/store/CNVGifPublicClass.h"
#include "engine/store/GifManager.h"

using namespace nvapp;

namespace {

// A 2 x 1 GIF89a (one frame, two colours).
QByteArray tinyGif() {
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff,
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x0a, 0x00, 0x3b};
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Seeds 1 and 2: the detail screen turned a page (arrow key), went back at once, and the
// half-second paging lock then ended on the freed screen.
TEST(MonkeyFoundTest, ThePagingLockDiesWithTheDetailScreen) {
    nvtest::TestPlatform tp;
    tp.p.scheduler = &tp.scheduler.manual;
    AppContext context{tp.p};
    GifManager store{tp.p.home};
    for (const char* name : {"1700000000", "1700000001", "1700000002"}) {
        QFile f(QString::fromStdString(store.gifPath(name).string()));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(tinyGif());
        f.close();
        ASSERT_TRUE(store.addGif(name, std::chrono::system_clock::now(), 220));
    }
    auto detail = std::make_unique<GifManagerDetailVC>(context, QStringLiteral("1700000001"));
    detail->view();
    detail->nextGif();
    detail.reset();
    tp.scheduler.manual.advance(GifManagerDetailVC::kPagingLockMs * 2);
}

// Seed 3: the camera screen was opened and left before its camera start (due on the next turn
// of the loop) ran; the start then ran on the freed screen (met while another camera screen
// was being destroyed).
TEST(MonkeyFoundTest, TheCameraStartDiesWithTheCameraScreen) {
    nvtest::CaptureRig rig;
    auto camera = std::make_unique<CameraPicVC>(*rig.context);
    camera->view();
    camera.reset();
    rig.scheduler.advance(0);
}

}  // namespace
