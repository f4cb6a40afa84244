#pragma once
// Panels shown over a screen: the confirm panel (NVAlertView), the progress panel
// (NVProgressHud) and the message alert used for standard and system alerts (NVMessageAlert),
// with the alert presenter that shows them over the window.

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>

#include "app/platform/Alerts.h"

class QLabel;
class QTimer;

namespace nvapp {

class NVActivityIndicator;
class NVProgressView;

// Covers its parent, dims it, and centres a white panel.
class NVOverlay : public QWidget {
    Q_OBJECT

public:
    explicit NVOverlay(QWidget* over);
    QWidget* panel() const { return panel_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent*) override;
    // Lays the panel out at the given height in points (width 270 points).
    void setPanelHeight(double points);

private:
    QWidget* panel_;
    double panelHeight_ = 140;
};

// initWithTitle:cancelButton:okButton:. The pressed button goes to buttonClicked (0 cancel,
// 1 OK); the panel then removes itself.
class NVAlertView : public NVOverlay {
    Q_OBJECT

public:
    NVAlertView(QWidget* over, const QString& title, const QString& cancelButton, const QString& okButton);
    std::function<void(NVAlertView*, int)> buttonClicked;
    void press(int index);
    QPushButton* button(int index) const { return index == 0 ? cancel_ : ok_; }
    QString title() const;

private:
    QLabel* title_;
    QPushButton* cancel_;
    QPushButton* ok_;
    bool answered_ = false;
};

// Title, progress bar, activity indicator and one button in cancel ("取消") or OK ("确定") mode.
// The button calls onCancel or onOk, then hides the panel.
class NVProgressHud : public NVOverlay {
    Q_OBJECT

public:
    NVProgressHud(QWidget* over, const QString& title);
    std::function<void(NVProgressHud*)> onCancel;  // the delegate's cancel:
    std::function<void(NVProgressHud*)> onOk;      // the delegate's nvprogressHub:clickedOnOk:

    void setTitle(const QString& title);
    QString title() const;
    void setProgress(double p);
    double progress() const;
    void showProgress(bool show);
    void showActivity();
    void hideActivity();
    void changeButtonToCancel();
    void changeButtonToOK();
    void setButtonTitle(const QString& title);
    void showButton();
    void hideButton();
    void show();
    void hide();
    // Hides and deletes the panel.
    void close();

    bool isOkMode() const { return okMode_; }
    QPushButton* button() const { return button_; }
    bool isActivityShown() const;
    bool isProgressShown() const;
    void pressButton();

private:
    QLabel* title_;
    NVProgressView* bar_;
    NVActivityIndicator* activity_;
    QPushButton* button_;
    bool okMode_ = false;
};

// A message with one or two buttons, for alerts of fixed text.
class NVMessageAlert : public NVOverlay {
    Q_OBJECT

public:
    NVMessageAlert(QWidget* over, const QString& title, const QString& message, const QStringList& buttons,
                   std::function<void(int)> done);
    void press(int index);

private:
    std::function<void(int)> done_;
    bool answered_ = false;
};

// A strip across the top of its parent with one message. It blocks nothing below it and goes
// after kShownMs or at a click; a new message replaces the one shown.
class NVNoticeBanner : public QWidget {
public:
    explicit NVNoticeBanner(QWidget* over);
    void showMessage(const QString& message);
    QString message() const;
    static constexpr int kShownMs = 8000;

protected:
    void mousePressEvent(QMouseEvent*) override;
    void paintEvent(QPaintEvent*) override;

private:
    QLabel* label_;
    QTimer* timer_;
};

// Shows alerts over a widget (the window's content), and notices in a banner at its top.
class WidgetAlertPresenter final : public AlertPresenter {
public:
    explicit WidgetAlertPresenter(QWidget* over) : over_(over) {}
    void showAlert(const QString& title, const QString& message, const QStringList& buttons,
                   std::function<void(int)> done) override;
    void showNotice(const QString& message) override;
    NVMessageAlert* current() const { return current_; }
    NVNoticeBanner* banner() const { return banner_; }

private:
    QPointer<QWidget> over_;
    QPointer<NVMessageAlert> current_;
    QPointer<NVNoticeBanner> banner_;
};

}  // namespace nvapp
