/*
 * Fetches adverts over HTTP and shows them in a rotating banner. AdBannerHook builds a
 * FeedAdSource and a banner when the home screen appears with network and host available.
 * requestAds hands the parsed list to setItems, and showCurrent asks the source for each advert's
 * picture. Rotation runs through the Scheduler with one pending call at a time, and the source
 * cancels the requests it recorded when destroyed.
 */
#include "app/notices/AdBanner.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPainter>

#include "app/platform/HttpClient.h"
#include "app/platform/MainLoop.h"
#include "app/platform/Services.h"
#include "app/settings/SettingsKeys.h"
#include "app/shell/AppContext.h"
#include "app/shell/Navigation.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Ui.h"

namespace nvapp {

// Cancels each request id recorded by requestAds and requestImage.
FeedAdSource::~FeedAdSource() {
    for (int id : requests_) http_.cancel(id);
}

std::vector<AdItem> FeedAdSource::parseFeed(const QByteArray& body) {
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    // A top-level array is the list itself; otherwise the "ads" member of an object is used, and
    // anything else yields an empty list.
    const QJsonArray list = doc.isArray() ? doc.array() : doc.object().value(QLatin1String("ads")).toArray();
    std::vector<AdItem> items;
    for (const QJsonValue& v : list) {
        const QJsonObject o = v.toObject();
        AdItem item{o.value(QLatin1String("title")).toString(), o.value(QLatin1String("description")).toString(),
                    QUrl(o.value(QLatin1String("image")).toString()), QUrl(o.value(QLatin1String("url")).toString())};
        // Only the link is checked: a missing title or image leaves an empty string or URL in the
        // item.
        if (isWebUrl(item.url)) items.push_back(item);
    }
    return items;
}

void FeedAdSource::requestAds(const QObject* receiver, std::function<void(std::vector<AdItem>)> done) {
    // Without a web feed URL the callback runs at once, before returning, with an empty list.
    if (!isWebUrl(feed_)) {
        done({});
        return;
    }
    requests_.push_back(http_.send(receiver, HttpRequest::get(feed_), [done](const HttpResponse& r) {
        // Transport failures and any status other than 200 give an empty list, which leaves the
        // banner hidden.
        done(r.transportOk() && r.status == 200 ? parseFeed(r.body) : std::vector<AdItem>{});
    }));
}

void FeedAdSource::requestImage(const QObject* receiver, const QUrl& url, std::function<void(QImage)> done) {
    if (!isWebUrl(url)) {
        done({});
        return;
    }
    requests_.push_back(http_.send(receiver, HttpRequest::get(url), [done](const HttpResponse& r) {
        // A body that does not decode as an image gives a null image, so no picture is drawn.
        done(r.transportOk() && r.status == 200 ? QImage::fromData(r.body) : QImage());
    }));
}

NVAdBannerView::NVAdBannerView(QWidget* parent, AdSource& source, Scheduler& scheduler, UrlOpener& opener)
    : QWidget(parent), source_(source), scheduler_(scheduler), opener_(opener) {
    setAttribute(Qt::WA_TranslucentBackground);
    setCursor(Qt::PointingHandCursor);
    title_ = new QLabel(this);
    title_->setFont(nvui::font(18, true));
    title_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    title_->setGeometry(nvui::ptRect(85, 12, 235, 25));
    description_ = new QLabel(this);
    description_->setFont(nvui::font(10));
    description_->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    description_->setGeometry(nvui::ptRect(85, 37, 235, 15));
    nvui::setAccessible(this, tr("广告"), QStringLiteral("adBanner"));
    hide();
}

NVAdBannerView::~NVAdBannerView() = default;

void NVAdBannerView::setItems(std::vector<AdItem> items) {
    items_ = std::move(items);
    current_ = 0;
    setVisible(!items_.empty());
    if (items_.empty()) return;
    showCurrent();
    scheduleRotation();
}

void NVAdBannerView::scheduleRotation() {
    // Only one rotation is pending at a time: any earlier call is cancelled first, and fewer than
    // two adverts schedule none.
    if (rotateCall_) scheduler_.cancel(rotateCall_);
    rotateCall_ = 0;
    if (items_.size() < 2) return;
    rotateCall_ = scheduler_.callAfter(this, kRotateMs, [this] {
        rotateCall_ = 0;
        rotate();
    });
}

void NVAdBannerView::rotate() {
    if (items_.empty()) return;
    // Wraps around: with 3 adverts the index goes 0, 1, 2, 0.
    current_ = (current_ + 1) % static_cast<int>(items_.size());
    showCurrent();
    scheduleRotation();
}

void NVAdBannerView::showCurrent() {
    const AdItem& item = items_[static_cast<std::size_t>(current_)];
    title_->setText(item.title);
    description_->setText(item.description);
    setAccessibleName(item.title);
    // The previous picture is cleared so it does not sit beside the new title while the new one
    // loads.
    image_ = {};
    const int shown = current_;
    // The answer is kept only if the banner still shows the same advert; a late answer for an
    // earlier index is dropped.
    source_.requestImage(this, item.image, [this, shown](QImage img) {
        if (shown != current_) return;
        image_ = std::move(img);
        update();
    });
    update();
}

void NVAdBannerView::click() {
    if (!items_.empty()) opener_.openUrl(items_[static_cast<std::size_t>(current_)].url);
}

void NVAdBannerView::mousePressEvent(QMouseEvent*) { click(); }

void NVAdBannerView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(20, 20, 30, 140));
    if (!image_.isNull()) p.drawImage(nvui::ptRect(8, 5, 70, 50), image_);
}

void AdBannerHook::install(AppContext& context) {
    struct State {
        std::unique_ptr<FeedAdSource> source;
        QPointer<NVAdBannerView> banner;
    };
    auto state = std::make_shared<State>();
    context.homeDidAppear.push_back([state, &context](Screen& home) {
        // Runs on each appearance but builds the banner only once; the QPointer clears if the
        // banner is deleted, letting a later appearance build it again.
        if (state->banner || !home.isViewLoaded()) return;
        const QUrl feed = context.platform.serviceUrl(settingkeys::kAdHost, QStringLiteral("ads.json"));
        if (feed.isEmpty() || !context.platform.network().isNetworkCanUse()) return;
        state->source = std::make_unique<FeedAdSource>(*context.platform.http, feed);
        QWidget* view = home.view();
        auto* banner = new NVAdBannerView(view, *state->source, *context.platform.scheduler, *context.platform.urlOpener);
        // Full width across the bottom 60 points of the home view.
        banner->setGeometry(0, view->height() - nvui::px(60), view->width(), nvui::px(60));
        state->banner = banner;
        state->source->requestAds(banner, [banner](std::vector<AdItem> items) { banner->setItems(std::move(items)); });
    });
}

}  // namespace nvapp
