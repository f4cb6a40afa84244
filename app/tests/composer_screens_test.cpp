// Screenshot scenes of the share composer and its pickers. They run only when
// NUVATGIF_SCREENSHOT_DIR names a folder (app/scripts/screenshot.sh sets it) and write
// <scene>-<language>.png there.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "app/composer/ShareAlbumsViewController.h"
#include "app/composer/ShareViewController.h"
#include "app/composer/SinaFriendListViewController.h"
#include "app/composer/PlistManager.h"
#include "app/share/NVShareClientRenRen.h"
#include "app/share/NVShareClientSina.h"
#include "app/share/NVShareToTencentClient.h"
#include "app/shell/AppContext.h"
#include "app/shell/Language.h"
#include "app/tests/ShareTestSupport.h"
#include "app/widgets/Ui.h"

using namespace nvapp;

namespace {

// Fills in each network's account fields directly, so the composer draws a signed-in header
// without any login. The two expiry dates are set ahead of the test clock.
void signIn(NVShareBaseClient* c, const QDateTime& now) {
    if (auto* sina = dynamic_cast<NVShareClientSina*>(c)) {
        sina->userId = "1404376560";
        sina->accessToken = "token";
        sina->userName = "小兔子";
    } else if (auto* renren = dynamic_cast<NVShareClientRenRen*>(c)) {
        renren->userId = "222209506";
        renren->sessionKey = "session";
        renren->userName = "小明";
        renren->expiresDate = now.addSecs(3600);
    } else if (auto* qq = dynamic_cast<NVShareToTencentClient*>(c)) {
        qq->accessToken = "token";
        qq->openid = "openid";
        qq->userName = "企鹅";
        qq->expirationDate = now.addDays(90);
    }
}

// A scene names its output file and picks the network the composer is set to. It may also open
// another screen to draw instead of the composer.
struct Scene {
    const char* name;
    int type;
    // Prepares the composer; returns the screen to draw (the composer when null).
    std::function<Screen*(ShareViewController&, nvtest::ShareBench&, std::vector<std::unique_ptr<Screen>>&)> prepare;
};

}  // namespace

TEST(ComposerScreens, Render) {
    const QString dir = qEnvironmentVariable("NUVATGIF_SCREENSHOT_DIR");
    // Without a target folder the scenes are skipped rather than drawn anywhere.
    if (dir.isEmpty()) GTEST_SKIP() << "NUVATGIF_SCREENSHOT_DIR is not set";
    const double zoom = nvui::zoom();
    const int height = nvui::screenHeight();
    // Zoom and screen height are saved, then fixed at 1.5 and 568 so every run draws at the same
    // size. Both are put back at the end.
    nvui::setZoom(1.5);
    nvui::setScreenHeight(568);
    auto composerOnly = [](ShareViewController&, nvtest::ShareBench&, std::vector<std::unique_ptr<Screen>>&) {
        return static_cast<Screen*>(nullptr);
    };
    const Scene scenes[] = {
        {"composer-tencent", kShareTencentWeibo, composerOnly},
        {"composer-qzone", kShareQZone, composerOnly},
        {"composer-sina", kShareSina, composerOnly},
        {"composer-renren", kShareRenRen, composerOnly},
        {"composer-emoticons", kShareSina,
         [](ShareViewController& vc, nvtest::ShareBench&, std::vector<std::unique_ptr<Screen>>&) {
             vc.actionAddFace();
             // Opening the emoticon keyboard and touching the third column of the second row makes
             // the grid show its magnifier in the picture.
             vc.faceView()->scrollView()->touchBegan({16 + 43 * 2, 50});
             return static_cast<Screen*>(nullptr);
         }},
        {"mention-picker", kShareSina,
         [](ShareViewController& vc, nvtest::ShareBench& b, std::vector<std::unique_ptr<Screen>>& keep) {
             const PlistManager recent(b.tp.p.home, vc.shareClient()->userId);
             // Names written to the recent list appear in the mention picker, most recent first.
             for (const char* name : {"阿花", "bob", "小明"}) recent.write(QString::fromUtf8(name));
             keep.push_back(std::make_unique<SinaFriendListViewController>(b.context, vc.shareClient(), &vc));
             return keep.back().get();
         }},
        {"album-picker", kShareQZone,
         [](ShareViewController& vc, nvtest::ShareBench& b, std::vector<std::unique_ptr<Screen>>& keep) {
             auto picker = std::make_unique<ShareAlbumsViewController>(b.context, vc.shareClient(), &vc);
             picker->view();
             // The album list is fed straight to the success handler, so no network answer is
             // needed. The third album has an empty id.
             picker->getAlbumsSucceed(vc.shareClient(), {{"a1", "我的相册"}, {"a2", "旅行"}, {"", "贴图相册 "}});
             keep.push_back(std::move(picker));
             return keep.back().get();
         }},
    };
    for (Language language : {Language::Chinese, Language::English}) {
        Translations translations;
        translations.install(language);
        const char* suffix = language == Language::Chinese ? "zh" : "en";
        for (const Scene& scene : scenes) {
            // Each scene gets a fresh bench and composer, so drafts, settings and accounts from
            // the previous scene cannot leak into it.
            nvtest::ShareBench bench;
            AppContext app(bench.tp.p);
            const QString gif = QDir(bench.tp.dir.path()).filePath("scene.gif");
            // A bundled emoticon picture is copied under the GIF's name to give the composer an
            // image to show.
            QFile::copy(QStringLiteral(":/faces/face1.png"), gif);
            ShareViewController vc(app, bench.context);
            vc.setShareFile(gif);
            vc.setClientType(scene.type);
            signIn(vc.shareClient(), bench.tp.clock.now());
            // Screens the composer presents are dropped, so only the composer or the scene's own
            // screen is drawn.
            vc.presentModal = [](std::unique_ptr<Screen>) {};
            vc.view();
            // Every scene starts from the same draft with a topic, a mention and an emoticon. The
            // pictures then differ only in what the scene changes.
            vc.textViewDidChange(QStringLiteral("今天的GIF #NuvatGIF# @小兔子 [微笑]"), TextRange{12, 0});
            std::vector<std::unique_ptr<Screen>> keep;
            Screen* shown = scene.prepare(vc, bench, keep);
            QWidget* w = shown ? shown->view() : vc.view();
            w->resize(w->size());
            w->grab().save(QDir(dir).filePath(QStringLiteral("%1-%2.png").arg(scene.name, suffix)));
            // Screens opened by a scene hold the composer, so they are destroyed here while this
            // iteration's composer still exists.
            keep.clear();
        }
    }
    nvui::setZoom(zoom);
    nvui::setScreenHeight(height);
}
