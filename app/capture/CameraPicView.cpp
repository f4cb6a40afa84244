/*
 * Builds the camera screen's widgets at fixed positions in points and keeps them in step with
 * CameraPicVC. Each button calls one controller action, and sync() re-reads the controller's state
 * for titles, enabled flags, visibility, the burst panel's position and the settings values. The
 * view therefore keeps no capture state of its own. CameraPreview paints the latest camera
 * picture, cropped to fill, with an optional translucent ghost of the last frame. Drag and drop
 * passes photos, or one video, to picturesChosen. The builders must run before sync(), which
 * touches every widget they create.
 */
#include "app/capture/CameraPicView.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>

#include "app/capture/CameraPicVC.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Controls.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"
#include "engine/flow/Pictures.h"

namespace nvapp::capture {

namespace {

// %1 is filled with half the button's smaller side in pixels. For example, the 80 x 80 start
// button becomes a circle and the 70 x 36 buttons become pills.
const QString kButtonStyle = QStringLiteral(
    "QPushButton { color: white; background: rgba(40,40,40,200); border: 1px solid rgba(255,255,255,90);"
    " border-radius: %1px; }"
    "QPushButton:pressed { background: rgba(255,107,90,220); }"
    "QPushButton:disabled { color: rgba(255,255,255,90); }");

QPushButton* makeButton(QWidget* parent, const QString& text, const QString& description, QRect points,
                        std::function<void()> onClick) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(nvui::ptRect(points.x(), points.y(), points.width(), points.height()));
    // Buttons at least 60 points tall, such as the 80-point start buttons, get 17-point bold text.
    // Shorter ones get 14-point regular text.
    b->setFont(nvui::font(points.height() >= 60 ? 17 : 14, points.height() >= 60));
    b->setStyleSheet(kButtonStyle.arg(nvui::px(std::min(points.width(), points.height()) / 2.0)));
    b->setCursor(Qt::PointingHandCursor);
    // The description string doubles as a stable accessible description for each button.
    nvui::setAccessible(b, text, description);
    // The button is the connection's context, so the action goes away with the button.
    QObject::connect(b, &QPushButton::clicked, b, [fn = std::move(onClick)] { fn(); });
    return b;
}

QLabel* makeLabel(QWidget* parent, const QString& text, QRect points, double size = 14) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(nvui::ptRect(points.x(), points.y(), points.width(), points.height()));
    l->setFont(nvui::font(size));
    l->setStyleSheet(QStringLiteral("color: white;"));
    return l;
}

// Sets the text and the accessible name together.
void retitle(QAbstractButton* b, const QString& text) {
    b->setText(text);
    b->setAccessibleName(text);
}

}  // namespace

CameraPreview::CameraPreview(QWidget* parent) : QWidget(parent) {}

// update() only schedules a repaint, so frequent frames are painted at most once per paint pass.
void CameraPreview::setPicture(const QImage& picture) {
    picture_ = picture;
    update();
}

void CameraPreview::setShadow(const QImage& shadow, double alpha) {
    shadow_ = shadow;
    alpha_ = alpha;
    update();
}

void CameraPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.fillRect(rect(), QColor(20, 20, 20));
    if (!picture_.isNull()) {
        // Aspect fill, as the preview layer does.
        const QSizeF s = QSizeF(picture_.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        p.drawImage(QRectF((width() - s.width()) / 2, (height() - s.height()) / 2, s.width(), s.height()), picture_);
    } else {
        p.setPen(QColor(150, 150, 150));
        p.setFont(nvui::font(14));
        // Until the first frame arrives, a placeholder text is shown instead of the picture.
        p.drawText(rect(), Qt::AlignCenter, CameraPicVC::tr("正在打开相机…"));
    }
    if (!shadow_.isNull()) {
        // The opacity is set after the picture is drawn, so only the ghost is translucent. The
        // ghost is stretched to the widget's whole area.
        p.setOpacity(alpha_);
        p.drawImage(QRectF(rect()), shadow_);
    }
}

CameraPicView::CameraPicView(CameraPicVC& controller) : vc_(controller) {
    setAcceptDrops(true);
    // The view is 320 points wide and a full screen tall, and every later position assumes that
    // width.
    resize(nvui::px(320), nvui::px(nvui::screenHeight()));
    // The frame's back action goes through the controller, so leaving also stops the camera and
    // counts the click.
    frame_ = new NVScreenFrame(CameraPicVC::tr("拍摄GIF"), [this] { vc_.back(); }, this);
    nvui::setAccessible(frame_->navBar()->backButton(), CameraPicVC::tr("返回"), QStringLiteral("back:"));
    settingButton_ = frame_->navBar()->setRightButton(CameraPicVC::tr("设置"), QStringLiteral("tabSetting:"), [this] { vc_.tabSetting(); });
    frame_->setStyleSheet(QStringLiteral("#screenContent { background: rgb(28,28,30); }"));
    QWidget* content = frame_->content();
    buildPreview(content);
    buildIdleControls(content);
    buildCaptureControls(content);
    buildSettings();
    sync();
}

// The frame is the view's one child that fills it, so it follows every resize.
void CameraPicView::resizeEvent(QResizeEvent*) { frame_->resize(size()); }

void CameraPicView::buildPreview(QWidget* content) {
    captureContentView_ = new CameraPreview(content);
    captureContentView_->setGeometry(nvui::ptRect(10, 8, 300, 300));
    nvui::setAccessible(captureContentView_, CameraPicVC::tr("取景"), QStringLiteral("captureContentView"));
    positionButton_ = makeButton(content, CameraPicVC::tr("切换"), QStringLiteral("flipClicked:"), {262, 16, 40, 28},
                                 [this] { vc_.flipClicked(); });
    flashButton_ = makeButton(content, CameraPicVC::tr("闪光"), QStringLiteral("flashClicked:"), {18, 16, 40, 28},
                              [this] { vc_.flashClicked(); });
    auto* track = new QWidget(content);
    // The track spans a full burst's width. progressView_ is placed over it at the same origin,
    // and sync sets its width.
    track->setGeometry(nvui::ptRect(52, 318, CameraPicVC::kProgressWidth, 6));
    track->setStyleSheet(QStringLiteral("background: rgb(70,70,70); border-radius: 2px;"));
    progressView_ = new QWidget(content);
    progressView_->setStyleSheet(QStringLiteral("background: rgb(255,107,90); border-radius: 2px;"));
    nvui::setAccessible(progressView_, CameraPicVC::tr("进度"), QStringLiteral("progressView"));
}

void CameraPicView::buildIdleControls(QWidget* content) {
    picNumberButton_ = makeButton(content, vc_.picNumberTitle(), QStringLiteral("showPicNumberView:"),
                                  {20, 356, 70, 36}, [this] { vc_.showPicNumberView(); });
    showConrolButton_ = makeButton(content, CameraPicVC::tr("自动"), QStringLiteral("caputreStart:"), {120, 338, 80, 80},
                                   [this] { vc_.caputreStart(); });
    albumButton_ = makeButton(content, CameraPicVC::tr("相册"), QStringLiteral("pickFromAlbum:"), {230, 356, 70, 36},
                              [this] { vc_.pickFromAlbum(); });
    picNumberView_ = new QWidget(content);
    picNumberView_->setGeometry(nvui::ptRect(10, 428, 190, 40));
    nvui::setAccessible(picNumberView_, CameraPicVC::tr("张数"), QStringLiteral("picNumberView"));
    // The order must match the counts in changePicNumber, because each button's tag indexes that
    // table.
    const int counts[] = {18, 21, 24};
    for (int tag = 0; tag < 3; ++tag) {
        makeButton(picNumberView_, CameraPicVC::tr("%1张").arg(counts[tag]), QStringLiteral("changePicNumber:"),
                   {tag * 62 + 2, 2, 58, 36}, [this, tag] { vc_.changePicNumber(tag); });
    }
}

void CameraPicView::buildCaptureControls(QWidget* content) {
    // The burst panel has no position yet. sync places it either over the idle controls or below
    // the screen.
    captureControlView_ = new QWidget(content);
    captureControlView_->setStyleSheet(QStringLiteral("background: rgb(28,28,30);"));
    nvui::setAccessible(captureControlView_, CameraPicVC::tr("拍摄控制"), QStringLiteral("captureControlView"));
    makeButton(captureControlView_, CameraPicVC::tr("取消"), QStringLiteral("cancel:"), {20, 30, 70, 40}, [this] { vc_.cancel(); });
    startButton_ = makeButton(captureControlView_, CameraPicVC::tr("拍摄"), QStringLiteral("startRecord:"), {120, 10, 80, 80},
                              [this] { vc_.startRecord(); });
    doneButton_ = makeButton(captureControlView_, CameraPicVC::tr("完成"), QStringLiteral("captureDone:"), {230, 30, 70, 40},
                             [this] { vc_.captureDone(); });
}

void CameraPicView::buildSettings() {
    // The settings view is a child of the frame, not of the content. It starts at 43 points, below
    // the navigation bar, and covers the rest of the screen.
    settingView_ = new QWidget(frame_);
    settingView_->setGeometry(nvui::ptRect(0, 43, 320, nvui::screenHeight() - 43));
    settingView_->setAttribute(Qt::WA_StyledBackground);
    settingView_->setStyleSheet(QStringLiteral("background: rgba(20,20,22,235);"));
    nvui::setAccessible(settingView_, CameraPicVC::tr("设置"), QStringLiteral("settingView"));
    makeLabel(settingView_, CameraPicVC::tr("图片尺寸"), {20, 16, 280, 20});
    sizeSegCtrl_ = new NVGUISegmentedControl({CameraPicVC::tr("小图(160*160)"), CameraPicVC::tr("大图(220*220)")}, settingView_);
    sizeSegCtrl_->setGeometry(nvui::ptRect(20, 40, 280, 32));
    nvui::setAccessible(sizeSegCtrl_, CameraPicVC::tr("图片尺寸"), QStringLiteral("sizeSegCtrl"));
    sizeSegCtrl_->onValueChanged = [this](int i) { vc_.segmentedControl(CameraPicVC::kSizeControl, i); };
    makeLabel(settingView_, CameraPicVC::tr("拍摄模式"), {20, 86, 280, 20});
    modeSegCtrl_ = new NVGUISegmentedControl({CameraPicVC::tr("自动"), CameraPicVC::tr("手动")}, settingView_);
    modeSegCtrl_->setGeometry(nvui::ptRect(20, 110, 280, 32));
    nvui::setAccessible(modeSegCtrl_, CameraPicVC::tr("拍摄模式"), QStringLiteral("modeSegCtrl"));
    modeSegCtrl_->onValueChanged = [this](int i) { vc_.segmentedControl(CameraPicVC::kModeControl, i); };
    // The time controls and the manual-mode label share the same place, and sync shows only the
    // one that fits the mode.
    timeControlView_ = new QWidget(settingView_);
    timeControlView_->setGeometry(nvui::ptRect(20, 156, 280, 64));
    makeLabel(timeControlView_, CameraPicVC::tr("拍摄总时长（秒）"), {0, 0, 220, 20});
    captureTimeLabel_ = makeLabel(timeControlView_, QString(), {230, 0, 50, 20});
    captureTimeLabel_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    nvui::setAccessible(captureTimeLabel_, CameraPicVC::tr("拍摄总时长（秒）"), QStringLiteral("captureTimeLabel"));
    durationSlider_ = new NVSlider(timeControlView_);
    durationSlider_->setGeometry(nvui::ptRect(0, 26, 280, 32));
    // The slider's range bounds the total time that silderValueChanged can receive.
    durationSlider_->setRange(CameraPicVC::kMinCaptureTime, CameraPicVC::kMaxCaptureTime);
    nvui::setAccessible(durationSlider_, CameraPicVC::tr("拍摄总时长（秒）"), QStringLiteral("durationSlider"));
    durationSlider_->onValueChanged = [this](float v) { vc_.silderValueChanged(v); };
    manualLabel_ = makeLabel(settingView_, CameraPicVC::tr("手动模式：每按一次拍摄键拍一张"), {20, 156, 280, 40});
    manualLabel_->setWordWrap(true);
    nvui::setAccessible(manualLabel_, manualLabel_->text(), QStringLiteral("manualLabel"));
}

void CameraPicView::sync() {
    const CameraPicVC& vc = vc_;
    const bool manual = vc.caputeMode() == 1;
    retitle(picNumberButton_, vc.picNumberTitle());
    picNumberButton_->setEnabled(!vc.isControlBoardShowed());
    picNumberView_->setVisible(vc.isPicNumberViewShown());
    retitle(showConrolButton_, manual ? CameraPicVC::tr("手动") : CameraPicVC::tr("自动"));
    showConrolButton_->setEnabled(!vc.isControlBoardShowed());
    // The width comes from progressWidth, so the bar is empty at 0 frames and reaches 216 points
    // at a full burst.
    progressView_->setGeometry(nvui::ptRect(52, 318, vc.progressWidth(), 6));
    // The bar stays hidden until the first frame, so no sliver is shown.
    progressView_->setVisible(vc.capturedPicCount() > 0);
    captureContentView_->setShadow(vc.shadowImage(), CameraPicVC::kShadowAlpha);
    positionButton_->setVisible(vc.isPositionButtonShown());
    flashButton_->setVisible(vc.isFlashButtonShown());
    retitle(flashButton_, vc.isFlashOn() ? CameraPicVC::tr("闪光开") : CameraPicVC::tr("闪光"));
    // The burst panel covers the idle controls while it is up and sits below the screen else.
    const double top = vc.isControlBoardShowed() ? 330 : nvui::screenHeight();
    captureControlView_->setGeometry(nvui::ptRect(0, top, 320, 110));
    retitle(startButton_, vc.startButtonTitle());
    doneButton_->setEnabled(vc.isDoneEnabled());
    settingButton_->setEnabled(vc.isSettingButtonEnabled());
    settingView_->setVisible(vc.isSettingViewShown());
    // Only an exact 160 selects the small size, so any other stored scale shows as the large one.
    sizeSegCtrl_->setSelectedSegmentIndex(vc.picSize() == 160.0f ? 0 : 1);
    modeSegCtrl_->setSelectedSegmentIndex(manual ? 1 : 0);
    timeControlView_->setVisible(!manual);
    manualLabel_->setVisible(manual);
    // durationValue_ is read directly through the friend declaration. The label shows it to one
    // decimal, for example 4.0.
    durationSlider_->setValue(vc.durationValue_);
    captureTimeLabel_->setText(QString::asprintf("%.1f", static_cast<double>(vc.durationValue_)));
}

void CameraPicView::showPreview(const QImage& picture) { captureContentView_->setPicture(picture); }

namespace {
// The photos dropped, in order; or, when a video is among the files, that video alone.
QStringList droppedPictures(const QMimeData* mime) {
    QStringList paths;
    // Drops without URLs yield nothing.
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls()) {
        const QString path = url.toLocalFile();
        // URLs that are not local files are skipped.
        if (path.isEmpty()) continue;
        // The first video ends the scan and earlier photos are dropped. For example, [a.jpg,
        // b.mp4, c.jpg] gives [b.mp4].
        if (nv::flow::isVideoPath(path.toStdString())) return {path};
        if (nv::flow::isPicturePath(path.toStdString())) paths << path;
    }
    return paths;
}
}  // namespace

void CameraPicView::dragEnterEvent(QDragEnterEvent* event) {
    // A drag is accepted only when it yields something usable, so other drags are refused on
    // entry.
    if (!droppedPictures(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void CameraPicView::dropEvent(QDropEvent* event) {
    // The drop filters the data again rather than trusting the enter check.
    const QStringList paths = droppedPictures(event->mimeData());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    vc_.picturesChosen(paths);
}

}  // namespace nvapp::capture
