/*
 * Shows the library's GIFs one at a time, with paging, deletion, saving, mail and sharing for the
 * current one. Actions change the controller's state (curIndex_, indexMax_, slots_, the enable
 * flags, sharePanelShown_, hud_), and each ends with changed(). changed() brings the widgets built
 * by loadView in line with that state. refreshScrollViewWithPage keeps at most three slots (the
 * current page and its two neighbours), and changed() creates or deletes one player per slot.
 * DetailInputFilter turns keys, the wheel and horizontal drags into the same page turns. A page
 * turn also locks paging until the platform scheduler calls enableScroll.
 */
#include "app/library/GifManagerDetailVC.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QSaveFile>
#include <algorithm>
#include <array>

#include "app/composer/ShareViewController.h"
#include "app/library/LibraryWidgets.h"
#include "app/library/SaveFileChooser.h"
#include "app/library/WeiXinShare.h"
#include "app/platform/MainLoop.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"
#include "engine/gif/CNVGif.h"
#include "engine/store/CNVGifPublicClass.h"

namespace nvapp {

namespace {
// The toolbar holds four buttons, each 80 points wide, laid side by side at this height.
constexpr double kToolbarHeight = 49;
// The share panel sits at the bottom of the screen: its top is the screen height minus this value.
constexpr double kSharePanelHeight = 236;
// The product's web site, named in the mail body.
constexpr const char* kProductSite = "nuvatgif.org";

// The store speaks std::string names and paths, while the widgets use QString; these two convert
// between them.
QString qs(const std::string& s) { return QString::fromStdString(s); }
std::string ss(const QString& s) { return s.toStdString(); }
}  // namespace

// Keys, wheel and swipes of the detail's view go to the controller.
class DetailInputFilter : public QObject {
public:
    // Installed on both the frame and the page. Its parent is the frame, so it is deleted with the
    // view.
    explicit DetailInputFilter(GifManagerDetailVC& vc, QObject* parent) : QObject(parent), vc_(vc) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    GifManagerDetailVC& vc_;
    // The x position at mouse press, compared with the release position to detect a swipe.
    double pressX_ = 0;
    bool pressed_ = false;
};

// The widgets loadView makes. players is keyed by library index and reconciled with slots_ in
// changed().
struct GifManagerDetailVC::View {
    NVScreenFrame* frame = nullptr;
    QWidget* page = nullptr;  // gifScrollView
    std::map<int, GifPlayerView*> players;
    QPushButton* preButton = nullptr;
    QPushButton* nextButton = nullptr;
    QLabel* fileSizeLabel = nullptr;
    QWidget* shareListBgView = nullptr;
    QWidget* shareListView = nullptr;
    // A QPointer reads as null once its widget is deleted, so a closed alert or hud can be made
    // again.
    QPointer<NVAlertView> alert;
    QPointer<NVProgressHud> hud;
};

// chooser_ points at the dialog chooser this object owns. The moments share shows a busy hud with
// the given title while it works and clears the hud when it is done.
GifManagerDetailVC::GifManagerDetailVC(AppContext& context, const QString& gifFileName)
    : context_(context),
      store_(context.platform.home),
      gifFileName_(gifFileName),
      ownChooser_(std::make_unique<DialogSaveFileChooser>()),
      chooser_(ownChooser_.get()),
      moments_(std::make_unique<WeChatMomentsShare>(
          context.platform, [this](const QString& title) { setHud({true, title, 0, false, {}}); },
          [this] { setHud({}); })) {
    // indexMax_ is one less than the total, so it is -1 for an empty library.
    curIndex_ = store_.getIndexOfFile(ss(gifFileName));
    indexMax_ = store_.getGifTotalNumber() - 1;
    refreshScrollViewWithPage(curIndex_);
    checkButtonEnable();
}

GifManagerDetailVC::~GifManagerDetailVC() = default;

// Maps a stored size code to the width and height it is shown at. For example, 150 gives 150 x
// 200, and 0 gives the default 220 x 220.
QSizeF GifManagerDetailVC::displaySizeFor(int s) {
    switch (s) {
        case 0:
        case 220: return {220, 220};
        case 150: return {150, 200};
        case 160: return {160, 160};
        case 180: return {180, 240};
        case 200: return {200, 150};
        case 240: return {240, 180};
        default:
            // Any other value, read from the index or the GIF file, is shown square within the
            // screen's width; a negative one as the default.
            if (s < 0) return {220, 220};
            // For example, s = 100 is shown at 100 x 100. A value wider than the screen is clamped
            // to the screen width.
            return {double(std::min(s, nvui::kScreenWidth)), double(std::min(s, nvui::kScreenWidth))};
    }
}

// An index with no entry yields an empty name.
QString GifManagerDetailVC::nameAtCurrent() const { return qs(store_.getGifNameIndex(curIndex_).value_or(std::string())); }

QString GifManagerDetailVC::fileSizeText() const {
    return tr("图片大小: %1").arg(qs(store_.getFileSizeByName(ss(gifFileName_))));
}

QImage GifManagerDetailVC::thumbnailOf(const QString& name) const { return libraryThumbnail(context_.platform, name); }

QByteArray GifManagerDetailVC::gifBytes(const QString& name) const { return libraryGifBytes(context_.platform, name); }

// Rebuilds the three slots around page p. gifFileName_ follows curIndex_ rather than p, so callers
// set curIndex_ first. Clearing m_bSaveToAlbum_ lets the newly shown GIF be saved to the album
// again.
void GifManagerDetailVC::refreshScrollViewWithPage(int p) {
    m_bSaveToAlbum_ = false;
    gifFileName_ = nameAtCurrent();
    // Drops the slots outside p-1..p+1. For example, p = 5 keeps 4, 5 and 6.
    for (auto it = slots_.begin(); it != slots_.end();) {
        it = (it->first < p - 1 || it->first > p + 1) ? slots_.erase(it) : std::next(it);
    }
    // k = 0, 1, 2 maps to index p-1, p, p+1 and to centre kSlotCentreX[k]. Indices before the
    // first GIF or after the last are skipped, so the first and last pages have only two slots.
    for (int k = 0; k < 3; ++k) {
        const int i = p - 1 + k;
        if (i < 0 || i > indexMax_) continue;
        int s = store_.getSizeByIndex(i);
        // A size of 0 in the index means unknown, so the width is read from the GIF file itself.
        // Without a path, s stays 0 and the slot gets 220 x 220.
        if (s == 0) {
            const auto name = store_.getGifNameIndex(i);
            const auto path = name ? store_.gifPath(*name) : std::filesystem::path();
            if (!path.empty()) s = static_cast<int>(CNVGif().GetGifSizeWithFilePath(path.string()).width);
        }
        const QSizeF size = displaySizeFor(s);
        // The slot's frame is centred on its slot centre, for example x = centreX - 220 / 2. Only
        // the middle slot is visible (alpha 1).
        Slot slot{i, QRectF(kSlotCentreX[k] - size.width() / 2, kSlotCentreY - size.height() / 2, size.width(), size.height()),
                  k == 1 ? 1.0 : 0.0};
        slots_[i] = slot;
    }
    changed();
}

// With a single GIF (indexMax_ 0), neither button is enabled. Otherwise each button is disabled
// only at its own end.
void GifManagerDetailVC::checkButtonEnable() {
    if (indexMax_ == 0) {
        preEnabled_ = nextEnabled_ = false;
    } else {
        preEnabled_ = curIndex_ != 0;
        nextEnabled_ = curIndex_ != indexMax_;
    }
    changed();
}

// Paging is locked until enableScroll runs after kPagingLockMs. The lock is taken even when the
// step would leave the range, so a turn past either end also waits. Both the buttons and the slots
// are updated to the new index.
void GifManagerDetailVC::turnPage(int step) {
    if (!bScrollenabled_) return;
    bScrollenabled_ = false;
    context_.platform.scheduler->callAfter(this, kPagingLockMs, [this] { enableScroll(); });
    const int next = curIndex_ + step;
    if (next >= 0 && next <= indexMax_) {
        curIndex_ = next;
        checkButtonEnable();
        refreshScrollViewWithPage(curIndex_);
    }
    changed();
}

void GifManagerDetailVC::preGif() { turnPage(-1); }
void GifManagerDetailVC::nextGif() { turnPage(+1); }

// A positive x turns to the next GIF and a negative x to the previous one. The input filter passes
// negated deltas, so a leftward drag (dx < 0) moves forward.
void GifManagerDetailVC::scrollViewDidEndDragging(double x) {
    if (x > 0) nextGif();
    else if (x < 0) preGif();
}

void GifManagerDetailVC::enableScroll() {
    bScrollenabled_ = true;
    changed();
}

void GifManagerDetailVC::back() {
    context_.clicks.increaseCountForIndex(QStringLiteral("12001"));
    goBack();
}

// The confirmation alert is made only while the view exists and no alert is open, so a second
// request while one is showing adds nothing.
void GifManagerDetailVC::deleteGif() {
    context_.clicks.increaseCountForIndex(QStringLiteral("12004"));
    confirmShown_ = true;
    if (view_ && !view_->alert) {
        view_->alert = new NVAlertView(view_->frame, tr("删除这张GIF照片?"), tr("取消"), tr("确定"));
        view_->alert->buttonClicked = boundTo(this, [this](NVAlertView*, int index) { buttonClicked(index); });
        view_->alert->show();
    }
}

// Index 1 is the confirm button. Every other index counts as a cancel.
void GifManagerDetailVC::buttonClicked(int index) {
    confirmShown_ = false;
    if (index != 1) {
        context_.clicks.increaseCountForIndex(QStringLiteral("120041"));
        return;
    }
    context_.clicks.increaseCountForIndex(QStringLiteral("120042"));
    // Deleting the last of three GIFs (index 2) gives indexMax_ 1 and clamps curIndex_ to 1. All
    // slots are cleared because the later indices shift down, and the refresh then rebuilds them.
    if (store_.deleteGifByIndex(curIndex_)) {
        slots_.erase(curIndex_);
        --indexMax_;
        if (curIndex_ > indexMax_) curIndex_ = indexMax_;
        slots_.clear();
        refreshScrollViewWithPage(curIndex_);
    }
    // When the library is empty, the screen goes back.
    if (store_.getGifTotalNumber() == 0) back();
    checkButtonEnable();
}

// Index 0 is cancel. 1 saves to the album, 2 shows the library folder, and 3 saves to a chosen
// file.
void GifManagerDetailVC::saveAs() {
    context_.clicks.increaseCountForIndex(QStringLiteral("12002"));
    context_.platform.alerts->showAlert(QString(), QString(),
                                        {tr("取消"), tr("保存到iPhone相册"), tr("通过iTunes同步"), tr("另存为…")},
                                        boundTo(this, [this](int index) {
                                            if (index == 1) saveToAlbum();
                                            else if (index == 2) shareToiTunes();
                                            else if (index == 3) saveToFile();
                                        }));
}

// Checks in order: the file still exists, the system version, whether this page was already saved,
// album access, and finally reading the data. Each failure shows its own alert and stops there.
void GifManagerDetailVC::saveToAlbum() {
    AlertPresenter& alerts = *context_.platform.alerts;
    if (!store_.fileIsExist(ss(gifFileName_))) return ShowAlertViewWithString(alerts, tr("此GIF图像已被删除!"));
    const CNVGifPublicClass album(context_.platform.home, {context_.platform.info.systemVersion.toStdString()});
    if (!album.systemVersionIsLaterThan("4.1"))
        return ShowAlertViewWithString(alerts, tr("此功能必须系统为4.1以上"));
    if (m_bSaveToAlbum_) return ShowAlertViewWithString(alerts, tr("已经保存到相册了"));
    if (const nv::Status access = album.AlbumAccess(); !access)
        return alerts.showAlert(tr("无访问权限"), qs(access.error()), {tr("确定")});
    const auto data = store_.getGifData(ss(gifFileName_));
    if (!data) return ShowAlertViewWithString(alerts, tr("此GIF图像已被删除!"));
    setHud({true, tr("保存到手机相册中"), 0, false, {}});
    // On failure the busy hud is cleared before the error is shown. On success it is replaced by a
    // hud with full progress and an OK button.
    const nv::Result<std::filesystem::path> saved = album.SaveToAlbum(*data);
    if (!saved) {
        setHud({});
        alerts.showAlert(tr("保存失败"), qs(saved.error()), {tr("确定")});
        return;
    }
    m_bSaveToAlbum_ = true;
    setHud({true, tr("保存成功"), 1.0, true, tr("确定")});
}

// Shows only the library folder's path, using the platform's separators.
void GifManagerDetailVC::shareToiTunes() {
    const QString folder = QDir::toNativeSeparators(qs(store_.libraryFolder().string()));
    context_.platform.alerts->showAlert(tr("提示"), tr("在文件管理器中打开 %1 可以找到您制作的GIF").arg(folder),
                                        {tr("好的")});
}

// The source path is fixed when the chooser opens. An empty target means the chooser was
// cancelled.
void GifManagerDetailVC::saveToFile() {
    if (!isFileExists()) return;
    const QString source = qs(store_.gifPath(ss(gifFileName_)).string());
    QWidget* parent = view_ ? view_->frame : nullptr;
    chooser_->chooseSavePath(parent, gifFileName_ + QStringLiteral(".gif"), boundTo(this, [this, source](const QString& target) {
        if (target.isEmpty()) return;
        QFile in(source);
        QSaveFile out(target);
        // The checks short-circuit. QSaveFile replaces the target only on commit, so a failed or
        // short copy leaves an existing file as it was.
        const bool ok = in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly) &&
                        out.write(in.readAll()) == in.size() && out.commit();
        if (!ok) context_.platform.alerts->showAlert(tr("保存失败"), out.errorString(), {tr("确定")});
    }));
}

// Writes the current GIF into the mail folder under tmp, replacing the previous attachment, and
// passes that path to the mail composer.
void GifManagerDetailVC::sendMail() {
    Platform& p = context_.platform;
    if (!p.mail->canSendMail())
        return p.alerts->showAlert(QStringLiteral("NuvatGIF"), tr("你尚未设置电子邮箱,请先设置后再使用该功能!"), {tr("确定")});
    const auto data = store_.getGifByIndex(curIndex_);
    if (!data) return ShowAlertViewWithString(*p.alerts, tr("此GIF图像已被删除!"));
    // The attachment travels under the name "nvgif.gif".
    const QDir dir(qs((p.home.tmp() / "mail").string()));
    // If the folder cannot be made, this shows up as the failure to open the file below.
    QDir().mkpath(dir.path());
    QSaveFile file(dir.filePath(QStringLiteral("nvgif.gif")));
    // A short write counts as a failure. An uncommitted QSaveFile does not replace the file.
    if (!file.open(QIODevice::WriteOnly) ||
        file.write(reinterpret_cast<const char*>(data->data()), static_cast<qint64>(data->size())) !=
            static_cast<qint64>(data->size()) ||
        !file.commit())
        return p.alerts->showAlert(tr("发送邮件失败"), file.errorString(), {tr("确定")});
    MailMessage m;
    m.subject = tr("分享 NuvatGIF");
    m.htmlBody = tr("你也可以制作超炫的GIF图片，赶快尝试一下吧！NuvatGIF官方网站: ") + QStringLiteral("<a>") +
                 QString::fromLatin1(kProductSite) + QStringLiteral("</a>");
    m.attachmentPath = file.fileName();
    // The completion handler keeps only the alert presenter and does not use this controller.
    AlertPresenter* alerts = p.alerts;
    p.mail->compose(m, [alerts](const MailResult& r) {
        if (!r.ok) alerts->showAlert(tr("发送邮件失败"), r.error, {tr("确定")});
    });
}

// Only sets the flag; changed() shows the dimmed panel and raises it above the page.
void GifManagerDetailVC::share() {
    context_.clicks.increaseCountForIndex(QStringLiteral("12003"));
    sharePanelShown_ = true;
    changed();
}

void GifManagerDetailVC::actionCancelShare() {
    sharePanelShown_ = false;
    changed();
}

// Checks the name at curIndex_ through the index. When the file is missing it also shows the
// alert, so callers can simply return.
bool GifManagerDetailVC::isFileExists() {
    if (store_.fileIsExist(ss(nameAtCurrent()))) return true;
    context_.platform.alerts->showAlert(QStringLiteral("NuvatGIF"), tr("此GIF图像已被删除!"), {tr("确定")});
    return false;
}

// The click is counted before the file and network checks, so blocked attempts count too.
void GifManagerDetailVC::shareToComposer(const QString& code, int clientType) {
    context_.clicks.increaseCountForIndex(code);
    if (!isFileExists() || !context_.platform.network().isNetworkCanUse(true)) return;
    openShareComposer(clientType, nameAtCurrent());
}

// The only place that opens the share composer.
void GifManagerDetailVC::openShareComposer(int clientType, const QString& name) {
    // Both are recorded before the navigation check, so they are kept even when no composer is
    // pushed.
    lastComposerType_ = clientType;
    lastComposerFile_ = name;
    NavigationController* nav = navigationController();
    if (!nav) return;
    const QString path = qs(store_.gifPath(ss(name)).string());
    nav->pushViewController(makeShareViewController(context_, clientType, path));
}

void GifManagerDetailVC::actionShareToWechatFriend() {
    context_.clicks.increaseCountForIndex(QStringLiteral("1110303"));
    if (!isFileExists()) return;
    const QString name = nameAtCurrent();
    WeiXinShare::shareSessionWithGIFImage(context_.platform, thumbnailOf(name), gifBytes(name));
}

void GifManagerDetailVC::actionShareToWechatCircle() {
    context_.clicks.increaseCountForIndex(QStringLiteral("1110301"));
    if (!isFileExists()) return;
    moments_->share(nameAtCurrent());
}

void GifManagerDetailVC::actionShareToTencentClient() {
    context_.clicks.increaseCountForIndex(QStringLiteral("1110304"));
    if (!isFileExists()) return;
    QQAppShare::shareImageToQQClient(context_.platform, gifBytes(nameAtCurrent()), tr("分享GIF图片"), tr("来自NuvatGIF"));
}

// Returns null when the file is missing.
QMimeData* GifManagerDetailVC::gifMimeData() const {
    const QString name = nameAtCurrent();
    if (!store_.fileIsExist(ss(name))) return nullptr;
    return nvapp::gifMimeData(qs(store_.gifPath(ss(name)).string()), gifBytes(name));
}

bool GifManagerDetailVC::copyToClipboard() {
    QMimeData* mime = gifMimeData();
    if (!mime) {
        // Called only for its "deleted" alert.
        isFileExists();
        return false;
    }
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(mime);
    return true;
}

// An empty Hud hides it. For example, {true, title, 0, false, {}} is a busy hud with no progress
// bar and no button.
void GifManagerDetailVC::setHud(Hud hud) {
    hud_ = std::move(hud);
    changed();
}

// --- View --------------------------------------------------------------------------------------

bool DetailInputFilter::eventFilter(QObject* watched, QEvent* event) {
    // Left and Right turn pages, Delete asks to delete, and the Copy key sequence copies. Any
    // other key is passed on by returning false.
    switch (event->type()) {
        case QEvent::KeyPress: {
            auto* k = static_cast<QKeyEvent*>(event);
            if (k->key() == Qt::Key_Left) vc_.preGif();
            else if (k->key() == Qt::Key_Right) vc_.nextGif();
            else if (k->key() == Qt::Key_Delete) vc_.deleteGif();
            else if (k->matches(QKeySequence::Copy)) vc_.copyToClipboard();
            else return false;
            return true;
        }
        case QEvent::Wheel: {
            // Uses the horizontal delta when there is one, otherwise the vertical one. A negative
            // delta, such as scrolling down, gives a positive x and so the next GIF. Wheel events
            // are always consumed.
            const QPoint d = static_cast<QWheelEvent*>(event)->angleDelta();
            const int delta = d.x() != 0 ? d.x() : d.y();
            if (delta != 0) vc_.scrollViewDidEndDragging(-delta);
            return true;
        }
        // Returns false so that buttons under the pointer still get their clicks.
        case QEvent::MouseButtonPress:
            pressed_ = true;
            pressX_ = static_cast<QMouseEvent*>(event)->position().x();
            return false;
        case QEvent::MouseButtonRelease:
            if (pressed_) {
                pressed_ = false;
                const double dx = static_cast<QMouseEvent*>(event)->position().x() - pressX_;
                // Drags no longer than 30 points are ignored. For example, dx = -80 gives x = 80
                // and the next GIF.
                if (std::abs(dx) > nvui::px(30)) vc_.scrollViewDidEndDragging(-dx);
            }
            return false;
        default: return QObject::eventFilter(watched, event);
    }
}

namespace {

// A borderless text button that greys out when disabled, with accessible text and description.
QPushButton* flatButton(const QString& text, const QString& description, QWidget* parent, double fontPt = 14) {
    auto* b = new QPushButton(text, parent);
    b->setFont(nvui::font(fontPt, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral(
        "QPushButton { color: #2b2d42; background: transparent; border: none; }"
        "QPushButton:disabled { color: #c4c0b8; } QPushButton:pressed { color: #ff6b5a; }"));
    nvui::setAccessible(b, text, description);
    return b;
}

}  // namespace

// Builds a new view into view_ each time it is called. The frame owns every widget made here. The
// method ends with changed(), so the widgets start from the current state.
QWidget* GifManagerDetailVC::loadView() {
    view_ = std::make_unique<View>();
    View& v = *view_;
    v.frame = new NVScreenFrame(tr("我的GIF"), [this] { back(); });
    v.frame->setFocusPolicy(Qt::StrongFocus);
    QAbstractButton* backButton = v.frame->navBar()->backButton();
    // backTitle_ replaces the back button's text only when it has been set.
    if (!backTitle_.isEmpty()) backButton->setText(backTitle_);
    nvui::setAccessible(backButton, backButton->text(), QStringLiteral("back:"));
    auto* filter = new DetailInputFilter(*this, v.frame);
    v.frame->installEventFilter(filter);

    QWidget* content = v.frame->content();
    v.page = new QWidget(content);
    v.page->installEventFilter(filter);
    nvui::setAccessible(v.page, tr("GIF图片"), QStringLiteral("gifScrollView"));
    v.preButton = flatButton(QStringLiteral("‹"), QStringLiteral("preGif:"), content, 30);
    v.nextButton = flatButton(QStringLiteral("›"), QStringLiteral("nextGif:"), content, 30);
    nvui::setAccessible(v.preButton, tr("上一张"), QStringLiteral("preGif:"));
    nvui::setAccessible(v.nextButton, tr("下一张"), QStringLiteral("nextGif:"));
    QObject::connect(v.preButton, &QPushButton::clicked, this, [this] { preGif(); });
    QObject::connect(v.nextButton, &QPushButton::clicked, this, [this] { nextGif(); });
    v.fileSizeLabel = new QLabel(content);
    v.fileSizeLabel->setAlignment(Qt::AlignCenter);
    v.fileSizeLabel->setFont(nvui::font(13));

    // tools and toolActions are paired by position, so both arrays must keep the same order.
    QWidget* bar = v.frame->addToolbar(kToolbarHeight);
    const std::array<std::pair<QString, QString>, 4> tools = {{{tr("删除"), QStringLiteral("deleteGif:")},
                                                               {tr("保存"), QStringLiteral("saveAs:")},
                                                               {tr("邮件"), QStringLiteral("sendMail")},
                                                               {tr("分享"), QStringLiteral("share:")}}};
    const std::array<void (GifManagerDetailVC::*)(), 4> toolActions = {
        &GifManagerDetailVC::deleteGif, &GifManagerDetailVC::saveAs, &GifManagerDetailVC::sendMail,
        &GifManagerDetailVC::share};
    for (std::size_t i = 0; i < tools.size(); ++i) {
        QPushButton* b = flatButton(tools[i].first, tools[i].second, bar);
        b->setGeometry(nvui::ptRect(80.0 * double(i), 0, 80, kToolbarHeight));
        QObject::connect(b, &QPushButton::clicked, this, [this, action = toolActions[i]] { (this->*action)(); });
    }

    // A full-screen dimmed background that holds the panel. It stays hidden until sharePanelShown_
    // is set.
    v.shareListBgView = new QWidget(v.frame);
    v.shareListBgView->setStyleSheet(QStringLiteral("background: rgba(0,0,0,110);"));
    v.shareListBgView->setGeometry(0, 0, nvui::px(nvui::kScreenWidth), nvui::px(nvui::screenHeight()));
    nvui::setAccessible(v.shareListBgView, tr("分享到"), QStringLiteral("shareListBgView"));
    v.shareListView = new QWidget(v.shareListBgView);
    v.shareListView->setObjectName(QStringLiteral("shareListView"));
    v.shareListView->setStyleSheet(QStringLiteral("QWidget#shareListView { background: #fffbf5; }"));
    v.shareListView->setGeometry(nvui::ptRect(0, nvui::screenHeight() - kSharePanelHeight, nvui::kScreenWidth, kSharePanelHeight));
    nvui::setAccessible(v.shareListView, tr("分享到"), QStringLiteral("shareListView"));
    auto* heading = new QLabel(tr("分享到"), v.shareListView);
    heading->setFont(nvui::font(14, true));
    heading->setGeometry(nvui::ptRect(16, 8, 288, 24));
    struct Target {
        QString text;
        const char* action;
        void (GifManagerDetailVC::*run)();
    };
    const std::array<Target, 7> targets = {{
        {tr("微信朋友圈"), "actionShareToWechatCircle:", &GifManagerDetailVC::actionShareToWechatCircle},
        {tr("微信好友"), "actionShareToWechatFriend:", &GifManagerDetailVC::actionShareToWechatFriend},
        {tr("QQ"), "actionShareToTencentClient:", &GifManagerDetailVC::actionShareToTencentClient},
        {tr("新浪微博"), "actionShareToSina:", &GifManagerDetailVC::actionShareToSina},
        {tr("腾讯微博"), "actionShareToQQWeibo:", &GifManagerDetailVC::actionShareToQQWeibo},
        {tr("QQ空间"), "actionShareToQzone:", &GifManagerDetailVC::actionShareToQzone},
        {tr("人人网"), "actionShareToRRen:", &GifManagerDetailVC::actionShareToRRen},
    }};
    for (std::size_t i = 0; i < targets.size(); ++i) {
        QPushButton* b = flatButton(targets[i].text, QString::fromLatin1(targets[i].action), v.shareListView, 13);
        b->setStyleSheet(QStringLiteral("QPushButton { color: #2b2d42; background: white; border: 1px solid #e6e0d6;"
                                        " border-radius: 8px; } QPushButton:pressed { background: #ffe6e2; }"));
        // Four buttons per row. For example, i = 5 is column 1, row 1, at x = 88 and y = 104.
        b->setGeometry(nvui::ptRect(12 + 76.0 * double(i % 4), 40 + 64.0 * double(i / 4), 68, 56));
        QObject::connect(b, &QPushButton::clicked, this, [this, run = targets[i].run] { (this->*run)(); });
    }
    QPushButton* cancel = flatButton(tr("取消"), QStringLiteral("actionCancelShare:"), v.shareListView);
    cancel->setGeometry(nvui::ptRect(12, 178, 296, 44));
    QObject::connect(cancel, &QPushButton::clicked, this, [this] { actionCancelShare(); });
    changed();
    return v.frame;
}

// Does nothing until loadView has run. Slots are kept in screen points, so they are shifted up by
// the nav bar height to fit the page inside the content area.
void GifManagerDetailVC::changed() {
    if (!view_ || !view_->frame) return;
    View& v = *view_;
    const double contentH = v.frame->contentHeightPoints();
    const double top = NVNavBar::kHeight;  // slots are laid out in screen points
    v.page->setGeometry(nvui::ptRect(0, 0, nvui::kScreenWidth, contentH - 40));
    for (auto it = v.players.begin(); it != v.players.end();) {
        // A player whose index has left slots_ is deleted with its widget.
        if (!slots_.count(it->first)) {
            delete it->second;
            it = v.players.erase(it);
        } else {
            ++it;
        }
    }
    for (const auto& [position, slot] : slots_) {
        // operator[] inserts a null entry for a new index, and the player is then created from the
        // store.
        GifPlayerView*& player = v.players[position];
        if (!player) {
            const auto name = store_.getGifNameIndex(position).value_or(std::string());
            player = new GifPlayerView(gifBytes(qs(name)), qs(store_.gifPath(name).string()), v.page);
            nvui::setAccessible(player, tr("GIF %1").arg(position + 1), QStringLiteral("gifView"));
        }
        const QRectF f = slot.frame.translated(0, -top);
        player->setGeometry(nvui::ptRect(f.x(), f.y(), f.width(), f.height()));
        // Neighbour slots have alpha 0, so only the current GIF is shown.
        player->setVisible(slot.alpha > 0);
    }
    v.preButton->setGeometry(nvui::ptRect(0, contentH / 2 - 60, 34, 60));
    v.nextButton->setGeometry(nvui::ptRect(286, contentH / 2 - 60, 34, 60));
    v.preButton->setEnabled(preEnabled_);
    v.nextButton->setEnabled(nextEnabled_);
    // Raised so the page's players never cover the buttons.
    v.preButton->raise();
    v.nextButton->raise();
    v.fileSizeLabel->setText(fileSizeText());
    nvui::setAccessible(v.fileSizeLabel, fileSizeText(), QStringLiteral("fileSizeLabel"));
    v.fileSizeLabel->setGeometry(nvui::ptRect(0, contentH - 36, nvui::kScreenWidth, 28));
    v.shareListBgView->setVisible(sharePanelShown_);
    if (sharePanelShown_) v.shareListBgView->raise();
    // The hud is created on demand. Its OK handler resets hud_, so the next changed() hides it
    // instead of showing it again.
    if (hud_.shown) {
        if (!v.hud) {
            v.hud = new NVProgressHud(v.frame, hud_.title);
            v.hud->hideActivity();
            v.hud->onOk = boundTo(this, [this](NVProgressHud*) { hud_ = {}; });
        }
        v.hud->setTitle(hud_.title);
        v.hud->setProgress(hud_.progress);
        // The progress bar shows only above zero. The busy hud passes 0 and the success hud passes
        // 1.0.
        v.hud->showProgress(hud_.progress > 0);
        if (hud_.buttonShown) {
            v.hud->changeButtonToOK();
            v.hud->setButtonTitle(hud_.buttonTitle);
            v.hud->showButton();
        } else {
            v.hud->hideButton();
        }
        v.hud->show();
        v.hud->raise();
    } else if (v.hud) {
        v.hud->hide();
    }
}

}  // namespace nvapp
