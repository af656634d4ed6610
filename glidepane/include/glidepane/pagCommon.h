#pragma once

#include "glidepane/GlidepaneExport.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace GlidepaneLib {

// The property page "Common": edits the slider setting, frame line, inner border and four border
// distances of the first selected object, by property name, so any object with those properties works.
class GLIDEPANE_EXPORT pagCommon : public QWidget {
    Q_OBJECT
    Q_PROPERTY(bool Changed READ Changed WRITE setChanged NOTIFY ChangedChanged)

public:
    explicit pagCommon(QWidget* parent = nullptr);

    // Fills the fields from the first selected object; the others are neither read nor changed.
    void SelectionChanged(const QList<QObject*>& selected);
    // Writes the fields back to the first selected object, in the page's order. A distance that does not
    // fit 32 bits stops the apply with a message; the writes before it stay. False on that failure.
    bool ApplyChanges();

    // Whether the page holds changes not yet applied.
    bool Changed() const { return m_changed; }
    void setChanged(bool value);

signals:
    void ChangedChanged(bool changed);

private:
    void markChanged() { setChanged(true); }

    QLabel* lblSliderAppereance = nullptr;
    QComboBox* cmbSliderAppereance = nullptr;
    QGroupBox* frmBorder = nullptr;
    QCheckBox* chkBorder = nullptr;
    QCheckBox* chkInnerBorder = nullptr;
    QLineEdit* txtBorderLeft = nullptr;
    QLineEdit* txtBorderRight = nullptr;
    QLineEdit* txtBorderTop = nullptr;
    QLineEdit* txtBorderBottom = nullptr;

    QPointer<QObject> m_selected;
    bool m_changed = false;
    bool m_sliderTyped = false; // text typed into the list since an entry was last chosen
};

} // namespace GlidepaneLib
