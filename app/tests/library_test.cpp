// The library grid and detail screens, and the hand-off to WeChat and QQ with the upload for
// Moments, driven offscreen over a temporary library.
#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <gtest/gtest.h>

#include "app/capture/ToggleImageView.h"
#include "app/composer/ShareViewController.h"
#include "app/library/GifManagerDetailVC.h"
#include "app/library/GifManagerVC.h"
#include "app/library/LibraryScreens.h"
#include "app/library/SaveFileChooser.h"
#include "app/library/WeiXinShare.h"
#include "app/share/ShareConfig.h"
#include "app/shell/AppContext.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/tests/TestPlatform.h"
#include "app/widgets/Ui.h"

using namespace nvapp;

namespace {

// A 2 x 1 GIF89a (one frame, two colours).
QByteArray tinyGif() {
    static const unsigned char bytes[] = {
        'G', 'I', 'F', '8', '9', 'a', 0x02, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0xff, 0xff,
        0x2c, 0x00, 0x00, 0x00, 0x00, 0x02, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x0a, 0x00, 0x3b};
    // These same bytes are what uploads, hand-offs, copies, mail attachments and the clipboard are
    // compared against, so every test can check content by equality.
    return QByteArray(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Test fixture: a platform of test doubles, an app context and a store on the same home, and
// recording doubles for the chat apps and mail. tp is declared first so it is built before context
// and store, which both take parts of tp.p.
struct Library {
    nvtest::TestPlatform tp;
    AppContext context{tp.p};
    GifManager store{tp.p.home};
    RecordingWeChat wechat;
    RecordingQQ qq;
    nvapp::RecordingMailComposer mail;

    // The scheduler is swapped for the manual one, so deferred and timed steps in these tests run
    // only when a test calls advance on it.
    Library() {
        tp.p.scheduler = &tp.scheduler.manual;
        tp.p.wechat = &wechat;
        tp.p.qq = &qq;
        tp.p.mail = &mail;
    }
    // Registers GIF `name` (file of `bytes`) with the stored size.
    void add(const std::string& name, int size = 220, const QByteArray& bytes = tinyGif()) {
        // The file is written before addGif registers it, so the index never names a file that is
        // not there. The stored size is what the detail screen uses to size its player; 0 makes it
        // read the size from the file.
        QFile f(QString::fromStdString(store.gifPath(name).string()));
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        EXPECT_TRUE(store.addGif(name, std::chrono::system_clock::now(), size));
    }
    void addMany(int n) {
        // Names start at 1700000000 and rise by one, so in these tests the GIF at index i (below
        // 10) is named "170000000i".
        for (int i = 0; i < n; ++i) add(std::to_string(1700000000 + i));
    }
    // A code never counted reads as 0, since value() on an absent key gives an empty variant and
    // its toLongLong is 0.
    long long clicks(const char* code) { return context.clicks.loadCounts().value(code).toLongLong(); }
};

// The button under `root` whose accessible description is `description`.
QAbstractButton* buttonWithDescription(QWidget* root, const QString& description) {
    // Returns the first match in findChildren order, or nullptr when no button has that
    // description.
    for (QAbstractButton* b : root->findChildren<QAbstractButton*>()) {
        if (b->accessibleDescription() == description) return b;
    }
    return nullptr;
}

}  // namespace

// --- Upload ---------------------------------------------------------------------------------------

TEST(WeiXinUpload, AnswersOfTheUploadServer) {
    // Each case gives a canned reply and delay, and the link success must report, nullopt meaning
    // the failure callback. A link is taken only when url is a string and error_code is absent or
    // the number 0; a textual "2" also counts as an error.
    struct Case {
        const char* what;
        QByteArray body;
        int delayMs;
        std::optional<QString> link;
    };
    const Case cases[] = {
        {"error_code 0 with url", R"({"error_code":0,"url":"http://gif.example/a.gif"})", 0, "http://gif.example/a.gif"},
        {"no error_code, url", R"({"url":"http://gif.example/b.gif"})", 0, "http://gif.example/b.gif"},
        {"error_code 1 with url", R"({"error_code":1,"url":"http://gif.example/a.gif"})", 0, std::nullopt},
        {"error_code \"2\" as text", R"({"error_code":"2","url":"http://gif.example/a.gif"})", 0, std::nullopt},
        {"error_code 0, no url", R"({"error_code":0})", 0, std::nullopt},
        {"url not a string", R"({"url":5})", 0, std::nullopt},
        {"not JSON", "<html>upload ok</html>", 0, std::nullopt},
        {"never answers", R"({"url":"http://late"})", 4000, std::nullopt},
    };
    for (const Case& c : cases) {
        nvtest::LoopbackHttpServer server;
        server.respond = [&](const nvtest::ReceivedRequest&) { return nvtest::CannedResponse{200, c.body, c.delayMs}; };
        QtHttpClient http;
        int successes = 0, failures = 0;
        QString link;
        // The 300 ms timeout turns the reply delayed by 4000 ms into a failure.
        WeiXinShare::sendGifDataToServer(
            http, nullptr, QUrl(server.baseUrl() + "upload.php"), tinyGif(),
            [&](const QString& l) {
                ++successes;
                link = l;
            },
            [&] { ++failures; }, /*timeoutMs=*/300);
        ASSERT_TRUE(nvtest::waitFor([&] { return successes + failures > 0; })) << c.what;
        // Settling lets any second callback arrive, so the next check proves exactly one of the
        // two callbacks fired, once.
        nvtest::settle(50);
        EXPECT_EQ(successes + failures, 1) << c.what;
        EXPECT_EQ(successes == 1, c.link.has_value()) << c.what;
        if (c.link) {
            EXPECT_EQ(link, *c.link) << c.what;
        }
        // Only the immediate cases must have a recorded request; a delayed one may time out first.
        ASSERT_GE(server.requests().size(), c.delayMs ? 0u : 1u);
        if (!server.requests().empty()) {
            const nvtest::ReceivedRequest& r = server.requests().front();
            EXPECT_EQ(r.method, "POST");
            EXPECT_EQ(r.path(), "/upload.php");
            // The upload must be a multipart POST to upload.php whose part is named uploadfile
            // with filename myphoto.gif, type image/gif and the exact GIF bytes.
            EXPECT_TRUE(r.contentType.startsWith("multipart/form-data")) << c.what;
            EXPECT_TRUE(r.body.contains(R"(name="uploadfile"; filename="myphoto.gif")"));
            EXPECT_TRUE(r.body.contains("Content-Type: image/gif"));
            EXPECT_TRUE(r.body.contains(tinyGif()));
        }
    }
}

TEST(WeiXinUpload, NoHostConfiguredFailsWithoutSending) {
    nvtest::TestPlatform tp;
    EXPECT_TRUE(WeiXinShare::uploadUrl(tp.p).isEmpty());
    int failures = 0;
    EXPECT_EQ(WeiXinShare::sendGifDataToServer(tp.http, nullptr, WeiXinShare::uploadUrl(tp.p), tinyGif(), {}, [&] { ++failures; }), 0);
    EXPECT_EQ(failures, 1);
    EXPECT_TRUE(tp.http.requests().empty());
    tp.settings.setString(config::kUploadHost, "http://up.example:8080/gif");
    EXPECT_EQ(WeiXinShare::uploadUrl(tp.p), QUrl("http://up.example:8080/gif/upload.php"));
    EXPECT_EQ(WeiXinShare::kUploadTimeoutMs, 300000);
}

// --- WeChat and QQ -----------------------------------------------------------------------------------

TEST(AppHandOff, MissingAppsOfferTheDownloadThroughTheUrlOpener) {
    nvtest::TestPlatform tp;  // stand-ins: neither app installed
    QQStandIn qq;
    tp.p.qq = &qq;
    // The share returns false and shows an alert with two buttons; answering 0 opens nothing, and
    // only answering 1 opens the download page through the URL opener.
    EXPECT_FALSE(WeiXinShare::shareSessionWithGIFImage(tp.p, QImage(), tinyGif()));
    ASSERT_EQ(tp.alerts.shown.size(), 1u);
    EXPECT_EQ(tp.alerts.shown[0].title, "");
    EXPECT_EQ(tp.alerts.shown[0].message, "您的微信版本过低或没安装微信，请到App Store下载最新版。");
    EXPECT_EQ(tp.alerts.shown[0].buttons, (QStringList{"取消", "下载"}));
    tp.alerts.answer(0);
    EXPECT_TRUE(tp.urlOpener.opened.empty());
    tp.alerts.answer(1);
    ASSERT_EQ(tp.urlOpener.opened.size(), 1u);
    EXPECT_TRUE(tp.urlOpener.opened[0].toString().contains("414478124"));

    // The QQ path returns 1 here and raises the same kind of alert, whose button 1 opens its own
    // download page.
    EXPECT_EQ(QQAppShare::shareImageToQQClient(tp.p, tinyGif(), "分享GIF图片", "来自NuvatGIF"), 1);
    EXPECT_EQ(tp.alerts.shown.back().message, "您的QQ版本过低或没安装QQ，请到App Store下载最新版。");
    tp.alerts.answer(1);
    EXPECT_TRUE(tp.urlOpener.opened.back().toString().contains("444934666"));
}

// Each pair maps a result code to the error alert it must raise, an empty text meaning none; codes
// 3 and 5 share one message, and 0 and 7 raise nothing. Whatever the code, the message sent
// carries the GIF as both data and preview.
TEST(AppHandOff, QQResultCodesAndMessages) {
    const std::pair<int, const char*> cases[] = {{0, ""},           {-1, "发送失败"},    {1, "未安装手Q"},
                                                 {2, "API接口不支持"}, {3, "发送参数错误"}, {5, "发送参数错误"},
                                                 {6, "App未注册"},    {7, ""}};
    for (auto [code, message] : cases) {
        nvtest::TestPlatform tp;
        RecordingQQ qq;
        qq.resultCode = code;
        tp.p.qq = &qq;
        QQAppShare::shareImageToQQClient(tp.p, tinyGif(), "分享GIF图片", "来自NuvatGIF");
        ASSERT_EQ(qq.sent.size(), 1u);
        EXPECT_EQ(qq.sent[0].data, tinyGif());
        EXPECT_EQ(qq.sent[0].previewData, tinyGif());
        EXPECT_EQ(qq.sent[0].title, "分享GIF图片");
        EXPECT_EQ(qq.sent[0].description, "来自NuvatGIF");
        if (*message) {
            ASSERT_EQ(tp.alerts.shown.size(), 1u) << code;
            EXPECT_EQ(tp.alerts.shown[0].title, "Error");
            EXPECT_EQ(tp.alerts.shown[0].message, message);
        } else {
            EXPECT_TRUE(tp.alerts.shown.empty()) << code;
        }
    }
}

// --- Grid ----------------------------------------------------------------------------------------------

TEST(GifManagerGrid, CellGeometryAndContentHeights) {
    // Cells are 75-point squares, four to a row, on a 79-point pitch with a 4-point margin: cell 3
    // sits at x = 4 + 3 × 79 = 241 and cell 4 starts the second row at y = 83. In the cases each
    // extra row adds 79 to both heights, the rebuild height always 5 below the first fill, e.g. 9
    // GIFs make 3 rows giving 282 and 277; none gives 0 for both.
    struct Case {
        int n;
        double firstFill, rebuild;
    };
    const Case cases[] = {{0, 0, 0}, {1, 124, 119}, {4, 124, 119}, {5, 203, 198}, {9, 282, 277}};
    for (const Case& c : cases) {
        EXPECT_EQ(GifManagerVC::firstFillContentHeight(c.n), c.firstFill) << c.n;
        EXPECT_EQ(GifManagerVC::rebuildContentHeight(c.n), c.rebuild) << c.n;
    }
    EXPECT_EQ(GifManagerVC::cellFrame(0), QRectF(4, 4, 75, 75));
    EXPECT_EQ(GifManagerVC::cellFrame(3), QRectF(241, 4, 75, 75));
    EXPECT_EQ(GifManagerVC::cellFrame(4).y(), 83);
    EXPECT_EQ(GifManagerVC::cellFrame(8), QRectF(4, 162, 75, 75));

    Library lib;
    lib.addMany(9);
    GifManagerVC grid(lib.context);
    // Called directly, the first load uses the first-fill height, 282 for nine GIFs, and hides the
    // empty-library note.
    grid.loadData();
    EXPECT_EQ(grid.entries().size(), 9u);
    EXPECT_EQ(grid.contentHeight(), 282);
    EXPECT_EQ(grid.infoAlpha(), 0);
    EXPECT_EQ(grid.topTitle(), "GIF相册");
}

// With nothing stored the note is fully opaque and the content has no height.
TEST(GifManagerGrid, EmptyLibraryShowsTheNote) {
    Library lib;
    GifManagerVC grid(lib.context);
    grid.loadData();
    EXPECT_TRUE(grid.entries().empty());
    EXPECT_EQ(grid.infoAlpha(), 1);
    EXPECT_EQ(grid.contentHeight(), 0);
}

// edit() enters edit mode, counts code 1202 and hides the back button. deleteGif with nothing
// selected asks nothing; cellDoubleClicked selects every cell, then clears them all. Confirmed
// deletion removes GIFs 1 and 4 of 0 to 5, leaving 0, 2, 3 and 5, and switches to the rebuild
// height while staying in edit mode.
TEST(GifManagerGrid, EditModeSelectionAndMultiDelete) {
    Library lib;
    lib.addMany(6);
    GifManagerVC grid(lib.context);
    grid.loadData();
    grid.edit();
    EXPECT_EQ(lib.clicks("1202"), 1);
    EXPECT_TRUE(grid.isEditing());
    EXPECT_FALSE(grid.isBackVisible());
    EXPECT_EQ(grid.topTitle(), "选择图片");
    EXPECT_EQ(grid.editButtonTitle(), "取消");
    EXPECT_EQ(grid.editButtonImage(false), "album_cancelbtn_a.png");
    EXPECT_EQ(grid.editButtonImage(true), "album_cancelbtn_b.png");
    EXPECT_FALSE(grid.isDeleteEnabled());

    grid.deleteGif();  // nothing selected: no confirmation
    EXPECT_FALSE(grid.isConfirmShown());
    grid.toggleImageClicked(1);
    grid.toggleImageClicked(4);
    EXPECT_EQ(grid.topTitle(), "已选择 2 张照片");
    EXPECT_TRUE(grid.isDeleteEnabled());
    grid.cellDoubleClicked();
    EXPECT_EQ(grid.selectedCount(), 6);
    grid.cellDoubleClicked();
    EXPECT_EQ(grid.selectedCount(), 0);
    EXPECT_EQ(grid.topTitle(), "选择图片");
    grid.toggleImageClicked(1);
    grid.toggleImageClicked(4);

    grid.deleteGif();
    EXPECT_TRUE(grid.isConfirmShown());
    // Button 0 cancels the confirmation, so all six GIFs remain.
    grid.buttonClicked(0);  // cancel
    EXPECT_EQ(lib.store.getGifTotalNumber(), 6);
    grid.deleteGif();
    grid.buttonClicked(1);
    EXPECT_EQ(lib.clicks("12022"), 3);
    EXPECT_EQ(lib.store.getGifTotalNumber(), 4);
    ASSERT_EQ(grid.entries().size(), 4u);
    EXPECT_EQ(grid.entries()[1].name, "1700000002");
    EXPECT_EQ(grid.entries()[3].name, "1700000005");
    EXPECT_EQ(grid.contentHeight(), GifManagerVC::rebuildContentHeight(4));
    EXPECT_TRUE(grid.isEditing());
    EXPECT_TRUE(grid.cellsSelectable());
    EXPECT_FALSE(grid.isDeleteEnabled());

    // Deleting the rest leaves edit mode and shows the note.
    grid.cellDoubleClicked();
    grid.deleteGif();
    grid.buttonClicked(1);
    EXPECT_TRUE(grid.entries().empty());
    EXPECT_FALSE(grid.isEditing());
    EXPECT_EQ(grid.infoAlpha(), 1);
    EXPECT_EQ(grid.topTitle(), "GIF相册");
    EXPECT_EQ(grid.editButtonImage(false), "album_editbtn_a.png");
    EXPECT_EQ(lib.clicks("12021"), 1);
}

// Inside a navigation controller the first load is deferred through the scheduler, hence
// advance(0). A browse-mode tap pushes the detail for that GIF and marks the grid for reload;
// after a deletion there and back, the next deferred load rebuilds with two entries and clears the
// mark.
TEST(GifManagerGrid, OpensTheDetailAndRebuildsWhenTheCountChanged) {
    Library lib;
    lib.addMany(3);
    NavigationController nav(std::make_unique<GifManagerVC>(lib.context));
    auto& grid = static_cast<GifManagerVC&>(*nav.rootViewController());
    lib.tp.scheduler.manual.advance(0);  // the deferred first load
    grid.toggleImageClicked(1);
    ASSERT_EQ(nav.stackDepth(), 2u);
    auto* detail = dynamic_cast<GifManagerDetailVC*>(nav.topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->gifFileName(), "1700000001");
    EXPECT_EQ(detail->curIndex(), 1);
    EXPECT_TRUE(grid.needReload());

    detail->deleteGif();
    detail->buttonClicked(1);
    detail->back();
    // Settling lets the pop finish before the deferred reload is run.
    nvtest::settle(20);
    EXPECT_EQ(nav.stackDepth(), 1u);
    lib.tp.scheduler.manual.advance(0);
    EXPECT_EQ(grid.entries().size(), 2u);
    EXPECT_FALSE(grid.needReload());
    EXPECT_FALSE(grid.cellsSelectable());
    EXPECT_EQ(grid.contentHeight(), GifManagerVC::rebuildContentHeight(2));
}

// Cells are sorted by tag so cells[i] shows GIF i. In edit mode a single tap toggles one cell,
// while a double tap selects all unless every other cell is clear, in which case it clears all.
TEST(GifManagerGrid, CellTapsOpenInBrowseModeAndSelectInEditMode) {
    Library lib;
    lib.addMany(5);
    NavigationController nav(std::make_unique<GifManagerVC>(lib.context));
    auto& grid = static_cast<GifManagerVC&>(*nav.rootViewController());
    lib.tp.scheduler.manual.advance(0);  // the deferred first load
    std::vector<ToggleImageView*> cells;  // (the tile has no meta-object of its own to find it by)
    for (QWidget* w : grid.view()->findChildren<QWidget*>()) {
        if (auto* cell = dynamic_cast<ToggleImageView*>(w)) cells.push_back(cell);
    }
    ASSERT_EQ(cells.size(), 5u);
    std::sort(cells.begin(), cells.end(), [](auto* a, auto* b) { return a->tag() < b->tag(); });
    EXPECT_EQ(cells[4]->geometry(), nvui::ptRect(4, 83, 75, 75));

    grid.edit();
    struct Step {
        int tag;
        int taps;
        int selected;  // afterwards
        const char* title;
    };
    const Step steps[] = {
        {1, 1, 1, "已选择 1 张照片"}, {3, 1, 2, "已选择 2 张照片"}, {1, 1, 1, "已选择 1 张照片"},
        {0, 2, 5, "已选择 5 张照片"},  // four clear: every cell selected
        {2, 1, 4, "已选择 4 张照片"},
        {2, 2, 0, "选择图片"},          // one clear: every cell cleared
    };
    // After each step every cell's own selected flag must agree with the controller's, so the view
    // cannot drift from the selection it shows.
    for (const Step& s : steps) {
        cells[s.tag]->tap(s.taps);
        EXPECT_EQ(grid.selectedCount(), s.selected) << s.tag << "x" << s.taps;
        EXPECT_EQ(grid.topTitle(), QString::fromUtf8(s.title));
        for (auto* c : cells) EXPECT_EQ(c->isSelected(), grid.isSelected(c->tag())) << c->tag();
    }
    grid.toggleImageClicked(4);  // the controller's own toggle shows on the cell
    EXPECT_TRUE(cells[4]->isSelected());

    grid.edit();  // browse mode: a tap opens the detail of its GIF
    // Leaving edit mode also clears the selection the cells show.
    EXPECT_FALSE(cells[4]->isSelected());
    cells[3]->tap(1);
    auto* detail = dynamic_cast<GifManagerDetailVC*>(nav.topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->gifFileName(), "1700000003");
}

// Forty GIFs make ten rows of 79 points, more than the 480-point view, so reads must be above zero
// but below forty: only drawn cells load thumbnails.
TEST(GifManagerGrid, TheGridReadsThumbnailsOnlyForCellsDrawn) {
    Library lib;
    lib.addMany(40);
    auto grid = std::make_unique<GifManagerVC>(lib.context);
    GifManagerVC* g = grid.get();
    NavigationController nav(std::move(grid));
    nav.resize(nvui::px(320), nvui::px(480));
    // The grid must be shown to draw at all; without it no thumbnail would be read.
    static_cast<QWidget&>(nav).show();
    lib.tp.scheduler.manual.advance(0);  // the deferred load
    nvtest::settle(50);
    EXPECT_EQ(g->entries().size(), 40u);
    EXPECT_GT(g->thumbnailReads(), 0);
    EXPECT_LT(g->thumbnailReads(), 40);
}

// --- Detail ---------------------------------------------------------------------------------------------

TEST(GifManagerDetail, DisplaySizes) {
    // Stored size 0 falls back to 220x220. Some sizes give a 3:4 player (150 gives 150x200, 180
    // gives 180x240), others 4:3 (200 gives 200x150, 240 gives 240x180), the rest a square.
    const std::pair<int, QSizeF> cases[] = {{0, {220, 220}},   {220, {220, 220}}, {150, {150, 200}}, {160, {160, 160}},
                                            {180, {180, 240}}, {200, {200, 150}}, {240, {240, 180}}, {100, {100, 100}}};
    for (auto [s, size] : cases) EXPECT_EQ(GifManagerDetailVC::displaySizeFor(s), size) << s;

    Library lib;
    lib.add("1", 180);
    lib.add("2", 160);
    lib.add("3", 0);  // read from the file: 2 pixels wide
    GifManagerDetailVC detail(lib.context, "2");
    // Slots are keyed by position, and each frame is centred at y 240 and at x = 160 + 320 ×
    // (position − current): the previous at x −160 with alpha 0, the current at 160 with alpha 1,
    // the next at 480. The third GIF's size comes from its file, 2 pixels, shown square.
    ASSERT_EQ(detail.slots().size(), 3u);
    EXPECT_EQ(detail.slots().at(0).frame, QRectF(-160 - 90, 240 - 120, 180, 240));
    EXPECT_EQ(detail.slots().at(0).alpha, 0);
    EXPECT_EQ(detail.slots().at(1).frame, QRectF(160 - 80, 240 - 80, 160, 160));
    EXPECT_EQ(detail.slots().at(1).alpha, 1);
    EXPECT_EQ(detail.slots().at(2).frame, QRectF(480 - 1, 240 - 1, 2, 2));
}

// The stored size comes from the library index on disk: a damaged value must not give a player
// larger than the screen or a negative one.
TEST(GifManagerDetail, DamagedStoredSizesStayOnTheScreen) {
    // Sizes above the 320-point screen width are held to 320x320, and a negative size falls back
    // to 220x220, the same as 0.
    const std::pair<int, QSizeF> cases[] = {{1000000, {320, 320}}, {-7, {220, 220}}, {321, {320, 320}}};
    for (auto [stored, shown] : cases) {
        Library lib;
        lib.add("1", stored);
        GifManagerDetailVC detail(lib.context, "1");
        ASSERT_EQ(detail.slots().count(0), 1u) << stored;
        EXPECT_EQ(detail.slots().at(0).frame.size(), shown) << stored;
    }
}

// Any paging move, even a refused drag at the first GIF, locks scrolling for 500 ms of scheduler
// time; nextGif inside the lock is ignored, and at 499 ms it still is. A positive drag distance
// moves to the next GIF, a negative one to the previous. At the last GIF only positions 1 and 2
// have slots.
TEST(GifManagerDetail, PagingRules) {
    Library lib;
    lib.addMany(3);
    GifManagerDetailVC detail(lib.context, "1700000000");
    auto& clock = lib.tp.scheduler.manual;
    EXPECT_EQ(detail.curIndex(), 0);
    EXPECT_EQ(detail.indexMax(), 2);
    EXPECT_FALSE(detail.isPreEnabled());
    EXPECT_TRUE(detail.isNextEnabled());

    detail.scrollViewDidEndDragging(-40);  // towards the previous at the first GIF: nothing
    EXPECT_EQ(detail.curIndex(), 0);
    EXPECT_FALSE(detail.isScrollEnabled());
    clock.advance(500);
    EXPECT_TRUE(detail.isScrollEnabled());

    detail.nextGif();
    EXPECT_EQ(detail.curIndex(), 1);
    EXPECT_EQ(detail.gifFileName(), "1700000001");
    detail.nextGif();  // locked for half a second
    EXPECT_EQ(detail.curIndex(), 1);
    clock.advance(499);
    detail.nextGif();
    EXPECT_EQ(detail.curIndex(), 1);
    clock.advance(1);
    detail.scrollViewDidEndDragging(30);
    EXPECT_EQ(detail.curIndex(), 2);
    EXPECT_TRUE(detail.isPreEnabled());
    EXPECT_FALSE(detail.isNextEnabled());
    EXPECT_EQ(detail.slots().size(), 2u);  // positions 1 and 2
    clock.advance(500);
    detail.nextGif();
    EXPECT_EQ(detail.curIndex(), 2);

    // With a single GIF neither arrow is enabled.
    Library one;
    one.add("5");
    GifManagerDetailVC single(one.context, "5");
    EXPECT_FALSE(single.isPreEnabled());
    EXPECT_FALSE(single.isNextEnabled());
}

// When the file is gone the index is −1 and the size text shows 0, while slot 0 still holds the
// first GIF. Sharing only raises an alert and sends nothing, and nextGif moves to index 0.
TEST(GifManagerDetail, AMissingFileShowsNothingAndTheNextActionMovesToTheFirst) {
    Library lib;
    lib.addMany(2);
    QFile::remove(QString::fromStdString(lib.store.gifPath("1700000001").string()));
    GifManagerDetailVC detail(lib.context, "1700000001");
    EXPECT_EQ(detail.curIndex(), -1);
    EXPECT_EQ(detail.fileSizeText(), "图片大小: 0");
    EXPECT_EQ(detail.slots().count(-1), 0u);
    EXPECT_EQ(detail.slots().count(0), 1u);
    detail.actionShareToWechatFriend();
    EXPECT_EQ(lib.tp.alerts.shown.back().message, "此GIF图像已被删除!");
    EXPECT_TRUE(lib.wechat.sent.empty());
    detail.nextGif();
    EXPECT_EQ(detail.curIndex(), 0);
    EXPECT_EQ(detail.gifFileName(), "1700000000");
}

// Cancelling counts 120041 and keeps all three; each deleteGif counts 12004, and confirming counts
// 120042. Deleting the last GIF (index 2) moves to the new last, index 1, so next is disabled.
TEST(GifManagerDetail, DeleteAfterConfirmation) {
    Library lib;
    lib.addMany(3);
    GifManagerDetailVC detail(lib.context, "1700000002");
    detail.deleteGif();
    EXPECT_TRUE(detail.isConfirmShown());
    detail.buttonClicked(0);
    EXPECT_EQ(lib.clicks("120041"), 1);
    EXPECT_EQ(lib.store.getGifTotalNumber(), 3);
    detail.deleteGif();
    detail.buttonClicked(1);
    EXPECT_EQ(lib.clicks("12004"), 2);
    EXPECT_EQ(lib.clicks("120042"), 1);
    EXPECT_EQ(lib.store.getGifTotalNumber(), 2);
    EXPECT_EQ(detail.indexMax(), 1);
    EXPECT_EQ(detail.curIndex(), 1);
    EXPECT_EQ(detail.gifFileName(), "1700000001");
    EXPECT_FALSE(detail.isNextEnabled());
    EXPECT_EQ(lib.clicks("12001"), 0);
}

// saveAs offers four buttons, and answer 1 saves to the album with a completed HUD. Saving the
// same GIF again only alerts and writes nothing. Paging away and back, with 500 ms advanced to
// clear the paging lock, lets the same GIF be saved again, giving a second album file.
TEST(GifManagerDetail, AlbumSaveTwiceThenAgainAfterPaging) {
    Library lib;
    lib.addMany(2);
    GifManagerDetailVC detail(lib.context, "1700000000");
    detail.saveAs();
    EXPECT_EQ(lib.tp.alerts.shown.back().buttons,
              (QStringList{"取消", "保存到iPhone相册", "通过iTunes同步", "另存为…"}));
    lib.tp.alerts.answer(1);
    EXPECT_TRUE(detail.isSavedToAlbum());
    EXPECT_EQ(detail.hud().title, "保存成功");
    EXPECT_EQ(detail.hud().buttonTitle, "确定");
    EXPECT_EQ(detail.hud().progress, 1.0);
    const auto albumFiles = [&] {
        return QDir(QString::fromStdString(lib.tp.p.home.album().string())).entryList(QDir::Files).size();
    };
    EXPECT_EQ(albumFiles(), 1);
    detail.saveToAlbum();
    EXPECT_EQ(lib.tp.alerts.shown.back().title, "NuvatGIF");
    EXPECT_EQ(lib.tp.alerts.shown.back().message, "已经保存到相册了");
    EXPECT_EQ(albumFiles(), 1);
    detail.nextGif();
    lib.tp.scheduler.manual.advance(500);
    detail.preGif();
    detail.saveToAlbum();
    EXPECT_EQ(albumFiles(), 2);
    EXPECT_EQ(lib.clicks("12002"), 1);
}

TEST(GifManagerDetail, AlbumSaveGoesToTheScreensOwnHome) {
    Library lib;
    lib.add("42");
    Library other;  // points the process-wide home at another folder
    const auto filesIn = [](const nv::AppHome& home) {
        return QDir(QString::fromStdString(home.album().string())).entryList({"*.gif"}, QDir::Files).size();
    };
    // The detail writes to its context's home, not to the process-wide home the second Library
    // set.
    GifManagerDetailVC detail(lib.context, "42");
    detail.saveToAlbum();
    EXPECT_TRUE(detail.isSavedToAlbum());
    EXPECT_EQ(filesIn(lib.tp.p.home), 1);
    EXPECT_EQ(filesIn(other.tp.p.home), 0);
}

// The chooser is asked with the suggested name "42.gif", and the chosen path gets a byte-identical
// copy. The iTunes hint names the library folder and offers one button.
TEST(GifManagerDetail, SaveAsCopiesTheFileAndTheHintNamesTheFolder) {
    Library lib;
    lib.add("42");
    GifManagerDetailVC detail(lib.context, "42");
    const QString target = lib.tp.dir.filePath("copy.gif");
    PresetSaveFileChooser chooser(target);
    detail.setFileChooser(&chooser);
    detail.saveToFile();
    EXPECT_EQ(chooser.asked, (std::vector<QString>{"42.gif"}));
    QFile copy(target);
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    EXPECT_EQ(copy.readAll(), tinyGif());
    detail.shareToiTunes();
    EXPECT_EQ(lib.tp.alerts.shown.back().title, "提示");
    EXPECT_TRUE(lib.tp.alerts.shown.back().message.contains(QString::fromStdString(lib.store.libraryFolder().string())));
    EXPECT_EQ(lib.tp.alerts.shown.back().buttons, QStringList{"好的"});
}

// Without a mail account set up, sendMail only alerts. With one it composes a single message whose
// attachment is a file named nvgif.gif holding the GIF bytes.
TEST(GifManagerDetail, MailCarriesTheGif) {
    Library lib;
    lib.add("42");
    GifManagerDetailVC detail(lib.context, "42");
    lib.mail.available = false;
    detail.sendMail();
    EXPECT_EQ(lib.tp.alerts.shown.back().message, "你尚未设置电子邮箱,请先设置后再使用该功能!");
    lib.mail.available = true;
    detail.sendMail();
    ASSERT_EQ(lib.mail.messages.size(), 1u);
    const MailMessage& m = lib.mail.messages[0];
    EXPECT_EQ(m.subject, "分享 NuvatGIF");
    EXPECT_TRUE(m.htmlBody.startsWith("你也可以制作超炫的GIF图片，赶快尝试一下吧！NuvatGIF官方网站: <a>"));
    EXPECT_TRUE(m.attachmentPath.endsWith("/nvgif.gif"));
    QFile a(m.attachmentPath);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly));
    EXPECT_EQ(a.readAll(), tinyGif());
}

// Opening the panel counts 12003. The friend share sends the GIF as a sticker to the session
// scene, not as text. Each composer action counts its own code and records the composer type (Sina
// 2, QQ Weibo 0, Qzone 1, RenRen 3) and the GIF name; after all of them 1110303 and 1110304 each
// hold one count.
TEST(GifManagerDetail, ShareActionsCountAndCheck) {
    Library lib;
    lib.add("42");
    GifManagerDetailVC detail(lib.context, "42");
    detail.share();
    EXPECT_TRUE(detail.isSharePanelShown());
    EXPECT_EQ(lib.clicks("12003"), 1);

    detail.actionShareToWechatFriend();
    ASSERT_EQ(lib.wechat.sent.size(), 1u);
    EXPECT_EQ(lib.wechat.sent[0].media, WeChatMessage::Media::Sticker);
    EXPECT_EQ(lib.wechat.sent[0].stickerData, tinyGif());
    EXPECT_EQ(lib.wechat.sent[0].scene, WeChatMessage::kSession);
    EXPECT_FALSE(lib.wechat.sent[0].bText);

    detail.actionShareToTencentClient();
    ASSERT_EQ(lib.qq.sent.size(), 1u);
    EXPECT_EQ(lib.qq.sent[0].title, "分享GIF图片");

    struct Case {
        void (GifManagerDetailVC::*action)();
        const char* code;
        int type;
    };
    const Case composers[] = {{&GifManagerDetailVC::actionShareToSina, "1110305", 2},
                              {&GifManagerDetailVC::actionShareToQQWeibo, "1110306", 0},
                              {&GifManagerDetailVC::actionShareToQzone, "1110302", 1},
                              {&GifManagerDetailVC::actionShareToRRen, "1110307", 3}};
    for (const Case& c : composers) {
        (detail.*c.action)();
        EXPECT_EQ(lib.clicks(c.code), 1) << c.code;
        EXPECT_EQ(detail.lastComposerType(), c.type) << c.code;
        EXPECT_EQ(detail.lastComposerFile(), "42");
    }
    EXPECT_EQ(lib.clicks("1110303"), 1);
    EXPECT_EQ(lib.clicks("1110304"), 1);
    detail.actionCancelShare();
    EXPECT_FALSE(detail.isSharePanelShown());

    // Without a network the composer shares stop at the alert.
    Library offline;
    offline.add("7");
    // With both connections reported down, a composer share stops at the no-network alert and
    // opens no composer, leaving the type at −1.
    offline.tp.reachability.set(false, false);
    GifManagerDetailVC d2(offline.context, "7");
    d2.actionShareToSina();
    EXPECT_EQ(d2.lastComposerType(), -1);
    EXPECT_EQ(offline.tp.alerts.shown.back().message, "当前无网络可以使用，请确保您已经开启GPRS或WIFI");
}

TEST(GifManagerDetail, EachNetworkOfTheSharePanelOpensItsComposerOnTheGifFile) {
    Library lib;
    lib.add("1700000000");
    lib.add("42");
    lib.tp.settings.setBool(shareconfig::kUseKeyring, false);
    // The stack has not appeared: pushed screens are kept without their appearance (no login).
    NavigationController nav(std::make_unique<GifManagerVC>(lib.context), nullptr, false);
    auto detail = std::make_unique<GifManagerDetailVC>(lib.context, "42");
    GifManagerDetailVC* d = detail.get();
    nav.pushViewController(std::move(detail));
    const QString gifPath = QString::fromStdString(lib.store.gifPath("42").string());
    const std::pair<const char*, int> networks[] = {{"actionShareToSina:", kShareSina},
                                                    {"actionShareToQQWeibo:", kShareTencentWeibo},
                                                    {"actionShareToQzone:", kShareQZone},
                                                    {"actionShareToRRen:", kShareRenRen}};
    // Each round opens the panel, clicks the button whose description is the action name, and
    // expects a third screen above grid and detail: a composer on the GIF's full path whose client
    // has the same type. Popping returns to the detail for the next network.
    for (const auto& [action, type] : networks) {
        d->share();
        QAbstractButton* button = buttonWithDescription(d->view(), action);
        ASSERT_NE(button, nullptr) << action;
        button->click();
        ASSERT_EQ(nav.stackDepth(), 3u) << action;
        auto* composer = dynamic_cast<ShareViewController*>(nav.topViewController());
        ASSERT_NE(composer, nullptr) << action;
        EXPECT_EQ(composer->clientType(), type) << action;
        EXPECT_EQ(composer->shareFile(), gifPath) << action;
        ASSERT_NE(composer->shareClient(), nullptr) << action;
        EXPECT_EQ(composer->shareClient()->type(), type) << action;
        nav.popViewController();
    }
}

// The first Moments share shows the upload HUD, and on success hides it, stores the link in the
// library under the GIF's name and sends a web page to the timeline. The second share reuses the
// stored link, so the server sees one request in all while 1110301 is counted twice.
TEST(GifManagerDetail, MomentsUploadsOnceAndReusesTheLink) {
    Library lib;
    lib.add("42");
    nvtest::LoopbackHttpServer server;
    server.respond = [](const nvtest::ReceivedRequest&) {
        return nvtest::CannedResponse{200, R"({"error_code":0,"url":"http://gif.example/42.gif"})"};
    };
    lib.tp.settings.setString(config::kUploadHost, server.baseUrl());
    GifManagerDetailVC detail(lib.context, "42");
    detail.actionShareToWechatCircle();
    EXPECT_EQ(detail.hud().title, "上传图片中...");
    ASSERT_TRUE(nvtest::waitFor([&] { return !lib.wechat.sent.empty(); }));
    EXPECT_FALSE(detail.hud().shown);
    EXPECT_EQ(lib.store.gifUrlStr("42"), std::optional<std::string>("http://gif.example/42.gif"));
    const WeChatMessage& m = lib.wechat.sent[0];
    EXPECT_EQ(m.media, WeChatMessage::Media::WebPage);
    EXPECT_EQ(m.webpageUrl, "http://gif.example/42.gif");
    EXPECT_EQ(m.title, "我用NuvatGIF制作了一个好玩的动图，快来看看吧！");
    EXPECT_EQ(m.scene, WeChatMessage::kTimeline);

    detail.actionShareToWechatCircle();  // the second share makes no upload
    ASSERT_EQ(lib.wechat.sent.size(), 2u);
    EXPECT_EQ(lib.wechat.sent[1].webpageUrl, "http://gif.example/42.gif");
    nvtest::settle(50);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(lib.clicks("1110301"), 2);
}

// error_code 1 makes the upload fail: the failure HUD shows for 250 ms of scheduler time, no link
// is stored and nothing is sent.
TEST(GifManagerDetail, MomentsUploadFailureShowsTheMessageBriefly) {
    Library lib;
    lib.add("42");
    nvtest::LoopbackHttpServer server;
    server.respond = [](const nvtest::ReceivedRequest&) { return nvtest::CannedResponse{200, R"({"error_code":1})"}; };
    lib.tp.settings.setString(config::kUploadHost, server.baseUrl());
    GifManagerDetailVC detail(lib.context, "42");
    detail.actionShareToWechatCircle();
    ASSERT_TRUE(nvtest::waitFor([&] { return detail.hud().title == "上传失败,请重试"; }));
    EXPECT_TRUE(detail.hud().shown);
    lib.tp.scheduler.manual.advance(250);
    EXPECT_FALSE(detail.hud().shown);
    EXPECT_FALSE(lib.store.gifUrlStr("42").has_value());
    EXPECT_TRUE(lib.wechat.sent.empty());

    // WeChat missing: the download alert before anything is uploaded.
    lib.wechat.installed = false;
    // With the app reported not installed, the download alert comes before any upload, so the
    // server's count stays at one.
    detail.actionShareToWechatCircle();
    EXPECT_EQ(lib.tp.alerts.shown.back().buttons, (QStringList{"取消", "下载"}));
    nvtest::settle(50);
    EXPECT_EQ(server.requests().size(), 1u);
}

// The clipboard carries both a file URL to the stored GIF and the raw bytes under image/gif.
TEST(GifManagerDetail, ClipboardCarriesTheFileAndTheBytes) {
    Library lib;
    lib.add("42");
    GifManagerDetailVC detail(lib.context, "42");
    ASSERT_TRUE(detail.copyToClipboard());
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(mime, nullptr);
    ASSERT_EQ(mime->urls().size(), 1);
    EXPECT_EQ(mime->urls()[0].toLocalFile(), QString::fromStdString(lib.store.gifPath("42").string()));
    EXPECT_EQ(mime->data("image/gif"), tinyGif());
}

// openLibraryOnGif pushes a grid and a detail on the existing stack, so depth 3 with the detail at
// index 2. For a name not in the library it pushes only the grid, giving depth 4 with a grid on
// top.
TEST(LibraryScreens, OpeningTheLibraryOnAGif) {
    Library lib;
    lib.addMany(3);
    NavigationController nav(std::make_unique<GifManagerVC>(lib.context));
    openLibraryOnGif(lib.context, nav, "1700000002");
    ASSERT_EQ(nav.stackDepth(), 3u);
    auto* detail = dynamic_cast<GifManagerDetailVC*>(nav.topViewController());
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->curIndex(), 2);
    openLibraryOnGif(lib.context, nav, "999");  // gone: the grid alone
    EXPECT_EQ(nav.stackDepth(), 4u);
    EXPECT_EQ(nav.topViewController()->screenName(), "GifManagerVC");
}

// --- Accessibility ------------------------------------------------------------------------------------

namespace {
// Only widgets with an accessible interface and a non-empty description are kept; a later widget
// with the same description overwrites the earlier name.
std::map<QString, QString> accessibleControls(QWidget* root) {
    std::map<QString, QString> out;  // description -> name
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(w);
        if (!a) continue;
        const QString d = a->text(QAccessible::Description);
        if (!d.isEmpty()) out[d] = a->text(QAccessible::Name);
    }
    return out;
}
}  // namespace

// Every listed description must be present with a non-empty accessible name, on both screens. The
// size label's name must equal its displayed text.
TEST(LibraryAccessibility, EveryControlHasANameAndItsFieldName) {
    Library lib;
    lib.addMany(2);
    GifManagerVC grid(lib.context);
    QWidget* gv = grid.view();
    grid.loadData();
    auto g = accessibleControls(gv);
    for (const char* d : {"back:", "edit:", "scrollView", "infoLabel", "bottomView", "deleteGif:", "toggleImageClicked:"}) {
        ASSERT_TRUE(g.count(d)) << d;
        EXPECT_FALSE(g[d].isEmpty()) << d;
    }
    GifManagerDetailVC detail(lib.context, "1700000000");
    auto dd = accessibleControls(detail.view());
    for (const char* d : {"back:", "gifScrollView", "preGif:", "nextGif:", "fileSizeLabel", "deleteGif:", "saveAs:",
                          "sendMail", "share:", "shareListView", "actionShareToWechatCircle:", "actionShareToWechatFriend:",
                          "actionShareToTencentClient:", "actionShareToSina:", "actionShareToQQWeibo:",
                          "actionShareToQzone:", "actionShareToRRen:", "actionCancelShare:", "gifView"}) {
        ASSERT_TRUE(dd.count(d)) << d;
        EXPECT_FALSE(dd[d].isEmpty()) << d;
    }
    EXPECT_EQ(dd["fileSizeLabel"], detail.fileSizeText());
}
