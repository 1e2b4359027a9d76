/*
 * Build drives the whole conversion: it picks the template font, derives the base units from it,
 * sizes the dialog, then creates, names, places and stacks one child widget per control. The base
 * units depend on the font, so a different font moves and resizes everything. Control later finds
 * a widget through the object name that Build gave it, so both rely on ControlName giving the same
 * text for the same id.
 */
#include "res/DialogBuilder.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <algorithm>
#include <cstdlib>

namespace sfp {

namespace {

constexpr const char *kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
constexpr int kLetterCount = 52;
constexpr int kHorizontalUnitsPerBase = 4;
constexpr int kVerticalUnitsPerBase = 8;
constexpr const char *kSubstitutedFace = "MS Sans Serif";
constexpr const char *kStandInFace = "Arial";

// The new widget belongs to dialog through Qt's parent link. Only labels and buttons take over the
// template text; an icon starts as an empty label, and edits and combo boxes start blank. An
// owner-drawn button is created as an ordinary push button.
QWidget *CreateControl(const ControlTemplate &control, QWidget *dialog) {
    const QString text = QString::fromLatin1(control.text);
    switch (control.kind) {
    case ControlKind::BlackFrame: {
        auto *frame = new QFrame(dialog);
        frame->setFrameStyle(QFrame::Box | QFrame::Plain);
        frame->setLineWidth(1);
        QPalette palette = frame->palette();
        palette.setColor(QPalette::WindowText, Qt::black);
        frame->setPalette(palette);
        return frame;
    }
    case ControlKind::LeftText:
    case ControlKind::CenteredText: {
        auto *label = new QLabel(dialog_builder::LabelText(control.text), dialog);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(
            (control.kind == ControlKind::CenteredText ? Qt::AlignHCenter : Qt::AlignLeft) |
            Qt::AlignTop);
        return label;
    }
    case ControlKind::Icon:
        return new QLabel(dialog);
    case ControlKind::PushButton:
    case ControlKind::DefPushButton:
    case ControlKind::OwnerDrawButton: {
        auto *button = new QPushButton(text, dialog);
        // In a QDialog an auto-default button becomes the default when it gets the focus;
        // switching that off leaves Enter with the button the template marks as default.
        button->setAutoDefault(false);
        button->setDefault(control.kind == ControlKind::DefPushButton);
        return button;
    }
    case ControlKind::HScrollBar:
        return new QScrollBar(Qt::Horizontal, dialog);
    case ControlKind::VScrollBar:
        return new QScrollBar(Qt::Vertical, dialog);
    case ControlKind::Edit:
        return new QLineEdit(dialog);
    case ControlKind::DropDownCombo:
    case ControlKind::DropDownList: {
        auto *combo = new QComboBox(dialog);
        combo->setEditable(control.kind == ControlKind::DropDownCombo);
        combo->setInsertPolicy(QComboBox::NoInsert);
        return combo;
    }
    }
    // Reached only for a kind the switch does not handle; Build still gets a widget to name and
    // place, never null.
    return new QWidget(dialog);
}

bool IsComboBox(ControlKind kind) {
    return kind == ControlKind::DropDownCombo || kind == ControlKind::DropDownList;
}

// A combo box's template height holds the box and its drop-down list: the list shows
// the rows that fit there and scrolls the rest. Some styles pop a drop-down list up
// over the whole screen instead, with every entry; it is kept a list below the box.
void FitDropDownList(QComboBox &combo, int templateHeight) {
    const int listHeight = templateHeight - combo.sizeHint().height();
    // With a template height of 100 pixels, a box of 22 and text lines of 15, 78 / 15 gives 5
    // visible rows. The minimum of 1 covers a template height that leaves no room for a list.
    combo.setMaxVisibleItems(std::max(1, listHeight / combo.fontMetrics().height()));
    if (!combo.isEditable())
        combo.setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
}

} // namespace

void dialog_builder::RegisterFontSubstitutions() {
    QFont::insertSubstitution(QString::fromLatin1(kSubstitutedFace),
                              QString::fromLatin1(kStandInFace));
}

QFont dialog_builder::TemplateFont(const DialogTemplate &dialog) {
    QString face = QString::fromLatin1(dialog.fontFace);
    // The face is swapped by name here, so this font does not depend on RegisterFontSubstitutions
    // having run.
    if (face == QLatin1String(kSubstitutedFace))
        face = QString::fromLatin1(kStandInFace);
    QFont font(face);
    font.setPointSize(dialog.pointSize);
    return font;
}

QSize dialog_builder::BaseUnits(const QFont &font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance(QString::fromLatin1(kLetters));
    // Multiplying by 1 uses MulDiv just for its rounding: 340 pixels over 52 letters is 6.54 and
    // becomes 7, where plain integer division would give 6.
    return {MulDiv(letters, 1, kLetterCount), metrics.height()};
}

int dialog_builder::MulDiv(int a, int b, int c) {
    if (c == 0)
        return -1;
    // The product is formed in 64 bits because it may not fit an int. Half the divisor is added to
    // the magnitude and the sign put back last, so 30 / 4 gives 8 and -30 / 4 gives -8. A zero
    // divisor has already returned -1.
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(c) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(c);
    return static_cast<int>(negative ? -magnitude : magnitude);
}

// Rounding the edges instead of the width keeps touching controls touching. With a base width of
// 6, x 5 and w 5 give left 8 and right 15, so the width is 7; a neighbour at x 10 starts at
// exactly 15. Rounding w alone would give 8 and overlap it by a pixel.
QRect dialog_builder::ToPixels(const DuRect &rect, QSize base) {
    const int left = MulDiv(rect.x, base.width(), kHorizontalUnitsPerBase);
    const int top = MulDiv(rect.y, base.height(), kVerticalUnitsPerBase);
    const int right = MulDiv(rect.x + rect.w, base.width(), kHorizontalUnitsPerBase);
    const int bottom = MulDiv(rect.y + rect.h, base.height(), kVerticalUnitsPerBase);
    return {QPoint(left, top), QSize(right - left, bottom - top)};
}

QString dialog_builder::ControlName(int id) {
    return QStringLiteral("control_%1").arg(id);
}

QString dialog_builder::LabelText(const char *templateText) {
    const QString text = QString::fromLatin1(templateText);
    QString shown;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // An "&" that ends the text has nothing after it to mark, so it is kept and shown.
        if (text[i] == QLatin1Char('&') && i + 1 < text.size())
            ++i; // "&&" shows one "&"; "&x" shows x
        shown += text[i];
    }
    return shown;
}

void dialog_builder::Build(QWidget *dialog, const DialogTemplate &dialogTemplate) {
    const QFont font = TemplateFont(dialogTemplate);
    dialog->setFont(font);
    const QSize base = BaseUnits(font);
    // Only the template's width and height count; its x and y are not used, so placing the dialog
    // is left to others.
    const QRect client = ToPixels({0, 0, dialogTemplate.rect.w, dialogTemplate.rect.h}, base);
    dialog->setFixedSize(client.size());
    // An empty caption leaves whatever title the dialog already has.
    if (dialogTemplate.caption[0] != '\0')
        dialog->setWindowTitle(QString::fromLatin1(dialogTemplate.caption));

    for (const ControlTemplate &control : dialogTemplate.controls) {
        QWidget *widget = CreateControl(control, dialog);
        widget->setObjectName(ControlName(control.id));
        widget->setFocusPolicy(control.tabStop ? Qt::StrongFocus : Qt::NoFocus);
        QRect geometry = ToPixels(control.rect, base);
        if (IsComboBox(control.kind)) { // the template height includes the drop-down list
            // Needs the full template height, so it must come before the next line cuts the
            // geometry down to the box alone. The cast holds because CreateControl makes a
            // QComboBox for both combo kinds.
            FitDropDownList(*static_cast<QComboBox *>(widget), geometry.height());
            geometry.setHeight(widget->sizeHint().height());
        }
        widget->setGeometry(geometry);
        widget->raise();
        // Only the combo box whose id equals comboId is filled; its entries keep the template's
        // order, which fixes their indexes.
        if (IsComboBox(control.kind) && control.id == dialogTemplate.comboId)
            for (const char *item : dialogTemplate.comboItems)
                static_cast<QComboBox *>(widget)->addItem(QString::fromLatin1(item));
    }
}

QWidget *dialog_builder::Control(const QWidget *dialog, int id) {
    // Searching direct children only keeps widgets nested inside a control, such as the parts of a
    // combo box, out of the result.
    return dialog->findChild<QWidget *>(ControlName(id), Qt::FindDirectChildrenOnly);
}

} // namespace sfp
