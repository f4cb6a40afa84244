#pragma once
// The magic editor: the composed frames turned upright, with an effect, a speed and an order;
// "done" writes the GIF (150 x 200 / 180 x 240, turned for a landscape burst) into the library
// and opens the save screen.

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <optional>
#include <vector>

#include "app/flow/JobRunner.h"
#include "app/shell/Navigation.h"
#include "engine/flow/EditChoices.h"

class QLabel;

namespace nvapp {
struct AppContext;
class NVProgressHud;
}  // namespace nvapp

namespace nvapp::magic {

class MagicStylizeVC final : public Screen {
    Q_DECLARE_TR_FUNCTIONS(MagicStylizeVC)

public:
    MagicStylizeVC(AppContext& context, std::vector<QImage> composed);
    QString screenName() const override { return QStringLiteral("MagicStylizeVC"); }

    void selectedItem(int effect);
    void timeSliderChanged(float speed);
    void changeOrder(int tag);
    void doneAction();
    void back();
    void cancel();

    const std::vector<QImage>& rotatedImageArray() const { return rotatedImageArray_; }
    QSize outputSize() const;
    int librarySize() const { return outputSize().width(); }
    bool isWriting() const { return runner_.pendingJobs() > 0; }
    const QString& libraryName() const { return libraryName_; }
    nv::flow::FrameOrder order() const { return order_; }
    int effect() const { return effect_; }
    // Set when the last write failed.
    const QString& lastError() const { return lastError_; }

protected:
    QWidget* loadView() override;

private:
    void openSaveScreen();
    void refreshPreview();

    AppContext& context_;
    std::vector<QImage> rotatedImageArray_;
    int effect_ = 0;
    float speed_ = 0.75f;
    bool speedChanged_ = false;
    nv::flow::FrameOrder order_ = nv::flow::FrameOrder::Forward;
    bool changedSinceWrite_ = true;
    QString libraryName_;
    QString lastError_;
    flow::JobRunner runner_{QStringLiteral("magic-gif")};
    QPointer<NVProgressHud> hud_;
    QPointer<QLabel> preview_;
};

}  // namespace nvapp::magic
