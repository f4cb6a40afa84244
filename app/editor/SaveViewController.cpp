/*
 * Builds a scrolling column of buttons from the actions() table and binds each one to a member
 * function through a pointer-to-member. Most actions record an event code with the click counter
 * and then ask isFileExists(), which checks the library on every call and raises the "deleted"
 * alert itself, so callers only return. Sharing runs through openShare: posting networks push the
 * share composer, while Moments goes through moments_, whose status callbacks drive a lazily built
 * HUD. Mail and album saving read the GIF bytes from the library again rather than keeping them in
 * memory.
 */
#include "app/platform/MainLoop.h"
#include "app/editor/SaveViewController.h"

#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

#include "app/composer/ShareViewController.h"
#include "app/library/LibraryScreens.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"
#include "engine/store/CNVGifPublicClass.h"
#include "engine/store/GifManager.h"

namespace nvapp::editor {

namespace {

// A fresh manager over the app's home folder on each call, so no library state is kept between
// checks.
GifManager libraryOf(const AppContext& c) { return GifManager(c.platform.home); }

}  // namespace

// Moments reports its busy title and its end through these two callbacks, which capture this and
// drive the Moments HUD.
SaveViewController::SaveViewController(AppContext& context, QString gifFileName)
    : context_(context),
      gifFileName_(std::move(gifFileName)),
      moments_(context.platform, [this](const QString& title) { showMomentsHud(title); }, [this] { hideMomentsHud(); }) {}

// Shared by the file check and by album saving when the bytes cannot be read.
QString SaveViewController::deletedText() { return tr("此GIF图像已被删除!"); }

void SaveViewController::count(const QString& code) { context_.clicks.increaseCountForIndex(code); }

// Titled with the app name, with a single confirm button and no handlers.
void SaveViewController::standardAlert(const QString& message) {
    context_.platform.alerts->showAlert(QStringLiteral("NuvatGIF"), message, {tr("确定")}, {});
}

// Button order follows this list: 15 entries, each with its shown title, its accessibility name
// and the member to run.
std::vector<SaveViewController::Action> SaveViewController::actions() {
    return {
        {tr("返回编辑"), QStringLiteral("back"), &SaveViewController::back},
        {tr("回到首页"), QStringLiteral("goToMainMenu"), &SaveViewController::goToMainMenu},
        {tr("微信朋友圈"), QStringLiteral("actionShareToWechatCircle:"), &SaveViewController::actionShareToWechatCircle},
        {tr("微信好友"), QStringLiteral("actionShareToWechatFriends:"), &SaveViewController::actionShareToWechatFriends},
        {tr("QQ"), QStringLiteral("actionShareToTencentClient:"), &SaveViewController::actionShareToTencentClient},
        {tr("新浪微博"), QStringLiteral("actionShareToSina:"), &SaveViewController::actionShareToSina},
        {tr("QQ空间"), QStringLiteral("actionShareToQzone:"), &SaveViewController::actionShareToQzone},
        {tr("腾讯微博"), QStringLiteral("actionShareToQQWeibo:"), &SaveViewController::actionShareToQQWeibo},
        {tr("人人网"), QStringLiteral("actionShareToRRen:"), &SaveViewController::actionShareToRRen},
        {tr("发送邮件"), QStringLiteral("sendMail"), &SaveViewController::sendMail},
        {tr("保存到相册"), QStringLiteral("saveToAlbum"), &SaveViewController::saveToAlbum},
        {tr("在文件夹中查看"), QStringLiteral("shareToiTunes"), &SaveViewController::shareToiTunes},
        {tr("我的GIF相册"), QStringLiteral("goToAlbum"), &SaveViewController::goToAlbum},
        {tr("推荐应用一"), QStringLiteral("goToAdOne:"), &SaveViewController::goToAdOne},
        {tr("推荐应用二"), QStringLiteral("goToAdTwo:"), &SaveViewController::goToAdTwo},
    };
}

QWidget* SaveViewController::loadView() {
    auto* frame = new NVScreenFrame(tr("保存与分享"), [this] { back(); });
    auto* scroll = new QScrollArea(frame->content());
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The visible area is 320 points wide and as tall as the frame's content, with no horizontal
    // scrolling.
    scroll->setGeometry(nvui::ptRect(0, 0, 320, frame->contentHeightPoints()));
    nvui::setAccessible(scroll, tr("保存与分享"), QStringLiteral("scrollView"));
    auto* page = new QWidget;
    // The page is taller than the view so it scrolls: the 15 buttons start at 12 points and step
    // by 51, so the last spans 726 to 766, inside the 783-point page.
    page->resize(nvui::px(320), nvui::px(kContentHeight));
    double y = 12;
    for (const Action& a : actions()) {
        auto* b = new QPushButton(a.title, page);
        b->setFont(nvui::font(15));
        b->setGeometry(nvui::ptRect(30, y, 260, 40));
        // The member pointer is copied into the lambda, and the connection has this as its
        // context, so Qt removes it when the screen's object is destroyed.
        QObject::connect(b, &QPushButton::clicked, this, [this, run = a.run] { (this->*run)(); });
        nvui::setAccessible(b, a.title, a.name);
        y += 51;
    }
    scroll->setWidget(page);
    return frame;
}

void SaveViewController::viewDidAppear() {
    // The comment prompt appears only when the network is usable and the app state says it is due.
    if (context_.platform.network().isNetworkCanUse() && context_.state.isNeedToShowCommentprompt())
        context_.state.showCommentPrompt();
}

bool SaveViewController::isFileExists() {
    if (libraryOf(context_).fileIsExist(gifFileName_.toStdString())) return true;
    standardAlert(deletedText());
    return false;
}

// ---- Navigation -------------------------------------------------------------------------------

void SaveViewController::back() {
    count(QStringLiteral("51"));
    goBack();
}

void SaveViewController::goToMainMenu() {
    count(QStringLiteral("52"));
    // Without a navigation controller the event is still counted but nothing else happens.
    if (NavigationController* nav = navigationController()) nav->popToRootViewController();
}

void SaveViewController::goToAlbum() {
    count(QStringLiteral("510"));
    // Opens the library positioned on this GIF.
    if (NavigationController* nav = navigationController()) openLibraryOnGif(context_, *nav, gifFileName_);
}

void SaveViewController::openLink(const char* key) {
    // The link comes from the settings store; a missing or empty value opens nothing.
    const QString url = context_.platform.settings->stringValue(QString::fromLatin1(key));
    if (!url.isEmpty()) context_.platform.urlOpener->openUrl(QUrl(url));
}

void SaveViewController::goToAdOne() {
    count(QStringLiteral("511"));
    openLink(kAdOneKey);
}

void SaveViewController::goToAdTwo() {
    count(QStringLiteral("512"));
    openLink(kAdTwoKey);
}

// ---- Sharing ------------------------------------------------------------------------------------

void SaveViewController::shareToNetwork(const char* code, ShareTarget target) {
    // The code is counted before the checks, so taps on a deleted file or while offline are still
    // counted.
    count(QString::fromLatin1(code));
    if (!isFileExists()) return;
    if (!context_.platform.network().isNetworkCanUse(true)) return;
    openShare(target);
}

void SaveViewController::shareToApp(const char* code, ShareTarget target) {
    count(QString::fromLatin1(code));
    // App targets skip the network check and hand the bytes straight to the app helpers.
    if (!isFileExists()) return;
    openShare(target);
}

void SaveViewController::openShare(ShareTarget target) {
    Platform& platform = context_.platform;
    switch (target) {
        // The four posting networks pass their enum value (0 to 3) as an int to the share
        // composer.
        case ShareTarget::TencentWeibo:
        case ShareTarget::QZone:
        case ShareTarget::Sina:
        case ShareTarget::RenRen:
            if (NavigationController* nav = navigationController())
                nav->pushViewController(makeShareViewController(context_, static_cast<int>(target), gifFileName_));
            return;
        // Moments goes through moments_, which reports progress back through showMomentsHud and
        // hideMomentsHud.
        case ShareTarget::WechatCircle: return moments_.share(gifFileName_);
        case ShareTarget::WechatFriends:
            // Friends get the library thumbnail along with the GIF bytes; QQ gets only the bytes,
            // plus a title and a description.
            WeiXinShare::shareSessionWithGIFImage(platform, libraryThumbnail(platform, gifFileName_),
                                                  libraryGifBytes(platform, gifFileName_));
            return;
        case ShareTarget::QQ:
            QQAppShare::shareImageToSSOClient(platform, libraryGifBytes(platform, gifFileName_), tr("分享GIF图片"),
                                              tr("来自NuvatGIF"));
            return;
    }
}

void SaveViewController::showMomentsHud(const QString& title) {
    // The title is kept even before the view exists, so momentsHudTitle() reports an upload that
    // has no HUD yet.
    momentsHudTitle_ = title;
    if (!isViewLoaded()) return;
    // Built once and reused; the QPointer turns null if the HUD is destroyed, and then a new one
    // is built on the next call.
    if (!momentsHud_) momentsHud_ = new NVProgressHud(view(), title);
    momentsHud_->setTitle(title);
    momentsHud_->hideButton();
    momentsHud_->hideActivity();
    momentsHud_->showProgress(false);
    momentsHud_->show();
    momentsHud_->raise();
}

void SaveViewController::hideMomentsHud() {
    // Clearing the title marks the end of the upload; the HUD itself is only hidden and kept for
    // reuse.
    momentsHudTitle_.clear();
    if (momentsHud_) momentsHud_->hide();
}

// ---- Mail ---------------------------------------------------------------------------------------

QString SaveViewController::mailHtmlBody() const {
    QString body = tr("你也可以制作超炫的GIF图片，赶快尝试一下吧！");
    const QString site = context_.platform.settings->stringValue(QString::fromLatin1(kSiteKey));
    if (!site.isEmpty()) body += tr("NuvatGIF官方网站: ") + QStringLiteral("<a>%1</a>").arg(QUrl(site).host().toHtmlEscaped());
    return body;
}

void SaveViewController::sendMail() {
    if (!isFileExists()) return;
    count(QStringLiteral("57"));
    MailComposer* mail = context_.platform.mail;
    // No mail account set up: an alert is shown and no attachment is written.
    if (!mail->canSendMail()) {
        standardAlert(tr("你尚未设置电子邮箱,请先设置后再使用该功能!"));
        return;
    }
    // The attachment travels as "nvgif.gif": a copy of the library file in the private temporary folder.
    auto data = libraryOf(context_).getGifData(gifFileName_.toStdString());
    const QString folder = QString::fromStdString((context_.platform.home.tmp() / "mail").string());
    // mkpath succeeds when the folder already exists, so repeated mails reuse it.
    QDir().mkpath(folder);
    // The fixed name plus Truncate means each mail overwrites the previous attachment.
    const QString attachment = folder + QStringLiteral("/nvgif.gif");
    QFile out(attachment);
    // Fails when the library has no bytes, when the file cannot be opened, or on a short write;
    // each case shows QFile's error text.
    if (!data || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        out.write(reinterpret_cast<const char*>(data->data()), static_cast<qint64>(data->size())) !=
            static_cast<qint64>(data->size())) {
        context_.platform.alerts->showAlert(tr("发送邮件失败"), out.errorString(), {tr("确定")}, {});
        return;
    }
    // Closed before composing so the whole file is flushed to disk before the composer reads it.
    out.close();
    MailMessage message{tr("分享 NuvatGIF"), mailHtmlBody(), {}, attachment};
    // Only a failed compose is reported; success stays silent.
    mail->compose(message, boundTo(this, [this](const MailResult& r) {
        if (!r.ok) context_.platform.alerts->showAlert(tr("发送邮件失败"), r.error, {tr("确定")}, {});
    }));
}

// ---- Album and folder ---------------------------------------------------------------------------

void SaveViewController::saveToAlbum() {
    count(QStringLiteral("58"));
    if (!isFileExists()) return;
    // The album helper is given the running system version so it can compare versions.
    const CNVGifPublicClass album(context_.platform.home, {context_.platform.info.systemVersion.toStdString()});
    // Guards run in a fixed order: system version, an earlier save from this screen, album access,
    // then readable bytes.
    if (!album.systemVersionIsLaterThan("4.1")) return standardAlert(tr("此功能必须系统为4.1以上"));
    // The flag is set only after a successful save and lives with this screen, so a second tap
    // alerts instead of saving again.
    if (m_bSaveToAlbum_) return standardAlert(tr("已经保存到相册了"));
    if (const nv::Status access = album.AlbumAccess(); !access)
        return context_.platform.alerts->showAlert(tr("无访问权限"), QString::fromStdString(access.error()),
                                                   {tr("确定")}, {});
    auto data = libraryOf(context_).getGifData(gifFileName_.toStdString());
    if (!data) return standardAlert(deletedText());
    // The save HUD is built lazily, reset to zero progress with no button, and reused on later
    // saves.
    if (!nvhudSave_) nvhudSave_ = new NVProgressHud(view(), tr("保存到手机相册中"));
    nvhudSave_->setTitle(tr("保存到手机相册中"));
    nvhudSave_->hideButton();
    nvhudSave_->hideActivity();
    nvhudSave_->setProgress(0);
    nvhudSave_->show();
    // The save itself runs inline; only its result is handed to albumSaved on a later scheduler
    // turn, carried by value as ok and reason.
    const nv::Result<std::filesystem::path> r = album.SaveToAlbum(*data);
    const bool ok = r.ok();
    const QString reason = ok ? QString() : QString::fromStdString(r.error());
    context_.platform.scheduler->callAfter(this, 0, [this, ok, reason] { albumSaved(ok, reason); });
}

void SaveViewController::albumSaved(bool ok, const QString& reason) {
    if (!ok) {
        // Failure closes the HUD and shows the reason text returned by the album helper.
        if (nvhudSave_) nvhudSave_->close();
        context_.platform.alerts->showAlert(tr("保存失败"), reason, {tr("确定")}, {});
        return;
    }
    // The flag is set even when the HUD is gone; the HUD then simply isn't updated.
    m_bSaveToAlbum_ = true;
    if (!nvhudSave_) return;
    nvhudSave_->setProgress(1.0);
    nvhudSave_->setTitle(tr("保存成功"));
    nvhudSave_->setButtonTitle(tr("确定"));
    nvhudSave_->changeButtonToOK();
    nvhudSave_->showButton();
}

QString SaveViewController::fileSharingHint() const {
    const auto folder = libraryOf(context_).libraryFolder();
    // For a library folder "a/b/Library" this names "a/b", in native separators, and then
    // "Library".
    return tr("打开文件管理器 > “%1” > “%2” 可以找到您制作的GIF")
        .arg(QDir::toNativeSeparators(QString::fromStdString(folder.parent_path().string())),
             QString::fromStdString(folder.filename().string()));
}

void SaveViewController::shareToiTunes() {
    count(QStringLiteral("59"));
    if (!isFileExists()) return;
    // Only shows where the library folder is; no file is moved or opened.
    context_.platform.alerts->showAlert(tr("提示"), fileSharingHint(), {tr("好的")}, {});
}

}  // namespace nvapp::editor
