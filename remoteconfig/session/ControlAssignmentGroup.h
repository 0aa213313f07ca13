// The table behind a restore-defaults button: while a page loads it records, per control, the value that the control
// takes on restore; a click on a button added to the group puts every recorded value into its control through the
// control's ordinary setter (so the usual change signals fire). Nothing is sent to the camera. A restore counts as the
// user's change of every control it sets, also where the default equals what the control showed of a camera value
// outside its range: until the next load records the control again, setByRestore tells so.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QTime>

class QAbstractButton;
class QAbstractSlider;
class QComboBox;
class QDateTimeEdit;
class QDoubleSpinBox;
class QGroupBox;
class QLineEdit;
class QSpinBox;

class ControlAssignmentGroup : public QObject
{
    Q_OBJECT
public:
    explicit ControlAssignmentGroup(QObject *parent = nullptr);
    ~ControlAssignmentGroup() override;

    // Each records the value of one control, replacing the one recorded before. The controls are not owned.
    void assign(QLineEdit *edit, const QString &text);
    void assign(QSpinBox *spinBox, int value);
    void assign(QComboBox *comboBox, int index); // -1 leaves no current item
    void assign(QDoubleSpinBox *spinBox, double value);
    void assign(QAbstractButton *button, bool checked);
    void assign(QGroupBox *groupBox, bool checked);
    void assign(QAbstractSlider *slider, int value);
    void assign(QDateTimeEdit *edit, const QTime &time);
    // A button of an exclusive choice: applied after the other buttons.
    void assignRadio(QAbstractButton *button, bool checked);

    // A loader's line: shows current through the control's ordinary setter and records defaultValue.
    void fill(QSpinBox *spinBox, int current, int defaultValue);
    void fill(QComboBox *comboBox, int currentIndex, int defaultIndex);
    void fill(QDoubleSpinBox *spinBox, double current, double defaultValue);
    void fill(QAbstractButton *button, bool checked, bool defaultChecked);
    void fill(QGroupBox *groupBox, bool checked, bool defaultChecked);
    void fill(QAbstractSlider *slider, int current, int defaultValue);
    void fill(QDateTimeEdit *edit, const QTime &current, const QTime &defaultTime);

    // Connects the button's clicked signal once, however often a page adds it again while it loads.
    void addButton(QAbstractButton *button);

    // True once a restore set control, until a load records it again.
    static bool setByRestore(const QObject *control);

public slots:
    // Applies the tables in a fixed order: spin boxes, double spin boxes, line edits, combo boxes, buttons,
    // exclusive buttons, group boxes, sliders, time edits.
    void onButtonClicked(bool checked);
    void onButtonClicked();

private:
    QHash<QLineEdit *, QString> m_lineEdits;
    QHash<QSpinBox *, int> m_spinBoxes;
    QHash<QComboBox *, int> m_comboBoxes;
    QHash<QDoubleSpinBox *, double> m_doubleSpinBoxes;
    QHash<QAbstractButton *, bool> m_buttons;
    QHash<QAbstractButton *, bool> m_exclusiveButtons;
    QHash<QGroupBox *, bool> m_groupBoxes;
    QHash<QAbstractSlider *, int> m_sliders;
    QHash<QDateTimeEdit *, QTime> m_timeEdits;
};
