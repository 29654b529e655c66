#pragma once

#include "list/TransferPlan.h"
#include "list/TransferRequest.h"

#include <functional>
#include <memory>
#include <optional>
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
// numbering, a list of the copies written into the folder.
class PlanDialog : public QDialog {
    Q_OBJECT

public:
    // Plans again for other choices.
    using Replan = std::function<std::shared_ptr<TransferPlan>(const TransferRequest& request)>;

    PlanDialog(QWidget* parent, std::shared_ptr<TransferPlan> plan, std::string folder,
               Replan replan, std::string listName);

    // Shows the dialog modally: the user's answer, or nothing when the transfer is not to go
    // ahead.
    std::optional<TransferRequest> ask();
    // The plan for the choices as they stand.
    std::shared_ptr<TransferPlan> plan() const { return plan_; }

    // What the dialog shows.
    QString summary() const;
    QString problems() const;
    bool mayCopy() const;

    // While set, called with each dialog once it is open, inside its modal loop: tests answer
    // for the user through it.
    using OpenHook = std::function<void(PlanDialog&)>;
    static void setOpenHook(OpenHook hook);

    // Copies, unless the list is to be written under a name that cannot hold it.
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build(const std::string& listName);
    TransferRequest answer() const;
    // The plan and what the dialog shows, for the choices as they stand.
    void refresh();

    std::shared_ptr<TransferPlan> plan_;
    std::string folder_;
    Replan replan_;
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
