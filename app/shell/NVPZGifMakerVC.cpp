/*
 * Builds the home screen's view and runs its entries. The view places six buttons, each bound to
 * one of the screen's member functions through a pointer to member, and adds the edition and
 * version labels. Each entry function counts its event code with the click counter and pushes the
 * screen its opener makes, titled with the entry's title. The entry index is also the key into the
 * title, caption and action-name tables, so their order must follow the enum.
 */
#include "app/shell/NVPZGifMakerVC.h"

#include <QLabel>
#include <QPainter>

#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/Art.h"
#include "app/widgets/Controls.h"
#include "app/widgets/Ui.h"

namespace nvapp {

namespace {

// The order matches the action-name table in entryAction and the switches below, indexes 0 to 5.
enum Entry { kNormal, kMagic, kLibrary, kHelp, kSettings, kApps };

class HomeView final : public QWidget {
public:
    HomeView(NVPZGifMakerVC& vc, const QString& version) {
        using nvart::Glyph;
        using nvui::ptRect;
        namespace c = nvui::colors;
        const int h = nvui::screenHeight();
        // Anything taller than 480 points gets a lower word mark and larger cards and tiles.
        const bool tall = h > 480;
        setFixedSize(nvui::px(nvui::kScreenWidth), nvui::px(h));
        markTop_ = tall ? 58 : 30;

        // Rows stack with 14-point gaps. When tall: cards 178–336, wide row 350–416, tiles
        // 430–516. When short: cards 130–272, wide row 286–352, tiles 366–444. The labels sit 30
        // points above the bottom (538 or 450), below the tiles in both cases.
        const double cardsY = tall ? 178 : 130, cardH = tall ? 158 : 142;
        const double wideY = cardsY + cardH + 14, wideH = 66;
        const double tileY = wideY + wideH + 14, tileH = tall ? 86 : 78;

        auto add = [&](int entry, NVImageButton::Style style, Glyph glyph, QColor tint, QRect r,
                       void (NVPZGifMakerVC::*action)()) {
            auto* b = new NVImageButton(style, glyph, tint, NVPZGifMakerVC::entryTitle(entry),
                                        NVPZGifMakerVC::entryCaption(entry), this);
            b->setGeometry(r);
            // The accessible name is the button's text and the description is its action name,
            // such as "normalGif:".
            nvui::setAccessible(b, b->text(), NVPZGifMakerVC::entryAction(entry));
            // The connection calls the bound member function on the screen captured by reference,
            // so the screen must outlive this view.
            QObject::connect(b, &QAbstractButton::clicked, this, [&vc, action] { (vc.*action)(); });
            return b;
        };
        using S = NVImageButton::Style;
        add(kNormal, S::Card, Glyph::Camera, c::kAccent, ptRect(16, cardsY, 140, cardH), &NVPZGifMakerVC::normalGif);
        magic_ = add(kMagic, S::Card, Glyph::Magic, c::kViolet, ptRect(164, cardsY, 140, cardH), &NVPZGifMakerVC::magicGif);
        add(kLibrary, S::Wide, Glyph::Library, c::kTeal, ptRect(16, wideY, 288, wideH), &NVPZGifMakerVC::manageGifFiles);
        add(kHelp, S::Tile, Glyph::Help, c::kSky, ptRect(16, tileY, 90, tileH), &NVPZGifMakerVC::help);
        add(kSettings, S::Tile, Glyph::Settings, c::kInk, ptRect(115, tileY, 90, tileH), &NVPZGifMakerVC::setting);
        add(kApps, S::Tile, Glyph::Apps, c::kAccent2, ptRect(214, tileY, 90, tileH), &NVPZGifMakerVC::about);

        auto label = [&](const QString& text, QRect r, Qt::Alignment align) {
            auto* l = new QLabel(text, this);
            l->setFont(nvui::font(11));
            l->setAlignment(align);
            l->setStyleSheet(QStringLiteral("color: rgba(43,45,66,150); background: transparent;"));
            l->setGeometry(r);
            return l;
        };
        edition_ = label(NVPZGifMakerVC::editionText(), ptRect(20, h - 30, 140, 20), Qt::AlignLeft | Qt::AlignVCenter);
        version_ = label(version, ptRect(160, h - 30, 140, 20), Qt::AlignRight | Qt::AlignVCenter);
        edition_->setObjectName(QStringLiteral("editionLabel"));
        version_->setObjectName(QStringLiteral("versionLabel"));
        nvui::setAccessible(edition_, edition_->text(), QStringLiteral("editionLabel"));
        nvui::setAccessible(version_, version_->text(), QStringLiteral("versionLabel"));
    }


protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        nvart::drawHomeBackground(p, rect());
        nvart::drawWordMark(p, nvui::ptRect(0, markTop_, nvui::kScreenWidth, 52));
        p.setRenderHint(QPainter::TextAntialiasing);
        p.setFont(nvui::font(13));
        p.setPen(QColor(43, 45, 66, 160));
        p.drawText(nvui::ptRect(0, markTop_ + 56, nvui::kScreenWidth, 22), Qt::AlignCenter,
                   NVPZGifMakerVC::tr("把一组照片，变成会动的图"));
        // A small film strip under the subtitle.
        p.setRenderHint(QPainter::Antialiasing);
        // The film strip starts 88 points below the mark's top: five 12 x 6 rounded bars 18 points
        // apart, from x 116 to 200. The middle bar takes the accent colour; the others have alpha
        // 40, 50, 70 and 80.
        const double y = markTop_ + 88;
        for (int i = 0; i < 5; ++i) {
            QColor col = i == 2 ? nvui::colors::kAccent : QColor(43, 45, 66, 40 + i * 10);
            p.setPen(Qt::NoPen);
            p.setBrush(col);
            p.drawRoundedRect(nvui::ptRect(116 + i * 18, y, 12, 6), nvui::px(3), nvui::px(3));
        }
    }

private:
    double markTop_ = 58;
    NVImageButton* magic_ = nullptr;
    QLabel* edition_ = nullptr;
    QLabel* version_ = nullptr;
};

}  // namespace

QString NVPZGifMakerVC::entryTitle(int entry) {
    switch (entry) {
        case kNormal: return tr("拍摄GIF");
        case kMagic: return tr("魔法GIF");
        case kLibrary: return tr("我的GIF");
        case kHelp: return tr("使用帮助");
        case kSettings: return tr("设置");
        case kApps: return tr("精品推荐");
        // An entry outside the enum gets an empty title.
        default: return {};
    }
}

QString NVPZGifMakerVC::entryCaption(int entry) {
    // Only the two cards and the wide entry have captions; the three tiles get an empty one.
    switch (entry) {
        case kNormal: return tr("连拍一组，一键成图");
        case kMagic: return tr("只让画面一处动起来");
        case kLibrary: return tr("浏览、保存与分享做好的动图");
        default: return {};
    }
}

QString NVPZGifMakerVC::entryAction(int entry) {
    static const char* const actions[] = {"normalGif:", "magicGif:", "manageGifFiles:", "help:", "setting:", "about:"};
    // The bounds check keeps an index outside 0 to 5 from reading past the table and returns an
    // empty string instead.
    return entry >= 0 && entry < 6 ? QString::fromLatin1(actions[entry]) : QString();
}

QString NVPZGifMakerVC::versionText() const { return QStringLiteral("V%1").arg(context_.platform.info.bundleVersion); }

// A plain text comparison with one hardware model string; any other model, including an empty one,
// is not treated as old.
bool NVPZGifMakerVC::isOldPhone() const { return context_.platform.info.hardwareModel == QLatin1String("iPhone1,2"); }

QWidget* NVPZGifMakerVC::loadView() { return new HomeView(*this, versionText()); }

// Each appearance of the home screen asks the click counter to upload its counts.
void NVPZGifMakerVC::viewWillAppear() { context_.clicks.uploadClickCount(); }

void NVPZGifMakerVC::viewDidAppear() {
    // The hook list is copied before the loop, so hooks that change context_.homeDidAppear while
    // running do not disturb this pass. Empty hooks are skipped.
    const auto hooks = context_.homeDidAppear;
    for (const auto& hook : hooks)
        if (hook) hook(*this);
}

void NVPZGifMakerVC::open(const char* eventCode, const ScreenOpener<>& opener, int entry) {
    // The click is counted even when there is no navigation controller and nothing is pushed.
    context_.clicks.increaseCountForIndex(QString::fromLatin1(eventCode));
    if (auto* nav = navigationController()) nav->pushViewController(opener.make(context_, entryTitle(entry)));
}

void NVPZGifMakerVC::normalGif() { open("11", context_.screens.burstCapture, kNormal); }

void NVPZGifMakerVC::magicGif() {
    // On the old model only an alert is shown; no click is counted and no screen is pushed.
    if (isOldPhone()) {
        context_.platform.alerts->showAlert(tr("提示"), tr("\"vuRIR\" 功能仅支持 iPhone 3GS及以上机型"), {tr("确定")});
        return;
    }
    open("16", context_.screens.magicCapture, kMagic);
}

void NVPZGifMakerVC::manageGifFiles() { open("12", context_.screens.library, kLibrary); }
void NVPZGifMakerVC::help() { open("13", context_.screens.tutorial, kHelp); }
void NVPZGifMakerVC::setting() { open("14", context_.screens.settings, kSettings); }
void NVPZGifMakerVC::about() { open("15", context_.screens.recommendedApps, kApps); }

}  // namespace nvapp
