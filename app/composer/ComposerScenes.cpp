#include "app/composer/ComposerScenes.h"

#include <cstdio>

#include "app/composer/PlistManager.h"
#include "app/composer/ShareAlbumsViewController.h"
#include "app/composer/ShareViewController.h"
#include "app/composer/SinaFriendListViewController.h"
#include "app/share/NVShareClientRenRen.h"
#include "app/share/NVShareClientSina.h"
#include "app/share/NVShareToTencentClient.h"
#include "app/share/ShareConfig.h"
#include "app/share/ShareServices.h"
#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"
#include "engine/flow/EffectGifJob.h"
#include "engine/flow/Pictures.h"

namespace nvapp {

namespace {

constexpr int kSampleFrames = 8;

// An account as the network would have given it, held by the client only.
void signIn(NVShareBaseClient* c, const QDateTime& now) {
    if (auto* sina = dynamic_cast<NVShareClientSina*>(c)) {
        sina->userId = QStringLiteral("1404376560");
        sina->accessToken = QStringLiteral("scene");
        sina->userName = QStringLiteral("小兔子");
    } else if (auto* renren = dynamic_cast<NVShareClientRenRen*>(c)) {
        renren->userId = QStringLiteral("222209506");
        renren->sessionKey = QStringLiteral("scene");
        renren->userName = QStringLiteral("小明");
        renren->expiresDate = now.addSecs(3600);
    } else if (auto* qq = dynamic_cast<NVShareToTencentClient*>(c)) {
        qq->accessToken = QStringLiteral("scene");
        qq->openid = QStringLiteral("scene");
        qq->userName = QStringLiteral("企鹅");
        qq->expirationDate = now.addDays(90);
    }
}

// A library GIF the engine makes from the first sample photos; its name, or empty (with a
// message) when the folder gives fewer than two pictures.
QString makeSampleGif(const AppContext& context, const QString& folder) {
    std::vector<std::string> sources;
    auto frames = nv::flow::loadFramesFrom({folder.toStdString()}, 64, nv::SizeF{220, 220}, sources);
    if (frames && frames->size() > kSampleFrames) frames->resize(kSampleFrames);
    if (!frames || frames->size() < 2) {
        std::fprintf(stderr, "composer scene: no sample photos in '%s' (--scene-data)\n", qPrintable(folder));
        return {};
    }
    nv::flow::EffectGifRequest request;
    request.frames = std::move(*frames);
    request.delay = 20;
    nv::flow::SilentProgress progress;
    const auto made = nv::flow::runEffectGifJob(context.platform.home, request, progress);
    if (!made) std::fprintf(stderr, "composer scene: %s\n", made.error().c_str());
    return made ? QString::fromStdString(made->libraryName) : QString();
}

// Pushes a signed-in composer for `type` on the sample GIF with a text typed; null when the GIF
// cannot be made.
ShareViewController* openComposer(SceneStage& stage, int type) {
    Platform& platform = stage.context.platform;
    platform.settings->setBool(QString::fromLatin1(shareconfig::kUseKeyring), false);
    // A place for the location switch (Sina), so the composer shows it found.
    platform.settings->setString(QString::fromLatin1(shareconfig::kLocation), QStringLiteral("31.23,121.47"));
    const QString gif = makeSampleGif(stage.context, stage.dataFolder);
    if (gif.isEmpty()) return nullptr;
    // Kept to the end of the program, after the screens that use it.
    auto services = std::make_shared<ShareServices>(platform);
    stage.keepAlive.push_back(services);
    auto composer = std::make_unique<ShareViewController>(stage.context, services->context());
    composer->setShareFile(gif);
    composer->setClientType(type);
    signIn(composer->shareClient(), platform.clock->now());
    ShareViewController* vc = composer.get();
    stage.navigation.pushViewController(std::move(composer));
    // What a user might have typed (their own words: not translated).
    vc->textViewDidChange(QStringLiteral("今天的GIF #NuvatGIF# @小兔子 [微笑]"), TextRange{12, 0});
    return vc;
}

ScreenshotScenes::Scene composerScene(int type, std::function<void(ShareViewController&, SceneStage&)> then = {}) {
    return [type, then = std::move(then)](SceneStage& stage) {
        ShareViewController* vc = openComposer(stage, type);
        if (!vc) return false;
        if (then) then(*vc, stage);
        stage.settleMs = 300;
        return true;
    };
}

}  // namespace

void registerComposerScenes(ScreenshotScenes& scenes) {
    scenes.add(QStringLiteral("composer-tencent"), composerScene(kShareTencentWeibo));
    scenes.add(QStringLiteral("composer-qzone"), composerScene(kShareQZone));
    scenes.add(QStringLiteral("composer-sina"), composerScene(kShareSina));
    scenes.add(QStringLiteral("composer-renren"), composerScene(kShareRenRen));
    scenes.add(QStringLiteral("composer-emoticons"), composerScene(kShareSina, [](ShareViewController& vc, SceneStage&) {
        vc.actionAddFace();
        vc.faceView()->scrollView()->touchBegan({16 + 43 * 2, 50});
    }));
    scenes.add(QStringLiteral("mention-picker"), composerScene(kShareSina, [](ShareViewController& vc, SceneStage& stage) {
        const PlistManager recent(stage.context.platform.home, vc.shareClient()->userId);
        for (const char* name : {"阿花", "bob", "小明"}) recent.write(QString::fromUtf8(name));
        auto picker = std::make_unique<SinaFriendListViewController>(vc.shareContext(), vc.shareClient());
        stage.navigation.presentModalViewController(std::move(picker));
    }));
    scenes.add(QStringLiteral("album-picker"), composerScene(kShareQZone, [](ShareViewController& vc, SceneStage& stage) {
        // The albums as the network listed them, so the picker shows them without asking.
        vc.shareClient()->albumsList = {{QStringLiteral("a1"), QStringLiteral("我的相册")},
                                        {QStringLiteral("a2"), QStringLiteral("旅行")},
                                        {QString(), QStringLiteral("贴图相册")}};
        stage.navigation.presentModalViewController(
            std::make_unique<ShareAlbumsViewController>(vc.shareContext(), vc.shareClient()));
    }));
}

}  // namespace nvapp
