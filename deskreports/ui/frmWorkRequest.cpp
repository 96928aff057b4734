/*
 * Keeps one window alive behind a QPointer and points it at a row by setting WorkRequestKey before
 * showing it; the show event then loads that row into the fields. Edits go back through
 * SaveWorkRequest, which OK, Print and the switch to the Print page share, and its false return
 * stops each of the three. Printing goes by key alone, so the edits have to be stored first. The
 * window is hidden before it is opened again, because a visible window gets no new show event and
 * would keep the previous row's values.
 */
#include "frmWorkRequest.h"

#include "Clock.h"
#include "Database.h"
#include "ExInits.h"
#include "GuiMiscUi.h"
#include "BeginJobFromPrinterControl.h"
#include "PrinterControl.h"
#include "Prompt.h"
#include "ReferenceLists.h"
#include "ReportJob.h"
#include "TranslateForm.h"
#include "WholeWrite.h"
#include "WorkRequest.h"
#include "frmPrintOptions.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Turns null by itself when the window is destroyed, for instance along with its parent, so
// instance() then makes a new one instead of using a dead pointer.
QPointer<frmWorkRequest> s_instance;

} // namespace

frmWorkRequest::frmWorkRequest(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmWorkRequest"));
    setWindowTitle(QStringLiteral("Work Request Properties"));

    TabStrip1 = new QTabBar(this);
    TabStrip1->setObjectName(QStringLiteral("TabStrip1"));
    TabStrip1->addTab(QStringLiteral("General"));
    TabStrip1->setTabToolTip(0, QStringLiteral("General Information"));
    TabStrip1->addTab(QStringLiteral("Print"));
    TabStrip1->setTabToolTip(1, QStringLiteral("Print Work Request"));

    m_pages = new QStackedWidget(this);
    auto *general = new QWidget(m_pages);
    general->setObjectName(QStringLiteral("picTab0"));
    const auto label = [](const char *name, const char *text, QWidget *page) {
        auto *l = new QLabel(QString::fromLatin1(text), page);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    const auto combo = [](const char *name, QWidget *page) {
        auto *c = new QComboBox(page);
        c->setObjectName(QLatin1String(name));
        // Editable, so a stored value that is not in the list can still be shown and kept;
        // NoInsert stops Enter from adding typed text to the list.
        c->setEditable(true);
        c->setInsertPolicy(QComboBox::NoInsert);
        return c;
    };
    cbCategory = combo("cbCategory", general);
    cbOrganization = combo("cbOrganization", general);
    txtCost = new QLineEdit(general);
    txtCost->setObjectName(QStringLiteral("txtCost"));
    Text1 = new QPlainTextEdit(general);
    Text1->setObjectName(QStringLiteral("Text1"));
    auto *grid = new QGridLayout(general);
    grid->addWidget(label("Label1", "Work Category", general), 0, 0);
    grid->addWidget(label("Label2", "Organization", general), 0, 1);
    grid->addWidget(label("Label3", "Cost", general), 0, 2);
    grid->addWidget(cbCategory, 1, 0);
    grid->addWidget(cbOrganization, 1, 1);
    grid->addWidget(txtCost, 1, 2);
    grid->addWidget(label("Label4", "Work Description", general), 2, 0, 1, 3);
    grid->addWidget(Text1, 3, 0, 1, 3);
    grid->setRowStretch(3, 1);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);

    auto *print = new QWidget(m_pages);
    print->setObjectName(QStringLiteral("picTab1"));
    PrinterControl1 = new PrinterControl(print);
    PrinterControl1->setObjectName(QStringLiteral("PrinterControl1"));
    auto *options = new QPushButton(QStringLiteral("Options"), print);
    options->setObjectName(QStringLiteral("cmdOptions"));
    auto *printButton = new QPushButton(QStringLiteral("Print"), print);
    printButton->setObjectName(QStringLiteral("Command1"));
    auto *printButtons = new QHBoxLayout;
    printButtons->addStretch(1);
    printButtons->addWidget(options);
    printButtons->addWidget(printButton);
    auto *printLayout = new QVBoxLayout(print);
    printLayout->addWidget(PrinterControl1);
    printLayout->addStretch(1);
    printLayout->addLayout(printButtons);
    // The pages are added in the order of the tabs, as TabStrip1_Click uses the tab's index as the
    // page's: 0 General, 1 Print.
    m_pages->addWidget(general);
    m_pages->addWidget(print);

    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Command2"));
    auto *cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    // No default button: Enter belongs to the description box.
    for (QPushButton *button : {ok, cancel, options, printButton})
        button->setAutoDefault(false);

    connect(TabStrip1, &QTabBar::currentChanged, this, &frmWorkRequest::TabStrip1_Click);
    connect(ok, &QPushButton::clicked, this, &frmWorkRequest::Command2_Click);
    connect(cancel, &QPushButton::clicked, this, &frmWorkRequest::cmdCancel_Click);
    connect(options, &QPushButton::clicked, this, &frmWorkRequest::cmdOptions_Click);
    connect(printButton, &QPushButton::clicked, this, &frmWorkRequest::Command1_Click);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(TabStrip1);
    layout->addWidget(m_pages, 1);
    layout->addLayout(buttons);
    resize(520, 340);
    TranslateForm(this);
    CenterForm(this);
}

// `parent` counts only in a call that creates the window; later calls get the existing one with
// the parent it has.
frmWorkRequest &frmWorkRequest::instance(QWidget *parent)
{
    if (!s_instance)
        s_instance = new frmWorkRequest(parent);
    return *s_instance;
}

int frmWorkRequest::NewWorkRequest(const QString &lastName, const QString &firstName, QWidget *parent)
{
    Database *db = dbMain();
    if (!db)
        return 0;
    const Result<int> key = WorkRequest(*db).add(lastName, firstName, Clock::instance().now());
    if (!key) {
        ReportDbFailure(key.outcome(), QStringLiteral("New Work Request"));
        return 0;
    }
    frmWorkRequest &window = instance(parent);
    window.WorkRequestKey = *key;
    // A change of modality takes effect only on a hidden window, which the hide and show below
    // also provide.
    window.setModal(false);
    // Shown again, it reads the new row.
    window.hide();
    window.show();
    window.raise();
    window.activateWindow();
    return *key;
}

void frmWorkRequest::OpenWorkRequest(int workRequestKey, QWidget *parent)
{
    frmWorkRequest &window = instance(parent);
    window.WorkRequestKey = workRequestKey;
    // A window left open by NewWorkRequest is hidden first, so that exec() shows it afresh, modal
    // and with the row of the new key.
    window.hide();
    window.exec();
}

void frmWorkRequest::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    Form_Activate();
}

// Filled at each showing, not at each activation: coming back from the print options or
// another window keeps what the user has typed.
void frmWorkRequest::Form_Activate()
{
    Database *db = dbMain();
    if (!db)
        return;
    BusyPointer busy;
    // Both lists are refilled before the row's values are set, because clearing a box and adding
    // items changes its text.
    cbOrganization->clear();
    for (const OrgInfo &organization : ReferenceLists::instance().organizations())
        cbOrganization->addItem(organization.Name);
    WorkRequest request(*db);
    cbCategory->clear();
    // A failed read of the categories is reported but does not end the loading: the row is still
    // read and its category set as text.
    if (const Result<QStringList> categories = request.categories())
        cbCategory->addItems(*categories);
    else
        ReportDbFailure(categories.outcome(), QStringLiteral("Load Form"));
    const Result<WorkRequest::Fields> fields = request.load(WorkRequestKey);
    if (!fields) {
        if (fields.isRefused())
            Prompt::instance().message(fields.reason(), Prompt::Ok);
        else
            ReportDbFailure(fields.outcome(), QStringLiteral("Load Form"));
        // Hidden once the showing is over, so a modal opener's loop ends.
        QTimer::singleShot(0, this, &QDialog::reject);
        return;
    }
    cbOrganization->setCurrentText(fields->organization);
    cbCategory->setCurrentText(fields->category);
    txtCost->setText(fields->cost);
    Text1->setPlainText(fields->note);
}

// Returns false only for a cost that storedCost rejects. With no database, or when the save itself
// is refused or fails, it returns true after any message, so OK still closes the window and the
// tab still switches.
bool frmWorkRequest::SaveWorkRequest()
{
    Database *db = dbMain();
    if (!db)
        return true;
    // The cost is checked on its own first, so a bad one is caught before anything is written and
    // the user is taken to its field.
    if (const Result<QVariant> cost = WorkRequest::storedCost(txtCost->text()); !cost) {
        Prompt::instance().message(cost.reason(), Prompt::Ok, Prompt::Exclamation);
        // When the switch to the Print page led here, the bar already stands on 1; setting 0 calls
        // TabStrip1_Click(0), which stores nothing and keeps the General page in front. After a
        // click on Print it brings the cost field into view before it gets the focus.
        TabStrip1->setCurrentIndex(0);
        txtCost->setFocus();
        return false;
    }
    const WorkRequest::Fields fields{cbCategory->currentText(), cbOrganization->currentText(), txtCost->text(),
                                     Text1->toPlainText()};
    const Outcome saved = WorkRequest(*db).save(WorkRequestKey, fields);
    if (saved.isRefused())
        Prompt::instance().message(saved.reason(), Prompt::Ok, Prompt::Exclamation);
    else if (saved.isFailed())
        ReportDbFailure(saved, QStringLiteral("Save Work Request"));
    return true;
}

void frmWorkRequest::Command2_Click()
{
    if (SaveWorkRequest())
        accept();
}

// Edits not yet stored are dropped, as the next showing reads the row again; those stored by a
// visit to the Print page stay.
void frmWorkRequest::cmdCancel_Click()
{
    reject();
}

void frmWorkRequest::cmdOptions_Click()
{
    frmPrintOptions options(this);
    options.exec();
}

// Runs after the bar has moved. Only a move to index 1 stores the edits; a move back to 0 just
// changes the page.
void frmWorkRequest::TabStrip1_Click(int index)
{
    if (index == 1 && !SaveWorkRequest())
        return;
    m_pages->setCurrentIndex(index);
}

void frmWorkRequest::Command1_Click()
{
    Database *db = dbMain();
    if (!db || !SaveWorkRequest())
        return;
    ReportJob &job = ReportJob::defaultJob();
    {
        BusyPointer busy;
        BeginJobFromPrinterControl(*PrinterControl1, job);
        // A failure is shown and the job is still ended below, since it was begun on the shared
        // default job.
        if (const Outcome printed = WorkRequest(*db).print(job, WorkRequestKey); !printed)
            ReportDbFailure(printed, QStringLiteral("Print Work Request"));
    }
    // Delivered after the pointer is back: a file destination asks for the file's name.
    job.EndPrintJob();
}
