#pragma once

#include "list/TransferJob.h"

#include <functional>
#include <string>

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// The plan of a transfer, shown before anything is copied: how many files and bytes go
// into the folder and whether they fit; the names and sizes that its file system cannot
// take, and names that several files take; and the choices: what to do with those files,
// numbering, a list of the copies written into the folder. It answers the transfer's
// questions (see TransferJob::Calls::ask): a choice that changes the plan is answered
// PlanAgain, and Copy waits for the plan that the transfer then makes on its thread; Copy goes
// with the choices as they stand, and Cancel, Escape or closing gives the plan up.
class PlanDialog : public QDialog {
    Q_OBJECT

public:
    using Answer = std::function<void(const PlanAnswer& answer)>;

    // For a transfer into `folder`; a list written there is proposed as `listName`.
    PlanDialog(QWidget* parent, std::string folder, const std::string& listName);

    // Takes the transfer's question: shows its plan when it was made for the choices as they
    // stand, and answers through `answer` once the user chose, or at once when the choices
    // changed meanwhile. The first question's plan, made before any choice, gives the
    // problems that the dialog lists.
    void ask(const PlanQuestion& question, Answer answer);
    // Whether the plan for the choices as they stand is still to come; nothing can be copied
    // meanwhile.
    bool isPlanning() const { return planning_; }

    // What the dialog shows.
    QString summary() const;
    QString problems() const;
    bool mayCopy() const;

    // While set, called with each dialog once it is open and shows the plan for its first
    // choices: tests answer for the user through it.
    using OpenHook = std::function<void(PlanDialog&)>;
    static void setOpenHook(OpenHook hook);

    // Copies, unless the list is to be written under a name that cannot hold it.
    void accept() override;
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build(const std::string& listName);
    TransferRequest choices() const;
    void listProblems(const TransferPlan& plan);
    // Shows the plan asked about if it is the plan for the choices as they stand; else has
    // the transfer plan again, unless it is planning already.
    void settle();
    void showPlan(const TransferPlan& plan);
    void reply(PlanAnswer::Kind kind);
    // Runs the open hook once the dialog is open and shows a plan.
    void announceOnceReady();

    std::string folder_;
    PlanQuestion asked_;
    // The transfer waits for it; empty while the transfer plans.
    Answer answer_;
    bool planning_ = true;
    bool opened_ = false;
    bool announced_ = false;

    QLabel* summary_ = nullptr;
    QPlainTextEdit* problems_ = nullptr;
    QRadioButton* replace_ = nullptr;
    QRadioButton* skip_ = nullptr;
    QCheckBox* number_ = nullptr;
    QCheckBox* writeList_ = nullptr;
    QLineEdit* listName_ = nullptr;
    QComboBox* listEncoding_ = nullptr;
    QCheckBox* verify_ = nullptr;
    QPushButton* copy_ = nullptr;
};
