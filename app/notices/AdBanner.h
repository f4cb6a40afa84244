#pragma once
// The home screen's advertising banner. An AdSource delivers the adverts (title, description,
// image, URL); FeedAdSource reads them from "ads.json" on the host of the setting nvgif_ad_host
// (unset: no adverts, nothing fetched). The banner lies across the bottom 60 points of the home
// screen, shows one advert at a time and moves to the next every 5 seconds; a click opens the
// advert's page in the user's browser.

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <functional>
#include <memory>
#include <vector>

class QLabel;

namespace nvapp {

struct AppContext;
class HttpClient;
class Screen;
class Scheduler;
class UrlOpener;

struct AdItem {
    QString title;
    QString description;
    QUrl image;
    QUrl url;
};

// Each request belongs to a receiver: its answer is dropped when the receiver has gone.
class AdSource {
public:
    virtual ~AdSource() = default;
    // Delivers the adverts once (possibly none), on the main thread.
    virtual void requestAds(const QObject* receiver, std::function<void(std::vector<AdItem>)> done) = 0;
    // Delivers the picture of an advert (null image when it cannot be had).
    virtual void requestImage(const QObject* receiver, const QUrl& url, std::function<void(QImage)> done) = 0;
};

class FeedAdSource final : public AdSource {
public:
    FeedAdSource(HttpClient& http, QUrl feed) : http_(http), feed_(std::move(feed)) {}
    ~FeedAdSource() override;
    void requestAds(const QObject* receiver, std::function<void(std::vector<AdItem>)> done) override;
    void requestImage(const QObject* receiver, const QUrl& url, std::function<void(QImage)> done) override;
    // The feed: a JSON array (or {"ads": [...]}) of objects with "title", "description", "image"
    // and "url"; entries without an http(s) "url" are left out.
    static std::vector<AdItem> parseFeed(const QByteArray& body);

private:
    HttpClient& http_;
    QUrl feed_;
    std::vector<int> requests_;
};

class NVAdBannerView final : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRotateMs = 5000;
    NVAdBannerView(QWidget* parent, AdSource& source, Scheduler& scheduler, UrlOpener& opener);
    ~NVAdBannerView() override;

    const std::vector<AdItem>& items() const { return items_; }
    int currentIndex() const { return current_; }
    void setItems(std::vector<AdItem> items);
    void rotate();
    void click();

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    void showCurrent();
    void scheduleRotation();
    AdSource& source_;
    Scheduler& scheduler_;
    UrlOpener& opener_;
    std::vector<AdItem> items_;
    int current_ = 0;
    int rotateCall_ = 0;
    QImage image_;
    QLabel* title_;
    QLabel* description_;
};

// Adds the banner to the home screen after it has appeared, once, when the network is usable
// and an advert host is configured.
class AdBannerHook {
public:
    static void install(AppContext& context);
};

}  // namespace nvapp
