/*
 * Edits a few properties of one object through Qt's property system, without knowing its class.
 * SelectionChanged copies the object's values into the fields, the fields' signals raise the
 * changed flag, and ApplyChanges writes the values back and clears it. The object is held by a
 * QPointer, so one that is destroyed while the page is open turns into null and an apply then
 * writes nothing. Whether the slider list has a chosen entry is tracked apart from its text,
 * because the list can also be typed into.
 */
#include "glidepane/pagCommon.h"

#include "glidepane/ESliderOrientationConstants.h"
#include "glidepane/Modal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <limits>
#include <platform/NumberText.h>

namespace GlidepaneLib {

namespace {

// One border distance: the property name used for reading and writing, and the caption, which also
// appears in the overflow message.
struct Distance {
    const char* property;
    const char* label;
};

// The distances in the order they are shown and applied.
constexpr Distance distances[] = {
    {"BorderLeft", "Left"},
    {"BorderRight", "Right"},
    {"BorderTop", "Top"},
    {"BorderBottom", "Bottom"},
};

} // namespace

pagCommon::pagCommon(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("pagCommon"));
    setWindowTitle(QStringLiteral("Common"));

    lblSliderAppereance = new QLabel(QStringLiteral("Slider Appereance"), this);
    lblSliderAppereance->setObjectName(QStringLiteral("lblSliderAppereance"));
    cmbSliderAppereance = new QComboBox(this);
    cmbSliderAppereance->setObjectName(QStringLiteral("cmbSliderAppereance"));
    cmbSliderAppereance->setEditable(true);
    // Text typed by the user must not become a new entry, since it would carry no slider value.
    cmbSliderAppereance->setInsertPolicy(QComboBox::NoInsert);
    // The order shown differs from the numeric one: HorizontalOnly is value 2 at index 1. Values
    // therefore travel as item data, and an index must not be used as a slider value.
    cmbSliderAppereance->addItem(QStringLiteral("None"), int(socNone));
    cmbSliderAppereance->addItem(QStringLiteral("HorizontalOnly"), int(socHorizontalOnly));
    cmbSliderAppereance->addItem(QStringLiteral("VerticalOnly"), int(socVerticalOnly));
    cmbSliderAppereance->addItem(QStringLiteral("Both"), int(socBoth));
    cmbSliderAppereance->setCurrentIndex(0);
    lblSliderAppereance->setBuddy(cmbSliderAppereance);

    frmBorder = new QGroupBox(QStringLiteral("Border Values"), this);
    frmBorder->setObjectName(QStringLiteral("frmBorder"));
    chkBorder = new QCheckBox(QStringLiteral("Border"), frmBorder);
    chkBorder->setObjectName(QStringLiteral("chkBorder"));
    chkInnerBorder = new QCheckBox(QStringLiteral("Inner Border"), frmBorder);
    chkInnerBorder->setObjectName(QStringLiteral("chkInnerBorder"));

    auto* borderGrid = new QGridLayout(frmBorder);
    borderGrid->addWidget(chkBorder, 0, 0);
    borderGrid->addWidget(chkInnerBorder, 1, 0);
    // Runs parallel to the distances table, as do the arrays in SelectionChanged and ApplyChanges;
    // a reordering in one place would tie a field to the wrong property. Pointers to the members
    // let the loop store each new box.
    QLineEdit** boxes[] = {&txtBorderLeft, &txtBorderRight, &txtBorderTop, &txtBorderBottom};
    for (int i = 0; i < 4; ++i) {
        auto* label = new QLabel(QLatin1String(distances[i].label), frmBorder);
        label->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        auto* box = new QLineEdit(frmBorder);
        box->setObjectName(QStringLiteral("txt") + QLatin1String(distances[i].property));
        label->setBuddy(box);
        borderGrid->addWidget(label, i, 1);
        borderGrid->addWidget(box, i, 2);
        *boxes[i] = box;
        connect(box, &QLineEdit::textChanged, this, &pagCommon::markChanged);
    }
    borderGrid->setColumnStretch(0, 1);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblSliderAppereance, 0, 0);
    grid->addWidget(cmbSliderAppereance, 0, 1);
    grid->addWidget(frmBorder, 1, 0, 1, 2);
    grid->setRowStretch(2, 1);

    // Connected after filling the list, so a new page holds no changes.
    connect(chkBorder, &QCheckBox::toggled, this, &pagCommon::markChanged);
    connect(chkInnerBorder, &QCheckBox::toggled, this, &pagCommon::markChanged);
    connect(cmbSliderAppereance, &QComboBox::currentIndexChanged, this, &pagCommon::markChanged);
    connect(cmbSliderAppereance, &QComboBox::editTextChanged, this, &pagCommon::markChanged);
    // Typing into the list leaves no entry chosen, whatever the text spells; choosing one chooses again.
    connect(cmbSliderAppereance->lineEdit(), &QLineEdit::textEdited, this, [this] { m_sliderTyped = true; });
    // Emitted for a user's choice but not for setCurrentIndex, which is why SelectionChanged
    // resets the flag itself.
    connect(cmbSliderAppereance, &QComboBox::activated, this, [this] { m_sliderTyped = false; });
}

// Signals only when the flag flips, so several fields changing in a row notify once.
void pagCommon::setChanged(bool value)
{
    if (m_changed == value)
        return;
    m_changed = value;
    emit ChangedChanged(value);
}

void pagCommon::SelectionChanged(const QList<QObject*>& selected)
{
    // With nothing selected the fields and the changed flag stay as they were; only the target is
    // dropped.
    m_selected = selected.isEmpty() ? nullptr : selected.first();
    if (!m_selected)
        return;
    const int slider = m_selected->property("SliderAppereance").toInt();
    // Gives -1 for a number without an entry, and setting that index clears the selection and the
    // text. A stored 7 is then shown as "7", while a stored -1, the value an apply writes for no
    // choice, leaves the list blank.
    const int index = cmbSliderAppereance->findData(slider);
    cmbSliderAppereance->setCurrentIndex(index);
    m_sliderTyped = false;
    // A value that no entry stands for (the control stores any number) is shown as it is.
    if (index < 0 && slider != -1)
        cmbSliderAppereance->setEditText(QString::number(slider));
    // An invalid value (no such property) counts as false.
    chkBorder->setChecked(m_selected->property("BorderVisible").toBool());
    chkInnerBorder->setChecked(m_selected->property("BorderInnerVisible").toBool());
    QLineEdit* boxes[] = {txtBorderLeft, txtBorderRight, txtBorderTop, txtBorderBottom};
    for (int i = 0; i < 4; ++i)
        boxes[i]->setText(QString::number(m_selected->property(distances[i].property).toInt()));
    // Showing a selection counts as a change, as the fields' own notifications would say.
    setChanged(true);
}

bool pagCommon::ApplyChanges()
{
    // No target counts as success, so a caller that closes on true still can.
    if (!m_selected)
        return true;
    // After typing, the list's index may still point at the entry chosen before, so it is not
    // consulted.
    const int index = m_sliderTyped ? -1 : cmbSliderAppereance->currentIndex();
    const int slider = index >= 0 ? cmbSliderAppereance->itemData(index).toInt() : -1;
    // On an object that does not declare the property, setProperty adds a dynamic one instead of
    // failing.
    m_selected->setProperty("SliderAppereance", slider);
    m_selected->setProperty("BorderVisible", chkBorder->isChecked());
    m_selected->setProperty("BorderInnerVisible", chkInnerBorder->isChecked());

    const QLineEdit* boxes[] = {txtBorderLeft, txtBorderRight, txtBorderTop, txtBorderBottom};
    for (int i = 0; i < 4; ++i) {
        const std::optional<double> number = NumberText::parse(boxes[i]->text());
        // Text that does not parse as a number is skipped: that distance keeps its value in the
        // object and the loop goes on.
        if (!number)
            continue;
        const std::optional<int> distance =
            NumberText::toWhole(*number, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (!distance) {
            Modal::message(this, QMessageBox::Critical,
                           QStringLiteral("Overflow: %1 \"%2\" does not fit a 32-bit number.")
                               .arg(QLatin1String(distances[i].label), boxes[i]->text()));
            // Returning here leaves the changed flag set. If Top holds 3000000000, above the limit
            // of 2147483647, then Left and Right are already written and Bottom is not reached.
            return false;
        }
        m_selected->setProperty(distances[i].property, *distance);
    }
    setChanged(false);
    return true;
}

} // namespace GlidepaneLib
