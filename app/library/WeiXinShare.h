#pragma once
// Handing a GIF to the WeChat app: a chat gets the GIF itself as an animated sticker; Moments
// only takes a link, so the GIF is first uploaded to the maker's upload server (setting
// nvgif_upload_host, "upload.php") and the returned link is shared as a web page. Without a
// usable WeChat app the download alert is shown instead and nothing is sent.

#include <QByteArray>
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

namespace nvapp {

class HttpClient;
struct Platform;

// What the hand-offs send of a library GIF: its small picture (null when it has none) and its
// bytes (empty when the file is gone).
QImage libraryThumbnail(const Platform& platform, const QString& name);
QByteArray libraryGifBytes(const Platform& platform, const QString& name);

class WeiXinShare {
    Q_DECLARE_TR_FUNCTIONS(WeiXinShare)

public:
    static constexpr int kUploadTimeoutMs = 300 * 1000;
    static constexpr const char* kWeChatStoreItem = "414478124";

    // True when WeChat is installed and takes the API; otherwise shows the download alert.
    static bool isDeviceSupportShareToWeChat(Platform& platform);
    // A chat message: thumbnail plus the GIF bytes as an animated sticker.
    static bool shareSessionWithGIFImage(Platform& platform, const QImage& thumbnail, const QByteArray& gifData);
    // A Moments post: thumbnail plus a web page with the link, titled momentsTitle().
    static bool shareTimelineWithGIFImage(Platform& platform, const QImage& thumbnail, const QString& link);

    using UploadSuccess = std::function<void(const QString& link)>;
    using UploadFailure = std::function<void()>;
    // POSTs the GIF as multipart form data (one part "uploadfile", "myphoto.gif", "image/gif")
    // for `owner`. Exactly one of the blocks runs, on the main thread, unless the owner has gone
    // by then (then none does). An empty URL fails at once (no host configured). Returns the
    // request id (0 when nothing was sent).
    static int sendGifDataToServer(HttpClient& http, const QObject* owner, const QUrl& url, const QByteArray& gifData,
                                   UploadSuccess successBlock, UploadFailure failBlock,
                                   int timeoutMs = kUploadTimeoutMs);
    // The link in an upload answer: a JSON object with a string "url" and no non-zero
    // "error_code". Nothing for any other answer.
    static std::optional<QString> linkFromUploadAnswer(const QByteArray& body);
    // "upload.php" on the configured upload host; empty when none is configured.
    static QUrl uploadUrl(const Platform& platform);

    // The desktop has no in-app store sheet; "下载" opens the install page in the browser.
    static bool isSupportSKStoreProductViewController() { return false; }
    // An alert without a title: `message`, "取消" (nothing) and "下载" (opens `installUrl`).
    static void showDownloadAlert(Platform& platform, const QString& message, const QUrl& installUrl);

    static QString momentsTitle();
};

// The Moments share of one library GIF, as the detail and the save screens run it: the link
// stored in the library is shared at once; otherwise, after the network check, the GIF is
// uploaded under a busy message, its link stored and shared. A failed upload shows its message
// for a quarter of a second. Owned by the screen: the upload and the timer belong to this object,
// so going away abandons them and nothing is delivered afterwards.
class WeChatMomentsShare final : public QObject {
    Q_DECLARE_TR_FUNCTIONS(WeChatMomentsShare)

public:
    static constexpr int kUploadFailureShownMs = 250;
    // `showHud` shows (or retitles) the busy message; `hideHud` removes it.
    WeChatMomentsShare(Platform& platform, std::function<void(const QString& title)> showHud,
                       std::function<void()> hideHud);
    ~WeChatMomentsShare() override;

    // Shares the library GIF `name` (its file already checked by the caller).
    void share(const QString& name);
    bool isUploading() const { return uploadId_ != 0; }

private:
    void shareLink(const QString& name, const QString& link);
    void uploaded(const QString& name, const QString& link);
    void uploadFailed();

    Platform& platform_;
    std::function<void(const QString&)> showHud_;
    std::function<void()> hideHud_;
    int uploadId_ = 0;
    int hideCall_ = 0;  // the pending hide, cancelled when a new upload starts
};

// The QQ app: an image message with the GIF. Lives beside the WeChat hand-off because it needs
// no account, only the QQ app.
class QQAppShare {
    Q_DECLARE_TR_FUNCTIONS(QQAppShare)

public:
    static constexpr const char* kQQStoreItem = "444934666";

    static bool isShareAppClientCanUse(const Platform& platform);
    static QUrl shareAppDownUrl(const Platform& platform);
    // The QQ download alert.
    static void openAppDownUrl(Platform& platform);
    // With a usable QQ app sends an image message (data and preview both the GIF bytes) and
    // reports the result code; otherwise the download alert. Returns the result code (1 when
    // the app is missing).
    static int shareImageToQQClient(Platform& platform, const QByteArray& gifData, const QString& title,
                                    const QString& description);
    // The save screen's way: with a usable QQ app sends an image message with the GIF bytes and
    // a JPEG (quality 0.7) of the first frame as its preview, and reports a failed result code
    // (without a message for -1); otherwise the download alert. Returns the result code (1 when
    // the app is missing).
    static int shareImageToSSOClient(Platform& platform, const QByteArray& gifData, const QString& title,
                                     const QString& description);
    // The message of a send result code; empty for success and for codes without a message.
    // `withSendFailure` false leaves -1 without a message too.
    static QString resultMessage(int code, bool withSendFailure = true);
};

}  // namespace nvapp
