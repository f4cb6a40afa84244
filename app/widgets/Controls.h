#pragma once
// Our own controls, painted with QPainter and laid out in points (see Ui.h). Callbacks are plain
// functions so the controls need no meta-object code.

#include <QAbstractButton>
#include <QColor>
#include <QStringList>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "app/widgets/Art.h"

namespace nvapp {

// A home-screen entry: a rounded card with a glyph, a title and an optional caption.
class NVImageButton : public QAbstractButton {
public:
    enum class Style { Card, Tile, Wide };
    NVImageButton(Style style, nvart::Glyph glyph, QColor tint, const QString& title, const QString& caption,
                  QWidget* parent = nullptr);
    void setGlyph(nvart::Glyph glyph) { glyph_ = glyph; update(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    Style style_;
    nvart::Glyph glyph_;
    QColor tint_;
    QString caption_;
};

// A top bar 44 points high with a title, a back button ("返回") and an optional text button at
// the right end.
class NVNavBar : public QWidget {
    Q_OBJECT

public:
    NVNavBar(const QString& title, std::function<void()> onBack, QWidget* parent = nullptr);
    QAbstractButton* backButton() const { return back_; }
    void setTitle(const QString& title);
    QString title() const { return title_; }
    // Adds (or replaces) the right-hand button; `description` is its accessible description
    // (the action it runs). Returns the button.
    QAbstractButton* setRightButton(const QString& text, const QString& description, std::function<void()> onClick);
    QAbstractButton* rightButton() const { return right_; }

    static constexpr double kHeight = 44;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QString title_;
    QAbstractButton* back_;
    QAbstractButton* right_ = nullptr;
};

// A progress bar from 0 to 1.
class NVProgressView : public QWidget {
public:
    explicit NVProgressView(QWidget* parent = nullptr);
    void setProgress(double p);  // clamped to 0..1
    double progress() const { return progress_; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    double progress_ = 0;
};

// A spinning activity indicator.
class NVActivityIndicator : public QWidget {
public:
    explicit NVActivityIndicator(QWidget* parent = nullptr);
    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return timer_.isActive(); }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer timer_;
    int phase_ = 0;
};

// A slider with its own drawn track and knob; value from minimum to maximum.
class NVSlider : public QWidget {
public:
    explicit NVSlider(QWidget* parent = nullptr);
    void setRange(float minimum, float maximum);
    void setValue(float v);  // clamped; does not call onValueChanged
    float value() const { return value_; }
    float minimum() const { return min_; }
    float maximum() const { return max_; }
    std::function<void(float)> onValueChanged;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;

private:
    void setFromX(double x);
    QRectF track() const;
    float min_ = 0, max_ = 1, value_ = 0;
};

// A segmented control: one of several labelled segments is selected.
class NVGUISegmentedControl : public QWidget {
public:
    explicit NVGUISegmentedControl(const QStringList& items, QWidget* parent = nullptr);
    int selectedSegmentIndex() const { return selected_; }
    void setSelectedSegmentIndex(int index);  // -1 clears; does not call onValueChanged
    int numberOfSegments() const { return static_cast<int>(items_.size()); }
    std::function<void(int)> onValueChanged;

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent*) override;

private:
    QStringList items_;
    int selected_ = 0;
};

}  // namespace nvapp
