#pragma once

#include <QSize>

class QLabel;
class QWidget;

// Design sizes in twips were measured for another platform's font. These helpers let the texts of a
// window or page placed by hand keep their full width in the font in use, without touching a place
// that already fits.
namespace LabelFit {

// Grows every label and check box under root to its text (a word-wrapping label to the height its
// text needs at its width), moves what sits right of or below it clear, and grows the frames that
// hold them. Never shrinks anything. Answers the size root needs for its children, keeping the
// room it had beside and below them at design.
QSize fit(QWidget* root);

// Grows one label to its text, as fit does, and moves nothing else.
void fitLabel(QLabel* label);

// Moves the siblings that widget now overlaps to its right or below it, and on from them.
void pushClear(QWidget* widget);

// The size of the children's bounding box from root's top-left corner, hidden ones and `except` left out.
QSize childrenExtent(const QWidget* root, const QWidget* except = nullptr);

} // namespace LabelFit
