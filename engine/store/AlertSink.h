#pragma once
// Where the engine's simple alerts go. The desktop application installs a sink that shows a
// modal dialog with the title, the message and the one button; without one, alerts are printed
// to standard error as "title: message".

#include <memory>
#include <string>

class AlertSink {
public:
    virtual ~AlertSink() = default;
    virtual void showAlert(const std::string& title, const std::string& message, const std::string& button) = 0;
};

// Prints "title: message" on standard error.
class StderrAlertSink : public AlertSink {
public:
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override;
};

// Replaces the process-wide sink (null restores the standard-error sink). Thread-safe.
void setAlertSink(std::shared_ptr<AlertSink> sink);
std::shared_ptr<AlertSink> alertSink();
