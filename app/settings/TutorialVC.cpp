/*
 * Holds two screens. TutorialVC pages through help images found at construction as help01.jpg,
 * help02.jpg and so on in the resources folder, looking up its image and page label by object name
 * on each refresh. Its navigation button pushes MoviePlayerVC, which plays tutorial.mp4 through
 * the platform media player. The player starts when the screen appears and stops when it
 * disappears or is destroyed. Its control bar hides itself after kControlBarHideMs, and a tap on
 * the video brings it back.
 */
#include "app/settings/TutorialVC.h"

#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "app/settings/SettingRows.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"
#include "engine/core/Resources.h"

namespace nvapp {

namespace {

QString resourceFolder() { return QString::fromStdString(nv::resourcesFolder().string()); }

// A click anywhere on the video brings the control bar back.
class TapArea final : public QWidget {
public:
    TapArea(QWidget* parent, std::function<void()> onTap) : QWidget(parent), onTap_(std::move(onTap)) {}

protected:
    // Any mouse press, whatever the button, calls onTap.
    void mousePressEvent(QMouseEvent*) override { onTap_(); }

private:
    std::function<void()> onTap_;
};

}  // namespace

TutorialVC::TutorialVC(AppContext& context) : context_(context), pages_(pagesIn(resourceFolder())) {}

// Index 0 gives "help01.jpg" and index 9 gives "help10.jpg".
QString TutorialVC::pageFileName(int index) { return QString::asprintf("help%02d.jpg", index + 1); }

// The scan stops at the first missing file, so if help03.jpg is missing, help04.jpg and later are
// never listed. At most 99 pages are collected.
QStringList TutorialVC::pagesIn(const QString& folder) {
    QStringList pages;
    for (int i = 0; i < 99; ++i) {
        const QString path = folder + QLatin1Char('/') + pageFileName(i);
        if (!QFileInfo::exists(path)) break;
        pages << path;
    }
    return pages;
}

// With no pages the range collapses to 0..0, so page_ stays 0.
void TutorialVC::setPage(int index) {
    page_ = std::clamp(index, 0, std::max(0, pageCount() - 1));
    refreshPage();
}

void TutorialVC::showTutorial() {
    if (NavigationController* nav = navigationController()) nav->pushViewController(std::make_unique<MoviePlayerVC>(context_));
}

// pages_.value returns an empty path for an index out of range, which gives a null pixmap and
// clears the image. The label then reads "0 / 0". A found image is scaled to the label's current
// size, keeping its aspect ratio.
void TutorialVC::refreshPage() {
    if (!frame_) return;
    if (auto* image = frame_->findChild<QLabel*>(QStringLiteral("helpImageView"))) {
        QPixmap pix(pages_.value(page_));
        image->setPixmap(pix.isNull() ? QPixmap() : pix.scaled(image->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
        image->setAccessibleName(tr("帮助第%1页，共%2页").arg(page_ + 1).arg(pageCount()));
    }
    if (auto* label = frame_->findChild<QLabel*>(QStringLiteral("pageControl")))
        label->setText(QStringLiteral("%1 / %2").arg(pageCount() ? page_ + 1 : 0).arg(pageCount()));
}

// The image fills everything but the bottom 44 points, where the buttons and page label sit.
// refreshPage runs only after frame_ is set, because it does nothing while frame_ is null.
QWidget* TutorialVC::loadView() {
    auto* frame = new NVScreenFrame(tr("帮助"), [this] { goBack(); });
    frame->setAccessibleName(tr("帮助"));
    frame->setAccessibleDescription(QStringLiteral("TutorialVC"));
    frame->navBar()->setRightButton(tr("视频教程"), QStringLiteral("showTutorial:"), [this] { showTutorial(); });
    QWidget* c = frame->content();
    settingsui::paintGroupedBackground(c);
    const double h = frame->contentHeightPoints();
    auto* image = new QLabel(c);
    image->setObjectName(QStringLiteral("helpImageView"));
    image->setAlignment(Qt::AlignCenter);
    image->setGeometry(nvui::ptRect(0, 0, 320, h - 44));
    nvui::setAccessible(image, tr("帮助"), QStringLiteral("helpImageView"));
    auto* prev = new QPushButton(tr("上一页"), c);
    prev->setGeometry(nvui::ptRect(14, h - 40, 90, 34));
    nvui::setAccessible(prev, prev->text(), QStringLiteral("previousPage:"));
    QObject::connect(prev, &QPushButton::clicked, prev, [this] { previousPage(); });
    auto* pageLabel = new QLabel(c);
    pageLabel->setObjectName(QStringLiteral("pageControl"));
    pageLabel->setAlignment(Qt::AlignCenter);
    pageLabel->setFont(nvui::font(13));
    pageLabel->setGeometry(nvui::ptRect(110, h - 40, 100, 34));
    nvui::setAccessible(pageLabel, tr("页码"), QStringLiteral("pageControl"));
    auto* next = new QPushButton(tr("下一页"), c);
    next->setGeometry(nvui::ptRect(216, h - 40, 90, 34));
    nvui::setAccessible(next, next->text(), QStringLiteral("nextPage:"));
    QObject::connect(next, &QPushButton::clicked, next, [this] { nextPage(); });
    frame_ = frame;
    refreshPage();
    return frame;
}

MoviePlayerVC::MoviePlayerVC(AppContext& context) : context_(context) {}

// The media player belongs to the platform and is shared, so it is stopped here as well as in
// viewWillDisappear.
MoviePlayerVC::~MoviePlayerVC() { context_.platform.mediaPlayer->stop(); }

QString MoviePlayerVC::videoPath() { return QString::fromStdString(nv::resourcePath("tutorial.mp4").string()); }

// A pending hide is cancelled before a new one is scheduled, so only the latest timer hides the
// bar. hideCall_ is 0 when no hide is pending.
void MoviePlayerVC::showControlBar() {
    setBarShown(true);
    if (hideCall_) context_.platform.scheduler->cancel(hideCall_);
    hideCall_ = context_.platform.scheduler->callAfter(this, kControlBarHideMs, [this] {
        hideCall_ = 0;
        setBarShown(false);
    });
}

void MoviePlayerVC::setBarShown(bool shown) {
    barShown_ = shown;
    if (bar_) bar_->setVisible(shown);
}

// Pressing while playing stops the video; otherwise it tries to play it. On failure the player's
// error is kept and an alert is shown. The bar is shown and its hide timer restarted in every
// case.
void MoviePlayerVC::playOrStop() {
    MediaPlayer& player = *context_.platform.mediaPlayer;
    if (player.isPlaying()) {
        player.stop();
    } else if (!player.play(videoPath())) {
        error_ = player.errorString();
        context_.platform.alerts->showAlert(tr("提示"), tr("视频教程无法播放"), {tr("确定")});
    }
    showControlBar();
}

// Playback starts only if the player is not already playing.
void MoviePlayerVC::viewDidAppear() {
    if (!context_.platform.mediaPlayer->isPlaying()) playOrStop();
}

void MoviePlayerVC::viewWillDisappear() { context_.platform.mediaPlayer->stop(); }

// Children are stacked as video, tap area, then bar. The tap area stops 44 points above the bottom
// so it does not cover the bar. The video widget may be null, leaving only the black background.
// The bar's visibility comes from barShown_, so a showControlBar before the view loads still
// applies.
QWidget* MoviePlayerVC::loadView() {
    auto* frame = new NVScreenFrame(tr("视频教程"), [this] { goBack(); });
    frame->setAccessibleName(tr("视频教程"));
    frame->setAccessibleDescription(QStringLiteral("MoviePlayerVC"));
    QWidget* c = frame->content();
    c->setStyleSheet(QStringLiteral("background: black;"));
    const double h = frame->contentHeightPoints();
    QWidget* video = context_.platform.mediaPlayer->videoWidget(c);
    if (video) {
        video->setGeometry(nvui::ptRect(0, 0, 320, h));
        nvui::setAccessible(video, tr("视频教程"), QStringLiteral("moviePlayer"));
    }
    auto* tap = new TapArea(c, [this] { showControlBar(); });
    tap->setGeometry(nvui::ptRect(0, 0, 320, h - 44));
    tap->setAttribute(Qt::WA_TranslucentBackground);
    bar_ = new QWidget(c);
    bar_->setGeometry(nvui::ptRect(0, h - 44, 320, 44));
    bar_->setStyleSheet(QStringLiteral("background: rgba(0,0,0,150); color: white;"));
    auto* play = new QPushButton(tr("播放/停止"), bar_);
    play->setGeometry(nvui::ptRect(110, 5, 100, 34));
    nvui::setAccessible(play, play->text(), QStringLiteral("playOrStop:"));
    QObject::connect(play, &QPushButton::clicked, play, [this] { playOrStop(); });
    bar_->setVisible(barShown_);
    return frame;
}

}  // namespace nvapp
