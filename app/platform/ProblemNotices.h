#pragma once
// Problems in the window as well as on standard error. While it lives, the program's warning
// and error lines (a damaged settings file set aside, a file that could not be written) are
// written to standard error as before and shown as notices by the attached presenter. Lines
// may come from any thread; they reach the presenter on the main thread. Lines logged before a
// presenter is attached wait for it.

#include <QString>
#include <memory>

namespace nvapp {

class AlertPresenter;

class ProblemNotices {
public:
    ProblemNotices();   // becomes the log's sink
    ~ProblemNotices();  // gives the log back to standard error
    ProblemNotices(const ProblemNotices&) = delete;
    ProblemNotices& operator=(const ProblemNotices&) = delete;

    // The presenter to show notices from now on (null: keep them until one is attached).
    void attach(AlertPresenter* presenter);
    // Shows one problem (main thread).
    void report(const QString& line);

    // The notice text of a logged line.
    static QString noticeText(const QString& line);

private:
    struct State;
    std::shared_ptr<State> state_;
};

}  // namespace nvapp
