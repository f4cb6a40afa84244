// The composer's view: a band in the network's colours with the close and send buttons and the
// user name, the album row (album networks), the text view with its placeholder, the GIF's
// thumbnail, size and character count, the Sina buttons (mention, topic, emoticons, location),
// the activity button, the emoticon keyboard and the progress panel. All artwork is painted here.

#include <QCoreApplication>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

#include "app/composer/ShareViewController.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Overlays.h"
#include "app/widgets/Ui.h"

namespace nvapp {

namespace {

// Unknown types get the default ink colour.
QColor networkColor(int type) {
    switch (type) {
    case kShareTencentWeibo: return QColor(0x1f, 0x8f, 0xd8);
    case kShareQZone: return QColor(0xf2, 0xb0, 0x0f);
    case kShareSina: return QColor(0xe0, 0x24, 0x2e);
    case kShareRenRen: return QColor(0x1a, 0x5c, 0xaa);
    }
    return nvui::colors::kInk;
}

// The top band: the network's colour with a soft sheen, its logo mark and the title.
class TopBand final : public QWidget {
public:
    TopBand(int type, QWidget* parent) : QWidget(parent), type_(type) {}
    QString title;

protected:
    // The band shades from the colour lightened by 25% at the top to darkened by 10% at the
    // bottom.
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor c = networkColor(type_);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, c.lighter(125));
        g.setColorAt(1, c.darker(110));
        p.fillRect(rect(), g);
        const double z = nvui::zoom();
        const QRectF logo(92 * z, 11 * z, 22 * z, 22 * z);
        p.setBrush(Qt::white);
        p.setPen(Qt::NoPen);
        p.drawEllipse(logo);
        p.setPen(c);
        p.setFont(nvui::font(12, true));
        static const char* marks[] = {"T", "Q", "S", "R"};
        // The letter is picked by the type's value, 0 to 3; any other value shows "?".
        p.drawText(logo, Qt::AlignCenter, QString::fromLatin1(type_ >= 0 && type_ < 4 ? marks[type_] : "?"));
        p.setPen(Qt::white);
        p.setFont(nvui::font(15, true));
        p.drawText(QRectF(120 * z, 0, 140 * z, height()), Qt::AlignVCenter | Qt::AlignLeft, title);
    }

private:
    int type_;
};

// The field string becomes the button's accessible identifier. Pressing darkens the tint by 30%.
QPushButton* makeButton(QWidget* parent, const QString& text, const QString& field, const QColor& tint) {
    auto* b = new QPushButton(text, parent);
    b->setFont(nvui::font(13, true));
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(QStringLiteral("QPushButton{background:%1;color:white;border-radius:%2px;border:none;}"
                                    "QPushButton:pressed{background:%3;}")
                         .arg(tint.name())
                         .arg(nvui::px(5))
                         .arg(tint.darker(130).name()));
    nvui::setAccessible(b, text, field);
    return b;
}

QLabel* makeLabel(QWidget* parent, const QString& field, double size = 12) {
    auto* l = new QLabel(parent);
    l->setFont(nvui::font(size));
    l->setAccessibleDescription(field);
    return l;
}

}  // namespace

// Builds every widget once and keeps guarded pointers to them in refreshView_, which copies the
// controller's state into them on each call. Apart from the text view's own edit signals, that
// closure is the only link between the widgets and the controller's fields.
QWidget* ShareViewController::loadView() {
    auto* view = new QWidget;
    const int h = nvui::screenHeight();
    view->setFixedSize(nvui::px(nvui::kScreenWidth), nvui::px(h));
    view->setAutoFillBackground(true);
    QPalette pal = view->palette();
    pal.setColor(QPalette::Window, QColor(0xf4, 0xf1, 0xec));
    view->setPalette(pal);
    nvui::setAccessible(view, tr("分享"), QStringLiteral("ShareViewController"));
    const QColor tint = networkColor(clientType_);
    // Created first, so every later child is stacked above it and only clicks that miss the
    // controls reach it.
    auto* background = new QPushButton(view);  // a tap outside the controls hides the keyboard
    background->setGeometry(view->rect());
    background->setFlat(true);
    background->setStyleSheet(QStringLiteral("border:none;background:transparent;"));
    nvui::setAccessible(background, tr("收起键盘"), QStringLiteral("actionClickOnBackGroundView:"));
    QObject::connect(background, &QPushButton::clicked, view, [this] { actionClickOnBackGroundView(); });

    auto* top = new TopBand(clientType_, view);
    top->setGeometry(nvui::ptRect(0, 0, nvui::kScreenWidth, 44));
    nvui::setAccessible(top, tr("分享到"), QStringLiteral("topImageView"));
    auto* close = makeButton(view, tr("关闭"), QStringLiteral("actionClose:"), tint.darker(120));
    close->setGeometry(nvui::ptRect(6, 7, 54, 30));
    QObject::connect(close, &QPushButton::clicked, view, [this] { actionClose(); });
    auto* send = makeButton(view, tr("发送"), QStringLiteral("actionSend:"), tint.darker(120));
    send->setGeometry(nvui::ptRect(260, 7, 54, 30));
    QObject::connect(send, &QPushButton::clicked, view, [this] { actionSend(); });

    const bool albums = hasAlbums();
    auto* albumButton = makeButton(view, tr("选择相册"), QStringLiteral("actionGetAlbums:"), tint);
    albumButton->setGeometry(nvui::ptRect(10, 50, 300, 30));
    albumButton->setVisible(albums);
    QObject::connect(albumButton, &QPushButton::clicked, view, [this] { actionGetAlbums(); });

    // Both layouts end at 212 points: 86 + 126 with the album row and 60 + 152 without it.
    // Everything below therefore starts at 218.
    const double textTop = albums ? 86 : 60, textHeight = albums ? 126 : 152;
    auto* edit = new QPlainTextEdit(view);
    edit->setGeometry(nvui::ptRect(10, textTop, 300, textHeight));
    edit->setFont(nvui::font(15));
    edit->setStyleSheet(QStringLiteral("QPlainTextEdit{background:white;border:%1px solid %2;border-radius:%3px;}")
                            .arg(nvui::px(1))
                            .arg(tint.lighter(150).name())
                            .arg(nvui::px(6)));
    nvui::setAccessible(edit, tr("分享内容"), QStringLiteral("textView"));
    auto* placeholder = makeLabel(view, QStringLiteral("placeholderLabel"), 14);
    placeholder->setText(tr("说点什么吧..."));
    placeholder->setAccessibleName(placeholder->text());
    placeholder->setStyleSheet(QStringLiteral("color:#999;"));
    placeholder->setGeometry(nvui::ptRect(18, textTop + 6, 280, 22));
    // Clicks pass through the placeholder to the text view beneath it.
    placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);

    const double below = textTop + textHeight + 6;
    auto* thumb = new QLabel(view);
    thumb->setGeometry(nvui::ptRect(10, below, 60, 60));
    thumb->setScaledContents(true);
    nvui::setAccessible(thumb, tr("GIF缩略图"), QStringLiteral("gifImageView"));
    auto* size = makeLabel(view, QStringLiteral("fileSizeLabel"));
    size->setGeometry(nvui::ptRect(78, below, 100, 20));
    size->setVisible(clientType_ == kShareSina);
    auto* countLabel = makeLabel(view, QStringLiteral("countLabel"), 13);
    countLabel->setGeometry(nvui::ptRect(200, below, 110, 20));
    countLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* place = makeLabel(view, QStringLiteral("locationMark"));
    place->setGeometry(nvui::ptRect(78, below + 24, 150, 20));

    // The Sina buttons: mention, topic, emoticons, location.
    struct Tool {
        const char* text;
        const char* field;
        void (ShareViewController::*action)();
    };
    // QT_TRANSLATE_NOOP only marks the texts for translation; tr translates them when the buttons
    // are made.
    const Tool tools[] = {{QT_TRANSLATE_NOOP("nvapp::ShareViewController", "@提到"), "actionSearchFollowers:", &ShareViewController::actionSearchFollowers},
                          {QT_TRANSLATE_NOOP("nvapp::ShareViewController", "#话题"), "addTopic:", &ShareViewController::addTopic},
                          {QT_TRANSLATE_NOOP("nvapp::ShareViewController", "表情"), "actionAddFace:", &ShareViewController::actionAddFace},
                          {QT_TRANSLATE_NOOP("nvapp::ShareViewController", "位置"), "actionShareLocation:", &ShareViewController::actionShareLocation}};
    QList<QPointer<QPushButton>> toolButtons;
    for (int i = 0; i < 4; ++i) {
        auto* b = makeButton(view, tr(tools[i].text), QString::fromLatin1(tools[i].field), tint);
        // The buttons start at 10, 86, 162 and 238 points and are 70 wide, 66 points below the
        // text area's end.
        b->setGeometry(nvui::ptRect(10 + 76 * i, below + 66, 70, 30));
        // Visibility is set only here; refreshView_ never changes it.
        b->setVisible(sinaButtonsVisible());
        const auto action = tools[i].action;
        // On a click, the stored member pointer is called on this controller.
        QObject::connect(b, &QPushButton::clicked, view, [this, action] { (this->*action)(); });
        toolButtons << b;
    }
    auto* ad = makeButton(view, QString(), QStringLiteral("adButtonClicked:"), QColor(0xff, 0x8a, 0x3d));
    ad->setGeometry(nvui::ptRect(10, below + 104, 300, 30));
    // Stays hidden until refreshView_ applies adVisible_.
    ad->hide();
    QObject::connect(ad, &QPushButton::clicked, view, [this] { adButtonClicked(); });

    auto* hud = makeLabel(view, QStringLiteral("progressHud"), 14);
    hud->setGeometry(nvui::ptRect(40, 180, 240, 50));
    hud->setAlignment(Qt::AlignCenter);
    hud->setStyleSheet(QStringLiteral("background: rgba(0,0,0,170); color: white; border-radius: 8px;"));
    // The emoticon keyboard is created lazily in refreshView_ as a child of this view.
    faceHost_ = view;

    auto* progress = new NVProgressHud(view, QString());
    progress->hide();
    nvui::setAccessible(progress, tr("上传进度"), QStringLiteral("progressPanel"));
    progress->onCancel = [this](NVProgressHud*) { cancel(); };
    progress->onOk = [this](NVProgressHud*) { clickedOnOk(); };

    // Shared by the two handlers and refreshView_. While refreshView_ writes the draft into the
    // text view, the change and cursor signals this causes are ignored, so the controller is not
    // told about its own text.
    auto syncing = std::make_shared<bool>(false);
    QObject::connect(edit, &QPlainTextEdit::textChanged, edit, [this, edit, syncing] {
        if (*syncing) return;
        const QTextCursor c = edit->textCursor();
        // The range is the selection's start and length; with no selection the length is 0.
        textViewDidChange(edit->toPlainText(), TextRange{c.selectionStart(), c.selectionEnd() - c.selectionStart()});
    });
    QObject::connect(edit, &QPlainTextEdit::cursorPositionChanged, edit, [this, edit, syncing] {
        if (*syncing) return;
        const QTextCursor c = edit->textCursor();
        textViewDidChangeSelection(TextRange{c.selectionStart(), c.selectionEnd() - c.selectionStart()});
    });

    QPointer<QPlainTextEdit> editRef(edit);
    QPointer<QLabel> placeholderRef(placeholder), countRef(countLabel), placeRef(place), hudRef(hud), thumbRef(thumb),
        sizeRef(size);
    QPointer<QPushButton> albumRef(albumButton), adRef(ad);
    QPointer<TopBand> topRef(top);
    QPointer<NVProgressHud> progressRef(progress);
    refreshView_ = [=, this] {
        // The text is rewritten only when it differs from the draft, so ordinary typing does not
        // reset the cursor.
        if (editRef && editRef->toPlainText() != currentTextViewDraft_) {
            *syncing = true;
            editRef->setPlainText(currentTextViewDraft_);
            QTextCursor c = editRef->textCursor();
            // A cursor past the draft's end is clamped to the draft's length.
            c.setPosition(std::clamp<int>(currentTextViewCursor_.location, 0, currentTextViewDraft_.size()));
            editRef->setTextCursor(c);
            *syncing = false;
        }
        // Focus returns to the text view on each refresh while keyboardUp_ is set and the view is
        // visible.
        if (editRef && keyboardUp_ && editRef->isVisible()) editRef->setFocus();
        if (placeholderRef) placeholderRef->setVisible(placeholderVisible());
        // The GIF is read once the view exists (viewDidLoad), so its picture and size arrive here.
        if (thumbRef && thumbRef->pixmap().isNull() && !thumbnail_.isNull())
            thumbRef->setPixmap(QPixmap::fromImage(thumbnail_));
        if (sizeRef) {
            sizeRef->setText(fileSizeText_);
            sizeRef->setAccessibleName(fileSizeText_);
        }
        if (countRef) {
            countRef->setText(countText());
            countRef->setAccessibleName(countText().trimmed());
        }
        if (placeRef) {
            // A running location lookup takes precedence over the added mark. The accessible name
            // falls back to "位置" when nothing shows.
            const QString where = spinner_ ? tr("正在定位...") : locationMark_ ? tr("已添加位置") : QString();
            placeRef->setText(where);
            placeRef->setAccessibleName(where.isEmpty() ? tr("位置") : where);
        }
        if (topRef) {
            topRef->title = userNameTitle();
            topRef->setAccessibleName(userNameTitle());
            topRef->update();
        }
        if (albumRef && hasAlbums()) {
            albumRef->setText(tr("相册：%1").arg(albumLabel()));
            albumRef->setAccessibleName(albumRef->text());
        }
        if (adRef) {
            adRef->setText(adTitle_);
            adRef->setAccessibleName(adTitle_.isEmpty() ? tr("活动") : adTitle_);
            adRef->setVisible(adVisible_);
        }
        if (hudRef) {
            hudRef->setText(hud_.text());
            hudRef->setAccessibleName(hud_.text());
            hudRef->setVisible(!hud_.text().isEmpty());
            // The keyboard is raised after this, so it ends up stacked above the message.
            hudRef->raise();
        }
        if (faceView_ && faceHost_) {
            QWidget* keyboard = faceView_->view(faceHost_);
            // Pinned to the bottom: the host's pixel height minus 216 points.
            keyboard->move(0, faceHost_->height() - nvui::px(FaceViewVC::kHeightPoints));
            keyboard->setVisible(faceVisible_);
            keyboard->raise();
        }
        if (progressRef) {
            progressRef->setTitle(panel_.title);
            progressRef->setProgress(panel_.progress);
            progressRef->showProgress(panel_.progressShown);
            progressRef->hideActivity();
            // The button is OK or Cancel according to okMode. It is always shown, and the activity
            // indicator always hidden.
            if (panel_.okMode) {
                progressRef->changeButtonToOK();
            } else {
                progressRef->changeButtonToCancel();
            }
            progressRef->showButton();
            // The panel is shown or hidden only when its visibility differs from panel_.shown.
            if (panel_.shown && !progressRef->isVisible()) progressRef->show();
            if (!panel_.shown && progressRef->isVisible()) progressRef->hide();
        }
    };
    return view;
}

}  // namespace nvapp
