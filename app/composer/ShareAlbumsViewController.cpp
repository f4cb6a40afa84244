/*
 * Lets the user pick the album a share client posts to, logging the client in first when it is not
 * authorized. viewDidAppear decides the path: fetch the albums, start an SSO login, or give up
 * after a login that did not authorize. A login success fetches the user info and then the albums.
 * A failed SSO launch presents the browser login, whose success also fetches the albums. Each
 * answer is subscribed with listen against this screen, and close drops them all, once. Every HUD
 * change redraws the view through refresh.
 */
#include "app/composer/ShareAlbumsViewController.h"

#include <QCoreApplication>
#include <QLabel>
#include <QListWidget>

#include "app/platform/MainLoop.h"
#include "app/platform/NotificationCenter.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Ui.h"

namespace nvapp {

ShareAlbumsViewController::ShareAlbumsViewController(ShareContext& context, NVShareBaseClient* shareClient)
    : context_(context), client_(shareClient), hud_(*context.platform.scheduler, this) {
    // Starts with the client's cached albums, so the list can show before any fetch.
    if (client_) albums_ = client_->albumsList;
    presentLogin = [this](std::unique_ptr<ShareLoginViewController> screen) {
        if (NavigationController* nav = navigationController()) nav->presentModalViewController(std::move(screen));
    };
    // refresh does nothing until loadView has set refreshView_.
    hud_.changed = [this] { refresh(); };
    observer_ = context_.platform.notifications->addObserver(QString::fromLatin1(kAppBecomeActive),
                                                             [this](const QVariantMap&) { appBecomeActive(); });
}

ShareAlbumsViewController::~ShareAlbumsViewController() { context_.platform.notifications->removeObserver(observer_); }

QString ShareAlbumsViewController::defaultAlbumName(int clientType) {
    // Any type other than RenRen falls back to "贴图相册".
    return clientType == kShareRenRen ? tr("应用相册") : tr("贴图相册");
}

void ShareAlbumsViewController::later(int ms, std::function<void()> fn) {
    context_.platform.scheduler->callAfter(this, ms, std::move(fn));
}

// The order matters. A closed picker does nothing, a missing client closes the picker and an
// authorized one loads the albums. A second appearance after a login that still left the client
// unauthorized gives up instead of starting another login.
void ShareAlbumsViewController::viewDidAppear() {
    if (closed_) return;
    if (!client_) return close();
    if (client_->isAuthorized()) return loadAlbums();
    if (loginStarted_) return giveUp();
    startLogin();
}

void ShareAlbumsViewController::loadAlbums() {
    using C = NVShareBaseClient;
    using S = ShareAlbumsViewController;
    C* c = client_;
    c->listen(C::Answers::Account, this,
              {connect(c, &C::authenticationFailureWithClient, this, &S::authenticationFailureWithClient)});
    c->listen(C::Answers::Albums, this,
              {connect(c, &C::getAlbumsSucceed, this, &S::getAlbumsSucceed),
               connect(c, &C::getAlbumsFailed, this, &S::getAlbumsFailed)});
    // The progress text appears only when no albums are cached; getAlbumsSucceed hides it either
    // way.
    if (client_->albumsList.isEmpty()) hud_.show(tr("获取相册列表中..."));
    client_->getAlbums();
}

void ShareAlbumsViewController::startLogin() {
    client_->cleanAuthentication();
    loginStarted_ = true;
    using C = NVShareBaseClient;
    using S = ShareAlbumsViewController;
    C* c = client_;
    c->listen(C::Answers::Login, this,
              {connect(c, &C::loginSuccessWithClient, this, &S::loginSuccessWithClient),
               connect(c, &C::loginFailedWithClient, this, &S::loginFailedWithClient),
               connect(c, &C::loginCanceledWithClient, this, &S::loginCanceledWithClient),
               connect(c, &C::applicationDidFailedOpenSSOClient, this, &S::applicationDidFailedOpenSSOClient)});
    client_->loginBySSO();
}

void ShareAlbumsViewController::getAlbumsSucceed(NVShareBaseClient*, const QList<ShareAlbum>& list) {
    // An empty answer counts as a failure and shows the failure text for 1000 ms.
    if (list.isEmpty()) return getAlbumsFailed(client_, QString());
    albums_ = list;
    const QString id = client_->albumId();
    const QString name = client_->albumName();
    // The stored choice survives only when an album matches both its id and its name. Otherwise
    // the client falls back to no id and the network's default name.
    const bool stillThere = std::any_of(list.begin(), list.end(), [&](const ShareAlbum& a) {
        return a.albumid == id && a.albumname == name;
    });
    if (!stillThere) {
        client_->setAlbumId(QString());
        client_->setAlbumName(defaultAlbumName(client_->type()));
    }
    hud_.hide();
}

void ShareAlbumsViewController::getAlbumsFailed(NVShareBaseClient*, const QString&) {
    hud_.show(tr("获取相册失败"), 1000);
}

void ShareAlbumsViewController::didSelectRow(int row) {
    if (!client_ || row < 0 || row >= albums_.size()) return;
    client_->setAlbumName(albums_.at(row).albumname);
    client_->setAlbumId(albums_.at(row).albumid);
    // The pending request is cancelled and the album answers dropped before close, which stops the
    // rest of the listening.
    client_->cancelShareRequest();
    client_->stopListening(NVShareBaseClient::Answers::Albums);
    close();
}

void ShareAlbumsViewController::cancel() {
    if (client_) {
        client_->cancelShareRequest();
        client_->stopListening(NVShareBaseClient::Answers::Account);
        client_->stopListening(NVShareBaseClient::Answers::Albums);
    }
    close();
}

// Applies only to QZone. When the application returns to the front after a login began and the
// client still has no OAuth info, the picker gives up.
void ShareAlbumsViewController::appBecomeActive() {
    if (closed_ || !client_ || client_->type() != kShareQZone) return;
    if (loginStarted_ && !client_->isOauthInfoExist()) giveUp();
}

void ShareAlbumsViewController::authenticationFailureWithClient(NVShareBaseClient*, const QString&) {
    hud_.show(tr("授权失效，请重新登录"), 1000);
    // The new login starts 1100 ms later, just after the 1000 ms message is gone, and only if the
    // client still exists.
    later(1100, [this] {
        if (client_) startLogin();
    });
}

void ShareAlbumsViewController::applicationDidFailedOpenSSOClient(NVShareBaseClient* c) {
    c->cleanAuthentication();
    auto login = std::make_unique<ShareLoginViewController>(context_.platform, c);
    connect(login.get(), &ShareLoginViewController::loginFinished, this, &ShareAlbumsViewController::loginFinished);
    if (presentLogin) presentLogin(std::move(login));
}

// The albums load only after the user info arrives (getUserInfoSuccessWithClient).
void ShareAlbumsViewController::loginSuccessWithClient(NVShareBaseClient* c, const QVariantMap&) {
    hud_.show(tr("正在获取个人信息"));
    using C = NVShareBaseClient;
    using S = ShareAlbumsViewController;
    c->listen(C::Answers::UserInfo, this,
              {connect(c, &C::getUserInfoSuccessWithClient, this, &S::getUserInfoSuccessWithClient),
               connect(c, &C::getUserInfoFailWithClient, this, &S::getUserInfoFailWithClient)});
    c->getCurrentUserInfo();
}

void ShareAlbumsViewController::getUserInfoFailWithClient(NVShareBaseClient*, const ShareError&) {
    hud_.show(tr("获取个人信息失败"), 300);
    // Gives up once the 300 ms message has shown.
    later(300, [this] { giveUp(); });
}

void ShareAlbumsViewController::loginFinished(ShareLoginViewController*, bool success) {
    if (success && client_) loadAlbums();
    // Without a login the picker closes when it appears again.
}

void ShareAlbumsViewController::giveUp() {
    if (closed_) return;
    // The signal goes out at most once, because closed_ stops later calls.
    Q_EMIT closeAblumsViewControllerWithOutLogined(this);
    close();
}

// Calls after the first do nothing.
void ShareAlbumsViewController::close() {
    if (closed_) return;
    closed_ = true;
    if (client_) client_->stopListening(this);
    goBack();
}

void ShareAlbumsViewController::refresh() {
    if (refreshView_) refreshView_();
}

QWidget* ShareAlbumsViewController::loadView() {
    auto* view = new QWidget;
    view->setFixedSize(nvui::px(nvui::kScreenWidth), nvui::px(nvui::screenHeight()));
    view->setAutoFillBackground(true);
    nvui::setAccessible(view, tr("选择相册"), QStringLiteral("ShareAlbumsViewController"));

    auto* bar = new NVNavBar(tr("选择相册"), [this] { cancel(); }, view);
    bar->setGeometry(nvui::ptRect(0, 0, nvui::kScreenWidth, 44));
    nvui::setAccessible(bar, tr("选择相册"), QStringLiteral("navigationBar"));
    nvui::setAccessible(bar->backButton(), tr("取消"), QStringLiteral("cancel:"));

    auto* list = new QListWidget(view);
    list->setGeometry(nvui::ptRect(0, 44, nvui::kScreenWidth, nvui::screenHeight() - 44));
    list->setFont(nvui::font(15));
    nvui::setAccessible(list, tr("相册列表"), QStringLiteral("tableView"));
    // Both a click and an activation pick the row.
    QObject::connect(list, &QListWidget::itemClicked, list,
                     [this, list](QListWidgetItem* item) { didSelectRow(list->row(item)); });
    QObject::connect(list, &QListWidget::itemActivated, list,
                     [this, list](QListWidgetItem* item) { didSelectRow(list->row(item)); });

    auto* hud = new QLabel(view);
    hud->setGeometry(nvui::ptRect(40, 200, 240, 50));
    hud->setAlignment(Qt::AlignCenter);
    hud->setStyleSheet(QStringLiteral("background: rgba(0,0,0,170); color: white; border-radius: 8px;"));
    hud->setAccessibleDescription(QStringLiteral("progressHud"));

    QPointer<QListWidget> listRef(list);
    QPointer<QLabel> hudRef(hud);
    // Rebuilds the whole list on each call and ticks the album matching both the client's id and
    // name. The guarded pointers skip widgets that are already gone, and the HUD label shows only
    // while it has text.
    refreshView_ = [this, listRef, hudRef] {
        if (listRef) {
            listRef->clear();
            for (const ShareAlbum& a : albums_) {
                auto* item = new QListWidgetItem(a.albumname, listRef);
                if (client_ && a.albumid == client_->albumId() && a.albumname == client_->albumName())
                    item->setCheckState(Qt::Checked);
            }
        }
        if (hudRef) {
            hudRef->setText(hud_.text());
            hudRef->setAccessibleName(hud_.text());
            hudRef->setVisible(!hud_.text().isEmpty());
        }
    };
    // Fills the view once with the state at load time.
    refreshView_();
    return view;
}

}  // namespace nvapp
