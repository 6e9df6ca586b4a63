#pragma once

#include "issuing/policy_issue.h"
#include "layout/page_one.h"
#include "platform/qt_translations.h"
#include "policy/policy_input.h"
#include "printing/alignment_settings.h"
#include "printing/form_picture_store.h"

#include <QMainWindow>
#include <QStringList>

#include <memory>
#include <string>

class QAction;
class QCompleter;
class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QMenuBar;
class QPrintDialog;
class QPrinter;
struct TFormOrigin;
class QPushButton;
class TDatePicker;
class TDesktop;
class TLabeledEdit;
class TLinkLabel;
class TPictureControl;
class TPolicyIssuing;
class TRegisterSession;
struct TPolicyRecord;
struct TPageLayout;

// The program's only window. Its controls are the whole state: the inputs live in the edits,
// lists and pickers, the figures in four labels, and whether figures are present is told by
// the print buttons' visibility. Handlers read the controls into the core's records, call the
// core or the room that does the act (a policy's issue, the register's session, a dialog of the
// forms menu) and write the results back.
class TForm1 : public QMainWindow {
  public:
    explicit TForm1(TDesktop& desktop);
    ~TForm1() override;

    QWidget* Panel1;
    QGroupBox* GroupBox1;
    QComboBox* ComboBox2;
    QLabel* Label19;
    TLabeledEdit* LabeledEdit9;
    TDatePicker* DateTimePicker1;
    QComboBox* ComboBox3;
    TDatePicker* DateTimePicker2;
    TDatePicker* DateTimePicker3;
    TLabeledEdit* LabeledEdit2;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label20;
    QLabel* Label7;
    QLabel* Label8;
    TPictureControl* Image2;
    QLabel* Image1;
    TLinkLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    TLinkLabel* Label4;
    TLinkLabel* Label9;
    TLinkLabel* Label10;
    TLinkLabel* Label11;
    QGroupBox* GroupBox3;
    TLabeledEdit* LabeledEdit4;
    TLabeledEdit* LabeledEdit5;
    QComboBox* ComboBox1;
    QLabel* Label18;
    QGroupBox* GroupBox4;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QLabel* Label15;
    QLabel* Label16;
    QLabel* Label17;
    QPushButton* Button3;
    QPushButton* Button1;
    QPushButton* Button2;
    QMenuBar* MainMenu1;
    QAction* N1;
    // The printer menu beside the exit item: alignment, calibration sheet, the two previews, the
    // form's picture and alignment from a scan or a photo.
    QMenu* PrinterMenu;
    QAction* AlignmentItem;
    QAction* CalibrationSheetItem;
    QAction* PreviewPageOneItem;
    QAction* PreviewPageTwoItem;
    QAction* FormPictureItem;
    QAction* ScanAlignmentItem;
    // The register of printed policies, beside the printer menu: its window, the policies due
    // for renewal, the month's figures, and a backup of it made now.
    QMenu* RegisterMenu;
    QAction* RegisterItem;
    QAction* RenewalsItem;
    QAction* MonthlyReportItem;
    QAction* BackupItem;
    // A policy checked from a scan or a photo of its seal.
    QAction* CheckPolicyItem;
    // The forms of strict accountability: receiving a batch, writing a form off, the usage
    // report.
    QMenu* FormStockMenu;
    QAction* ReceiveFormsItem;
    QAction* WriteOffItem;
    QAction* StockReportItem;
    // Beside the menu: how many printed policies wait to go into the register, and since when;
    // empty when none waits. While the program brings an older register up to date, how far it
    // has got instead, looked at again every moment.
    QLabel* RegisterBacklog;
    // Beside it: how many policies end within 30 days, as the register answered at start and
    // after each record it took; empty when none does.
    QLabel* RenewalsDue;
    // Offers the register's notaries as the name is typed, the most recent first.
    QCompleter* NotaryCompleter = nullptr;
    QPrintDialog* PrintDialog1 = nullptr;

    // Printed on page one; set by FormCreate.
    std::u16string InsurerNameLine;
    std::u16string InsurerAddressLine;

    void ApplyLanguage(TLanguage language);
    // As the program closes: what was printed goes into the register, if it answers within a
    // few seconds; what does not waits for the next start.
    void DeliverBeforeClosing();
    // Then, the day's backup of a register that was written meanwhile.
    void BackUpBeforeClosing();
    // Fills the window with a record's entries and calculates; says so when the figures come out
    // other than recorded.
    void OpenRecord(const TPolicyRecord& record);
    // Fills the window with the renewal of a policy (src/renewals: its dates from today's) and
    // calculates; page one printed next records the new policy as that one's renewal, while the
    // notary's name stays as filled in.
    void Renew(const TPolicyRecord& old);

  private:
    void CreateControls();
    void SetTabOrder();
    void ConnectHandlers();
    void MakePrintDialog();

    void FormCreate();
    void ComboBox2Change();
    void ComboBox3Change();
    void DateTimePicker1Change();
    void LabeledEdit9Change();
    void LabeledEdit2Change();
    void ComboBox1Change();
    void Button3Click();
    void Button1Click();
    void Button2Click();
    void Label1Click();
    void Label4Click();
    void Label9Click();
    void Label10Click();
    void Label11Click();
    void N1Click();
    void AlignmentClick();
    void PrintCalibrationSheetClick();
    void PreviewPageOneClick();
    void PreviewPageTwoClick();
    void RegisterWindowClick();
    void RenewalsClick();
    void MonthlyReportClick();
    void BackupClick();
    void CheckPolicyClick();
    void AskForSealCertificate();
    void ReceiveFormsClick();
    void WriteOffFormClick();
    void StockReportClick();
    void FormPictureClick();
    void MeasureScanClick();
    void NotaryPicked(const QString& name);

    TPolicyInput ReadPolicyInput() const;
    void NormalizeNumberField(TLabeledEdit& field);
    void FillTermList(TLanguage language);
    void ClearFigures();
    void SetPrintButtonsVisible(bool visible);
    // Whether the figures of the entries as they stand are shown: the state that shows the print
    // buttons, and the only one the pages print in.
    bool FiguresShown() const;
    TLanguage SelectedLanguage() const;
    TPolicyTerm SelectedTerm() const;
    void SetEndDate(int months);
    void PrintPageImage(const TPageLayout& layout, const QString& fileName);
    TPageOneInput ReadPageOne() const;
    TPageLayout PageTwoLayout() const;
    // True when the operator chose to print from the preview.
    bool Preview(bool pageOne, const TPageLayout& layout);
    // The printers the alignment dialogs offer, the print dialog's own first.
    QStringList PrintersCurrentFirst() const;
    void SaveFormOrigin(const TFormOrigin& origin);
    void OpenRegister();
    void ShowBacklog();
    // Asks the register how many policies are due, without waiting; shown when it answers.
    void AskRenewalsDue();
    void ShowRenewalsDue();
    void FitMenuCorner();
    // A record holding a value outside the window's lists is not opened: the error says which.
    void RefuseOutsideTheLists(const TPolicyRecord& record) const;
    // The entries of a record, as OpenRecord and Renew fill them, in the window's language.
    void FillEntries(const TPolicyRecord& record);
    // The form page one goes on, chosen in the number dialog; none when cancelled.
    std::optional<TFormChoice> AskForForm(const std::vector<std::u16string>& series,
                                          const std::u16string& shownFirst,
                                          const TNextInStock& nextInStock);
    void RefreshNotaryNames();
    // Names the completion offers at most: more than a list shows without scrolling far.
    static constexpr std::size_t kNotaryNamesOffered = 50;

    TDesktop& desktop_;
    TQtTranslations qtTranslations_;
    // The thousands separator the shown figures were written with.
    char16_t figuresThousandSeparator_ = u' ';
    // The print dialog's printer, kept with its settings for the whole run.
    std::unique_ptr<QPrinter> printer_;
    TAlignmentSettings alignments_;
    std::unique_ptr<TFormPictureStore> formPicture_;
    std::unique_ptr<TRegisterSession> session_;
    std::unique_ptr<TPolicyIssuing> issuing_;
    // The policies due within 30 days, once the register has said.
    std::optional<std::size_t> renewalsDue_;
    // The policy the entries renew, with the notary's name they were filled with.
    struct TRenewing {
        std::int64_t Id = 0;
        QString NotaryName;
    };
    std::optional<TRenewing> renewing_;
};

extern TForm1* Form1;
