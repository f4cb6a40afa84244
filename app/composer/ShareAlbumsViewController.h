#pragma once
// The album picker of the album networks (RenRen, QZone): the user's albums; the chosen one is
// where the GIF will be posted. The choice is stored in the client.

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

#include "app/composer/SharePickers.h"
#include "app/share/NVShareBaseClient.h"
#include "app/share/ShareLoginViewController.h"
#include "app/shell/Navigation.h"

namespace nvapp {

class ShareAlbumsViewController final : public Screen,
                                        public NVShareAlbumsDelegate,
                                        public NVShareClientDelegate,
                                        public NVShareLoginDelegate,
                                        public NVShareUserInfoDelegate,
                                        public ShareLoginViewControllerDelegate {
public:
    // The client is not owned and must outlive the picker.
    ShareAlbumsViewController(ShareContext& context, NVShareBaseClient* shareClient, SharePickerDelegate* delegate);
    ~ShareAlbumsViewController() override;
    QString screenName() const override { return QStringLiteral("ShareAlbumsViewController"); }

    SharePickerDelegate* delegate;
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

    void getAlbumsSucceed(NVShareBaseClient*, const QList<ShareAlbum>& list) override;
    void getAlbumsFailed(NVShareBaseClient*, const QString&) override;
    void authenticationFailureWithClient(NVShareBaseClient*, const QString&) override;
    void loginSuccessWithClient(NVShareBaseClient*, const QVariantMap&) override;
    void loginFailedWithClient(NVShareBaseClient*, const std::optional<ShareError>&) override { giveUp(); }
    void loginCanceledWithClient(NVShareBaseClient*) override { giveUp(); }
    void applicationDidFailedOpenSSOClient(NVShareBaseClient*) override;
    void getUserInfoSuccessWithClient(NVShareBaseClient*, const QVariantMap&) override { loadAlbums(); }
    void getUserInfoFailWithClient(NVShareBaseClient*, const ShareError&) override;
    void loginFinished(ShareLoginViewController*, bool success) override;

protected:
    QWidget* loadView() override;

private:
    void loadAlbums();
    void startLogin();
    void giveUp();
    void close();
    void refresh();
    int later(int ms, std::function<void()> fn);

    ShareContext& context_;
    NVShareBaseClient* client_;
    QList<ShareAlbum> albums_;
    PickerHud hud_;
    std::vector<int> calls_;
    bool loginStarted_ = false;
    bool closed_ = false;
    int observer_ = 0;
    std::function<void()> refreshView_;
};

}  // namespace nvapp
