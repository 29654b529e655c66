#pragma once

#include "list/TransferPlan.h"
#include "list/TransferRequest.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QDialog>

class Handover;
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
// numbering, a list of the copies written into the folder.
class PlanDialog : public QDialog {
    Q_OBJECT

public:
    // Plans again for other choices. It looks at the folder, which may not answer, so it runs
    // on a thread of its own.
    using Replan = std::function<std::shared_ptr<TransferPlan>(const TransferRequest& request)>;

    // `plan` is the plan before any choice (a TransferRequest as it starts), whose problems
    // the dialog lists.
    PlanDialog(QWidget* parent, std::shared_ptr<TransferPlan> plan, std::string folder,
               Replan replan, std::string listName);

    // Shows the dialog modally: the user's answer, or nothing when the transfer is not to go
    // ahead.
    std::optional<TransferRequest> ask();
    // The plan for the choices as they stand, once it is made.
    std::shared_ptr<TransferPlan> plan() const { return plan_; }
    // Whether the plan for the choices as they stand is being made; nothing can be copied
    // meanwhile.
    bool isPlanning() const { return planning_; }

    // What the dialog shows.
    QString summary() const;
    QString problems() const;
    bool mayCopy() const;

    // While set, called with each dialog once it is open and shows the plan for its first
    // choices, inside its modal loop: tests answer for the user through it.
    using OpenHook = std::function<void(PlanDialog&)>;
    static void setOpenHook(OpenHook hook);

    // Copies, unless the list is to be written under a name that cannot hold it.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build(const std::string& listName);
    TransferRequest answer() const;
    // Plans for the choices as they stand, and shows that plan once it is made.
    void refresh();
    void showPlan(std::shared_ptr<TransferPlan> plan);
    // Runs the open hook once the dialog is open and shows a plan.
    void announceOnceReady();

    std::shared_ptr<TransferPlan> plan_;
    std::string folder_;
    Replan replan_;
    std::shared_ptr<Handover> handover_;
    // Only the plan for the last choices counts.
    int replans_ = 0;
    bool planning_ = false;
    bool opened_ = false;
    bool announced_ = false;
    // The problems before any choice of what to do with them, which the dialog lists.
    std::vector<std::string> problemLines_;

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
