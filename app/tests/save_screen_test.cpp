// The save screen: event codes before checks, the album save and its repeat, mail, the folder
// hint, the library shortcut, the share buttons and the controls screen readers see.

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "app/editor/SaveViewController.h"
#include "app/tests/EditorTestSupport.h"
#include "app/shell/PlaceholderScreen.h"
#include "app/widgets/Overlays.h"

using namespace nvapp;
using namespace nvapp::editor;
using nvtest::EditorHarness;

namespace {

// A screen the library screens' names open, remembering what it was opened with.
class NamedScreen final : public Screen {
public:
    NamedScreen(QString name, QString openedWith) : argument(std::move(openedWith)), name_(std::move(name)) {}
    QString screenName() const override { return name_; }
    QString argument;

protected:
    QWidget* loadView() override { return new QWidget; }

private:
    QString name_;
};

struct SaveHarness : EditorHarness {
    // A GIF made by the editor (registered in the library), with the save screen on top.
    SaveHarness() {
        auto* e = openEditor(2);
        e->doneAction();
        made = waitForTop("SaveViewController");
        save = dynamic_cast<SaveViewController*>(nav->topViewController());
    }
    void removeGifFile() { std::filesystem::remove(library().gifPath(save->gifFileName().toStdString())); }
    QString lastAlert() const { return tp.alerts.shown.empty() ? QString() : tp.alerts.shown.back().message; }
    bool made = false;
    SaveViewController* save = nullptr;
};

}  // namespace

TEST(SaveViewControllerTest, EveryActionCountsItsCodeEvenWhenItsCheckFails) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    h.removeGifFile();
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
        h.tp.alerts.shown.clear();
        (h.save->*c.action)();
        EXPECT_EQ(h.clicks(c.code), 1) << c.code;
        if (c.alert) EXPECT_EQ(h.lastAlert(), QString::fromUtf8(c.alert)) << c.code;
        else EXPECT_TRUE(h.tp.alerts.shown.empty()) << c.code;
    }
    // Mail checks the file first and counts only after.
    h.save->sendMail();
    EXPECT_EQ(h.lastAlert(), QStringLiteral("此GIF图像已被删除!"));
    EXPECT_EQ(h.clicks("57"), 0);
}

TEST(SaveViewControllerTest, SharesNeedTheNetworkAndThenSayTheyAreNotAvailableYet) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    h.tp.reachability.set(false, false);
    h.save->actionShareToSina();
    EXPECT_EQ(h.lastAlert(), QStringLiteral("当前无网络可以使用，请确保您已经开启GPRS或WIFI"));
    h.tp.reachability.set(true, true);
    h.save->actionShareToSina();
    EXPECT_EQ(h.lastAlert(), PlaceholderScreen::message());
    h.save->actionShareToWechatFriends();
    EXPECT_EQ(h.lastAlert(), PlaceholderScreen::message());
}

TEST(SaveViewControllerTest, AlbumSaveCopiesTheGifOnceAndASecondSaveSaysItIsThere) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    h.save->saveToAlbum();
    ASSERT_NE(h.save->albumPanel(), nullptr);
    EXPECT_EQ(h.save->albumPanel()->title(), QStringLiteral("保存到手机相册中"));
    h.scheduler().advance(0);
    EXPECT_TRUE(h.save->savedToAlbum());
    EXPECT_EQ(h.save->albumPanel()->title(), QStringLiteral("保存成功"));
    EXPECT_TRUE(h.save->albumPanel()->isOkMode());
    const QStringList saved = QDir(QString::fromStdString(h.tp.p.home.album().string())).entryList({"*.gif"});
    ASSERT_EQ(saved.size(), 1);
    auto original = h.library().getGifData(h.save->gifFileName().toStdString());
    QFile copy(QString::fromStdString(h.tp.p.home.album().string()) + "/" + saved.front());
    ASSERT_TRUE(copy.open(QIODevice::ReadOnly));
    const QByteArray bytes = copy.readAll();
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), *original);

    h.save->goToAlbum();  // visiting the library and coming back keeps the flag
    h.nav->popViewController();
    h.save->saveToAlbum();
    EXPECT_EQ(h.lastAlert(), QStringLiteral("已经保存到相册了"));
    EXPECT_EQ(h.clicks("58"), 2);
}

TEST(SaveViewControllerTest, AlbumSaveOnAnOldSystemIsRefused) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    h.tp.p.info.systemVersion = QStringLiteral("4.0");
    h.save->saveToAlbum();
    EXPECT_EQ(h.lastAlert(), QStringLiteral("此功能必须系统为4.1以上"));
    EXPECT_FALSE(h.save->savedToAlbum());
}

TEST(SaveViewControllerTest, MailAttachesTheGifAsNvgifOrSaysThereIsNoMailProgram) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    RecordingMailComposer mail;
    h.tp.p.mail = &mail;
    h.save->sendMail();
    ASSERT_EQ(mail.messages.size(), 1u);
    EXPECT_EQ(mail.messages[0].subject, QStringLiteral("分享 NuvatGIF"));
    EXPECT_TRUE(mail.messages[0].attachmentPath.endsWith("/nvgif.gif"));
    QFile attached(mail.messages[0].attachmentPath);
    ASSERT_TRUE(attached.open(QIODevice::ReadOnly));
    EXPECT_EQ(static_cast<std::size_t>(attached.size()),
              h.library().getGifData(h.save->gifFileName().toStdString())->size());
    EXPECT_EQ(h.clicks("57"), 1);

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
    const QString documents = QString::fromStdString(h.tp.p.home.gifLibrary().parent_path().string());
    EXPECT_EQ(h.lastAlert(), QStringLiteral("打开文件管理器 > “%1” > “gif” 可以找到您制作的GIF").arg(documents));
}

TEST(SaveViewControllerTest, LibraryShortcutPushesGridThenDetailOrTheGridAlone) {
    for (bool present : {true, false}) {
        SaveHarness h;
        ASSERT_TRUE(h.made);
        h.context.screens.registerScreen(QString::fromLatin1(screens::kLibrary), [](AppContext&) {
            return std::make_unique<NamedScreen>(QString::fromLatin1(screens::kLibrary), QString());
        });
        h.context.screens.registerScreenWithArgument(
            QStringLiteral("GifManagerDetailVC"), [](AppContext&, const std::any& a) -> std::unique_ptr<Screen> {
                return std::make_unique<NamedScreen>(QStringLiteral("GifManagerDetailVC"), std::any_cast<QString>(a));
            });
        if (!present) h.removeGifFile();
        const std::size_t depth = h.nav->stackDepth();
        h.save->goToAlbum();
        EXPECT_EQ(h.clicks("510"), 1);
        if (present) {
            ASSERT_EQ(h.nav->stackDepth(), depth + 2);
            auto* detail = dynamic_cast<NamedScreen*>(h.nav->topViewController());
            ASSERT_NE(detail, nullptr);
            EXPECT_EQ(detail->screenName(), QStringLiteral("GifManagerDetailVC"));
            EXPECT_EQ(detail->argument, h.save->gifFileName());
        } else {
            EXPECT_EQ(h.nav->stackDepth(), depth + 1);
            EXPECT_EQ(h.topName(), QString::fromLatin1(screens::kLibrary));
        }
    }
}

TEST(SaveViewControllerTest, BackAndHomeCountAndLeave) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    h.save->goToMainMenu();
    EXPECT_EQ(h.clicks("52"), 1);
    EXPECT_EQ(h.nav->stackDepth(), 1u);
}

TEST(SaveViewControllerTest, EveryButtonHasANameAndItsAction) {
    SaveHarness h;
    ASSERT_TRUE(h.made);
    const auto controls = nvtest::accessibleControls(h.save->view());
    for (const auto& a : SaveViewController::actions()) {
        auto it = controls.find(a.name);
        ASSERT_NE(it, controls.end()) << a.name.toStdString();
        EXPECT_EQ(it->second, a.title);
    }
    EXPECT_NE(controls.find(QStringLiteral("scrollView")), controls.end());
}
