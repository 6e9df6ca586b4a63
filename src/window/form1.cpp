#include "form1.h"

#include "alignment/calibration_sheet.h"
#include "alignment_dialog.h"
#include "form_stock/form_batch.h"
#include "form_stock_dialogs.h"
#include "installation.h"
#include "layout/page_one.h"
#include "layout/page_two.h"
#include "page_preview.h"
#include "picture_source_dialog.h"
#include "platform/auto_label.h"
#include "platform/date_picker.h"
#include "platform/desktop.h"
#include "platform/error_guard.h"
#include "platform/labeled_edit.h"
#include "platform/link_label.h"
#include "platform/picture_control.h"
#include "platform/picture_file.h"
#include "platform/print_spooler.h"
#include "platform/qt_conversions.h"
#include "policy/figures.h"
#include "policy/policy_period.h"
#include "printing/page_painter.h"
#include "printing/print_job.h"
#include "refusal_text.h"
#include "register/policy_record.h"
#include "register/print_time.h"
#include "register/register_csv.h"
#include "register_store/connection/register_calls.h"
#include "register_store/journal/register_delivery.h"
#include "register_store/journal/register_journal.h"
#include "register_store/schema/sort_index_making.h"
#include "register_store/stock/form_stock_calls.h"
#include "register_window.h"
#include "scan_alignment_dialog.h"
#include "shared_form_picture.h"
#include "sheet_detection/calibration_sheet_reader.h"
#include "stock_report_window.h"
#include "texts/scan_texts.h"
#ifdef NOTARY_HAVE_SANE
#include "scanning/sane_scanner.h"
#endif
#include "texts/language_texts.h"
#include "texts/messages.h"
#include "texts/stock_texts.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDateTime>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QSettings>
#include <QStringListModel>
#include <QSysInfo>
#include <QTimer>
#include <QUuid>

#include <stdexcept>

TForm1* Form1 = nullptr;

namespace {

// Whether the office keeps forms, as the register last said, beside the register's settings.
const QString kKeepsStockKey = QStringLiteral("KeepsStock");

// How long page one waits to hear whether an office that kept no forms keeps them now: a local
// or office server answers in milliseconds.
constexpr std::chrono::milliseconds kStockCheckWithin{150};

// A step of the journal's before page one is sent; one it cannot take stops the print, saying why.
template <typename Step> void InJournal(const TRegisterJournal& journal, const Step& step) {
    try {
        step();
    } catch (const TRegisterError& e) {
        throw std::runtime_error(
            ToQString(Messages().JournalUnavailable)
                .arg(QDir::toNativeSeparators(journal.Path()), QString::fromUtf8(e.what()))
                .toStdString());
    }
}

} // namespace

TForm1::TForm1(TDesktop& desktop)
    : desktop_(desktop), formPicture_(std::make_unique<TFormPictureFile>()) {
    CreateControls();
    SetTabOrder();
    RunGuarded(desktop_, this, [this] { FormCreate(); });
    ConnectHandlers();
    RunGuarded(desktop_, this, [this] { OpenRegister(); });
}

// The dialog goes before the printer it points to.
TForm1::~TForm1() {
    delete PrintDialog1;
}

// Nothing here waits for the register: its calls and the delivery of what is printed run on
// threads of their own. A journal that cannot be opened, or settings that name no register, are
// said once; printing page one then refuses, as the policy would go unrecorded, and without
// settings the register's and the forms' menus are not offered.
void TForm1::OpenRegister() {
    TRegisterConnection connection;
    try {
        connection = RegisterConnectionFromSettings();
    } catch (const TRegisterSettingRefused& e) {
        journalProblem_ = QString::fromUtf8(e.what());
        N7->setEnabled(false);
        N8->menuAction()->setEnabled(false);
        throw;
    }
    register_ = std::make_unique<TRegisterCalls>(connection);
    stock_ = std::make_unique<TFormStockCalls>(*register_);
    if (connection.Driver == u"QPSQL") {
        formPicture_ = std::make_unique<TSharedFormPicture>(*register_);
    }
    NotaryCompleter = new QCompleter(new QStringListModel(this), this);
    NotaryCompleter->setCaseSensitivity(Qt::CaseInsensitive);
    NotaryCompleter->setFilterMode(Qt::MatchContains);
    NotaryCompleter->setModelSorting(QCompleter::UnsortedModel);
    LabeledEdit4->setCompleter(NotaryCompleter);
    connect(NotaryCompleter, qOverload<const QString&>(&QCompleter::activated), this,
            [this](const QString& name) {
                RunGuarded(desktop_, this, [this, name] { NotaryPicked(name); });
            });
    connect(LabeledEdit4, &QLineEdit::textEdited, this, &TForm1::RefreshNotaryNames);
    RefreshNotaryNames();
    try {
        journal_ = std::make_unique<TRegisterJournal>(TRegisterJournal::DefaultPath());
    } catch (const TRegisterError& e) {
        journalProblem_ = QString::fromUtf8(e.what());
        throw;
    }
    delivery_ = std::make_unique<TRegisterDelivery>(*journal_, connection);
    delivery_->Changed = [this] { ShowBacklog(); };
    delivery_->OnDelivered = [this] { RefreshNotaryNames(); };
    sortIndexes_ = std::make_unique<TSortIndexMaking>(connection);
    upgradeLook_ = new QTimer(this);
    upgradeLook_->setInterval(250);
    connect(upgradeLook_, &QTimer::timeout, this, &TForm1::ShowBacklog);
    register_->UpgradeChanged = [this] { ShowBacklog(); };
    // What was said last is what holds until the register answers now.
    keepsStock_ = RegisterSettings().value(kKeepsStockKey, false).toBool();
    stock_->KeepsStockLater([this](bool keeps) { RememberKeepsStock(keeps); });
    RunGuarded(desktop_, this, [this] { AskAboutUnfinishedPrints(); });
    ShowBacklog();
}

void TForm1::RememberKeepsStock(bool keeps) {
    keepsStock_ = keeps;
    RegisterSettings().setValue(kKeepsStockKey, keeps);
}

void TForm1::DeliverBeforeClosing() {
    if (delivery_) {
        delivery_->DeliverWithin(std::chrono::seconds(3));
    }
}

// Only about what a program no longer running left: a page another window is printing now is
// that window's to record.
void TForm1::AskAboutUnfinishedPrints() {
    for (const TJournalEntry& entry : journal_->AbandonedEntries()) {
        const TPolicyRecord& r = entry.Record;
        const QString question =
            ToQString(Messages().UnfinishedPrint)
                .arg(QString::fromStdString(ShortLocalTime(r.PrintedAtUtc, LocalUtcOffsets())),
                     ToQString(r.Printer), ToQString(r.NotaryName), ToQString(r.PremiumDisplay));
        if (desktop_.Ask(this, question)) {
            journal_->Printed(entry.Seq);
        } else {
            journal_->Forget(entry.Seq);
        }
    }
    journal_->ReleaseAbandonedClaims();
    delivery_->Wake();
}

void TForm1::ShowBacklog() {
    TJournalBacklog backlog;
    try {
        backlog = delivery_->Backlog();
    } catch (const TRegisterError& e) {
        RegisterBacklog->setText(
            ToQString(Messages().JournalUnavailable)
                .arg(QDir::toNativeSeparators(journal_->Path()), QString::fromUtf8(e.what())));
        return;
    }
    if (const std::optional<TUpgradeProgress> upgrade = register_->Upgrade()) {
        RegisterBacklog->setText(UpgradeText(*upgrade));
        RegisterBacklog->setToolTip(ToQString(Messages().RegisterUpgradingNote));
        if (!upgradeLook_->isActive()) {
            upgradeLook_->start();
        }
        return;
    }
    upgradeLook_->stop();
    QStringList problems;
    if (!delivery_->Problem().isEmpty()) {
        problems << ToQString(Messages().DeliveryProblem)
                        .arg(register_->Connection().Name(), delivery_->Problem());
    }
    if (backlog.SetAside > 0) {
        problems << ToQString(Messages().JournalSetAside)
                        .arg(backlog.SetAside)
                        .arg(QDir::toNativeSeparators(journal_->Path()));
    }
    for (const TRefusedEntry& refused : backlog.Refused) {
        problems << ToQString(Messages().DeliveryRefused)
                        .arg(register_->Connection().Name(),
                             QString::fromStdString(
                                 ShortLocalTime(refused.PrintedAtUtc, LocalUtcOffsets())),
                             ToQString(refused.NotaryName), refused.Reason,
                             QDir::toNativeSeparators(journal_->Path()));
    }
    RegisterBacklog->setToolTip(problems.join(u'\n'));
    if (backlog.Count == 0) {
        if (backlog.Refused.empty()) {
            RegisterBacklog->clear();
        } else {
            RegisterBacklog->setText(
                ToQString(Messages().DeliveryRefusedCount).arg(backlog.Refused.size()));
        }
        return;
    }
    RegisterBacklog->setText(
        ToQString(Messages().DeliveryBacklog)
            .arg(backlog.Count)
            .arg(QString::fromStdString(ShortLocalTime(backlog.OldestUtc, LocalUtcOffsets()))));
}

// The names holding what is typed, asked of the register's small table of notaries as the
// operator types and offered when they come; the list the completer had stays meanwhile.
void TForm1::RefreshNotaryNames() {
    const QString typed = LabeledEdit4->text();
    register_->NotaryNamesLater(
        ToU16(typed), kNotaryNamesOffered, [this, typed](const std::vector<std::u16string>& found) {
            QStringList names;
            for (const std::u16string& name : found) {
                names << ToQString(name);
            }
            static_cast<QStringListModel*>(NotaryCompleter->model())->setStringList(names);
            if (LabeledEdit4->hasFocus() && LabeledEdit4->text() == typed && !names.isEmpty()) {
                NotaryCompleter->complete();
            }
        });
}

// The requisites of the notary's latest policy come with the name; like any edit of the two
// fields, this leaves the figures as they are.
void TForm1::NotaryPicked(const QString& name) {
    if (const auto latest = register_->LatestOf(ToU16(name))) {
        LabeledEdit5->SetText(ToQString(latest->NotaryRequisites));
    }
}

void TForm1::BeginRecord(TPrintingRecord& printing, const TPageOneInput& page,
                         const QPrinter& printer, const std::optional<TClaimedForm>& form,
                         const std::string& uid) {
    if (!journal_) {
        throw std::runtime_error(journalProblem_.toStdString());
    }
    const TPolicyInput input = ReadPolicyInput();
    TPolicyRecord record{
        .Uid = uid,
        .PrintedAtUtc = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString(),
        .Operator = ToU16(OperatorName()),
        .Workstation = ToU16(QSysInfo::machineHostName()),
        .Printer = ToU16(PrinterShownName(printer)),
        .Language = input.Language,
        .BaseAmountText = input.BaseAmountText,
        .TariffText = input.TariffText,
        .Territory = input.Territory,
        .Term = input.Term,
        .StartDate = page.StartDate,
        .EndDate = page.EndDate,
        .IssueDate = page.IssueDate,
        .NotaryName = page.NotaryName,
        .NotaryRequisites = page.NotaryRequisites,
        .SumDisplay = page.SumDisplay,
        .PremiumDisplay = page.PremiumDisplay,
        .InsurerNameLine = page.InsurerNameLine,
        .InsurerAddressLine = page.InsurerAddressLine,
    };
    if (form) {
        record.FormSeries = form->Series;
        record.FormNumber = FormNumberText(form->Number);
    }
    InJournal(*journal_, [&] { printing.Begin(record); });
}

bool TForm1::TakeForm(std::optional<TClaimedForm>& claimed, const std::string& uid) {
    // An office known to keep forms prints only on a form claimed from its stock: a register that
    // cannot give one stops the print. One that kept none when last asked is asked again, briefly,
    // so that there a server that stopped answering does not hold up the print; a register that
    // left a call unanswered is not waited for again until it answers one.
    if (!keepsStock_) {
        if (!register_->Answering()) {
            stock_->KeepsStockLater([this](bool keeps) { RememberKeepsStock(keeps); });
            return true;
        }
        try {
            RememberKeepsStock(stock_->KeepsStock(kStockCheckWithin));
        } catch (const TRegisterError&) {
            return true;
        }
        if (!keepsStock_) {
            return true;
        }
    }
    const TLanguage language = SelectedLanguage();
    for (;;) {
        const std::vector<std::u16string> series = stock_->SeriesInStock();
        TFormNumberDialog dialog(
            this, language, series,
            seriesInUse_.empty() && !series.empty() ? series.front() : seriesInUse_,
            [this](const std::u16string& s) { return stock_->NextInStock(s); });
        if (!desktop_.ExecDialog(dialog)) {
            return false;
        }
        const std::u16string chosen = dialog.SeriesChosen();
        try {
            const TFormNumber typed = ReadFormNumber(dialog.NumberTyped());
            // Noted first: a program that ends before its page is recorded leaves the form to
            // go back at the next start.
            InJournal(*journal_, [&] { journal_->Claiming({uid, chosen, typed}); });
            try {
                claimed =
                    TClaimedForm{chosen, stock_->Claim(chosen, typed, desktop_.Today(), uid), uid};
            } catch (const TStockError&) {
                journal_->ClaimRefused(uid);
                throw;
            } catch (...) {
                // Not answered in time, or not known to be done: the form may be this policy's
                // all the same, and goes back once the register answers.
                journal_->ReleaseClaim(uid);
                delivery_->Wake();
                throw;
            }
            seriesInUse_ = chosen;
            lastForm_ = claimed;
            return true;
        } catch (const TStockError& e) {
            // The form offered, gone meanwhile to another workstation: the next is offered.
            const bool offeredTaken =
                dialog.Offered() && ParseFormNumber(dialog.NumberTyped()) &&
                ParseFormNumber(dialog.NumberTyped())->Value == dialog.Offered()->Value;
            desktop_.ShowMessage(
                this, offeredTaken
                          ? ToQString(FormatText(StockTexts(language).TakenMeanwhile,
                                                 {chosen, FormNumberText(*dialog.Offered())}))
                          : QString::fromUtf8(e.what()));
        }
    }
}

void TForm1::N9Click() {
    TReceiveDialog dialog(this, desktop_, SelectedLanguage(), desktop_.Today());
    dialog.OnConfirm([this, &dialog] {
        TFormBatch batch =
            ReadBatch(ToU16(dialog.Series->text()), ToU16(dialog.First->text()),
                      ToU16(dialog.Last->text()), ToYearMonthDay(dialog.ReceivedOn->date()),
                      ToU16(dialog.DeliveryNote->text()), ToU16(dialog.ReceivedBy->text()));
        stock_->Receive(batch);
    });
    if (desktop_.ExecDialog(dialog)) {
        RememberKeepsStock(true);
    }
}

void TForm1::N10Click() {
    TWriteOffDialog dialog(this, desktop_, SelectedLanguage(), desktop_.Today(),
                           lastForm_ ? lastForm_->Series : std::u16string(),
                           lastForm_ ? FormNumberText(lastForm_->Number) : std::u16string());
    dialog.OnConfirm([this, &dialog] {
        TFormStockCalls& stock = *stock_;
        const TClaimedForm form{Trimmed(ToU16(dialog.Series->text())),
                                ReadFormNumber(ToU16(dialog.Number->text()))};
        switch (dialog.Kind->currentIndex()) {
        case 0:
            stock.MarkSpoiled(form, ToU16(dialog.Reason->text()), desktop_.Today());
            break;
        case 1:
            stock.MarkLost(form, ToYearMonthDay(dialog.LostOn->date()));
            break;
        default:
            stock.WriteAct(form, ToU16(dialog.ActNumber->text()),
                           ToYearMonthDay(dialog.ActDate->date()));
            break;
        }
    });
    desktop_.ExecDialog(dialog);
}

void TForm1::N11Click() {
    TStockReportWindow window(this, *stock_, desktop_, SelectedLanguage(), desktop_.Today());
    desktop_.ExecDialog(window);
}

void TForm1::N7Click() {
    TRegisterWindow window(this, *register_, desktop_, SelectedLanguage());
    if (desktop_.ExecDialog(window)) {
        if (const auto record = window.Current()) {
            OpenRecord(*record);
        }
    }
}

void TForm1::OpenRecord(const TPolicyRecord& record) {
    if (const std::u16string outside = ValuesOutsideTheirLists(record, SelectedLanguage());
        !outside.empty()) {
        throw std::runtime_error(ToQString(RegisterTexts(SelectedLanguage()).OutsideTheListsMessage)
                                     .arg(ToQString(outside))
                                     .toStdString());
    }
    ComboBox2->setCurrentIndex(static_cast<int>(record.Language));
    ComboBox2Change();
    LabeledEdit9->SetText(ToQString(record.BaseAmountText));
    LabeledEdit2->SetText(ToQString(record.TariffText));
    ComboBox1->setCurrentIndex(static_cast<int>(record.Territory));
    // The start date sets the term back to one year; the recorded term follows it.
    DateTimePicker1->setDate(ToQDate(record.StartDate));
    ComboBox3->setCurrentIndex(static_cast<int>(record.Term));
    SetEndDate(TermMonths(record.Term));
    DateTimePicker3->setDate(ToQDate(record.IssueDate));
    LabeledEdit4->SetText(ToQString(record.NotaryName));
    LabeledEdit5->SetText(ToQString(record.NotaryRequisites));
    Button3Click();
    const QString sum = Label13->text();
    const QString premium = Label15->text();
    if (!SameFigure(ToU16(sum), record.SumDisplay) ||
        !SameFigure(ToU16(premium), record.PremiumDisplay)) {
        desktop_.ShowMessage(this, ToQString(RegisterTexts(SelectedLanguage()).FiguresDifferMessage)
                                       .arg(ToQString(record.SumDisplay),
                                            ToQString(record.PremiumDisplay), sum, premium));
    }
}

void TForm1::ConnectHandlers() {
    const auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this, [this, handler] {
            RunGuarded(desktop_, this, [this, handler] { (this->*handler)(); });
        });
    };
    on(ComboBox2, &QComboBox::activated, &TForm1::ComboBox2Change);
    on(ComboBox3, &QComboBox::activated, &TForm1::ComboBox3Change);
    on(ComboBox1, &QComboBox::activated, &TForm1::ComboBox1Change);
    on(DateTimePicker1, &QDateEdit::dateChanged, &TForm1::DateTimePicker1Change);
    on(LabeledEdit9, &QLineEdit::textChanged, &TForm1::LabeledEdit9Change);
    on(LabeledEdit2, &QLineEdit::textChanged, &TForm1::LabeledEdit2Change);
    on(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    on(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    on(Label1, &TLinkLabel::clicked, &TForm1::Label1Click);
    on(Label4, &TLinkLabel::clicked, &TForm1::Label4Click);
    on(Label9, &TLinkLabel::clicked, &TForm1::Label9Click);
    on(Label10, &TLinkLabel::clicked, &TForm1::Label10Click);
    on(Label11, &TLinkLabel::clicked, &TForm1::Label11Click);
    on(N1, &QAction::triggered, &TForm1::N1Click);
    on(N3, &QAction::triggered, &TForm1::N3Click);
    on(N4, &QAction::triggered, &TForm1::N4Click);
    on(N5, &QAction::triggered, &TForm1::N5Click);
    on(N6, &QAction::triggered, &TForm1::N6Click);
    on(N12, &QAction::triggered, &TForm1::N12Click);
    on(N13, &QAction::triggered, &TForm1::N13Click);
    on(N7, &QAction::triggered, &TForm1::N7Click);
    on(N9, &QAction::triggered, &TForm1::N9Click);
    on(N10, &QAction::triggered, &TForm1::N10Click);
    on(N11, &QAction::triggered, &TForm1::N11Click);
}

// No handler is connected yet, so the order of the writes shows nowhere but in the result.
void TForm1::FormCreate() {
    InsurerNameLine = installation::InsurerNameLine;
    InsurerAddressLine = installation::InsurerAddressLine;

    const TOpeningDates dates = OpeningDates(desktop_.Today());
    DateTimePicker1->setDate(ToQDate(dates.Start));
    DateTimePicker2->setDate(ToQDate(dates.End));
    DateTimePicker3->setDate(ToQDate(dates.Issue));

    ComboBox2->clear();
    for (const auto item : kFixedTexts.LanguageItems) {
        ComboBox2->addItem(ToQString(item));
    }
    ComboBox2->setCurrentIndex(static_cast<int>(TLanguage::Uzbek));
    LabeledEdit9->SetText(QStringLiteral("223000"));

    ApplyLanguage(TLanguage::Uzbek);
    // Until Uzbek is chosen again in the list, the premium caption reads as it always has.
    SetLabelCaption(*Label14, ToQString(kOpeningPremiumCaption));
    Label16->hide();
    Label17->hide();
    SetPrintButtonsVisible(false);
}

void TForm1::ApplyLanguage(TLanguage language) {
    SetMessageLanguage(language);
    qtTranslations_.Use(language);
    MakePrintDialog();
    if (delivery_) {
        ShowBacklog();
    }
    const TLanguageTexts& texts = LanguageTexts(language);
    SetControlCaption(*Label20, *ComboBox3, ToQString(texts.TermCaption));
    FillTermList(language);
    LabeledEdit9->SetLabelText(ToQString(texts.BaseAmountCaption));
    SetLabelCaption(*Label5, ToQString(texts.PeriodCaption));
    SetControlCaption(*Label6, *DateTimePicker1, ToQString(texts.StartDateCaption));
    SetControlCaption(*Label7, *DateTimePicker2, ToQString(texts.EndDateCaption));
    SetControlCaption(*Label8, *DateTimePicker3, ToQString(texts.IssueDateCaption));
    for (TDatePicker* picker : {DateTimePicker1, DateTimePicker2, DateTimePicker3}) {
        picker->SetNotTakenMessage(ToQString(texts.DateNotTakenMessage));
    }
    LabeledEdit4->SetLabelText(ToQString(texts.NotaryNameCaption));
    LabeledEdit5->SetLabelText(ToQString(texts.RequisitesCaption));
    SetControlCaption(*Label18, *ComboBox1, ToQString(texts.TerritoryCaption));
    ComboBox1->clear();
    for (const auto item : texts.TerritoryItems) {
        ComboBox1->addItem(ToQString(item));
    }
    ComboBox1->setCurrentIndex(-1);
    SetLabelCaption(*Label12, ToQString(texts.SumCaption));
    SetLabelCaption(*Label14, ToQString(texts.PremiumCaption));
    ClearFigures();
    Button1->setText(ToQString(texts.PrintPageOneCaption));
    Button2->setText(ToQString(texts.PrintPageTwoCaption));
    Button3->setText(ToQString(texts.CalculateCaption));
    const TPrinterTexts& printerTexts = PrinterTexts(language);
    N2->setTitle(ToQString(printerTexts.Menu));
    N3->setText(ToQString(printerTexts.AlignmentItem));
    N4->setText(ToQString(printerTexts.CalibrationItem));
    N5->setText(ToQString(printerTexts.PreviewPageOneItem));
    N6->setText(ToQString(printerTexts.PreviewPageTwoItem));
    const TScanTexts& scanTexts = ScanTexts(language);
    N12->setText(ToQString(scanTexts.FormPictureItem));
    N13->setText(ToQString(scanTexts.ScanAlignmentItem));
    N7->setText(ToQString(RegisterTexts(language).MenuItem));
    const TStockTexts& stockTexts = StockTexts(language);
    N8->setTitle(ToQString(stockTexts.Menu));
    N9->setText(ToQString(stockTexts.ReceiveItem));
    N10->setText(ToQString(stockTexts.WriteOffItem));
    N11->setText(ToQString(stockTexts.ReportItem));
}

void TForm1::ComboBox2Change() {
    SetPrintButtonsVisible(false);
    ApplyLanguage(SelectedLanguage());
    // The term list is back at one year; the end date follows it.
    SetEndDate(TermMonths(TPolicyTerm::OneYear));
}

void TForm1::ComboBox3Change() {
    ClearFigures();
    SetPrintButtonsVisible(false);
    SetEndDate(TermMonths(SelectedTerm()));
}

void TForm1::DateTimePicker1Change() {
    const bool termWasOneYear = SelectedTerm() == TPolicyTerm::OneYear;
    SetEndDate(TermMonths(TPolicyTerm::OneYear));
    FillTermList(SelectedLanguage());
    // Figures of a shorter term would otherwise print beside a one-year period.
    if (!termWasOneYear) {
        ClearFigures();
        SetPrintButtonsVisible(false);
    }
}

void TForm1::LabeledEdit9Change() {
    NormalizeNumberField(*LabeledEdit9);
}

void TForm1::LabeledEdit2Change() {
    NormalizeNumberField(*LabeledEdit2);
}

void TForm1::ComboBox1Change() {
    ClearFigures();
    SetPrintButtonsVisible(false);
}

void TForm1::Button3Click() {
    TPolicyInput input = ReadPolicyInput();
    const std::u16string typedTariff = input.TariffText;
    const std::vector<std::u16string> problems =
        ValidatePolicyInput(input, desktop_.FormatSettings());
    if (input.TariffText != typedTariff) {
        LabeledEdit2->SetText(ToQString(input.TariffText));
    }
    if (!problems.empty()) {
        desktop_.ShowMessage(this, ToQString(ValidationMessage(problems)));
        return;
    }
    const TPolicyFigures figures = CalculateFigures(ReadPolicyInput(), desktop_.FormatSettings());
    SetLabelCaption(*Label13, ToQString(figures.SumDisplay));
    SetLabelCaption(*Label15, ToQString(figures.PremiumDisplay));
    SetLabelCaption(*Label16, ToQString(figures.SumPlain));
    SetLabelCaption(*Label17, ToQString(figures.PremiumPlain));
    figuresThousandSeparator_ = figures.ThousandSeparator;
    SetPrintButtonsVisible(true);
}

// The preview's Print comes here too, so the button's own guard is checked here.
void TForm1::Button1Click() {
    if (!FiguresShown()) {
        return;
    }
    const TPageOneInput page = ReadPageOne();
    // The name and requisites may have grown since they were calculated.
    if (const std::vector<std::u16string> problems =
            TextLengthProblems(page.NotaryName, page.NotaryRequisites, SelectedLanguage());
        !problems.empty()) {
        desktop_.ShowMessage(this, ToQString(ValidationMessage(problems)));
        return;
    }
    const TPageLayout layout = BuildPageOne(page);
    if (!journal_) {
        throw std::runtime_error(journalProblem_.toStdString());
    }
    TPrintingRecord printing(*journal_);
    // The policy's id in every register, and on the form claimed for it.
    const std::string uid = QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString();
    std::optional<TClaimedForm> form;
    bool sent = false;
    try {
        ::PrintPageImage(layout, QStringLiteral("vedovezi1.bmp"), desktop_, this, *PrintDialog1,
                         alignments_,
                         {.BeforeSending =
                              [this, &layout, &page, &printing, &form,
                               &uid](const QPrinter& printer, const TPageTransform& transform) {
                                  if (!AskAboutTextsPastTheEdge(layout, printer, transform) ||
                                      !TakeForm(form, uid)) {
                                      return false;
                                  }
                                  BeginRecord(printing, page, printer, form, uid);
                                  return true;
                              },
                          .OnAccepted =
                              [this, &printing, &sent](const QPrinter&) {
                                  sent = true;
                                  try {
                                      printing.Printed();
                                  } catch (const TRegisterError& e) {
                                      throw std::runtime_error(ToQString(Messages().NotInRegister)
                                                                   .arg(QString::fromUtf8(e.what()))
                                                                   .toStdString());
                                  }
                                  delivery_->Wake();
                              }});
    } catch (...) {
        if (!sent) {
            RunGuarded(desktop_, this,
                       [this, &printing, &form, &uid] { GiveBackUnprinted(printing, form, uid); });
        }
        throw;
    }
}

void TForm1::GiveBackUnprinted(TPrintingRecord& printing, const std::optional<TClaimedForm>& form,
                               const std::string& uid) {
    if (form) {
        journal_->ReleaseClaim(uid);
        try {
            stock_->Release(*form);
            journal_->Released(uid);
        } catch (const TStockError&) {
            // Held for none of this claim's: nothing to give back.
            journal_->Released(uid);
        } catch (const TRegisterError&) {
            delivery_->Wake();
        }
    }
    printing.Forget();
}

TPageOneInput TForm1::ReadPageOne() const {
    return {
        .NotaryName = ToU16(LabeledEdit4->text()),
        .NotaryRequisites = ToU16(LabeledEdit5->text()),
        .SumDisplay = ToU16(Label13->text()),
        .PremiumDisplay = ToU16(Label15->text()),
        .FiguresThousandSeparator = figuresThousandSeparator_,
        .StartDate = ToYearMonthDay(DateTimePicker1->date()),
        .EndDate = ToYearMonthDay(DateTimePicker2->date()),
        .IssueDate = ToYearMonthDay(DateTimePicker3->date()),
        .InsurerNameLine = InsurerNameLine,
        .InsurerAddressLine = InsurerAddressLine,
    };
}

void TForm1::Button2Click() {
    if (!FiguresShown()) {
        return;
    }
    PrintPageImage(PageTwoLayout(), QStringLiteral("vedovezi2.bmp"));
}

TPageLayout TForm1::PageTwoLayout() const {
    return BuildPageTwo(ToYearMonthDay(DateTimePicker3->date()), {Image2->Bytes()});
}

void TForm1::PrintPageImage(const TPageLayout& layout, const QString& fileName) {
    ::PrintPageImage(layout, fileName, desktop_, this, *PrintDialog1, alignments_);
}

// Named for the printer the operator chose and its alignment, before the page is sent to it: the
// form is not spent unless the operator says so.
bool TForm1::AskAboutTextsPastTheEdge(const TPageLayout& pageOne, const QPrinter& printer,
                                      const TPageTransform& transform) {
    const std::vector<std::size_t> past =
        TextsPastPrintableArea(pageOne, transform, PrintableArea(printer));
    if (past.empty()) {
        return true;
    }
    const TPrinterTexts& texts = PrinterTexts(SelectedLanguage());
    QStringList fields;
    for (const std::size_t i : past) {
        fields << ToQString(texts.PageOneFields.at(i));
    }
    return desktop_.Ask(this, ToQString(texts.RunsPastEdgeMessage).arg(fields.join(u", ")));
}

void TForm1::N3Click() {
    QStringList printers = QPrinterInfo::availablePrinterNames();
    const QString current = AlignmentKey(*PrintDialog1->printer());
    if (!current.isEmpty()) {
        printers.removeAll(current);
        printers.prepend(current);
    }
    TAlignmentDialog dialog(this, PrinterTexts(SelectedLanguage()), printers, alignments_);
    if (desktop_.ExecDialog(dialog)) {
        alignments_.Save(dialog.Printer->currentText(), dialog.Alignment());
    }
}

void TForm1::N4Click() {
    PrintPageImage(BuildCalibrationSheet(), QStringLiteral("vedovezi1.bmp"));
}

void TForm1::N5Click() {
    const TPageLayout layout = BuildPageOne(ReadPageOne());
    if (Preview(true, layout)) {
        Button1Click();
    }
}

void TForm1::N6Click() {
    if (Preview(false, PageTwoLayout())) {
        Button2Click();
    }
}

bool TForm1::Preview(bool pageOne, const TPageLayout& layout) {
    const TPrinterTexts& texts = PrinterTexts(SelectedLanguage());
    const QPrinter& printer = *PrintDialog1->printer();
    // Page one is shown over the office's form, where there is a picture of it.
    const QImage form = pageOne ? QImage::fromData(formPicture_->Load()) : QImage();
    TPagePreview preview(this,
                         ToQString(pageOne ? texts.PreviewPageOneTitle : texts.PreviewPageTwoTitle),
                         ToQString(texts.PrintButton), ToQString(texts.CloseButton), printer,
                         layout, CurrentAlignment(printer, alignments_, desktop_, this), form,
                         ToQString(ScanTexts(SelectedLanguage()).SaveFormOriginButton));
    preview.OnSaveFormOrigin = [this](const TFormOrigin& origin) {
        RunGuarded(desktop_, this, [this, origin] {
            alignments_.SaveFormOrigin(origin);
            desktop_.ShowMessage(this, ToQString(ScanTexts(SelectedLanguage()).FormOriginSaved)
                                           .arg(QLocale().toString(origin.XMm, 'f', 1),
                                                QLocale().toString(origin.YMm, 'f', 1)));
        });
    };
    // Its Print prints only what the page's button would.
    preview.Print->setEnabled(FiguresShown());
    return desktop_.ExecDialog(preview);
}

std::optional<TGreyPicture> TForm1::AskForPicture(const QString& title) {
    const TScanTexts& texts = ScanTexts(SelectedLanguage());
    try {
#ifdef NOTARY_HAVE_SANE
        const TSaneSession sane;
        QStringList scanners;
        for (const std::string& name : sane.Scanners()) {
            scanners << QString::fromStdString(name);
        }
#else
        const QStringList scanners;
#endif
        TPictureSourceDialog source(this, texts, title, scanners);
        if (!desktop_.ExecDialog(source)) {
            return std::nullopt;
        }
#ifdef NOTARY_HAVE_SANE
        if (source.ScanChosen()) {
            return sane.Scan(source.Scanner->currentText().toStdString());
        }
#endif
        const QString file = desktop_.OpenFileName(
            this, ToQString(texts.PictureFilesFilter) +
                      QStringLiteral(" (*.png *.jpg *.jpeg *.tif *.tiff *.pdf)"));
        if (file.isEmpty()) {
            return std::nullopt;
        }
        return ReadPictureFile(file);
    } catch (const TMeasurementRefused& e) {
        throw std::runtime_error(RefusalText(SelectedLanguage(), e).toStdString());
#ifdef NOTARY_HAVE_SANE
    } catch (const TScanError& e) {
        const QString scanner = QString::fromStdString(e.Scanner);
        throw std::runtime_error(
            (e.Kind == TScanError::TKind::Busy ? ToQString(texts.ScannerBusy).arg(scanner)
             : e.Kind == TScanError::TKind::Gone
                 ? ToQString(texts.ScannerGone).arg(scanner)
                 : ToQString(texts.ScanFailed).arg(scanner, QString::fromStdString(e.Status)))
                .toStdString());
#endif
    }
}

// The form's picture straightened to the A4 sheet at a scale the preview shows it well at.
void TForm1::N12Click() {
    constexpr double kFormPictureDpi = 150;
    const TScanTexts& texts = ScanTexts(SelectedLanguage());
    const std::optional<TGreyPicture> picture = AskForPicture(ToQString(texts.FormPictureTitle));
    if (!picture) {
        return;
    }
    try {
        formPicture_->Save(PngBytes(StraightenSheet(*picture, kFormPictureDpi)));
    } catch (const TMeasurementRefused& e) {
        throw std::runtime_error(RefusalText(SelectedLanguage(), e).toStdString());
    }
    desktop_.ShowMessage(this, ToQString(texts.FormPictureSaved));
}

void TForm1::N13Click() {
    const TScanTexts& texts = ScanTexts(SelectedLanguage());
    const std::optional<TGreyPicture> picture = AskForPicture(ToQString(texts.ScanAlignmentTitle));
    if (!picture) {
        return;
    }
    TPagePlacement measured;
    try {
        measured = MeasureCalibrationSheet(*picture);
    } catch (const TMeasurementRefused& e) {
        throw std::runtime_error(RefusalText(SelectedLanguage(), e).toStdString());
    }
    QStringList printers = QPrinterInfo::availablePrinterNames();
    const QString current = AlignmentKey(*PrintDialog1->printer());
    if (!current.isEmpty()) {
        printers.removeAll(current);
        printers.prepend(current);
    }
    TScanAlignmentDialog dialog(this, texts, printers, alignments_, measured);
    if (!desktop_.ExecDialog(dialog)) {
        return;
    }
    if (dialog.ReferenceChosen()) {
        const TFormOrigin origin{measured.CornerXMm, measured.CornerYMm};
        alignments_.SaveFormOrigin(origin);
        desktop_.ShowMessage(this, ToQString(texts.FormOriginSaved)
                                       .arg(QLocale().toString(origin.XMm, 'f', 1),
                                            QLocale().toString(origin.YMm, 'f', 1)));
    } else if (dialog.Alignment()) {
        alignments_.Save(dialog.Printer->currentText(), *dialog.Alignment());
    }
}

void TForm1::Label1Click() {
    desktop_.OpenUrl(ToQString(installation::DeveloperAddress));
}

void TForm1::Label4Click() {
    desktop_.OpenUrl(ToQString(installation::WebSiteAddress));
}

void TForm1::Label9Click() {
    desktop_.OpenUrl(ToQString(installation::ChannelAddress));
}

void TForm1::Label10Click() {
    desktop_.OpenUrl(ToQString(installation::BotAddress));
}

void TForm1::Label11Click() {
    desktop_.OpenUrl(ToQString(installation::DialogueBotAddress));
}

void TForm1::N1Click() {
    close();
}

TPolicyInput TForm1::ReadPolicyInput() const {
    return {
        .Language = SelectedLanguage(),
        .BaseAmountText = ToU16(LabeledEdit9->text()),
        .TariffText = ToU16(LabeledEdit2->text()),
        .TerritoryText = ToU16(ComboBox1->currentText()),
        .Territory = static_cast<TTerritory>(ComboBox1->currentIndex()),
        .Term = SelectedTerm(),
        .StartDate = ToYearMonthDay(DateTimePicker1->date()),
        .EndDate = ToYearMonthDay(DateTimePicker2->date()),
        .IssueDate = ToYearMonthDay(DateTimePicker3->date()),
        .NotaryName = ToU16(LabeledEdit4->text()),
        .NotaryRequisites = ToU16(LabeledEdit5->text()),
    };
}

// Two writes, each of which may run this again nested inside it for the text as it then
// stands; the caret goes back where the user left it between them.
void TForm1::NormalizeNumberField(TLabeledEdit& field) {
    const int caret = field.hasSelectedText() ? field.selectionStart() : field.cursorPosition();
    const std::u16string replaced =
        ReplaceDecimalSeparators(ToU16(field.text()), desktop_.FormatSettings().DecimalSeparator);
    field.SetText(ToQString(replaced));
    field.setCursorPosition(caret);
    field.SetText(ToQString(RemoveSpaces(replaced)));
    ClearFigures();
    SetPrintButtonsVisible(false);
}

void TForm1::FillTermList(TLanguage language) {
    ComboBox3->clear();
    for (const auto item : LanguageTexts(language).TermItems) {
        ComboBox3->addItem(ToQString(item));
    }
    ComboBox3->setCurrentIndex(static_cast<int>(TPolicyTerm::OneYear));
}

void TForm1::ClearFigures() {
    SetLabelCaption(*Label13, QString());
    SetLabelCaption(*Label15, QString());
    SetLabelCaption(*Label16, QString());
    SetLabelCaption(*Label17, QString());
}

void TForm1::SetPrintButtonsVisible(bool visible) {
    Button1->setVisible(visible);
    Button2->setVisible(visible);
    // Page one's preview is offered only while page one can be printed.
    N5->setEnabled(visible);
}

bool TForm1::FiguresShown() const {
    return !Button1->isHidden();
}

TLanguage TForm1::SelectedLanguage() const {
    return static_cast<TLanguage>(ComboBox2->currentIndex());
}

TPolicyTerm TForm1::SelectedTerm() const {
    return static_cast<TPolicyTerm>(ComboBox3->currentIndex());
}

void TForm1::SetEndDate(int months) {
    DateTimePicker2->setDate(
        ToQDate(PolicyEndDate(ToYearMonthDay(DateTimePicker1->date()), months)));
}
