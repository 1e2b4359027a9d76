// Turns a dialog template into widgets: dialog units to pixels with the
// template font's base units, one child widget per control, found by id.
#ifndef SFP_RES_DIALOGBUILDER_H
#define SFP_RES_DIALOGBUILDER_H

#include "res/DialogTemplate.h"

#include <QFont>
#include <QRect>
#include <QSize>

class QWidget;

namespace sfp {

namespace dialog_builder {

// The template's font; "MS Sans Serif" is drawn in the family that stands in for "Arial".
QFont TemplateFont(const DialogTemplate &dialog);
// Base units of a font: average width of A-Z a-z (rounded) and the font's height.
QSize BaseUnits(const QFont &font);
// a * b / c rounded half away from zero.
int MulDiv(int a, int b, int c);
// A rectangle in dialog units as pixels, converted corner by corner.
QRect ToPixels(const DuRect &rect, QSize baseUnits);
// Gives dialog the template's font and client size and creates its controls in
// template order (later controls stack above earlier ones).
void Build(QWidget *dialog, const DialogTemplate &dialogTemplate);
// The control of dialog with the given id (the first one for a repeated id), or null.
QWidget *Control(const QWidget *dialog, int id);
// Object name under which a control with the given id is found.
QString ControlName(int id);
// A template text for a plain label: "&&" shows as "&", a single "&" is dropped.
QString LabelText(const char *templateText);
// Makes the family that stands in for "MS Sans Serif" known to the font system.
void RegisterFontSubstitutions();

} // namespace dialog_builder

} // namespace sfp

#endif
