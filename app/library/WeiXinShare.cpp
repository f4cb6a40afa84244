/*
 * Sends library GIFs to the WeChat and QQ apps through the platform's client objects, gating every
 * hand-off on an app check that otherwise shows a download alert. The two free helpers read a
 * GIF's thumbnail and bytes from the library for the sharers. WeiXinShare's static calls build the
 * messages, run the upload and parse its answer. WeChatMomentsShare chains them: stored link, or
 * upload, store and share. It keeps one request id and one pending hide call, so only one upload
 * runs at a time.
 */
#include "app/library/WeiXinShare.h"

#include "app/platform/MainLoop.h"

#include <QBuffer>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

#include "app/platform/Platform.h"
#include "app/share/ShareJson.h"
#include "engine/store/GifManager.h"

namespace nvapp {

namespace {

// The integer value of "error_code": numbers as they are (one too large for an integer is an
// error), strings by their digits.
long long errorCodeValue(const QJsonValue& v) {
    // A double goes through sharejson::truncatedInteger, and anything it rejects counts as -1, so
    // the answer is refused. A string with no digits converts to 0 and passes. A missing or null
    // field also gives 0, so an answer with no "error_code" at all is accepted.
    if (v.isDouble()) return sharejson::truncatedInteger(v.toDouble()).value_or(-1);
    if (v.isString()) return v.toString().trimmed().toLongLong();
    if (v.isBool()) return v.toBool() ? 1 : 0;
    return 0;
}

}  // namespace

// An empty path from GifManager means the GIF has no thumbnail, and the caller gets a null QImage.
QImage libraryThumbnail(const Platform& platform, const QString& name) {
    const auto path = GifManager(platform.home).thumbnailPath(name.toStdString());
    return path.empty() ? QImage() : QImage(QString::fromStdString(path.string()));
}

// The engine's bytes are copied into the QByteArray. A missing GIF yields an empty array, which
// share() treats as nothing to upload.
QByteArray libraryGifBytes(const Platform& platform, const QString& name) {
    const auto data = GifManager(platform.home).getGifData(name.toStdString());
    if (!data) return {};
    return QByteArray(reinterpret_cast<const char*>(data->data()), static_cast<qsizetype>(data->size()));
}

bool WeiXinShare::isDeviceSupportShareToWeChat(Platform& platform) {
    // Both checks must pass. When they fail, the alert offers the platform's install page, and
    // callers treat false as already handled.
    if (platform.wechat->isWXAppInstalled() && platform.wechat->isWXAppSupportApi()) return true;
    showDownloadAlert(platform, tr("您的微信版本过低或没安装微信，请到App Store下载最新版。"),
                      platform.wechat->installUrl());
    return false;
}

bool WeiXinShare::shareSessionWithGIFImage(Platform& platform, const QImage& thumbnail, const QByteArray& gifData) {
    // The support check comes first, so an unusable app shows its alert and nothing is sent.
    if (!isDeviceSupportShareToWeChat(platform)) return false;
    WeChatMessage m;
    m.media = WeChatMessage::Media::Sticker;
    m.thumbnail = thumbnail;
    m.stickerData = gifData;
    m.bText = false;
    m.scene = WeChatMessage::kSession;
    return platform.wechat->sendReq(m);
}

// Moments cannot take raw GIF bytes, so this sends a web-page message pointing at a link the
// upload server returned.
bool WeiXinShare::shareTimelineWithGIFImage(Platform& platform, const QImage& thumbnail, const QString& link) {
    if (!isDeviceSupportShareToWeChat(platform)) return false;
    WeChatMessage m;
    m.media = WeChatMessage::Media::WebPage;
    m.thumbnail = thumbnail;
    m.webpageUrl = link;
    m.title = momentsTitle();
    m.bText = false;
    m.scene = WeChatMessage::kTimeline;
    return platform.wechat->sendReq(m);
}

std::optional<QString> WeiXinShare::linkFromUploadAnswer(const QByteArray& body) {
    const QJsonDocument doc = sharejson::parse(body);
    if (!doc.isObject()) return std::nullopt;
    const QJsonObject o = doc.object();
    // For example, {"error_code":"12","url":"a"} is refused, while {"url":" a "} with no code
    // yields "a", trimmed.
    if (errorCodeValue(o.value(QStringLiteral("error_code"))) != 0) return std::nullopt;
    const QJsonValue url = o.value(QStringLiteral("url"));
    if (!url.isString() || url.toString().trimmed().isEmpty()) return std::nullopt;
    return url.toString().trimmed();
}

int WeiXinShare::sendGifDataToServer(HttpClient& http, const QObject* owner, const QUrl& url, const QByteArray& gifData,
                                     UploadSuccess successBlock, UploadFailure failBlock, int timeoutMs) {
    // A missing upload host gives an empty URL. The failure block runs before this returns, and
    // the id is 0, which callers that mark themselves busy beforehand depend on.
    if (!url.isValid() || url.isEmpty()) {
        if (failBlock) failBlock();
        return 0;
    }
    MultipartPart file{QStringLiteral("uploadfile"), gifData, QStringLiteral("myphoto.gif"), QByteArray("image/gif")};
    HttpRequest request = HttpRequest::multipartPost(url, {file});
    request.timeoutMs = timeoutMs;
    return http.send(owner, request, [successBlock, failBlock](const HttpResponse& r) {
        // A transport failure and a parseable but refused answer both end in the failure block, so
        // the caller sees a single failure path.
        const std::optional<QString> link = r.transportOk() ? linkFromUploadAnswer(r.body) : std::nullopt;
        if (link) {
            if (successBlock) successBlock(*link);
        } else if (failBlock) {
            failBlock();
        }
    });
}

QUrl WeiXinShare::uploadUrl(const Platform& platform) {
    return platform.serviceUrl(config::kUploadHost, QStringLiteral("upload.php"));
}

void WeiXinShare::showDownloadAlert(Platform& platform, const QString& message, const QUrl& installUrl) {
    UrlOpener* opener = platform.urlOpener;
    // The alert's buttons are indexed in order, so index 1 is the second, install button. The
    // opener pointer and URL are captured by value because the alert answers later.
    platform.alerts->showAlert(QString(), message, {tr("取消"), tr("下载")}, [opener, installUrl](int index) {
        if (index == 1) opener->openUrl(installUrl);
    });
}

QString WeiXinShare::momentsTitle() { return tr("我用NuvatGIF制作了一个好玩的动图，快来看看吧！"); }

WeChatMomentsShare::WeChatMomentsShare(Platform& platform, std::function<void(const QString&)> showHud,
                                       std::function<void()> hideHud)
    : platform_(platform), showHud_(std::move(showHud)), hideHud_(std::move(hideHud)) {}

WeChatMomentsShare::~WeChatMomentsShare() = default;

void WeChatMomentsShare::shareLink(const QString& name, const QString& link) {
    WeiXinShare::shareTimelineWithGIFImage(platform_, libraryThumbnail(platform_, name), link);
}

void WeChatMomentsShare::share(const QString& name) {
    // The support check comes first, so a missing app shows its alert even when a stored link
    // exists.
    if (!WeiXinShare::isDeviceSupportShareToWeChat(platform_)) return;
    if (const auto link = GifManager(platform_.home).gifUrlStr(name.toStdString()))
        return shareLink(name, QString::fromStdString(*link));
    // A running upload (id non-zero) ignores repeated taps. Without a usable network, nothing is
    // shown or sent.
    if (uploadId_ != 0 || !platform_.network().isNetworkCanUse(true)) return;
    const QByteArray bytes = libraryGifBytes(platform_, name);
    if (bytes.isEmpty()) return;
    // A hide still pending from an earlier failure is cancelled here, otherwise it would remove
    // the new busy message a moment after it appears.
    if (hideCall_ != 0) platform_.scheduler->cancel(hideCall_);
    hideCall_ = 0;
    showHud_(tr("上传图片中..."));
    // Marked busy before sending: a failure without a host answers at once.
    uploadId_ = -1;
    const int id = WeiXinShare::sendGifDataToServer(
        *platform_.http, this, WeiXinShare::uploadUrl(platform_), bytes,
        [this, name](const QString& link) { uploaded(name, link); }, [this] { uploadFailed(); });
    // If the failure block already ran synchronously, uploadUrl's empty case for example,
    // uploadFailed reset uploadId_ to 0. That zero is kept, rather than storing the returned 0
    // over a stuck -1.
    if (uploadId_ == -1) uploadId_ = id;
}

void WeChatMomentsShare::uploaded(const QString& name, const QString& link) {
    uploadId_ = 0;
    // Stores the link in the library under the GIF's name, so the next share() of this GIF skips
    // the upload.
    GifManager(platform_.home).setGifUrlStr(link.toStdString(), name.toStdString());
    hideHud_();
    shareLink(name, link);
}

void WeChatMomentsShare::uploadFailed() {
    uploadId_ = 0;
    showHud_(tr("上传失败,请重试"));
    // The hide is tied to this object as context and clears hideCall_ before hiding, so a later
    // share() does not try to cancel a call that already ran.
    hideCall_ = platform_.scheduler->callAfter(this, kUploadFailureShownMs, [this] {
        hideCall_ = 0;
        hideHud_();
    });
}

bool QQAppShare::isShareAppClientCanUse(const Platform& platform) {
    return platform.qq->isQQInstalled() && platform.qq->isQQSupportApi();
}

QUrl QQAppShare::shareAppDownUrl(const Platform& platform) { return platform.qq->installUrl(); }

void QQAppShare::openAppDownUrl(Platform& platform) {
    WeiXinShare::showDownloadAlert(platform, tr("您的QQ版本过低或没安装QQ，请到App Store下载最新版。"),
                                   shareAppDownUrl(platform));
}

int QQAppShare::shareImageToQQClient(Platform& platform, const QByteArray& gifData, const QString& title,
                                     const QString& description) {
    // A missing app returns 1, the same code resultMessage maps to its own message, but here only
    // the download alert is shown.
    if (!isShareAppClientCanUse(platform)) {
        openAppDownUrl(platform);
        return 1;
    }
    const int code = platform.qq->sendImage(QQImageMessage{gifData, gifData, title, description});
    const QString message = resultMessage(code);
    if (!message.isEmpty()) platform.alerts->showAlert(QStringLiteral("Error"), message, {tr("取消")});
    return code;
}

int QQAppShare::shareImageToSSOClient(Platform& platform, const QByteArray& gifData, const QString& title,
                                      const QString& description) {
    if (!isShareAppClientCanUse(platform)) {
        openAppDownUrl(platform);
        return 1;
    }
    QByteArray preview;
    QBuffer buffer(&preview);
    buffer.open(QIODevice::WriteOnly);
    // The first frame of the decoded GIF is re-encoded as JPEG at quality 70 to serve as the
    // preview, while the GIF bytes go as the data.
    QImage::fromData(gifData, "GIF").save(&buffer, "JPEG", 70);
    const int code = platform.qq->sendImage(QQImageMessage{gifData, preview, title, description});
    const QString message = resultMessage(code, false);
    if (!message.isEmpty()) platform.alerts->showAlert(QStringLiteral("Error"), message, {tr("取消")});
    return code;
}

// Code 0 falls to the default and gets no message. Codes 3, 4 and 5 share a single message.
QString QQAppShare::resultMessage(int code, bool withSendFailure) {
    switch (code) {
        case -1: return withSendFailure ? tr("发送失败") : QString();
        case 1: return tr("未安装手Q");
        case 2: return tr("API接口不支持");
        case 3:
        case 4:
        case 5: return tr("发送参数错误");
        case 6: return tr("App未注册");
        default: return {};
    }
}

}  // namespace nvapp
