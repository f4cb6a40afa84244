#include "app/magic/MagicGifPicSetVC.h"

#include <QLabel>
#include <QPainter>
#include <QScrollArea>
#include <QToolButton>

#include "app/magic/MagicFrames.h"
#include "app/shell/AppContext.h"
#include "app/widgets/Accessible.h"
#include "app/widgets/ScreenFrame.h"
#include "app/widgets/Ui.h"

namespace nvapp::magic {

MagicGifPicSetVC::MagicGifPicSetVC(AppContext& context, std::shared_ptr<ChooserState> state,
                                   MagicGifPreviewVC* preview)
    : context_(context), state_(std::move(state)), preview_(preview) {
    state_->frames.resize(std::min<std::size_t>(state_->frames.size(), state_->selection.size()));
    viewWillAppear();
}

QRect MagicGifPicSetVC::thumbnailRect(int i) { return {5 + 105 * (i % 3), 8 + 105 * (i / 3), 100, 100}; }

int MagicGifPicSetVC::contentHeight(int n) { return 105 * ((n - 1) / 3) + 112; }

void MagicGifPicSetVC::viewWillAppear() {
    shown_.assign(state_->frames.size(), false);
    for (std::size_t i = 0; i < shown_.size(); ++i) shown_[i] = state_->selection[i] == 1;
    for (std::size_t i = 0; i < thumbs_.size(); ++i)
        if (thumbs_[i]) thumbs_[i]->setChecked(shown_[i]);
    updateCountLabel();
}

bool MagicGifPicSetVC::isSelected(int i) const {
    return i >= 0 && i < static_cast<int>(shown_.size()) && shown_[static_cast<std::size_t>(i)];
}

void MagicGifPicSetVC::toggle(int i) {
    if (i < 0 || i >= static_cast<int>(shown_.size())) return;
    shown_[static_cast<std::size_t>(i)] = !shown_[static_cast<std::size_t>(i)];
    if (i < static_cast<int>(thumbs_.size()) && thumbs_[static_cast<std::size_t>(i)])
        thumbs_[static_cast<std::size_t>(i)]->setChecked(shown_[static_cast<std::size_t>(i)]);
    updateCountLabel();
}

QString MagicGifPicSetVC::countLabelText() const {
    return QString::number(std::count(shown_.begin(), shown_.end(), true));
}

void MagicGifPicSetVC::updateCountLabel() {
    if (countLabel_) countLabel_->setText(countLabelText());
}

void MagicGifPicSetVC::doneAction() {
    std::vector<QImage> chosen;
    for (std::size_t i = 0; i < shown_.size(); ++i)
        if (shown_[i]) chosen.push_back(state_->frames[i]);
    if (chosen.size() < 2) {
        context_.platform.alerts->showAlert(QStringLiteral("NuvatGIF"), tr("请至少选择2张图片"), {QStringLiteral("OK")});
        return;
    }
    for (std::size_t i = 0; i < shown_.size(); ++i) state_->selection[i] = shown_[i] ? 1 : 0;
    context_.data.addOpenImageTimes();
    if (preview_) preview_->updateImageArray(std::move(chosen));
    goBack();
}

namespace {
// A frame thumbnail whose overlay (a tick on a veil) shows while it is selected.
class Thumb final : public QToolButton {
public:
    Thumb(const QImage& image, int orientation, QWidget* parent) : QToolButton(parent) {
        image_ = uprightFrame(image, orientation);
        setCheckable(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.drawImage(rect(), image_);
        if (!isChecked()) return;
        p.fillRect(rect(), QColor(255, 107, 90, 70));
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::white, nvui::px(3)));
        const double s = width() / 100.0;
        p.drawPolyline(QPolygonF({QPointF(70 * s, 80 * s), QPointF(78 * s, 88 * s), QPointF(92 * s, 72 * s)}));
    }

private:
    QImage image_;
};
}  // namespace

QWidget* MagicGifPicSetVC::loadView() {
    auto* frame = new NVScreenFrame(tr("选择图片"), [this] { back(); });
    frame->navBar()->setRightButton(tr("完成"), QStringLiteral("doneAction"), [this] { doneAction(); });
    auto* scroll = new QScrollArea(frame->content());
    scroll->setGeometry(nvui::ptRect(0, 0, 320, frame->contentHeightPoints() - 30));
    scroll->setFrameShape(QFrame::NoFrame);
    auto* grid = new QWidget;
    const int n = static_cast<int>(state_->frames.size());
    grid->resize(nvui::px(320), nvui::px(contentHeight(n)));
    for (int i = 0; i < n; ++i) {
        auto* t = new Thumb(state_->frames[static_cast<std::size_t>(i)], context_.magicState.picOrientation, grid);
        const QRect r = thumbnailRect(i);
        t->setGeometry(nvui::ptRect(r.x(), r.y(), r.width(), r.height()));
        nvui::setAccessible(t, tr("第%1张").arg(i + 1), QStringLiteral("ToggleImageView"));
        QObject::connect(t, &QToolButton::clicked, t, [this, i] { toggle(i); });
        thumbs_.push_back(t);
    }
    scroll->setWidget(grid);
    countLabel_ = new QLabel(frame->content());
    countLabel_->setGeometry(nvui::ptRect(0, frame->contentHeightPoints() - 28, 320, 24));
    countLabel_->setAlignment(Qt::AlignCenter);
    nvui::setAccessible(countLabel_, tr("已选张数"), QStringLiteral("countLabel"));
    viewWillAppear();
    return frame;
}

}  // namespace nvapp::magic
