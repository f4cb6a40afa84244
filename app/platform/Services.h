#pragma once
// Small platform services: the system URL opener, the analytics-event sink, the WeChat SDK
// stand-in and the device facts. Each is an interface with a local implementation that never
// talks to the network.

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QUrl>
#include <vector>

namespace nvapp {

class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

// Hands the URL to the desktop (browser, mail client).
class DesktopUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override;
};

class RecordingUrlOpener final : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override {
        opened.push_back(url);
        return true;
    }
    std::vector<QUrl> opened;
};

// Named events with labels. The local sink keeps them in memory and sends nothing anywhere.
class AnalyticsSink {
public:
    virtual ~AnalyticsSink() = default;
    virtual void start(const QString& appKey, int reportPolicy, const QString& channel) = 0;
    virtual void event(const QString& name, const QString& label = {}) = 0;
};

class LocalAnalytics final : public AnalyticsSink {
public:
    struct Event {
        QString name;
        QString label;
    };
    void start(const QString& appKey, int reportPolicy, const QString& channelName) override {
        started = true;
        keyGiven = !appKey.isEmpty();
        policy = reportPolicy;
        channel = channelName;
    }
    void event(const QString& name, const QString& label) override { events.push_back({name, label}); }
    bool started = false;
    bool keyGiven = false;  // the key itself is not kept
    int policy = 0;
    QString channel;
    std::vector<Event> events;
};

// A message for the WeChat app: an animated sticker (the GIF bytes) for a chat, or a web-page
// link for Moments.
struct WeChatMessage {
    enum class Media { Sticker, WebPage };
    enum Scene { kSession = 0, kTimeline = 1 };
    Media media = Media::Sticker;
    QImage thumbnail;
    QByteArray stickerData;  // Sticker
    QString webpageUrl;      // WebPage
    QString title;
    bool bText = false;
    int scene = kSession;
};

// The WeChat client library as far as the application needs it. The stand-in registers nothing
// and reports that WeChat is not installed, so screens offer the download instead.
class WeChatApi {
public:
    virtual ~WeChatApi() = default;
    virtual bool registerApp(const QString& appId) = 0;
    virtual bool isWXAppInstalled() const = 0;
    virtual bool handleOpenURL(const QUrl& url) = 0;
    virtual bool isWXAppSupportApi() const { return isWXAppInstalled(); }
    // Hands the message to the WeChat app; false when it could not be sent.
    virtual bool sendReq(const WeChatMessage& message) {
        (void)message;
        return false;
    }
    // Where the WeChat app can be installed from.
    virtual QUrl installUrl() const { return QUrl(QStringLiteral("https://itunes.apple.com/app/id414478124")); }
};

// A WeChat app that is installed and notes every message it is handed.
class RecordingWeChat final : public WeChatApi {
public:
    bool registerApp(const QString&) override { return true; }
    bool isWXAppInstalled() const override { return installed; }
    bool handleOpenURL(const QUrl&) override { return true; }
    bool sendReq(const WeChatMessage& message) override {
        sent.push_back(message);
        return true;
    }
    bool installed = true;
    std::vector<WeChatMessage> sent;
};

// The QQ client library: is the app there, and an image message to it. Result codes as the
// library gives them (0 sent, 1 not installed, 2 API not supported, 3..5 bad parameters,
// 6 application not registered, -1 failure).
struct QQImageMessage {
    QByteArray data;
    QByteArray previewData;
    QString title;
    QString description;
};

class QQApi {
public:
    virtual ~QQApi() = default;
    virtual bool isQQInstalled() const = 0;
    virtual bool isQQSupportApi() const = 0;
    virtual int sendImage(const QQImageMessage& message) = 0;
    virtual QUrl installUrl() const { return QUrl(QStringLiteral("https://itunes.apple.com/app/id444934666")); }
};

// This machine has no QQ app.
class QQStandIn final : public QQApi {
public:
    bool isQQInstalled() const override { return false; }
    bool isQQSupportApi() const override { return false; }
    int sendImage(const QQImageMessage&) override { return 1; }
};

class RecordingQQ final : public QQApi {
public:
    bool isQQInstalled() const override { return installed; }
    bool isQQSupportApi() const override { return installed; }
    int sendImage(const QQImageMessage& message) override {
        sent.push_back(message);
        return resultCode;
    }
    bool installed = true;
    int resultCode = 0;
    std::vector<QQImageMessage> sent;
};

class WeChatStandIn final : public WeChatApi {
public:
    bool registerApp(const QString& appId) override {
        registeredAppId = appId;
        ++registerCalls;
        return true;
    }
    bool isWXAppInstalled() const override { return false; }
    bool handleOpenURL(const QUrl& url) override {
        handledUrls.push_back(url);
        return false;
    }
    QString registeredAppId;
    int registerCalls = 0;
    std::vector<QUrl> handledUrls;
};

// Facts about the program and the machine. Tests set them directly.
struct SystemInfo {
    QString bundleVersion;   // the application version ("CFBundleVersion")
    QString systemVersion;   // compared with version gates such as "7.0"; a modern value by default
    QString hardwareModel;   // "iPhone1,2" would be the old phone without the magic mode
    QString deviceName;
    QString macAddress;      // six upper-case hex pairs joined by colons, or empty

    static SystemInfo current();
};

// Numeric comparison of dotted versions ("10.0" > "7.0").
int compareVersions(const QString& a, const QString& b);

}  // namespace nvapp
