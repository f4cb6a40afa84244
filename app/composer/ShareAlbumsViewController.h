#pragma once
// The album picker of the album networks (RenRen, QZone): the user's albums; the chosen one is
// where the GIF will be posted. The choice is stored in the client. The picker listens to the
// client's answers while it fetches the albums or logs in, with itself as receiver.

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/composer/SharePickers.h"
#include "app/share/NVShareBaseClient.h"
#include "app/share/ShareLoginViewController.h"
#include "app/shell/Navigation.h"

namespace nvapp {

class ShareAlbumsViewController final : public Screen {
    Q_OBJECT

public:
    // The client is the composer's; should it go first, the picker closes.
    ShareAlbumsViewController(ShareContext& context, NVShareBaseClient* shareClient);
    ~ShareAlbumsViewController() override;
    QString screenName() const override { return QStringLiteral("ShareAlbumsViewController"); }

    // The album name a network falls back to: "贴图相册" (QZone), "应用相册" (RenRen).
    static QString defaultAlbumName(int clientType);

    QList<ShareAlbum> albums() const { return albums_; }
    QString hudText() const { return hud_.text(); }
    bool isClosed() const { return closed_; }

    void didSelectRow(int row);
    void cancel();
    // The application came back to the front.
    void appBecomeActive();

    // Shows the browser login; by default presented over this screen. Tests replace it.
    std::function<void(std::unique_ptr<ShareLoginViewController>)> presentLogin;

    void viewDidAppear() override;

    // Answers of the client and the login screen.
    void getAlbumsSucceed(NVShareBaseClient*, const QList<ShareAlbum>& list);
    void getAlbumsFailed(NVShareBaseClient*, const QString&);
    void authenticationFailureWithClient(NVShareBaseClient*, const QString&);
    void loginSuccessWithClient(NVShareBaseClient*, const QVariantMap&);
    void loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>&) { giveUp(); }
    void loginCanceledWithClient(NVShareBaseClient*) { giveUp(); }
    void applicationDidFailedOpenSSOClient(NVShareBaseClient*);
    void getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&) { loadAlbums(); }
    void getUserInfoFailWithClient(NVShareBaseClient*, const ShareError&);
    void loginFinished(ShareLoginViewController*, bool success);

Q_SIGNALS:
    // The picker closed because the user did not log in.
    void closeAblumsViewControllerWithOutLogined(nvapp::Screen* picker);

protected:
    QWidget* loadView() override;

private:
    void loadAlbums();
    void startLogin();
    void giveUp();
    void close();
    void refresh();
    void later(int ms, std::function<void()> fn);

    ShareContext& context_;
    QPointer<NVShareBaseClient> client_;
    QList<ShareAlbum> albums_;
    PickerHud hud_;
    bool loginStarted_ = false;
    bool closed_ = false;
    int observer_ = 0;
    std::function<void()> refreshView_;
};

}  // namespace nvapp
