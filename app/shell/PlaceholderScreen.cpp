/*
 * Builds the placeholder screen's view. A frame shows the title and a back button, and a white
 * card is painted over it with a help glyph, the title and the not-available message. The frame's
 * back action calls goBack, so the navigation stack removes the screen.
 */
#include "app/shell/PlaceholderScreen.h"

#include <QPainter>

#include "app/widgets/Art.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp {

namespace {

class PlaceholderView final : public NVScreenFrame {
public:
    PlaceholderView(const QString& title, std::function<void()> onBack)
        : NVScreenFrame(title, std::move(onBack)), title_(title) {}

protected:
    void paintEvent(QPaintEvent* e) override {
        NVScreenFrame::paintEvent(e);
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::TextAntialiasing);
        QRectF card = nvui::ptRect(30, 150, 260, 190);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(43, 45, 66, 22));
        // A translucent copy of the card, moved down by px(3), is drawn first so that it shows as
        // a shadow under the white card.
        p.drawRoundedRect(card.translated(0, nvui::px(3)), nvui::px(18), nvui::px(18));
        p.setBrush(Qt::white);
        p.drawRoundedRect(card, nvui::px(18), nvui::px(18));
        QRectF glyph(card.center().x() - nvui::px(28), card.top() + nvui::px(28), nvui::px(56), nvui::px(56));
        nvart::drawGlyph(p, glyph, nvart::Glyph::Help, nvui::colors::kAccent);
        p.setPen(nvui::colors::kInk);
        p.setFont(nvui::font(17, true));
        // The title and the message sit in card-wide bands 100 and 134 below the card's top, each
        // centred.
        p.drawText(QRectF(card.left(), card.top() + nvui::px(100), card.width(), nvui::px(30)), Qt::AlignCenter, title_);
        p.setFont(nvui::font(13));
        p.setPen(QColor(43, 45, 66, 170));
        p.drawText(QRectF(card.left(), card.top() + nvui::px(134), card.width(), nvui::px(30)), Qt::AlignCenter,
                   PlaceholderScreen::message());
    }

private:
    QString title_;
};

}  // namespace

QWidget* PlaceholderScreen::loadView() {
    return new PlaceholderView(title_, [this] { goBack(); });
}

}  // namespace nvapp
