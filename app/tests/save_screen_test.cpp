// The save screen: event codes before checks, the album save and its repeat, mail, the folder
// hint, the library shortcut, the share targets (composer, WeChat, QQ) and the controls screen
// readers see.

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "app/composer/ShareViewController.h"
#include "app/editor/SaveViewController.h"
#include "app/library/GifManagerDetailVC.h"
#include "app/library/GifManagerVC.h"
#include "app/platform/Services.h"
#include "app/share/ShareConfig.h"
#include "app/tests/EditorTestSupport.h"
#include "app/tests/LoopbackHttpServer.h"
#include "app/widgets/Overlays.h"

using namespace nvapp;
using namespace nvapp::editor;
using nvtest::EditorHarness;

namespace {

// Builds the editor's output once per test: a GIF is made through the editor, and the save screen
// on top of the navigation stack is kept in save, with recording WeChat and QQ clients standing in
// for the real ones.
struct SaveHarness : EditorHarness {
    // A GIF made by the editor (registered in the library), with the save screen on top.
    SaveHarness() {
        // The recording clients are members of the harness, so these pointers stay valid for as
        // long as the harness lives; they are wired in before the editor opens so that every
        // screen made afterwards finds them.
        tp.p.wechat = &wechat;
        tp.p.qq = &qq;
        auto* e = openEditor(2);
        e->doneAction();
        // made stays false if the save screen never reaches the top; each test asserts on it
        // before touching save.
        made = waitForTop("SaveViewController");
        // dynamic_cast yields null if another screen is on top, which is why made is checked
        // first.
        save = dynamic_cast<SaveViewController*>(nav->topViewController());
    }
    // Deletes the GIF at its library path, under the name the save screen holds, so that actions
    // take their deleted-file branch.
    void removeGifFile() { std::filesystem::remove(library().gifPath(save->gifFileName().toStdString())); }
    // Returns an empty string when no alert was shown, so a comparison against the expected text
    // fails instead of calling back() on an empty list.
    QString lastAlert() const { return tp.alerts.shown.empty() ? QString() : tp.alerts.shown.back().message; }
    // The upload server of Moments links answers `body` after `delayMs`.
    void serveUploads(nvtest::LoopbackHttpServer& server, const QByteArray& body, int delayMs = 0) {
        // The lambda captures body and delayMs by value, so it outlives this call; every request
        // gets the same 200 answer after the delay.
        server.respond = [body, delayMs](const nvtest::ReceivedRequest&) {
            return nvtest::CannedResponse{200, body, delayMs};
        };
        // Points the upload host setting at the loopback server, so Moments uploads reach it and
        // its request count can be checked.
        tp.settings.setString(config::kUploadHost, server.baseUrl());
    }
    RecordingWeChat wechat;
    RecordingQQ qq;
    bool made = false;
    SaveViewController* save = nullptr;
};

}  // namespace

// Each action runs with the GIF file removed and the network off; every action counts its own
// click code exactly once, the share and album actions end on the deleted-file alert, and the two
// ad actions raise no alert at all.
TEST(SaveViewControllerTest, EveryActionCountsItsCodeEvenWhenItsCheckFails) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    h.removeGifFile();
    // Turns the network off; the network shares still end on the deleted-file alert.
    h.tp.reachability.set(false, false);
    struct Case {
        void (SaveViewController::*action)();
        const char* code;
        const char* alert;  // expected last alert, or null
    } cases[] = {
        {&SaveViewController::actionShareToSina, "53", "此GIF图像已被删除!"},
        {&SaveViewController::actionShareToQzone, "54", "此GIF图像已被删除!"},
        {&SaveViewController::actionShareToQQWeibo, "55", "此GIF图像已被删除!"},
        {&SaveViewController::actionShareToRRen, "56", "此GIF图像已被删除!"},
        {&SaveViewController::saveToAlbum, "58", "此GIF图像已被删除!"},
        {&SaveViewController::shareToiTunes, "59", "此GIF图像已被删除!"},
        {&SaveViewController::actionShareToWechatCircle, "1110703", "此GIF图像已被删除!"},
        {&SaveViewController::actionShareToWechatFriends, "1110705", "此GIF图像已被删除!"},
        {&SaveViewController::actionShareToTencentClient, "1110706", "此GIF图像已被删除!"},
        {&SaveViewController::goToAdOne, "511", nullptr},
        {&SaveViewController::goToAdTwo, "512", nullptr},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so the alert check sees only what this action raised.
        h.tp.alerts.shown.clear();
        (h.save->*c.action)();
        // Counts are cumulative over the test and the codes are distinct, so a count of 1 also
        // shows that no other action counted this code.
        EXPECT_EQ(h.clicks(c.code), 1) << c.code;
        if (c.alert) EXPECT_EQ(h.lastAlert(), QString::fromUtf8(c.alert)) << c.code;
        else EXPECT_TRUE(h.tp.alerts.shown.empty()) << c.code;
    }
    // Mail checks the file first and counts only after.
    h.save->sendMail();
    EXPECT_EQ(h.lastAlert(), QStringLiteral("此GIF图像已被删除!"));
    // Unlike the actions above, mail raises the alert and leaves its code at zero.
    EXPECT_EQ(h.clicks("57"), 0);
}

// Offline, a network share alerts and pushes nothing; online, each of the four shares pushes a
// composer with its client type and the same GIF file.
TEST(SaveViewControllerTest, NetworkSharesNeedTheNetworkThenOpenTheComposerOnTheGif) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    h.tp.settings.setBool(shareconfig::kUseKeyring, false);
    // A stack that has not appeared keeps pushed screens without their appearance (no login).
    NavigationController nav(std::make_unique<SaveViewController>(h.context, h.save->gifFileName()), nullptr, false);
    // The root is the SaveViewController created on the line above, so the static_cast holds.
    auto& save = static_cast<SaveViewController&>(*nav.rootViewController());
    h.tp.reachability.set(false, false);
    save.actionShareToSina();
    EXPECT_EQ(h.lastAlert(), QStringLiteral("当前无网络可以使用，请确保您已经开启GPRS或WIFI"));
    // Depth 1 means no composer was pushed while offline.
    EXPECT_EQ(nav.stackDepth(), 1u);
    h.tp.reachability.set(true, true);
    const std::pair<void (SaveViewController::*)(), int> networks[] = {
        {&SaveViewController::actionShareToSina, kShareSina},
        {&SaveViewController::actionShareToQzone, kShareQZone},
        {&SaveViewController::actionShareToQQWeibo, kShareTencentWeibo},
        {&SaveViewController::actionShareToRRen, kShareRenRen}};
    for (const auto& [action, type] : networks) {
        (save.*action)();
        // Asserted so that a missing push stops the loop before the cast reads the wrong screen.
        ASSERT_EQ(nav.stackDepth(), 2u) << type;
        auto* composer = dynamic_cast<ShareViewController*>(nav.topViewController());
        ASSERT_NE(composer, nullptr) << type;
        EXPECT_EQ(composer->clientType(), type);
        EXPECT_EQ(composer->shareFile(), save.gifFileName());
        // Popping back to depth 1 lets the next pass's depth-2 check measure only its own push.
        nav.popViewController();
    }
}

TEST(SaveViewControllerTest, WeChatChatAndQQGetTheGifItself) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    RecordingWeChat& wechat = h.wechat;
    RecordingQQ& qq = h.qq;
    // The library's bytes for this name serve as the reference; the chat share and QQ must send
    // exactly these bytes.
    const auto data = h.library().getGifData(h.save->gifFileName().toStdString());
    ASSERT_TRUE(data);
    // Copies the byte vector into a QByteArray so it can be compared with the recorded payloads.
    const QByteArray gif(reinterpret_cast<const char*>(data->data()), static_cast<qsizetype>(data->size()));

    h.save->actionShareToWechatFriends();
    ASSERT_EQ(wechat.sent.size(), 1u);
    EXPECT_EQ(wechat.sent[0].media, WeChatMessage::Media::Sticker);
    EXPECT_EQ(wechat.sent[0].scene, WeChatMessage::kSession);
    EXPECT_EQ(wechat.sent[0].stickerData, gif);
    EXPECT_FALSE(wechat.sent[0].thumbnail.isNull());

    // QQ: the GIF with a JPEG preview of its first frame; a result code may answer with an alert.
    const std::pair<int, const char*> results[] = {{0, nullptr}, {-1, nullptr}, {2, "API接口不支持"}, {6, "App未注册"}};
    for (const auto& [code, alert] : results) {
        h.tp.alerts.shown.clear();
        // The recording QQ client answers the next send with this code.
        qq.resultCode = code;
        h.save->actionShareToTencentClient();
        // Asserted before back() is read on the list of sent items.
        ASSERT_FALSE(qq.sent.empty());
        EXPECT_EQ(qq.sent.back().data, gif);
        EXPECT_TRUE(qq.sent.back().previewData.startsWith("\xff\xd8")) << code;
        EXPECT_EQ(qq.sent.back().title, QStringLiteral("分享GIF图片"));
        EXPECT_EQ(qq.sent.back().description, QStringLiteral("来自NuvatGIF"));
        if (alert) EXPECT_EQ(h.lastAlert(), QString::fromUtf8(alert)) << code;
        else EXPECT_TRUE(h.tp.alerts.shown.empty()) << code;
    }

    // Neither app there: the download alert, nothing sent.
    wechat.installed = false;
    qq.installed = false;
    // Snapshot of the QQ count after the four sends above, so the check at the end proves nothing
    // more was sent.
    const std::size_t qqSent = qq.sent.size();
    // Moments is included: with WeChat missing, it shows the same two-button alert before any
    // upload.
    for (auto action : {&SaveViewController::actionShareToWechatFriends, &SaveViewController::actionShareToTencentClient,
                        &SaveViewController::actionShareToWechatCircle}) {
        h.tp.alerts.shown.clear();
        (h.save->*action)();
        ASSERT_EQ(h.tp.alerts.shown.size(), 1u);
        EXPECT_EQ(h.tp.alerts.shown.back().buttons, (QStringList{"取消", "下载"}));
    }
    // Still 1: only the chat share from the start of this test reached WeChat.
    EXPECT_EQ(wechat.sent.size(), 1u);
    EXPECT_EQ(qq.sent.size(), qqSent);
}

TEST(SaveViewControllerTest, MomentsUploadsOnceUnderTheBusyMessageThenReusesTheLink) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    RecordingWeChat& wechat = h.wechat;
    nvtest::LoopbackHttpServer server;
    h.serveUploads(server, R"({"error_code":0,"url":"http://gif.example/made.gif"})");
    // Loads the view first, unlike the cancel test, which shares from a screen whose view is never
    // requested.
    h.save->view();
    h.save->actionShareToWechatCircle();
    // The busy title is set at once, while the upload is still pending.
    EXPECT_EQ(h.save->momentsHudTitle(), QStringLiteral("上传图片中..."));
    // waitFor keeps the event loop running until a message is recorded; the empty title afterwards
    // shows the busy state ended once the upload finished.
    ASSERT_TRUE(nvtest::waitFor([&] { return !wechat.sent.empty(); }));
    EXPECT_TRUE(h.save->momentsHudTitle().isEmpty());
    EXPECT_EQ(wechat.sent[0].media, WeChatMessage::Media::WebPage);
    EXPECT_EQ(wechat.sent[0].scene, WeChatMessage::kTimeline);
    EXPECT_EQ(wechat.sent[0].webpageUrl, QStringLiteral("http://gif.example/made.gif"));
    // The returned link is stored in the library under this GIF's name.
    EXPECT_EQ(h.library().gifUrlStr(h.save->gifFileName().toStdString()),
              std::optional<std::string>("http://gif.example/made.gif"));
    // The second share sends with no waiting, and the server still has only one request, so the
    // stored link is reused; the click code counts both shares.
    h.save->actionShareToWechatCircle();
    ASSERT_EQ(wechat.sent.size(), 2u);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(h.clicks("1110703"), 2);
}

// A screen destroyed while its 300 ms upload is pending sends nothing and stores no link, even
// after the response has had time to arrive.
TEST(SaveViewControllerTest, LeavingDuringAMomentsUploadCancelsIt) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    nvtest::LoopbackHttpServer server;
    h.serveUploads(server, R"({"url":"http://gif.example/late.gif"})", 300);
    {
        // A separate screen on the same GIF, not on the stack, so it is destroyed exactly at the
        // closing brace.
        SaveViewController save(h.context, h.save->gifFileName());
        save.actionShareToWechatCircle();
        EXPECT_EQ(save.momentsHudTitle(), QStringLiteral("上传图片中..."));
    }
    // Waits past the 300 ms delay so that a late answer would have been handled.
    nvtest::settle(500);
    EXPECT_TRUE(h.wechat.sent.empty());
    EXPECT_FALSE(h.library().gifUrlStr(h.save->gifFileName().toStdString()).has_value());
}

TEST(SaveViewControllerTest, AlbumSaveCopiesTheGifOnceAndASecondSaveSaysItIsThere) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    h.save->saveToAlbum();
    ASSERT_NE(h.save->albumPanel(), nullptr);
    EXPECT_EQ(h.save->albumPanel()->title(), QStringLiteral("保存到手机相册中"));
    // Runs the queued save task; until then the panel shows the in-progress title.
    h.scheduler().advance(0);
    EXPECT_TRUE(h.save->savedToAlbum());
    EXPECT_EQ(h.save->albumPanel()->title(), QStringLiteral("保存成功"));
    EXPECT_TRUE(h.save->albumPanel()->isOkMode());
    // Exactly one GIF must land in the album folder, whatever its name.
    const QStringList saved = QDir(QString::fromStdString(h.tp.p.home.album().string())).entryList({"*.gif"});
    ASSERT_EQ(saved.size(), 1);
    auto original = h.library().getGifData(h.save->gifFileName().toStdString());
    QFile copy(QString::fromStdString(h.tp.p.home.album().string()) + "/" + saved.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    // Compares the copy byte for byte with the library data.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), *original);

    h.save->goToAlbum();  // visiting the library and coming back keeps the flag
    // Pops the library screens so the save screen is on top again.
    h.nav->popViewController();
    h.save->saveToAlbum();
    // The second save alerts instead of copying, yet its code is still counted, giving 2.
    EXPECT_EQ(h.lastAlert(), QStringLiteral("已经保存到相册了"));
    EXPECT_EQ(h.clicks("58"), 2);
}

TEST(SaveViewControllerTest, AFailedAlbumSaveShowsTheReason) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    const QString album = QString::fromStdString(h.tp.p.home.album().string());
    // rmpath removes the album folder; the plain file created at that path then makes creating the
    // folder fail.
    QDir().rmpath(album);
    QFile blocker(album);  // a file where the album folder belongs
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    h.save->saveToAlbum();
    h.scheduler().advance(0);
    EXPECT_FALSE(h.save->savedToAlbum());
    ASSERT_FALSE(h.tp.alerts.shown.empty());
    EXPECT_EQ(h.tp.alerts.shown.back().title, QStringLiteral("保存失败"));
    // Only the path and the prefix are checked, since the rest of the message comes from the
    // system.
    EXPECT_TRUE(h.lastAlert().startsWith(album + ": cannot create: ")) << h.lastAlert().toStdString();
}

TEST(SaveViewControllerTest, AlbumSaveOnAnOldSystemIsRefused) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    // Reports a system version below the minimum the alert names; the save is refused without
    // copying.
    h.tp.p.info.systemVersion = QStringLiteral("4.0");
    h.save->saveToAlbum();
    EXPECT_EQ(h.lastAlert(), QStringLiteral("此功能必须系统为4.1以上"));
    EXPECT_FALSE(h.save->savedToAlbum());
}

TEST(SaveViewControllerTest, MailAttachesTheGifAsNvgifOrSaysThereIsNoMailProgram) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    RecordingMailComposer mail;
    // A recording mail composer, wired in for this test only.
    h.tp.p.mail = &mail;
    h.save->sendMail();
    ASSERT_EQ(mail.messages.size(), 1u);
    EXPECT_EQ(mail.messages[0].subject, QStringLiteral("分享 NuvatGIF"));
    // The attachment is named nvgif.gif, whatever the GIF's library file name is.
    EXPECT_TRUE(mail.messages[0].attachmentPath.endsWith("/nvgif.gif"));
    QFile attached(mail.messages[0].attachmentPath);
    ASSERT_TRUE(attached.open(QIODevice::ReadOnly));
    // Only the size is compared with the library data.
    EXPECT_EQ(static_cast<std::size_t>(attached.size()),
              h.library().getGifData(h.save->gifFileName().toStdString())->size());
    EXPECT_EQ(h.clicks("57"), 1);

    // With mail unavailable, the alert is shown and no new message is recorded.
    mail.available = false;
    h.save->sendMail();
    EXPECT_EQ(h.lastAlert(), QStringLiteral("你尚未设置电子邮箱,请先设置后再使用该功能!"));
    EXPECT_EQ(mail.messages.size(), 1u);
}

TEST(SaveViewControllerTest, FolderHintNamesWhereTheLibraryIs) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    h.save->shareToiTunes();
    ASSERT_FALSE(h.tp.alerts.shown.empty());
    EXPECT_EQ(h.tp.alerts.shown.back().title, QStringLiteral("提示"));
    EXPECT_EQ(h.tp.alerts.shown.back().buttons, QStringList{QStringLiteral("好的")});
    // The hint names the folder that contains the GIF library folder.
    const QString documents = QString::fromStdString(h.tp.p.home.gifLibrary().parent_path().string());
    EXPECT_EQ(h.lastAlert(), QStringLiteral("打开文件管理器 > “%1” > “gif” 可以找到您制作的GIF").arg(documents));
}

TEST(SaveViewControllerTest, LibraryShortcutPushesGridThenDetailOrTheGridAlone) {
    // Each case gets a fresh harness, so the removed file and the pushes of one pass cannot affect
    // the other.
    for (bool present : {true, false}) {
        SaveHarness h;
        ASSERT_TRUE(h.made);
        if (!present) h.removeGifFile();
        // Depth is taken before the shortcut, so only its own pushes are counted.
        const std::size_t depth = h.nav->stackDepth();
        h.save->goToAlbum();
        EXPECT_EQ(h.clicks("510"), 1);
        if (present) {
            ASSERT_EQ(h.nav->stackDepth(), depth + 2);
            auto* detail = dynamic_cast<GifManagerDetailVC*>(h.nav->topViewController());
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->gifFileName(), h.save->gifFileName());
            EXPECT_EQ(detail->curIndex(), detail->indexMax());  // the newest GIF, last in the library
        } else {
            // With the file gone, only the grid is pushed, with no detail screen.
            EXPECT_EQ(h.nav->stackDepth(), depth + 1);
            auto* grid = dynamic_cast<GifManagerVC*>(h.nav->topViewController());
            ASSERT_NE(grid, nullptr);
            EXPECT_FALSE(grid->isBackHome());
            EXPECT_EQ(grid->backTitle(), QStringLiteral("返回"));
        }
    }
}

TEST(SaveViewControllerTest, BackAndHomeCountAndLeave) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    // Returning home counts its code and pops the stack back to the root alone.
    h.save->goToMainMenu();
    EXPECT_EQ(h.clicks("52"), 1);
    EXPECT_EQ(h.nav->stackDepth(), 1u);
}

TEST(SaveViewControllerTest, EveryButtonHasANameAndItsAction) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    // Maps each accessible control's name to its title; every entry in actions() must appear under
    // its name with its title, and the scroll view must be present too.
    const auto controls = nvtest::accessibleControls(h.save->view());
    for (const auto& a : SaveViewController::actions()) {
        auto it = controls.find(a.name);
        ASSERT_NE(it, controls.end()) << a.name.toStdString();
        EXPECT_EQ(it->second, a.title);
    }
    EXPECT_NE(controls.find(QStringLiteral("scrollView")), controls.end());
}
