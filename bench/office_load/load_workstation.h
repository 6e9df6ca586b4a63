#pragma once

#include "load_figures.h"
#include "register_store/connection/register_calls.h"
#include "register_store/journal/register_delivery.h"
#include "register_store/journal/register_journal.h"
#include "register_store/stock/form_stock_calls.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <deque>
#include <string>

// What one workstation of the office load does: its number (which names its operator and
// computer), how many policies it issues on forms of which series, where its figures go, and how
// long it may take at most.
struct TWorkstationPlan {
    int Number = 0;
    int Policies = 0;
    std::u16string Series;
    QString FiguresPath;
    std::chrono::seconds Limit{300};
};

// A workstation without its window, issuing policies one after another as fast as the register
// lets it, through the program's own code: the form offered is the next in stock, noted in the
// journal before it is claimed; the record is made as page one makes it, kept as being printed
// and marked printed (no page goes to a printer); the journal's delivery takes it into the
// register. A claim the register does not answer is given back through the journal and the
// print pressed again, as the operator would; a form another workstation took meanwhile makes
// the next one offered. Once every policy is in the register and no form waits to go back, or the
// limit is reached, it writes its figures and ends the event loop: 0 when it got through.
class TLoadWorkstation : public QObject {
  public:
    TLoadWorkstation(TWorkstationPlan plan, const TRegisterConnection& connection,
                     const QString& journalPath);

    void Start();

  private:
    void IssueNext();
    // What came of one try: a policy printed, the next form to be offered at once (the one
    // offered went to another workstation), or the print to be pressed again after a while (the
    // register did not answer).
    enum class TTry { Printed, OfferNext, PressAgain };
    TTry IssueOne();
    void NoteDelivered();
    void FinishWhenSettled();
    void Finish(bool complete);

    TWorkstationPlan plan_;
    TRegisterJournal journal_;
    TRegisterCalls calls_;
    TFormStockCalls stock_;
    TRegisterDelivery delivery_;
    TWorkstationFigures figures_;
    // The uid of the policy being printed, from the print pressed until it is printed or the
    // register leaves its claim unanswered: as the print's, kept while the next form is offered.
    std::string uid_;
    // The policies printed and not yet heard to be in the register, in the order printed, which
    // is the order the delivery takes them in.
    std::deque<std::size_t> waiting_;
    QTimer limit_;
    bool finished_ = false;
};
