#include "form1.h"

#include "alignment/calibration_sheet.h"
#include "alignment_dialog.h"
#include "backup_now.h"
#include "form_stock_dialogs.h"
#include "form_stock_menu.h"
#include "installation.h"
#include "issuing/register_session.h"
#include "layout/page_one.h"
#include "layout/page_two.h"
#include "monthly_report_window.h"
#include "page_preview.h"
#include "picture_asking.h"
#include "platform/auto_label.h"
#include "platform/date_picker.h"
#include "platform/desktop.h"
#include "platform/error_guard.h"
#include "platform/labeled_edit.h"
#include "platform/link_label.h"
#include "platform/picture_control.h"
#include "platform/picture_file.h"
#include "platform/qt_conversions.h"
#include "policy/figures.h"
#include "policy/policy_period.h"
#include "printing/page_painter.h"
#include "printing/print_job.h"
#include "refusal_text.h"
#include "register/policy_record.h"
#include "register/register_csv.h"
#include "register_store/connection/acting_user.h"
#include "register_store/connection/register_calls.h"
#include "register_store/journal/register_journal.h"
#include "register_window.h"
#include "renewals/renewal_due.h"
#include "renewals_window.h"
#include "scan_alignment_dialog.h"
#include "sealing/policy_check.h"
#include "sealing/seal_files.h"
#include "sealing/seal_settings.h"
#include "shared_form_picture.h"
#include "sheet_detection/calibration_sheet_reader.h"
#include "stock_report_window.h"
#include "texts/backup_texts.h"
#include "texts/language_texts.h"
#include "texts/messages.h"
#include "texts/monthly_texts.h"
#include "texts/renewal_texts.h"
#include "texts/scan_texts.h"
#include "texts/seal_texts.h"
#include "texts/stock_texts.h"

#include <QAction>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QStringListModel>
#include <QSysInfo>

#include <stdexcept>

TForm1* Form1 = nullptr;

TForm1::TForm1(TDesktop& desktop)
    : desktop_(desktop), formPicture_(std::make_unique<TFormPictureFile>()),
      session_(std::make_unique<TRegisterSession>(desktop, this)),
      issuing_(std::make_unique<TPolicyIssuing>(
          *session_, desktop, this,
          [this](const std::vector<std::u16string>& series, const std::u16string& shownFirst,
                 const TNextInStock& nextInStock) {
              return AskForForm(series, shownFirst, nextInStock);
          })) {
    CreateControls();
    SetTabOrder();
    RunGuarded(desktop_, this, [this] { FormCreate(); });
    ConnectHandlers();
    RunGuarded(desktop_, this, [this] { OpenRegister(); });
    RunGuarded(desktop_, this, [this] { AskForSealCertificate(); });
}

// Where the office seals its policies, a workstation that has no certificate yet asks for one.
void TForm1::AskForSealCertificate() {
    if (const std::optional<QString> request = MakeSealRequestIfDue(ActingUser().Workstation)) {
        desktop_.ShowMessage(this, ToQString(SealTexts(SelectedLanguage()).RequestMade)
                                       .arg(QDir::toNativeSeparators(*request)));
    }
}

// The dialog goes before the printer it points to.
TForm1::~TForm1() {
    // Leaving this to Qt would be too late: members such as printer_ are destroyed before the base
    // class deletes its child widgets. Deleting a null pointer is harmless, so a dialog that was
    // not made is no special case.
    delete PrintDialog1;
}

// A journal that cannot be opened, or settings that name no register, are said once; printing
// page one then refuses, as the policy would go unrecorded, and without settings the register's
// and the forms' menus are not offered.
void TForm1::OpenRegister() {
    try {
        session_->OpenRegister();
    } catch (const TRegisterSettingRefused&) {
        RegisterMenu->menuAction()->setEnabled(false);
        RegisterItem->setEnabled(false);
        RenewalsItem->setEnabled(false);
        MonthlyReportItem->setEnabled(false);
        BackupItem->setEnabled(false);
        FormStockMenu->menuAction()->setEnabled(false);
        throw;
    }
    if (session_->Register().Connection().Driver == u"QPSQL") {
        formPicture_ = std::make_unique<TSharedFormPicture>(session_->Register());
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
    session_->BacklogChanged = [this] { ShowBacklog(); };
    // A record taken may be a renewal, or the later policy of a notary due.
    session_->RecordsDelivered = [this] {
        RefreshNotaryNames();
        AskRenewalsDue();
    };
    AskRenewalsDue();
    session_->OpenJournal(TRegisterJournal::DefaultPath());
    ShowBacklog();
}

void TForm1::AskRenewalsDue() {
    session_->Register().RenewalsDueCountLater(RenewalPeriod(desktop_.Today(), kRenewalDaysFirst),
                                               [this](std::size_t count) {
                                                   renewalsDue_ = count;
                                                   ShowRenewalsDue();
                                               });
}

void TForm1::ShowRenewalsDue() {
    RenewalsDue->setText(renewalsDue_ ? ToQString(RenewalsDueLabel(
                                            SelectedLanguage(), kRenewalDaysFirst, *renewalsDue_))
                                      : QString());
    FitMenuCorner();
}

void TForm1::DeliverBeforeClosing() {
    session_->DeliverBeforeClosing();
}

void TForm1::BackUpBeforeClosing() {
    session_->BackUpBeforeClosing();
}

void TForm1::BackupClick() {
    BackUpNow(this, desktop_, SelectedLanguage(), session_->Register().Connection());
}

void TForm1::ShowBacklog() {
    const TBacklogShown shown = session_->Backlog();
    RegisterBacklog->setText(shown.Text);
    if (shown.ToolTip) {
        RegisterBacklog->setToolTip(*shown.ToolTip);
    }
    FitMenuCorner();
}

// The menu bar measures its corner when it is set: the labels' texts change its width.
void TForm1::FitMenuCorner() {
    MainMenu1->setCornerWidget(MainMenu1->cornerWidget(Qt::TopRightCorner), Qt::TopRightCorner);
}

// The names holding what is typed, asked of the register's small table of notaries as the
// operator types and offered when they come; the list the completer had stays meanwhile.
void TForm1::RefreshNotaryNames() {
    const QString typed = LabeledEdit4->text();
    // The typed text is captured by value because the answer comes later, when the field may hold
    // something else.
    session_->Register().NotaryNamesLater(
        ToU16(typed), kNotaryNamesOffered, [this, typed](const std::vector<std::u16string>& found) {
            QStringList names;
            for (const std::u16string& name : found) {
                names << ToQString(name);
            }
            // The cast relies on OpenRegister having given the completer a QStringListModel;
            // change both places together.
            static_cast<QStringListModel*>(NotaryCompleter->model())->setStringList(names);
            // The list is opened only for the text it was asked for: an answer for "Iv" that
            // arrives when the field holds "Iva", or after the focus has moved on, pops up
            // nothing. The explicit complete() is needed because the completer reacted to the
            // keystroke before these names were there.
            if (LabeledEdit4->hasFocus() && LabeledEdit4->text() == typed && !names.isEmpty()) {
                NotaryCompleter->complete();
            }
        });
}

// The requisites of the notary's latest policy come with the name; like any edit of the two
// fields, this leaves the figures as they are.
void TForm1::NotaryPicked(const QString& name) {
    // A name without an earlier policy leaves the requisites already typed untouched.
    if (const auto latest = session_->Register().LatestOf(ToU16(name))) {
        LabeledEdit5->SetText(ToQString(latest->NotaryRequisites));
    }
}

std::optional<TFormChoice> TForm1::AskForForm(const std::vector<std::u16string>& series,
                                              const std::u16string& shownFirst,
                                              const TNextInStock& nextInStock) {
    TFormNumberDialog dialog(this, SelectedLanguage(), series, shownFirst, nextInStock);
    if (!desktop_.ExecDialog(dialog)) {
        return std::nullopt;
    }
    return TFormChoice{dialog.SeriesChosen(), dialog.NumberTyped(), dialog.Offered()};
}

void TForm1::ReceiveFormsClick() {
    // The setting is switched on only after a batch has really been received; a cancelled dialog
    // leaves it as it was.
    if (ReceiveForms(this, desktop_, SelectedLanguage(), session_->Stock())) {
        session_->RememberKeepsStock(true);
    }
}

void TForm1::WriteOffFormClick() {
    WriteOffForm(this, desktop_, SelectedLanguage(), session_->Stock(), issuing_->LastForm());
}

void TForm1::StockReportClick() {
    TStockReportWindow window(this, session_->Stock(), desktop_, SelectedLanguage(),
                              desktop_.Today());
    desktop_.ExecDialog(window);
}

void TForm1::RegisterWindowClick() {
    TRegisterWindow window(this, session_->Register(), desktop_, SelectedLanguage());
    if (desktop_.ExecDialog(window)) {
        // The record is fetched while the window object still exists. Accepting the window with no
        // current record opens nothing.
        if (const auto record = window.Current()) {
            OpenRecord(*record);
        }
    }
}

void TForm1::RenewalsClick() {
    TRenewalsWindow window(this, session_->Register(), desktop_, SelectedLanguage(),
                           desktop_.Today());
    if (desktop_.ExecDialog(window)) {
        if (const auto chosen = window.Chosen()) {
            Renew(*chosen);
        }
    }
}

void TForm1::MonthlyReportClick() {
    TMonthlyReportWindow window(this, session_->Register(), desktop_, SelectedLanguage(),
                                desktop_.Today());
    desktop_.ExecDialog(window);
}

void TForm1::Renew(const TPolicyRecord& old) {
    RefuseOutsideTheLists(old);
    const TPolicyRecord renewal = Renewal(old, desktop_.Today());
    FillEntries(renewal);
    Button3Click();
    renewing_ = TRenewing{old.Id, ToQString(old.NotaryName)};
}

void TForm1::OpenRecord(const TPolicyRecord& record) {
    RefuseOutsideTheLists(record);
    ComboBox2->setCurrentIndex(static_cast<int>(record.Language));
    ComboBox2Change();
    FillEntries(record);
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

void TForm1::RefuseOutsideTheLists(const TPolicyRecord& record) const {
    if (const std::u16string outside = ValuesOutsideTheirLists(record, SelectedLanguage());
        !outside.empty()) {
        throw std::runtime_error(ToQString(RegisterTexts(SelectedLanguage()).OutsideTheListsMessage)
                                     .arg(ToQString(outside))
                                     .toStdString());
    }
}

void TForm1::FillEntries(const TPolicyRecord& record) {
    // Another record's entries renew nothing.
    renewing_.reset();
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
    on(AlignmentItem, &QAction::triggered, &TForm1::AlignmentClick);
    on(CalibrationSheetItem, &QAction::triggered, &TForm1::PrintCalibrationSheetClick);
    on(PreviewPageOneItem, &QAction::triggered, &TForm1::PreviewPageOneClick);
    on(PreviewPageTwoItem, &QAction::triggered, &TForm1::PreviewPageTwoClick);
    on(FormPictureItem, &QAction::triggered, &TForm1::FormPictureClick);
    on(ScanAlignmentItem, &QAction::triggered, &TForm1::MeasureScanClick);
    on(RegisterItem, &QAction::triggered, &TForm1::RegisterWindowClick);
    on(RenewalsItem, &QAction::triggered, &TForm1::RenewalsClick);
    on(MonthlyReportItem, &QAction::triggered, &TForm1::MonthlyReportClick);
    on(BackupItem, &QAction::triggered, &TForm1::BackupClick);
    on(CheckPolicyItem, &QAction::triggered, &TForm1::CheckPolicyClick);
    on(ReceiveFormsItem, &QAction::triggered, &TForm1::ReceiveFormsClick);
    on(WriteOffItem, &QAction::triggered, &TForm1::WriteOffFormClick);
    on(StockReportItem, &QAction::triggered, &TForm1::StockReportClick);
}

// No handler is connected yet, so the order of the writes shows nowhere but in the result.
void TForm1::FormCreate() {
    InsurerNameLine = installation::InsurerNameLine;
    InsurerAddressLine = installation::InsurerAddressLine;

    const TOpeningDates dates = OpeningDates(desktop_.Today());
    DateTimePicker1->setDate(ToQDate(dates.Start));
    DateTimePicker2->setDate(ToQDate(dates.End));
    DateTimePicker3->setDate(ToQDate(dates.Issue));

    // The row number serves as the enum value: SelectedLanguage casts it back, so LanguageItems
    // must keep the order of TLanguage. The term and territory lists follow the same rule with
    // their own enums.
    ComboBox2->clear();
    for (const auto item : kFixedTexts.LanguageItems) {
        ComboBox2->addItem(ToQString(item));
    }
    ComboBox2->setCurrentIndex(static_cast<int>(TLanguage::Uzbek));
    LabeledEdit9->SetText(QStringLiteral("223000"));

    ApplyLanguage(TLanguage::Uzbek);
    // Until Uzbek is chosen again in the list, the premium caption reads as it always has.
    SetLabelCaption(*Label14, ToQString(kOpeningPremiumCaption));
    // These two labels receive the plain form of the figures in Button3Click but are not shown to
    // the operator.
    Label16->hide();
    Label17->hide();
    SetPrintButtonsVisible(false);
}

void TForm1::ApplyLanguage(TLanguage language) {
    SetMessageLanguage(language);
    qtTranslations_.Use(language);
    MakePrintDialog();
    if (session_->Delivering()) {
        ShowBacklog();
    }
    ShowRenewalsDue();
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
    PrinterMenu->setTitle(ToQString(printerTexts.Menu));
    AlignmentItem->setText(ToQString(printerTexts.AlignmentItem));
    CalibrationSheetItem->setText(ToQString(printerTexts.CalibrationItem));
    PreviewPageOneItem->setText(ToQString(printerTexts.PreviewPageOneItem));
    PreviewPageTwoItem->setText(ToQString(printerTexts.PreviewPageTwoItem));
    const TScanTexts& scanTexts = ScanTexts(language);
    FormPictureItem->setText(ToQString(scanTexts.FormPictureItem));
    ScanAlignmentItem->setText(ToQString(scanTexts.ScanAlignmentItem));
    RegisterMenu->setTitle(ToQString(RegisterTexts(language).MenuItem));
    const TBackupTexts& backupTexts = BackupTexts(language);
    RegisterItem->setText(ToQString(backupTexts.OpenRegisterItem));
    RenewalsItem->setText(ToQString(RenewalTexts(language).MenuItem));
    MonthlyReportItem->setText(ToQString(MonthlyTexts(language).MenuItem));
    BackupItem->setText(ToQString(backupTexts.BackupItem));
    CheckPolicyItem->setText(ToQString(SealTexts(language).CheckItem));
    const TStockTexts& stockTexts = StockTexts(language);
    FormStockMenu->setTitle(ToQString(stockTexts.Menu));
    ReceiveFormsItem->setText(ToQString(stockTexts.ReceiveItem));
    WriteOffItem->setText(ToQString(stockTexts.WriteOffItem));
    StockReportItem->setText(ToQString(stockTexts.ReportItem));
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
    // Read before FillTermList puts the list back at one year; asked afterwards, the answer would
    // be yes whatever the term had been. With a one-year term the figures and print buttons stay,
    // and only the period moves.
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
    // Validation may rewrite the tariff in the record it is given, and the new text is shown even
    // when other entries are refused. Writing it runs LabeledEdit2Change, which empties the
    // figures, so this has to come before the labels are filled.
    if (input.TariffText != typedTariff) {
        LabeledEdit2->SetText(ToQString(input.TariffText));
    }
    if (!problems.empty()) {
        desktop_.ShowMessage(this, ToQString(ValidationMessage(problems)));
        return;
    }
    // The controls are read again rather than input reused, as the tariff just written back may
    // have been normalized by its own handler.
    const TPolicyFigures figures = CalculateFigures(ReadPolicyInput(), desktop_.FormatSettings());
    SetLabelCaption(*Label13, ToQString(figures.SumDisplay));
    SetLabelCaption(*Label15, ToQString(figures.PremiumDisplay));
    SetLabelCaption(*Label16, ToQString(figures.SumPlain));
    SetLabelCaption(*Label17, ToQString(figures.PremiumPlain));
    // Kept beside the label texts because ReadPageOne passes both on: should the system's format
    // settings change before printing, the page still learns which separator these figures
    // contain.
    figuresThousandSeparator_ = figures.ThousandSeparator;
    // Last, because visible buttons are what tells the other methods that figures are present.
    SetPrintButtonsVisible(true);
}

// The preview's Print comes here too, so the button's own guard is checked here.
void TForm1::Button1Click() {
    if (!FiguresShown()) {
        return;
    }
    // A renewal is the same notary's: one whose name was typed over is a new policy.
    const std::int64_t renews =
        renewing_ && renewing_->NotaryName == LabeledEdit4->text() ? renewing_->Id : 0;
    if (issuing_->PrintPageOne({.Input = ReadPolicyInput(),
                                .Page = ReadPageOne(),
                                .Place = {.Operator = ToU16(OperatorName()),
                                          .Workstation = ToU16(QSysInfo::machineHostName())},
                                .RenewalOf = renews},
                               *PrintDialog1, alignments_) &&
        renews != 0) {
        renewing_.reset();
    }
}

// The figures are taken as text from the labels, not calculated again, so the page carries exactly
// what the operator saw. Before a calculation they are empty.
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
    // Page two does not pass through issuing_, so no form number is asked for it.
    PrintPageImage(PageTwoLayout(), QStringLiteral("vedovezi2.bmp"));
}

TPageLayout TForm1::PageTwoLayout() const {
    return BuildPageTwo(ToYearMonthDay(DateTimePicker3->date()), {Image2->Bytes()});
}

// The leading :: is needed: without it the name would find this two-argument member and not the
// free function that takes the desktop, dialog and alignments.
void TForm1::PrintPageImage(const TPageLayout& layout, const QString& fileName) {
    ::PrintPageImage(layout, fileName, desktop_, this, *PrintDialog1, alignments_);
}

QStringList TForm1::PrintersCurrentFirst() const {
    QStringList printers = QPrinterInfo::availablePrinterNames();
    const QString current = AlignmentKey(*PrintDialog1->printer());
    // Removing before prepending avoids a double entry: A, B, C with B current becomes B, A, C. A
    // current printer absent from the system's list is still put first, and an empty key leaves
    // the list as it came.
    if (!current.isEmpty()) {
        printers.removeAll(current);
        printers.prepend(current);
    }
    return printers;
}

void TForm1::SaveFormOrigin(const TFormOrigin& origin) {
    alignments_.SaveFormOrigin(origin);
    // Only the message is rounded: an XMm of 12.34 is shown as 12.3, with the locale's decimal
    // sign, while the origin is handed on to be saved unrounded.
    desktop_.ShowMessage(this, ToQString(ScanTexts(SelectedLanguage()).FormOriginSaved)
                                   .arg(QLocale().toString(origin.XMm, 'f', 1),
                                        QLocale().toString(origin.YMm, 'f', 1)));
}

void TForm1::AlignmentClick() {
    TAlignmentDialog dialog(this, PrinterTexts(SelectedLanguage()), PrintersCurrentFirst(),
                            alignments_);
    if (desktop_.ExecDialog(dialog)) {
        // Saved under the printer picked in the dialog, which need not be the one the print dialog
        // has.
        alignments_.Save(dialog.Printer->currentText(), dialog.Alignment());
    }
}

void TForm1::PrintCalibrationSheetClick() {
    // Does not ask FiguresShown, as the sheet holds nothing of a policy and can be printed at once
    // after start.
    PrintPageImage(BuildCalibrationSheet(), QStringLiteral("vedovezi1.bmp"));
}

void TForm1::PreviewPageOneClick() {
    const TPageLayout layout = BuildPageOne(ReadPageOne());
    // Printing goes through the button's handler, which reads the controls again and issues the
    // policy, so the preview is no way round the form number.
    if (Preview(true, layout)) {
        Button1Click();
    }
}

void TForm1::PreviewPageTwoClick() {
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
        RunGuarded(desktop_, this, [this, origin] { SaveFormOrigin(origin); });
    };
    // Where the office seals its policies, the seal's place is shown and moved there too.
    if (pageOne && HasSealCertificate()) {
        preview.ShowSeal(SavedSealPlacement(),
                         ToQString(SealTexts(SelectedLanguage()).SavePlaceButton));
        preview.OnSaveSealPlace = [this](const TSealPlacement& placement) {
            RunGuarded(desktop_, this, [placement] { SaveSealPlacement(placement); });
        };
    }
    // Its Print prints only what the page's button would.
    preview.Print->setEnabled(FiguresShown());
    return desktop_.ExecDialog(preview);
}

// The form's picture straightened to the A4 sheet at a scale the preview shows it well at.
void TForm1::FormPictureClick() {
    // At 150 dots an inch an A4 sheet of 210 by 297 mm comes to about 1240 by 1754 pixels.
    constexpr double kFormPictureDpi = 150;
    const TScanTexts& texts = ScanTexts(SelectedLanguage());
    const std::optional<TGreyPicture> picture =
        AskForPicture(desktop_, this, SelectedLanguage(), ToQString(texts.FormPictureTitle));
    if (!picture) {
        return;
    }
    try {
        // Straightening finishes before Save is called, so a refused picture leaves the one stored
        // earlier in place. The refusal is thrown on as text in the selected language for the
        // guard.
        formPicture_->Save(PngBytes(StraightenSheet(*picture, kFormPictureDpi)));
    } catch (const TMeasurementRefused& e) {
        throw std::runtime_error(RefusalText(SelectedLanguage(), e).toStdString());
    }
    desktop_.ShowMessage(this, ToQString(texts.FormPictureSaved));
}

// The register's record is looked up when the register answers; the seal is checked without it
// when it does not.
void TForm1::CheckPolicyClick() {
    const std::optional<TGreyPicture> picture = AskForPicture(
        desktop_, this, SelectedLanguage(), ToQString(SealTexts(SelectedLanguage()).CheckItem));
    if (!picture) {
        return;
    }
    const TPolicyCheck check = CheckPolicyPicture(
        *picture, [this](const std::string& uid) -> std::optional<TPolicyRecord> {
            if (!session_->HasRegister()) {
                return std::nullopt;
            }
            try {
                return session_->Register().ByUid(uid);
            } catch (const TRegisterError&) {
                return std::nullopt;
            }
        });
    desktop_.ShowMessage(this, PolicyCheckReport(check, SelectedLanguage()));
}

void TForm1::MeasureScanClick() {
    const TScanTexts& texts = ScanTexts(SelectedLanguage());
    const std::optional<TGreyPicture> picture =
        AskForPicture(desktop_, this, SelectedLanguage(), ToQString(texts.ScanAlignmentTitle));
    if (!picture) {
        return;
    }
    TPagePlacement measured;
    try {
        measured = MeasureCalibrationSheet(*picture);
    } catch (const TMeasurementRefused& e) {
        throw std::runtime_error(RefusalText(SelectedLanguage(), e).toStdString());
    }
    TScanAlignmentDialog dialog(this, texts, PrintersCurrentFirst(), alignments_, measured);
    if (!desktop_.ExecDialog(dialog)) {
        return;
    }
    // One measurement serves two ends: a sheet chosen as reference gives the form's origin from
    // its measured corner, otherwise the dialog's alignment is saved for the chosen printer. When
    // the dialog yields neither, nothing is saved.
    if (dialog.ReferenceChosen()) {
        SaveFormOrigin({measured.CornerXMm, measured.CornerYMm});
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
    // With no territory chosen the index is -1, so Territory holds a value outside its enum;
    // TerritoryText is empty in that case.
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
    // With a comma as the decimal separator, "1 500.5" becomes "1 500,5" in the first write and
    // "1500,5" in the second. The nesting ends by itself, because writing a text the field already
    // holds sends no textChanged.
    const std::u16string replaced =
        ReplaceDecimalSeparators(ToU16(field.text()), desktop_.FormatSettings().DecimalSeparator);
    field.SetText(ToQString(replaced));
    field.setCursorPosition(caret);
    field.SetText(ToQString(RemoveSpaces(replaced)));
    // Reached for changes made by code as well, which is why OpenRecord and Button3Click write
    // these fields before they fill in figures.
    ClearFigures();
    SetPrintButtonsVisible(false);
}

void TForm1::FillTermList(TLanguage language) {
    ComboBox3->clear();
    for (const auto item : LanguageTexts(language).TermItems) {
        ComboBox3->addItem(ToQString(item));
    }
    // Selecting the row sends no activated, so the end date does not follow from here; callers set
    // it themselves.
    ComboBox3->setCurrentIndex(static_cast<int>(TPolicyTerm::OneYear));
}

// Empties the labels only. Callers hide the print buttons too, since FiguresShown looks at the
// buttons and would otherwise let a page print without figures.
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
    PreviewPageOneItem->setEnabled(visible);
}

bool TForm1::FiguresShown() const {
    // isHidden tells what SetPrintButtonsVisible last set. isVisible would also be false while the
    // window itself is not on screen, and would deny figures that are there.
    return !Button1->isHidden();
}

TLanguage TForm1::SelectedLanguage() const {
    return static_cast<TLanguage>(ComboBox2->currentIndex());
}

TPolicyTerm TForm1::SelectedTerm() const {
    return static_cast<TPolicyTerm>(ComboBox3->currentIndex());
}

// Counts from the start date as it stands in its picker, so that date has to be set first. The end
// date's picker is not connected to a handler here, so this write clears no figures.
void TForm1::SetEndDate(int months) {
    DateTimePicker2->setDate(
        ToQDate(PolicyEndDate(ToYearMonthDay(DateTimePicker1->date()), months)));
}
