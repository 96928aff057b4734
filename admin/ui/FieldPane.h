#pragma once

#include "ChangedFields.h"
#include "RecordPane.h"

#include <QList>
#include <QSet>

#include <functional>

class Database;
class LevelPage;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// What the three record panes share: their pages, and the controls that show the record's
// fields, each bound by its objectName to a field of the pane's ChangedFields. A load
// remembers the row and shows it; a save takes what the controls show and lets the record
// class write what changed. The windows-side handlers of the text boxes (select all on
// focus, digits only) are set up here too.
class FieldPane : public RecordPane
{
    Q_OBJECT
public:
    FieldPane(QWidget *pageParent, QObject *parent);
    // The pages go with the pane: a window that shows another record makes a new pane.
    ~FieldPane() override;

    QList<Page> pages() const override { return m_pages; }
    // The shown and remembered values (after load(), or after takeShown() in a save).
    const ChangedFields &fields() const { return m_fields; }
    QStringList unsavedFields() const override;
    QStringList unsavedValues() const override;

protected:
    // A new page under the window's page parent, hidden until the window places it in its
    // page container; `index` numbers it (picTab<index>).
    QWidget *addPage(const QString &key, const QString &caption, const QString &toolTip, int index);
    // A caption label above (or beside) a field.
    QLabel *captionLabel(QWidget *page, const QString &text, const QString &name = QString());
    // A bound text box; `digits` keeps its text numeric, `selectOnFocus` selects its text on focus.
    QLineEdit *textBox(QWidget *page, const QString &name, int maxLength, bool selectOnFocus = true,
                       bool digits = false);
    // A bound label that shows a value the user sets through a pick list.
    QLabel *valueLabel(QWidget *page, const QString &name);

    // Binds a control by its objectName to the field of the same name. Until what the control
    // shows changes, it reads back as the value it was last given, whatever it made of it.
    void bind(QWidget *control, std::function<QString()> get, std::function<void(const QString &)> set);
    void bind(QLineEdit *box);
    void bind(QLabel *label);
    // An editable drop-down whose text is its value.
    void bindText(QComboBox *list);
    // A list whose value is the selected position as text (-1: none).
    void bindPosition(QComboBox *list);
    // A check box whose value is 0 (clear), 1 (ticked) or 2 (grayed).
    void bind(QCheckBox *box);

    // The "Locator" page: the level list and the position, bound to the fields of the same
    // names; a picked position is saved at once.
    LevelPage *addLevelPage(const QString &caption, const QString &toolTip);

    // Starts a load: nothing is remembered, and nothing saved, until showLoaded().
    void beginLoad();
    // Ends a load that read the row: the level list placed from `storedLevel` and its
    // selection remembered (panes with a level page), then every control shows its value.
    void showLoaded(const QString &storedLevel = QString());
    bool isLoaded() const { return m_loaded; }
    // The connection a save writes through, the controls' values taken; nullptr when there is
    // nothing to save (no row loaded, no database).
    Database *beginSave();
    // The caption that names the field `control` shows, as the record names it.
    virtual QString fieldCaption(const QString &control) const = 0;

    // After a save: every control shows its field's value, so that the fields whose save
    // another desk's change refused show what that desk stored while the others keep what
    // was typed; the level list places `storedLevel` unless it is null.
    void showAfterSave(const QString &storedLevel = QString());

    // Saves at once (after a position pick), showing a refusal and reporting a failure. At an
    // end that stores nothing the pages keep what they hold, for the end to name.
    void saveNow(const QString &procedure);

    // Every bound control shows its remembered value.
    void showRemembered();
    // The fields take what the bound controls show now.
    void takeShown();

    // Selects the whole text of the boxes that ask for it when they receive the focus.
    bool eventFilter(QObject *watched, QEvent *event) override;

    ChangedFields m_fields;
    QWidget *m_pageParent;

private:
    // A bound control changed: edited() once the pages show a loaded record.
    void noteEdit();

    struct Binding
    {
        QString name;
        std::function<QString()> get;
        std::function<void(const QString &)> set;
    };
    QList<Binding> m_bindings;
    QList<Page> m_pages;
    QSet<QObject *> m_livePages;
    LevelPage *m_levels = nullptr;
    bool m_loaded = false;
};
