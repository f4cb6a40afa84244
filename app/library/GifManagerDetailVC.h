#pragma once
// One library GIF at a time, playing, with its neighbours kept ready in the slots left and right
// of the screen. Pages with the buttons, a drag, the wheel or the arrow keys (closed for half a
// second after each turn), shows the file size, deletes after a confirmation, saves to the album
// or to a chosen file, points to the library folder, mails the GIF, and opens the share panel.
// The GIF can be dragged out to another program and copied to the clipboard.

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <map>
#include <memory>

#include "app/share/NVShareBaseClient.h"
#include "app/shell/Navigation.h"
#include "engine/store/GifManager.h"

class QMimeData;

namespace nvapp {

struct AppContext;
class SaveFileChooser;
class WeChatMomentsShare;

class GifManagerDetailVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(GifManagerDetailVC)

public:
    // Centres of the left, middle and right slots.
    static constexpr double kSlotCentreX[3] = {-160, 160, 480};
    static constexpr double kSlotCentreY = 240;
    static constexpr int kPagingLockMs = 500;

    struct Slot {
        int position = -1;
        QRectF frame;
        double alpha = 0;
    };
    struct Hud {
        bool shown = false;
        QString title;
        double progress = 0;
        bool buttonShown = false;
        QString buttonTitle;
    };

    GifManagerDetailVC(AppContext& context, const QString& gifFileName);
    ~GifManagerDetailVC() override;
    QString screenName() const override { return QStringLiteral("GifManagerDetailVC"); }
    void setBackTitle(const QString& title) { backTitle_ = title; }

    // Shown width x height in points for a stored size value (other values square, at most the
    // screen width; negative ones as 220).
    static QSizeF displaySizeFor(int storedSize);

    // Paging.
    void preGif();
    void nextGif();
    void scrollViewDidEndDragging(double contentOffsetX);
    void enableScroll();
    // Actions.
    void back();
    void backRequested() override { back(); }
    void deleteGif();
    void buttonClicked(int index);  // the delete confirmation: 0 cancel, 1 OK
    void saveAs();                  // the save sheet
    void saveToAlbum();
    void shareToiTunes();           // where the library folder is
    void saveToFile();              // a copy at a path the user picks
    void sendMail();
    void share();
    void actionCancelShare();
    void actionShareToSina() { shareToComposer(QStringLiteral("1110305"), kShareSina); }
    void actionShareToQQWeibo() { shareToComposer(QStringLiteral("1110306"), kShareTencentWeibo); }
    void actionShareToQzone() { shareToComposer(QStringLiteral("1110302"), kShareQZone); }
    void actionShareToRRen() { shareToComposer(QStringLiteral("1110307"), kShareRenRen); }
    void actionShareToWechatFriend();
    void actionShareToWechatCircle();
    void actionShareToTencentClient();
    bool isFileExists();
    // The GIF on show for the clipboard or a drag: its file URL and bytes; null without a file.
    QMimeData* gifMimeData() const;
    bool copyToClipboard();

    // State.
    QString gifFileName() const { return gifFileName_; }
    int curIndex() const { return curIndex_; }
    int indexMax() const { return indexMax_; }
    bool isScrollEnabled() const { return bScrollenabled_; }
    bool isSavedToAlbum() const { return m_bSaveToAlbum_; }
    bool isPreEnabled() const { return preEnabled_; }
    bool isNextEnabled() const { return nextEnabled_; }
    QString fileSizeText() const;
    const std::map<int, Slot>& slots() const { return slots_; }
    bool isSharePanelShown() const { return sharePanelShown_; }
    bool isConfirmShown() const { return confirmShown_; }
    const Hud& hud() const { return hud_; }
    // The last share composer opened: client type and GIF name (-1 before any).
    int lastComposerType() const { return lastComposerType_; }
    QString lastComposerFile() const { return lastComposerFile_; }

    void setFileChooser(SaveFileChooser* chooser) { chooser_ = chooser; }

protected:
    QWidget* loadView() override;

private:
    struct View;
    void refreshScrollViewWithPage(int page);
    void checkButtonEnable();
    void turnPage(int step);
    void shareToComposer(const QString& code, int clientType);
    void openShareComposer(int clientType, const QString& name);
    void setHud(Hud hud);
    QString nameAtCurrent() const;
    QImage thumbnailOf(const QString& name) const;
    QByteArray gifBytes(const QString& name) const;
    void changed();

    AppContext& context_;
    GifManager store_;
    QString gifFileName_;
    int curIndex_ = -1;
    int indexMax_ = -1;
    bool bScrollenabled_ = true;
    bool m_bSaveToAlbum_ = false;
    bool preEnabled_ = false;
    bool nextEnabled_ = false;
    bool sharePanelShown_ = false;
    bool confirmShown_ = false;
    std::map<int, Slot> slots_;
    Hud hud_;
    int lastComposerType_ = -1;
    QString lastComposerFile_;
    QString backTitle_;
    std::unique_ptr<SaveFileChooser> ownChooser_;
    SaveFileChooser* chooser_;
    std::unique_ptr<WeChatMomentsShare> moments_;
    std::unique_ptr<View> view_;
};

}  // namespace nvapp
