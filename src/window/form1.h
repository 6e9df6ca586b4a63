#pragma once

#include "alignment_measure/grey_picture.h"
#include "layout/page_one.h"
#include "platform/qt_translations.h"
#include "policy/policy_input.h"
#include "printing/alignment_settings.h"
#include "printing/form_picture_store.h"
#include "register_store/stock/form_stock_calls.h"

#include <QMainWindow>

#include <memory>
#include <optional>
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
class QPushButton;
class QTimer;
class TDatePicker;
class TDesktop;
class TLabeledEdit;
class TLinkLabel;
class TPictureControl;
class TRegisterCalls;
class TRegisterDelivery;
class TSortIndexMaking;
class TRegisterJournal;
class TPrintingRecord;
struct TPolicyRecord;
struct TPageLayout;
struct TPageTransform;

// The program's only window. Its controls are the whole state: the inputs live in the edits,
// lists and pickers, the figures in four labels, and whether figures are present is told by
// the print buttons' visibility. Handlers read the controls into the core's records, call the
// core and write the results back.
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
    QMenu* N2;
    QAction* N3;
    QAction* N4;
    QAction* N5;
    QAction* N6;
    QAction* N12;
    QAction* N13;
    // The register of printed policies, beside the printer menu.
    QAction* N7;
    // The forms of strict accountability: receiving a batch, writing a form off, the usage
    // report.
    QMenu* N8;
    QAction* N9;
    QAction* N10;
    QAction* N11;
    // Beside the menu: how many printed policies wait to go into the register, and since when;
    // empty when none waits. While the program brings an older register up to date, how far it
    // has got instead, looked at again every moment.
    QLabel* RegisterBacklog;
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
    // Fills the window with a record's entries and calculates; says so when the figures come out
    // other than recorded.
    void OpenRecord(const TPolicyRecord& record);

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
    void N3Click();
    void N4Click();
    void N5Click();
    void N6Click();
    void N7Click();
    void N9Click();
    void N10Click();
    void N11Click();
    void N12Click();
    void N13Click();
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
    // True when nothing runs past the edge, or the operator prints all the same.
    bool AskAboutTextsPastTheEdge(const TPageLayout& pageOne, const QPrinter& printer,
                                  const TPageTransform& transform);
    // A scan or a picture file, as the operator chooses; none when cancelled. Throws with the
    // reason in the window's language when it cannot be had.
    std::optional<TGreyPicture> AskForPicture(const QString& title);
    void OpenRegister();
    // The operator says whether each policy a run that ended mid-print sent came out.
    void AskAboutUnfinishedPrints();
    void ShowBacklog();
    void RememberKeepsStock(bool keeps);
    void RefreshNotaryNames();
    // Names the completion offers at most: more than a list shows without scrolling far.
    static constexpr std::size_t kNotaryNamesOffered = 50;
    // Keeps page one's record, on the form claimed for it if any, in the journal before the page
    // is sent, or throws saying why it cannot (and then nothing is printed).
    void BeginRecord(TPrintingRecord& printing, const TPageOneInput& page, const QPrinter& printer,
                     const std::optional<TClaimedForm>& form, const std::string& uid);
    // Before page one is sent, in an office that keeps forms: the form it goes on, offered and
    // claimed from stock. False when the operator cancels: nothing is printed, no form spent.
    bool TakeForm(std::optional<TClaimedForm>& claimed, const std::string& uid);
    // A page one that never reached the printer: its record goes, and its form back to stock, at
    // once or, while the register does not answer, later from the journal.
    void GiveBackUnprinted(TPrintingRecord& printing, const std::optional<TClaimedForm>& form,
                           const std::string& uid);

    TDesktop& desktop_;
    TQtTranslations qtTranslations_;
    // The thousands separator the shown figures were written with.
    char16_t figuresThousandSeparator_ = u' ';
    // The print dialog's printer, kept with its settings for the whole run.
    std::unique_ptr<QPrinter> printer_;
    TAlignmentSettings alignments_;
    std::unique_ptr<TFormPictureStore> formPicture_;
    std::unique_ptr<TRegisterCalls> register_;
    std::unique_ptr<TFormStockCalls> stock_;
    // Whether the office keeps forms, as the register last said (kept in the settings from one
    // run to the next).
    bool keepsStock_ = false;
    // The series of the form this window last printed on, offered first; and that form, offered
    // when a form is written off.
    std::u16string seriesInUse_;
    std::optional<TClaimedForm> lastForm_;
    std::unique_ptr<TRegisterJournal> journal_;
    // Why there is no journal, when it could not be opened.
    QString journalProblem_;
    QTimer* upgradeLook_ = nullptr;
    std::unique_ptr<TRegisterDelivery> delivery_;
    // The sort indexes an upgrade of a large register leaves to be made while the window is used.
    std::unique_ptr<TSortIndexMaking> sortIndexes_;
};

extern TForm1* Form1;
